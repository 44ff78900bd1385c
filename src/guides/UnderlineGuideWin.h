#pragma once

#include <cstdint>

#include "framework/SingleInstance.h"
#include "guides/GuideWindow.h"

class Graphics;

// The underline guide: a strip as wide as the screen whose top stays a fixed distance above the
// pointer, so that the underline drawn in the guide colour sits just under the line being read.
// It carries a hint and the version; while Option alone is held it stands still and shows the
// option-key menu above the underline: OFF, QUIT and TYPE, which cycles the underline's style.
//
// Following the pointer only moves the window; the image is rebuilt when the guide opens, when
// the menu opens or closes, and on TYPE.
class UnderlineGuideWin : public GuideWindow, public SingleInstance<UnderlineGuideWin> {
public:
    UnderlineGuideWin();

    // 0 the underline picture stretched across the strip, 1 a one-pixel line, 2 both; any other
    // value draws no underline.
    int32_t UnderlineType = 0;

    void DrawTimer_Action() override;
    // Presses are never followed by drags, so the window gets no mouse-up of its own.
    bool Event_MouseDown(int X, int Y) override;
    void MakeUnderlineImageMethod();
    // Spans the guide screen as it is now, from its left edge, and builds the image: the opening's
    // last steps, and what a change of the screens calls for.
    void PlaceOnGuideScreen();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void DrawUnderline(Graphics& mask, int S) const;
    static void DrawOptionKeyMenu(Graphics& mask, int S);
    static void DrawHintAndVersion(Graphics& mask, int S, int H);
    void TypePressed();
};
