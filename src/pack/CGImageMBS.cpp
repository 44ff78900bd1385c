/*
 * Holds finished premultiplied images either whole or as a plain row, a shared clear row and a
 * block of distinct rows, with SourceOf mapping each image row to where it comes from. ScanLine,
 * Draw and SolidCopy all read through that mapping. Pixels builds the whole image only when first
 * asked. ChangedAreas compares two row-held images only inside their held spans.
 */
#include "pack/CGImageMBS.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "framework/Picture.h"
#include "pack/BitmapMBS.h"

namespace {
// One clear row per width, shared by the images made at that width.
const QImage& SharedClearRow(int width) {
    // One static row serves the last width asked for. A new width replaces it, while images made
    // earlier keep the row they were given.
    static QImage row;
    if (row.width() != width) {
        row = QImage(width, 1, QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::transparent);
    }
    return row;
}
}  // namespace

CGImageMBS::CGImageMBS(QSize size, QImage plainRow, int clearFrom, QImage rows, int rowsTop, std::vector<RowFrom> from)
    : size_(size),
      plainRow_(std::move(plainRow)),
      clearFrom_(clearFrom),
      rows_(std::move(rows)),
      rowsTop_(rowsTop),
      from_(std::move(from)) {
    // Rows that `from` leaves unnamed default to Own, so from_ can be indexed for every row of
    // rows_.
    from_.resize(static_cast<size_t>(rows_.height()), RowFrom::Own);
    // The clear row is fetched only when some row can be clear: from clearFrom down, or marked
    // Clear.
    const bool anyClear = clearFrom_ < size.height() || std::find(from_.begin(), from_.end(), RowFrom::Clear) != from_.end();
    if (anyClear) clearRow_ = SharedClearRow(size.width());
}

int CGImageMBS::RowsBottom() const { return rowsTop_ + rows_.height(); }

int CGImageMBS::SourceOf(int y) const {
    if (y >= rowsTop_ && y < RowsBottom()) {
        const RowFrom from = from_[static_cast<size_t>(y - rowsTop_)];
        if (from == RowFrom::Own) return y - rowsTop_;
        if (from == RowFrom::Clear) return kClear;
    }
    // Rows outside the held span, and held rows marked Outside, fall back here. For example, with
    // rowsTop 100, ten held rows and clearFrom 500, row 105 gives 5, row 50 gives kPlain and row
    // 600 gives kClear.
    return y < clearFrom_ ? kPlain : kClear;
}

const QRgb* CGImageMBS::ScanLine(int y) const {
    if (!HeldAsRows()) return reinterpret_cast<const QRgb*>(pixels_.constScanLine(y));
    const int source = SourceOf(y);
    const QImage& row = source == kPlain ? plainRow_ : source == kClear ? clearRow_ : rows_;
    // Plain and clear rows are one-row images, so the negative markers read their row 0.
    return reinterpret_cast<const QRgb*>(row.constScanLine(std::max(source, 0)));
}

const QImage& CGImageMBS::Pixels() const {
    if (!HeldAsRows() || !pixels_.isNull()) return pixels_;
    QImage whole(size_, QImage::Format_ARGB32_Premultiplied);
    // If the whole image can't be allocated, the still-null pixels_ is returned and the next call
    // tries again.
    if (whole.isNull()) return pixels_;
    for (int y = 0; y < Height(); ++y) std::memcpy(whole.scanLine(y), ScanLine(y), static_cast<size_t>(whole.bytesPerLine()));
    pixels_ = std::move(whole);
    return pixels_;
}

void CGImageMBS::Draw(QPainter& painter, const QRectF& target) const {
    if (!HeldAsRows()) {
        painter.drawImage(target, pixels_);
        return;
    }
    // Each source row covers this many target pixels: 540 rows drawn 1080 high give 2 each.
    const double rowHeight = target.height() / Height();
    // Following rows that come from one place are drawn together; a plain or clear row is
    // stretched over its run, every pixel of which takes that row.
    int top = 0;
    while (top < Height()) {
        const int source = SourceOf(top);
        int bottom = top + 1;
        // A held run continues while rows step through rows_ one by one. A plain or clear run
        // continues while the source stays the same.
        const auto continues = [&](int y) { return source < 0 ? SourceOf(y) == source : SourceOf(y) == source + (y - top); };
        while (bottom < Height() && continues(bottom)) ++bottom;
        const QRectF into(target.x(), target.y() + top * rowHeight, target.width(), (bottom - top) * rowHeight);
        if (source >= 0) {
            painter.drawImage(into, rows_, QRectF(0, source, Width(), bottom - top));
        } else {
            painter.drawImage(into, source == kPlain ? plainRow_ : clearRow_, QRectF(0, 0, Width(), 1));
        }
        top = bottom;
    }
}

