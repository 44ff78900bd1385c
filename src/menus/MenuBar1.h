#pragma once

#include <memory>

#include "framework/MenuBar.h"

// The program's classic menu bar: a File menu (Quit, Close, About, Preferences) and an Edit menu.
// One instance serves the application and every window that shows a menu bar.
class MenuBar1 : public MenuBar {
public:
    // The single menu bar, made on first use.
    static std::shared_ptr<MenuBar1> Instance();
    // Lets go of the single menu bar; shut-down calls it while Qt is still up.
    static void ReleaseInstance();

    void Constructor();
    void Untitled0();
    void Untitled1();

private:
    static std::shared_ptr<MenuBar1>& implicitInstance;
};

// The items of that name in the application's menu bar, or nullptr when it has none.
std::shared_ptr<PrefsMenuItem> PrefMenu();
std::shared_ptr<AppleMenuItem> AboutMenu();
