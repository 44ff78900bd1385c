/*
 * Makes transitions for the program's windows, refusing all of them while a file-wide flag is set.
 */
#include "pack/CGSConnectionMBS.h"

#include "framework/Window.h"
#include "pack/CGSTransitionMBS.h"

namespace {
// Shared by every connection.
bool refused = false;
}  // namespace

std::weak_ptr<Window> CGSConnectionMBS::CGSWindow(Window& window) const { return window.weak_from_this(); }

std::shared_ptr<CGSTransitionMBS> CGSConnectionMBS::NewTransition(const CGSTransitionRequestMBS& request) const {
    if (refused) return nullptr;
    const std::shared_ptr<Window> window = request.Win.lock();
    // A window that is gone or closed gets no transition.
    if (!window || window->IsClosed()) return nullptr;
    if (request.TransitionType == CGSFlip) {
        return std::make_shared<CGSTransitionMBS>(*window, CGSTransitionMBS::Look::Flip);
    }
    if (request.TransitionType == CGSSlide && request.TransitionOption == CGSDown) {
        return std::make_shared<CGSTransitionMBS>(*window, CGSTransitionMBS::Look::SlideDown);
    }
    // Only flip, and slide with the downward option, are made; every other request yields nullptr.
    return nullptr;
}

void CGSConnectionMBS::RefuseTransitions(bool refuse) { refused = refuse; }
