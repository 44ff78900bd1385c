#pragma once

#include <QRect>
#include <utility>
#include <vector>

class CGImageMBS;
class QWidget;

// The part of a window that takes mouse presses: every pixel of its image that is not fully clear.
// A press on a fully clear pixel falls through to the window beneath.
//
// The region is a list of rectangles in y-x banded order (bands of rows with the same runs of
// visible pixels, each band's runs left to right), found in one pass over the alpha of the image's
// scanlines; rows equal to the row above are recognised by comparing memory. When only some rows
// of the image changed, only those rows are read again and the bands around them are kept. On X11
// it becomes the window's input shape (WindowShape), and without a compositing manager its bounding
// shape too, so that the clear pixels show what lies beneath; elsewhere the window's mask.
class InputShape {
public:
    // Rows top to bottom - 1 of an image.
    struct Rows {
        int top;
        int bottom;
    };

    // Computes the region of an image and gives it to the widget.
    void Update(QWidget& widget, const CGImageMBS& image);
    // The same after only the given rows of the image (the image of the last update, drawn into)
    // changed: rows in ascending order, apart from one another.
    void UpdateRows(QWidget& widget, const CGImageMBS& image, const std::vector<Rows>& changed);

    const std::vector<QRect>& Rectangles() const { return rectangles_; }

    // Only computes the region (Update's first half).
    void Compute(const CGImageMBS& image);
    // Only computes the region (UpdateRows's first half).
    void ComputeRows(const CGImageMBS& image, const std::vector<Rows>& changed);

    // Gives the widget its region again once compositing started or stopped since it was given.
    void FollowCompositing(QWidget& widget);

private:
    using Runs = std::vector<std::pair<int, int>>;  // [left, right) runs of visible pixels
    struct Band {
        int top;
        int bottom;
        Runs runs;
    };

    void Apply(QWidget& widget);
    // Scans rows top to bottom - 1 into bands, appended to bands.
    void ScanRows(const CGImageMBS& image, int top, int bottom, std::vector<Band>& bands);
    void RowRuns(const CGImageMBS& image, int y);
    // Replaces the bands over the rows with those scanned from the image.
    void RescanRows(const CGImageMBS& image, Rows rows);
    void JoinEqualNeighbours();
    void MakeRectangles();

    std::vector<Band> bands_;  // top to bottom, covering every row of the image
    QSize imageSize_;
    std::vector<QRect> rectangles_;
    bool shapedForComposited_ = true;  // false: the window has the region as its bounding shape too
    std::vector<Band> scanned_;
    Runs rowRuns_;
};
