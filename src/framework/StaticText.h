#pragma once

#include <QLabel>
#include <functional>

// A label. Its mouse events go to the handlers its window binds. A press that MouseDown accepts
// (returns true) is followed by exactly one MouseUp, at the release, wherever the pointer is then.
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

private:
    bool pressAccepted_ = false;
};
