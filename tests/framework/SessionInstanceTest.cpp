#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>

#include "framework/HandOver.h"
#include "framework/SessionInstance.h"
#include "framework/SessionLock.h"

namespace {
using Outcome = SessionInstance::Outcome;

// Each test has a user of its own: its own runtime folder and its own cache folder.
class SessionInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid() && cache.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    }
    void TearDown() override {
        for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR"}) {
            qputenv(variable, previous.value(variable).toLocal8Bit());
            if (!previous.contains(variable)) qunsetenv(variable);
        }
    }

    QString InRuntime(const QString& name) const { return QDir(runtime.path()).filePath(name); }
    QString InPrivateFolder(const QString& name) const { return QDir(cache.path()).filePath("app/" + name); }

    // A launch claims on a thread of its own, as it would in a process of its own, while this
    // thread's event loop serves the running copy. Notes how often the running copy had come
    // forward (cameForward) when the launch had its outcome.
    Outcome Launch(SessionInstance& launch) {
        std::future<Outcome> claimed = std::async(std::launch::async, [&] {
            const Outcome outcome = launch.Claim({});
            cameForwardWhenAnswered = cameForward.load();
            return outcome;
        });
        const bool done = QTest::qWaitFor(
            [&] { return claimed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            SessionInstance::kAnswerTimeoutMs + 5000);
        EXPECT_TRUE(done) << "the launch never returned";
        return claimed.get();
    }

    // What the running copy does when launched again.
    std::function<void()> ComeForward() {
        return [this] { ++cameForward; };
    }

    // The next launch becomes the running copy; the one after it is handed over.
    void ExpectTheNextLaunchRunsAndHearsOfTheOneAfter() {
        SessionInstance next(QStringLiteral("app"), ":0");
        ASSERT_EQ(next.Claim(ComeForward()), Outcome::ThisCopyRuns);
        SessionInstance later(QStringLiteral("app"), ":0");
        EXPECT_EQ(Launch(later), Outcome::HandedOver);
        EXPECT_EQ(cameForwardWhenAnswered, 1);
    }

    std::atomic<int> cameForward = 0;
    std::atomic<int> cameForwardWhenAnswered = 0;
    QTemporaryDir runtime;
    QTemporaryDir cache;
    const QProcessEnvironment previous = QProcessEnvironment::systemEnvironment();
};

