/*
 * Binds each Window to a private WindowWidget that passes Qt's paint, mouse, key, move and close
 * events to the window's virtual handlers. Every handler call goes through Dispatch, which drops
 * events for closed windows and holds a strong reference during the call. Most Window methods
 * forward geometry, visibility and frame settings to that widget. Create runs the design steps in
 * order. Close stops timers, raises Event_Close, hides the widget and fires the closed callback.
 * Two never-freed lists hold release functions and closed windows until the next event-loop turn
 * or shut-down.
 */
#include "framework/Window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "framework/Control.h"
#include "framework/Desktop.h"
#include "framework/HandlerGuard.h"
#include "framework/MenuBar.h"
#include "framework/ProgramWindows.h"
#include "framework/Timer.h"
#include "framework/UnbufferedPainter.h"
#include "framework/UpdateTrace.h"

// The Qt widget behind a Window: it hands Qt's events to the window's handlers.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window* owner) : owner_(owner) {}

    Window* Owner() const { return owner_; }

    void SetUnbuffered(bool unbuffered) {
        // The flag stays false when UnbufferedPainter is unavailable. WA_PaintOnScreen and
        // paintEngine's nullptr follow the same flag, so Qt skips the backing store only in that
        // case.
        unbuffered_ = unbuffered && UnbufferedPainter::Available();
        setAttribute(Qt::WA_PaintOnScreen, unbuffered_);
    }

    // Qt paints a window that has no paint engine on screen, without its backing store.
    QPaintEngine* paintEngine() const override { return unbuffered_ ? nullptr : QWidget::paintEngine(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        UpdateTrace::Paint();
        const auto paint = [&](QPainter& painter) { Dispatch("Paint", [&] { owner_->Event_Paint(painter); }); };
        // A grab (the transitions take the window's look that way) redirects the paint to its
        // picture, which takes a painter as usual.
        if (unbuffered_ && !redirected(nullptr)) {
            // A false result switches the window to buffered painting for good and schedules a
            // repaint, which the QPainter path below then serves.
            if (!unbufferedPainter_.Paint(*this, event->region(), paint)) {
                // Pixels of a depth it cannot send: the window paints through Qt's buffer instead.
                SetUnbuffered(false);
                update();
            }
            return;
        }
        QPainter painter(this);
        paint(painter);
    }

    void moveEvent(QMoveEvent*) override { UpdateTrace::Move(); }

    void mousePressEvent(QMouseEvent* event) override {
        // No window manager hands the keyboard to a floating window that takes it, so a press does.
        if (windowFlags().testFlag(Qt::BypassWindowManagerHint) && !windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
            activateWindow();
        }
        const QPoint at = event->position().toPoint();
        // The handler's return decides whether drag and release reach the window. A window whose
        // Event_MouseDown returns false gets no MouseDrag or MouseUp for that press.
        Dispatch("MouseDown", [&] { dragging_ = owner_->Event_MouseDown(at.x(), at.y()); });
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_) return;
        const QPoint at = event->position().toPoint();
        Dispatch("MouseDrag", [&] { owner_->Event_MouseDrag(at.x(), at.y()); });
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!dragging_) return;
        // Cleared before the handler runs, so a closed window or a failing handler leaves no drag
        // pending.
        dragging_ = false;
        const QPoint at = event->position().toPoint();
        Dispatch("MouseUp", [&] { owner_->Event_MouseUp(at.x(), at.y()); });
    }

    void keyReleaseEvent(QKeyEvent* event) override {
        // Held keys send repeated releases; only the final real release becomes a KeyUp.
        if (event->isAutoRepeat()) return;
        Dispatch("KeyUp", [&] { owner_->Event_KeyUp(event->text()); });
    }

    void closeEvent(QCloseEvent* event) override {
        // The close button: the window closes the way Close closes it.
        event->ignore();
        // Holds the window through Close even if Event_Close or the closed callback drops every
        // other reference.
        const auto keepAlive = owner_->KeepAlive();
        owner_->Close();
    }

