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
constexpr int kConnectRetryMs = 100;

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
    : display_(display), name_(display.isEmpty() ? name : name + QLatin1Char('-') + FileNamePart(display)) {}

SessionInstance::Outcome SessionInstance::Claim(std::function<void()> onLaunchedAgain) {
    // Without a runtime folder of the user's own there is no place to meet, nor one to lock: the
    // program then runs as it would without the rule rather than not at all.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) return Outcome::ThisCopyRuns;
    socketPath_ = QDir(folder).filePath(name_ + QStringLiteral(".socket"));
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(name_ + QStringLiteral(".lock")));
    // Never given up for its age (Qt would after 30 s when it cannot tell whether the holder runs,
    // as after a change of host name): only a copy that no longer runs gives up its lock.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock()) {
        if (lock_->error() != QLockFile::LockFailedError) return Outcome::ThisCopyRuns;
        if (AskRunningCopyToComeForward()) return Outcome::HandedOver;
        qint64 holder = 0;
        QString host, application;
        const QString which = lock_->getLockInfo(&holder, &host, &application)
                                  ? QStringLiteral(" (process %1)").arg(holder)
                                  : QString();
        problem_ = QStringLiteral("a copy is already running on the display %1%2 but does not answer; "
                                  "end that copy or wait for it, then launch again")
                       .arg(QString::fromLocal8Bit(display_), which);
        return Outcome::NoAnswer;
    }
    onLaunchedAgain_ = std::move(onLaunchedAgain);
    Listen();
    return Outcome::ThisCopyRuns;
}

void SessionInstance::Listen() {
    handOver_ = std::make_unique<HandOver>(std::move(onLaunchedAgain_));
    if (!handOver_->Listen(socketPath_)) {
        problem_ = QStringLiteral("cannot listen at %1 (%2); launching the program again on this display will "
                                  "not bring this copy forward")
                       .arg(socketPath_, handOver_->ErrorString());
    }
}

bool SessionInstance::AskRunningCopyToComeForward() const {
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    while (!deadline.hasExpired()) {
        if (HandOver::Ask(socketPath_, deadline)) return true;
        QThread::msleep(std::min<qint64>(kConnectRetryMs, deadline.remainingTime()));
    }
    return false;
}
