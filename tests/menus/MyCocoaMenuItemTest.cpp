#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "core/App.h"
#include "guides/GuideTest.h"
#include "guides/ShadeGuideWin.h"
#include "menus/MyCocoaMenuItemMBS.h"
#include "windows/AboutWin.h"

namespace {
class MyCocoaMenuItemTest : public GuideTest {
protected:
    void Choose(int tag) {
        MyCocoaMenuItemMBS item;
        item.CreateMenuItem(QStringLiteral("entry"), QString());
        item.tag = tag;
        item.Event_Action();
    }

    App app;
};
}  // namespace

TEST_F(MyCocoaMenuItemTest, ShadeGuideStoresTheKindAndOpensAFreshGuide) {
    Choose(1);
    EXPECT_EQ(GlobalModule::CurrGuideType, "Shade");
    EXPECT_EQ(PrefFileBytes().mid(0, 6), QByteArray("\x05Shade"));
    ASSERT_TRUE(ShadeGuideWin::IsLive());
    const auto first = ShadeGuideWin::Instance();
    EXPECT_TRUE(GlobalModule::ShadeWinOpenValue);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(first->pic) << "the image was built";

    // Chosen again: the open guide closes and a new one opens; the file is written anew.
    QFile::remove(PrefFilePath());
    Choose(1);
    EXPECT_TRUE(first->IsClosed());
    const auto second = ShadeGuideWin::Instance();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsVisible());
    EXPECT_TRUE(GlobalModule::ShadeWinOpenValue);
    EXPECT_EQ(PrefFileBytes().mid(0, 6), QByteArray("\x05Shade"));
}

TEST_F(MyCocoaMenuItemTest, OffClosesTheCurrentKindsGuideAndKeepsTheStoredKind) {
    const struct {
        const char* name;
        const char* currentKind;
        bool guideOpen;
    } cases[] = {
        {"no guide chosen yet", "", false},
        {"shade open", "Shade", true},
        {"shade already closed", "Shade", false},
    };
    for (const auto& [name, currentKind, guideOpen] : cases) {
        GlobalModule::MyPref->GuideType = "Underline";
        GlobalModule::MyPref->SavePrefMethod();
        const QByteArray before = PrefFileBytes();
        GlobalModule::CurrGuideType = currentKind;
        if (guideOpen) ShadeGuideWin::Instance()->Show();

        Choose(4);
        WindowRegistry::ReleaseClosedWindows();
        EXPECT_FALSE(ShadeGuideWin::IsLive()) << name;
        EXPECT_FALSE(GlobalModule::ShadeWinOpenValue) << name;
        EXPECT_EQ(GlobalModule::CurrGuideType, currentKind) << name;
        EXPECT_EQ(GlobalModule::MyPref->GuideType, "Underline") << name;
        EXPECT_EQ(PrefFileBytes(), before) << name;
    }
}

TEST_F(MyCocoaMenuItemTest, QuitEndsTheEventLoopWithCodeZero) {
    QTimer::singleShot(0, [this] { Choose(7); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });  // a failure must not hang
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(PrefFileExists());
}

TEST_F(MyCocoaMenuItemTest, AboutShowsTheOneAboutWindow) {
    Choose(6);
    ASSERT_TRUE(AboutWin::IsLive());
    const auto shown = AboutWin::Instance();
    EXPECT_TRUE(shown->IsVisible());
    Choose(6);
    EXPECT_EQ(AboutWin::Instance(), shown);
}
