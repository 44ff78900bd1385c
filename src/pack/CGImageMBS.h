#pragma once

#include <QImage>
#include <memory>

class BitmapMBS;

// One finished image with its own alpha, ready to be drawn into a window: premultiplied ARGB.
class CGImageMBS {
public:
    explicit CGImageMBS(QImage pixels) : pixels_(std::move(pixels)) {}

    int Width() const { return pixels_.width(); }
    int Height() const { return pixels_.height(); }
    const QImage& Pixels() const { return pixels_; }

private:
    QImage pixels_;
};

// The colour bitmap seen through the grey mask bitmap: each pixel keeps its colour with alpha
// 255 minus the mask's grey there (white clear, black opaque). Composed in one pass over the
// scanlines. nullptr when the pixels cannot be allocated.
std::shared_ptr<CGImageMBS> CGCreateImageMBS(const BitmapMBS& colour, const BitmapMBS& mask);
