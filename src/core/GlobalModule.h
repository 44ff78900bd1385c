#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Screens.h"

class PrefClass;
class MyCocoaStatusItemMBS;

// The state that every window of the program shares, alive from start to shut-down.
namespace GlobalModule {
extern std::shared_ptr<PrefClass> MyPref;
extern bool ShadeWinOpenValue;
extern bool UnderlineWinOpenValue;
extern bool RectangleWinOpenValue;
extern int32_t CurrScreenNum;
extern QString CurrGuideType;
extern int32_t myProcessID;
// The status item and its menu's items hold Qt objects: they are never destroyed by the exit
// handlers, which may run after Qt is gone; Reset lets go of them.
extern std::shared_ptr<MyCocoaStatusItemMBS>& e;
// Keeps every item of the status menu alive; index 0 is an empty slot.
extern std::vector<std::shared_ptr<void>>& items;

// The screen the guides use for a chosen screen number. A chosen screen that is not attached (a
// second screen unplugged) falls back to the first screen, so a guide always opens where the user
// can see it.
ScreenInfo GuideScreenFor(int32_t screenNumber);
// The screen the guides use now: GuideScreenFor(CurrScreenNum).
ScreenInfo GuideScreen();

// The program's own process, found again in the system's process list (core/ProcessHelpers.cpp).
void GetMyProcessIDMethod();
void HideMyProcessMethod();
void ShowIfHideMeMethod();
void FrontMostMethod();

// Builds the status-bar item and its menu (menus/StatusMenu.cpp).
void CreateMenubarMethodNew();

// Returns the module state to what it is before start-up; shut-down and tests use it.
void Reset();
}  // namespace GlobalModule
