#include "guides/InputShape.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "framework/Desktop.h"
#include "framework/WindowShape.h"
#include "pack/CGImageMBS.h"

void InputShape::Update(QWidget& widget, const CGImageMBS& image) {
    Compute(image);
    Apply(widget);
}

void InputShape::UpdateRows(QWidget& widget, const CGImageMBS& image, const std::vector<Rows>& changed) {
    ComputeRows(image, changed);
    Apply(widget);
}

void InputShape::Compute(const CGImageMBS& image) {
    bands_.clear();
    ScanRows(image, 0, image.Height(), bands_);
    imageSize_ = QSize(image.Width(), image.Height());
    MakeRectangles();
}

void InputShape::ComputeRows(const CGImageMBS& image, const std::vector<Rows>& changed) {
    if (QSize(image.Width(), image.Height()) != imageSize_) {
        Compute(image);
        return;
    }
    for (const Rows& rows : changed) {
        const Rows within{std::max(rows.top, 0), std::min(rows.bottom, image.Height())};
        if (within.top < within.bottom) RescanRows(image, within);
    }
    JoinEqualNeighbours();
    MakeRectangles();
}

void InputShape::ScanRows(const CGImageMBS& image, int top, int bottom, std::vector<Band>& bands) {
    const qsizetype rowBytes = static_cast<qsizetype>(image.Width()) * 4;
    for (int y = top; y < bottom; ++y) {
        const QRgb* row = image.ScanLine(y);
        const QRgb* above = y > top ? image.ScanLine(y - 1) : nullptr;
        if (above && (row == above || std::memcmp(row, above, rowBytes) == 0)) {
            bands.back().bottom = y + 1;
            continue;
        }
        RowRuns(image, y);
        if (y > top && rowRuns_ == bands.back().runs) {
            bands.back().bottom = y + 1;
            continue;
        }
        bands.push_back({y, y + 1, rowRuns_});
    }
}

namespace {
// Runs are long: blocks of pixels that are all clear, or all not, are passed over a block at a
// time, with no branch per pixel.
constexpr int kBlock = 8;

bool ClearBlock(const QRgb* pixels) {
    QRgb any = 0;
    for (int i = 0; i < kBlock; ++i) any |= pixels[i];
    return (any & 0xFF000000u) == 0;
}

bool ShownBlock(const QRgb* pixels) {
    bool all = true;
    for (int i = 0; i < kBlock; ++i) all &= (pixels[i] & 0xFF000000u) != 0;
    return all;
}
}  // namespace

void InputShape::RowRuns(const CGImageMBS& image, int y) {
    rowRuns_.clear();
    const auto* pixels = image.ScanLine(y);
    const int width = image.Width();
    int x = 0;
    while (x < width) {
        while (x + kBlock <= width && ClearBlock(pixels + x)) x += kBlock;
        while (x < width && qAlpha(pixels[x]) == 0) ++x;
        if (x == width) break;
        const int left = x;
        while (x + kBlock <= width && ShownBlock(pixels + x)) x += kBlock;
        while (x < width && qAlpha(pixels[x]) != 0) ++x;
        rowRuns_.emplace_back(left, x);
    }
}

void InputShape::RescanRows(const CGImageMBS& image, Rows rows) {
    // The bands wholly above and wholly below stay; a band that reaches into the rows keeps its
    // part outside them.
    const auto firstTouched = std::find_if(bands_.begin(), bands_.end(), [&](const Band& b) { return b.bottom > rows.top; });
    const auto pastTouched = std::find_if(firstTouched, bands_.end(), [&](const Band& b) { return b.top >= rows.bottom; });
    scanned_.clear();
    if (firstTouched != pastTouched && firstTouched->top < rows.top) {
        scanned_.push_back({firstTouched->top, rows.top, firstTouched->runs});
    }
    ScanRows(image, rows.top, rows.bottom, scanned_);
    if (firstTouched != pastTouched && std::prev(pastTouched)->bottom > rows.bottom) {
        scanned_.push_back({rows.bottom, std::prev(pastTouched)->bottom, std::prev(pastTouched)->runs});
    }
    const auto at = bands_.erase(firstTouched, pastTouched);
    bands_.insert(at, std::make_move_iterator(scanned_.begin()), std::make_move_iterator(scanned_.end()));
}

void InputShape::JoinEqualNeighbours() {
    auto kept = bands_.begin();
    for (auto band = bands_.begin(); band != bands_.end(); ++band) {
        if (band != bands_.begin() && band->runs == kept->runs) {
            kept->bottom = band->bottom;
        } else if (band != bands_.begin()) {
            ++kept;
            if (kept != band) *kept = std::move(*band);
        }
    }
    if (!bands_.empty()) bands_.erase(std::next(kept), bands_.end());
}

void InputShape::MakeRectangles() {
    rectangles_.clear();
    for (const Band& band : bands_) {
        for (const auto& [left, right] : band.runs) {
            rectangles_.emplace_back(left, band.top, right - left, band.bottom - band.top);
        }
    }
}

void InputShape::Apply(QWidget& widget) {
    if (WindowShape::SetInput(widget, rectangles_)) {
        // Without a compositing manager the window's clear pixels would show as they are stored
        // (black), and only what its bounding shape leaves out shows what lies beneath.
        const bool composited = Desktop::Current().Composited();
        if (!composited) {
            WindowShape::SetBounding(widget, rectangles_);
        } else if (!shapedForComposited_) {
            WindowShape::SetBounding(widget, std::nullopt);
        }
        shapedForComposited_ = composited;
        return;
    }
    // Tests and benchmarks run on the offscreen platform, which has no window masks to set.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    QRegion region;
    region.setRects(rectangles_.data(), static_cast<int>(rectangles_.size()));
    widget.setMask(region);
}

void InputShape::FollowCompositing(QWidget& widget) {
    if (Desktop::Current().Composited() != shapedForComposited_) Apply(widget);
}
