#pragma once

#include <QRegion>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class QWidget;

// Paints a top-level window straight to the X server, a few rows at a time, through one small
// block kept for the purpose, so that the window's pixels live only in the server and the program
// keeps no window-sized copy of them. Each part of the region is drawn into the block, cleared
// first, by the given function (a painter with the window's top left as origin, in the widget's
// own pixels, as a paint event's painter) and sent as an image.
class UnbufferedPainter {
public:
    UnbufferedPainter() = default;
    ~UnbufferedPainter();
    UnbufferedPainter(const UnbufferedPainter&) = delete;
    UnbufferedPainter& operator=(const UnbufferedPainter&) = delete;

    // Whether the program runs on X11, the one place where a window is painted this way.
    static bool Available();

    // Returns false, painting nothing, when the window's pixels have a depth other than 24 or 32.
    bool Paint(QWidget& widget, const QRegion& region, const std::function<void(QPainter&)>& draw);

private:
    // The graphics context for the window, made once per window; false when its depth is not one
    // that the block's pixels can be sent in.
    bool PrepareFor(uint32_t window);

    uint32_t window_ = 0;
    uint32_t context_ = 0;
    uint8_t depth_ = 0;
    std::vector<uint32_t> block_;
};