// The files this process has open.
int OpenFiles() {
    return int(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

sockaddr_un SocketAddress(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    return address;
}

// Sets the soft limit of open files for as long as it lives.
class OpenFilesLimit {
public:
    explicit OpenFilesLimit(rlim_t limit) {
        getrlimit(RLIMIT_NOFILE, &previous_);
        const rlimit lowered{limit, previous_.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }
    ~OpenFilesLimit() { setrlimit(RLIMIT_NOFILE, &previous_); }

private:
    rlimit previous_{};
};
}  // namespace

// Coming forward takes its time (here it runs the event loop meanwhile, as a transition or a
// message may); the answer comes after it.
TEST_F(SessionInstanceTest, ALaterLaunchIsAnsweredOnceTheRunningCopyHasComeForward) {
    const auto comeForwardSlowly = [this] {
        QTest::qWait(300);
        ++cameForward;
    };
    SessionInstance running(QStringLiteral("app"), ":0");
    ASSERT_EQ(running.Claim(comeForwardSlowly), Outcome::ThisCopyRuns);
    EXPECT_EQ(running.Problem(), QString());
    for (int launch = 1; launch <= 2; ++launch) {
        SessionInstance later(QStringLiteral("app"), ":0");
        EXPECT_EQ(Launch(later), Outcome::HandedOver) << "launch " << launch;
        EXPECT_EQ(cameForwardWhenAnswered, launch);
        EXPECT_EQ(later.Problem(), QString());
    }
}

// Here coming forward the first time outlasts the launch's patience, and the launch's socket
// closes meanwhile.
TEST_F(SessionInstanceTest, ALaunchThatGaveUpLeavesTheRunningCopyAsItWas) {
    const auto slowTheFirstTime = [this] {
        if (cameForward == 0) QTest::qWait(SessionInstance::kAnswerTimeoutMs + 500);
        ++cameForward;
    };
    SessionInstance running(QStringLiteral("app"), ":0");
    ASSERT_EQ(running.Claim(slowTheFirstTime), Outcome::ThisCopyRuns);
    SessionInstance impatient(QStringLiteral("app"), ":0");
    EXPECT_EQ(Launch(impatient), Outcome::NoAnswer);
    SessionInstance later(QStringLiteral("app"), ":0");
    EXPECT_EQ(Launch(later), Outcome::HandedOver);
    EXPECT_EQ(cameForwardWhenAnswered, 2);
}

TEST_F(SessionInstanceTest, EverySpellingOfTheDisplayMeetsTheRunningCopyAndOtherDisplaysRunBesideIt) {
    SessionInstance running(QStringLiteral("app"), ":0");
    ASSERT_EQ(running.Claim(ComeForward()), Outcome::ThisCopyRuns);
    for (const char* same : {":0", ":0.0", "unix:0", "unix:0.1"}) {
        SessionInstance later(QStringLiteral("app"), same);
        EXPECT_EQ(Launch(later), Outcome::HandedOver) << same;
    }
    EXPECT_EQ(cameForward, 4);
    for (const char* other : {":1", "otherhost:0", "localhost:0"}) {
        SessionInstance beside(QStringLiteral("app"), other);
        EXPECT_EQ(beside.Claim({}), Outcome::ThisCopyRuns) << other;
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
        EXPECT_EQ(running.back()->Claim({}), Outcome::ThisCopyRuns) << display.constData();
        EXPECT_EQ(running.back()->Problem(), QString()) << display.constData();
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
        ASSERT_EQ(ended.Claim({}), Outcome::ThisCopyRuns);
    }
    ExpectTheNextLaunchRunsAndHearsOfTheOneAfter();
}

// A copy that crashed, or a launch killed before it wrote its lock file, leaves the file behind
// with whatever it holds, and a socket file too. Only a copy that runs holds the lock, so none of
// it keeps the next launch waiting.
TEST_F(SessionInstanceTest, NoLockFileThatNoCopyHoldsKeepsALaunchWaitingWhateverItHolds) {
    QProcess crashed;
    crashed.start(QStringLiteral("true"), {});
    ASSERT_TRUE(crashed.waitForStarted());
    const qint64 crashedId = crashed.processId();
    ASSERT_TRUE(crashed.waitForFinished());
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray application = QCoreApplication::applicationFilePath().section('/', -1).toUtf8();
    const std::vector<std::pair<const char*, QByteArray>> leftLocks = {
        {"a crashed copy's", QByteArray::number(crashedId) + "\napp\n" + host + "\n"},
        {"empty", {}},
        {"garbage", QByteArrayLiteral("\xff\xfe\x00 not a number\n")},
        {"a live process's", QByteArray::number(QCoreApplication::applicationPid()) + "\n" + application + "\n" + host + "\n"},
    };
    for (const auto& [name, contents] : leftLocks) {
        SCOPED_TRACE(name);
        QFile lock(InRuntime(QStringLiteral("app-:0.lock")));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(contents);
        lock.close();
        QFile socket(InRuntime(QStringLiteral("app-:0.socket")));
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
        socket.close();

        QElapsedTimer waited;
        waited.start();
        ExpectTheNextLaunchRunsAndHearsOfTheOneAfter();
        EXPECT_LT(waited.elapsed(), 1000);
        cameForward = 0;
    }
}

// A launch waits on the lock file it opened. Meanwhile that file is removed (as a cleaner of
// temporary folders might), another copy makes a new one, takes it and starts, and the first holder
// ends: the waiting launch could now lock the removed file, which no one else sees, and must not
// run beside the new copy.
TEST_F(SessionInstanceTest, ALockFileRemovedWhileALaunchWaitsLeavesOneCopy) {
    const QString lockPath = InRuntime(QStringLiteral("app-:0.lock"));
    auto firstHolder = std::make_unique<SessionLock>(lockPath);
    ASSERT_EQ(firstHolder->TryLock(), SessionLock::Outcome::Taken);
    SessionLock newer(lockPath);
    HandOver newerListening(ComeForward());
    QTimer::singleShot(300, [&] {
        ASSERT_TRUE(QFile::remove(lockPath));
        EXPECT_EQ(newer.TryLock(), SessionLock::Outcome::Taken);
        firstHolder.reset();
    });
    QTimer::singleShot(800, [&] { EXPECT_TRUE(newerListening.Listen(InRuntime(QStringLiteral("app-:0.socket")))); });
    SessionInstance waiting(QStringLiteral("app"), ":0");
    EXPECT_EQ(Launch(waiting), Outcome::HandedOver);
    EXPECT_EQ(cameForwardWhenAnswered, 1);
}

// The running copy takes its lock a moment before it listens.
TEST_F(SessionInstanceTest, ALaunchTriesAgainUntilTheRunningCopyListens) {
    SessionLock starting(InRuntime(QStringLiteral("app-:0.lock")));
    ASSERT_EQ(starting.TryLock(), SessionLock::Outcome::Taken);
    HandOver listening(ComeForward());
    QTimer::singleShot(500, [&] { EXPECT_TRUE(listening.Listen(InRuntime(QStringLiteral("app-:0.socket")))); });
    SessionInstance later(QStringLiteral("app"), ":0");
    EXPECT_EQ(Launch(later), Outcome::HandedOver);
    EXPECT_EQ(cameForwardWhenAnswered, 1);
}

// A copy that is stopped or hung holds its lock, and the system still takes connections for it
// until its queue is full; beyond that it takes none. Either way the launch gives up in time, says
// why in one line, and Qt has nothing to say.
TEST_F(SessionInstanceTest, ALaunchThatGetsNoAnswerFailsInTimeAndNamesTheRunningCopy) {
    static QStringList qtMessages;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { qtMessages << message; });
    for (const bool queueFull : {false, true}) {
        SCOPED_TRACE(queueFull ? "queue full" : "connection taken");
        SessionLock holder(InRuntime(QStringLiteral("app-:0.lock")));
        ASSERT_EQ(holder.TryLock(), SessionLock::Outcome::Taken);
        const QString socketPath = InRuntime(QStringLiteral("app-:0.socket"));
        const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = SocketAddress(socketPath);
        ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listening, 0), 0);
        std::vector<int> queued;
        while (queueFull) {
            queued.push_back(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0));
            if (connect(queued.back(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) break;
        }

        SessionInstance later(QStringLiteral("app"), ":0.0");
        QElapsedTimer waited;
        waited.start();
        const std::clock_t processorBefore = std::clock();
        EXPECT_EQ(later.Claim([] { ADD_FAILURE() << "a launch that gets no answer is never the running copy"; }),
                  Outcome::NoAnswer);
        EXPECT_GE(waited.elapsed(), SessionInstance::kAnswerTimeoutMs - 100);
        EXPECT_LE(waited.elapsed(), SessionInstance::kAnswerTimeoutMs + 1000);
        EXPECT_LT(double(std::clock() - processorBefore) / CLOCKS_PER_SEC, 1.0) << "the launch waits, not spins";
        EXPECT_EQ(later.Problem().toStdString(),
                  QStringLiteral("a copy is already running on the display :0.0 (process %1, lock file %2) but does not "
                                 "answer; end that copy or wait for it, then launch again")
                      .arg(QCoreApplication::applicationPid())
                      .arg(holder.Path())
                      .toStdString());
        EXPECT_EQ(qtMessages.join(QLatin1Char('\n')).toStdString(), "");

        for (const int queuedSocket : queued) close(queuedSocket);
        close(listening);
        QFile::remove(socketPath);
    }
    qInstallMessageHandler(nullptr);
}

