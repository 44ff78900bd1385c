/*
 * Sets a Window's Qt widget to a clear background or to a whole-window opacity.
 */
#include "pack/WindowTransparency.h"

#include <QWidget>
#include <algorithm>

#include "framework/Window.h"

bool MakeTransparentMBS(Window& window) {
    QWidget* widget = window.Widget();
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setAttribute(Qt::WA_NoSystemBackground);
    widget->setAutoFillBackground(false);
    return true;
}

bool SetTransparencyMBS(Window& window, int level) {
    const int clamped = std::clamp(level, 0, 255);
    // Level 300 clamps to 255, giving opacity 0; level -5 clamps to 0, giving 1.0.
    window.Widget()->setWindowOpacity((255 - clamped) / 255.0);
    return true;
}
