#pragma once

#include <QImage>
#include <QRect>
#include <utility>
#include <vector>

class QWidget;

// The part of a window that takes mouse presses: every pixel of its image that is not fully clear.
// A press on a fully clear pixel falls through to the window beneath.
//
// The region is a list of rectangles in y-x banded order (bands of rows with the same runs of
// visible pixels, each band's runs left to right), found in one pass over the alpha of the image's
// scanlines; rows equal to the row above are recognised by comparing memory. On X11 it becomes the
// window's input shape, in device pixels; elsewhere the window's mask. The buffers are kept from
// one update to the next.
class InputShape {
public:
    // Computes the region of a premultiplied ARGB image and gives it to the widget.
    void Update(QWidget& widget, const QImage& image);

    const std::vector<QRect>& Rectangles() const { return rectangles_; }

    // Only computes the region (Update's first half).
    void Compute(const QImage& image);

    // The device pixels that show a rectangle of logical pixels at a device-pixel ratio (any
    // ratio Qt scales by, fractional ones too): exactly the pixels the scaled image covers.
    static QRect InDevicePixels(const QRect& logical, qreal ratio);

private:
    void Apply(QWidget& widget);
    void RowRuns(const QImage& image, int y);
    void CloseBand(int bandTop, int bandEnd);

    std::vector<QRect> rectangles_;
    std::vector<std::pair<int, int>> bandRuns_;  // [left, right) runs of the open band
    std::vector<std::pair<int, int>> rowRuns_;
};
