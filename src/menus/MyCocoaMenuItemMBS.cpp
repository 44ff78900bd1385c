#include "menus/MyCocoaMenuItemMBS.h"

#include "core/App.h"
#include "core/GlobalModule.h"
#include "guides/RectangleGuideWin.h"
#include "guides/ShadeGuideWin.h"
#include "guides/UnderlineGuideWin.h"
#include "settings/PrefClass.h"
#include "windows/AboutWin.h"
#include "windows/PrefWin.h"

void MyCocoaMenuItemMBS::Event_Action() {
    switch (tag) {
        case 1: {  // Shade Guide
            CloseOpenGuides();
            StoreGuideKind(QStringLiteral("Shade"));
            // The earlier window was closed above, so this is a fresh one with the geometry it
            // is created with.
            const auto guide = ShadeGuideWin::Instance();
            guide->Show();
            guide->MakeShadeImageMethod();
            break;
        }
        case 2: {  // Underline Guide
            CloseOpenGuides();
            StoreGuideKind(QStringLiteral("Underline"));
            const auto guide = UnderlineGuideWin::Instance();
            guide->Show();
            guide->SetLeft(GlobalModule::GuideScreen().Left);
            guide->SetWidth(GlobalModule::GuideScreen().Width);
            guide->Hide();
            guide->MakeUnderlineImageMethod();
            guide->Show();
            break;
        }
        case 3: {  // Rectangle Guide
            CloseOpenGuides();
            StoreGuideKind(QStringLiteral("Rectangle"));
            const auto guide = RectangleGuideWin::Instance();
            guide->Show();
            guide->SetLeft(GlobalModule::GuideScreen().Left);
            guide->SetWidth(GlobalModule::GuideScreen().Width);
            guide->Hide();
            guide->MakeRectangleImageMethod();
            guide->Show();
            break;
        }
        case 4:  // Orvalentique OFF: by CurrGuideType alone, so a guide not open is made and closed.
            if (GlobalModule::CurrGuideType == QLatin1String("Shade")) {
                ShadeGuideWin::Instance()->Close();
            }
            if (GlobalModule::CurrGuideType == QLatin1String("Underline")) {
                UnderlineGuideWin::Instance()->Close();
            }
            if (GlobalModule::CurrGuideType == QLatin1String("Rectangle")) {
                RectangleGuideWin::Instance()->Close();
            }
            break;
        case 5:  // Preferences...
            GlobalModule::FrontMostMethod();
            PrefWin::Instance()->Show();
            break;
        case 6:  // About Orvalentique...
            GlobalModule::FrontMostMethod();
            AboutWin::Instance()->Show();
            break;
        case 7:  // Quit
            App::Instance()->Quit(0);
            break;
    }
}

// Referring to a guide window class creates a window, so each guide is named only when its
// guide-open flag says it is open.
void MyCocoaMenuItemMBS::CloseOpenGuides() {
    if (GlobalModule::ShadeWinOpenValue) ShadeGuideWin::Instance()->Close();
    if (GlobalModule::UnderlineWinOpenValue) UnderlineGuideWin::Instance()->Close();
    if (GlobalModule::RectangleWinOpenValue) RectangleGuideWin::Instance()->Close();
}

void MyCocoaMenuItemMBS::StoreGuideKind(const QString& kind) {
    GlobalModule::MyPref->GuideType = kind;
    GlobalModule::MyPref->SavePrefMethod();
    GlobalModule::CurrGuideType = GlobalModule::MyPref->GuideType;
}
