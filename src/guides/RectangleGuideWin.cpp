#include "guides/RectangleGuideWin.h"

#include <QWidget>
#include <algorithm>

#include "core/BundlePictures.h"
#include "core/GlobalModule.h"
#include "framework/Graphics.h"
#include "framework/NilObjectException.h"
#include "framework/Picture.h"
#include "framework/System.h"
#include "guides/MyOverlay.h"
#include "pack/CGSTransitionRequestMBS.h"
#include "pack/ColorConversion.h"
#include "pack/WindowTransparency.h"
#include "settings/PrefClass.h"
#include "settings/SettingRanges.h"

namespace {
const QString kOffLabel = QStringLiteral("OFF");
const QString kQuitLabel = QStringLiteral("QUIT");
const QString kTypeLabel = QStringLiteral("TYPE");
using SettingRanges::kLeastBandHeight;
// The arrows' hit zones reach this far across and down whatever the arrow pictures' sizes.
constexpr int kArrowZone = 32;

// The sizes of the bundle pictures that place everything, read afresh at each use.
int A() { return Deref(UpArrowIcon(), "UpArrowIcon").Height(); }
int Aw() { return Deref(UpArrowIcon(), "UpArrowIcon").Width(); }
int Mw() { return Deref(UPArrowIconMask(), "UPArrowIconMask").Width(); }
int D() { return Deref(DownArrowIcon(), "DownArrowIcon").Height(); }
int Dw() { return Deref(DownArrowIcon(), "DownArrowIcon").Width(); }
int U() { return Deref(UnderlineMaskImage(), "UnderlineMaskImage").Height(); }
int Uw() { return Deref(UnderlineMaskImage(), "UnderlineMaskImage").Width(); }
int Uu() { return Deref(UnderlineUpMaskImage(), "UnderlineUpMaskImage").Height(); }
int Uuw() { return Deref(UnderlineUpMaskImage(), "UnderlineUpMaskImage").Width(); }
int B() { return Deref(RectangleButtonImage(), "RectangleButtonImage").Width(); }
int Bh() { return Deref(RectangleButtonImage(), "RectangleButtonImage").Height(); }
int Bm() { return Deref(RectangleButtonImageMask(), "RectangleButtonImageMask").Width(); }

bool Tinted(int32_t type) { return type == 3 || type == 4; }

// The band height that the end of a drag leaves: no more than the screen's height less 200, then
// between 15 and 300.
int32_t WithinMouseUpBounds(int32_t height) {
    return SettingRanges::RectangleBandHeightWithin(height, GlobalModule::GuideScreen().Height);
}
}  // namespace

RectangleGuideWin::RectangleGuideWin() : GuideWindow(CGSSlide, false) {}

// Unlike the other guides this one answers key releases, so it takes the keyboard when it is
// pressed; it still shows without taking it, leaving the keyboard where the user reads.
void RectangleGuideWin::Layout() {
    GuideWindow::Layout();
    Widget()->setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
}

void RectangleGuideWin::FollowCompositing() {
    GuideWindow::FollowCompositing();
    if (RectangleOverlay) RectangleOverlay->FollowCompositing();
}

void RectangleGuideWin::Event_Open() {
    RectangleReadingHeight = StoredBandWithinScreen();
    OldReadingHeight = RectangleReadingHeight;
    RectangleType = Prefs().RectangleType;
    MakeTransparentMBS(*this);
    GlobalModule::RectangleWinOpenValue = true;
    KeyboardMenuOpenValue = false;
    MakeRectangleImageMethod();
}

void RectangleGuideWin::Event_Close() { GlobalModule::RectangleWinOpenValue = false; }

// A band stored for a taller screen (another screen chosen, or the chosen one unplugged) may be
// too high for the guide screen; the guide shows it as the end of a drag would leave it there, and
// the stored value stays for the taller screen. Lower heights show as stored.
int32_t RectangleGuideWin::StoredBandWithinScreen() {
    const int32_t stored = Prefs().RectangleReadingHeight;
    return std::min(stored, WithinMouseUpBounds(stored));
}

