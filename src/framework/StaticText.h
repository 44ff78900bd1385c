#pragma once

#include <QLabel>
#include <functional>

// A label. Its mouse events go to the handlers its window binds. A press that MouseDown accepts
// (returns true) is followed by exactly one MouseUp, at the release, wherever the pointer is then.
// A label that disappears from under the pointer (its window closes) reports MouseExit, as the
// desktop sends no leave then, so whatever MouseEnter set up is undone.
class StaticText : public QLabel {
public:
    explicit StaticText(QWidget* parent);

    // A carriage return starts a new line, as in the texts of the program's designs.
    void SetText(const QString& text);

    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseUp;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void PointerLeft();

    bool pressAccepted_ = false;
    bool pointerInside_ = false;
};
