/*
 * Tests an overlay window type through a subclass that logs each mouse callback as text and counts
 * bounds changes. Each test builds an overlay at given bounds and calls UpdateShow to make it
 * visible. The tests then check what it displays through its picture and mask, that turning click
 * pass-through on and off keeps it shown, that mouse and bounds events arrive in order, and that
 * Close or destroying the object removes its window. Several tests find that window as the
 * application's only top-level widget, so no test may leave another window open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "pack/OverlayMBS.h"

namespace {
// Records the events it gets and answers mouse events as told.
class RecordingOverlay : public OverlayMBS {
public:
    using OverlayMBS::OverlayMBS;

    // Every mouse callback answers true through Record.
    bool Event_MouseDragged(int x, int y) override { return Record("dragged", x, y); }
    bool Event_MouseDown(int x, int y) override { return Record("down", x, y); }
    bool Event_MouseUp(int x, int y) override { return Record("up", x, y); }
    bool Event_MouseMoved(int x, int y) override { return Record("moved", x, y); }
    void Event_WindowBoundsChanged() override { ++boundsChanges; }

    QStringList events;
    int boundsChanges = 0;

private:
    bool Record(const char* what, int x, int y) {
        // Entries read like "down 5,6", the form the event test compares against.
        events << QStringLiteral("%1 %2,%3").arg(QLatin1String(what)).arg(x).arg(y);
        return true;
    }
};

// Gives null when there are zero or several top-level widgets, so a test expecting its overlay's
// window fails if any stray window is still open.
QWidget* OnlyTopLevelWidget() {
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return widgets.size() == 1 ? widgets.front() : nullptr;
}
}  // namespace

TEST(OverlayMBS, ShowsItsPictureThroughItsMaskAtItsBounds) {
    RecordingOverlay overlay(0, 100, 40, 20);
    EXPECT_FALSE(overlay.IsVisible());
    overlay.Pict = NewPicture(40, 20, 32);
    overlay.Pict->Graphics().ForeColor = QColor(200, 0, 0);
    overlay.Pict->Graphics().FillRect(0, 0, 40, 20);
    overlay.Mask = NewPicture(40, 20, 32);
    overlay.Mask->Graphics().ForeColor = RGB(0, 0, 0);
    // The mask is black only in columns 10 to 19, so pixel 15 must show the red picture, while
    // pixel 5, outside the black strip, must be fully transparent.
    overlay.Mask->Graphics().FillRect(10, 0, 10, 20);
    overlay.UpdateShow();
    EXPECT_TRUE(overlay.IsVisible());
    EXPECT_EQ(overlay.Shown().pixel(15, 5), qRgb(200, 0, 0));
    EXPECT_EQ(qAlpha(overlay.Shown().pixel(5, 5)), 0);

    // After the overlay is shown, changing top, width and height leaves left at 0 and takes each
    // new value.
    overlay.SetTop(300);
    overlay.SetWidth(60);
    overlay.SetHeight(30);
    EXPECT_EQ(QRect(overlay.Left(), overlay.Top(), overlay.Width(), overlay.Height()), QRect(0, 300, 60, 30));
}

TEST(OverlayMBS, ClicksCanBeLetThroughWhileItIsShown) {
    RecordingOverlay overlay(0, 0, 40, 20);
    overlay.UpdateShow();
    overlay.SetIgnoreMouseClicks(true);
    EXPECT_TRUE(overlay.IgnoreMouseClicks());
    EXPECT_TRUE(overlay.IsVisible());
    overlay.SetIgnoreMouseClicks(false);
    EXPECT_FALSE(overlay.IgnoreMouseClicks());
    EXPECT_TRUE(overlay.IsVisible());
}

TEST(OverlayMBS, MouseAndBoundsEventsReachTheSubclass) {
    RecordingOverlay overlay(0, 0, 40, 20);
    overlay.UpdateShow();
    QWidget* window = OnlyTopLevelWidget();
    ASSERT_TRUE(window);
    QTest::mouseMove(window, QPoint(3, 4));
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(5, 6));
    // A move with the left button held is built by hand, and it is expected to arrive as a drag
    // rather than as a move.
    QMouseEvent drag(QEvent::MouseMove, QPointF(7, 8), QPointF(7, 8), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drag);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(9, 10));
    EXPECT_EQ(overlay.events, QStringList({"moved 3,4", "down 5,6", "dragged 7,8", "up 9,10"}));

    const int before = overlay.boundsChanges;
    overlay.SetHeight(50);
    // Pending events run first, and the check only asks that at least one bounds change arrived,
    // not how many.
    QApplication::processEvents();
    EXPECT_GT(overlay.boundsChanges, before);
}

TEST(OverlayMBS, CloseAndTheLastReferenceRemoveTheWindow) {
    auto overlay = std::make_unique<RecordingOverlay>(0, 0, 40, 20);
    overlay->UpdateShow();
    EXPECT_TRUE(OnlyTopLevelWidget());
    overlay->Close();
    EXPECT_TRUE(overlay->IsClosed());
    EXPECT_FALSE(OnlyTopLevelWidget());
    // A second Close on an overlay that is already closed must not fail.
    overlay->Close();

    overlay = std::make_unique<RecordingOverlay>(0, 0, 40, 20);
    overlay->UpdateShow();
    EXPECT_TRUE(OnlyTopLevelWidget());
    // Destroying the only owner without calling Close must also remove the window.
    overlay.reset();
    EXPECT_FALSE(OnlyTopLevelWidget());
}
