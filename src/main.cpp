#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef Q_OS_LINUX
#include <xcb/xcb.h>
#endif

#include "core/AllocatorSettings.h"
#include "core/Program.h"
#include "framework/SessionInstance.h"
#include "framework/XDisplay.h"

namespace {
// Global pointer positions and window placement do not exist under native Wayland, so on Linux
// the program talks X11 (XWayland on a Wayland desktop) unless told otherwise. Qt aborts when it
// cannot reach the display, so the display is tried here first (also when X11 is asked for by name)
// and a missing one said in one line.
bool ChooseDisplayPlatform() {
#ifdef Q_OS_LINUX
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty() && chosen != "xcb") return true;
    const QByteArray display = XDisplay::Name();
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reachable) {
        if (display.isEmpty()) {
            std::fprintf(stderr, "orvalentique: no X display (DISPLAY is %s); the reading guide needs a desktop to show on\n",
                         qEnvironmentVariableIsSet("DISPLAY") ? "empty" : "not set");
        } else {
            std::fprintf(stderr, "orvalentique: cannot open the X display %s; the reading guide needs a desktop to show on\n",
                         display.constData());
        }
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
#endif
    return true;
}

// The base-directory rules have a relative path ignored, as if unset; Qt would make the folder
// in whatever folder the program was started from.
void IgnoreRelativeRuntimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && !runtime.startsWith('/')) qunsetenv("XDG_RUNTIME_DIR");
}

// Qt has its say as it starts (a missing runtime folder, say), before the program knows whether
// it runs or only hands over to the running copy, which leaves without a word. So what Qt says
// meanwhile is held, and told only once this copy runs or has a problem to tell; a fatal message
// is told at once, as the program ends with it.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler tellMessage = nullptr;

void HoldQtMessages() {
    tellMessage = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtFatalMsg) return tellMessage(type, context, text);
        heldMessages.push_back({type, context.category, text});
    });
}

void ReleaseQtMessages(bool tell) {
    qInstallMessageHandler(tellMessage);
    for (const HeldMessage& held : heldMessages) {
        if (tell) tellMessage(held.type, QMessageLogContext(nullptr, 0, nullptr, held.category.isEmpty() ? nullptr : held.category.constData()), held.text);
    }
    heldMessages.clear();
}
}  // namespace

int main(int argc, char** argv) {
    PinAllocatorSettings();
    XDisplay::ReadArguments(argc, argv);
    if (!ChooseDisplayPlatform()) return EXIT_FAILURE;
    IgnoreRelativeRuntimeFolder();
    HoldQtMessages();
    QApplication qtRuntime(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalentique"));
    // One copy per user and display: a second launch on the same display hands over to the running
    // copy and leaves before it reads or writes anything.
    SessionInstance session(QStringLiteral("orvalentique"), XDisplay::Name());
    const SessionInstance::Outcome claimed = session.Claim(Program::LaunchedAgain);
    ReleaseQtMessages(claimed != SessionInstance::Outcome::HandedOver);
    if (!session.Problem().isEmpty()) std::fprintf(stderr, "orvalentique: %s\n", qPrintable(session.Problem()));
    if (claimed == SessionInstance::Outcome::HandedOver) return EXIT_SUCCESS;
    if (claimed == SessionInstance::Outcome::NoAnswer) return EXIT_FAILURE;
    Program::initialize();
    const int exitCode = Program::Main();
    Program::finalize();
    return exitCode;
}
