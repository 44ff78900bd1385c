#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QLocalServer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QLocalSocket;

// The hand-over between launches of the program on one display, one line each way over a local
// socket: a later launch asks, the running copy comes forward and then answers. The running copy
// listens; a later launch asks.
//
// The socket is open to any process of the user's, so the running copy keeps it from being
// worn out: a connection that has not asked within kRequestTimeoutMs is dropped, at most
// kMostUnasked connections wait to ask at once (a new one drops the one that has waited longest),
// and a server that stops listening (Qt closes it when it cannot take a connection, as when the
// process has no file descriptor left) listens again, said once a run on stderr.
class HandOver {
public:
    explicit HandOver(std::function<void()> onLaunchedAgain);

    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // Listens at path, in place of whatever a copy that no longer runs left there: only the
    // holder of the display's lock listens. False when it cannot; ErrorString says why.
    bool Listen(const QString& path);
    QString ErrorString() const { return server_.errorString(); }

    // Asks the copy listening at path to come forward, waiting for its answer until the deadline;
    // false when no copy takes the connection at once, or it closes or the deadline passes before
    // the answer.
    static bool Ask(const QString& path, const QDeadlineTimer& deadline);

    // A launch asks the moment it has connected; this is long past that even on a busy machine.
    static constexpr int kRequestTimeoutMs = 2000;
    // Far more launches than a person starts at once.
    static constexpr qsizetype kMostUnasked = 32;
    // How soon a server that stopped listening listens again.
    static constexpr int kListeningCheckMs = 1000;

private:
    void TakeConnections();
    void AnswerWhenAsked(QLocalSocket* launch);
    void Forget(QLocalSocket* launch);
    void Drop(QLocalSocket* launch);
    void ListenAgainIfStopped();

    std::function<void()> onLaunchedAgain_;
    QString path_;
    QLocalServer server_;
    // Connections that have not asked yet, the longest waiting first.
    QList<QPointer<QLocalSocket>> unasked_;
    QTimer listeningCheck_;
    bool stopTold_ = false;
};
