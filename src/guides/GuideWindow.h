#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Desktop.h"
#include "framework/Timer.h"
#include "framework/Window.h"
#include "guides/InputShape.h"

class CGImageMBS;
class Picture;
class PrefClass;

// What the three guide windows share: a borderless, translucent window above the windows a window
// manager manages (FloatingPlacement) that shows one composed guide image, two timers, the opening
// and closing transitions, the option chord and the mouse-down guard.
//
// A guide derives from GuideWindow and SingleInstance<ItsClass>, passes its opening transition
// type and whether it covers its screen to the constructor, and gives:
//   - Event_Open / Event_Close: its own steps, among them MakeTransparentMBS(*this), its guide-open
//     flag and KeyboardMenuOpenValue = false, in its own order;
//   - DrawTimer_Action: its tick, which may use OptionChord() and KeyboardMenuOpenValue, or, for a
//     strip that follows the pointer, UpdateStripMenu();
//   - its image builder: two NewPicture of the same size, the colour picture filled with the guide
//     colour, every visible mark drawn into the grey mask, then SetGuideImage(colour, mask); or,
//     for a screen-sized image that changes in a few rows at a time, an image held as rows and
//     SetChangedGuideImage;
//   - Event_MouseDown: `if (!MouseDownGuard()) return false;` then its hit zones, with
//     CloseWithTransition() for OFF and QuitWithTransition() for QUIT;
//   - halves of sizes converted with Int().
// Presses on fully clear pixels of the image fall through to the window beneath, so
// Event_MouseDown sees only presses on visible pixels.
class GuideWindow : public Window {
public:
    // The one conversion of the guides' real numbers to integers: truncation toward zero, as a C
    // cast does (2.9 gives 2, -2.9 gives -2); values beyond the 32-bit range give its nearest end.
    static int32_t Int(double x);

    // The option chord: Option down and Command, Control and Shift up, read in that order now.
    static bool OptionChord();
    // The mouse-down guard: presses act only while Option is down, whatever else is held.
    static bool MouseDownGuard();

    std::shared_ptr<CGImageMBS> pic;
    int32_t yy = 0;
    int32_t MouseClickCheckX = 0;
    int32_t MouseClickCheckY = 0;
    int32_t OldMouseXPosition = 0;
    int32_t OldMouseYPosition = 0;
    int32_t OldReadingHeight = 0;
    QString ResizeArrowValue;
    int32_t RectangleReadingHeight = 0;
    int32_t ShadeReadingHeight = 0;
    int32_t TransparentValue = 0;
    int32_t OldSystemMouseY = 0;
    bool KeyboardMenuOpenValue = false;

    Timer TransitionTimer{this};
    Timer DrawTimer{this};

    // The opening transition, once, 100 ms after creation.
    virtual void TransitionTimer_Action();
    // The guide's tick, every 50 ms, after FollowDesktop. A tick that finds the pointer, the modifier
    // keys and the windows as the tick before did leaves nothing for the next one to do, so once
    // two ticks in a row have found nothing new the timer rests until the desktop or the program's
    // windows change (Desktop::WatchForChange, ProgramWindowsWatch).
    virtual void DrawTimer_Action() = 0;
    // The first step of every tick: the guide's windows keep their place among the desktop's
    // windows (FloatingPlacement), their shapes follow compositing starting or stopping, and the
    // first guide of a run shown without compositing says what that costs. Returns whether the
    // desktop reported no change of the windows (FloatingPlacement::KeepInPlace).
    bool FollowDesktop();
    // Clears the window and draws pic at its own size (without a compositing manager, a strip draws
    // pic's solid copy); draws nothing before the first image.
    void Event_Paint(QPainter& painter) override;

