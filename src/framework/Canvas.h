#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "framework/Control.h"

class Graphics;
class Picture;

// A control that the program draws itself, in its Paint event. Its drawing surface lives as long
// as the canvas does, so the drawing state set on it (ForeColor and the rest) lasts between paints
// and across changes of size; Paint draws on that same surface.
class Canvas : public QWidget, public Control {
public:
    explicit Canvas(QWidget* parent);
    ~Canvas() override;

    ::Graphics& Graphics();
    // Whether the canvas is cleared to its window's background before each Paint.
    void SetEraseBackground(bool erase) { eraseBackground_ = erase; }
    void Refresh(bool eraseBackground = true);

    std::function<void(::Graphics& g)> Paint;
    // A press that MouseDown accepts (returns true) is followed by exactly one MouseUp, at the
    // release, wherever the pointer is then.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The surface at the canvas's present size, keeping the drawing state of the one before.
    Picture& Surface();
    template <class F>
    void Dispatch(const char* where, F&& handler);

    std::unique_ptr<Picture> surface_;
    bool eraseBackground_ = true;
    bool pressAccepted_ = false;
};
