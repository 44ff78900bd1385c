#include "guides/GuideOpener.h"

#include "core/GlobalModule.h"
#include "guides/RectangleGuideWin.h"
#include "guides/ShadeGuideWin.h"
#include "guides/UnderlineGuideWin.h"

namespace GuideOpener {
void OpenShadeGuide() {
    const auto guide = ShadeGuideWin::Instance();
    guide->Show();
    guide->PlaceOnGuideScreen();
}

// The strip starts at the guide screen's left edge; its image sets the height and its tick the top.
void OpenUnderlineGuide() {
    const auto guide = UnderlineGuideWin::Instance();
    guide->Show();
    guide->PlaceOnGuideScreen();
}

void OpenRectangleGuide() {
    const auto guide = RectangleGuideWin::Instance();
    guide->Show();
    guide->PlaceOnGuideScreen();
}

// Referring to a guide window class creates a window, so each guide is named only when its
// guide-open flag says it is open.
void FollowScreens() {
    if (GlobalModule::ShadeWinOpenValue) ShadeGuideWin::Instance()->PlaceOnGuideScreen();
    if (GlobalModule::UnderlineWinOpenValue) UnderlineGuideWin::Instance()->PlaceOnGuideScreen();
    if (GlobalModule::RectangleWinOpenValue) RectangleGuideWin::Instance()->PlaceOnGuideScreen();
}
}  // namespace GuideOpener
