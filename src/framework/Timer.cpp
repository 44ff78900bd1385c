#include "framework/Timer.h"

#include <utility>

#include "framework/Desktop.h"
#include "framework/HandlerGuard.h"
#include "framework/Window.h"

Timer::Timer(Window* owner) : owner_(owner) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
    if (owner_) owner_->AddTimer(this);
}

Timer::~Timer() {
    if (owner_) owner_->RemoveTimer(this);
}

void Timer::SetPeriod(int milliseconds) {
    period_ = milliseconds;
    Restart();
}

void Timer::SetMode(Mode mode) {
    mode_ = mode;
    Restart();
}

void Timer::Stop() {
    mode_ = ModeOff;
    EndRest();
    timer_.stop();
}

void Timer::Rest(std::shared_ptr<void> untilWoken) {
    if (mode_ != ModeMultiple) return;
    timer_.stop();
    resting_ = true;
    untilWoken_ = std::move(untilWoken);
}

void Timer::Wake() {
    if (!std::exchange(resting_, false)) return;
    waking_ = true;
    timer_.start(0);
}

void Timer::EndRest() {
    resting_ = false;
    waking_ = false;
    untilWoken_.reset();
}

void Timer::Restart() {
    EndRest();
    timer_.stop();
    if (mode_ == ModeOff) return;
    timer_.setSingleShot(mode_ == ModeSingle);
    timer_.start(period_);
}

void Timer::Fire() {
    if (waking_) {
        // What woke the timer is let go here, outside whatever called Wake.
        EndRest();
        timer_.start(period_);
    }
    if (mode_ == ModeSingle) mode_ = ModeOff;
    // The window stays alive while its own timer runs, even if the action closes it.
    const auto keepAlive = owner_ ? owner_->KeepAlive() : nullptr;
    // A tick sees one pointer and one set of modifier keys, read at most once.
    const Desktop::Snapshot desktopState;
    if (Action) CatchAndReport("timer", Action);
}
