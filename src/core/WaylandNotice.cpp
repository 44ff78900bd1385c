/*
 * Checks both session environment variables to tell a Wayland session, and on one shows the notice
 * once, recording that it was seen by creating an empty flag file in the preferences folder.
 */
#include "core/WaylandNotice.h"

#include <QtGlobal>

#include "framework/BinaryStream.h"
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"

namespace WaylandNotice {
bool IsWaylandSession() {
    // A set WAYLAND_DISPLAY is enough on its own, whatever XDG_SESSION_TYPE says.
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

QString Message() {
    return QStringLiteral(
        "Your desktop runs a Wayland session. There the guides follow the pointer only while it is over a "
        "window of an X11 program, such as the guide itself; over other windows, which on Wayland are most "
        "of them, a guide stays where the pointer left the last X11 window. Clicks on a guide, even on its "
        "clear parts, do not reach those other windows.\n\n"
        "For guides that follow the pointer everywhere, log in to an X11 session instead (on the login "
        "screen, for example \"GNOME on Xorg\").");
}

void ShowOnceOnWaylandSession() {
    if (!IsWaylandSession()) return;
    const auto seenFlag = SpecialFolder::Preferences()->Child(SeenFlagFileName);
    if (seenFlag->Exists()) return;
    MsgBox(Message());
    // The flag is made only after MsgBox returns; only its existence is checked, so an empty file
    // is enough.
    if (const auto stream = seenFlag->CreateBinaryFile(QString())) stream->Close();
}
}  // namespace WaylandNotice
