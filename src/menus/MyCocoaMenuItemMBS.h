#pragma once

#include <QString>

#include "pack/NSMenuItemMBS.h"

// An entry of the status menu; its tag says which.
class MyCocoaMenuItemMBS : public NSMenuItemMBS {
public:
    void Event_Action() override;

private:
    static void CloseOpenGuides();
    static void StoreGuideKind(const QString& kind);
};
