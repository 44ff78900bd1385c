/*
 * Checks that a Canvas keeps one Graphics object across paints and size changes. The colour and
 * pen width set before the first paint are still in force each time Paint runs, and the pixels
 * Paint does not touch show the colour of the widget's background role at either size.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "framework/Canvas.h"
#include "framework/Graphics.h"

TEST(CanvasTest, TheDrawingStateOutlivesPaintsAndChangesOfSize) {
    QWidget window;
    Canvas canvas(&window);
    canvas.setGeometry(0, 0, 40, 20);
    canvas.Graphics().ForeColor = QColor(10, 20, 30);
    canvas.Graphics().PenWidth = 3;
    // Paints a 10-pixel square in the drawing colour; the rest is the erased background.
    canvas.Paint = [&canvas](Graphics& g) {
        EXPECT_EQ(&g, &canvas.Graphics());
        g.FillRect(0, 0, 10, 10);
    };

    for (const QSize size : {QSize(40, 20), QSize(60, 30)}) {
        canvas.resize(size);
        const QImage shown = canvas.grab().toImage();
        ASSERT_EQ(shown.size(), size);
        EXPECT_EQ(shown.pixelColor(5, 5), QColor(10, 20, 30)) << size.width();
        EXPECT_EQ(shown.pixelColor(size.width() - 1, size.height() - 1), canvas.palette().color(canvas.backgroundRole()));
        EXPECT_EQ(canvas.Graphics().PenWidth, 3);
    }
}
