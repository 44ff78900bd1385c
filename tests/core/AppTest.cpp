/*
 * Tests the application's start-up and quit against the desktop, dialogs and settings folder that
 * ProgramTest provides. Each test uses the source bundle's pictures and starts with both Wayland
 * variables cleared. A test may start the app several times by ending each run with EndRun. The
 * tests check what a present or absent preferences file does to first run and to the current kind
 * and screen, that start-up and quitting leave the file as it was, how the guide screen falls
 * back, and when the Wayland notice shows and records its flag.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/App.h"
#include "core/GlobalModule.h"
#include "core/WaylandNotice.h"
#include "framework/Application.h"
#include "framework/Window.h"
#include "guides/RectangleGuideWin.h"
#include "guides/ShadeGuideWin.h"
#include "guides/UnderlineGuideWin.h"
#include "menus/MenuBar1.h"
#include "settings/PrefClass.h"
#include "windows/PrefWin.h"
#include "support/ProgramTest.h"

namespace {
class AppTest : public ProgramTest {
protected:
    // Start-up may open a stored guide, which draws the bundle's pictures.
    void SetUp() override {
        ProgramTest::SetUp();
        // Pointing the executable into the source bundle lets the picture lookups find the
        // Resources folder beside it.
        Application::OverrideExecutableFile(ORVALENTIQUE_BUNDLE_DIR "/Contents/MacOS/orvalentique");
        // The session these tests run in must not decide what start-up says.
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
    }

    // Ends the run Event_Open started, as quitting does, so that the next Event_Open is a new start.
    void EndRun() {
        // Every step is needed: a window or menu bar left alive, or a global left set, would carry
        // into the next Event_Open.
        app.Quit(0);
        ReleaseAllWindows();
        MenuBar1::ReleaseInstance();
        GlobalModule::Reset();
    }

    // Start-up may also say that there is no tray; only the Wayland notice counts here.
    qsizetype NoticesShown() const { return dialogs->messages.count(WaylandNotice::Message()); }

    // The path of the file whose presence records that the notice has been seen.
    QString WaylandNoticeFlagPath() const { return configDir.filePath(WaylandNotice::SeenFlagFileName); }

    App app;
};
}  // namespace

TEST_F(AppTest, NoPreferencesFileIsAFirstRunAndStartUpWritesNothing) {
    app.Event_Open();
    EXPECT_TRUE(app.AppFirstRunValue);
    EXPECT_FALSE(app.AutoQuit());
    ASSERT_TRUE(GlobalModule::MyPref);
    // 32 is the shade band height when no file has been read.
    EXPECT_EQ(GlobalModule::MyPref->ShadeReadingHeight, 32);
    EXPECT_EQ(GlobalModule::CurrGuideType, "");
    // Event_Open on its own leaves no file behind.
    EXPECT_FALSE(PrefFileExists());
}

TEST_F(AppTest, AnyFileAtThePreferencesPathEndsTheFirstRunEvenAnEmptyOne) {
    // An empty file still counts: its existence alone ends the first run, and reading it does not
    // rewrite it.
    WritePrefFile({});
    app.Event_Open();
    EXPECT_FALSE(app.AppFirstRunValue);
    EXPECT_EQ(PrefFileBytes(), QByteArray());
}

TEST_F(AppTest, TheStoredKindAndScreenBecomeTheCurrentOnes) {
    // The test starts from what ReadPrefMethod gives and changes only the kind and the screen
    // before saving.
    PrefClass stored;
    stored.ReadPrefMethod();
    stored.GuideType = "Underline";
    stored.SelectScreen = 1;
    stored.SavePrefMethod();
    const QByteArray before = PrefFileBytes();

    app.Event_Open();
    EXPECT_EQ(GlobalModule::CurrGuideType, "Underline");
    EXPECT_EQ(GlobalModule::CurrScreenNum, 1);
    EXPECT_EQ(PrefFileBytes(), before);
}

TEST_F(AppTest, QuittingWritesNothing) {
    PrefClass stored;
    stored.ReadPrefMethod();
    stored.SavePrefMethod();
    const QDateTime written = QFileInfo(PrefFilePath()).lastModified();
    const QByteArray before = PrefFileBytes();

    app.Event_Open();
    // Changed in memory only; the byte and time checks below show that Quit does not save it.
    GlobalModule::MyPref->ShadeReadingHeight = 99;  // a change nobody saved
    app.Quit(0);
    ReleaseAllWindows();
    GlobalModule::Reset();

    EXPECT_EQ(PrefFileBytes(), before);
    EXPECT_EQ(QFileInfo(PrefFilePath()).lastModified(), written);
}

TEST_F(AppTest, GuideScreenFallsBackToTheFirstScreenWhenTheStoredOneIsAbsent) {
    desktop->screens = {QRect(0, 0, 1280, 800), QRect(1280, -100, 1920, 1080)};
    const struct {
        int stored;
        int expectedLeft;
    } cases[] = {{0, 0}, {1, 1280}, {2, 0}, {-1, 0}};
    for (const auto& [stored, expectedLeft] : cases) {
        GlobalModule::CurrScreenNum = stored;
        EXPECT_EQ(GlobalModule::GuideScreen().Left, expectedLeft) << stored;
    }
    desktop->screens = {QRect(0, 0, 1280, 800)};
    // With one screen left, a stored 1 falls back to the first screen's width, 1280.
    GlobalModule::CurrScreenNum = 1;
    EXPECT_EQ(GlobalModule::GuideScreen().Width, 1280);
}

TEST_F(AppTest, OnlyAWaylandSessionIsToldWhatTheGuidesCanFollow) {
    const struct {
        const char* waylandDisplay;
        const char* sessionType;
        bool told;
    } cases[] = {
        {nullptr, nullptr, false},
        {nullptr, "x11", false},
        {"wayland-0", nullptr, true},
        {nullptr, "wayland", true},
    };
    for (const auto& [waylandDisplay, sessionType, told] : cases) {
        SCOPED_TRACE(testing::Message() << "WAYLAND_DISPLAY=" << (waylandDisplay ? waylandDisplay : "(unset)")
                                        << " XDG_SESSION_TYPE=" << (sessionType ? sessionType : "(unset)"));
        // Either variable alone makes a Wayland session, a display name or a session type of
        // wayland; x11 does not.
        waylandDisplay ? qputenv("WAYLAND_DISPLAY", waylandDisplay) : qunsetenv("WAYLAND_DISPLAY");
        sessionType ? qputenv("XDG_SESSION_TYPE", sessionType) : qunsetenv("XDG_SESSION_TYPE");
        // The flag file and the messages are cleared each round, so one round's notice cannot
        // stand in for the next.
        QFile::remove(WaylandNoticeFlagPath());
        dialogs->messages.clear();

        app.Event_Open();
        EXPECT_EQ(NoticesShown(), told ? 1 : 0);
        EXPECT_EQ(QFile::exists(WaylandNoticeFlagPath()), told);
        EndRun();
    }
}

TEST_F(AppTest, TheWaylandNoticeShowsOnceAndLeavesTheFirstRunAndTheStoredSettingsAlone) {
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    // First start: there is no preferences file, so it is a first run, and the notice does not
    // write one.
    app.Event_Open();
    EXPECT_EQ(NoticesShown(), 1);
    EXPECT_TRUE(app.AppFirstRunValue);
    EXPECT_FALSE(PrefFileExists());
    EndRun();

    dialogs->messages.clear();
    // The flag left by the first start holds the notice back.
    app.Event_Open();
    EXPECT_EQ(NoticesShown(), 0);
    EXPECT_TRUE(app.AppFirstRunValue) << "the notice's flag is not a preferences file";
    EndRun();

    PrefClass stored;
    stored.ReadPrefMethod();
    stored.GuideType = "Shade";
    stored.SavePrefMethod();
    const QByteArray before = PrefFileBytes();
    // With the flag removed, the notice shows again even though a preferences file now exists.
    QFile::remove(WaylandNoticeFlagPath());
    app.Event_Open();
    EXPECT_EQ(NoticesShown(), 1);
    EXPECT_FALSE(app.AppFirstRunValue);
    EXPECT_EQ(GlobalModule::CurrGuideType, "Shade");
    EXPECT_EQ(PrefFileBytes(), before);
}

TEST_F(AppTest, AWaylandNoticeThatCannotBeRecordedShowsAgainAtTheNextStart) {
    // The settings folder cannot be made: a file stands where its parent folder should be.
    WritePrefFile({});
    qputenv("XDG_CONFIG_HOME", QDir(PrefFilePath()).filePath("config").toLocal8Bit());
    qputenv("XDG_SESSION_TYPE", "wayland");
    // Both starts show the notice, since no flag could be written to hold it back.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        dialogs->messages.clear();
        app.Event_Open();
        EXPECT_EQ(NoticesShown(), 1);
        EndRun();
    }
}

// A stored empty kind (after the first run's Cancel, say) opens nothing at start: no guide and no
// settings window, and the file stays as it is.
TEST_F(AppTest, AnEmptyStoredKindOpensNothingAtStart) {
    PrefClass stored;
    stored.ReadPrefMethod();
    stored.GuideType.clear();
    stored.SavePrefMethod();
    const QByteArray before = PrefFileBytes();

    app.Event_Open();
    EXPECT_FALSE(app.AppFirstRunValue);
    EXPECT_EQ(GlobalModule::CurrGuideType, "");
    EXPECT_FALSE(ShadeGuideWin::IsLive());
    EXPECT_FALSE(UnderlineGuideWin::IsLive());
    EXPECT_FALSE(RectangleGuideWin::IsLive());
    EXPECT_FALSE(PrefWin::IsLive());
    // None of the three open flags is set either.
    EXPECT_FALSE(GlobalModule::ShadeWinOpenValue || GlobalModule::UnderlineWinOpenValue || GlobalModule::RectangleWinOpenValue);
    EXPECT_EQ(PrefFileBytes(), before);
}