private:
    template <class F>
    void Dispatch(const char* where, F&& handler) {
        // Closed windows get no events. The strong reference lets a handler close and release its
        // own window while it still runs.
        if (owner_->IsClosed()) return;
        const auto keepAlive = owner_->KeepAlive();
        CatchAndReport(where, handler);
    }

    Window* owner_;
    bool dragging_ = false;
    bool unbuffered_ = false;
    UnbufferedPainter unbufferedPainter_;
};

// Applies the default Document frame at once. The widget has no Qt parent, so the destructor
// deletes it.
Window::Window() : widget_(new WindowWidget(this)) { ApplyFrame(); }

Window::~Window() {
    // Timers still registered are stopped so none fires into a half-destroyed window.
    for (Timer* timer : timers_) timer->Stop();
    delete widget_;
}

void Window::Create() {
    // Each step is caught separately, so a failing Layout still lets CreateControls and the Open
    // events run. Show happens only if the design asked for it and no step closed the window.
    const auto keepAlive = KeepAlive();
    CatchAndReport("Layout", [this] { Layout(); });
    CatchAndReport("CreateControls", [this] { CreateControls(); });
    OpenControls(Widget());
    CatchAndReport("Open", [this] { Event_Open(); });
    if (visibleAtCreation_ && !closed_) Show();
}

void Window::Show() {
    if (closed_) return;
    widget_->show();
    // Only Document windows are raised and focused. Floating ones carry WA_ShowWithoutActivating
    // and keep the focus where it was.
    if (frame_ == WindowFrame::Document) {
        widget_->raise();
        widget_->activateWindow();
    }
}

void Window::Hide() { widget_->hide(); }

void Window::Close() {
    if (closed_) return;
    // Set first, so a Close re-entered from Event_Close returns at once and Dispatch ignores any
    // further events.
    closed_ = true;
    const auto keepAlive = KeepAlive();
    for (Timer* timer : timers_) timer->Stop();
    CatchAndReport("Close", [this] { Event_Close(); });
    widget_->hide();
    // The callback is cleared before it runs, so it fires at most once even if it re-enters Close.
    if (onClosed_) std::exchange(onClosed_, nullptr)();
}

// The erase flag is ignored; update queues one paint event for the whole widget.
void Window::Refresh(bool) { widget_->update(); }

void Window::RefreshRect(int x, int y, int width, int height) { widget_->update(x, y, width, height); }

Window* Window::Of(const QWidget* widget) {
    const auto* own = dynamic_cast<const WindowWidget*>(widget);
    return own ? own->Owner() : nullptr;
}

bool Window::IsVisible() const { return widget_->isVisible(); }

int Window::Left() const { return widget_->geometry().left(); }
int Window::Top() const { return widget_->geometry().top(); }
int Window::Width() const { return widget_->width(); }
int Window::Height() const { return widget_->height(); }

void Window::SetLeft(int left) { widget_->move(left, Top()); }
void Window::SetTop(int top) { widget_->move(Left(), top); }
void Window::SetWidth(int width) { widget_->resize(width, Height()); }
void Window::SetHeight(int height) { widget_->resize(Width(), height); }

// Pointer at screen x 500 with Left 120 gives MouseX 380.
int Window::MouseX() const { return Desktop::Current().PointerPosition().x() - Left(); }
int Window::MouseY() const { return Desktop::Current().PointerPosition().y() - Top(); }

// contents_ exists only after the first SetMenuBar; until then controls sit directly on the
// top-level widget.
QWidget* Window::Widget() const { return contents_ ? contents_ : widget_; }

