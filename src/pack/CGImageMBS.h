#pragma once

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class BitmapMBS;
class QPainter;
class QRectF;

// The least alpha at which a pixel counts as shown, by its row modulo 4 and its column modulo 16: a
// pattern that repeats every 4 pixels down and every 16 across.
using LeastAlphas = std::array<std::array<uint8_t, 16>, 4>;

// The same least alpha for every pixel.
constexpr LeastAlphas EveryPixelFrom(uint8_t least) {
    LeastAlphas pattern{};
    for (auto& row : pattern) row.fill(least);
    return pattern;
}

// One finished image with its own alpha, ready to be drawn into a window: premultiplied ARGB.
//
// A screen-sized image that is one plain row repeated except in a few rows (the shade: its colour
// everywhere but around the band) is held as that row and those rows only, so that no block of the
// image's size is kept for it; its whole pixels are made only when Pixels() is asked.
class CGImageMBS {
public:
    explicit CGImageMBS(QImage pixels) : size_(pixels.size()), pixels_(std::move(pixels)) {}
    // Where a row of an image held as rows comes from: its own pixels, what the image has outside
    // its rows, or fully clear.
    enum class RowFrom : uint8_t { Own, Outside, Clear };
    // An image of the given size whose rows are plainRow (one row of the image's width) down to
    // clearFrom, fully clear from there, except the rows from rowsTop that rows holds (of the same
    // width; its rows beyond the image are not part of it). Each row of rows is taken as `from`
    // says (Own where it says nothing); only Own rows are read.
    CGImageMBS(QSize size, QImage plainRow, int clearFrom, QImage rows, int rowsTop, std::vector<RowFrom> from);

    int Width() const { return size_.width(); }
    int Height() const { return size_.height(); }
    // The whole image's pixels.
    const QImage& Pixels() const;
    // The pixels of row y, Width() of them.
    const QRgb* ScanLine(int y) const;

    // Draws the image scaled into the rectangle with the painter's composition mode, each row part
    // on its own when the image is held as rows, so that only what the painter's device shows of
    // it is touched.
    void Draw(QPainter& painter, const QRectF& target) const;

    // The image as it is best shown by a window whose pixels are shown as they are, not blended
    // with what lies beneath (no compositing manager): each pixel at least as opaque as the
    // pattern asks at its place shown opaque in the colour that `colours` (the colour picture the
    // image was made from, of its size) has there, as the faint pixels' own colours are rounded
    // away; each fainter one fully clear. nullptr when the sizes differ.
    std::shared_ptr<CGImageMBS> SolidCopy(const LeastAlphas& least, const QImage& colours) const;

    // The areas in which two images of one size may differ, top to bottom: for each row that
    // differs, the columns from the first to the last that differ, following rows whose columns
    // overlap joined in one area; the whole image when they are not held as rows over the same
    // plain rows.
    static std::vector<QRect> ChangedAreas(const CGImageMBS& before, const CGImageMBS& now);

private:
    bool HeldAsRows() const { return !plainRow_.isNull(); }
    // The image's rows that rows_ holds.
    int RowsBottom() const;
    // For an image held as rows: where row y comes from, as a row of rows_, or kPlain or kClear.
    enum : int { kPlain = -1, kClear = -2 };
    int SourceOf(int y) const;

    QSize size_;
    mutable QImage pixels_;  // for an image held as rows, made on first use
    QImage plainRow_;
    QImage clearRow_;  // shared by every image of its width, so that clear rows of two compare unread
    int clearFrom_ = 0;
    QImage rows_;
    int rowsTop_ = 0;
    std::vector<RowFrom> from_;
};

// The colour bitmap seen through the grey mask bitmap: each pixel keeps its colour with alpha
// 255 minus the mask's grey there (white clear, black opaque). Composed in one pass over the
// scanlines. nullptr when the pixels cannot be allocated.
std::shared_ptr<CGImageMBS> CGCreateImageMBS(const BitmapMBS& colour, const BitmapMBS& mask);
