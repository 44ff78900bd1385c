#pragma once

#include <QImage>
#include <QRect>
#include <chrono>
#include <memory>

class TransitionSurface;
class Window;

// A transition of one window from the look it had when the transition was made to the look it has
// when the transition is invoked (nothing, once the window has closed).
//
// It plays in a frameless, click-through window of its own laid over the window's place, frame by
// frame on the calling thread, without running the event loop: no timer or other handler of the
// program runs while it plays. While it plays the window itself is made invisible, so that only
// the animation is seen.
class CGSTransitionMBS {
public:
    enum class Look { Flip, SlideDown };

    // Captures the window's present look; CGSConnectionMBS::NewTransition makes transitions.
    CGSTransitionMBS(Window& window, Look look);
    ~CGSTransitionMBS();

    CGSTransitionMBS(const CGSTransitionMBS&) = delete;
    CGSTransitionMBS& operator=(const CGSTransitionMBS&) = delete;

    // Starts the transition, to run over the given seconds: takes the window's present look and
    // shows the first frame.
    void Invoke(double seconds);
    // Plays the transition until it has run its course or the given seconds have passed since
    // Invoke, whichever comes first.
    void Wait(double seconds);
    // Removes the transition's window and gives the window its own look back.
    void Release();

    // Tests play transitions in zero time: nothing is captured or shown.
    static void PlayInZeroTime(bool zeroTime);

private:
    void PaintFrame(double progress);

    std::weak_ptr<Window> window_;
    Look look_;
    QRect bounds_;
    QImage from_;
    QImage to_;
    std::unique_ptr<TransitionSurface> surface_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::duration<double> duration_{0};
    double lookOpacity_ = 1;      // the window's own opacity, with which its looks are shown
    double hiddenOpacity_ = -1;  // the window's opacity while the transition hides it; -1 none
};
