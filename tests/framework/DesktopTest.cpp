#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRect>
#include <vector>

#include "framework/Desktop.h"
#include "framework/Timer.h"

namespace {
// The real desktop's reading logic over a pointer and keys the test sets, counting the readings
// (each one a round trip to the window server on a real desktop).
class CountingDesktop : public Desktop {
public:
    QPoint pointer{5, 7};
    Qt::KeyboardModifiers modifiers = Qt::AltModifier;
    mutable int readings = 0;

protected:
    PointerState ReadPointerState() const override {
        ++readings;
        return {pointer, modifiers};
    }
};

// The real desktop's numbering over screens listed as the test says Qt lists them.
class ListedScreensDesktop : public Desktop {
public:
    std::vector<QRect> listed;

protected:
    std::vector<QRect> ReadScreens() const override { return listed; }
};
}  // namespace

TEST(Desktop, NumbersTheScreensAfterThePrimaryByPositionWhateverOrderQtListsThemIn) {
    // The primary in the middle, one on each side of it, and one below the left one.
    const QRect left(0, 0, 1280, 1024), primary(1280, 0, 1920, 1080), right(3200, 0, 1280, 1024),
        below(0, 1024, 1280, 720);
    const std::vector<std::vector<QRect>> listings{
        {primary, left, right, below},  // as a fresh start lists them, set up from left to right
        {primary, right, below, left},  // the left one plugged in again
        {primary, below, right, left},
    };
    ListedScreensDesktop desktop;
    for (const std::vector<QRect>& listing : listings) {
        desktop.listed = listing;
        EXPECT_EQ(desktop.Screens(), (std::vector<QRect>{primary, left, below, right}));
    }
}

TEST(Desktop, ReadsOncePerSnapshotAndAfreshOutsideOne) {
    CountingDesktop desktop;
    desktop.PointerPosition();
    desktop.Modifiers();
    EXPECT_EQ(desktop.readings, 2);
    {
        const Desktop::Snapshot tick;
        EXPECT_EQ(desktop.PointerPosition(), QPoint(5, 7));
        desktop.pointer = QPoint(9, 9);
        desktop.modifiers = Qt::NoModifier;
        EXPECT_EQ(desktop.PointerPosition(), QPoint(5, 7)) << "one tick sees one pointer";
        EXPECT_EQ(desktop.Modifiers(), Qt::AltModifier);
        {
            const Desktop::Snapshot nested;
            EXPECT_EQ(desktop.Modifiers(), Qt::AltModifier);
        }
        EXPECT_EQ(desktop.PointerPosition(), QPoint(5, 7)) << "a nested snapshot's end keeps the outer one";
        EXPECT_EQ(desktop.readings, 3);
    }
    EXPECT_EQ(desktop.PointerPosition(), QPoint(9, 9));
    EXPECT_EQ(desktop.Modifiers(), Qt::NoModifier);
    EXPECT_EQ(desktop.readings, 5);
}

TEST(Desktop, ATimersTickReadsTheDesktopOnce) {
    auto owned = std::make_unique<CountingDesktop>();
    CountingDesktop& desktop = *owned;
    Desktop::Install(std::move(owned));
    int readingsInTick = -1;
    Timer tick(nullptr);
    tick.Action = [&] {
        const int before = desktop.readings;
        for (int i = 0; i < 3; ++i) {
            Desktop::Current().PointerPosition();
            Desktop::Current().Modifiers();
        }
        readingsInTick = desktop.readings - before;
    };
    tick.SetPeriod(0);
    tick.SetMode(Timer::ModeSingle);
    QElapsedTimer waited;
    waited.start();
    while (readingsInTick < 0 && waited.elapsed() < 2000) QCoreApplication::processEvents();
    Desktop::Install(nullptr);
    EXPECT_EQ(readingsInTick, 1);
}