// Something the program does not remove stands in the socket's place.
TEST_F(SessionInstanceTest, ACopyThatCannotListenSaysSoAndRuns) {
    ASSERT_TRUE(QDir(runtime.path()).mkpath(QStringLiteral("app-:0.socket/kept")));
    SessionInstance running(QStringLiteral("app"), ":0");
    EXPECT_EQ(running.Claim({}), Outcome::ThisCopyRuns);
    EXPECT_TRUE(running.Problem().startsWith(QStringLiteral("cannot listen at %1 (").arg(InRuntime("app-:0.socket"))))
        << running.Problem().toStdString();
}

TEST_F(SessionInstanceTest, UsersWithOtherRuntimeFoldersDoNotMeet) {
    SessionInstance first(QStringLiteral("app"), ":0");
    ASSERT_EQ(first.Claim({}), Outcome::ThisCopyRuns);
    QTemporaryDir otherUser;
    qputenv("XDG_RUNTIME_DIR", otherUser.path().toLocal8Bit());
    SessionInstance second(QStringLiteral("app"), ":0");
    EXPECT_EQ(second.Claim({}), Outcome::ThisCopyRuns);
}

// A folder under the temporary folder, deep enough that a socket's path there is too long.
QString DeepFolder(const QString& under) {
    QDir deep(under);
    const QString part(40, QLatin1Char('d'));
    for (int level = 0; level < 3; ++level) {
        EXPECT_TRUE(deep.mkdir(part));
        EXPECT_TRUE(deep.cd(part));
    }
    EXPECT_TRUE(QFile::setPermissions(deep.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    return deep.path();
}

// Where the runtime folder cannot hold the lock and the socket, a private folder of the user's own
// in the cache folder does, and later launches meet the running copy there.
TEST_F(SessionInstanceTest, WhereTheRuntimeFolderCannotServeAPrivateFolderKeepsOneCopy) {
    QTemporaryDir temporary;
    const auto noRuntimeFolder = [&] {
        // Qt's own runtime folder under the temporary folder, made first by someone else.
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", temporary.path().toLocal8Bit());
        const QString taken = QDir(temporary.path()).filePath(QStringLiteral("runtime-") + getpwuid(geteuid())->pw_name);
        ASSERT_TRUE(QDir().mkdir(taken));
        if (geteuid() == 0) {
            ASSERT_EQ(chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);
        } else {
            ASSERT_TRUE(QDir().rmdir(taken) && QFile(taken).open(QIODevice::WriteOnly));
        }
    };
    const auto tooLongForASocket = [&] { qputenv("XDG_RUNTIME_DIR", DeepFolder(temporary.path()).toLocal8Bit()); };
    // Where a read-only runtime folder would fail too; it holds even for root, who may write anywhere.
    const auto lockCannotBeMade = [&] { ASSERT_TRUE(QDir(runtime.path()).mkpath("app-:0.lock/kept")); };
    for (const auto& [name, spoil] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"no runtime folder of the user's own", noRuntimeFolder},
             {"a runtime path too long for a socket", tooLongForASocket},
             {"a lock that cannot be made there", lockCannotBeMade}}) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(spoil());
        {
            SessionInstance running(QStringLiteral("app"), ":0");
            ASSERT_EQ(running.Claim(ComeForward()), Outcome::ThisCopyRuns);
            EXPECT_EQ(running.Problem().toStdString(), "");
            EXPECT_TRUE(QFileInfo::exists(InPrivateFolder("app-:0.socket")));
            EXPECT_EQ(std::filesystem::status(InPrivateFolder({}).toStdString()).permissions(),
                      std::filesystem::perms::owner_all);
            SessionInstance later(QStringLiteral("app"), ":0");
            EXPECT_EQ(Launch(later), Outcome::HandedOver);
        }
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        QDir(runtime.path()).removeRecursively();
        QDir().mkpath(runtime.path());
    }
}

