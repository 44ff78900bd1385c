#pragma once

#include <QTimer>
#include <functional>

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

    std::function<void()> Action;

private:
    void Restart();
    void Fire();

    Window* owner_;
    QTimer timer_;
    int period_ = 1000;
    Mode mode_ = ModeOff;
};
