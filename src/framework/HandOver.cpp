#include "framework/HandOver.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {
// A copy that is stopped or hung still has its connections accepted by the system, so only the
// answer tells that it heard.
const QByteArray kRequest = QByteArrayLiteral("launched again\n");
const QByteArray kAnswer = QByteArrayLiteral("came forward\n");

// Connections the system holds for the copy until it takes them.
constexpr int kBacklog = 64;

// An abstract name is every byte of the address after the leading zero byte, so its length is
// part of the name: both sides give exactly the name's bytes.
struct AbstractAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};
std::optional<AbstractAddress> AddressOf(const QByteArray& name) {
    AbstractAddress abstract;
    if (name.size() >= qsizetype(sizeof abstract.address.sun_path)) return std::nullopt;
    abstract.address.sun_family = AF_UNIX;
    std::memcpy(abstract.address.sun_path + 1, name.constData(), name.size());
    abstract.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return abstract;
}

// Who is at the other end: for a launch, the copy as it was when it started listening; for the
// copy, the launch as it was when it connected.
ucred Peer(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) peer.uid = uid_t(-1);
    return peer;
}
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
    if (listening_ >= 0) ::close(listening_);
}

// Close-on-exec, so that no program the copy starts keeps the name once the copy has ended.
HandOver::Listening HandOver::Listen(const QByteArray& name) {
    name_ = name;
    const auto abstract = AddressOf(name);
    if (!abstract) {
        error_ = qt_error_string(ENAMETOOLONG);
        return Listening::Failed;
    }
    const auto* address = reinterpret_cast<const sockaddr*>(&abstract->address);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listening < 0 || ::bind(listening, address, abstract->length) != 0 || ::listen(listening, kBacklog) != 0) {
        const int error = errno;
        if (listening >= 0) ::close(listening);
        if (error == EADDRINUSE) return Listening::HeldByAnother;
        error_ = qt_error_string(error);
        return Listening::Failed;
    }
    listening_ = listening;
    incoming_ = std::make_unique<QSocketNotifier>(QSocketNotifier::Read);
    QObject::connect(incoming_.get(), &QSocketNotifier::activated, &launches_, [this] { TakeConnection(); });
    // Used through its pointer once before TakeLater needs it: TakeLater runs with no descriptor
    // left, where UndefinedBehaviorSanitizer cannot check a type it has not seen (it needs a pipe).
    incoming_->setSocket(listening_);
    incoming_->setEnabled(true);
    return Listening::Started;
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
    if (Peer(connection).uid != ::geteuid()) {
        ::close(connection);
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
    std::fprintf(stderr, "orvalentique: cannot take a later launch's connection at @%s for now (%s); trying again\n",
                 name_.constData(), qPrintable(qt_error_string(error)));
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

HandOver::Reply HandOver::Ask(const QByteArray& name, const QDeadlineTimer& deadline) {
    Reply reply;
    const auto abstract = AddressOf(name);
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (!abstract || descriptor < 0) {
        if (descriptor >= 0) ::close(descriptor);
        return reply;
    }
    // A local socket connects at once or not at all: a copy that does not listen yet is not
    // found, and one whose queue of connections is full (it stopped long ago) refuses for now.
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&abstract->address), abstract->length) != 0) {
        if (errno == EAGAIN) reply.kind = Reply::Kind::Silent;
        ::close(descriptor);
        return reply;
    }
    const ucred peer = Peer(descriptor);
    reply.process = peer.pid;
    reply.user = peer.uid;
    if (peer.uid != ::geteuid()) {
        ::close(descriptor);
        reply.kind = Reply::Kind::OtherUser;
        return reply;
    }
    QLocalSocket socket;
    socket.setSocketDescriptor(descriptor);
    socket.write(kRequest);
    QByteArray answer;
    while (answer.size() < kAnswer.size() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
        answer += socket.readAll();
    }
    reply.kind = answer.startsWith(kAnswer) ? Reply::Kind::CameForward : Reply::Kind::Silent;
    return reply;
}
