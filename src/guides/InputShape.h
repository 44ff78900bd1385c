#pragma once

#include <QRect>
#include <utility>
#include <vector>

#include "pack/CGImageMBS.h"

class QWidget;

// The part of a window that takes mouse presses: every pixel of its image that is not fully clear.
// A press on a fully clear pixel falls through to the window beneath.
//
// The region is a list of rectangles in y-x banded order (bands of rows with the same runs of
// visible pixels, each band's runs left to right), found in one pass over the alpha of the image's
// scanlines; rows equal to the row above are recognised by comparing memory. When only some rows
// of the image changed, only those rows are read again and the bands around them are kept. On X11
// it becomes the window's input shape (WindowShape); elsewhere the window's mask.
//
// Without a compositing manager on X11 the window also gets a bounding shape, so that the clear
// pixels show what lies beneath: the pixels at least as opaque as the leastShown pattern asks at
// their places, found the same way. The X server takes presses only where a window shows, so there
// the pixels left out let presses through as well.
class InputShape {
public:
    // Rows top to bottom - 1 of an image.
    struct Rows {
        int top;
        int bottom;
    };

    explicit InputShape(const LeastAlphas& leastShown = EveryPixelFrom(1)) : shown_{leastShown, {}, {}} {}

    // Computes the region of an image and gives it to the widget; without a compositing manager,
    // the shown region as well.
    void Update(QWidget& widget, const CGImageMBS& image);
    // The same after only the given rows of the image (the image of the last update, drawn into)
    // changed: rows in ascending order, apart from one another.
    void UpdateRows(QWidget& widget, const CGImageMBS& image, const std::vector<Rows>& changed);

    const std::vector<QRect>& Rectangles() const { return pressed_.rectangles; }
    // The window's bounding shape without a compositing manager, as last read: by an update or
    // a change of compositing without one, or by Compute.
    const std::vector<QRect>& ShownRectangles() const { return ShownApart() ? shown_.rectangles : pressed_.rectangles; }

    // Only computes the regions, the shown one as well whatever the desktop.
    void Compute(const CGImageMBS& image);
    // The same after only the given rows changed.
    void ComputeRows(const CGImageMBS& image, const std::vector<Rows>& changed);

    // Gives the widget its shapes again once compositing started or stopped since they were given,
    // reading the shown region from image (that of the last update; none before the first) if it
    // was not read since; returns whether it did.
    bool FollowCompositing(QWidget& widget, const CGImageMBS* image);

private:
    using Runs = std::vector<std::pair<int, int>>;  // [left, right) runs of visible pixels
    struct Band {
        int top;
        int bottom;
        Runs runs;
    };
    // The pixels at least as opaque as `least` asks at their places.
    struct Region {
        LeastAlphas least;
        std::vector<Band> bands;  // top to bottom, covering every row of the image
        std::vector<QRect> rectangles;
    };

    // Whether the pixels that show without a compositing manager are fewer than those that take
    // presses, and so make a region of their own.
    bool ShownApart() const { return shown_.least != pressed_.least; }
    // The region that takes presses; the shown one is read when it is wanted.
    void ComputePressed(const CGImageMBS& image);
    void ComputePressedRows(const CGImageMBS& image, const std::vector<Rows>& changed);
    void ReadShown(const CGImageMBS& image);
    void ComputeRegion(const CGImageMBS& image, Region& region);
    void ComputeRegionRows(const CGImageMBS& image, const std::vector<Rows>& changed, Region& region);
    void Apply(QWidget& widget, const CGImageMBS* image);
    // Scans rows top to bottom - 1 into bands, appended to bands.
    void ScanRows(const CGImageMBS& image, int top, int bottom, const LeastAlphas& least, std::vector<Band>& bands);
    void RowRuns(const CGImageMBS& image, int y, const std::array<uint8_t, 16>& least);
    // Replaces the region's bands over the rows with those scanned from the image.
    void RescanRows(const CGImageMBS& image, Rows rows, Region& region);
    static void JoinEqualNeighbours(std::vector<Band>& bands);
    static void MakeRectangles(Region& region);

    Region pressed_{EveryPixelFrom(1), {}, {}};
    Region shown_;
    QSize imageSize_;
    bool shapedForComposited_ = true;  // whether the shapes were last given for a composited desktop
    bool shownRead_ = false;           // whether shown_ is that of the last image
    std::vector<Band> scanned_;
    Runs rowRuns_;
};
