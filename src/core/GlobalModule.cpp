/*
 * Holds the state every window shares and picks the guides' screen. Reset puts each value back to
 * its start-up state, with items keeping its one empty slot; the two reference globals bind
 * objects made with new and never deleted, so no exit handler destroys them.
 */
#include "core/GlobalModule.h"

#include "framework/Screens.h"
#include "settings/PrefClass.h"

namespace GlobalModule {
std::shared_ptr<PrefClass> MyPref;
bool ShadeWinOpenValue = false;
bool UnderlineWinOpenValue = false;
bool RectangleWinOpenValue = false;
int32_t CurrScreenNum = 0;
QString CurrGuideType;
int32_t myProcessID = 0;
std::shared_ptr<MyCocoaStatusItemMBS>& e = *new std::shared_ptr<MyCocoaStatusItemMBS>();
std::vector<std::shared_ptr<void>>& items = *new std::vector<std::shared_ptr<void>>{nullptr};

ScreenInfo GuideScreenFor(int32_t screenNumber) {
    // With two screens, number 1 gives the second screen; 2 or -1 gives Screen(0).
    if (screenNumber >= 0 && screenNumber < ScreenCount()) return Screen(screenNumber);
    return Screen(0);
}

ScreenInfo GuideScreen() { return GuideScreenFor(CurrScreenNum); }

void Reset() {
    MyPref.reset();
    PrefClass::ResetSaveFailureNotice();
    ShadeWinOpenValue = false;
    UnderlineWinOpenValue = false;
    RectangleWinOpenValue = false;
    CurrScreenNum = 0;
    CurrGuideType.clear();
    myProcessID = 0;
    e.reset();
    items.assign(1, nullptr);
}
}  // namespace GlobalModule
