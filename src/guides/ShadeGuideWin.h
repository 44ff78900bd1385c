#pragma once

#include "framework/SingleInstance.h"
#include "guides/GuideWindow.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <memory>

class Graphics;
class Picture;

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
    // The mask for this colour, screen and window size: kept from the last image when those are
    // the same (returns false), else new and plain (returns true).
    bool PrepareMask(const QColor& guideColour, const QSize& screen);
    // Copies the mask's rows aside, to compare after redrawing them.
    void KeepRows(const InputShape::Rows& rows);
    // The areas of the mask that differ from the last image's, top to bottom, each row in one.
    std::vector<QRect> ChangedAreas(const InputShape::Rows& previous) const;
    // Makes the mask's rows plain again: black over the window, white beyond it.
    void RestorePlainMask(Graphics& mask, const InputShape::Rows& rows);
    void DrawPlainGuide(Graphics& mask, int screenWidth);
    void DrawOptionKeyMenu(Graphics& mask, int screenWidth);
    void TransparencyRowPressed(int X);

    // Kept from one image to the next; only the rows drawn on the plain mask change.
    std::shared_ptr<Picture> maskPicture_;
    struct MaskFor {
        QRgb colour = 0;
        QSize screen;
        QSize window;
        bool operator==(const MaskFor&) const = default;
    } maskFor_;
    InputShape::Rows drawnRows_{0, 0};  // the mask's rows that are not plain
    QImage keptRows_;                   // the last image's drawn rows of the mask
};
