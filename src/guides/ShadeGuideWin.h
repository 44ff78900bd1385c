#pragma once

#include "framework/SingleInstance.h"
#include "guides/GuideWindow.h"
#include "pack/CGImageMBS.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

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
    // Covers the guide screen as it is now, with the stored band held within it, and builds the
    // image: the opening's last steps, and what a change of the screens calls for.
    void PlaceOnGuideScreen();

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
    static int32_t StoredBandWithinScreen();
    // Draws the mask of the image's rows from rows.top to rows.bottom - 1 (plain, then the guide
    // or its option-key menu over it) and returns the area drawn over the plain mask.
    QRegion DrawMaskRows(InputShape::Rows rows, int screenWidth, bool optionKeyMenu);
    void MakeMaskPlain(Graphics& mask, const QRegion& area);
    // The colour seen through the mask's drawn rows, into composed, whose first row is the image's
    // row top; returns where each of its rows comes from (plain rows as outside).
    std::vector<CGImageMBS::RowFrom> ComposeDrawnRows(const QColor& guideColour, const QImage& plainRow, const QRegion& drawn,
                                                      QImage& composed, int top);
    // The image's plain row: the colour over the window, clear beyond it.
    const QImage& PlainRow(const QColor& guideColour, int screenWidth);
    // The top of the band as the plain guide places it, on the pointer's line.
    int PlainBandTop() const;
    void DrawPlainGuide(Graphics& mask, int screenWidth);
    void DrawOptionKeyMenu(Graphics& mask, int screenWidth);
    void TransparencyRowPressed(int X);

    // Only the rows around the band differ from the plain row, so only they have a mask and
    // composed pixels. Both are kept from one image to the next while their size holds; the
    // composed rows alternate between two blocks, since the last image still shows one of them.
    std::shared_ptr<Picture> maskRows_;
    QRegion maskDrawn_;           // what the last drawing changed, counted from the mask's top
    int plainMaskWidth_ = -1;     // the window width the mask's rows are plain for, -1 when not all alike
    QImage composedRows_[2];
    int nextComposed_ = 0;
    QImage plainRow_;
    struct PlainRowFor {
        QRgb colour = 0;
        int width = 0;
        int coloured = 0;  // columns over the window
        bool operator==(const PlainRowFor&) const = default;
    } plainRowFor_;
};
