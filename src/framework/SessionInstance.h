#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

// One running copy of the program per user session. The first copy holds a lock file in the
// session's runtime folder ($XDG_RUNTIME_DIR, as Qt finds it, else a private folder in the temporary
// one) and listens on a local socket beside it; a later launch finds the lock taken, tells the
// running copy through the socket and leaves. A lock left by a copy that crashed is taken over;
// where no lock can be made at all, every launch runs.
class SessionInstance {
public:
    // name: the lock file's and the socket's name in the runtime folder.
    explicit SessionInstance(const QString& name);

    SessionInstance(const SessionInstance&) = delete;
    SessionInstance& operator=(const SessionInstance&) = delete;

    // True: this process is the session's copy; from then on onLaunchedAgain runs from the event
    // loop whenever the program is launched again. False: another copy runs and has been told.
    bool Claim(std::function<void()> onLaunchedAgain);

private:
    void TellRunningCopy() const;

    QString name_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    std::function<void()> onLaunchedAgain_;
};
