#include "guides/ShadeGuideWin.h"

#include "core/BundlePictures.h"
#include <algorithm>
#include <cstring>

#include "core/GlobalModule.h"
#include "framework/Graphics.h"
#include "framework/NilObjectException.h"
#include "framework/Picture.h"
#include "framework/System.h"
#include "pack/CGSTransitionRequestMBS.h"
#include "pack/ColorConversion.h"
#include "pack/WindowTransparency.h"
#include "settings/PrefClass.h"

namespace {
const QString kRowLabelToPlus = QStringLiteral("Transparency      ");
const QString kRowLabel = QStringLiteral("Transparency      +   -");
constexpr int kMinimumBandHeight = 15;
constexpr int kArrowZone = 32;

}  // namespace

ShadeGuideWin::ShadeGuideWin() : GuideWindow(CGSFlip, true) {}

void ShadeGuideWin::Event_Open() {
    ShadeReadingHeight = Prefs().ShadeReadingHeight;
    TransparentValue = Prefs().TransparentValue;
    if (TransparentValue == 0) TransparentValue = 100;
    MakeTransparentMBS(*this);
    SetTransparencyMBS(*this, TransparentValue);
    GlobalModule::ShadeWinOpenValue = true;
    KeyboardMenuOpenValue = false;
}

void ShadeGuideWin::Event_Close() { GlobalModule::ShadeWinOpenValue = false; }

void ShadeGuideWin::DrawTimer_Action() {
    if (System::MouseY() == OldSystemMouseY) {
        const bool chord = OptionChord();
        if (chord && !KeyboardMenuOpenValue) {
            MakeShadeImageMethod();
            KeyboardMenuOpenValue = true;
        } else if (!chord && KeyboardMenuOpenValue) {
            MakeShadeImageMethod();
            KeyboardMenuOpenValue = false;
        }
    }
    if (System::MouseY() != OldSystemMouseY) {
        MakeShadeImageMethod();
        OldSystemMouseY = System::MouseY();
    }
}

// The image is the colour (over the window) seen through a mask that is black except around the
// band. No colour picture is kept, since composing can take the colour itself, and the mask is
// kept between images: a rebuild redraws only the mask's rows that were drawn last time and those
// it draws now, and of those only the rows that came out different are composed, read for the
// input region and repainted.
void ShadeGuideWin::MakeShadeImageMethod() {
    const QColor guideColour = Integer2ColorMBS(Prefs().ShadeColor);
    const ScreenInfo screen = GlobalModule::GuideScreen();
    const bool fresh = PrepareMask(guideColour, QSize(screen.Width, screen.Height));
    Graphics& mask = maskPicture_->Graphics();
    const InputShape::Rows previous = drawnRows_;
    if (!fresh) {
        KeepRows(previous);
        RestorePlainMask(mask, previous);
    }
    mask.ResetDrawingState();
    mask.ResetDrawnArea();
    try {
        if (OptionChord()) {
            DrawOptionKeyMenu(mask, screen.Width);
        } else {
            DrawPlainGuide(mask, screen.Width);
        }
    } catch (...) {
        // Marks drawn before the failure would stay in a kept mask; the next image starts afresh.
        maskPicture_.reset();
        throw;
    }
    const QRect drawn = mask.DrawnArea();
    drawnRows_ = drawn.isEmpty() ? InputShape::Rows{0, 0}
                                 : InputShape::Rows{std::max(drawn.top(), 0), std::min(drawn.bottom() + 1, screen.Height)};
    SetGuideImageAreas(guideColour, *maskPicture_, fresh ? std::vector<QRect>{QRect(0, 0, screen.Width, screen.Height)}
                                                         : ChangedAreas(previous));
}

void ShadeGuideWin::KeepRows(const InputShape::Rows& rows) {
    const QImage& pixels = maskPicture_->Image();
    const int count = rows.bottom - rows.top;
    if (keptRows_.width() != pixels.width() || keptRows_.height() < count) {
        keptRows_ = QImage(pixels.width(), std::max(count, 1), pixels.format());
    }
    for (int y = rows.top; y < rows.bottom; ++y) {
        std::memcpy(keptRows_.scanLine(y - rows.top), pixels.constScanLine(y), static_cast<size_t>(pixels.bytesPerLine()));
    }
}

namespace {
// The first and one past the last column in which two rows that differ do, found a block of
// columns at a time.
std::pair<int, int> DifferingColumns(const QRgb* now, const QRgb* was, int width) {
    constexpr int kBlock = 64;
    const auto same = [&](int from, int count) { return std::memcmp(now + from, was + from, sizeof(QRgb) * count) == 0; };
    int left = 0;
    while (left + kBlock <= width && same(left, kBlock)) left += kBlock;
    while (now[left] == was[left]) ++left;
    int right = width;
    while (right - kBlock >= left && same(right - kBlock, kBlock)) right -= kBlock;
    while (now[right - 1] == was[right - 1]) --right;
    return {left, right};
}
}  // namespace