void RectangleGuideWin::PlaceOnGuideScreen() {
    RectangleReadingHeight = StoredBandWithinScreen();
    OldReadingHeight = RectangleReadingHeight;
    SetLeft(GlobalModule::GuideScreen().Left);
    SetWidth(GlobalModule::GuideScreen().Width);
    MakeRectangleImageMethod();
}

void RectangleGuideWin::DrawTimer_Action() {
    const bool chord = UpdateStripMenu([this] { MakeRectangleImageMethod(); });
    // While the menu is shown the strip stands still under it.
    if (chord) return;
    SetComposite(true);
    const int Y = System::MouseY();
    if (Y != OldSystemMouseY) {
        SetTop(Int(Y - Height() / 2.0));
        OldSystemMouseY = Y;
        if (Tinted(RectangleType)) {
            Deref(RectangleOverlay, "RectangleOverlay").SetTop(Top());
            GlobalModule::ShowIfHideMeMethod();
        }
    }
}

bool RectangleGuideWin::Event_MouseDown(int X, int Y) {
    if (!MouseDownGuard()) return false;
    const int MX = MouseClickCheckX;
    const int MY = MouseClickCheckY;
    const bool inArrowColumn = Within(X, MX, MX + kArrowZone);
    if (inArrowColumn && Within(Y, MY, MY + kArrowZone)) {
        return StartBandResize(QStringLiteral("up"), Y);
    }
    if (inArrowColumn && Within(Y, MY + Height() - D(), MY + Height())) {
        return StartBandResize(QStringLiteral("down"), Y);
    }
    const double middle = Width() / 2.0;
    const double topButtonY = A() / 2.0;
    const int typeButtonY = Height() - D();
    if (Within(X, middle - B() - Aw(), middle - Aw()) && Within(Y, topButtonY, topButtonY + Bh())) {
        CloseWithTransition();
    }
    if (Within(X, middle + Aw(), middle + Aw() + B()) && Within(Y, topButtonY, topButtonY + Bh())) {
        QuitWithTransition();
    }
    if (Within(X, middle - B() - Aw(), middle - Aw()) && Within(Y, typeButtonY, typeButtonY + Bh())) {
        TypePressed();
    }
    return false;
}

void RectangleGuideWin::TypePressed() {
    RectangleType = RectangleType + 1;
    if (RectangleType >= SettingRanges::kRectangleTypes) RectangleType = 0;
    if (!Tinted(RectangleType) && RectangleOverlay) {
        RectangleOverlay->Close();
        RectangleOverlay = nullptr;
    }
    MakeRectangleImageMethod();
    Prefs().RectangleType = RectangleType;
    Prefs().SavePrefMethod();
}

void RectangleGuideWin::Event_MouseDrag(int, int Y) {
    if (ResizeArrowValue == QLatin1String("up")) {
        SetTop(Top() + (Y - yy));
        RectangleReadingHeight = RectangleReadingHeight + (yy - Y);
        MakeRectangleImageMethod();
    } else if (ResizeArrowValue == QLatin1String("down")) {
        RectangleReadingHeight = OldReadingHeight + (Y - yy);
        MakeRectangleImageMethod();
    }
}

void RectangleGuideWin::Event_MouseUp(int, int) {
    RectangleReadingHeight = WithinMouseUpBounds(RectangleReadingHeight);
    Prefs().RectangleReadingHeight = RectangleReadingHeight;
    Prefs().SavePrefMethod();
    OldReadingHeight = RectangleReadingHeight;
    MakeRectangleImageMethod();
}

void RectangleGuideWin::Event_KeyUp(const QString&) {
    MakeRectangleImageMethod();
    SetHeight(Height() + 1);
}

