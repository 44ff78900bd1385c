#pragma once

#include <cstdint>
#include <memory>

class Window;

// Transition types and options.
constexpr int32_t CGSFlip = 9;   // the window turns over around its vertical centre line
constexpr int32_t CGSSlide = 4;  // the old look slides away and the new one follows it in
constexpr int32_t CGSDown = 0;   // option: motion from top to bottom

// What a transition should do and to which window.
struct CGSTransitionRequestMBS {
    int32_t TransitionType = 0;
    int32_t TransitionOption = 0;
    // A transition is always played on a clear background; both flags are kept for the caller's
    // record only.
    bool HasBackColor = false;
    bool HasBackGround = false;
    std::weak_ptr<Window> Win;
};