// Each row drawn last time or now is compared with what it held: the kept copy for rows drawn
// last time, the plain mask for the others. Following rows whose changed columns overlap make one
// area.
std::vector<QRect> ShadeGuideWin::ChangedAreas(const InputShape::Rows& previous) const {
    const QImage& pixels = maskPicture_->Image();
    const int width = pixels.width();
    std::vector<QRgb> plain(static_cast<size_t>(width), 0xFFFFFFFFu);
    std::fill_n(plain.begin(), std::clamp(Width(), 0, width), 0xFF000000u);
    const std::vector<QRgb> white(static_cast<size_t>(width), 0xFFFFFFFFu);
    const auto before = [&](int y) {
        if (y >= previous.top && y < previous.bottom) return reinterpret_cast<const QRgb*>(keptRows_.constScanLine(y - previous.top));
        return y < Height() ? plain.data() : white.data();
    };
    const auto [upper, lower] = std::minmax(previous, drawnRows_, [](auto a, auto b) { return a.top < b.top; });
    std::vector<QRect> changed;
    int lastChangedRow = -2;
    for (const InputShape::Rows& candidates : {upper, lower}) {
        const int from = std::max(candidates.top, lastChangedRow + 1);
        for (int y = from; y < candidates.bottom; ++y) {
            const auto* now = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            const QRgb* was = before(y);
            if (std::memcmp(now, was, sizeof(QRgb) * static_cast<size_t>(width)) == 0) continue;
            const auto [left, right] = DifferingColumns(now, was, width);
            const QRect row(left, y, right - left, 1);
            if (lastChangedRow == y - 1 && changed.back().left() <= row.right() && row.left() <= changed.back().right()) {
                changed.back() |= row;
            } else {
                changed.push_back(row);
            }
            lastChangedRow = y;
        }
    }
    return changed;
}

bool ShadeGuideWin::PrepareMask(const QColor& guideColour, const QSize& screen) {
    const MaskFor wanted{guideColour.rgb(), screen, QSize(Width(), Height())};
    if (maskPicture_ && wanted == maskFor_) return false;
    // The last mask goes first, so that two never take memory at once.
    maskPicture_.reset();
    const auto maskPicture = NewPicture(screen.width(), screen.height(), 32);
    Deref(maskPicture, "shade mask picture").Graphics().FillRect(0, 0, Width(), Height());
    maskPicture_ = maskPicture;
    maskFor_ = wanted;
    return true;
}

void ShadeGuideWin::RestorePlainMask(Graphics& mask, const InputShape::Rows& rows) {
    const QRect band(0, rows.top, maskPicture_->Width(), rows.bottom - rows.top);
    const QRect plain = band & QRect(0, 0, Width(), Height());
    mask.ForeColor = Qt::white;
    mask.FillRect(band.x(), band.y(), band.width(), band.height());
    mask.ForeColor = Qt::black;
    mask.FillRect(plain.x(), plain.y(), plain.width(), plain.height());
}

void ShadeGuideWin::DrawPlainGuide(Graphics& mask, int screenWidth) {
    mask.ForeColor = Qt::white;
    OldMouseXPosition = Int(MouseY() - ShadeReadingHeight / 2.0);
    mask.FillRoundRect(0, OldMouseXPosition, screenWidth, ShadeReadingHeight, 10, 10);
    mask.ForeColor = RGB(TransparentValue, TransparentValue, TransparentValue);
    mask.TextSize = 20;
    const int hintWidth = Int(mask.StringWidth(HintText()));
    mask.DrawString(HintText(), Int((screenWidth - hintWidth) / 2.0), OldMouseXPosition - 50);
    OldMouseYPosition = OldMouseXPosition;
    OldReadingHeight = ShadeReadingHeight;
}

void ShadeGuideWin::DrawOptionKeyMenu(Graphics& mask, int screenWidth) {
    mask.TextSize = 40;
    const Picture& upArrowMask = Deref(UPArrowIconMask(), "UPArrowIconMask");
    MouseClickCheckX = Int(screenWidth / 2.0 - upArrowMask.Width() / 2.0);
    MouseClickCheckY = OldMouseXPosition - upArrowMask.Height();
    const int MX = MouseClickCheckX;
    const int MY = MouseClickCheckY;
    const int bandBottom = OldMouseXPosition + ShadeReadingHeight;
    mask.DrawPicture(UpArrowIcon(), MX, MY);
    const auto downArrow = DownArrowIcon();
    mask.DrawPicture(downArrow, Int(screenWidth / 2.0 - Deref(downArrow, "DownArrowIcon").Width() / 2.0), bandBottom);
    mask.ForeColor = Qt::white;
    mask.FillRoundRect(0, OldMouseXPosition, screenWidth, ShadeReadingHeight, 10, 10);
    mask.ForeColor = RGB(TransparentValue, TransparentValue, TransparentValue);
    mask.TextFont = QStringLiteral("Arial Black");
    mask.PenWidth = 5;
    mask.PenHeight = 5;
    mask.DrawRoundRect(MX - 160, MY - 30, 110, 50, 10, 10);
    mask.DrawString(QStringLiteral("OFF"), MX - 150, MY + 10);
    mask.DrawRoundRect(MX + 80, MY - 30, 135, 50, 10, 10);
    mask.DrawString(QStringLiteral("QUIT"), MX + 90, MY + 10);
    mask.DrawRoundRect(MX - 160, bandBottom + 40, 375, 50, 10, 10);
    mask.TextSize = 30;
    mask.DrawString(kRowLabel, MX - 150, bandBottom + 75);
}