    // The rectangles of the window that take presses, as the last image set them.
    const std::vector<QRect>& InputRectangles() const { return inputShape_.Rectangles(); }
    // The rectangles of the window that show without a compositing manager.
    const std::vector<QRect>& ShownRectangles() const { return inputShape_.ShownRectangles(); }

protected:
    // The texts that the guides draw.
    static const QString& HintText();
    static const QString& VersionText();
    // The settings record, which every guide reads and writes.
    static PrefClass& Prefs();
    // A press on a resize arrow starts a drag of that arrow ("up" or "down") from the press's Y;
    // returns true so that the drag and the release follow.
    bool StartBandResize(const QString& arrow, int Y) {
        ResizeArrowValue = arrow;
        yy = Y;
        return true;
    }
    // Hit zones include both bounds; bounds that carry a half are compared unrounded.
    static bool Within(double value, double first, double last) { return value >= first && value <= last; }

    // openingTransitionType: CGSFlip or CGSSlide. A full-screen guide is laid out over the guide
    // screen, so that a guide shown without bounds of its own covers that screen.
    GuideWindow(int32_t openingTransitionType, bool fullScreen);

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();

    // The last steps of every image builder: the colour picture seen through the grey mask becomes
    // pic, the window's input region follows its alpha, and the window repaints.
    void SetGuideImage(const std::shared_ptr<Picture>& colour, const std::shared_ptr<Picture>& mask);
    // The same for a builder that composes its image itself, held as rows (a screen-sized image
    // that differs from one plain row in a few rows): only the areas in which it differs from the
    // last image are read again for the input region and repainted.
    void SetChangedGuideImage(std::shared_ptr<CGImageMBS> image);

    // OFF and QUIT: a flip from the guide's look, around closing the window or ending the program.
    // When no transition can be made they do nothing.
    void CloseWithTransition();
    void QuitWithTransition();

    // Gives the guide's floating windows their shapes again once compositing started or stopped,
    // and repaints a strip, which shows other pixels then.
    virtual void FollowCompositing();

    // The option-key menu of a guide that follows the pointer as a strip (underline, rectangle):
    // the tick that finds the chord pressed rebuilds with the menu; the tick that finds it released
    // rebuilds without it inside a one-row height change, so that the window server repaints the
    // whole strip, and leaves the window one row taller than its image. Returns whether the chord
    // holds.
    template <class Rebuild>
    bool UpdateStripMenu(Rebuild&& rebuild);

private:
    template <class Step>
    void ClosingTransition(Step&& closeStep);
    // The last step of every tick: counts the ticks in a row that found nothing new and lets the
    // timer rest after the second.
    void RestWhileStill(bool windowsAsLeft);
    // Whether the guide, without a compositing manager, shows a solid copy of its image: a strip
    // does, as its translucent pixels (soft edges, the hint) lie over the lines beside the one being
    // read, which they would darken; the shade's lie within its solid tint, where shown darkened
    // they stand out from it.
    bool ShowsSolidCopy() const { return !fullScreen_; }
    // The image the window shows now: pic, or pic's solid copy.
    const CGImageMBS& ShownImage();

    int32_t openingTransitionType_;
    bool fullScreen_;
    InputShape inputShape_;
    std::shared_ptr<CGImageMBS> solidPic_;  // pic's solid copy, made when first shown
    QImage solidColours_;                   // the colours of the solid copy: those pic was made from
    Desktop::StackingWatch stackingWatch_;
    QPoint lastPointer_;
    Qt::KeyboardModifiers lastModifiers_;
    int stillTicks_ = 0;
};

template <class Rebuild>
bool GuideWindow::UpdateStripMenu(Rebuild&& rebuild) {
    const bool chord = OptionChord();
    if (chord && !KeyboardMenuOpenValue) {
        rebuild();
        KeyboardMenuOpenValue = true;
    } else if (!chord && KeyboardMenuOpenValue) {
        SetComposite(false);
        SetHeight(Height() - 1);
        rebuild();
        SetComposite(true);
        SetHeight(Height() + 1);
        KeyboardMenuOpenValue = false;
    }
    return chord;
}
