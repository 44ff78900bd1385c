#include "framework/SessionInstance.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cerrno>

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

// Why a local socket cannot be bound at the path; nothing when it can.
std::optional<QString> TooLongForASocket(const QString& path) {
    const qsizetype bytes = QFile::encodeName(path).size();
    const qsizetype most = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;
    if (bytes <= most) return std::nullopt;
    return QStringLiteral("the path %1 is too long for a local socket (%2 bytes; at most %3)").arg(path).arg(bytes).arg(most);
}

// The folder named after the program in the user's cache folder, made private when it is new. It
// serves only while it is a folder of the user's that no one else may enter, as a runtime folder is.
std::optional<QString> PrivateFolder(const QString& name, QStringList& whyNot) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = QDir(cache).filePath(name);
    const QByteArray native = QFile::encodeName(folder);
    QDir().mkpath(cache);
    struct stat status {};
    if ((::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST) || ::lstat(native.constData(), &status) != 0) {
        whyNot << QStringLiteral("cannot make the private folder %1 (%2)").arg(folder, qt_error_string(errno));
        return std::nullopt;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        whyNot << QStringLiteral("%1 is not a folder of the user's own").arg(folder);
        return std::nullopt;
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(native.constData(), S_IRWXU) != 0) {
        whyNot << QStringLiteral("cannot make %1 private (%2)").arg(folder, qt_error_string(errno));
        return std::nullopt;
    }
    return folder;
}
}  // namespace

SessionInstance::SessionInstance(const QString& name, const QByteArray& display)
    : display_(display),
      name_(name),
      fileNames_(display.isEmpty() ? name : name + QLatin1Char('-') + FileNamePart(display)) {}

SessionInstance::Outcome SessionInstance::Claim(std::function<void()> onLaunchedAgain) {
    onLaunchedAgain_ = std::move(onLaunchedAgain);
    QStringList whyNot;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        whyNot << QStringLiteral("there is no runtime folder of the user's own");
    } else if (const auto outcome = ClaimIn(runtime, whyNot)) {
        return *outcome;
    }
    if (const auto folder = PrivateFolder(name_, whyNot)) {
        if (const auto outcome = ClaimIn(*folder, whyNot)) return *outcome;
    }
    problem_ = QStringLiteral("cannot keep to one copy on the display %1: %2; this copy runs, and so may later launches")
                   .arg(QString::fromLocal8Bit(display_), whyNot.join(QStringLiteral("; ")));
    return Outcome::ThisCopyRuns;
}

// Nothing when the folder cannot hold the lock and the socket; whyNot then says why.
std::optional<SessionInstance::Outcome> SessionInstance::ClaimIn(const QString& folder, QStringList& whyNot) {
    const QDir dir(folder);
    const QString socketPath = dir.filePath(fileNames_ + QStringLiteral(".socket"));
    if (const auto tooLong = TooLongForASocket(socketPath)) {
        whyNot << *tooLong;
        return std::nullopt;
    }
    auto lock = std::make_unique<SessionLock>(dir.filePath(fileNames_ + QStringLiteral(".lock")));
    switch (lock->TryLock()) {
        case SessionLock::Outcome::Taken:
            return RunHere(std::move(lock), socketPath);
        case SessionLock::Outcome::HeldByAnother:
            return WaitForRunningCopy(std::move(lock), socketPath);
        case SessionLock::Outcome::CannotLock:
            break;
    }
    whyNot << QStringLiteral("cannot lock %1 (%2)").arg(lock->Path(), lock->ErrorString());
    return std::nullopt;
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
