#include "framework/Canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "framework/Graphics.h"
#include "framework/HandlerGuard.h"
#include "framework/Picture.h"
#include "framework/Window.h"

namespace {
void CopyDrawingState(const Graphics& from, Graphics& to) {
    to.ForeColor = from.ForeColor;
    to.TextFont = from.TextFont;
    to.TextSize = from.TextSize;
    to.Bold = from.Bold;
    to.Italic = from.Italic;
    to.PenWidth = from.PenWidth;
    to.PenHeight = from.PenHeight;
}
}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {}

Canvas::~Canvas() = default;

::Graphics& Canvas::Graphics() { return Surface().Graphics(); }

Picture& Canvas::Surface() {
    const QSize size(std::max(width(), 1), std::max(height(), 1));
    if (!surface_ || surface_->Image().size() != size) {
        auto resized = std::make_unique<Picture>(size.width(), size.height());
        if (surface_) CopyDrawingState(surface_->Graphics(), resized->Graphics());
        surface_ = std::move(resized);
    }
    return *surface_;
}

void Canvas::Refresh(bool) { update(); }

void Canvas::paintEvent(QPaintEvent*) {
    Picture& surface = Surface();
    if (eraseBackground_) {
        ::Graphics& g = surface.Graphics();
        const QColor drawingColour = g.ForeColor;
        g.ForeColor = palette().color(backgroundRole());
        g.FillRect(0, 0, surface.Width(), surface.Height());
        g.ForeColor = drawingColour;
    }
    if (Paint) Dispatch("Paint", [&] { Paint(surface.Graphics()); });
    QPainter(this).drawImage(0, 0, surface.Image());
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    pressAccepted_ = false;
    if (MouseDown) Dispatch("MouseDown", [&] { pressAccepted_ = MouseDown(at.x(), at.y()); });
    event->accept();
}

// Qt sends the release to the widget that took the press, even when the pointer has left it.
void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!std::exchange(pressAccepted_, false)) return;
    const QPoint at = event->position().toPoint();
    if (MouseUp) Dispatch("MouseUp", [&] { MouseUp(at.x(), at.y()); });
}

// The window is kept alive while its handler runs: a handler may close it, or run a modal dialog
// during which the closed window would otherwise be released.
template <class F>
void Canvas::Dispatch(const char* where, F&& handler) {
    Window* owner = Window::Of(window());
    const auto keepAlive = owner ? owner->KeepAlive() : nullptr;
    CatchAndReport(where, handler);
}
