#include "framework/Picture.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "framework/Graphics.h"

namespace {
QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull()) image.fill(Qt::white);
    return image;
}

QImage Flattened(const QImage& pixels) {
    if (!pixels.hasAlphaChannel()) return pixels.convertToFormat(QImage::Format_RGB32);
    QImage image = WhiteImage(pixels.width(), pixels.height());
    QPainter(&image).drawImage(0, 0, pixels);
    return image;
}
}  // namespace

Picture::Picture(int width, int height)
    : image_(WhiteImage(width, height)), graphics_(std::make_unique<::Graphics>(*this)) {}

Picture::Picture(const QImage& pixels)
    : image_(Flattened(pixels)), graphics_(std::make_unique<::Graphics>(*this)) {}

Picture::~Picture() = default;

Graphics& Picture::Graphics() { return *graphics_; }

std::shared_ptr<Picture> Picture::Mask(bool createIfMissing) {
    if (!mask_ && createIfMissing) {
        mask_ = std::make_shared<Picture>(Width(), Height());
        mask_->Graphics().FillRect(0, 0, Width(), Height());
    }
    return mask_;
}

const QImage& Picture::Image() const {
    // Whoever reads the pixels may keep a copy; ending the painter here makes the next drawing
    // detach from that copy instead of drawing into it.
    graphics_->Finish();
    return image_;
}

QImage Picture::MaskedImage() const {
    if (!mask_) return Image();
    const bool fresh = !masked_.image.isNull() && masked_.revision == revision_ &&
                       masked_.mask == mask_.get() && masked_.maskRevision == mask_->revision_;
    if (!fresh) {
        masked_ = {ApplyMask(Image(), mask_->Image()), revision_, mask_.get(), mask_->revision_};
    }
    return masked_.image;
}

QImage& Picture::PixelsForDrawing() {
    ++revision_;
    return image_;
}

std::shared_ptr<Picture> NewPicture(int width, int height, int /*depth*/) {
    if (width <= 0 || height <= 0) return nullptr;
    auto picture = std::make_shared<Picture>(width, height);
    if (picture->Image().isNull()) return nullptr;
    return picture;
}

namespace {
// One pixel of the colour seen through the mask's grey: alpha 255 minus the grey, premultiplied.
QRgb ComposePixel(QRgb colour, QRgb grey) {
    const QRgb level = grey & 0xFFFFFFu;
    if (level == 0) return colour | 0xFF000000u;
    if (level == 0xFFFFFFu) return 0u;
    return qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), 255 - qGray(grey)));
}

// Rows top to bottom - 1 of the colour pixels seen through the grey mask, over columns left to
// right - 1; colourRow(y) gives the colour pixels of row y, the mask and result are 32-bit images.
template <class ColourRow>
void ComposeRows(ColourRow&& colourRow, const QImage& grey, QImage& result, int left, int right, int top, int bottom) {
    const int width = right - left;
    // Masks are mostly runs of pure black or pure white: blocks of either need no arithmetic, and
    // the compiler can do each such block in a few vector steps.
    constexpr int kBlock = 8;
    for (int y = top; y < bottom; ++y) {
        const QRgb* in = colourRow(y) + left;
        const auto* shade = reinterpret_cast<const QRgb*>(grey.constScanLine(y)) + left;
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y)) + left;
        int x = 0;
        for (; x + kBlock <= width; x += kBlock) {
            QRgb any = 0;
            QRgb all = 0xFFFFFFu;
            for (int i = 0; i < kBlock; ++i) {
                any |= shade[x + i];
                all &= shade[x + i];
            }
            if ((any & 0xFFFFFFu) == 0) {
                for (int i = 0; i < kBlock; ++i) out[x + i] = in[x + i] | 0xFF000000u;
            } else if ((all & 0xFFFFFFu) == 0xFFFFFFu) {
                for (int i = 0; i < kBlock; ++i) out[x + i] = 0u;
            } else {
                for (int i = 0; i < kBlock; ++i) out[x + i] = ComposePixel(in[x + i], shade[x + i]);
            }
        }
        for (; x < width; ++x) out[x] = ComposePixel(in[x], shade[x]);
    }
}
}  // namespace

QImage ApplyMask(const QImage& pixels, const QImage& mask) {
    const QImage source = pixels.convertToFormat(QImage::Format_RGB32);
    const QImage grey = mask.convertToFormat(QImage::Format_RGB32);
    // Beyond the edge of a mask of another size the pixels stay opaque.
    QImage result = grey.size() == source.size()
                        ? QImage(source.size(), QImage::Format_ARGB32_Premultiplied)
                        : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) return result;
    const auto sourceRow = [&](int y) { return reinterpret_cast<const QRgb*>(source.constScanLine(y)); };
    ComposeRows(sourceRow, grey, result, 0, std::min(source.width(), grey.width()), 0, std::min(source.height(), grey.height()));
    return result;
}

void ApplyMaskToArea(QRgb colour, const QSize& colourArea, const QImage& mask, QImage& result, const QRect& area) {
    Q_ASSERT(mask.format() == QImage::Format_RGB32 && result.format() == QImage::Format_ARGB32_Premultiplied);
    const int width = std::min(mask.width(), result.width());
    const int height = std::min(mask.height(), result.height());
    const int colourWidth = std::clamp(colourArea.width(), 0, width);
    std::vector<QRgb> coloured(static_cast<size_t>(width), 0xFFFFFFFFu);
    std::fill_n(coloured.begin(), colourWidth, colour | 0xFF000000u);
    const std::vector<QRgb> white(static_cast<size_t>(width), 0xFFFFFFFFu);
    const auto colourRow = [&](int y) { return y < colourArea.height() ? coloured.data() : white.data(); };
    const QRect within = area & QRect(0, 0, width, height);
    if (within.isEmpty()) return;
    ComposeRows(colourRow, mask, result, within.left(), within.right() + 1, within.top(), within.bottom() + 1);
}
