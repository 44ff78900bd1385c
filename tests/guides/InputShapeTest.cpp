#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QtMath>
#include <string>

#include "framework/WindowShape.h"
#include "guides/InputShape.h"
#include "pack/CGImageMBS.h"

namespace {
QImage Clear(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The pixels at least as opaque as the pattern asks at their places, pixel by pixel, as the
// reference for the rectangles.
QRegion VisiblePixels(const QImage& image, const LeastAlphas& least = EveryPixelFrom(1)) {
    QRegion region;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() >= least[y % 4][x % 16]) region += QRect(x, y, 1, 1);
    return region;
}

// A pattern that asks more of some places than of others, as a stipple does.
constexpr LeastAlphas kStipple{{{16, 130, 40, 200, 180, 64, 255, 100, 50, 150, 30, 120, 255, 110, 190, 70},
                                 {64, 255, 100, 16, 130, 40, 200, 180, 30, 120, 255, 110, 190, 70, 50, 150},
                                 {200, 180, 64, 255, 100, 50, 150, 30, 120, 255, 110, 190, 70, 16, 130, 40},
                                 {110, 190, 70, 50, 150, 30, 120, 255, 16, 130, 40, 200, 180, 64, 255, 100}}};

// The rectangles' region, and whether they overlap.
std::pair<QRegion, bool> Covered(const std::vector<QRect>& rectangles) {
    QRegion covered;
    int area = 0;
    for (const QRect& r : rectangles) {
        covered += r;
        area += r.width() * r.height();
    }
    int coveredArea = 0;
    for (const QRect& r : covered) coveredArea += r.width() * r.height();
    return {covered, area != coveredArea};
}
}  // namespace

// The pixels that take presses are those that are not fully clear, whatever shows without
// compositing; those that show are the ones at least as opaque as the pattern asks at their places,
// in rows equal to the row above as well.
TEST(InputShape, CoversExactlyThePixelsThatAreNotFullyClearAndShowsThoseOpaqueEnough) {
    QImage shade = Clear(40, 30);
    shade.fill(QColor(0, 0, 0, 200));
    {
        QPainter painter(&shade);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 10, 40, 8), Qt::transparent);         // a clear band
        painter.fillRect(QRect(5, 12, 3, 2), QColor(10, 10, 10, 1));    // a faint mark inside it
        painter.fillRect(QRect(8, 12, 8, 3), QColor(10, 10, 10, 64));   // a quarter opaque
        painter.fillRect(QRect(16, 12, 16, 3), QColor(10, 10, 10, 63));  // just fainter, right after it
        painter.fillRect(QRect(39, 29, 1, 1), Qt::transparent);         // a clear corner pixel
        painter.fillRect(QRect(0, 20, 40, 6), QColor(10, 10, 10, 120));  // a soft edge of equal rows
    }
    struct Case { const char* name; QImage image; };
    for (const Case& c : {Case{"shade with band", shade}, Case{"all clear", Clear(7, 5)},
                          Case{"one pixel", [] { QImage i = Clear(5, 5); i.setPixelColor(4, 0, Qt::black); return i; }()}}) {
        struct Shown { const char* name; LeastAlphas least; };
        for (const Shown& s : {Shown{"every pixel", EveryPixelFrom(1)}, Shown{"a quarter opaque", EveryPixelFrom(64)},
                               Shown{"stipple", kStipple}}) {
            SCOPED_TRACE(std::string(c.name) + ", shown: " + s.name);
            InputShape shape(s.least);
            shape.Compute(CGImageMBS(c.image));
            const auto [pressed, pressedOverlap] = Covered(shape.Rectangles());
            EXPECT_EQ(pressed, VisiblePixels(c.image));
            EXPECT_FALSE(pressedOverlap);
            const auto [shown, shownOverlap] = Covered(shape.ShownRectangles());
            EXPECT_EQ(shown, VisiblePixels(c.image, s.least));
            EXPECT_FALSE(shownOverlap);
        }
    }
}

