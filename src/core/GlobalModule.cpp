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

ScreenInfo GuideScreen() {
    if (CurrScreenNum >= 0 && CurrScreenNum < ScreenCount()) return Screen(CurrScreenNum);
    return Screen(0);
}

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
