#pragma once

#include "pack/NSStatusItemMBS.h"

// The program's status-bar item. A click does nothing of the program's own: the item opens its
// menu by itself.
class MyCocoaStatusItemMBS : public NSStatusItemMBS {
public:
    void Event_Action() override { run(); }
    void Event_DoubleAction() override {}
    void run() {}
};
