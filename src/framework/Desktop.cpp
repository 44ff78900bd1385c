#include "framework/Desktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <tuple>
#include <utility>

#include "framework/DesktopChangeWatch.h"
#include "framework/InputAlarm.h"
#include "framework/X11Stacking.h"
#include "framework/XDisplay.h"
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
    // Walked as a const list: a loop over Qt's returned list itself would copy it on every reading.
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        const QRect geometry = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        const QRect device(geometry.topLeft(), geometry.size() * ratio);
        if (device.contains(position)) return geometry.topLeft() + (position - geometry.topLeft()) / ratio;
    }
    return position;
}

// Whether the program runs on X11, which does not change while it runs; asking Qt each time costs
// a string and a look-up on every tick.
bool OnX11() {
    if (!qGuiApp) return false;
    static const bool x11 = XcbConnection() != nullptr;
    return x11;
}

struct OwnConnection {
    xcb_connection_t* connection;
    int screenNumber;
    xcb_window_t root;
    std::optional<xcb_sync_counter_t> idleTime;
};

// How often a change watch asks for the pointer while the desktop is quiet, where the X server
// tells it of input: a pointer moved by a program, which is no input, is followed this late.
constexpr std::chrono::milliseconds kQuietPeriod(1000);

// The pointer query goes over a connection of the program's own: on Qt's, a thread of Qt's reads
// the replies and hands them over, which costs more than the query itself. Made at the first use;
// nullptr when it cannot be made or has failed since.
const OwnConnection* Own() {
    static const std::optional<OwnConnection> own = []() -> std::optional<OwnConnection> {
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(XDisplay::Name().constData(), &screenNumber);
        if (xcb_connection_has_error(connection) != 0) return std::nullopt;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
        if (screens.rem <= 0) return std::nullopt;
        return OwnConnection{connection, screenNumber, screens.data->root, InputAlarm::IdleTimeCounter(connection)};
    }();
    if (!own || xcb_connection_has_error(own->connection) != 0) return nullptr;
    return &*own;
}

// The last answer of QueryPointer, from which a change watch starts.
std::optional<RawPointerReading>& LastReading() {
    static std::optional<RawPointerReading> last;
    return last;
}

// Empty when the connection or the query fails.
std::optional<xcb_query_pointer_reply_t> QueryPointer() {
    const OwnConnection* own = Own();
    if (!own) return std::nullopt;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(own->connection, xcb_query_pointer(own->connection, own->root), nullptr);
    if (!reply) return std::nullopt;
    const xcb_query_pointer_reply_t copy = *reply;
    std::free(reply);
    LastReading() = RawPointerReading{copy.root_x, copy.root_y, copy.mask};
    return copy;
}

// The stack and the compositing manager as the own connection reports them, while a StackingWatch
// lives; shared with the change watch's thread, which takes in what it reads meanwhile.
std::shared_ptr<X11Stacking>& Stacking() {
    static std::shared_ptr<X11Stacking> stacking;
    return stacking;
}

