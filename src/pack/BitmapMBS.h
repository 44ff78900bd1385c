#pragma once

#include <QImage>

class Picture;

// The pixels of a picture as they stand, taken without copying: the bitmap shares the picture's
// pixels until one of the two is drawn into again.
class BitmapMBS {
public:
    explicit BitmapMBS(const Picture& picture);

    int Width() const { return pixels_.width(); }
    int Height() const { return pixels_.height(); }
    const QImage& Pixels() const { return pixels_; }

private:
    QImage pixels_;
};
