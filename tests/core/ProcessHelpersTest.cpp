/*
 * Checks GlobalModule's process helpers and FolderItem launching against a fake process list and
 * an overridden executable path. SetUp installs the fake list before reading our process id and
 * shows one window, which the hide and show helpers act on. TearDown removes both overrides so no
 * later test sees them.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include "core/GlobalModule.h"
#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "support/FakeProcessList.h"
#include "support/ProgramTest.h"

namespace {
class ProcessHelpersTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The fake list has to be in place before GetMyProcessIDMethod runs, so that the id it
        // stores (4242, as the first test expects) is the one kLists refers to.
        processes = &FakeProcessList::InstallNew();
        GlobalModule::GetMyProcessIDMethod();
        // Shown first, so each hide is seen to change something.
        window.show();
    }

    void TearDown() override {
        Application::OverrideExecutableFile({});
        ProcessList::Install(nullptr);
        ProgramTest::TearDown();
    }

    // Makes folders under the scratch folder and points the executable file at a file in them.
    QString PlaceExecutable(const QString& folders) {
        // mkpath also makes each missing parent, so a path several levels deep works in one call.
        const QString folder = scratch.filePath(folders);
        EXPECT_TRUE(QDir().mkpath(folder));
        Application::OverrideExecutableFile(QDir(folder).filePath("orvalentique").toStdString());
        return folder;
    }

    FakeProcessList* processes = nullptr;
    QTemporaryDir scratch;
    QWidget window;
};

// Process lists in which our own process (4242) stands alone, first, last, or not at all.
const struct {
    const char* name;
    std::vector<int32_t> ids;
    bool ours;
} kLists[] = {
    {"only ours", {4242}, true},
    {"ours first", {4242, 1, 300}, true},
    {"ours last", {1, 300, 4242}, true},
    {"ours missing", {1, 300}, false},
};
}  // namespace

TEST_F(ProcessHelpersTest, OurProcessIdIsStored) { EXPECT_EQ(GlobalModule::myProcessID, 4242); }

TEST_F(ProcessHelpersTest, HideAndShowFindOurProcessWhereverItStandsInTheList) {
    for (const auto& [name, ids, ours] : kLists) {
        processes->ids = ids;
        GlobalModule::HideMyProcessMethod();
        // When our id is missing from the list, hiding leaves the window shown. Showing afterwards
        // always brings it back.
        EXPECT_EQ(window.isVisible(), !ours) << name;
        GlobalModule::ShowIfHideMeMethod();
        EXPECT_TRUE(window.isVisible()) << name;
    }
}

TEST_F(ProcessHelpersTest, FrontMostShowsOurProcessAndOpensNoFolder) {
    const struct {
        const char* layout;
        const char* executableFolder;
    } layouts[] = {
        {"application bundle", "Orvalentique.app/Contents/MacOS"},
        {"installed otherwise", "usr/local/bin"},
        {"no third parent", ""},
    };
    processes->ids = {1, 4242};
    for (const auto& [layout, folder] : layouts) {
        // An empty folder means "/bin/orvalentique", whose parents run out after "/bin" and "/".
        if (*folder) {
            PlaceExecutable(folder);
        } else {
            Application::OverrideExecutableFile("/bin/orvalentique");
        }
        // Hidden first, so a visible window proves that FrontMost showed it.
        GlobalModule::HideMyProcessMethod();
        GlobalModule::FrontMostMethod();
        EXPECT_TRUE(window.isVisible()) << layout;
        EXPECT_TRUE(dialogs->openedUrls.isEmpty()) << layout << ": " << dialogs->openedUrls.join(' ').toStdString();
    }
}

TEST_F(ProcessHelpersTest, LaunchOpensAnythingButOurRunningBundleWithTheDesktop) {
    const QString macOS = PlaceExecutable("Orvalentique.app/Contents/MacOS");
    const QString otherBundle = scratch.filePath("Other.app");
    ASSERT_TRUE(QDir().mkpath(otherBundle));

    // "../.." from Contents/MacOS is the Orvalentique.app folder that holds the running
    // executable.
    FolderItem(QDir(macOS).filePath("../..").toStdString()).Launch(true);
    EXPECT_TRUE(dialogs->openedUrls.isEmpty());

    FolderItem(otherBundle.toStdString()).Launch(true);
    FolderItem(scratch.path().toStdString()).Launch(true);
    // The URLs are expected in launch order, and our own bundle does not appear.
    EXPECT_EQ(dialogs->openedUrls,
              QStringList({QUrl::fromLocalFile(otherBundle).toString(), QUrl::fromLocalFile(scratch.path()).toString()}));
}
