#include "framework/StaticText.h"

#include <QMouseEvent>

#include "framework/HandlerGuard.h"

StaticText::StaticText(QWidget* parent) : QLabel(parent) {}

void StaticText::SetText(const QString& text) {
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setText(lines);
}

// A label without a MouseDown handler leaves the press to the window beneath it.
void StaticText::mousePressEvent(QMouseEvent* event) {
    pressAccepted_ = false;
    if (!MouseDown) {
        QLabel::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    CatchAndReport("MouseDown", [&] { pressAccepted_ = MouseDown(at.x(), at.y()); });
}

// Qt sends the release to the widget that took the press, even when the pointer has left it.
void StaticText::mouseReleaseEvent(QMouseEvent* event) {
    if (!std::exchange(pressAccepted_, false)) return;
    const QPoint at = event->position().toPoint();
    if (MouseUp) CatchAndReport("MouseUp", [&] { MouseUp(at.x(), at.y()); });
}

void StaticText::enterEvent(QEnterEvent*) {
    pointerInside_ = true;
    if (MouseEnter) CatchAndReport("MouseEnter", MouseEnter);
}

void StaticText::leaveEvent(QEvent*) { PointerLeft(); }

void StaticText::hideEvent(QHideEvent*) { PointerLeft(); }

void StaticText::PointerLeft() {
    if (!std::exchange(pointerInside_, false)) return;
    if (MouseExit) CatchAndReport("MouseExit", MouseExit);
}
