/*
 * Tests how CreateMenubarMethodNew builds the tray status item in GlobalModule::e: its
 * eleven-entry menu mirrored in GlobalModule::items, the message shown when no tray exists, and
 * the icon made from the glasses picture and its mask. UseTestGlasses writes both pictures into a
 * temporary bundle and points the executable path into it, so the bundle pictures load from there.
 * TearDown undoes the tray override, the executable path and the picture cache, so nothing carries
 * into the next test.
 */
#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include "core/BundlePictures.h"
#include "core/GlobalModule.h"
#include "framework/Application.h"
#include "menus/MyCocoaMenuItemMBS.h"
#include "menus/MyCocoaStatusItemMBS.h"
#include "pack/NSImageMBS.h"
#include "pack/NSMenuMBS.h"
#include "support/ProgramTest.h"

namespace {
class StatusMenuTest : public ProgramTest {
protected:
    void TearDown() override {
        // nullopt ends the override, so tray detection works normally again.
        NSStatusItemMBS::OverrideTrayAvailable(std::nullopt);
        Application::OverrideExecutableFile({});
        // Pictures cached from the temporary bundle must not outlive it.
        BundlePictures::ResetCacheForTests();
        ProgramTest::TearDown();
    }

    // A bundle whose glasses are grey 60 where their mask is black, a 3 x 2 block at (4, 5), and
    // clear elsewhere.
    void UseTestGlasses() {
        // The pictures go under Contents/Resources of the same Test.app whose Contents/MacOS holds
        // the overridden executable.
        const QString resources = bundle.filePath("Test.app/Contents/Resources");
        ASSERT_TRUE(QDir().mkpath(resources));
        QImage glasses(20, 21, QImage::Format_RGB32);
        glasses.fill(qRgb(60, 60, 60));
        QImage mask(20, 21, QImage::Format_RGB32);
        mask.fill(Qt::white);
        // x runs from 4 to 6 and y from 5 to 6: a 3 x 2 block. Later checks test its corners (4,
        // 5) and (6, 6) and the pixel (7, 5) just outside it.
        for (int y = 5; y < 7; ++y) {
            for (int x = 4; x < 7; ++x) mask.setPixel(x, y, qRgb(0, 0, 0));
        }
        ASSERT_TRUE(glasses.save(QDir(resources).filePath("GlassesIcon20.png")));
        ASSERT_TRUE(mask.save(QDir(resources).filePath("GlassesIcon20Mask.png")));
        Application::OverrideExecutableFile(bundle.filePath("Test.app/Contents/MacOS/orvalentique").toStdString());
        // Resetting after the path changes keeps earlier cached pictures from being reused.
        BundlePictures::ResetCacheForTests();
    }

    QTemporaryDir bundle;
};
}  // namespace

// Without a tray the message says so, once; the item is made in full all the same, for a tray
// that starts later.
TEST_F(StatusMenuTest, WithoutATrayTheMessageSaysSoAndTheItemWaitsWithItsMenu) {
    UseTestGlasses();
    NSStatusItemMBS::OverrideTrayAvailable(false);
    // Without a tray, the message appears exactly once, yet the item is still built with its
    // 11-action menu and its image.
    GlobalModule::CreateMenubarMethodNew();
    EXPECT_EQ(dialogs->messages,
              QStringList{"Orvalentique needs a system tray (notification area) for its menu, and this desktop has "
                          "none. Orvalentique runs on without the menu; it appears once a system tray starts."});
    ASSERT_TRUE(GlobalModule::e);
    ASSERT_TRUE(GlobalModule::e->menu());
    EXPECT_EQ(GlobalModule::e->menu()->Menu()->actions().size(), 11);
    EXPECT_TRUE(GlobalModule::e->image());
    // items holds one more entry than the menu has actions; the next test checks that slot 0 is
    // null.
    EXPECT_EQ(GlobalModule::items.size(), 12u);
}

TEST_F(StatusMenuTest, TheMenuHoldsTheElevenItemsInOrder) {
    UseTestGlasses();
    NSStatusItemMBS::OverrideTrayAvailable(true);
    GlobalModule::CreateMenubarMethodNew();
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('|').toStdString();
    ASSERT_TRUE(GlobalModule::e && GlobalModule::e->menu());
    EXPECT_TRUE(GlobalModule::e->HighlightMode());
    const QMenu* menu = GlobalModule::e->menu()->Menu();
    EXPECT_EQ(menu->title(), "");

    const struct {
        const char* title;  // nullptr: a separator
        int tag;
    } expected[] = {
        {"Shade Guide", 1}, {"Underline Guide", 2},  {"Rectangle Guide", 3}, {nullptr, 0},
        {"Orvalentique OFF", 4}, {nullptr, 0}, {"Preferences...", 5}, {nullptr, 0},
        {"About Orvalentique...", 6}, {nullptr, 0}, {"Quit", 7},
    };
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 11);
    ASSERT_EQ(GlobalModule::items.size(), 12u);
    EXPECT_EQ(GlobalModule::items[0], nullptr);
    for (int i = 0; i < 11; ++i) {
        // items is offset by its empty slot 0, so items[i + 1] belongs to action i.
        const auto* item = static_cast<MyCocoaMenuItemMBS*>(GlobalModule::items[i + 1].get());
        const auto& [title, tag] = expected[i];
        EXPECT_EQ(item->Action(), actions[i]) << "position " << i + 1;
        EXPECT_EQ(actions[i]->isSeparator(), title == nullptr) << "position " << i + 1;
        // A separator has no title, tag or shortcut to check.
        if (!title) continue;
        EXPECT_EQ(actions[i]->text(), title);
        EXPECT_EQ(item->tag, tag) << title;
        EXPECT_TRUE(item->Enabled()) << title;
        EXPECT_TRUE(actions[i]->shortcut().isEmpty()) << title;
    }
}

// Both the image and the alternate image are checked against the same pixel values.
TEST_F(StatusMenuTest, TheIconIsTheGlassesOnANearlyClearGround) {
    UseTestGlasses();
    NSStatusItemMBS::OverrideTrayAvailable(true);
    GlobalModule::CreateMenubarMethodNew();
    ASSERT_TRUE(GlobalModule::e && GlobalModule::e->image() && GlobalModule::e->alternateImage());
    for (const auto& image : {GlobalModule::e->image(), GlobalModule::e->alternateImage()}) {
        const QImage pixels = image->Image().convertToFormat(QImage::Format_ARGB32);
        // The icon keeps the 20 x 21 size of the test pictures.
        ASSERT_EQ(pixels.size(), QSize(20, 21));
        // Glasses: grey 60 in both pictures, so 60 in colour and 255 - 60 in alpha.
        EXPECT_EQ(pixels.pixel(4, 5), qRgba(60, 60, 60, 195));
        EXPECT_EQ(pixels.pixel(6, 6), qRgba(60, 60, 60, 195));
        // Elsewhere: the black ground seen through the 242 grey of the icon mask.
        EXPECT_EQ(pixels.pixel(0, 0), qRgba(0, 0, 0, 13));
        EXPECT_EQ(pixels.pixel(7, 5), qRgba(0, 0, 0, 13));
        EXPECT_EQ(pixels.pixel(19, 20), qRgba(0, 0, 0, 13));
    }
}
