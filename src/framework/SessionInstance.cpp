#include "framework/SessionInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {
QString InRuntimeFolder(const QString& fileName) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(fileName);
}

// The running copy takes its lock a moment before it listens, so a launch at that moment waits.
constexpr int kConnectAttempts = 20;
constexpr int kConnectWaitMs = 100;
}  // namespace

SessionInstance::SessionInstance(const QString& name)
    : socketPath_(InRuntimeFolder(name + QStringLiteral(".socket"))), lock_(InRuntimeFolder(name + QStringLiteral(".lock"))) {
    // Never given up for its age (Qt would after 30 s when it cannot tell whether the holder runs,
    // as after a change of host name): only a copy that no longer runs gives up its lock.
    lock_.setStaleLockTime(0);
}

bool SessionInstance::Claim(std::function<void()> onLaunchedAgain) {
    if (!lock_.tryLock()) {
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
