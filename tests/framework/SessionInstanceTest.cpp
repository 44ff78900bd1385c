#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>
#include <iostream>

#include "framework/HandOver.h"
#include "framework/SessionInstance.h"

namespace {
using Outcome = SessionInstance::Outcome;

// A user of the machine's besides the one running the tests; only root may act as them.
constexpr uid_t kOtherUser = 65534;

// Each test has a runtime folder and a cache folder of its own, and names of its own: tests run
// side by side, and the names the copies meet under are the whole machine's.
class SessionInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid() && cache.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    }
    void TearDown() override {
        for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
            qputenv(variable, previous.value(variable).toLocal8Bit());
            if (!previous.contains(variable)) qunsetenv(variable);
        }
    }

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
        SessionInstance next(app, ":0");
        ASSERT_EQ(next.Claim(ComeForward()), Outcome::ThisCopyRuns);
        EXPECT_EQ(next.Problem().toStdString(), "");
        SessionInstance later(app, ":0");
        EXPECT_EQ(Launch(later), Outcome::HandedOver);
        EXPECT_EQ(cameForwardWhenAnswered, 1);
    }

    const QString app = QStringLiteral("app%1").arg(::getpid());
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

// The address of the socket the copies meet at: an abstract name is as long as the address says.
struct Address {
    sockaddr_un address{};
    socklen_t length = 0;
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};
Address AddressOf(const SessionInstance& session) {
    Address meeting;
    meeting.address.sun_family = AF_UNIX;
    const QByteArray& name = session.MeetingName();
    std::memcpy(meeting.address.sun_path + 1, name.constData(), name.size());
    meeting.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return meeting;
}

// In a child process, takes the user given (when it is not this process's) and returns only in
// the parent, with the child's process number; the child runs what it was given, then ends.
pid_t AsUser(uid_t user, const std::function<int()>& child) {
    const pid_t forked = fork();
    if (forked != 0) return forked;
    if (user != geteuid() && (setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0)) _exit(100);
    _exit(child());
}

// Waits, serving the running copy meanwhile, until the child ends; its exit status.
int ExitStatus(pid_t child) {
    int status = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000))
        << "the child never ended";
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    SessionInstance running(app, ":0");
    ASSERT_EQ(running.Claim(comeForwardSlowly), Outcome::ThisCopyRuns);
    EXPECT_EQ(running.Problem(), QString());
    for (int launch = 1; launch <= 2; ++launch) {
        SessionInstance later(app, ":0");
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
    SessionInstance running(app, ":0");
    ASSERT_EQ(running.Claim(slowTheFirstTime), Outcome::ThisCopyRuns);
    SessionInstance impatient(app, ":0");
    EXPECT_EQ(Launch(impatient), Outcome::NoAnswer);
    SessionInstance later(app, ":0");
    EXPECT_EQ(Launch(later), Outcome::HandedOver);
    EXPECT_EQ(cameForwardWhenAnswered, 2);
}

TEST_F(SessionInstanceTest, EverySpellingOfTheDisplayMeetsTheRunningCopyAndOtherDisplaysRunBesideIt) {
    SessionInstance running(app, ":0");
    ASSERT_EQ(running.Claim(ComeForward()), Outcome::ThisCopyRuns);
    for (const char* same : {":0", ":0.0", "unix:0", "unix:0.1"}) {
        SessionInstance later(app, same);
        EXPECT_EQ(Launch(later), Outcome::HandedOver) << same;
    }
    EXPECT_EQ(cameForward, 4);
    for (const char* other : {":1", "otherhost:0", "localhost:0"}) {
        SessionInstance beside(app, other);
        EXPECT_EQ(beside.Claim({}), Outcome::ThisCopyRuns) << other;
    }
}

