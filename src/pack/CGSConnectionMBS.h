#pragma once

#include <memory>

#include "pack/CGSTransitionRequestMBS.h"

class CGSTransitionMBS;
class Window;

// A connection to the window server, through which transitions of the program's windows are made.
class CGSConnectionMBS {
public:
    // The window-server side of a window: a reference that does not keep the window alive. Empty
    // when nothing owns the window.
    std::weak_ptr<Window> CGSWindow(Window& window) const;

    // Prepares a transition and captures the window's look as it is now. nullptr when none can be
    // made: no live window, an unknown type, or transitions refused (below).
    std::shared_ptr<CGSTransitionMBS> NewTransition(const CGSTransitionRequestMBS& request) const;

    // Makes every NewTransition fail from now on (or succeed again); tests use it.
    static void RefuseTransitions(bool refuse);
};
