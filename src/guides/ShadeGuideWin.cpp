#include "guides/ShadeGuideWin.h"

#include <QRegion>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/BundlePictures.h"

#include "core/GlobalModule.h"
#include "framework/Graphics.h"
#include "framework/NilObjectException.h"
#include "framework/Picture.h"
#include "framework/System.h"
#include "pack/CGImageMBS.h"
#include "pack/CGSTransitionRequestMBS.h"
#include "pack/ColorConversion.h"
#include "pack/WindowTransparency.h"
#include "settings/PrefClass.h"
#include "settings/SettingRanges.h"

namespace {
const QString kRowLabelToPlus = QStringLiteral("Transparency      ");
const QString kRowLabel = QStringLiteral("Transparency      +   -");
using SettingRanges::kLeastBandHeight;
constexpr int kArrowZone = 32;
// Room for the hint above the band, and for the menu's controls below it.
constexpr int kRowsAboveBand = 80;
constexpr int kRowsBelowMenuBand = 104;

// Whether row y of the mask is white all along.
bool WhiteRow(const QImage& mask, int y) {
    // The mask's pixels are opaque: a row is white when its first pixel is and every pixel equals
    // the next, which the library's comparison checks faster than a loop of ours.
    const auto* pixels = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    const auto width = static_cast<size_t>(mask.width());
    return width > 0 && pixels[0] == 0xFFFFFFFFu && std::memcmp(pixels, pixels + 1, (width - 1) * sizeof(QRgb)) == 0;
}
}  // namespace

ShadeGuideWin::ShadeGuideWin() : GuideWindow(CGSFlip, true) {}

void ShadeGuideWin::Event_Open() {
    ShadeReadingHeight = StoredBandWithinScreen();
    TransparentValue = Prefs().TransparentValue;
    if (TransparentValue == 0) TransparentValue = 100;
    MakeTransparentMBS(*this);
    SetTransparencyMBS(*this, TransparentValue);
    GlobalModule::ShadeWinOpenValue = true;
    KeyboardMenuOpenValue = false;
}

void ShadeGuideWin::Event_Close() { GlobalModule::ShadeWinOpenValue = false; }

// The stored band may have been set on a taller screen than the one the guide opens on (another
// screen chosen, or the chosen one unplugged): a band as high as the screen would leave nothing
// tinted and the menu's controls off the screen. The guide shows it as the end of a drag would
// leave it on this screen; the stored value stays for the taller screen.
int32_t ShadeGuideWin::StoredBandWithinScreen() {
    return SettingRanges::ShadeBandHeightWithin(Prefs().ShadeReadingHeight, GlobalModule::GuideScreen().Height);
}

void ShadeGuideWin::PlaceOnGuideScreen() {
    // The screen is read afresh for each bound, as the screens may change between two reads.
    SetLeft(GlobalModule::GuideScreen().Left);
    SetTop(GlobalModule::GuideScreen().Top);
    SetWidth(GlobalModule::GuideScreen().Width);
    SetHeight(GlobalModule::GuideScreen().Height);
    ShadeReadingHeight = StoredBandWithinScreen();
    OldReadingHeight = ShadeReadingHeight;
    MakeShadeImageMethod();
}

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

