#include "framework/Desktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <optional>

#include "pack/XcbConnection.h"

namespace {
std::unique_ptr<Desktop>& Installed() {
    static std::unique_ptr<Desktop> desktop = std::make_unique<Desktop>();
    return desktop;
}

#ifdef Q_OS_LINUX
// X11 gives positions in device pixels; Qt's positions are in its own units, which on a scaled
// screen keep the screen's top left and divide the distance from it by the screen's ratio.
QPoint FromDevicePixels(const QPoint& position) {
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        const QRect device(geometry.topLeft(), geometry.size() * ratio);
        if (device.contains(position)) return geometry.topLeft() + (position - geometry.topLeft()) / ratio;
    }
    return position;
}

// The query goes over a connection of its own: on Qt's, a thread of Qt's reads the replies and
// hands them over, which costs more than the query itself. Empty when that connection or the
// query fails.
std::optional<xcb_query_pointer_reply_t> QueryPointer() {
    static int screenNumber = 0;
    static xcb_connection_t* const own = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(own) != 0) return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(own));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem <= 0) return std::nullopt;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(own, xcb_query_pointer(own, screens.data->root), nullptr);
    if (!reply) return std::nullopt;
    const xcb_query_pointer_reply_t copy = *reply;
    std::free(reply);
    return copy;
}

Qt::KeyboardModifiers ModifiersOf(uint16_t mask) {
    Qt::KeyboardModifiers modifiers;
    if (mask & XCB_MOD_MASK_SHIFT) modifiers |= Qt::ShiftModifier;
    if (mask & XCB_MOD_MASK_CONTROL) modifiers |= Qt::ControlModifier;
    if (mask & XCB_MOD_MASK_1) modifiers |= Qt::AltModifier;
    if (mask & XCB_MOD_MASK_4) modifiers |= Qt::MetaModifier;
    return modifiers;
}
#endif
}  // namespace

std::vector<QRect> Desktop::Screens() const {
    std::vector<QRect> result;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) result.push_back(primary->geometry());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) result.push_back(screen->geometry());
    }
    return result;
}

QPoint Desktop::PointerPosition() const { return SnapshotOrRead().position; }

Qt::KeyboardModifiers Desktop::Modifiers() const { return SnapshotOrRead().modifiers; }

Desktop::PointerState Desktop::ReadPointerState() const {
#ifdef Q_OS_LINUX
    // Qt asks the X server once for the position and once more for the modifiers; one query
    // answers both.
    if (XcbConnection()) {
        if (const auto reply = QueryPointer()) {
            return {FromDevicePixels(QPoint(reply->root_x, reply->root_y)), ModifiersOf(reply->mask)};
        }
    }
#endif
    return {QCursor::pos(), QGuiApplication::queryKeyboardModifiers()};
}

Desktop::PointerState Desktop::SnapshotOrRead() const {
    if (openSnapshots_ == 0) return ReadPointerState();
    if (!snapshot_) snapshot_ = ReadPointerState();
    return *snapshot_;
}

Desktop::Snapshot::Snapshot() { ++openSnapshots_; }

Desktop::Snapshot::~Snapshot() {
    if (--openSnapshots_ == 0) snapshot_.reset();
}

Desktop& Desktop::Current() { return *Installed(); }

void Desktop::Install(std::unique_ptr<Desktop> desktop) {
    Installed() = desktop ? std::move(desktop) : std::make_unique<Desktop>();
}
