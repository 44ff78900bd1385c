#include "guides/GuideWindow.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "core/GlobalModule.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/Dialogs.h"
#include "framework/FloatingPlacement.h"
#include "framework/Keyboard.h"
#include "framework/NilObjectException.h"
#include "framework/Picture.h"
#include "framework/ProgramWindowsWatch.h"
#include "pack/BitmapMBS.h"
#include "pack/CGContextMBS.h"
#include "pack/CGImageMBS.h"
#include "pack/CGRectMBS.h"
#include "pack/CGSConnectionMBS.h"
#include "pack/CGSTransitionMBS.h"
#include "settings/PrefClass.h"

namespace {
constexpr double kTransitionSeconds = 0.5;
// Without a compositing manager a strip shows each pixel opaque in its own colour or not at all,
// and its translucent pixels (the soft edges, the hint) lie over the lines beside the one being
// read. Of every 16 pixels of a row of one alpha a, a / 16 show, evenly apart (an ordered dither),
// so that the letters beneath show between them; the soft edges fade row by row, so each row keeps
// its own share. Each row's pattern is shifted by an odd step from the row above, so that up to
// half shown no two shown pixels touch side by side or one above the other. Pixels at least 196
// opaque (the marks, the menu's button faces) all show, so that no press on a face falls through
// to the window beneath.
constexpr LeastAlphas kStipple = [] {
    LeastAlphas least{};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int place = (x + 5 * y) & 15;
            // The places' bits reversed: the first n of the order lie evenly apart for any n.
            const int order = (place & 1) << 3 | (place & 2) << 1 | (place & 4) >> 1 | (place & 8) >> 3;
            least[y][x] = static_cast<uint8_t>(std::min(16 * (order + 1), 196));
        }
    }
    return least;
}();

// What wakes a resting guide's timer: the desktop's watch, and a watch on the program's windows.
struct RestWatches {
    RestWatches(std::unique_ptr<Desktop::ChangeWatch> desktopWatch, std::function<void()> wake)
        : desktop(std::move(desktopWatch)), programWindows(std::move(wake)) {}
    std::unique_ptr<Desktop::ChangeWatch> desktop;
    ProgramWindowsWatch programWindows;
};

// Once a run, the first time a guide shows on a desktop without compositing.
void TellWhenNotComposited() {
    static bool told = false;
    if (told || Desktop::Current().Composited()) return;
    told = true;
    std::fputs("orvalentique: no compositing manager runs on this desktop, so the guides cannot be seen through: "
               "their tints are solid and the rectangle guide's band is not tinted. Turn on compositing in the "
               "desktop's settings, or start a compositor such as picom, for see-through tints\n",
               stderr);
    Dialogs::Current().ShowNotice(
        QStringLiteral("This desktop runs no compositing manager, so Orvalentique's guides cannot be seen through: "
                       "the shade's tint and the marks of the guides are solid, and the rectangle guide does not "
                       "tint its band. The reading band still shows your document.\n\n"
                       "For see-through tints, turn on compositing in your desktop's settings (often under the "
                       "window manager's settings), or start a compositor such as picom."));
}

CGSTransitionRequestMBS TransitionRequest(const CGSConnectionMBS& connection, Window& window, int32_t type) {
    CGSTransitionRequestMBS request;
    request.TransitionType = type;
    request.TransitionOption = CGSDown;
    request.HasBackColor = false;
    request.HasBackGround = false;
    request.Win = connection.CGSWindow(window);
    return request;
}
}  // namespace

int32_t GuideWindow::Int(double x) {
    if (std::isnan(x)) return 0;
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(std::clamp(x, lowest, highest)));
}

bool GuideWindow::OptionChord() {
    return Keyboard::OptionKey() && !Keyboard::CommandKey() && !Keyboard::ControlKey() && !Keyboard::ShiftKey();
}

bool GuideWindow::MouseDownGuard() { return Keyboard::OptionKey(); }

GuideWindow::GuideWindow(int32_t openingTransitionType, bool fullScreen)
    : openingTransitionType_(openingTransitionType),
      fullScreen_(fullScreen),
      inputShape_(ShowsSolidCopy() ? kStipple : EveryPixelFrom(1)) {
    // Watching from before the guide shows, so that it takes its place as it appears.
    FloatingPlacement::Instance();
}

void GuideWindow::Layout() {
    SetFrame(WindowFrame::GlobalFloating);
    SetComposite(true);
    SetVisibleAtCreation(false);
    // Not made fixed-size: a frameless window offers the user no way to resize it anyway, and
    // the openers and image builders must be free to size it.
    SetFullScreen(fullScreen_);
    // A screen-sized guide changes a few rows at a time; a copy of its pixels in the program would
    // only double what the X server holds.
    SetUnbuffered(fullScreen_);
    SetDesignSize(370, 341);
    if (fullScreen_) {
        const ScreenInfo screen = GlobalModule::GuideScreen();
        Widget()->setGeometry(screen.Left, screen.Top, screen.Width, screen.Height);
    }
    SetTitle(QStringLiteral("Untitled"));
}

void GuideWindow::CreateControls() { CreateControls0(); }

void GuideWindow::CreateControls0() {
    TransitionTimer.Action = [this] { TransitionTimer_Action(); };
    TransitionTimer.SetPeriod(100);
    TransitionTimer.SetMode(Timer::ModeSingle);
    DrawTimer.Action = [this] {
        const bool windowsAsLeft = FollowDesktop();
        DrawTimer_Action();
        RestWhileStill(windowsAsLeft);
    };
    DrawTimer.SetPeriod(50);
    DrawTimer.SetMode(Timer::ModeMultiple);
}

