#pragma once

#include <QString>

// On a Wayland desktop the program runs through XWayland, which tells an X11 program where the
// pointer is only while the pointer is over an X11 window, and passes no click through a guide's
// clear parts to a native Wayland window. The user would otherwise see a guide that sticks and
// clicks that go nowhere with no reason given. They are told once per settings folder.
namespace WaylandNotice {
// Lies beside the preferences file once the user has seen the notice; its content means nothing.
inline const QString SeenFlagFileName = QStringLiteral("OrvalentiqueWaylandNoticeSeen");

bool IsWaylandSession();
QString Message();
// Shows the notice on a Wayland session unless it has been seen, then records it as seen. When
// the record cannot be written the notice simply shows again at the next start.
void ShowOnceOnWaylandSession();
}  // namespace WaylandNotice