// Neither the runtime folder nor the private folder can hold the lock: every launch runs, says why
// in one line, and none leaves a lock file where it was started.
TEST_F(SessionInstanceTest, WhereNoFolderCanServeEveryLaunchRunsAndSaysWhy) {
    QTemporaryDir temporary;
    const QString deep = DeepFolder(temporary.path());
    qputenv("XDG_RUNTIME_DIR", deep.toLocal8Bit());
    const QString notAFolder = QDir(temporary.path()).filePath(QStringLiteral("file"));
    ASSERT_TRUE(QFile(notAFolder).open(QIODevice::WriteOnly));
    qputenv("XDG_CACHE_HOME", notAFolder.toLocal8Bit());
    const QString socketPath = deep + QStringLiteral("/app-:0.socket");
    const QString expected =
        QStringLiteral("cannot keep to one copy on the display :0: the path %1 is too long for a local socket (%2 bytes; "
                       "at most 107); cannot make the private folder %3/app (Not a directory); this copy runs, and so "
                       "may later launches")
            .arg(socketPath)
            .arg(QFile::encodeName(socketPath).size())
            .arg(notAFolder);
    SessionInstance first(QStringLiteral("app"), ":0");
    EXPECT_EQ(first.Claim({}), Outcome::ThisCopyRuns);
    EXPECT_EQ(first.Problem().toStdString(), expected.toStdString());
    SessionInstance second(QStringLiteral("app"), ":0");
    EXPECT_EQ(second.Claim({}), Outcome::ThisCopyRuns);
    EXPECT_EQ(second.Problem().toStdString(), expected.toStdString());
    EXPECT_TRUE(QDir().entryList({QStringLiteral("app*.lock")}).isEmpty());
}

