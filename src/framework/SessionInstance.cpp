#include "framework/SessionInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>

#include "framework/XDisplay.h"

namespace {
// The running copy takes its name a moment before it listens, and one that ends gives it up: a
// launch that finds no one listening tries again.
constexpr int kRetryMs = 100;

// Display names stay readable in the meeting name up to this length; longer ones (a remote host's
// full name) become a digest of the same length, so that the name stays well inside the 107 bytes
// a local socket's name may have.
constexpr qsizetype kLongestDisplayPart = 32;

// The display's part of the name: the same for every spelling of one display.
QByteArray DisplayPart(const QByteArray& display) {
    const QByteArray normalised = XDisplay::Normalised(display);
    const QByteArray readable = normalised.toPercentEncoding(":");
    if (readable.size() <= kLongestDisplayPart) return readable;
    return QCryptographicHash::hash(normalised, QCryptographicHash::Sha256).toHex().left(kLongestDisplayPart);
}

// The user's number keeps users apart: the names are shared by every user of the machine.
QByteArray MeetingNameOf(const QString& name, const QByteArray& display) {
    QByteArray meeting = name.toUtf8() + '-' + QByteArray::number(::geteuid());
    if (!display.isEmpty()) meeting += '-' + DisplayPart(display);
    return meeting;
}
}  // namespace

SessionInstance::SessionInstance(const QString& name, const QByteArray& display)
    : display_(display), meetingName_(MeetingNameOf(name, display)) {}

// Until the deadline the launch asks the copy that holds the name, and takes the name itself once
// no copy holds it.
SessionInstance::Outcome SessionInstance::Claim(std::function<void()> onLaunchedAgain) {
    handOver_ = std::make_unique<HandOver>(std::move(onLaunchedAgain));
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    pid_t holder = 0;
    do {
        switch (handOver_->Listen(meetingName_)) {
            case HandOver::Listening::Started:
                return Outcome::ThisCopyRuns;
            case HandOver::Listening::Failed:
                return CannotKeepToOneCopy(QStringLiteral("cannot listen at @%1 (%2)")
                                               .arg(QString::fromUtf8(meetingName_), handOver_->ErrorString()));
            case HandOver::Listening::HeldByAnother:
                break;
        }
        const HandOver::Reply reply = HandOver::Ask(meetingName_, deadline);
        switch (reply.kind) {
            case HandOver::Reply::Kind::CameForward:
                handOver_.reset();
                return Outcome::HandedOver;
            case HandOver::Reply::Kind::OtherUser:
                return CannotKeepToOneCopy(QStringLiteral("@%1 is held by another user (user %2, process %3)")
                                               .arg(QString::fromUtf8(meetingName_))
                                               .arg(reply.user)
                                               .arg(reply.process));
            case HandOver::Reply::Kind::Silent:
            case HandOver::Reply::Kind::NoListener:
                break;
        }
        if (reply.process > 0) holder = reply.process;
        QThread::msleep(std::min<qint64>(kRetryMs, deadline.remainingTime()));
    } while (!deadline.hasExpired());
    handOver_.reset();
    const QString which = holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString();
    problem_ = QStringLiteral("a copy is already running on the display %1%2 but does not answer; "
                              "end that copy or wait for it, then launch again")
                   .arg(QString::fromLocal8Bit(display_), which);
    return Outcome::NoAnswer;
}

SessionInstance::Outcome SessionInstance::CannotKeepToOneCopy(const QString& why) {
    handOver_.reset();
    problem_ = QStringLiteral("cannot keep to one copy on the display %1: %2; this copy runs, and so may later launches")
                   .arg(QString::fromLocal8Bit(display_), why);
    return Outcome::ThisCopyRuns;
}
