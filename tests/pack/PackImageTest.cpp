/*
 * Tests the image helpers: colour to integer conversion, an image whose alpha is the inverse grey
 * of a mask, a drawing context that clears rectangles and draws images, and an image held as one
 * plain row plus a band of its own rows. The compositing tests compare each pixel with the rule
 * that alpha is 255 minus the mask's grey, premultiplied over the colour. The row-held image tests
 * check that its pixels, scan lines, scaled drawing and changed-area reports all agree with the
 * whole image it stands for.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>

#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "pack/BitmapMBS.h"
#include "pack/CGContextMBS.h"
#include "pack/CGImageMBS.h"
#include "pack/CGRectMBS.h"
#include "pack/ColorConversion.h"

TEST(ColorConversion, IntegerIsRedGreenBlueBytesAndBack) {
    struct Case { QColor colour; int32_t value; };
    // Red, green and blue are packed as bytes from high to low, so QColor(0x12, 0x34, 0x56) is
    // 0x123456.
    for (const Case& c : {Case{QColor(0, 0, 0), 0}, Case{QColor(255, 255, 255), 0xFFFFFF},
                          Case{QColor(0x12, 0x34, 0x56), 0x123456}, Case{QColor(255, 0, 1), 0xFF0001}}) {
        EXPECT_EQ(Color2IntegerMBS(c.colour), c.value);
        EXPECT_EQ(Integer2ColorMBS(c.value), c.colour);
    }
    // Bits above the low 24 are ignored on the way back, so 0xFF123456 gives the same colour as
    // 0x123456.
    EXPECT_EQ(Integer2ColorMBS(static_cast<int32_t>(0xFF123456u)), QColor(0x12, 0x34, 0x56));
}

TEST(CGCreateImage, AlphaIsTheMasksInverseGreyOverTheColour) {
    auto colour = NewPicture(4, 1, 32);
    auto mask = NewPicture(4, 1, 32);
    colour->Graphics().ForeColor = QColor(200, 100, 50);
    colour->Graphics().FillRect(0, 0, 4, 1);
    // Greys 0, 255, 128 and 55 must give alphas 255, 0, 127 and 200.
    const int greys[] = {0, 255, 128, 55};
    for (int x = 0; x < 4; ++x) {
        mask->Graphics().ForeColor = QColor(greys[x], greys[x], greys[x]);
        mask->Graphics().FillRect(x, 0, 1, 1);
    }
    const auto image = CGCreateImageMBS(BitmapMBS(*colour), BitmapMBS(*mask));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 4);
    EXPECT_EQ(image->Height(), 1);
    for (int x = 0; x < 4; ++x) {
        const QColor seen = image->Pixels().pixelColor(x, 0);
        EXPECT_EQ(seen.alpha(), 255 - greys[x]) << x;
        // Colour is compared only at full alpha; the row test below checks partial alpha against
        // the premultiplied rule.
        if (seen.alpha() == 255) {
            EXPECT_EQ(seen.rgb(), QColor(200, 100, 50).rgb());
        }
    }
}

TEST(CGContext, ClearsTheRectThenDrawsTheImageAtItsOwnSize) {
    QImage window(6, 6, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::red);
    QImage pixels(2, 2, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::blue);
    const CGImageMBS image(pixels);
    {
        QPainter painter(&window);
        CGContextMBS context(painter);
        context.ClearRect(CGMakeRectMBS(0, 0, 6, 6));
        // The image is drawn at its own 2x2 size over a 6x6 cleared area, so pixels (2,2) and
        // (5,5) must stay transparent.
        context.DrawPicture(image, CGMakeRectMBS(0, 0, image.Width(), image.Height()));
    }
    EXPECT_EQ(window.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(window.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(window.pixelColor(5, 5).alpha(), 0);
}

// Rows mixing long black and white runs with greys, at widths that end inside and on a block of
// the composer: every pixel follows the rule, over the colour's area and beyond it, and only the
// area asked for is written.
TEST(CGCreateImage, EveryPixelFollowsTheRuleWhateverRunsTheMaskHas) {
    const QRgb colour = qRgb(200, 100, 50);
    for (const int width : {37, 40, 3}) {
        const QSize colourArea(width - 2, 3);
        auto colourPicture = NewPicture(width, 5, 32);
        colourPicture->Graphics().ForeColor = QColor(colour);
        colourPicture->Graphics().FillRect(0, 0, colourArea.width(), colourArea.height());
        auto mask = NewPicture(width, 5, 32);
        for (int x = 0; x < width; ++x) {
            // Mask columns 0 to 15 are black and 16 to 23 white, then cycle through grey 128,
            // black and white by x mod 3. Mask row 0 and everything past colourArea in the colour
            // picture are left unfilled.
            const int grey = x < 16 ? 0 : x < 24 ? 255 : x % 3 == 0 ? 128 : x % 3 == 1 ? 0 : 255;
            mask->Graphics().ForeColor = QColor(grey, grey, grey);
            mask->Graphics().FillRect(x, 1, 1, 4);
        }
        QImage composed(width, 5, QImage::Format_ARGB32_Premultiplied);
        // This fill marks every pixel outside the target rectangle, and those pixels must come
        // back unchanged.
        composed.fill(0x12345678);
        // The target rectangle covers columns 1 to width-1 and rows 1 to 3. Past colourArea, the
        // expected value still comes from colourPicture's unfilled pixels, so both calls must
        // agree there too.
        ApplyMaskToArea(colour, colourArea, mask->Image(), composed, QRect(1, 1, width - 1, 3));
        const QImage whole = ApplyMask(colourPicture->Image(), mask->Image());
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb in = colourPicture->Image().pixel(x, y);
                const int alpha = 255 - qGray(mask->Image().pixel(x, y));
                // For example, colour (200,100,50) under grey 128 gets alpha 127 and premultiplies
                // to about (100,50,25).
                const QRgb expected = qPremultiply(qRgba(qRed(in), qGreen(in), qBlue(in), alpha));
                EXPECT_EQ(whole.pixel(x, y), expected) << width << ": " << x << "," << y;
                // The same area as the target rectangle: x from 1 to the last column, y from 1 to
                // 3.
                const bool inArea = x >= 1 && y >= 1 && y < 4;
                EXPECT_EQ(composed.pixel(x, y), inArea ? expected : 0x12345678u) << width << ": " << x << "," << y;
            }
        }
    }
}

TEST(CGContext, ReplacingWithAnImageIsClearingThenDrawingIt) {
    QImage pixels(3, 1, QImage::Format_ARGB32_Premultiplied);
    pixels.setPixel(0, 0, qRgba(0, 0, 255, 255));
    pixels.setPixel(1, 0, qPremultiply(qRgba(0, 0, 255, 100)));
    // Pixel 2 is fully transparent, so replacing must leave it clear instead of keeping the red
    // beneath it.
    pixels.setPixel(2, 0, 0u);
    const CGImageMBS image(pixels);
    QImage replaced(3, 1, QImage::Format_ARGB32_Premultiplied);
    QImage clearedAndDrawn(3, 1, QImage::Format_ARGB32_Premultiplied);
    replaced.fill(Qt::red);
    clearedAndDrawn.fill(Qt::red);
    {
        QPainter painter(&replaced);
        // Replacing must equal clear-then-draw at every pixel, including the half-transparent
        // pixel 1.
        CGContextMBS(painter).ReplaceWithPicture(image, CGMakeRectMBS(0, 0, 3, 1));
    }
    {
        QPainter painter(&clearedAndDrawn);
        CGContextMBS context(painter);
        context.ClearRect(CGMakeRectMBS(0, 0, 3, 1));
        context.DrawPicture(image, CGMakeRectMBS(0, 0, 3, 1));
    }
    EXPECT_EQ(replaced, clearedAndDrawn);
    EXPECT_EQ(replaced.pixel(2, 0), 0u);
}

// An image held as a plain row and a few rows of its own reads and draws as the whole image would:
// its own rows where they lie (less those taken from outside, and those marked clear), the plain
// row above and below them, clear rows from clearFrom down, at any scale the window paints it.
TEST(CGImage, AnImageHeldAsRowsReadsAndDrawsAsItsWholePixels) {
    using RowFrom = CGImageMBS::RowFrom;
    const QSize size(16, 12);
    QImage plainRow(size.width(), 1, QImage::Format_ARGB32_Premultiplied);
    // Columns 12 to 15 of the plain row are transparent.
    for (int x = 0; x < size.width(); ++x) plainRow.setPixel(x, 0, x < 12 ? qRgba(0x20, 0x40, 0x80, 255) : 0u);
    QImage rows(size.width(), 5, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < rows.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) rows.setPixel(x, y, qPremultiply(qRgba(10 * x, 60 * y, 7 * x + y, 40 + 13 * x)));
    }
    struct Case { const char* what; int rowsTop; double scale; };
    const Case cases[] = {
        {"rows inside", 3, 1}, {"rows inside, scale 2", 3, 2}, {"rows inside, scale 1.5", 3, 1.5},
        {"rows across the top", -2, 1}, {"rows across the clear rows", 9, 2},
    };
    for (const Case& c : cases) {
        // The arguments are the full 16x12 size, the plain row, the clear rows starting at row 10,
        // the 5-row band placed at rowsTop, and one source per band row. Band rows 1 (Outside) and
        // 3 (Clear) are not read from the band.
        const CGImageMBS image(size, plainRow, 10, rows, c.rowsTop,
                               {RowFrom::Own, RowFrom::Outside, RowFrom::Own, RowFrom::Clear, RowFrom::Own});
        const QImage& whole = image.Pixels();
        for (int y = 0; y < size.height(); ++y) {
            const int own = y - c.rowsTop;
            const bool inRows = own >= 0 && own < rows.height();
            const bool held = inRows && own != 1 && own != 3;
            // With rowsTop 9: row 9 comes from band row 0. Row 10 is band row 1, marked Outside
            // and past clearFrom, so it is clear. Row 11 is band row 2 and is read from the band,
            // because a held row wins over clearFrom. With rowsTop -2, row 1 is band row 3 and
            // clear, and rows 3 to 9 show the plain row.
            const bool clear = (inRows && own == 3) || (!held && y >= 10);
            const QRgb* expected = held ? reinterpret_cast<const QRgb*>(rows.constScanLine(own))
                                        : reinterpret_cast<const QRgb*>(plainRow.constScanLine(0));
            for (int x = 0; x < size.width(); ++x) {
                const QRgb want = clear ? 0u : expected[x];
                ASSERT_EQ(whole.pixel(x, y), want) << c.what << " at " << x << "," << y;
                ASSERT_EQ(image.ScanLine(y)[x], want) << c.what << " at " << x << "," << y;
            }
        }
        // Scale 1.5 gives a 24x18 device image.
        const QSize device = (QSizeF(size) * c.scale).toSize();
        QImage drawn(device, QImage::Format_ARGB32_Premultiplied);
        QImage drawnWhole(device, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::red);
        drawnWhole.fill(Qt::red);
        for (QImage* target : {&drawn, &drawnWhole}) {
            QPainter painter(target);
            painter.scale(c.scale, c.scale);
            // Source composition makes transparent pixels replace the red fill, so any difference
            // in alpha shows up.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            if (target == &drawn) {
                image.Draw(painter, QRectF(QPointF(), size));
            } else {
                painter.drawImage(QRectF(QPointF(), size), whole);
            }
        }
        // Drawing the row-held image must match drawing its Pixels() image pixel for pixel at each
        // scale, including 1.5.
        EXPECT_EQ(drawn, drawnWhole) << c.what;
    }
}

// Two images held as rows differ only where the rows of either do: the areas cover every pixel
// that differs, row by row, and nothing beyond the rows.
TEST(CGImage, ChangedAreasCoverEveryDifferingPixelOfTheRows) {
    const QSize size(64, 40);
    QImage plainRow(size.width(), 1, QImage::Format_ARGB32_Premultiplied);
    plainRow.fill(qRgba(0x20, 0x40, 0x80, 255));
    // Band rows 1 to 4 hold a clear block in columns 10 to 29; rows 0 and 5 match the plain row.
    QImage band(size.width(), 6, QImage::Format_ARGB32_Premultiplied);
    band.fill(plainRow.pixel(0, 0));
    for (int y = 1; y < 5; ++y) {
        for (int x = 10; x < 30; ++x) band.setPixel(x, y, 0u);
    }
    // Both images have no clear rows (clearFrom 40) and differ only in band top, 5 against 8. The
    // clear block covers rows 6 to 9 in one and 9 to 12 in the other, so the differences span rows
    // 6 to 12 and columns 10 to 29.
    const CGImageMBS before(size, plainRow, size.height(), band, 5, {});
    const CGImageMBS after(size, plainRow, size.height(), band, 8, {});
    const std::vector<QRect> areas = CGImageMBS::ChangedAreas(before, after);
    QRegion covered;
    for (const QRect& area : areas) covered += area;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (before.ScanLine(y)[x] != after.ScanLine(y)[x]) {
                EXPECT_TRUE(covered.contains(QPoint(x, y))) << x << "," << y;
            }
        }
    }
    // The bounding rectangle reaches no further than the differing pixels: (10, 6), 20 wide and 7
    // high.
    EXPECT_EQ(covered.boundingRect(), QRect(10, 6, 20, 7));
    const CGImageMBS shorter(size, plainRow, 30, band, 8, {});
    // When clearFrom differs (40 against 30), the single reported area is the whole image.
    EXPECT_EQ(CGImageMBS::ChangedAreas(after, shorter), std::vector<QRect>{QRect(QPoint(), size)});
}
