#include "guides/GuideOpener.h"

#include "core/GlobalModule.h"
#include "guides/ShadeGuideWin.h"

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
}  // namespace GuideOpener
