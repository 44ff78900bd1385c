#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

class Graphics;

// A raster picture with an optional grey mask.
//
// Pixels are QImage::Format_RGB32: a picture itself is always opaque, and transparency comes only
// from its mask, a second picture of the same size in which white leaves a pixel transparent,
// black leaves it opaque and greys blend.
class Picture {
public:
    // A picture white all over, without a mask.
    Picture(int width, int height);
    // A picture holding the given pixels; any alpha they carry is flattened onto white.
    explicit Picture(const QImage& pixels);
    ~Picture();

    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    // The drawing surface of this picture; the same object for the picture's whole life.
    ::Graphics& Graphics();

    // The grey mask, or nullptr when there is none and createIfMissing is false. A mask created here
    // is black all over: the picture looks the same as before until something is drawn into the mask.
    std::shared_ptr<Picture> Mask(bool createIfMissing);

    // The pixels with everything drawn so far.
    const QImage& Image() const;
    // The pixels as premultiplied ARGB with the mask as alpha; the plain pixels when there is no
    // mask. Kept until the picture or its mask is drawn into again.
    QImage MaskedImage() const;

private:
    friend class ::Graphics;
    // The pixels for a Graphics that is about to draw: private to this picture and marked changed.
    QImage& PixelsForDrawing();

    QImage image_;
    std::shared_ptr<Picture> mask_;
    std::unique_ptr<::Graphics> graphics_;
    uint64_t revision_ = 0;

    struct MaskedCache {
        QImage image;
        uint64_t revision = 0;
        const Picture* mask = nullptr;
        uint64_t maskRevision = 0;
    };
    mutable MaskedCache masked_;
};

// A new picture, white all over with a black drawing colour, or nullptr when the size is not
// positive or its pixels cannot be allocated. Every picture has 32-bit pixels whatever depth is asked.
std::shared_ptr<Picture> NewPicture(int width, int height, int depth);

// The pixels of a picture seen through a grey mask of the same size: premultiplied ARGB whose
// alpha at each pixel is 255 minus the mask's grey there. The one place where the mask rule lives.
QImage ApplyMask(const QImage& pixels, const QImage& mask);
// The same rule for one area only, written into result, a premultiplied ARGB image of the mask's
// size, for the pixels of a new picture of that size filled with one colour over colourArea from
// its top left (white beyond); mask as a picture holds it.
void ApplyMaskToArea(QRgb colour, const QSize& colourArea, const QImage& mask, QImage& result, const QRect& area);
