#pragma once

#include <QTimer>
#include <functional>
#include <memory>

class Window;

// A timer control of a window: Action runs every Period milliseconds (ModeMultiple) or once
// (ModeSingle). It starts counting as soon as it has a mode and a period, and stops with its window.
class Timer {
public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    explicit Timer(Window* owner = nullptr);
    ~Timer();

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetPeriod(int milliseconds);
    int Period() const { return period_; }
    void SetMode(Mode mode);
    Mode CurrentMode() const { return mode_; }
    void Stop();
    // A repeating timer with nothing to do stops counting, keeping its mode and period, and keeps
    // untilWoken (what is to wake it) until it counts again. Wake, also from inside what wakes it,
    // has the action run from the event loop right after and the timer count again from then; it
    // does nothing unless the timer rests.
    void Rest(std::shared_ptr<void> untilWoken);
    void Wake();
    bool Resting() const { return resting_; }

    std::function<void()> Action;

private:
    void Restart();
    void EndRest();
    void Fire();

    Window* owner_;
    QTimer timer_;
    int period_ = 1000;
    Mode mode_ = ModeOff;
    bool resting_ = false;
    bool waking_ = false;
    std::shared_ptr<void> untilWoken_;
};