void RectangleGuideWin::MakeRectangleImageMethod() {
    const QColor guideColour = Integer2ColorMBS(Prefs().RectangleColor);
    const int W = GlobalModule::GuideScreen().Width;
    if (RectangleReadingHeight < kLeastBandHeight) RectangleReadingHeight = kLeastBandHeight;
    const int H = RectangleReadingHeight + 2 * U() + 2 * D();
    const auto colourPicture = NewPicture(W, H, 32);
    const auto maskPicture = NewPicture(W, H, 32);
    Graphics& colour = Deref(colourPicture, "rectangle colour picture").Graphics();
    Graphics& mask = Deref(maskPicture, "rectangle mask picture").Graphics();
    colour.ForeColor = guideColour;
    colour.FillRoundRect(0, 0, W, H, 2, 2);
    mask.ForeColor = RGB(255, 255, 255);
    mask.FillRoundRect(0, 0, W, H, 2, 2);
    mask.ForeColor = RGB(0, 0, 0);
    DrawMarks(mask, W, H);
    mask.TextSize = 11;
    mask.Bold = true;
    if (OptionChord()) {
        DrawOptionKeyMenu(mask, W, H);
    } else {
        DrawHintText(mask, W);
    }
    DrawVersionText(mask, W, H);
    SetHeight(H);
    SetGuideImage(colourPicture, maskPicture);
    // The stored band, shown held within a lower screen, stays stored as it was; any other band is
    // the user's and is stored.
    if (RectangleReadingHeight != StoredBandWithinScreen()) Prefs().RectangleReadingHeight = RectangleReadingHeight;
    SaveIfChanged();
}

// Whoever changes a field saves at once, so while the record equals what this guide's last save
// wrote, the file holds those bytes already and a rebuild leaves it alone. The guide's first
// rebuild saves, as every rebuild did, which also brings a file of an older layout up to date.
void RectangleGuideWin::SaveIfChanged() {
    if (lastSaved_ && *lastSaved_ == Prefs()) return;
    Prefs().SavePrefMethod();
    lastSaved_ = Prefs();
}

void RectangleGuideWin::DrawMarks(Graphics& mask, int W, int H) {
    switch (RectangleType) {
        case 0:
            DrawFadingBands(mask, W);
            break;
        case 1:
            DrawBandFrame(mask, W, H);
            break;
        case 2:
            DrawFadingBands(mask, W);
            DrawBandFrame(mask, W, H);
            break;
        case 3:
            MakeMousePointEmptyAreaMethod();
            break;
        case 4:
            DrawBandFrame(mask, W, H);
            MakeMousePointEmptyAreaMethod();
            break;
        default:
            break;
    }
}

// Stretched across the strip, at their own heights, just above and just below the band.
void RectangleGuideWin::DrawFadingBands(Graphics& mask, int W) {
    mask.DrawPicture(UnderlineUpMaskImage(), 0, D(), W, Uu(), 0, 0, Uuw(), Uu());
    mask.DrawPicture(UnderlineMaskImage(), 0, D() + Uu() + RectangleReadingHeight, W, U(), 0, 0, Uw(), U());
}

void RectangleGuideWin::DrawBandFrame(Graphics& mask, int W, int H) {
    mask.DrawRoundRect(1, A() + U() - 5, W - 2, H - 2 * A() - 2 * U() + 10, 2, 2);
}

