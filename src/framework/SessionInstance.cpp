#include "framework/SessionInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include "framework/XDisplay.h"

namespace {
// The running copy takes its lock a moment before it listens, so a launch at that moment waits.
constexpr int kConnectAttempts = 20;
constexpr int kConnectWaitMs = 100;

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
    : name_(display.isEmpty() ? name : name + QLatin1Char('-') + FileNamePart(display)) {}

bool SessionInstance::Claim(std::function<void()> onLaunchedAgain) {
    // Without a runtime folder of the user's own there is no place to meet, nor one to lock: the
    // program then runs as it would without the rule rather than not at all.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) return true;
    socketPath_ = QDir(folder).filePath(name_ + QStringLiteral(".socket"));
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(name_ + QStringLiteral(".lock")));
    // Never given up for its age (Qt would after 30 s when it cannot tell whether the holder runs,
    // as after a change of host name): only a copy that no longer runs gives up its lock.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock()) {
        if (lock_->error() != QLockFile::LockFailedError) return true;
        TellRunningCopy();
        return false;
    }
    onLaunchedAgain_ = std::move(onLaunchedAgain);
    // With an access option Qt makes the socket aside and renames it into place, which also
    // replaces a socket file left by a copy that crashed.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
        while (QLocalSocket* launch = server_.nextPendingConnection()) {
            launch->deleteLater();
            if (onLaunchedAgain_) onLaunchedAgain_();
        }
    });
    server_.listen(socketPath_);
    return true;
}

// Connecting is the whole message.
void SessionInstance::TellRunningCopy() const {
    QLocalSocket socket;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(kConnectWaitMs)) {
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(kConnectWaitMs);
    }
}
