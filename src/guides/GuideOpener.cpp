#include "guides/GuideOpener.h"

#include "core/GlobalModule.h"
#include "guides/RectangleGuideWin.h"
#include "guides/ShadeGuideWin.h"
#include "guides/UnderlineGuideWin.h"

namespace GuideOpener {
// The screen is read afresh for each bound, as the screens may change between two reads.
void OpenShadeGuide() {
    const auto guide = ShadeGuideWin::Instance();
    guide->Show();
    guide->SetLeft(GlobalModule::GuideScreen().Left);
    guide->SetTop(GlobalModule::GuideScreen().Top);
    guide->SetWidth(GlobalModule::GuideScreen().Width);
    guide->SetHeight(GlobalModule::GuideScreen().Height);
    guide->MakeShadeImageMethod();
}

// The strip starts at the guide screen's left edge; its image sets the height and its tick the top.
void OpenUnderlineGuide() {
    const auto guide = UnderlineGuideWin::Instance();
    guide->Show();
    guide->SetLeft(GlobalModule::GuideScreen().Left);
    guide->SetWidth(GlobalModule::GuideScreen().Width);
    guide->MakeUnderlineImageMethod();
}

// Placed as the underline guide is: at the guide screen's left edge, as wide as that screen.
void OpenRectangleGuide() {
    const auto guide = RectangleGuideWin::Instance();
    guide->Show();
    guide->SetLeft(GlobalModule::GuideScreen().Left);
    guide->SetWidth(GlobalModule::GuideScreen().Width);
    guide->MakeRectangleImageMethod();
}
}  // namespace GuideOpener
