#include "guides/UnderlineGuideWin.h"

#include "core/BundlePictures.h"
#include "core/GlobalModule.h"
#include "framework/Graphics.h"
#include "framework/NilObjectException.h"
#include "framework/Picture.h"
#include "framework/System.h"
#include "pack/CGSTransitionRequestMBS.h"
#include "pack/ColorConversion.h"
#include "pack/WindowTransparency.h"
#include "settings/PrefClass.h"
#include "settings/SettingRanges.h"

namespace {
const QString kOffLabel = QStringLiteral("OFF");
const QString kQuitLabel = QStringLiteral("QUIT");
const QString kTypeLabel = QStringLiteral("TYPE");
constexpr int kLabelBaseline = 16;

// The sizes of the bundle pictures that place everything, read afresh at each use.
int U() { return Deref(UnderlineMaskImage(), "UnderlineMaskImage").Height(); }
int Uw() { return Deref(UnderlineMaskImage(), "UnderlineMaskImage").Width(); }
int T() { return Deref(UnderlineUpMaskImage(), "UnderlineUpMaskImage").Height(); }
int Bw() { return Deref(RectangleButtonImage(), "RectangleButtonImage").Width(); }
int Bh() { return Deref(RectangleButtonImage(), "RectangleButtonImage").Height(); }
int Mw() { return Deref(RectangleButtonImageMask(), "RectangleButtonImageMask").Width(); }
int Aw() { return Deref(UpArrowIcon(), "UpArrowIcon").Width(); }

// A menu zone: X between its bounds and Y between 0 and the button height, every bound included.
// The X bounds carry a half when the window's width is odd, so they are compared as reals.
bool InZone(int X, int Y, double left, double right) { return X >= left && X <= right && Y >= 0 && Y <= Bh(); }
}  // namespace

UnderlineGuideWin::UnderlineGuideWin() : GuideWindow(CGSSlide, false) {}

void UnderlineGuideWin::PlaceOnGuideScreen() {
    SetLeft(GlobalModule::GuideScreen().Left);
    SetWidth(GlobalModule::GuideScreen().Width);
    MakeUnderlineImageMethod();
}

void UnderlineGuideWin::Event_Open() {
    MakeTransparentMBS(*this);
    GlobalModule::UnderlineWinOpenValue = true;
    KeyboardMenuOpenValue = false;
    UnderlineType = Prefs().UnderlineType;
}

void UnderlineGuideWin::Event_Close() { GlobalModule::UnderlineWinOpenValue = false; }

void UnderlineGuideWin::DrawTimer_Action() {
    const bool chord = UpdateStripMenu([this] { MakeUnderlineImageMethod(); });
    // While the menu is shown the strip stands still under it.
    if (chord) return;
    const int Y = System::MouseY();
    if (Y != OldSystemMouseY) {
        SetTop(Int(Y - T() / 2.0 - 2));
        OldSystemMouseY = Y;
    }
}

void UnderlineGuideWin::MakeUnderlineImageMethod() {
    const QColor guideColour = Integer2ColorMBS(Prefs().UnderlineColor);
    const int S = GlobalModule::GuideScreen().Width;
    const int H = U() + Bh();
    const auto colourPicture = NewPicture(S, H, 32);
    const auto maskPicture = NewPicture(S, H, 32);
    Graphics& colour = Deref(colourPicture, "underline colour picture").Graphics();
    Graphics& mask = Deref(maskPicture, "underline mask picture").Graphics();
    colour.ForeColor = guideColour;
    colour.FillRoundRect(0, 0, S, H, 2, 2);
    // A new picture is white, so the mask needs no fill: whatever is not drawn below stays clear.
    DrawUnderline(mask, S);
    if (OptionChord()) DrawOptionKeyMenu(mask, S);
    DrawHintAndVersion(mask, S, H);
    SetHeight(colourPicture->Height());
    SetGuideImage(colourPicture, maskPicture);
}

void UnderlineGuideWin::DrawUnderline(Graphics& mask, int S) const {
    if (UnderlineType == 0 || UnderlineType == 2) {
        mask.DrawPicture(UnderlineMaskImage(), 0, Bh() - 5, S, U(), 0, 0, Uw(), U());
    }
    if (UnderlineType == 1 || UnderlineType == 2) {
        mask.DrawLine(0, Bh() - 1, S, Bh() - 1);
    }
}

// The labels are light grey on the dark faces, so in the mask they stand almost clear. The font
// set here stays for the hint and the version drawn after the menu.
void UnderlineGuideWin::DrawOptionKeyMenu(Graphics& mask, int S) {
    mask.ForeColor = RGB(240, 240, 240);
    mask.TextFont = QStringLiteral("Arial Black");
    mask.TextSize = 12;
    mask.Bold = true;
    const double middle = S / 2.0;

    mask.DrawPicture(RectangleButtonImage(), Int(middle - Mw() - Aw()), 0);
    const int offWidth = Int(mask.StringWidth(kOffLabel));
    mask.DrawString(kOffLabel, Int(middle - Bw() - Aw() + (Bw() - offWidth) / 2.0), kLabelBaseline);

    mask.DrawPicture(RectangleButtonImage(), Int(middle + Aw()), 0);
    const int quitWidth = Int(mask.StringWidth(kQuitLabel));
    mask.DrawString(kQuitLabel, Int(middle + Aw() + (Bw() - quitWidth) / 2.0), kLabelBaseline);

    mask.DrawPicture(RectangleButtonImage(), Int((S - Bw()) / 2.0), 0);
    const int typeWidth = Int(mask.StringWidth(kTypeLabel));
    mask.DrawString(kTypeLabel, Int((S - typeWidth) / 2.0), kLabelBaseline);
}

void UnderlineGuideWin::DrawHintAndVersion(Graphics& mask, int S, int H) {
    mask.ForeColor = RGB(50, 50, 50);
    mask.TextSize = 12;
    mask.DrawString(HintText(), 100, H - 2);
    mask.TextSize = 11;
    mask.Bold = true;
    mask.Italic = true;
    mask.DrawString(VersionText(), S - 110, H - 2);
}

bool UnderlineGuideWin::Event_MouseDown(int X, int Y) {
    if (!MouseDownGuard()) return false;
    const double W = Width();
    if (InZone(X, Y, W / 2 - Bw() - Aw(), W / 2 - Aw())) {
        CloseWithTransition();
        if (IsClosed()) return false;
    }
    if (InZone(X, Y, W / 2 + Aw(), W / 2 + Aw() + Bw())) QuitWithTransition();
    if (InZone(X, Y, (W - Bw()) / 2, (W - Bw()) / 2 + Bw())) TypePressed();
    return false;
}

void UnderlineGuideWin::TypePressed() {
    UnderlineType = UnderlineType + 1;
    if (UnderlineType >= SettingRanges::kUnderlineTypes) UnderlineType = 0;
    MakeUnderlineImageMethod();
    Prefs().UnderlineType = UnderlineType;
    Prefs().SavePrefMethod();
}
