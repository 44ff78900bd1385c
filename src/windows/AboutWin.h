#pragma once

#include <QString>

#include "framework/SingleInstance.h"
#include "framework/Window.h"

class PushButton;
class QLabel;
class StaticText;

// The about window: the program's icon, name and version, what it is for, and a link to the
// maker's web page.
class AboutWin : public Window, public SingleInstance<AboutWin> {
public:
    // The maker's web page: the link label shows it and a click on the label opens it.
    static QString MakerWebAddress();

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void CreateControls0();
    void StaticText2_MouseUp(int x, int y);
    void StaticText2_MouseEnter();
    void StaticText2_MouseExit();
    bool StaticText2_MouseDown(int x, int y);
    void CancelButton_Action();

    QLabel* Canvas1 = nullptr;
    StaticText* StaticText1 = nullptr;
    StaticText* StaticText2 = nullptr;
    PushButton* CancelButton = nullptr;
    StaticText* StaticText3 = nullptr;
};
