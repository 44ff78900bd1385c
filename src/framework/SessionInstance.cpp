#include "framework/SessionInstance.h"


#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "framework/XDisplay.h"

namespace {
// The running copy takes its lock a moment before it listens: a launch at that moment tries again.
constexpr int kRetryMs = 100;

// Display names stay readable in the file names up to this length; longer ones (a remote host's
// full name) become a digest of the same length, so that the socket's path stays well inside the
// 107 bytes a local socket's path may have wherever the runtime folder has a usual length.
constexpr qsizetype kLongestNamePart = 32;

// The display's part of the file names: the same for every spelling of one display, and safe in a
// file name whatever the display's name holds (a slash, say).
QString FileNamePart(const QByteArray& display) {
    const QByteArray normalised = XDisplay::Normalised(display);
    const QByteArray readable = normalised.toPercentEncoding(":");
    if (readable.size() <= kLongestNamePart) return QString::fromLatin1(readable);
    return QString::fromLatin1(
        QCryptographicHash::hash(normalised, QCryptographicHash::Sha256).toHex().left(kLongestNamePart));
}

}  // namespace

SessionInstance::SessionInstance(const QString& name, const QByteArray& display)
    : display_(display),
      fileNames_(display.isEmpty() ? name : name + QLatin1Char('-') + FileNamePart(display)) {}

SessionInstance::Outcome SessionInstance::Claim(std::function<void()> onLaunchedAgain) {
    onLaunchedAgain_ = std::move(onLaunchedAgain);
    // Without a runtime folder of the user's own there is no place to meet, nor one to lock: the
    // program then runs as it would without the rule rather than not at all.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) return Outcome::ThisCopyRuns;
    const QDir dir(folder);
    const QString socketPath = dir.filePath(fileNames_ + QStringLiteral(".socket"));
    auto lock = std::make_unique<SessionLock>(dir.filePath(fileNames_ + QStringLiteral(".lock")));
    switch (lock->TryLock()) {
        case SessionLock::Outcome::Taken:
            return RunHere(std::move(lock), socketPath);
        case SessionLock::Outcome::HeldByAnother:
            return WaitForRunningCopy(std::move(lock), socketPath);
        case SessionLock::Outcome::CannotLock:
            break;
    }
    return Outcome::ThisCopyRuns;
}

// Until the deadline the launch asks the running copy, and takes the lock itself once that copy
// has ended.
SessionInstance::Outcome SessionInstance::WaitForRunningCopy(std::unique_ptr<SessionLock> lock,
                                                             const QString& socketPath) {
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    while (!deadline.hasExpired()) {
        if (HandOver::Ask(socketPath, deadline)) return Outcome::HandedOver;
        if (lock->TryLock() == SessionLock::Outcome::Taken) return RunHere(std::move(lock), socketPath);
        QThread::msleep(std::min<qint64>(kRetryMs, deadline.remainingTime()));
    }
    const qint64 holder = lock->HolderProcess();
    const QString which = holder > 0 ? QStringLiteral("process %1, lock file %2").arg(holder).arg(lock->Path())
                                     : QStringLiteral("lock file %1").arg(lock->Path());
    problem_ = QStringLiteral("a copy is already running on the display %1 (%2) but does not answer; "
                              "end that copy or wait for it, then launch again")
                   .arg(QString::fromLocal8Bit(display_), which);
    return Outcome::NoAnswer;
}

SessionInstance::Outcome SessionInstance::RunHere(std::unique_ptr<SessionLock> lock, const QString& socketPath) {
    lock_ = std::move(lock);
    handOver_ = std::make_unique<HandOver>(onLaunchedAgain_);
    if (!handOver_->Listen(socketPath)) {
        problem_ = QStringLiteral("cannot listen at %1 (%2); launching the program again on this display will "
                                  "not bring this copy forward")
                       .arg(socketPath, handOver_->ErrorString());
    }
    return Outcome::ThisCopyRuns;
}