TEST(InputShape, MergesEqualRowsIntoOneBand) {
    QImage image = Clear(100, 50);
    image.fill(Qt::black);
    InputShape shape;
    shape.Compute(CGImageMBS(image));
    ASSERT_EQ(shape.Rectangles().size(), 1u);
    EXPECT_EQ(shape.Rectangles()[0], QRect(0, 0, 100, 50));
}

// At any device-pixel ratio the window's clickable device pixels are exactly those that the image,
// painted as a guide paints it, leaves not fully clear.
TEST(InputShape, DevicePixelsAreExactlyThePaintedOnes) {
    QImage guide = Clear(23, 17);
    {
        QPainter painter(&guide);
        painter.fillRect(QRect(0, 0, 23, 5), Qt::black);
        painter.fillRect(QRect(3, 7, 1, 1), Qt::black);  // a lone pixel
        painter.fillRect(QRect(5, 9, 7, 3), Qt::black);
        painter.fillRect(QRect(12, 9, 4, 8), QColor(0, 0, 0, 40));
    }
    InputShape shape;
    shape.Compute(CGImageMBS(guide));
    for (const qreal ratio : {1.0, 2.0, 3.0, 1.25, 1.5, 1.75, 2.5}) {
        SCOPED_TRACE(ratio);
        QImage device(qCeil(guide.width() * ratio), qCeil(guide.height() * ratio), QImage::Format_ARGB32_Premultiplied);
        device.setDevicePixelRatio(ratio);
        device.fill(Qt::transparent);
        {
            QPainter painter(&device);
            painter.drawImage(QRect(0, 0, guide.width(), guide.height()), guide);
        }
        device.setDevicePixelRatio(1);
        QRegion shaped;
        for (const QRect& r : shape.Rectangles()) shaped += WindowShape::InDevicePixels(r, ratio);
        EXPECT_EQ(shaped, VisiblePixels(device));
    }
}

// Reading only the rows that changed gives the regions a full reading gives, whether the rows cut
// through a band, join two bands into one, or split one. The steps change one image in turn.
TEST(InputShape, RereadingChangedRowsGivesTheRegionOfAFullReading) {
    QImage image = Clear(60, 40);
    image.fill(Qt::black);
    struct Paint { QRect area; QColor colour; };
    struct Step { const char* name; std::vector<Paint> paints; std::vector<InputShape::Rows> changed; };
    const QColor faint(0, 0, 0, 40);
    const Step steps[] = {
        {"clear band inside one band", {{QRect(0, 10, 60, 5), Qt::transparent}}, {{10, 15}}},
        {"faint edges along the band", {{QRect(0, 8, 60, 2), faint}, {QRect(0, 15, 60, 2), faint}}, {{8, 10}, {15, 17}}},
        {"band moved down", {{QRect(0, 10, 60, 5), Qt::black}, {QRect(0, 12, 60, 5), Qt::transparent}}, {{10, 17}}},
        {"hole across the top edge", {{QRect(5, 0, 10, 3), Qt::transparent}}, {{0, 3}}},
        {"two apart", {{QRect(5, 0, 10, 3), Qt::black}, {QRect(20, 30, 10, 10), Qt::transparent}}, {{0, 3}, {30, 40}}},
        {"all black again, rows wider than the change", {{QRect(0, 0, 60, 40), Qt::black}}, {{0, 20}, {25, 40}}},
    };
    InputShape incremental(kStipple);
    incremental.Compute(CGImageMBS(image));
    for (const Step& step : steps) {
        {
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const Paint& p : step.paints) painter.fillRect(p.area, p.colour);
        }
        incremental.ComputeRows(CGImageMBS(image), step.changed);
        InputShape full(kStipple);
        full.Compute(CGImageMBS(image));
        EXPECT_EQ(incremental.Rectangles(), full.Rectangles()) << step.name;
        EXPECT_EQ(incremental.ShownRectangles(), full.ShownRectangles()) << step.name;
    }
}
