#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

// One running copy of the program per user and X display. The first copy on a display holds a
// lock file in the user's runtime folder ($XDG_RUNTIME_DIR, as Qt finds it, else a private folder in
// the temporary one), named after the display, and listens on a local socket beside it; a later
// launch on that display finds the lock taken, tells the running copy through the socket and
// leaves. Copies on other displays of the same user (a VNC or remote session beside the desktop,
// which share the runtime folder) neither meet nor hinder each other. A lock left by a copy that
// crashed is taken over; where no lock can be made at all, every launch runs.
class SessionInstance {
public:
    // name: the start of the lock file's and the socket's names in the runtime folder.
    // display: the X display the program shows on, in any of its spellings (see XDisplay).
    SessionInstance(const QString& name, const QByteArray& display);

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
