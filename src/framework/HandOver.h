#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QLocalSocket;

// The hand-over between launches of the program on one display, one line each way over a local
// socket: a later launch asks, the running copy comes forward and then answers. The running copy
// listens; a later launch asks.
//
// The socket is open to any process of the user's, so the running copy keeps it from being
// worn out: a connection that has not asked within kRequestTimeoutMs is dropped, at most
// kMostUnasked connections wait to ask at once (a new one drops the one that has waited longest),
// and a copy that cannot take a connection (no file descriptor left) goes on listening and takes
// connections again kRetakeMs later, said once a run on stderr. The copy takes the connections
// itself rather than through QLocalServer, which stops listening for good when one cannot be taken.
class HandOver {
public:
    explicit HandOver(std::function<void()> onLaunchedAgain);
    // Stops listening and removes the socket.
    ~HandOver();

    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // Listens at path, in place of whatever a copy that no longer runs left there: only the
    // holder of the display's lock listens. False when it cannot; ErrorString says why.
    bool Listen(const QString& path);
    const QString& ErrorString() const { return error_; }

    // Asks the copy listening at path to come forward, waiting for its answer until the deadline;
    // false when no copy takes the connection at once, or it closes or the deadline passes before
    // the answer.
    static bool Ask(const QString& path, const QDeadlineTimer& deadline);

    // A launch asks the moment it has connected; this is long past that even on a busy machine.
    static constexpr int kRequestTimeoutMs = 2000;
    // Far more launches than a person starts at once.
    static constexpr qsizetype kMostUnasked = 32;
    // How soon a copy that could not take a connection tries again; a launch waits far longer.
    static constexpr int kRetakeMs = 1000;

private:
    void TakeConnection();
    void TakeLater(int error);
    void Wait(QLocalSocket* launch);
    void AnswerWhenAsked(QLocalSocket* launch);
    void Forget(QLocalSocket* launch);
    void Drop(QLocalSocket* launch);

    std::function<void()> onLaunchedAgain_;
    QString path_;
    int listening_ = -1;
    std::unique_ptr<QSocketNotifier> incoming_;
    QTimer retake_;
    bool retakeTold_ = false;
    QString error_;
    QObject launches_;  // the parent of every connection taken
    // Connections that have not asked yet, the longest waiting first.
    QList<QPointer<QLocalSocket>> unasked_;
};