// Any process of the user's may connect and say nothing. Under the usual limit of 1,024 open files,
// 1,100 such connections neither wear the running copy out nor keep a launch waiting, and each is
// dropped soon after.
TEST_F(SessionInstanceTest, AFloodOfSilentConnectionsNeitherWearsOutTheRunningCopyNorKeepsALaunchWaiting) {
    constexpr int kFlood = 1100;
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max < kFlood + 64) GTEST_SKIP() << "the flood needs more open files than this system allows";
    const OpenFilesLimit usual(1024);
    SessionInstance running(QStringLiteral("app"), ":0");
    ASSERT_EQ(running.Claim(ComeForward()), Outcome::ThisCopyRuns);

    // The flood comes from a process of its own, which may open more files, holds every connection
    // it made until it is ended, and tells through the pipe how many it made.
    const sockaddr_un address = SocketAddress(InRuntime(QStringLiteral("app-:0.socket")));
    int told[2];
    ASSERT_EQ(pipe2(told, O_NONBLOCK), 0);
    const int openBefore = OpenFiles();
    const pid_t flood = fork();
    if (flood == 0) {
        const rlimit more{kFlood + 64, limit.rlim_max};
        setrlimit(RLIMIT_NOFILE, &more);
        int connected = 0;
        for (int i = 0; i < kFlood; ++i) {
            const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
            if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) ++connected;
        }
        (void)!write(told[1], &connected, sizeof connected);
        pause();
        _exit(0);
    }
    ASSERT_GT(flood, 0);
    // The running copy's own event loop, which takes connections as fast as they come.
    QEventLoop runningCopy;
    QSocketNotifier floodDone(told[0], QSocketNotifier::Read);
    QObject::connect(&floodDone, &QSocketNotifier::activated, &runningCopy, &QEventLoop::quit);
    QTimer::singleShot(30000, &runningCopy, &QEventLoop::quit);
    runningCopy.exec();
    int connected = 0;
    EXPECT_EQ(read(told[0], &connected, sizeof connected), ssize_t(sizeof connected)) << "the flood never ended";
    EXPECT_EQ(connected, kFlood);
    EXPECT_LE(OpenFiles(), openBefore + HandOver::kMostUnasked);

    SessionInstance later(QStringLiteral("app"), ":0");
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(Launch(later), Outcome::HandedOver);
    EXPECT_LT(waited.elapsed(), 1000);
    // Besides the lock file the launch keeps open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenFiles() <= openBefore + 1; }, 3000))
        << OpenFiles() - openBefore - 1 << " connections still open after 3 s";

    kill(flood, SIGKILL);
    waitpid(flood, nullptr, 0);
    close(told[0]);
    close(told[1]);
}

// With no file descriptor left, the copy cannot take a connection. It goes on listening, takes the
// connections once there are descriptors again, and says so once a run.
TEST_F(SessionInstanceTest, ARunningCopyLeftWithoutFileDescriptorsTakesLaunchesAgainAndSaysSoOnce) {
    SessionInstance running(QStringLiteral("app"), ":0");
    ASSERT_EQ(running.Claim(ComeForward()), Outcome::ThisCopyRuns);
    const QString socketPath = InRuntime(QStringLiteral("app-:0.socket"));
    const sockaddr_un address = SocketAddress(socketPath);
    testing::internal::CaptureStderr();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        {
            const OpenFilesLimit few(OpenFiles() + 8);
            std::vector<int> taken;
            for (int file; (file = dup(STDIN_FILENO)) >= 0;) taken.push_back(file);
            close(taken.back());
            taken.back() = socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_EQ(connect(taken.back(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            // Its try to take the connection.
            QTest::qWait(200);
            for (const int file : taken) close(file);
        }
        SessionInstance later(QStringLiteral("app"), ":0");
        EXPECT_EQ(Launch(later), Outcome::HandedOver);
        EXPECT_EQ(cameForwardWhenAnswered, round);
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_EQ(told.rfind("orvalentique: cannot take a later launch's connection at " + socketPath.toStdString() + " for now (", 0), 0u)
        << told;
}
