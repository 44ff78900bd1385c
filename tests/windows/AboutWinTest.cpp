/*
 * Checks the About window through its Instance call and the App's menu action: its fixed layout
 * and texts, that it stays one shared instance until closed, that its icon is cached across
 * instances, and the three ways it closes. It also covers the link, which opens the maker's page
 * through the fake dialogs, and the pointing-hand cursor the link sets and restores. Each test
 * starts from the ProgramTest fixture with a fresh App.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/App.h"
#include "framework/Window.h"
#include "support/ProgramTest.h"
#include "support/TestBundle.h"
#include "windows/AboutWin.h"

namespace {
class AboutWinTest : public ProgramTest {
protected:
    void TearDown() override {
        // Pops an override the link may have left, so the next test starts without one; this runs
        // before the base teardown releases the windows.
        QGuiApplication::restoreOverrideCursor();
        ProgramTest::TearDown();
    }

    // Finds a named descendant of the window's widget of type Control, nullptr when none matches;
    // QLabel is the default type.
    template <class Control = QLabel>
    static Control* Find(const std::shared_ptr<AboutWin>& window, const char* name) {
        return window->Widget()->findChild<Control*>(QString::fromLatin1(name));
    }

    App app;
};
}  // namespace

TEST_F(AboutWinTest, OpensVisibleWithTheDesignedLayout) {
    const auto window = AboutWin::Instance();
    QWidget* frame = window->Widget()->window();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(frame->windowTitle(), "About Orvalentique");
    EXPECT_EQ(frame->size(), QSize(300, 324));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "fixed size";

    const std::vector<std::pair<const char*, QRect>> controls = {
        {"Canvas1", {86, 21, 128, 128}},     {"StaticText1", {44, 154, 212, 20}}, {"StaticText2", {0, 227, 300, 20}},
        {"CancelButton", {110, 284, 80, 20}}, {"StaticText3", {32, 186, 236, 33}},
    };
    // Direct children only, in creation order, so the list must match controls entry for entry.
    QList<QWidget*> created = window->Widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(created.size(), static_cast<qsizetype>(controls.size()));
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(created[i]->objectName(), controls[i].first) << "creation order";
        EXPECT_EQ(created[i]->geometry(), controls[i].second) << controls[i].first;
        // Every control is centred at x 150, half the 300-pixel width; for example, CancelButton
        // gives 110 + 80/2 = 150.
        EXPECT_EQ(created[i]->x() + created[i]->width() / 2, 150) << controls[i].first;
    }

    EXPECT_EQ(Find(window, "StaticText1")->text(), "Orvalentique 2.0");
    EXPECT_EQ(Find(window, "StaticText3")->text(), "Improve your concentration\nfor Reading in Web or PDF");
    EXPECT_EQ(Find<QPushButton>(window, "CancelButton")->text(), "Close");
    EXPECT_FALSE(Find<QPushButton>(window, "CancelButton")->isDefault());

    QLabel* link = Find(window, "StaticText2");
    EXPECT_EQ(link->text(), AboutWin::MakerWebAddress());
    EXPECT_TRUE(link->font().bold());
    EXPECT_EQ(link->font().pixelSize(), 11);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(28, 12, 106));
    EXPECT_TRUE(link->alignment() & Qt::AlignHCenter);
}

// Both calls through the About menu action return true and reach the window already open rather
// than making a second one.
TEST_F(AboutWinTest, RepeatedShowReachesTheSameWindow) {
    const auto first = AboutWin::Instance();
    EXPECT_TRUE(app.AboutMenu_Action());
    EXPECT_TRUE(app.AboutMenu_Action());
    EXPECT_EQ(AboutWin::Instance(), first);
}

// The icon is loaded from the bundle, then its files are removed before the first window is
// released. The second window can only show a picture if one was kept from the first read.
TEST_F(AboutWinTest, AFreshWindowAfterCloseShowsTheIconWithoutReadingItsFileAgain) {
    TestBundle bundle;
    bundle.AddShippedPicture("MainIcon.pct");
    bundle.AddShippedPicture("MainIconMask.pct");
    std::weak_ptr<AboutWin> first = AboutWin::Instance();
    ASSERT_FALSE(Find(first.lock(), "Canvas1")->pixmap().isNull());
    EXPECT_EQ(Find(first.lock(), "Canvas1")->pixmap().size(), QSize(128, 128));

    bundle.RemovePicture("MainIcon.pct");
    bundle.RemovePicture("MainIconMask.pct");
    first.lock()->Close();
    // Close alone does not free the window. Releasing the closed windows drops the registry's
    // hold, and the expired weak pointer shows that no other owner remains.
    WindowRegistry::ReleaseClosedWindows();
    ASSERT_TRUE(first.expired());

    const auto second = AboutWin::Instance();
    EXPECT_TRUE(second->IsVisible());
    EXPECT_FALSE(Find(second, "Canvas1")->pixmap().isNull());
}

// No TestBundle here, so no icon file is found, yet the window still opens.
TEST_F(AboutWinTest, WithoutTheIconFileTheCanvasStaysEmpty) {
    const auto window = AboutWin::Instance();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(Find(window, "Canvas1")->pixmap().isNull());
}

TEST_F(AboutWinTest, EscapeTheCloseButtonAndTheWindowsCloseButtonEachCloseIt) {
    // Each way closes a freshly obtained window; releasing the closed windows at the end of each
    // pass lets the next Instance call build a new one.
    const std::vector<std::pair<const char*, std::function<void(const std::shared_ptr<AboutWin>&)>>> ways = {
        {"Escape",
         [](const auto& window) {
             // Waits for the window to be active before pressing Escape, as a user's key press
             // would need.
             ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()->window()));
             QTest::keyClick(window->Widget()->window(), Qt::Key_Escape);
         }},
        {"Close button", [](const auto& window) { QTest::mouseClick(Find<QPushButton>(window, "CancelButton"), Qt::LeftButton); }},
        {"window's close button", [](const auto& window) { window->Widget()->window()->close(); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        const auto window = AboutWin::Instance();
        close(window);
        EXPECT_TRUE(window->IsClosed());
        EXPECT_FALSE(AboutWin::IsLive());
        WindowRegistry::ReleaseClosedWindows();
    }
}

TEST_F(AboutWinTest, EachPressOnTheLinkOpensTheMakersPageOnceWhereverItIsReleased) {
    const auto window = AboutWin::Instance();
    QLabel* link = Find(window, "StaticText2");
    const QString page = AboutWin::MakerWebAddress();

    // Press and release at the middle of the 300 by 20 label; the page must open on the release
    // only.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_TRUE(dialogs->openedUrls.isEmpty()) << "the page opens at the release";
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(dialogs->openedUrls, QStringList{page});

    // The release at y 80 lies outside the 20-pixel-high label.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(20, 80));  // dragged off the label
    EXPECT_EQ(dialogs->openedUrls, QStringList({page, page}));

    // Neither a bare release nor a click on another label opens anything, so the count stays at
    // two.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(150, 10));  // a release without a press
    QTest::mouseClick(Find(window, "StaticText1"), Qt::LeftButton);
    EXPECT_EQ(dialogs->openedUrls.size(), 2);
}

TEST_F(AboutWinTest, ThePointerOverTheLinkShowsTheFingerAndLeavingRestoresTheArrow) {
    const auto window = AboutWin::Instance();
    QLabel* link = Find(window, "StaticText2");
    // Local point 5,5 on the link; in window coordinates that is 5,232, inside the link's 227 to
    // 247 band.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 232), QPointF(5, 232));
    QCoreApplication::sendEvent(link, &enter);
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);

    QEvent leave(QEvent::Leave);
    // Entering and leaving the other labels must neither replace nor restore the cursor the link
    // set.
    for (const char* other : {"StaticText1", "StaticText3", "Canvas1"}) {
        QCoreApplication::sendEvent(Find(window, other), &enter);
        QCoreApplication::sendEvent(Find(window, other), &leave);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor) << "only the link sets the cursor";

    QCoreApplication::sendEvent(link, &leave);
    // Leaving replaces the override with an arrow rather than removing it, so overrideCursor is
    // still non-null here.
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
}

TEST_F(AboutWinTest, ClosingTheWindowWithThePointerOnTheLinkRestoresTheArrow) {
    const auto window = AboutWin::Instance();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 232), QPointF(5, 232));
    QCoreApplication::sendEvent(Find(window, "StaticText2"), &enter);
    ASSERT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);

    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()->window()));
    // The pointer never leaves the link; only closing the window by Escape must bring back the
    // arrow.
    QTest::keyClick(window->Widget()->window(), Qt::Key_Escape);
    ASSERT_TRUE(window->IsClosed());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
}
