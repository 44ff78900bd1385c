#pragma once

#include "framework/Application.h"

// The application object: start-up's Open event, the first-run rule and the opener of the
// stored guide.
class App : public Application {
public:
    // The one application object, once start-up has made it.
    static App* Instance();

    bool AppFirstRunValue = false;

    void Event_Open() override;
    void Event_Activate() override {}
    void Event_Deactivate() override {}
    void Event_EnableMenuItems() override;
    void Event_ScreensChanged() override;
    bool PrefMenu_Action();
    bool AboutMenu_Action();
    void AutoRunByPrefMethod();
    void CheckFirstRunMethod();
};