void GuideWindow::TransitionTimer_Action() {
    CGSConnectionMBS connection;
    const auto transition = connection.NewTransition(TransitionRequest(connection, *this, openingTransitionType_));
    if (!transition) return;
    Refresh(true);
    transition->Invoke(kTransitionSeconds);
    transition->Wait(kTransitionSeconds);
    transition->Release();
}

bool GuideWindow::FollowDesktop() {
    const bool asLeft = FloatingPlacement::Instance().KeepInPlace();
    FollowCompositing();
    TellWhenNotComposited();
    return asLeft;
}

void GuideWindow::RestWhileStill(bool windowsAsLeft) {
    constexpr int kStillTicksBeforeRest = 2;
    const Desktop& desktop = Desktop::Current();
    const QPoint pointer = desktop.PointerPosition();
    const Qt::KeyboardModifiers modifiers = desktop.Modifiers();
    const bool still = windowsAsLeft && pointer == lastPointer_ && modifiers == lastModifiers_;
    lastPointer_ = pointer;
    lastModifiers_ = modifiers;
    stillTicks_ = still ? stillTicks_ + 1 : 0;
    if (stillTicks_ < kStillTicksBeforeRest) return;
    auto desktopWatch = desktop.WatchForChange(DrawTimer.Period(), [this] { DrawTimer.Wake(); });
    if (!desktopWatch) return;
    stillTicks_ = 0;
    DrawTimer.Rest(std::make_shared<RestWatches>(std::move(desktopWatch), [this] { DrawTimer.Wake(); }));
}

void GuideWindow::FollowCompositing() {
    const bool reshaped = inputShape_.FollowCompositing(*Widget(), pic.get());
    if (!reshaped || !ShowsSolidCopy()) return;
    // The strip shows other pixels now; the solid copy is made again when it is next shown.
    solidPic_.reset();
    Refresh(true);
}

const CGImageMBS& GuideWindow::ShownImage() {
    if (!ShowsSolidCopy() || Desktop::Current().Composited()) return *pic;
    if (!solidPic_) solidPic_ = pic->SolidCopy(kStipple, solidColours_);
    return Deref(solidPic_, "solid guide image");
}

void GuideWindow::Event_Paint(QPainter& painter) {
    try {
        if (!pic) return;
        const CGImageMBS& shown = ShownImage();
        CGContextMBS context(painter);
        const CGRectMBS image = CGMakeRectMBS(0, 0, shown.Width(), shown.Height());
        if (shown.Width() >= Width() && shown.Height() >= Height()) {
            context.ReplaceWithPicture(shown, image);
            return;
        }
        context.ClearRect(CGMakeRectMBS(0, 0, Width(), Height()));
        context.DrawPicture(shown, image);
    } catch (...) {
        // A failed paint leaves what the screen shows; the next paint tries again.
    }
}

void GuideWindow::SetGuideImage(const std::shared_ptr<Picture>& colour, const std::shared_ptr<Picture>& mask) {
    const BitmapMBS colourBitmap(Deref(colour, "guide colour picture"));
    const BitmapMBS maskBitmap(Deref(mask, "guide mask picture"));
    pic = CGCreateImageMBS(colourBitmap, maskBitmap);
    solidColours_ = colourBitmap.Pixels();
    solidPic_.reset();
    inputShape_.Update(*Widget(), Deref(pic, "guide image"));
    Refresh(true);
}

void GuideWindow::SetChangedGuideImage(std::shared_ptr<CGImageMBS> image) {
    const std::shared_ptr<CGImageMBS> previous = std::exchange(pic, std::move(image));
    solidPic_.reset();
    const CGImageMBS& now = Deref(pic, "guide image");
    if (!previous || previous->Width() != now.Width() || previous->Height() != now.Height()) {
        inputShape_.Update(*Widget(), now);
        Refresh(true);
        return;
    }
    const std::vector<QRect> changed = CGImageMBS::ChangedAreas(*previous, now);
    std::vector<InputShape::Rows> rows;
    rows.reserve(changed.size());
    for (const QRect& area : changed) {
        if (!rows.empty() && rows.back().bottom == area.top()) {
            rows.back().bottom = area.bottom() + 1;
        } else {
            rows.push_back({area.top(), area.bottom() + 1});
        }
    }
    inputShape_.UpdateRows(*Widget(), now, rows);
    for (const QRect& area : changed) RefreshRect(area.x(), area.y(), area.width(), area.height());
}

template <class Step>
void GuideWindow::ClosingTransition(Step&& closeStep) {
    CGSConnectionMBS connection;
    const auto transition = connection.NewTransition(TransitionRequest(connection, *this, CGSFlip));
    if (!transition) return;
    closeStep();
    transition->Invoke(kTransitionSeconds);
    transition->Wait(kTransitionSeconds);
    transition->Release();
}

void GuideWindow::CloseWithTransition() {
    ClosingTransition([this] { Close(); });
}

void GuideWindow::QuitWithTransition() {
    ClosingTransition([] {
        Application* application = Application::Instance();
        if (!application) throw NilObjectException("application");
        application->Quit(0);
    });
}

const QString& GuideWindow::HintText() {
    static const QString hint = QStringLiteral("Open Menu : Press ") + QChar(0xF8FF) + QStringLiteral("Option Key");
    return hint;
}

const QString& GuideWindow::VersionText() {
    static const QString version = QStringLiteral("Orvalentique 2.0");
    return version;
}

PrefClass& GuideWindow::Prefs() { return Deref(GlobalModule::MyPref, "GlobalModule.MyPref"); }