std::shared_ptr<CGImageMBS> CGImageMBS::SolidCopy(const LeastAlphas& least, const QImage& colours) const {
    if (colours.size() != size_) return nullptr;
    const QImage colour = colours.convertToFormat(QImage::Format_RGB32);
    QImage solid(size_, QImage::Format_ARGB32_Premultiplied);
    if (solid.isNull() || colour.isNull()) return nullptr;
    for (int y = 0; y < Height(); ++y) {
        const QRgb* from = ScanLine(y);
        const auto* in = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(solid.scanLine(y));
        const auto& rowLeast = least[y & 3];
        // A pixel with alpha 200 against a threshold of 128 becomes its colour fully opaque. One
        // with alpha 100 becomes fully clear.
        for (int x = 0; x < Width(); ++x) to[x] = qAlpha(from[x]) >= rowLeast[x & 15] ? in[x] | 0xFF000000u : 0u;
    }
    return std::make_shared<CGImageMBS>(std::move(solid));
}

namespace {
// The first and one past the last column in which two rows that differ do, found a block of
// columns at a time.
std::pair<int, int> DifferingColumns(const QRgb* now, const QRgb* was, int width) {
    constexpr int kBlock = 64;
    const auto same = [&](int from, int count) { return std::memcmp(now + from, was + from, sizeof(QRgb) * count) == 0; };
    int left = 0;
    while (left + kBlock <= width && same(left, kBlock)) left += kBlock;
    while (now[left] == was[left]) ++left;
    int right = width;
    while (right - kBlock >= left && same(right - kBlock, kBlock)) right -= kBlock;
    while (now[right - 1] == was[right - 1]) --right;
    return {left, right};
}
}  // namespace

std::vector<QRect> CGImageMBS::ChangedAreas(const CGImageMBS& before, const CGImageMBS& now) {
    const QRect whole(QPoint(), now.size_);
    // Outside the held spans, matching images take the same plain or clear row, so only the held
    // spans need comparing.
    if (!before.HeldAsRows() || !now.HeldAsRows() || before.size_ != now.size_ || before.clearFrom_ != now.clearFrom_ ||
        before.plainRow_ != now.plainRow_) {
        return {whole};
    }
    const int width = now.Width();
    // The two held spans, ordered by top, are scanned in turn.
    const auto [upper, lower] = std::minmax({std::pair{before.rowsTop_, before.RowsBottom()}, std::pair{now.rowsTop_, now.RowsBottom()}});
    std::vector<QRect> changed;
    // Starting at -2 keeps row 0 from joining an area that doesn't exist.
    int lastChangedRow = -2;
    for (const auto& [top, bottom] : {upper, lower}) {
        // Where the spans overlap, rows up to the last changed one are not rescanned, so no row is
        // added twice.
        const int from = std::max({top, lastChangedRow + 1, 0});
        for (int y = from; y < std::min(bottom, now.Height()); ++y) {
            const QRgb* is = now.ScanLine(y);
            const QRgb* was = before.ScanLine(y);
            // Equal pointers mean the same row data, so the comparison is skipped.
            if (is == was || std::memcmp(is, was, sizeof(QRgb) * static_cast<size_t>(width)) == 0) continue;
            const auto [left, right] = DifferingColumns(is, was, width);
            const QRect row(left, y, right - left, 1);
            // A changed row joins the area above only when that area ended on the previous row and
            // their columns overlap.
            if (lastChangedRow == y - 1 && changed.back().left() <= row.right() && row.left() <= changed.back().right()) {
                changed.back() |= row;
            } else {
                changed.push_back(row);
            }
            lastChangedRow = y;
        }
    }
    return changed;
}

std::shared_ptr<CGImageMBS> CGCreateImageMBS(const BitmapMBS& colour, const BitmapMBS& mask) {
    QImage composed = ApplyMask(colour.Pixels(), mask.Pixels());
    if (composed.isNull()) return nullptr;
    return std::make_shared<CGImageMBS>(std::move(composed));
}
