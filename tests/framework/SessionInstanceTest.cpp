#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "framework/SessionInstance.h"

namespace {
// Each test has a user of its own: its own runtime folder.
class SessionInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", previous);
        qputenv("TMPDIR", previousTemp);
    }

    // The next launch becomes the running copy; the one after it is refused and tells it.
    static void ExpectTheNextLaunchRunsAndHearsOfTheOneAfter() {
        int launchedAgain = 0;
        SessionInstance next(QStringLiteral("app"), ":0");
        ASSERT_TRUE(next.Claim([&] { ++launchedAgain; }));
        SessionInstance later(QStringLiteral("app"), ":0");
        EXPECT_FALSE(later.Claim({}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return launchedAgain == 1; }, 2000));
    }

    QTemporaryDir runtime;
    QByteArray previous;
    QByteArray previousTemp = qgetenv("TMPDIR");
};
}  // namespace

TEST_F(SessionInstanceTest, ALaterLaunchIsRefusedAndTellsTheRunningCopy) {
    int launchedAgain = 0;
    SessionInstance running(QStringLiteral("app"), ":0");
    ASSERT_TRUE(running.Claim([&] { ++launchedAgain; }));
    for (int launch = 1; launch <= 2; ++launch) {
        SessionInstance later(QStringLiteral("app"), ":0");
        EXPECT_FALSE(later.Claim([] { ADD_FAILURE() << "a refused launch is never told"; }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return launchedAgain == launch; }, 2000)) << "launch " << launch;
    }
}

TEST_F(SessionInstanceTest, EverySpellingOfTheDisplayMeetsTheRunningCopyAndOtherDisplaysRunBesideIt) {
    int launchedAgain = 0;
    SessionInstance running(QStringLiteral("app"), ":0");
    ASSERT_TRUE(running.Claim([&] { ++launchedAgain; }));
    for (const char* same : {":0", ":0.0", "unix:0", "unix:0.1"}) {
        SessionInstance later(QStringLiteral("app"), same);
        EXPECT_FALSE(later.Claim({})) << same;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return launchedAgain == 4; }, 2000));
    for (const char* other : {":1", "otherhost:0", "localhost:0"}) {
        SessionInstance beside(QStringLiteral("app"), other);
        EXPECT_TRUE(beside.Claim({})) << other;
    }
}

// Whatever a display's name holds, the lock and the socket are short names in the runtime folder
// itself, and distinct names keep distinct files.
TEST_F(SessionInstanceTest, AnyDisplayNameMakesShortFilesInTheRuntimeFolder) {
    const QByteArray longHost = QByteArray(200, 'h');
    std::vector<std::unique_ptr<SessionInstance>> running;
    for (const QByteArray& display : {QByteArray("../../escape"), QByteArray("a/b:0"), QByteArray("%41:0"),
                                      QByteArray("A:0"), longHost + "1:0", longHost + "2:0"}) {
        running.push_back(std::make_unique<SessionInstance>(QStringLiteral("app"), display));
        EXPECT_TRUE(running.back()->Claim({})) << display.constData();
    }
    const QStringList files = QDir(runtime.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(files.size(), 12) << files.join(' ').toStdString();
    for (const QString& file : files) {
        EXPECT_TRUE(file.startsWith(QLatin1String("app-"))) << file.toStdString();
        EXPECT_LE(file.size(), 48) << file.toStdString();
    }
}

TEST_F(SessionInstanceTest, OnceTheRunningCopyEndsTheNextLaunchRuns) {
    {
        SessionInstance ended(QStringLiteral("app"), ":0");
        ASSERT_TRUE(ended.Claim({}));
    }
    ExpectTheNextLaunchRunsAndHearsOfTheOneAfter();
}

// A copy that crashed leaves its lock file and its socket file behind.
TEST_F(SessionInstanceTest, TheLockOfACopyThatNoLongerRunsIsTakenOver) {
    QProcess crashed;
    crashed.start(QStringLiteral("true"), {});
    ASSERT_TRUE(crashed.waitForStarted());
    const qint64 crashedId = crashed.processId();
    ASSERT_TRUE(crashed.waitForFinished());
    QFile lock(QDir(runtime.path()).filePath(QStringLiteral("app-:0.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(crashedId) + "\napp\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(QDir(runtime.path()).filePath(QStringLiteral("app-:0.socket")));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();

    ExpectTheNextLaunchRunsAndHearsOfTheOneAfter();
}

TEST_F(SessionInstanceTest, UsersWithOtherRuntimeFoldersDoNotMeet) {
    SessionInstance first(QStringLiteral("app"), ":0");
    ASSERT_TRUE(first.Claim({}));
    QTemporaryDir otherUser;
    qputenv("XDG_RUNTIME_DIR", otherUser.path().toLocal8Bit());
    SessionInstance second(QStringLiteral("app"), ":0");
    EXPECT_TRUE(second.Claim({}));
}

// Neither $XDG_RUNTIME_DIR nor the temporary folder can hold the runtime folder: each launch runs,
// and none leaves a lock file where it was started.
TEST_F(SessionInstanceTest, WithoutARuntimeFolderEveryLaunchRuns) {
    QFile notAFolder(QDir(runtime.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    qputenv("XDG_RUNTIME_DIR", QDir(notAFolder.fileName()).filePath(QStringLiteral("runtime")).toLocal8Bit());
    qputenv("TMPDIR", notAFolder.fileName().toLocal8Bit());
    SessionInstance first(QStringLiteral("app"), ":0");
    EXPECT_TRUE(first.Claim({}));
    SessionInstance second(QStringLiteral("app"), ":0");
    EXPECT_TRUE(second.Claim({}));
    EXPECT_FALSE(QFile::exists(QStringLiteral("app-:0.lock")));
}
