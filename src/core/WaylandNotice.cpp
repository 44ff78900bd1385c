#include "core/WaylandNotice.h"

#include <QtGlobal>

#include "framework/BinaryStream.h"
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"

namespace WaylandNotice {
bool IsWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

QString Message() {
    return QStringLiteral(
        "This is a Wayland session. Here the guides follow the pointer only while it is over a window of "
        "an X11 program; over the windows of other programs, which on Wayland are most of them, a guide "
        "stays where the pointer left the last X11 window.\n\n"
        "Log in to an X11 session (for example \"GNOME on Xorg\") for guides that follow the pointer "
        "everywhere.");
}

void ShowOnceOnWaylandSession() {
    if (!IsWaylandSession()) return;
    const auto seenFlag = SpecialFolder::Preferences()->Child(SeenFlagFileName);
    if (seenFlag->Exists()) return;
    MsgBox(Message());
    if (const auto stream = seenFlag->CreateBinaryFile(QString())) stream->Close();
}
}  // namespace WaylandNotice