// Whatever a display's name holds, its copy meets under a name of its own that a socket can have,
// and nothing is made on disk.
TEST_F(SessionInstanceTest, AnyDisplayNameMeetsUnderADistinctNameAndMakesNoFile) {
    const QByteArray longHost = QByteArray(200, 'h');
    std::vector<std::unique_ptr<SessionInstance>> running;
    for (const QByteArray& display : {QByteArray("../../escape"), QByteArray("a/b:0"), QByteArray("%41:0"),
                                      QByteArray("A:0"), longHost + "1:0", longHost + "2:0"}) {
        running.push_back(std::make_unique<SessionInstance>(app, display));
        EXPECT_EQ(running.back()->Claim({}), Outcome::ThisCopyRuns) << display.constData();
        EXPECT_EQ(running.back()->Problem(), QString()) << display.constData();
        EXPECT_LE(running.back()->MeetingName().size(), 107) << display.constData();
    }
    for (const QTemporaryDir* folder : {&runtime, &cache}) {
        EXPECT_EQ(QDir(folder->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// The copy may have started a program that outlives it.
TEST_F(SessionInstanceTest, OnceTheRunningCopyEndsTheNextLaunchRunsThoughAProgramItStartedRunsOn) {
    pid_t started = 0;
    {
        SessionInstance ended(app, ":0");
        ASSERT_EQ(ended.Claim({}), Outcome::ThisCopyRuns);
        char program[] = "sleep";
        char seconds[] = "60";
        char* arguments[] = {program, seconds, nullptr};
        ASSERT_EQ(posix_spawnp(&started, program, nullptr, nullptr, arguments, environ), 0);
    }
    ExpectTheNextLaunchRunsAndHearsOfTheOneAfter();
    kill(started, SIGKILL);
    waitpid(started, nullptr, 0);
}

// Launches meet the running copy whatever their environment, and whatever became of the folders
// (cleaners of temporary and cache folders remove anything in them). Qt has nothing to say.
TEST_F(SessionInstanceTest, NoEnvironmentAndNoFolderKeepsALaunchFromTheRunningCopy) {
    static QStringList qtMessages;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { qtMessages << message; });
    SessionInstance running(app, ":0");
    ASSERT_EQ(running.Claim(ComeForward()), Outcome::ThisCopyRuns);
    QTemporaryDir elsewhere;
    int launches = 0;
    for (const auto& [name, spoil] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"the runtime and cache folders removed", [&] { EXPECT_TRUE(runtime.remove() && cache.remove()); }},
             {"no runtime folder", [] { qunsetenv("XDG_RUNTIME_DIR"); }},
             {"an empty runtime folder", [] { qputenv("XDG_RUNTIME_DIR", ""); }},
             {"relative folders",
              [] {
                  qputenv("XDG_RUNTIME_DIR", "run");
                  qputenv("XDG_CACHE_HOME", "cache");
              }},
             {"another runtime folder", [&] { qputenv("XDG_RUNTIME_DIR", elsewhere.path().toLocal8Bit()); }}}) {
        SCOPED_TRACE(name);
        spoil();
        SessionInstance later(app, ":0");
        EXPECT_EQ(Launch(later), Outcome::HandedOver);
        EXPECT_EQ(cameForwardWhenAnswered, ++launches);
        EXPECT_EQ(later.Problem().toStdString(), "");
    }
    EXPECT_FALSE(QDir(QStringLiteral("run")).exists() || QDir(QStringLiteral("cache")).exists());
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(qtMessages.join(QLatin1Char('\n')).toStdString(), "");
}

// A copy that is starting holds its name a moment before it listens, and one that is ending holds
// it a moment after: the launch tries again, and runs once the name is free.
TEST_F(SessionInstanceTest, ANameHeldByNoListenerKeepsTheLaunchTryingUntilItIsFree) {
    SessionInstance later(app, ":0");
    const Address meeting = AddressOf(later);
    const int holder = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(holder, meeting.get(), meeting.length), 0);
    std::atomic<bool> freed = false;
    QTimer::singleShot(500, [&] {
        freed = true;
        close(holder);
    });
    std::atomic<bool> freedWhenRun = false;
    std::future<Outcome> claimed = std::async(std::launch::async, [&] {
        const Outcome outcome = later.Claim({});
        freedWhenRun = freed.load();
        return outcome;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return claimed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                SessionInstance::kAnswerTimeoutMs + 5000));
    EXPECT_EQ(claimed.get(), Outcome::ThisCopyRuns);
    EXPECT_TRUE(freedWhenRun) << "the launch ran while the name was held";
    EXPECT_EQ(later.Problem().toStdString(), "");
}

