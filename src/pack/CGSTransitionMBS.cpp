/*
 * Plays a window transition in a separate transparent window laid over the guide, painting each
 * frame on the calling thread. The constructor records the window's place, opacity and current
 * look. Invoke takes the new look, hides the window at zero opacity, opens the surface and paints
 * the first frame. Wait paints frames until the time is up, and Release closes the surface and
 * restores the opacity. Without a compositing manager, or in zero-time mode, nothing is captured,
 * so Invoke and Wait do nothing.
 */
#include "pack/CGSTransitionMBS.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <numbers>
#include <thread>

#include "framework/Desktop.h"
#include "framework/ProgramWindows.h"
#include "framework/Window.h"
#include "pack/XcbConnection.h"

namespace {
// Shared by every transition; set by PlayInZeroTime.
bool zeroTime = false;
constexpr auto kFramePeriod = std::chrono::milliseconds(16);

// Requests (mapping, pixels, opacity) reach the X server at once, without the event loop.
void FlushToDisplay() {
#ifdef Q_OS_LINUX
    if (xcb_connection_t* connection = XcbConnection()) xcb_flush(connection);
#endif
}

QImage LookOf(const std::shared_ptr<Window>& window) {
    // A closed or hidden window gives an empty image, so that side of the transition draws
    // nothing.
    if (!window || window->IsClosed() || !window->IsVisible()) return {};
    return window->Widget()->grab().toImage();
}
}  // namespace

// The transition's own window: a floating window (mapped last, so above the guide it plays over),
// transparent for input, painted
// straight through its backing store.
class TransitionSurface {
public:
    explicit TransitionSurface(const QRect& bounds) : store_(&window_) {
        window_.setSurfaceType(QSurface::RasterSurface);
        window_.setFlags(FloatingWindowFlags() | Qt::WindowTransparentForInput);
        QSurfaceFormat format = window_.format();
        // An alpha channel lets the cleared pixels show what lies beneath.
        format.setAlphaBufferSize(8);
        window_.setFormat(format);
        window_.setGeometry(bounds);
        window_.show();
        store_.resize(bounds.size());
    }

    template <class Draw>
    void Paint(Draw&& draw) {
        const QRect all(QPoint(), window_.size());
        store_.beginPaint(all);
        {
            // The painter must end before endPaint, hence its own scope.
            QPainter painter(store_.paintDevice());
            // Each frame first replaces the whole surface with clear pixels, so the last frame
            // leaves no trace.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(all, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            draw(painter, all);
        }
        store_.endPaint();
        store_.flush(all);
        // No event loop runs while playing, so the frame is pushed to the display here.
        FlushToDisplay();
    }

private:
    QWindow window_;
    QBackingStore store_;
};

// Without a compositing manager the transition's window would show its clear pixels black over the
// screen for as long as it plays, so there it plays in zero time too.
CGSTransitionMBS::CGSTransitionMBS(Window& window, Look look) : window_(window.weak_from_this()), look_(look) {
    if (zeroTime || !Desktop::Current().Composited()) return;
    bounds_ = window.Widget()->geometry();
    lookOpacity_ = window.Widget()->windowOpacity();
    from_ = LookOf(window_.lock());
}

CGSTransitionMBS::~CGSTransitionMBS() { Release(); }

void CGSTransitionMBS::Invoke(double seconds) {
    // An empty bounds_ marks a transition that captured nothing.
    if (zeroTime || bounds_.isEmpty()) return;
    const std::shared_ptr<Window> window = window_.lock();
    to_ = LookOf(window);
    if (window && window->IsVisible()) {
        hiddenOpacity_ = window->Widget()->windowOpacity();
        // The earlier opacity is kept so Release can restore it.
        window->Widget()->setWindowOpacity(0);
    }
    surface_ = std::make_unique<TransitionSurface>(bounds_);
    duration_ = std::chrono::duration<double>(std::max(seconds, 0.0));
    start_ = std::chrono::steady_clock::now();
    PaintFrame(0);
}

void CGSTransitionMBS::Wait(double seconds) {
    if (!surface_) return;
    const auto until = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::min(duration_, std::chrono::duration<double>(seconds)));
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        // Each frame waits at most 16 ms, less when the end is nearer.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kFramePeriod, until - now));
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // A zero duration paints the last frame at once.
        PaintFrame(duration_.count() > 0 ? std::min(elapsed / duration_.count(), 1.0) : 1.0);
    }
}

void CGSTransitionMBS::Release() {
    surface_.reset();
    // Resetting to -1 makes a second Release, such as the destructor's, leave the opacity alone.
    if (hiddenOpacity_ >= 0) {
        if (const auto window = window_.lock()) window->Widget()->setWindowOpacity(hiddenOpacity_);
        hiddenOpacity_ = -1;
    }
    FlushToDisplay();
    from_ = QImage();
    to_ = QImage();
}

void CGSTransitionMBS::PaintFrame(double progress) {
    surface_->Paint([&](QPainter& painter, const QRect& all) {
        painter.setOpacity(lookOpacity_);
        if (look_ == Look::Flip) {
            // The old look turns edge-on during the first half, the new one turns back out.
            const double turn = std::cos(std::numbers::pi * progress);
            const QImage& face = turn >= 0 ? from_ : to_;
            const double width = all.width() * std::abs(turn);
            painter.drawImage(QRectF(all.center().x() + 0.5 - width / 2, 0, width, all.height()), face);
        } else {
            // With height 400 and progress 0.5, the old look is drawn 200 down and the new one
            // from 200 above the top.
            const int offset = static_cast<int>(all.height() * progress);
            painter.drawImage(QPoint(0, offset), from_);
            painter.drawImage(QPoint(0, offset - all.height()), to_);
        }
    });
}

void CGSTransitionMBS::PlayInZeroTime(bool playInZeroTime) { zeroTime = playInZeroTime; }
