#pragma once

#include <sys/types.h>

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
// socket in the abstract namespace: a later launch asks, the running copy comes forward and then
// answers. Such a socket has no file, so no cleaner can remove or replace it, and the system gives
// its name up when the copy ends, however it ends: holding the name is what makes a copy the
// running one.
//
// Any process on the machine may bind a name or connect to one, so each side checks the other's
// user: the running copy drops a connection of another user's unanswered, and a launch believes
// no listener of another user's.
//
// The running copy also keeps its socket from being worn out by the user's own processes: a
// connection that has not asked within kRequestTimeoutMs is dropped, at most kMostUnasked
// connections wait to ask at once (a new one drops the one that has waited longest), and a copy
// that cannot take a connection (no file descriptor left) goes on listening and takes connections
// again kRetakeMs later, said once a run on stderr. The copy takes the connections itself rather
// than through QLocalServer, which stops listening for good when one cannot be taken.
class HandOver {
public:
    explicit HandOver(std::function<void()> onLaunchedAgain);
    // Stops listening, which gives the name up.
    ~HandOver();

    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    enum class Listening {
        Started,        // the name is this object's until it is destroyed
        HeldByAnother,  // some process holds the name
        Failed,         // ErrorString says why
    };
    // Listens under the name (without the abstract namespace's leading zero byte).
    Listening Listen(const QByteArray& name);
    const QString& ErrorString() const { return error_; }

    struct Reply {
        enum class Kind {
            CameForward,  // a copy of the user's answered
            NoListener,   // no process listens under the name (yet)
            Silent,       // a process of the user's holds it but did not answer by the deadline
            OtherUser,    // a process of another user's listens under the name; nothing was sent
        };
        Kind kind = Kind::NoListener;
        // The listener, known only once the connection was taken: 0 when it was not.
        pid_t process = 0;
        uid_t user = 0;
    };
    // Asks the copy listening under the name to come forward, waiting for its answer until the
    // deadline.
    static Reply Ask(const QByteArray& name, const QDeadlineTimer& deadline);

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
    QByteArray name_;
    int listening_ = -1;
    std::unique_ptr<QSocketNotifier> incoming_;
    QTimer retake_;
    bool retakeTold_ = false;
    QString error_;
    QObject launches_;  // the parent of every connection taken
    // Connections that have not asked yet, the longest waiting first.
    QList<QPointer<QLocalSocket>> unasked_;
};
