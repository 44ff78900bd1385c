/*
 * Tests a process cursor against a fake process list installed for each test. The cursor starts
 * with GetFirstProcess, GetProcess or GetCurrentProcess, and GetNextProcess moves it on, returning
 * false past the last process. The current-process test expects 4242 as the own process even when
 * the list lacks it. The visibility tests hide and show the application's own windows through the
 * cursor and check that only windows shown before the hide come back. One test uses the real list,
 * obtained by installing null.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <limits>

#include "framework/SingleInstance.h"
#include "framework/Window.h"
#include "pack/ProcessMBS.h"
#include "support/FakeProcessList.h"

namespace {
class ProcessMBSTest : public ::testing::Test {
protected:
    void SetUp() override { list = &FakeProcessList::InstallNew(); }
    void TearDown() override {
        // Windows are released before the list is uninstalled; installing null brings back the
        // real list, which the ProcessList test relies on.
        ReleaseAllWindows();
        ProcessList::Install(nullptr);
    }

    // Sets the visibility of whatever process the cursor stands on after steps moves.
    void SetVisibleAt(std::size_t steps, bool visible) {
        ProcessMBS process;
        process.GetFirstProcess();
        // An ASSERT failing here ends only this helper, not the calling test.
        for (std::size_t i = 0; i < steps; ++i) ASSERT_TRUE(process.GetNextProcess());
        process.SetVisible(visible);
    }

    FakeProcessList* list = nullptr;
};

class PlainWin : public Window, public SingleInstance<PlainWin> {};
}  // namespace

TEST_F(ProcessMBSTest, TheCursorVisitsEveryProcessInOrderAndStopsAfterTheLast) {
    const std::vector<std::vector<int32_t>> lists = {{4242}, {1, 77, 4242, 9000}};
    for (const auto& ids : lists) {
        list->ids = ids;
        ProcessMBS process;
        process.GetFirstProcess();
        // GetFirstProcess already stands on the first id, so that id is recorded before the loop
        // moves on.
        std::vector<int32_t> visited{process.ProcessID()};
        while (process.GetNextProcess()) visited.push_back(process.ProcessID());
        EXPECT_EQ(visited, ids);
        // Once past the end, further calls keep returning false.
        EXPECT_FALSE(process.GetNextProcess()) << "the cursor stays at the end";
    }
}

TEST_F(ProcessMBSTest, AProcessFoundDirectlyIsOneThatRuns) {
    list->ids = {1, 77, 4242};
    struct Case { int32_t id; bool runs; };
    // After a miss, ProcessID reads 0. GetNextProcess is false even after finding 77, which has
    // 4242 after it, so a direct lookup does not start a walk.
    for (const Case& c : {Case{77, true}, Case{4242, true}, Case{78, false}, Case{0, false}}) {
        ProcessMBS process;
        EXPECT_EQ(process.GetProcess(c.id), c.runs) << c.id;
        EXPECT_EQ(process.ProcessID(), c.runs ? c.id : 0) << c.id;
        EXPECT_FALSE(process.GetNextProcess()) << c.id;
    }
}

// The real list: a process runs exactly when the walk over all of them would meet it.
TEST(ProcessList, FindsARunningProcessDirectlyAsTheWalkDoes) {
    ProcessList::Install(nullptr);
    const ProcessList& real = ProcessList::Current();
    const std::vector<int32_t> running = real.RunningProcessIDs();
    ASSERT_FALSE(running.empty());
    EXPECT_TRUE(real.IsRunning(real.OwnProcessID()));
    EXPECT_TRUE(real.IsRunning(running.front()));
    // Zero, -1 and the largest int32 must each be reported as not running.
    for (const int32_t id : {0, -1, std::numeric_limits<int32_t>::max()}) EXPECT_FALSE(real.IsRunning(id)) << id;
}

TEST_F(ProcessMBSTest, TheCurrentProcessIsOurOwn) {
    list->ids = {1, 2, 3};
    ProcessMBS process;
    process.GetCurrentProcess();
    EXPECT_EQ(process.ProcessID(), 4242);
}

TEST_F(ProcessMBSTest, HidingThenShowingOurProcessRestoresExactlyTheWindowsThatWereShown) {
    list->ids = {1, 4242};
    QWidget shown;
    QWidget alsoShown;
    QWidget neverShown;
    shown.show();
    alsoShown.show();

    // With the list {1, 4242}, one step lands on 4242, the own process.
    SetVisibleAt(1, false);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_FALSE(alsoShown.isVisible());

    SetVisibleAt(1, true);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(alsoShown.isVisible());
    EXPECT_FALSE(neverShown.isVisible());

    // Shown again already: a second show changes nothing, and a later hide does not remember
    // the windows of the first one twice.
    SetVisibleAt(1, true);
    shown.hide();
    SetVisibleAt(1, false);
    SetVisibleAt(1, true);
    // The window was hidden by hand before the second hide, so that hide did not record it and the
    // show leaves it hidden.
    EXPECT_FALSE(shown.isVisible());
    EXPECT_TRUE(alsoShown.isVisible());
}

TEST_F(ProcessMBSTest, AnotherProcessIsLeftAlone) {
    list->ids = {1, 4242};
    QWidget window;
    window.show();
    // Zero steps stands on process 1, which is not ours, so the window stays shown.
    SetVisibleAt(0, false);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ProcessMBSTest, AWindowClosedWhileHiddenStaysClosedWhenTheProcessShowsAgain) {
    list->ids = {4242};
    const auto window = PlainWin::Instance();
    window->Show();
    SetVisibleAt(0, false);
    window->Close();  // still alive until the event loop turns: nothing may show it again
    SetVisibleAt(0, true);
    EXPECT_FALSE(window->IsVisible());
}
