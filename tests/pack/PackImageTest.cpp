#include <gtest/gtest.h>

#include <QPainter>

#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "pack/BitmapMBS.h"
#include "pack/CGContextMBS.h"
#include "pack/CGImageMBS.h"
#include "pack/CGRectMBS.h"
#include "pack/ColorConversion.h"

TEST(ColorConversion, IntegerIsRedGreenBlueBytesAndBack) {
    struct Case { QColor colour; int32_t value; };
    for (const Case& c : {Case{QColor(0, 0, 0), 0}, Case{QColor(255, 255, 255), 0xFFFFFF},
                          Case{QColor(0x12, 0x34, 0x56), 0x123456}, Case{QColor(255, 0, 1), 0xFF0001}}) {
        EXPECT_EQ(Color2IntegerMBS(c.colour), c.value);
        EXPECT_EQ(Integer2ColorMBS(c.value), c.colour);
    }
    EXPECT_EQ(Integer2ColorMBS(static_cast<int32_t>(0xFF123456u)), QColor(0x12, 0x34, 0x56));
}

TEST(CGCreateImage, AlphaIsTheMasksInverseGreyOverTheColour) {
    auto colour = NewPicture(4, 1, 32);
    auto mask = NewPicture(4, 1, 32);
    colour->Graphics().ForeColor = QColor(200, 100, 50);
    colour->Graphics().FillRect(0, 0, 4, 1);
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
        context.DrawPicture(image, CGMakeRectMBS(0, 0, image.Width(), image.Height()));
    }
    EXPECT_EQ(window.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(window.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(window.pixelColor(5, 5).alpha(), 0);
}