// The arrows stand on the centre line at the top and bottom, OFF and TYPE left of them, QUIT right
// of the up arrow; each label is centred on its face. The hit zones of Event_MouseDown lie over
// them.
void RectangleGuideWin::DrawOptionKeyMenu(Graphics& mask, int W, int H) {
    MouseClickCheckX = Int(W / 2.0 - Mw() / 2.0);
    MouseClickCheckY = 0;
    mask.DrawPicture(UpArrowIcon(), MouseClickCheckX, MouseClickCheckY);
    mask.DrawPicture(DownArrowIcon(), Int(W / 2.0 - Dw() / 2.0), H - D());
    mask.ForeColor = RGB(240, 240, 240);
    mask.TextFont = QStringLiteral("Arial Black");
    mask.TextSize = 12;
    mask.Bold = true;

    mask.DrawPicture(RectangleButtonImage(), Int(W / 2.0 - Bm() - Aw()), Int(A() / 2.0));
    const int offWidth = Int(mask.StringWidth(kOffLabel));
    mask.DrawString(kOffLabel, Int(W / 2.0 - B() - Aw() + (B() - offWidth) / 2.0), A());

    mask.DrawPicture(RectangleButtonImage(), Int(W / 2.0 + Aw()), Int(A() / 2.0));
    const int quitWidth = Int(mask.StringWidth(kQuitLabel));
    mask.DrawString(kQuitLabel, Int(W / 2.0 + Aw() + (B() - quitWidth) / 2.0), A());

    mask.DrawPicture(RectangleButtonImage(), Int(W / 2.0 - Bm() - Aw()), H - D());
    const int typeWidth = Int(mask.StringWidth(kTypeLabel));
    mask.DrawString(kTypeLabel, Int(W / 2.0 - B() - Aw() + (B() - typeWidth) / 2.0), Int(H - D() + D() / 2.0));
}

void RectangleGuideWin::DrawHintText(Graphics& mask, int W) {
    mask.ForeColor = RGB(150, 150, 150);
    mask.TextSize = 12;
    const int hintWidth = Int(mask.StringWidth(HintText()));
    mask.DrawString(HintText(), Int((W - hintWidth) / 2.0), 16);
}

// In the font the menu or the hint left, bold still on.
void RectangleGuideWin::DrawVersionText(Graphics& mask, int W, int H) {
    mask.ForeColor = RGB(50, 50, 50);
    mask.Italic = true;
    mask.TextSize = 11;
    mask.DrawString(VersionText(), W - 110, H - D());
}

// The tint covers the rows of the band frame across the whole screen; the overlay's pictures are
// made before the overlay is touched, so a missing picture leaves it as it was.
void RectangleGuideWin::MakeMousePointEmptyAreaMethod() {
    const QColor guideColour = Integer2ColorMBS(Prefs().RectangleColor);
    const int W = GlobalModule::GuideScreen().Width;
    const int H = RectangleReadingHeight + 2 * U() + 2 * D();
    const auto overlayPicture = NewPicture(W, H, 32);
    Graphics& picture = Deref(overlayPicture, "overlay picture").Graphics();
    picture.ForeColor = guideColour;
    picture.FillRoundRect(0, 0, W, H, 2, 2);
    const auto overlayMask = NewPicture(W, H, 32);
    Graphics& mask = Deref(overlayMask, "overlay mask").Graphics();
    mask.ForeColor = RGB(220, 220, 220);
    mask.FillRoundRect(0, A() + U() - 5, W, H - 2 * A() - 2 * U() + 10, 2, 2);
    if (!RectangleOverlay) {
        RectangleOverlay = std::make_shared<MyOverlay>(GlobalModule::GuideScreen().Left, Top(), W, H);
        RectangleOverlay->SetIgnoreMouseClicks(true);
        RectangleOverlay->Pict = overlayPicture;
        RectangleOverlay->Mask = overlayMask;
        RectangleOverlay->UpdateShow();
        GlobalModule::ShowIfHideMeMethod();
    } else {
        RectangleOverlay->SetLeft(GlobalModule::GuideScreen().Left);
        RectangleOverlay->SetTop(Top());
        RectangleOverlay->SetWidth(W);
        RectangleOverlay->SetHeight(H);
        RectangleOverlay->Pict = overlayPicture;
        RectangleOverlay->Mask = overlayMask;
        RectangleOverlay->Update();
    }
}
