#pragma once

#include <QRect>
#include <optional>
#include <vector>

class QWidget;

// The shapes of a top-level window on X11: its input shape (the part that takes presses) and its
// bounding shape (the part that shows at all), given as rectangles in the window's logical pixels
// (Qt's), in y-x banded order, and set in the device pixels the window system counts. Elsewhere
// there are none: each call returns false and changes nothing.
namespace WindowShape {
// The device pixels that show a rectangle of logical pixels at a device-pixel ratio (any ratio Qt
// scales by, fractional ones too): exactly the pixels the scaled image covers.
QRect InDevicePixels(const QRect& logical, qreal ratio);

bool SetInput(QWidget& window, const std::vector<QRect>& rectangles);
// nullopt: the whole window shows, as without a bounding shape.
bool SetBounding(QWidget& window, const std::optional<std::vector<QRect>>& rectangles);
}  // namespace WindowShape
