#include "guides/InputShape.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/Desktop.h"
#include "framework/WindowShape.h"
#include "pack/CGImageMBS.h"

void InputShape::Update(QWidget& widget, const CGImageMBS& image) {
    ComputePressed(image);
    Apply(widget, &image);
}

void InputShape::UpdateRows(QWidget& widget, const CGImageMBS& image, const std::vector<Rows>& changed) {
    ComputePressedRows(image, changed);
    Apply(widget, &image);
}

void InputShape::Compute(const CGImageMBS& image) {
    ComputePressed(image);
    ReadShown(image);
}

void InputShape::ComputeRows(const CGImageMBS& image, const std::vector<Rows>& changed) {
    ComputePressedRows(image, changed);
    ReadShown(image);
}

void InputShape::ComputePressed(const CGImageMBS& image) {
    imageSize_ = QSize(image.Width(), image.Height());
    ComputeRegion(image, pressed_);
    shownRead_ = false;
}

void InputShape::ComputePressedRows(const CGImageMBS& image, const std::vector<Rows>& changed) {
    if (QSize(image.Width(), image.Height()) != imageSize_) {
        ComputePressed(image);
        return;
    }
    ComputeRegionRows(image, changed, pressed_);
    if (shownRead_) ComputeRegionRows(image, changed, shown_);
}

void InputShape::ReadShown(const CGImageMBS& image) {
    if (!ShownApart() || shownRead_) return;
    ComputeRegion(image, shown_);
    shownRead_ = true;
}

void InputShape::ComputeRegion(const CGImageMBS& image, Region& region) {
    region.bands.clear();
    ScanRows(image, 0, image.Height(), region.least, region.bands);
    MakeRectangles(region);
}

void InputShape::ComputeRegionRows(const CGImageMBS& image, const std::vector<Rows>& changed, Region& region) {
    for (const Rows& rows : changed) {
        const Rows within{std::max(rows.top, 0), std::min(rows.bottom, image.Height())};
        if (within.top < within.bottom) RescanRows(image, within, region);
    }
    JoinEqualNeighbours(region.bands);
    MakeRectangles(region);
}

