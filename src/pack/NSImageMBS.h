#pragma once

#include <QImage>
#include <memory>

class Picture;

// An image for the status-bar item, made of a picture and a grey mask picture of the same size:
// where the mask is dark the picture shows, where it is light the image is clear.
class NSImageMBS {
public:
    // Raises NilObjectException when either picture is missing.
    NSImageMBS(const std::shared_ptr<Picture>& picture, const std::shared_ptr<Picture>& mask);

    // Premultiplied ARGB pixels whose alpha is 255 minus the mask's grey.
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};