// The image is the colour over the window seen through a mask that is black except around the
// band, so it is held as its plain row and the rows around the band (CGImageMBS): only those rows
// are drawn, composed, compared with the last image's, read for the input region and repainted.
// The rows are guessed from the band with room for the hint or the menu; a drawing that reaches
// beyond them is drawn again over rows that hold it all.
void ShadeGuideWin::MakeShadeImageMethod() {
    const QColor guideColour = Integer2ColorMBS(Prefs().ShadeColor);
    const ScreenInfo screen = GlobalModule::GuideScreen();
    const bool optionKeyMenu = OptionChord();
    const int bandTop = optionKeyMenu ? OldMouseXPosition : PlainBandTop();
    InputShape::Rows rows{bandTop - kRowsAboveBand, bandTop + ShadeReadingHeight + (optionKeyMenu ? kRowsBelowMenuBand : 0)};
    QRegion drawn = DrawMaskRows(rows, screen.Width, optionKeyMenu);
    const QRect bounds = drawn.boundingRect();
    if (!drawn.isEmpty() && (bounds.top() < rows.top || bounds.bottom() >= rows.bottom)) {
        rows = {std::min(rows.top, bounds.top()), std::max(rows.bottom, bounds.bottom() + 1)};
        drawn = DrawMaskRows(rows, screen.Width, optionKeyMenu);
    }
    QImage& composed = composedRows_[nextComposed_];
    const QSize rowsSize(screen.Width, rows.bottom - rows.top);
    if (composed.size() != rowsSize) {
        composed = QImage(rowsSize, QImage::Format_ARGB32_Premultiplied);
        if (composed.isNull()) throw NilObjectException("shade image");
    }
    const QImage& plainRow = PlainRow(guideColour, screen.Width);
    std::vector<CGImageMBS::RowFrom> from = ComposeDrawnRows(guideColour, plainRow, drawn, composed, rows.top);
    nextComposed_ = 1 - nextComposed_;
    SetChangedGuideImage(std::make_shared<CGImageMBS>(QSize(screen.Width, screen.Height), plainRow, Height(), composed, rows.top,
                                                      std::move(from)));
}

QRegion ShadeGuideWin::DrawMaskRows(InputShape::Rows rows, int screenWidth, bool optionKeyMenu) {
    const int height = rows.bottom - rows.top;
    const QRect all(0, rows.top, screenWidth, height);
    const bool fresh = !maskRows_ || maskRows_->Width() != screenWidth || maskRows_->Height() != height;
    if (fresh) {
        // The last mask goes first, so that two never take memory at once.
        maskRows_.reset();
        maskRows_ = NewPicture(screenWidth, height, 32);
        Deref(maskRows_, "shade mask picture");
    }
    Graphics& mask = maskRows_->Graphics();
    mask.SetOrigin(QPoint(0, rows.top));
    mask.ResetDrawingState();
    // A plain row over the window is the same wherever the rows lie: only what was drawn last time
    // needs making plain again, unless the window's width changed or the rows reach below it.
    const bool plainElsewhere = !fresh && plainMaskWidth_ == Width() && rows.bottom <= Height();
    MakeMaskPlain(mask, plainElsewhere ? maskDrawn_.translated(0, rows.top) & all : QRegion(all));
    plainMaskWidth_ = rows.bottom <= Height() ? Width() : -1;
    mask.ResetDrawnArea();
    try {
        if (optionKeyMenu) {
            DrawOptionKeyMenu(mask, screenWidth);
        } else {
            DrawPlainGuide(mask, screenWidth);
        }
    } catch (...) {
        // Marks drawn before the failure would stay in a kept mask; the next image starts afresh.
        maskRows_.reset();
        throw;
    }
    maskDrawn_ = mask.DrawnArea().translated(0, -rows.top);
    return mask.DrawnArea();
}

// Plain: black over the window, white beyond it.
void ShadeGuideWin::MakeMaskPlain(Graphics& mask, const QRegion& area) {
    const QRegion overWindow = area & QRect(0, 0, Width(), Height());
    mask.ForeColor = Qt::black;
    for (const QRect& r : overWindow) mask.FillRect(r.x(), r.y(), r.width(), r.height());
    mask.ForeColor = Qt::white;
    for (const QRect& r : area.subtracted(overWindow)) mask.FillRect(r.x(), r.y(), r.width(), r.height());
}

