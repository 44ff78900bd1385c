#include "core/App.h"

#include "core/GlobalModule.h"
#include "core/WaylandNotice.h"
#include "framework/FolderItem.h"
#include "framework/NilObjectException.h"
#include "guides/GuideOpener.h"
#include "menus/MenuBar1.h"
#include "settings/PrefClass.h"
#include "windows/AboutWin.h"
#include "windows/PrefWin.h"

App* App::Instance() { return static_cast<App*>(Application::Instance()); }

void App::Event_Open() {
    SetAutoQuit(false);
    GlobalModule::GetMyProcessIDMethod();
    CheckFirstRunMethod();
    // Before any window opens: a guide kept above everything could hide the message.
    WaylandNotice::ShowOnceOnWaylandSession();
    GlobalModule::MyPref = std::make_shared<PrefClass>();
    GlobalModule::MyPref->ReadPrefMethod();
    GlobalModule::ShadeWinOpenValue = false;
    GlobalModule::UnderlineWinOpenValue = false;
    GlobalModule::RectangleWinOpenValue = false;
    GlobalModule::CreateMenubarMethodNew();
    if (AppFirstRunValue) {
        PrefWin::Instance()->Show();
    } else {
        AutoRunByPrefMethod();
    }
}

void App::Event_EnableMenuItems() {
    Deref(PrefMenu(), "PrefMenu").SetEnabled(true);
    Deref(AboutMenu(), "AboutMenu").SetEnabled(true);
}

void App::Event_ScreensChanged() { GuideOpener::FollowScreens(); }

bool App::PrefMenu_Action() {
    PrefWin::Instance()->Show();
    return true;
}

bool App::AboutMenu_Action() {
    AboutWin::Instance()->Show();
    return true;
}

void App::AutoRunByPrefMethod() {
    GlobalModule::CurrScreenNum = GlobalModule::MyPref->SelectScreen;
    GlobalModule::CurrGuideType = GlobalModule::MyPref->GuideType;
    // One branch per guide kind, compared exactly as the program stores the kinds.
    if (GlobalModule::CurrGuideType == QLatin1String("Shade")) {
        GuideOpener::OpenShadeGuide();
    } else if (GlobalModule::CurrGuideType == QLatin1String("Underline")) {
        GuideOpener::OpenUnderlineGuide();
    } else if (GlobalModule::CurrGuideType == QLatin1String("Rectangle")) {
        GuideOpener::OpenRectangleGuide();
    }
}

// A settings file that cannot be looked at (a folder on its way the user may not search) may well
// be there: not a first run.
void App::CheckFirstRunMethod() {
    const auto file = SpecialFolder::Preferences()->Child(PrefClass::FileName);
    AppFirstRunValue = !file->Exists() && !file->UnreadableReason();
}
