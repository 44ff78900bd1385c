#include "framework/Application.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <functional>

namespace {
// Counts the changes of the screens it is told of, and ends its run at the first.
class ScreensApplication : public Application {
public:
    std::function<void()> open;
    int screensChanged = 0;

    void Event_Open() override { open(); }
    void Event_ScreensChanged() override {
        ++screensChanged;
        Quit(0);
    }
};
}  // namespace

// The signals Qt sends, in one go, for one change of the screens: one screen replacing another as
// the primary.
TEST(Application, TellsOfAChangeOfTheScreensOnceForAllOfQtsSignalsAboutIt) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ScreensApplication app;
    app.open = [screen] {
        emit qGuiApp->screenAdded(screen);
        emit qGuiApp->primaryScreenChanged(screen);
        emit qGuiApp->screenRemoved(screen);
        emit screen->geometryChanged(screen->geometry());
    };
    QTimer neverTold;
    neverTold.setSingleShot(true);
    QObject::connect(&neverTold, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    neverTold.start(5000);
    EXPECT_EQ(app.Run(), 0) << "never told";
    EXPECT_EQ(app.screensChanged, 1);
}
