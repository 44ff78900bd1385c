#include "pack/OverlayMBS.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "framework/Desktop.h"
#include "framework/HandlerGuard.h"
#include "framework/Picture.h"
#include "framework/ProgramWindows.h"
#include "framework/WindowShape.h"

// The Qt window behind an overlay: it paints the overlay's image and hands mouse and bounds
// events to the overlay.
class OverlayWidget : public QWidget {
public:
    explicit OverlayWidget(OverlayMBS& owner) : owner_(owner) {
        // A floating window as the guide windows it accompanies, placed with them.
        setWindowFlags(FloatingWindowFlags());
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(rect(), owner_.shown_);
    }

    void mousePressEvent(QMouseEvent* event) override {
        Answer(event, "Overlay MouseDown", [&](int x, int y) { return owner_.Event_MouseDown(x, y); });
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() != Qt::NoButton) {
            Answer(event, "Overlay MouseDragged", [&](int x, int y) { return owner_.Event_MouseDragged(x, y); });
        } else {
            Answer(event, "Overlay MouseMoved", [&](int x, int y) { return owner_.Event_MouseMoved(x, y); });
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        Answer(event, "Overlay MouseUp", [&](int x, int y) { return owner_.Event_MouseUp(x, y); });
    }

    void moveEvent(QMoveEvent*) override { CatchAndReport("Overlay WindowBoundsChanged", [this] { owner_.Event_WindowBoundsChanged(); }); }
    void resizeEvent(QResizeEvent*) override { CatchAndReport("Overlay WindowBoundsChanged", [this] { owner_.Event_WindowBoundsChanged(); }); }

private:
    template <class Handler>
    void Answer(QMouseEvent* event, const char* where, Handler&& handler) {
        const QPoint at = event->position().toPoint();
        bool handled = false;
        CatchAndReport(where, [&] { handled = handler(at.x(), at.y()); });
        event->setAccepted(handled);
    }

    OverlayMBS& owner_;
};

OverlayMBS::OverlayMBS(int left, int top, int width, int height) : widget_(std::make_unique<OverlayWidget>(*this)) {
    widget_->setGeometry(left, top, width, height);
}

OverlayMBS::~OverlayMBS() { Close(); }

// Qt turns a click-through window into one with an empty input shape on X11, so presses go to the
// window beneath. Once the window exists on the screen its flags change in place rather than
// through QWidget, which would hide it.
void OverlayMBS::SetIgnoreMouseClicks(bool ignore) {
    if (!widget_) return;
    const Qt::WindowFlags flags = widget_->windowFlags().setFlag(Qt::WindowTransparentForInput, ignore);
    if (QWindow* window = widget_->windowHandle()) {
        widget_->overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        widget_->setWindowFlags(flags);
    }
}

bool OverlayMBS::IgnoreMouseClicks() const {
    return widget_ && widget_->windowFlags().testFlag(Qt::WindowTransparentForInput);
}

void OverlayMBS::UpdateShow() {
    if (!widget_) return;
    widget_->show();
    Update();
}

void OverlayMBS::Update() {
    if (!widget_) return;
    if (!Pict) {
        shown_ = QImage();
    } else if (!Mask) {
        shown_ = Pict->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        shown_ = ApplyMask(Pict->Image(), Mask->Image());
    }
    Shape();
    widget_->update();
}

void OverlayMBS::FollowCompositing() {
    if (widget_ && Desktop::Current().Composited() != shapedForComposited_) Shape();
}

namespace {
// The image's fully opaque pixels, as bands of rows with the same runs.
std::vector<QRect> OpaqueRectangles(const QImage& image) {
    std::vector<QRect> rectangles;
    std::vector<QRect> band;
    std::vector<QRect> row;
    const auto flush = [&] { rectangles.insert(rectangles.end(), band.begin(), band.end()); };
    for (int y = 0; y < image.height(); ++y) {
        row.clear();
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            if (qAlpha(pixels[x]) != 255) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < image.width() && qAlpha(pixels[x]) == 255) ++x;
            row.emplace_back(left, y, x - left, 1);
        }
        const bool sameRuns = !band.empty() && row.size() == band.size() &&
                              std::equal(row.begin(), row.end(), band.begin(), [](const QRect& a, const QRect& b) {
                                  return a.left() == b.left() && a.width() == b.width();
                              });
        if (sameRuns) {
            for (QRect& r : band) r.setBottom(y);
            continue;
        }
        flush();
        band = row;
    }
    flush();
    return rectangles;
}
}  // namespace

// Without a compositing manager a translucent pixel shows as it is stored, darkened towards black
// and hiding what lies beneath; an overlay lies over what the user reads, so there only its opaque
// pixels show (none of a tint's).
void OverlayMBS::Shape() {
    const bool composited = Desktop::Current().Composited();
    if (!composited) {
        WindowShape::SetBounding(*widget_, OpaqueRectangles(shown_));
    } else if (!shapedForComposited_) {
        WindowShape::SetBounding(*widget_, std::nullopt);
    }
    shapedForComposited_ = composited;
}

int OverlayMBS::Left() const { return widget_ ? widget_->geometry().left() : 0; }
int OverlayMBS::Top() const { return widget_ ? widget_->geometry().top() : 0; }
int OverlayMBS::Width() const { return widget_ ? widget_->width() : 0; }
int OverlayMBS::Height() const { return widget_ ? widget_->height() : 0; }

void OverlayMBS::SetLeft(int left) {
    if (widget_) widget_->move(left, widget_->geometry().top());
}

void OverlayMBS::SetTop(int top) {
    if (widget_) widget_->move(widget_->geometry().left(), top);
}

void OverlayMBS::SetWidth(int width) {
    if (widget_) widget_->resize(width, widget_->height());
}

void OverlayMBS::SetHeight(int height) {
    if (widget_) widget_->resize(widget_->width(), height);
}

QWidget* OverlayMBS::Widget() const { return widget_.get(); }

bool OverlayMBS::IsVisible() const { return widget_ && widget_->isVisible(); }

void OverlayMBS::Close() {
    widget_.reset();
    shown_ = QImage();
}
