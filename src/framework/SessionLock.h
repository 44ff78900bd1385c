#pragma once

#include <QString>

// A lock file that the system holds for the process: taken with flock on a descriptor kept open
// for the object's life, so that it is given up when the process ends however it ends, and whether
// a copy holds it never depends on what the file contains. The holder writes its process number
// into the file only so that a launch that gets no answer can name it.
class SessionLock {
public:
    explicit SessionLock(QString path);
    ~SessionLock();

    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    enum class Outcome {
        Taken,          // held by this object until it is destroyed
        HeldByAnother,  // another process (or another SessionLock) holds it, or the file was just replaced;
                        // trying again may take it
        CannotLock,     // the file cannot be opened or locked; ErrorString says why
    };
    // Opens the file at the first try, making it when it is missing. A link or anything but a
    // regular file in its place cannot be locked.
    Outcome TryLock();

    // Why the last try could not lock.
    const QString& ErrorString() const { return error_; }
    // The process that wrote itself into the file as its holder; 0 when the file names none.
    qint64 HolderProcess() const;
    const QString& Path() const { return path_; }

private:
    bool Open();
    bool StillAtItsPath() const;
    void WriteHolder() const;

    QString path_;
    int descriptor_ = -1;
    QString error_;
};
