#include "core/App.h"

#include "core/GlobalModule.h"
#include "framework/FolderItem.h"
#include "settings/PrefClass.h"

App* App::Instance() { return static_cast<App*>(Application::Instance()); }

void App::Event_Open() {
    SetAutoQuit(false);
    CheckFirstRunMethod();
    GlobalModule::MyPref = std::make_shared<PrefClass>();
    GlobalModule::MyPref->ReadPrefMethod();
    GlobalModule::ShadeWinOpenValue = false;
    GlobalModule::UnderlineWinOpenValue = false;
    GlobalModule::RectangleWinOpenValue = false;
    if (!AppFirstRunValue) AutoRunByPrefMethod();
}

void App::Event_EnableMenuItems() {}

bool App::PrefMenu_Action() { return true; }

bool App::AboutMenu_Action() { return true; }

void App::AutoRunByPrefMethod() {
    GlobalModule::CurrScreenNum = GlobalModule::MyPref->SelectScreen;
    GlobalModule::CurrGuideType = GlobalModule::MyPref->GuideType;
}

void App::CheckFirstRunMethod() {
    AppFirstRunValue = !SpecialFolder::Preferences()->Child(PrefClass::FileName)->Exists();
}