// A copy that is stopped or hung holds its name, and the system still takes connections for it
// until its queue is full; beyond that it takes none. Either way the launch gives up in time, says
// why in one line, naming the copy where the system told who it is, and Qt has nothing to say.
TEST_F(SessionInstanceTest, ALaunchThatGetsNoAnswerFailsInTimeAndNamesTheRunningCopy) {
    static QStringList qtMessages;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { qtMessages << message; });
    for (const bool queueFull : {false, true}) {
        SCOPED_TRACE(queueFull ? "queue full" : "connection taken");
        SessionInstance later(app, ":0.0");
        const Address meeting = AddressOf(later);
        const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(bind(listening, meeting.get(), meeting.length), 0);
        ASSERT_EQ(listen(listening, 0), 0);
        std::vector<int> queued;
        while (queueFull) {
            queued.push_back(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0));
            if (connect(queued.back(), meeting.get(), meeting.length) != 0) break;
        }

        QElapsedTimer waited;
        waited.start();
        const std::clock_t processorBefore = std::clock();
        EXPECT_EQ(later.Claim([] { ADD_FAILURE() << "a launch that gets no answer is never the running copy"; }),
                  Outcome::NoAnswer);
        EXPECT_GE(waited.elapsed(), SessionInstance::kAnswerTimeoutMs - 100);
        EXPECT_LE(waited.elapsed(), SessionInstance::kAnswerTimeoutMs + 1000);
        EXPECT_LT(double(std::clock() - processorBefore) / CLOCKS_PER_SEC, 1.0) << "the launch waits, not spins";
        const QString process = queueFull ? QString() : QStringLiteral(" (process %1)").arg(getpid());
        EXPECT_EQ(later.Problem().toStdString(),
                  QStringLiteral("a copy is already running on the display :0.0%1 but does not answer; end that copy "
                                 "or wait for it, then launch again")
                      .arg(process)
                      .toStdString());
        EXPECT_EQ(qtMessages.join(QLatin1Char('\n')).toStdString(), "");

        for (const int queuedSocket : queued) close(queuedSocket);
        close(listening);
    }
    qInstallMessageHandler(nullptr);
}

// Only a launch of the user's that asks is answered; the user's own launch is there to show that
// the others would be heard if they were believed.
TEST_F(SessionInstanceTest, OnlyTheUsersOwnRequestBringsTheRunningCopyForward) {
    SessionInstance running(app, ":0");
    ASSERT_EQ(running.Claim(ComeForward()), Outcome::ThisCopyRuns);
    const Address meeting = AddressOf(running);
    struct Case {
        const char* name;
        uid_t user;
        QByteArray sent;
        bool answered;
    };
    for (const Case& connection : {Case{"the user's request", geteuid(), "launched again\n", true},
                                   Case{"anything else", geteuid(), "launched again!", false},
                                   Case{"another user's request", kOtherUser, "launched again\n", false}}) {
        SCOPED_TRACE(connection.name);
        if (connection.user != geteuid() && geteuid() != 0) {
            std::cout << "SKIP " << connection.name << ": only root may connect as another user\n";
            continue;
        }
        cameForward = 0;
        // Exit status 0: closed unanswered; 1: answered; anything else: could not ask.
        const pid_t launch = AsUser(connection.user, [&] {
            const int socketToCopy = socket(AF_UNIX, SOCK_STREAM, 0);
            if (connect(socketToCopy, meeting.get(), meeting.length) != 0) return 2;
            // The copy may have closed already: that is no answer.
            if (send(socketToCopy, connection.sent.constData(), connection.sent.size(), MSG_NOSIGNAL) < 0) {
                return errno == EPIPE || errno == ECONNRESET ? 0 : 3;
            }
            char heard[64];
            ssize_t count = 0;
            for (ssize_t more; (more = read(socketToCopy, heard + count, sizeof heard - count)) > 0;) count += more;
            return count > 0 && QByteArray(heard, count) == "came forward\n" ? 1 : 0;
        });
        EXPECT_EQ(ExitStatus(launch), connection.answered ? 1 : 0);
        EXPECT_EQ(cameForward, connection.answered ? 1 : 0);
    }
}

