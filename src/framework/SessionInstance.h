#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "framework/HandOver.h"
#include "framework/SessionLock.h"

// One running copy of the program per user and X display. The first copy on a display holds a
// lock file named after the display and listens on a local socket beside it (see HandOver). A
// later launch on that display finds the lock taken and asks the running copy through the socket
// to come forward; the copy answers once it has. Copies on other displays of the same user (a VNC
// or remote session beside the desktop, which share the runtime folder) neither meet nor hinder
// each other. The system gives up the lock when its copy ends, however it ends.
//
// The lock and the socket live in the user's runtime folder ($XDG_RUNTIME_DIR, as Qt finds it).
// Where there is none, or it cannot hold them (read-only, the lock's place taken, a path too long
// for a local socket), they live in a private folder of the user's own in the cache folder
// ($XDG_CACHE_HOME or ~/.cache). Where neither can, every launch runs and says why.
class SessionInstance {
public:
    // name: the start of the lock file's and the socket's names, and the private folder's name.
    // display: the X display the program shows on, in any of its spellings (see XDisplay).
    SessionInstance(const QString& name, const QByteArray& display);

    SessionInstance(const SessionInstance&) = delete;
    SessionInstance& operator=(const SessionInstance&) = delete;

    enum class Outcome {
        ThisCopyRuns,  // from now on onLaunchedAgain runs, from the event loop, at each later launch
        HandedOver,    // another copy runs on the display and has come forward
        NoAnswer,      // another copy holds the display's lock but did not answer in time
    };
    // Blocks for up to kAnswerTimeoutMs when another copy holds the lock.
    Outcome Claim(std::function<void()> onLaunchedAgain);

    // What went wrong, in one line: why the hand-over failed (NoAnswer), or why this copy cannot
    // keep later launches from running beside it or reach it (ThisCopyRuns); empty when nothing did.
    const QString& Problem() const { return problem_; }

    // How long a launch waits for the running copy, from its first try to connect to the answer.
    // It covers a copy that has taken its lock but does not listen yet, and a copy busy for a
    // moment (coming forward may play a transition).
    static constexpr int kAnswerTimeoutMs = 5000;

private:
    std::optional<Outcome> ClaimIn(const QString& folder, QStringList& whyNot);
    Outcome WaitForRunningCopy(std::unique_ptr<SessionLock> lock, const QString& socketPath);
    Outcome RunHere(std::unique_ptr<SessionLock> lock, const QString& socketPath);

    QByteArray display_;
    QString name_;
    QString fileNames_;
    std::function<void()> onLaunchedAgain_;
    // Before the hand-over, so that the socket goes before the lock is given up.
    std::unique_ptr<SessionLock> lock_;
    std::unique_ptr<HandOver> handOver_;
    QString problem_;
};
