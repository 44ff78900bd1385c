#pragma once

#include "pack/OverlayMBS.h"

// The rectangle guide's reading-band overlay: a tint over the band that takes no part in the
// mouse, so every event it might see is left unhandled.
class MyOverlay : public OverlayMBS {
public:
    using OverlayMBS::OverlayMBS;

    bool Event_MouseDragged(int x, int y) override;
    bool Event_MouseDown(int x, int y) override;
    bool Event_MouseUp(int x, int y) override;
    bool Event_MouseMoved(int x, int y) override;
    void Event_WindowBoundsChanged() override;
};
