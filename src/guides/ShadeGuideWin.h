#pragma once

#include "framework/SingleInstance.h"
#include "guides/GuideWindow.h"

class Graphics;

// The shade guide: covers its screen in the shade colour and leaves a clear, rounded reading band
// across the screen on the pointer's line. While Option alone is held the band stands still and
// the option-key menu is drawn around it: arrows to resize the band, OFF, QUIT and the
// transparency row.
class ShadeGuideWin : public GuideWindow, public SingleInstance<ShadeGuideWin> {
public:
    ShadeGuideWin();

    void DrawTimer_Action() override;
    bool Event_MouseDown(int X, int Y) override;
    void Event_MouseDrag(int X, int Y) override;
    void Event_MouseUp(int X, int Y) override;
    void MakeShadeImageMethod();

    // The window X ranges, inclusive and relative to MouseClickCheckX, of the transparency row's
    // "+" and "-" zones.
    struct SignZones {
        int plusLeft;
        int plusRight;
        int minusLeft;
        int minusRight;
    };
    static const SignZones& TransparencySignZones();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void DrawPlainGuide(Graphics& mask, int screenWidth);
    void DrawOptionKeyMenu(Graphics& mask, int screenWidth);
    void TransparencyRowPressed(int X);
};
