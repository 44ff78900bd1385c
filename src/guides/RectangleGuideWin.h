#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/SingleInstance.h"
#include "guides/GuideWindow.h"
#include "settings/PrefClass.h"

class Graphics;
class OverlayMBS;

// The rectangle guide: a strip as wide as the screen, centred vertically on the pointer, that
// marks the reading band across its middle in one of five ways (its type): fading bands above and
// below the band, a frame around it, both, a tint laid over it by a click-through overlay, or
// frame and tint. While Option alone is held it stands still and shows the option-key menu:
// arrows that resize the band by dragging, OFF, QUIT and TYPE.
//
// Following the pointer only moves the window (and the overlay); every change of the look goes
// through MakeRectangleImageMethod, which also stores a band height the user made and writes the
// preferences file when the stored bytes change.
class RectangleGuideWin : public GuideWindow, public SingleInstance<RectangleGuideWin> {
public:
    RectangleGuideWin();

    // 0 fading bands, 1 band frame, 2 both, 3 band tint, 4 band frame and tint; any other value
    // (a damaged preferences file) marks nothing until TYPE brings it back into range.
    int32_t RectangleType = 0;
    // The band tint; from the first image on it exists exactly while the type is 3 or 4.
    std::shared_ptr<OverlayMBS> RectangleOverlay;

    void DrawTimer_Action() override;
    bool Event_MouseDown(int X, int Y) override;
    void Event_MouseDrag(int X, int Y) override;
    void Event_MouseUp(int X, int Y) override;
    void Event_KeyUp(const QString& Key) override;
    void MakeRectangleImageMethod();
    // Spans the guide screen as it is now, from its left edge, with the stored band held within
    // it, and builds the image: the opening's last steps, and what a change of the screens calls
    // for.
    void PlaceOnGuideScreen();
    void MakeMousePointEmptyAreaMethod();

protected:
    void Layout() override;
    void FollowCompositing() override;
    void Event_Open() override;
    void Event_Close() override;

private:
    static int32_t StoredBandWithinScreen();
    void TypePressed();
    void DrawMarks(Graphics& mask, int W, int H);
    void DrawFadingBands(Graphics& mask, int W);
    static void DrawBandFrame(Graphics& mask, int W, int H);
    void DrawOptionKeyMenu(Graphics& mask, int W, int H);
    static void DrawHintText(Graphics& mask, int W);
    static void DrawVersionText(Graphics& mask, int W, int H);
    void SaveIfChanged();

    std::optional<PrefClass> lastSaved_;  // the record as this guide last saved it
};