// Any user may take any name first. Another user's process there is believed in nothing, however
// it answers: every launch runs and says why.
TEST_F(SessionInstanceTest, ANameHeldByAnotherUserIsNotBelievedAndEveryLaunchRunsAndSaysWhy) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may listen as another user";
    SessionInstance launch(app, ":0");
    const Address meeting = AddressOf(launch);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t squatter = AsUser(kOtherUser, [&] {
        const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(listening, meeting.get(), meeting.length) != 0 || listen(listening, 8) != 0) return 2;
        (void)!write(ready[1], "!", 1);
        for (int asked; (asked = accept(listening, nullptr, nullptr)) >= 0; close(asked)) {
            (void)!send(asked, "came forward\n", 13, MSG_NOSIGNAL);
        }
        return 3;
    });
    char told = 0;
    ASSERT_EQ(read(ready[0], &told, 1), 1) << "the other user could not take the name";
    const QString expected = QStringLiteral("cannot keep to one copy on the display :0: @%1 is held by another user (user %2, "
                                            "process %3); this copy runs, and so may later launches")
                                 .arg(QString::fromUtf8(launch.MeetingName()))
                                 .arg(kOtherUser)
                                 .arg(squatter);
    EXPECT_EQ(launch.Claim({}), Outcome::ThisCopyRuns);
    EXPECT_EQ(launch.Problem().toStdString(), expected.toStdString());
    SessionInstance second(app, ":0");
    EXPECT_EQ(second.Claim({}), Outcome::ThisCopyRuns);
    EXPECT_EQ(second.Problem().toStdString(), expected.toStdString());
    kill(squatter, SIGKILL);
    waitpid(squatter, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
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
    SessionInstance running(app, ":0");
    ASSERT_EQ(running.Claim(ComeForward()), Outcome::ThisCopyRuns);

    // The flood comes from a process of its own, which may open more files, holds every connection
    // it made until it is ended, and tells through the pipe how many it made.
    const Address meeting = AddressOf(running);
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
            if (connect(connection, meeting.get(), meeting.length) == 0) ++connected;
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

    SessionInstance later(app, ":0");
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(Launch(later), Outcome::HandedOver);
    EXPECT_LT(waited.elapsed(), 1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenFiles() <= openBefore; }, 3000))
        << OpenFiles() - openBefore << " connections still open after 3 s";

    kill(flood, SIGKILL);
    waitpid(flood, nullptr, 0);
    close(told[0]);
    close(told[1]);
}

// With no file descriptor left, the copy cannot take a connection. It goes on listening, takes the
// connections once there are descriptors again, and says so once a run.
TEST_F(SessionInstanceTest, ARunningCopyLeftWithoutFileDescriptorsTakesLaunchesAgainAndSaysSoOnce) {
    SessionInstance running(app, ":0");
    ASSERT_EQ(running.Claim(ComeForward()), Outcome::ThisCopyRuns);
    const Address meeting = AddressOf(running);
    testing::internal::CaptureStderr();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        {
            const OpenFilesLimit few(OpenFiles() + 8);
            std::vector<int> taken;
            for (int file; (file = dup(STDIN_FILENO)) >= 0;) taken.push_back(file);
            close(taken.back());
            taken.back() = socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_EQ(connect(taken.back(), meeting.get(), meeting.length), 0);
            // Its try to take the connection.
            QTest::qWait(200);
            for (const int file : taken) close(file);
        }
        SessionInstance later(app, ":0");
        EXPECT_EQ(Launch(later), Outcome::HandedOver);
        EXPECT_EQ(cameForwardWhenAnswered, round);
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_EQ(told.rfind("orvalentique: cannot take a later launch's connection at @" + running.MeetingName().toStdString() + " for now (", 0), 0u)
        << told;
}