void Window::SetMenuBar(std::shared_ptr<MenuBar> menuBar) {
    // The first call builds a margin-free vertical layout around contents_; later calls reuse it.
    if (!contents_) {
        auto* layout = new QVBoxLayout(widget_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        contents_ = new QWidget(widget_);
        layout->addWidget(contents_);
    }
    QLayout* layout = widget_->layout();
    // The previous QMenuBar is deleted before its replacement. A null menuBar removes the bar but
    // keeps contents_.
    delete layout->menuBar();
    menuBar_ = std::move(menuBar);
    layout->setMenuBar(menuBar_ ? menuBar_->NewQMenuBar(widget_) : nullptr);
}

int Window::MenuBarHeight() const {
    const auto* bar = contents_ ? qobject_cast<const QMenuBar*>(widget_->layout()->menuBar()) : nullptr;
    // A native bar, shown outside the window, takes no height.
    return bar && !bar->isNativeMenuBar() ? bar->sizeHint().height() : 0;
}

void Window::SetFrame(WindowFrame frame) {
    frame_ = frame;
    ApplyFrame();
}

void Window::ApplyFrame() {
    if (frame_ == WindowFrame::GlobalFloating) {
        // Outside the window manager's reach, so that its mouse chords leave the guides' controls
        // alone (see FloatingWindowFlags).
        widget_->setWindowFlags(FloatingWindowFlags());
        widget_->setAttribute(Qt::WA_ShowWithoutActivating);
    } else {
        widget_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                Qt::WindowMinimizeButtonHint);
    }
}

void Window::SetUnbuffered(bool unbuffered) { widget_->SetUnbuffered(unbuffered); }

void Window::SetTitle(const QString& title) { widget_->setWindowTitle(title); }

// Design 400×300 with a 24-pixel bar resizes the widget to 400×324. Before SetMenuBar the bar
// counts as 0.
void Window::SetDesignSize(int width, int height) { widget_->resize(width, height + MenuBarHeight()); }

void Window::SetResizeable(bool resizeable) {
    if (resizeable) {
        widget_->setMinimumSize(0, 0);
        widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Locks the size the widget has at this call; later resizes are clamped to it.
        widget_->setFixedSize(widget_->size());
    }
}

// Returns nullptr when no shared_ptr owns the window, including while it is being destroyed.
std::shared_ptr<Window> Window::KeepAlive() { return weak_from_this().lock(); }

void Window::AddTimer(Timer* timer) { timers_.push_back(timer); }

// Removes every occurrence of the timer.
void Window::RemoveTimer(Timer* timer) { timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end()); }

// Both lists are never destroyed, so that no window is released from the exit handlers after Qt
// is gone (Qt ends the run with exit() when the display goes away); shut-down empties them.
namespace {
std::vector<std::function<void()>>& Registries() {
    static auto* registries = new std::vector<std::function<void()>>();
    return *registries;
}

std::vector<std::shared_ptr<Window>>& ClosedWindows() {
    static auto* closed = new std::vector<std::shared_ptr<Window>>();
    return *closed;
}
}  // namespace

namespace WindowRegistry {
void AddRegistry(std::function<void()> release) { Registries().push_back(std::move(release)); }

void ReleaseLater(std::shared_ptr<Window> window) {
    if (!window) return;
    ClosedWindows().push_back(std::move(window));
    // Each call queues its own zero-delay release; later ones find the list already emptied.
    QTimer::singleShot(0, [] { ReleaseClosedWindows(); });
}

void ReleaseClosedWindows() {
    // Swap first: a destructor may close and release further windows.
    std::vector<std::shared_ptr<Window>> releasing;
    // The swapped-out references drop when releasing goes out of scope. Windows released by those
    // destructors land in the fresh list for a later pass.
    releasing.swap(ClosedWindows());
}
}  // namespace WindowRegistry

void ReleaseAllWindows() {
    // Registry instances are dropped first, then whatever closed windows are waiting.
    for (const auto& release : Registries()) release();
    WindowRegistry::ReleaseClosedWindows();
}