bool ShadeGuideWin::Event_MouseDown(int X, int Y) {
    if (!MouseDownGuard()) return false;
    const int MX = MouseClickCheckX;
    const int MY = MouseClickCheckY;
    const bool inArrowColumn = Within(X, MX, MX + kArrowZone);
    if (inArrowColumn && Within(Y, MY, MY + kArrowZone)) {
        return StartBandResize(QStringLiteral("up"), Y);
    }
    const int downArrowTop = MY + kArrowZone + OldReadingHeight;
    if (inArrowColumn && Within(Y, downArrowTop, downArrowTop + kArrowZone)) {
        return StartBandResize(QStringLiteral("down"), Y);
    }
    if (Within(X, MX - 160, MX - 50) && Within(Y, MY - 30, MY + 20)) CloseWithTransition();
    if (Within(X, MX + 80, MX + 215) && Within(Y, MY - 30, MY + 20)) QuitWithTransition();
    const int rowTop = OldMouseXPosition + OldReadingHeight + 40;
    if (Within(Y, rowTop, rowTop + 50)) TransparencyRowPressed(X);
    return false;
}

void ShadeGuideWin::TransparencyRowPressed(int X) {
    const SignZones& zones = TransparencySignZones();
    const int MX = MouseClickCheckX;
    if (Within(X, MX + zones.plusLeft, MX + zones.plusRight)) {
        TransparentValue = TransparentValue + 20;
        if (TransparentValue > 230) TransparentValue = 230;
    } else if (Within(X, MX + zones.minusLeft, MX + zones.minusRight)) {
        TransparentValue = TransparentValue - 20;
        if (TransparentValue < 0) TransparentValue = 10;
    }
    SetTransparencyMBS(*this, TransparentValue);
    Prefs().TransparentValue = TransparentValue;
    Prefs().SavePrefMethod();
}

// The zones are placed over the signs as the row's label draws them, measured in the label's own
// font: each sign's zone reaches halfway into the gap between the two signs, and as far again on
// its outer side (the "-" zone no further than the row's right end).
const ShadeGuideWin::SignZones& ShadeGuideWin::TransparencySignZones() {
    static const SignZones zones = [] {
        const auto scratch = NewPicture(1, 1, 32);
        Graphics& g = Deref(scratch, "measuring picture").Graphics();
        g.TextFont = QStringLiteral("Arial Black");
        g.TextSize = 30;
        const int labelLeft = -150;
        const int plusLeft = labelLeft + Int(g.StringWidth(kRowLabelToPlus));
        const int plusRight = labelLeft + Int(g.StringWidth(kRowLabelToPlus + QLatin1Char('+')));
        const int minusLeft = labelLeft + Int(g.StringWidth(kRowLabelToPlus + QStringLiteral("+   ")));
        const int minusRight = labelLeft + Int(g.StringWidth(kRowLabel));
        const int split = Int((plusRight + minusLeft) / 2.0);
        const int margin = split - plusRight;
        return SignZones{plusLeft - margin, split, split + 1, std::min(minusRight + margin, 215)};
    }();
    return zones;
}

void ShadeGuideWin::Event_MouseDrag(int, int Y) {
    if (ResizeArrowValue == QLatin1String("up")) {
        const int newHeight = OldReadingHeight + yy - Y;
        if (newHeight >= kMinimumBandHeight) {
            OldMouseXPosition = OldMouseYPosition + Y - yy;
            ShadeReadingHeight = newHeight;
        } else {
            ShadeReadingHeight = kMinimumBandHeight;
            ResizeArrowValue = QStringLiteral("none");
        }
    } else if (ResizeArrowValue == QLatin1String("down")) {
        const int newHeight = OldReadingHeight + Y - yy;
        if (newHeight >= kMinimumBandHeight) {
            ShadeReadingHeight = newHeight;
        } else {
            ShadeReadingHeight = kMinimumBandHeight;
            ResizeArrowValue = QStringLiteral("none");
        }
    }
}

void ShadeGuideWin::Event_MouseUp(int, int) {
    const int screenHeight = GlobalModule::GuideScreen().Height;
    if (ShadeReadingHeight > screenHeight - 200) ShadeReadingHeight = screenHeight - 200;
    Prefs().ShadeReadingHeight = ShadeReadingHeight;
    Prefs().SavePrefMethod();
    OldReadingHeight = ShadeReadingHeight;
    OldMouseYPosition = OldMouseXPosition;
}
