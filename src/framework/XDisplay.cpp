#include "framework/XDisplay.h"

#include <QRegularExpression>
#include <cstring>

namespace {
// Empty while no display is named.
QByteArray& NamedInArguments() {
    static QByteArray named;
    return named;
}
}  // namespace

namespace XDisplay {
void ReadArguments(int argc, const char* const* argv) {
    NamedInArguments().clear();
    for (int i = 1; i + 1 < argc; ++i) {
        const char* argument = argv[i];
        if (std::strncmp(argument, "--", 2) == 0) ++argument;
        if (std::strcmp(argument, "-display") == 0) NamedInArguments() = argv[++i];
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
