#include "framework/HandOver.h"

#include <QLocalSocket>
#include <cstdio>

namespace {
// A copy that is stopped or hung still has its connections accepted by the system, so only the
// answer tells that it heard.
const QByteArray kRequest = QByteArrayLiteral("launched again\n");
const QByteArray kAnswer = QByteArrayLiteral("came forward\n");
}  // namespace

HandOver::HandOver(std::function<void()> onLaunchedAgain) : onLaunchedAgain_(std::move(onLaunchedAgain)) {
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { TakeConnections(); });
    listeningCheck_.setInterval(kListeningCheckMs);
    listeningCheck_.setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(&listeningCheck_, &QTimer::timeout, &server_, [this] { ListenAgainIfStopped(); });
}

// Bound where it is named: Qt's way of binding aside and renaming into place leaves a hidden folder
// behind in the runtime folder whenever a launch is killed meanwhile. The folder is the user's own
// alone, so the socket needs no permissions of its own.
bool HandOver::Listen(const QString& path) {
    path_ = path;
    QLocalServer::removeServer(path);
    if (!server_.listen(path)) return false;
    listeningCheck_.start();
    return true;
}

void HandOver::TakeConnections() {
    while (QLocalSocket* launch = server_.nextPendingConnection()) {
        unasked_.removeIf([](const QPointer<QLocalSocket>& waiting) { return waiting.isNull(); });
        if (unasked_.size() >= kMostUnasked) Drop(unasked_.takeFirst());
        unasked_.append(launch);
        AnswerWhenAsked(launch);
    }
}

// A connection that closes early, says anything else or says nothing in time is dropped unanswered.
void HandOver::AnswerWhenAsked(QLocalSocket* launch) {
    QObject::connect(launch, &QLocalSocket::disconnected, launch, &QObject::deleteLater);
    QTimer::singleShot(kRequestTimeoutMs, launch, [this, launch] {
        if (unasked_.contains(launch)) Drop(launch);
    });
    QObject::connect(launch, &QLocalSocket::readyRead, launch, [this, launch] {
        if (launch->bytesAvailable() < kRequest.size()) return;
        if (launch->read(kRequest.size()) != kRequest) {
            Drop(launch);
            return;
        }
        Forget(launch);
        // Coming forward may run an event loop of its own (a message), in which a launch that gave
        // up closes and its socket goes: so it runs apart from the socket's signal, and only a
        // launch that still waits is answered.
        QMetaObject::invokeMethod(
            &server_,
            [this, waiting = QPointer<QLocalSocket>(launch)] {
                if (onLaunchedAgain_) onLaunchedAgain_();
                if (!waiting) return;
                waiting->write(kAnswer);
                // Writes the answer first.
                waiting->disconnectFromServer();
            },
            Qt::QueuedConnection);
    });
}

void HandOver::Forget(QLocalSocket* launch) {
    unasked_.removeIf([launch](const QPointer<QLocalSocket>& waiting) { return waiting.isNull() || waiting == launch; });
}

void HandOver::Drop(QLocalSocket* launch) {
    if (!launch) return;
    Forget(launch);
    launch->abort();
    launch->deleteLater();
}

void HandOver::ListenAgainIfStopped() {
    if (server_.isListening()) return;
    if (!stopTold_) {
        stopTold_ = true;
        std::fprintf(stderr, "orvalentique: stopped listening for later launches at %s (%s); listening there again\n",
                     qPrintable(path_), qPrintable(server_.errorString()));
    }
    QLocalServer::removeServer(path_);
    server_.listen(path_);
}

bool HandOver::Ask(const QString& path, const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(path);
    // A local socket connects at once or not at once: a copy that has not listened yet is not
    // found, and one whose queue of connections is full (it stopped long ago) leaves the socket
    // waiting, which Qt would spin on.
    if (!socket.waitForConnected(0)) {
        socket.abort();
        return false;
    }
    socket.write(kRequest);
    QByteArray answer;
    while (answer.size() < kAnswer.size() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
        answer += socket.readAll();
    }
    return answer.startsWith(kAnswer);
}
