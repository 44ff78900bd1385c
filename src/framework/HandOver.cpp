#include "framework/HandOver.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QLocalSocket>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// A copy that is stopped or hung still has its connections accepted by the system, so only the
// answer tells that it heard.
const QByteArray kRequest = QByteArrayLiteral("launched again\n");
const QByteArray kAnswer = QByteArrayLiteral("came forward\n");

// Connections the system holds for the copy until it takes them.
constexpr int kBacklog = 64;
}  // namespace

HandOver::HandOver(std::function<void()> onLaunchedAgain) : onLaunchedAgain_(std::move(onLaunchedAgain)) {
    retake_.setSingleShot(true);
    retake_.setInterval(kRetakeMs);
    QObject::connect(&retake_, &QTimer::timeout, &launches_, [this] {
        incoming_->setEnabled(true);
        TakeConnection();
    });
}

HandOver::~HandOver() {
    incoming_.reset();
    if (listening_ < 0) return;
    ::close(listening_);
    QFile::remove(path_);
}

// Bound where it is named: binding aside and renaming into place (as QLocalServer does) leaves a
// hidden folder behind in the runtime folder whenever a launch is killed meanwhile. The folder is
// the user's own alone, so the socket needs no permissions of its own.
bool HandOver::Listen(const QString& path) {
    path_ = path;
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof address.sun_path)) {
        error_ = qt_error_string(ENAMETOOLONG);
        return false;
    }
    std::memcpy(address.sun_path, native.constData(), native.size());
    QFile::remove(path);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listening < 0 || ::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, kBacklog) != 0) {
        error_ = qt_error_string(errno);
        if (listening >= 0) ::close(listening);
        return false;
    }
    listening_ = listening;
    incoming_ = std::make_unique<QSocketNotifier>(QSocketNotifier::Read);
    QObject::connect(incoming_.get(), &QSocketNotifier::activated, &launches_, [this] { TakeConnection(); });
    // Used through its pointer once before TakeLater needs it: TakeLater runs with no descriptor
    // left, where UndefinedBehaviorSanitizer cannot check a type it has not seen (it needs a pipe).
    incoming_->setSocket(listening_);
    incoming_->setEnabled(true);
    return true;
}

// One connection at a time, as the notifier reports another for as long as one is queued: the
// connections dropped meanwhile are freed by the event loop in between, so that a flood of them
// never holds more than a few at once.
void HandOver::TakeConnection() {
    const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) TakeLater(errno);
        return;
    }
    auto* launch = new QLocalSocket(&launches_);
    if (!launch->setSocketDescriptor(connection)) {
        ::close(connection);
        delete launch;
        return;
    }
    Wait(launch);
}

// The connection stays queued meanwhile; the notifier would report it again and again.
void HandOver::TakeLater(int error) {
    incoming_->setEnabled(false);
    retake_.start();
    if (retakeTold_) return;
    retakeTold_ = true;
    std::fprintf(stderr, "orvalentique: cannot take a later launch's connection at %s for now (%s); trying again\n",
                 qPrintable(path_), qPrintable(qt_error_string(error)));
}

void HandOver::Wait(QLocalSocket* launch) {
    unasked_.removeIf([](const QPointer<QLocalSocket>& waiting) { return waiting.isNull(); });
    if (unasked_.size() >= kMostUnasked) Drop(unasked_.takeFirst());
    unasked_.append(launch);
    AnswerWhenAsked(launch);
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
            &launches_,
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
