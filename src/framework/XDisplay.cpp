#include "framework/XDisplay.h"

#include <QRegularExpression>
#include <algorithm>
#include <string_view>
#include <vector>

namespace {
// Empty while no display is named.
QByteArray& NamedInArguments() {
    static QByteArray named;
    return named;
}

// Qt's application object takes these first, each with the argument after it (when there is one),
// before its X11 platform reads what is left. -geometry, -title and -icon are the X11 platform's
// names for three of them.
const std::vector<std::string_view> kApplicationOptionsWithValue = {
    "-platformpluginpath", "-platform", "-platformtheme", "-qwindowgeometry", "-geometry",
    "-qwindowtitle",       "-title",    "-qwindowicon",   "-icon"};
// The X11 platform's options that take the argument after them, unless they are the last.
const std::vector<std::string_view> kPlatformOptionsWithValue = {"-display", "-name", "-visual"};

// Qt reads "--option" as "-option".
std::string_view OptionName(const char* argument) {
    const std::string_view name(argument);
    return name.starts_with("--") ? name.substr(1) : name;
}

bool IsOneOf(std::string_view option, const std::vector<std::string_view>& options) {
    return std::find(options.begin(), options.end(), option) != options.end();
}

// What the application object leaves of the arguments for its platform.
std::vector<const char*> LeftForThePlatform(int argc, const char* const* argv) {
    std::vector<const char*> left;
    for (int i = 1; i < argc; ++i) {
        if (IsOneOf(OptionName(argv[i]), kApplicationOptionsWithValue)) {
            ++i;
            continue;
        }
        left.push_back(argv[i]);
    }
    return left;
}
}  // namespace

namespace XDisplay {
void ReadArguments(int argc, const char* const* argv) {
    NamedInArguments().clear();
    const std::vector<const char*> arguments = LeftForThePlatform(argc, argv);
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        const std::string_view option = OptionName(arguments[i]);
        if (!IsOneOf(option, kPlatformOptionsWithValue)) continue;
        ++i;
        if (option == "-display") NamedInArguments() = arguments[i];
    }
}

QByteArray Name() { return NamedInArguments().isEmpty() ? qgetenv("DISPLAY") : NamedInArguments(); }

QByteArray Normalised(const QByteArray& name) {
    // As the X libraries read a name: [protocol/][host]:display[.screen], split at the last slash
    // and the last colon.
    static const QRegularExpression pattern(QStringLiteral("^(?:.*/)?([^/]*):0*(\\d+)(?:\\.\\d+)?$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(name));
    if (!match.hasMatch()) return name;
    const QString host = match.captured(1) == QLatin1String("unix") ? QString() : match.captured(1);
    return (host + QLatin1Char(':') + match.captured(2)).toLatin1();
}
}  // namespace XDisplay