// Only the drawn area is composed: its rows start plain (the plain row over the window, clear
// below it), and only its rectangles are composed over that. The other rows are plain, as the
// rows beyond these are. A row drawn across its whole width is composed wholly, so it needs no
// plain start; where the mask is white all along it (the inside of the band), it is clear, which
// the image holds as a shared clear row.
std::vector<CGImageMBS::RowFrom> ShadeGuideWin::ComposeDrawnRows(const QColor& guideColour, const QImage& plainRow,
                                                                 const QRegion& drawn, QImage& composed, int top) {
    using RowFrom = CGImageMBS::RowFrom;
    const QRect rows(0, 0, composed.width(), composed.height());
    const QRegion area = drawn.translated(0, -top) & rows;
    const QImage& mask = maskRows_->Image();
    QRegion acrossWidth;
    for (const QRect& part : area) {
        if (part.width() == rows.width()) acrossWidth += part;
    }
    std::vector<RowFrom> from(static_cast<size_t>(composed.height()), RowFrom::Outside);
    QRegion clearRows;
    for (const QRect& part : area) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            RowFrom& row = from[static_cast<size_t>(y)];
            if (row != RowFrom::Outside) continue;
            row = RowFrom::Own;
            if (acrossWidth.intersects(QRect(0, y, rows.width(), 1))) {
                if (WhiteRow(mask, y)) {
                    row = RowFrom::Clear;
                    clearRows += QRect(0, y, rows.width(), 1);
                }
            } else if (top + y < Height()) {
                std::memcpy(composed.scanLine(y), plainRow.constScanLine(0), static_cast<size_t>(composed.bytesPerLine()));
            } else {
                std::memset(composed.scanLine(y), 0, static_cast<size_t>(composed.bytesPerLine()));
            }
        }
    }
    // The colour picture's rows are counted from the top of these rows.
    const QSize colourArea(Width(), Height() - top);
    for (const QRect& part : area - clearRows) ApplyMaskToArea(guideColour.rgb(), colourArea, mask, composed, part);
    return from;
}

const QImage& ShadeGuideWin::PlainRow(const QColor& guideColour, int screenWidth) {
    // Kept while the colour and the widths hold, so that comparing two images' plain rows is quick.
    const PlainRowFor wanted{guideColour.rgb(), screenWidth, std::clamp(Width(), 0, screenWidth)};
    if (wanted == plainRowFor_ && !plainRow_.isNull()) return plainRow_;
    QImage row(screenWidth, 1, QImage::Format_ARGB32_Premultiplied);
    auto* pixels = reinterpret_cast<QRgb*>(row.scanLine(0));
    std::fill_n(pixels, wanted.coloured, wanted.colour | 0xFF000000u);
    std::fill(pixels + wanted.coloured, pixels + screenWidth, 0u);
    plainRow_ = row;
    plainRowFor_ = wanted;
    return plainRow_;
}

int ShadeGuideWin::PlainBandTop() const { return Int(MouseY() - ShadeReadingHeight / 2.0); }

void ShadeGuideWin::DrawPlainGuide(Graphics& mask, int screenWidth) {
    mask.ForeColor = Qt::white;
    OldMouseXPosition = PlainBandTop();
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
        if (TransparentValue > SettingRanges::kMostTransparent) TransparentValue = SettingRanges::kMostTransparent;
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
        if (newHeight >= kLeastBandHeight) {
            OldMouseXPosition = OldMouseYPosition + Y - yy;
            ShadeReadingHeight = newHeight;
        } else {
            ShadeReadingHeight = kLeastBandHeight;
            ResizeArrowValue = QStringLiteral("none");
        }
    } else if (ResizeArrowValue == QLatin1String("down")) {
        const int newHeight = OldReadingHeight + Y - yy;
        if (newHeight >= kLeastBandHeight) {
            ShadeReadingHeight = newHeight;
        } else {
            ShadeReadingHeight = kLeastBandHeight;
            ResizeArrowValue = QStringLiteral("none");
        }
    }
}

void ShadeGuideWin::Event_MouseUp(int, int) {
    ShadeReadingHeight = SettingRanges::ShadeBandHeightWithin(ShadeReadingHeight, GlobalModule::GuideScreen().Height);
    Prefs().ShadeReadingHeight = ShadeReadingHeight;
    Prefs().SavePrefMethod();
    OldReadingHeight = ShadeReadingHeight;
    OldMouseYPosition = OldMouseXPosition;
}