void InputShape::ScanRows(const CGImageMBS& image, int top, int bottom, const LeastAlphas& least,
                          std::vector<Band>& bands) {
    const qsizetype rowBytes = static_cast<qsizetype>(image.Width()) * 4;
    for (int y = top; y < bottom; ++y) {
        const QRgb* row = image.ScanLine(y);
        // A row equal to the one above has the same runs only if the pattern asks the same of both.
        const bool patternAsAbove = least[y & 3] == least[(y - 1) & 3];
        const QRgb* above = y > top && patternAsAbove ? image.ScanLine(y - 1) : nullptr;
        if (above && (row == above || std::memcmp(row, above, rowBytes) == 0)) {
            bands.back().bottom = y + 1;
            continue;
        }
        RowRuns(image, y, least[y & 3]);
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

uint32_t Alpha(QRgb pixel) { return pixel >> 24; }

// Whether no pixel of the block is shown whatever the pattern asks at its place.
bool FaintBlock(const QRgb* pixels, uint32_t lowestLeast) {
    uint32_t most = 0;
    for (int i = 0; i < kBlock; ++i) most = std::max(most, Alpha(pixels[i]));
    return most < lowestLeast;
}

// Whether every pixel of the block is shown whatever the pattern asks at its place.
bool ShownBlock(const QRgb* pixels, uint32_t highestLeast) {
    uint32_t least = 255;
    for (int i = 0; i < kBlock; ++i) least = std::min(least, Alpha(pixels[i]));
    return least >= highestLeast;
}
}  // namespace

void InputShape::RowRuns(const CGImageMBS& image, int y, const std::array<uint8_t, 16>& least) {
    rowRuns_.clear();
    const auto* pixels = image.ScanLine(y);
    const int width = image.Width();
    const uint32_t lowest = *std::min_element(least.begin(), least.end());
    const uint32_t highest = *std::max_element(least.begin(), least.end());
    const auto shown = [&](int x) { return qAlpha(pixels[x]) >= least[x & 15]; };
    // A block is tried only from a pixel that is shown or left out wherever it lies, so that a
    // stippled row of short runs is not read twice.
    int x = 0;
    while (x < width) {
        while (x + kBlock <= width && Alpha(pixels[x]) < lowest && FaintBlock(pixels + x, lowest)) x += kBlock;
        while (x < width && !shown(x)) ++x;
        if (x == width) break;
        const int left = x;
        while (x + kBlock <= width && Alpha(pixels[x]) >= highest && ShownBlock(pixels + x, highest)) x += kBlock;
        while (x < width && shown(x)) ++x;
        rowRuns_.emplace_back(left, x);
    }
}

void InputShape::RescanRows(const CGImageMBS& image, Rows rows, Region& region) {
    std::vector<Band>& bands = region.bands;
    // The bands wholly above and wholly below stay; a band that reaches into the rows keeps its
    // part outside them.
    const auto firstTouched = std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return b.bottom > rows.top; });
    const auto pastTouched = std::find_if(firstTouched, bands.end(), [&](const Band& b) { return b.top >= rows.bottom; });
    scanned_.clear();
    if (firstTouched != pastTouched && firstTouched->top < rows.top) {
        scanned_.push_back({firstTouched->top, rows.top, firstTouched->runs});
    }
    ScanRows(image, rows.top, rows.bottom, region.least, scanned_);
    if (firstTouched != pastTouched && std::prev(pastTouched)->bottom > rows.bottom) {
        scanned_.push_back({rows.bottom, std::prev(pastTouched)->bottom, std::prev(pastTouched)->runs});
    }
    const auto at = bands.erase(firstTouched, pastTouched);
    bands.insert(at, std::make_move_iterator(scanned_.begin()), std::make_move_iterator(scanned_.end()));
}

void InputShape::JoinEqualNeighbours(std::vector<Band>& bands) {
    auto kept = bands.begin();
    for (auto band = bands.begin(); band != bands.end(); ++band) {
        if (band != bands.begin() && band->runs == kept->runs) {
            kept->bottom = band->bottom;
        } else if (band != bands.begin()) {
            ++kept;
            if (kept != band) *kept = std::move(*band);
        }
    }
    if (!bands.empty()) bands.erase(std::next(kept), bands.end());
}

void InputShape::MakeRectangles(Region& region) {
    region.rectangles.clear();
    for (const Band& band : region.bands) {
        for (const auto& [left, right] : band.runs) {
            region.rectangles.emplace_back(left, band.top, right - left, band.bottom - band.top);
        }
    }
}

void InputShape::Apply(QWidget& widget, const CGImageMBS* image) {
    const bool composited = Desktop::Current().Composited();
    // A stippled shown region has many short runs: it is read only while it is given.
    if (!composited && image) ReadShown(*image);
    if (WindowShape::SetInput(widget, pressed_.rectangles)) {
        // Without a compositing manager the window's clear pixels would show as they are stored
        // (black), and only what its bounding shape leaves out shows what lies beneath.
        if (!composited) {
            WindowShape::SetBounding(widget, ShownRectangles());
        } else if (!shapedForComposited_) {
            WindowShape::SetBounding(widget, std::nullopt);
        }
    } else if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // Tests and benchmarks run on the offscreen platform, which has no window masks to set.
        QRegion region;
        region.setRects(pressed_.rectangles.data(), static_cast<int>(pressed_.rectangles.size()));
        widget.setMask(region);
    }
    shapedForComposited_ = composited;
}

bool InputShape::FollowCompositing(QWidget& widget, const CGImageMBS* image) {
    if (Desktop::Current().Composited() == shapedForComposited_) return false;
    Apply(widget, image);
    return true;
}
