#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "framework/HandOver.h"

// One running copy of the program per user and X display. The first copy on a display listens
// under a name made of the user's number and the display's (see HandOver); a later launch on that
// display finds the name taken and asks the running copy to come forward, and the copy answers
// once it has. Copies on other displays of the same user (a VNC or remote session beside the
// desktop) neither meet nor hinder each other.
//
// The name lives in no folder, so every launch meets the copy whatever its environment, nothing
// on disk can split or silence them, and machines that share a home folder never meet. Such names
// belong to a network namespace: a launch from a sandbox with a network of its own does not meet
// a copy outside it. Where another user holds the name, nothing of theirs is believed: every
// launch runs and says why.
class SessionInstance {
public:
    // name: the start of the name the copies meet under.
    // display: the X display the program shows on, in any of its spellings (see XDisplay).
    SessionInstance(const QString& name, const QByteArray& display);

    SessionInstance(const SessionInstance&) = delete;
    SessionInstance& operator=(const SessionInstance&) = delete;

    enum class Outcome {
        ThisCopyRuns,  // from now on onLaunchedAgain runs, from the event loop, at each later launch
        HandedOver,    // another copy runs on the display and has come forward
        NoAnswer,      // another copy holds the display's name but did not answer in time
    };
    // Blocks for up to kAnswerTimeoutMs when another copy holds the name.
    Outcome Claim(std::function<void()> onLaunchedAgain);

    // What went wrong, in one line: why the hand-over failed (NoAnswer), or why this copy cannot
    // keep later launches from running beside it or reach it (ThisCopyRuns); empty when nothing did.
    const QString& Problem() const { return problem_; }

    // The abstract socket's name the copies on the display meet under, without its leading zero.
    const QByteArray& MeetingName() const { return meetingName_; }

    // How long a launch waits for the running copy, from its first try to connect to the answer.
    // It covers a copy that has taken the name but does not listen yet, and a copy busy for a
    // moment (coming forward may play a transition).
    static constexpr int kAnswerTimeoutMs = 5000;

private:
    Outcome CannotKeepToOneCopy(const QString& why);

    QByteArray display_;
    QByteArray meetingName_;
    std::unique_ptr<HandOver> handOver_;
    QString problem_;
};
