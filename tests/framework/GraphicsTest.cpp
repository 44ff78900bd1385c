/*
 * Tests drawing into a Picture through its Graphics state and reads the results back as grey
 * levels of Image(). Row, Column and CountOfGrey turn pixels into qGray values, so expectations
 * compare with W and B, and an antialiased grey would match neither. The tests cover a new
 * picture's defaults, exact pixel coverage of rectangles, rounded rectangles and lines with their
 * pen size, blending through a mask, nearest-pixel scaling, the nil-picture exception, text
 * measurement and ApplyMask.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "framework/Graphics.h"
#include "framework/NilObjectException.h"
#include "framework/Picture.h"

namespace {
// Grey level of every pixel of row y, or of column x, as drawn so far.
std::vector<int> Row(const Picture& picture, int y) {
    std::vector<int> greys;
    for (int x = 0; x < picture.Width(); ++x) greys.push_back(qGray(picture.Image().pixel(x, y)));
    return greys;
}

std::vector<int> Column(const Picture& picture, int x) {
    std::vector<int> greys;
    for (int y = 0; y < picture.Height(); ++y) greys.push_back(qGray(picture.Image().pixel(x, y)));
    return greys;
}

int CountOfGrey(const Picture& picture, int grey) {
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        // The comparison adds 1 for each matching pixel and 0 otherwise.
        for (int x = 0; x < picture.Width(); ++x) count += qGray(picture.Image().pixel(x, y)) == grey;
    }
    return count;
}

constexpr int W = 255;
constexpr int B = 0;
}  // namespace

TEST(GraphicsTest, ANewPictureIsWhiteWithABlackPenAndRejectsEmptySizes) {
    auto picture = NewPicture(3, 2, 32);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 3);
    EXPECT_EQ(picture->Height(), 2);
    // A 3 x 2 picture has 6 pixels, and all of them start white.
    EXPECT_EQ(CountOfGrey(*picture, W), 6);
    EXPECT_EQ(picture->Graphics().ForeColor, QColor(Qt::black));
    // Mask(false) gives no mask on a picture that has none yet; Mask(true) creates one, as the
    // mask test shows.
    EXPECT_EQ(picture->Mask(false), nullptr);
    // A zero or negative width or height gives no picture.
    EXPECT_EQ(NewPicture(0, 5, 32), nullptr);
    EXPECT_EQ(NewPicture(5, -1, 32), nullptr);
}

TEST(GraphicsTest, FillRectCoversExactlyItsPixels) {
    auto picture = NewPicture(8, 6, 32);
    // The arguments are x, y, width, height: columns 2 to 4 and rows 1 to 4, so 3 x 4 = 12 black
    // pixels.
    picture->Graphics().FillRect(2, 1, 3, 4);
    EXPECT_EQ(Row(*picture, 2), (std::vector<int>{W, W, B, B, B, W, W, W}));
    EXPECT_EQ(Column(*picture, 3), (std::vector<int>{W, B, B, B, B, W}));
    EXPECT_EQ(CountOfGrey(*picture, B), 12);
}

TEST(GraphicsTest, FillRoundRectCutsOnlyTheCornersOfItsRectangle) {
    auto picture = NewPicture(40, 30, 32);
    // The rectangle covers columns 5 to 34 and rows 4 to 23, and each corner is rounded within a
    // 10 x 10 box.
    picture->Graphics().FillRoundRect(5, 4, 30, 20, 10, 10);
    // Edges run through the middle of every side, and the shape keeps inside its rectangle.
    EXPECT_EQ(Row(*picture, 14)[4], W);
    EXPECT_EQ(Row(*picture, 14)[5], B);
    EXPECT_EQ(Row(*picture, 14)[34], B);
    EXPECT_EQ(Row(*picture, 14)[35], W);
    EXPECT_EQ(Column(*picture, 20)[3], W);
    EXPECT_EQ(Column(*picture, 20)[4], B);
    EXPECT_EQ(Column(*picture, 20)[23], B);
    EXPECT_EQ(Column(*picture, 20)[24], W);
    // Corners are cut, symmetric on all four.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 4}, {34, 4}, {5, 23}, {34, 23}}) {
        EXPECT_EQ(qGray(picture->Image().pixel(x, y)), W) << x << "," << y;
    }
    const int filled = CountOfGrey(*picture, B);
    EXPECT_LT(filled, 30 * 20);
    // Each corner may cut at most one quarter of its 10 x 10 box, 25 pixels, so the fill lies
    // between 600 - 100 and 600.
    EXPECT_GT(filled, 30 * 20 - 4 * 25);
    EXPECT_EQ(CountOfGrey(*picture, B) + CountOfGrey(*picture, W), 40 * 30) << "no antialiased greys";
}

TEST(GraphicsTest, DrawRoundRectFramesInsideItsRectangleWithThePenSize) {
    auto picture = NewPicture(30, 20, 32);
    Graphics& g = picture->Graphics();
    g.PenWidth = 3;
    g.PenHeight = 2;
    // The pen is 3 wide and 2 tall and is drawn inside the rectangle: columns 2 to 4 and 25 to 27
    // (2 + 26 - 3), rows 2 to 3 and 16 to 17 (2 + 16 - 2).
    g.DrawRoundRect(2, 2, 26, 16, 0, 0);
    EXPECT_EQ(Row(*picture, 10), (std::vector<int>{W, W, B, B, B, W, W, W, W, W, W, W, W, W, W,
                                                   W, W, W, W, W, W, W, W, W, W, B, B, B, W, W}));
    EXPECT_EQ(Column(*picture, 15), (std::vector<int>{W, W, B, B, W, W, W, W, W, W, W, W, W, W, W, W, B, B, W, W}));

    auto thin = NewPicture(10, 10, 32);
    // With the default one-pixel pen, the 8-wide frame at x = 1 marks only columns 1 and 8.
    thin->Graphics().DrawRoundRect(1, 1, 8, 8, 2, 2);
    EXPECT_EQ(Row(*thin, 5), (std::vector<int>{W, B, W, W, W, W, W, W, B, W}));
}

TEST(GraphicsTest, DrawLineHangsThePenBelowAndRightOfBothEnds) {
    auto picture = NewPicture(10, 6, 32);
    // The pen's top-left corner follows the line from x = 2 to x = 6 inclusive, so 5 pixels are
    // drawn.
    picture->Graphics().DrawLine(2, 1, 6, 1);
    EXPECT_EQ(Row(*picture, 1), (std::vector<int>{W, W, B, B, B, B, B, W, W, W}));
    EXPECT_EQ(CountOfGrey(*picture, B), 5);

    auto thick = NewPicture(10, 6, 32);
    thick->Graphics().PenWidth = thick->Graphics().PenHeight = 2;
    // A zero-length line still stamps the 2 x 2 pen once, at columns 1 to 2 and rows 3 to 4.
    thick->Graphics().DrawLine(1, 3, 1, 3);
    EXPECT_EQ(CountOfGrey(*thick, B), 4);
    EXPECT_EQ(Row(*thick, 4), (std::vector<int>{W, B, B, W, W, W, W, W, W, W}));
}

TEST(GraphicsTest, DrawPictureThroughAMaskBlendsByTheMasksGrey) {
    auto source = NewPicture(3, 1, 32);
    source->Graphics().FillRect(0, 0, 3, 1);  // black
    // A new mask starts all black, which keeps every pixel opaque.
    auto mask = source->Mask(true);
    EXPECT_EQ(CountOfGrey(*mask, B), 3) << "a new mask leaves the picture opaque";
    mask->Graphics().ForeColor = RGB(255, 255, 255);
    mask->Graphics().FillRect(0, 0, 1, 1);
    mask->Graphics().ForeColor = RGB(128, 128, 128);
    mask->Graphics().FillRect(1, 0, 1, 1);

    auto target = NewPicture(5, 1, 32);
    // Drawn at x = 1, source pixel 0 (clear) lands on 1, pixel 1 (grey) on 2 and pixel 2 (opaque)
    // on 3.
    target->Graphics().DrawPicture(source, 1, 0);
    const std::vector<int> row = Row(*target, 0);
    EXPECT_EQ(row[0], W);
    EXPECT_EQ(row[1], W) << "white in the mask is clear";
    EXPECT_NEAR(row[2], 128, 2) << "grey blends";
    EXPECT_EQ(row[3], B) << "black in the mask is opaque";
    EXPECT_EQ(row[4], W);

    // Changing the mask afterwards changes the next drawing.
    mask->Graphics().ForeColor = RGB(255, 255, 255);
    // Now pixels 0 and 2 are clear and pixel 1 stays grey, so exactly 2 white pixels show through.
    mask->Graphics().FillRect(2, 0, 1, 1);
    auto again = NewPicture(3, 1, 32);
    again->Graphics().DrawPicture(source, 0, 0);
    EXPECT_EQ(CountOfGrey(*again, W), 2);
}

TEST(GraphicsTest, ScaledDrawPictureTakesTheNearestSourcePixel) {
    auto source = NewPicture(4, 2, 32);
    source->Graphics().FillRect(1, 0, 1, 2);
    source->Graphics().FillRect(3, 0, 1, 1);
    auto target = NewPicture(10, 3, 32);
    // Source columns 1..2 (black, white) over 6 columns, rows 0..1 over 2 rows.
    target->Graphics().DrawPicture(source, 2, 1, 6, 2, 1, 0, 2, 2);
    EXPECT_EQ(Row(*target, 0), (std::vector<int>(10, W)));
    EXPECT_EQ(Row(*target, 1), (std::vector<int>{W, W, B, B, B, W, W, W, W, W}));
    EXPECT_EQ(Row(*target, 2), (std::vector<int>{W, W, B, B, B, W, W, W, W, W}));
}

TEST(GraphicsTest, DrawingANilPictureRaisesTheNilObjectException) {
    auto target = NewPicture(2, 2, 32);
    EXPECT_THROW(target->Graphics().DrawPicture(nullptr, 0, 0), NilObjectException);
}

TEST(GraphicsTest, PixelsReadOnceStayAsTheyWereWhenDrawingGoesOn) {
    auto picture = NewPicture(4, 1, 32);
    picture->Graphics().FillRect(0, 0, 1, 1);
    // The earlier image must keep pixel 1 white after the second fill changes the picture.
    const QImage before = picture->Image();
    picture->Graphics().FillRect(1, 0, 1, 1);
    EXPECT_EQ(qGray(before.pixel(1, 0)), W);
    EXPECT_EQ(qGray(picture->Image().pixel(1, 0)), B);
}

TEST(GraphicsTest, TextIsMeasuredAsDrawnAndTheLogoCharacterGetsAVisibleGlyph) {
    auto picture = NewPicture(300, 40, 32);
    Graphics& g = picture->Graphics();
    for (const char* font : {"System", "Arial Black", "Geneva"}) {
        g.TextFont = font;
        g.TextSize = 20;
        EXPECT_GT(g.StringWidth("QUIT"), 20) << font;
    }
    g.TextFont = "System";
    // Size 0 is the baseline here; both bold and size 24 must measure wider than it.
    g.TextSize = 0;
    const double plain = g.StringWidth("Option");
    g.Bold = true;
    EXPECT_GT(g.StringWidth("Option"), plain);
    g.Bold = false;
    g.TextSize = 24;
    EXPECT_GT(g.StringWidth("Option"), plain);

    // The single character must measure more than 4 wide and change at least one pixel, but not
    // every pixel.
    const QString logo = QString(QChar(0xF8FF));
    EXPECT_GT(g.StringWidth(logo), 4);
    g.DrawString(logo, 10, 30);
    EXPECT_GT(CountOfGrey(*picture, W), 0);
    EXPECT_LT(CountOfGrey(*picture, W), 300 * 40) << "the logo character leaves a mark";
}

TEST(GraphicsTest, ApplyMaskTurnsGreyIntoAlpha) {
    QImage pixels(2, 1, QImage::Format_RGB32);
    pixels.fill(qRgb(200, 100, 0));
    QImage mask(2, 1, QImage::Format_RGB32);
    mask.setPixel(0, 0, qRgb(0, 0, 0));
    mask.setPixel(1, 0, qRgb(255, 255, 255));
    // Black in the mask gives alpha 255 and keeps the colour; white gives alpha 0.
    const QImage combined = ApplyMask(pixels, mask);
    EXPECT_EQ(combined.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(combined.pixel(0, 0), qRgba(200, 100, 0, 255));
    EXPECT_EQ(qAlpha(combined.pixel(1, 0)), 0);
}