// Waits until the X server has done every request sent on the connection so far.
void AnswerOnce(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The client that makes the program's windows: Qt's connection.
uint32_t ProgramResourceBase() { return xcb_get_setup(XcbConnection())->resource_id_base; }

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

// Qt lists the screens in the order the window server gave them at start, which follows the order
// in which they were set up, and a screen added later after the others. Numbered by their places on
// the desktop instead, screen n stays the same monitor while the program runs and after a restart,
// and a set-up made from left to right, which a fresh start numbered in that order, keeps its
// numbers. Screens with the same top left corner (mirrored ones) are told apart by their sizes.
std::vector<QRect> Desktop::Screens() const {
    std::vector<QRect> screens = ReadScreens();
    if (screens.empty()) return screens;
    const auto place = [](const QRect& screen) {
        return std::tuple(screen.left(), screen.top(), screen.width(), screen.height());
    };
    std::sort(screens.begin() + 1, screens.end(), [&](const QRect& a, const QRect& b) { return place(a) < place(b); });
    return screens;
}

std::vector<QRect> Desktop::ReadScreens() const {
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
    if (OnX11()) {
        if (const auto reply = QueryPointer()) {
            return {FromDevicePixels(QPoint(reply->root_x, reply->root_y)), ModifiersOf(reply->mask)};
        }
    }
#endif
    return {QCursor::pos(), QGuiApplication::queryKeyboardModifiers()};
}

bool Desktop::WindowsMayHaveChanged() const {
#ifdef Q_OS_LINUX
    const OwnConnection* own = Stacking() ? Own() : nullptr;
    if (own) {
        bool changed = std::exchange(watchJustStarted_, false);
        changed = std::exchange(windowsChangedWhileWatched_, false) || changed;
        // Only what is already read, which the tick's reading of the pointer (taken now, and kept
        // for the rest of the tick) brings in with its answer: asking for more would cost a
        // system call each tick.
        SnapshotOrRead();
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(own->connection)) {
            changed = Stacking()->TakeIn(*event) || changed;
            std::free(event);
        }
        return changed;
    }
#endif
    return true;
}

void Desktop::PlaceFloatingWindows(const std::vector<QWindow*>& bottomFirst, const QWindow* appearing) const {
#ifdef Q_OS_LINUX
    if (Stacking() && Own()) {
        std::vector<xcb_window_t> windows;
        windows.reserve(bottomFirst.size());
        for (QWindow* window : bottomFirst) windows.push_back(static_cast<xcb_window_t>(window->winId()));
        // The window about to be mapped was made on Qt's connection, and Qt maps it on that one
        // once this returns: the X server is to know it before the restack, and to have restacked
        // it before it maps it.
        if (appearing) AnswerOnce(XcbConnection());
        Stacking()->Place(windows);
        if (appearing) AnswerOnce(Own()->connection);
        return;
    }
#endif
    for (QWindow* window : bottomFirst) window->raise();
#ifdef Q_OS_LINUX
    // Qt leaves the requests in its buffer until it next has something to send, which on a still
    // desktop may be a long while.
    if (xcb_connection_t* connection = OnX11() ? XcbConnection() : nullptr) xcb_flush(connection);
#endif
}

bool Desktop::Composited() const {
#ifdef Q_OS_LINUX
    if (Stacking()) return Stacking()->Composited();
#endif
    return true;
}

std::unique_ptr<Desktop::ChangeWatch> Desktop::WatchForChange(int periodMilliseconds, std::function<void()> changed) const {
#ifdef Q_OS_LINUX
    const OwnConnection* own = OnX11() ? Own() : nullptr;
    if (own && LastReading()) {
        const DesktopChangeWatch::Periods periods{std::chrono::milliseconds(periodMilliseconds), kQuietPeriod};
        // Without a stack watched, no event the thread reads calls for the program.
        auto callsForProgram = [stacking = Stacking()](const xcb_generic_event_t& event) {
            return stacking && stacking->TakeIn(event);
        };
        try {
            return std::make_unique<DesktopChangeWatch>(own->connection, own->root, own->idleTime, *LastReading(),
                                                        periods, std::move(callsForProgram), windowsChangedWhileWatched_,
                                                        std::move(changed));
        } catch (const std::system_error&) {
            // No thread to watch with (the system's limit on threads): the caller looks for itself.
        }
    }
#endif
    return nullptr;
}

Desktop::StackingWatch::StackingWatch() {
    if (stackingWatches_++ > 0) return;
    watchJustStarted_ = true;
#ifdef Q_OS_LINUX
    if (const OwnConnection* own = OnX11() ? Own() : nullptr) {
        Stacking() = std::make_shared<X11Stacking>(own->connection, own->root, own->screenNumber, ProgramResourceBase());
    }
#endif
}

// Reports that nobody reads would pile up in the X server for as long as the program runs.
Desktop::StackingWatch::~StackingWatch() {
    if (--stackingWatches_ > 0) return;
#ifdef Q_OS_LINUX
    Stacking().reset();
#endif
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
