/*
 * Builds the settings window and carries its choices into the stored settings and the guide
 * windows. When the window opens, Event_Open sets the radio buttons from the stored kind and
 * screen, each swatch's Open hook loads its colour from the stored integer, and a single screen
 * disables the second screen button. Picking a colour hides the open guide of the current kind
 * while the colour dialog runs, then stores and saves that colour at once. OK stores the kind, the
 * screen and the chosen kind's colour, closes whatever guides are open, opens the chosen guide on
 * the guide screen and saves.
 */
#include "windows/PrefWin.h"

#include <QGroupBox>

#include "core/GlobalModule.h"
#include "framework/ControlFont.h"
#include "framework/Dialogs.h"
#include "framework/Graphics.h"
#include "framework/NilObjectException.h"
#include "framework/PushButton.h"
#include "framework/Screens.h"
#include "guides/RectangleGuideWin.h"
#include "guides/ShadeGuideWin.h"
#include "guides/UnderlineGuideWin.h"
#include "menus/MenuBar1.h"
#include "pack/ColorConversion.h"
#include "settings/PrefClass.h"

// Each subclass only records its index, which the handlers use to find the control's slot in the
// window's arrays.
PrefWin::GuideTypeRadio::GuideTypeRadio(int32_t index, QWidget* parent) : RadioButton(parent) { Index = index; }

PrefWin::ColorCanvas::ColorCanvas(int32_t index, QWidget* parent) : Canvas(parent) { Index = index; }

PrefWin::ScreenRadioButton::ScreenRadioButton(int32_t index, QWidget* parent) : RadioButton(parent) { Index = index; }

namespace {
// By array index: the guide kind as stored and its colour field in the settings record.
constexpr std::array<const char*, 3> kGuideKinds{"Shade", "Underline", "Rectangle"};
// A pointer to a member lets one handler reach the right colour field: MyPref().*kGuideColours[1]
// is UnderlineColor.
constexpr std::array<int32_t PrefClass::*, 3> kGuideColours{&PrefClass::ShadeColor, &PrefClass::UnderlineColor,
                                                            &PrefClass::RectangleColor};

PrefClass& MyPref() { return Deref(GlobalModule::MyPref, "MyPref"); }

QFont CaptionFont() { return ControlFont(QStringLiteral("Geneva"), 12); }

// The designs give window coordinates; a control inside a group box is placed in the box's.
QRect InGroup(const QGroupBox* box, const QRect& windowBounds) { return windowBounds.translated(-box->pos()); }

QGroupBox* NewGroupBox(QWidget* window, const char* name, const QRect& bounds, const QString& caption) {
    auto* box = new QGroupBox(caption, window);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(bounds);
    box->setFont(CaptionFont());
    return box;
}

// The index goes first so that the radio subclass's constructor receives it. The design rectangle
// is moved into the box's coordinates: with the box at (41,14), bounds at (57,42) become (16,28).
template <class Radio>
Radio* NewRadio(int32_t index, QGroupBox* box, const char* name, const QRect& bounds, const QString& caption) {
    auto* radio = new Radio(index, box);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setGeometry(InGroup(box, bounds));
    radio->setText(caption);
    radio->setFont(CaptionFont());
    return radio;
}

PushButton* NewButton(QWidget* window, const char* name, const QRect& bounds, const QString& caption) {
    auto* button = new PushButton(window);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(bounds);
    button->setText(caption);
    button->setFont(CaptionFont());
    return button;
}

// Runs action on the guide of the current kind when that guide is open. Referring to a guide
// window class creates a window, so each is named only when its flag says it is open.
template <class Action>
void ForOpenGuideOfCurrentKind(Action&& action) {
    // The current kind, not the radio that is checked, decides which guide is meant. That kind is
    // the guide now running, which OK may not have changed yet.
    const QString& kind = GlobalModule::CurrGuideType;
    if (kind == QLatin1String("Shade") && GlobalModule::ShadeWinOpenValue) {
        action(*ShadeGuideWin::Instance());
    } else if (kind == QLatin1String("Underline") && GlobalModule::UnderlineWinOpenValue) {
        action(*UnderlineGuideWin::Instance());
    } else if (kind == QLatin1String("Rectangle") && GlobalModule::RectangleWinOpenValue) {
        action(*RectangleGuideWin::Instance());
    }
}

// Closes each guide whose open flag is set, whatever the current kind, so OK starts from no open
// guide.
void CloseOpenGuides() {
    if (GlobalModule::ShadeWinOpenValue) ShadeGuideWin::Instance()->Close();
    if (GlobalModule::UnderlineWinOpenValue) UnderlineGuideWin::Instance()->Close();
    if (GlobalModule::RectangleWinOpenValue) RectangleGuideWin::Instance()->Close();
}
}  // namespace

void PrefWin::Layout() {
    SetMenuBar(MenuBar1::Instance());
    SetDesignSize(302, 258);
    SetResizeable(false);
    SetTitle(QString());
    SetVisibleAtCreation(true);
    // An ordinary titled window, placed where the window manager first puts it, as the about window.
    SetFrame(WindowFrame::Document);
}

void PrefWin::CreateControls() { CreateControls0(); }

void PrefWin::CreateControls0() {
    QWidget* window = Widget();

    GroupBox1 = NewGroupBox(window, "GroupBox1", {41, 14, 216, 114}, QStringLiteral("Select Guide"));
    const std::array<const char*, 3> guideCaptions{"Shade", "Underline", "Rectangle"};
    for (int32_t i = 0; i < 3; ++i) {
        // The three radios share one object name and are told apart by Index. Rows are 24 apart,
        // at y 42, 66 and 90.
        GuideTypeRadio[i] = NewRadio<class GuideTypeRadio>(i, GroupBox1, "GuideTypeRadio", {57, 42 + 24 * i, 90, 20},
                                                           QString::fromLatin1(guideCaptions[i]));
    }
    // Shade is checked by default; Event_Open checks the stored kind instead when it names one of
    // the three.
    GuideTypeRadio[0]->SetValue(true);
    for (int32_t i = 0; i < 3; ++i) {
        // Each swatch sits in the same box, to the right of the radio with the same index.
        auto* swatch = new class ColorCanvas(i, GroupBox1);
        swatch->setObjectName(QStringLiteral("ColorCanvas"));
        swatch->setGeometry(InGroup(GroupBox1, {192, 42 + 24 * i, 58, 20}));
        swatch->setFocusPolicy(Qt::NoFocus);
        swatch->SetEraseBackground(true);
        // Each handler learns the raising swatch by its index.
        swatch->Paint = [this, swatch](Graphics& g) { ColorCanvas_Paint(swatch->Index, g); };
        swatch->MouseDown = [this, swatch](int x, int y) { return ColorCanvas_MouseDown(swatch->Index, x, y); };
        swatch->MouseUp = [this, swatch](int x, int y) { ColorCanvas_MouseUp(swatch->Index, x, y); };
        // Open loads the stored colour into the swatch's ForeColor, which painting and the colour
        // dialog then read.
        swatch->Open = [this, swatch] { ColorCanvas_Open(swatch->Index); };
        ColorCanvas[i] = swatch;
    }

    // Cancel closes without storing the kind or the screen, but colours picked before it stay
    // saved.
    QuitButton = NewButton(window, "QuitButton", {63, 220, 80, 20}, QStringLiteral("Cancel"));
    QuitButton->SetCancel(true);
    QuitButton->Action = [this] { QuitButton_Action(); };

    OKButton = NewButton(window, "OKButton", {155, 220, 80, 20}, QStringLiteral("OK"));
    OKButton->SetDefault(true);
    OKButton->Action = [this] { OKButton_Action(); };

    GroupBox2 = NewGroupBox(window, "GroupBox2", {41, 131, 216, 64}, QStringLiteral("Select Screen"));
    const std::array<const char*, 2> screenCaptions{"Screen 1", "Screen 2"};
    for (int32_t i = 0; i < 2; ++i) {
        // The two buttons sit side by side, 98 apart, at window x 57 and 155.
        ScreenRadioButton[i] = NewRadio<class ScreenRadioButton>(i, GroupBox2, "ScreenRadioButton", {57 + 98 * i, 160, 80, 20},
                                                                 QString::fromLatin1(screenCaptions[i]));
    }
    ScreenRadioButton[0]->SetValue(true);

    // Creation order is the tab order; stated here so that it stays so. The swatches take no focus.
    const std::array<QWidget*, 7> tabOrder{GuideTypeRadio[0], GuideTypeRadio[1], GuideTypeRadio[2], QuitButton,
                                           OKButton, ScreenRadioButton[0], ScreenRadioButton[1]};
    // Six calls chain the seven widgets pairwise, each to the one after it.
    for (size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void PrefWin::ColorCanvas_Paint(int32_t index, Graphics& g) {
    // The swatch's own ForeColor is the colour shown, and the fill covers the whole canvas.
    g.ForeColor = ColorCanvas[index]->Graphics().ForeColor;
    g.FillRect(0, 0, ColorCanvas[index]->width(), ColorCanvas[index]->height());
}

// Accepts every press; the colour dialog waits for the release.
bool PrefWin::ColorCanvas_MouseDown(int32_t, int, int) { return true; }

void PrefWin::ColorCanvas_MouseUp(int32_t index, int, int) {
    // c starts as the swatch's colour, so the dialog opens on it, and the swatch keeps it if the
    // dialog is cancelled.
    QColor c = ColorCanvas[index]->Graphics().ForeColor;
    // The current guide is hidden while the dialog is up and shown again afterwards, whether or
    // not the dialog was confirmed.
    ForOpenGuideOfCurrentKind([](Window& guide) { guide.Hide(); });
    const bool confirmed = SelectColor(c, QStringLiteral("Select Color"));
    ForOpenGuideOfCurrentKind([](Window& guide) { guide.Show(); });
    // Cancelling the dialog changes nothing: no repaint and no store.
    if (!confirmed) return;
    ColorCanvas[index]->Graphics().ForeColor = c;
    ColorCanvas[index]->Refresh(true);
    // The colour is stored and saved at once, unlike the kind and the screen, which wait for OK.
    MyPref().*kGuideColours[index] = Color2IntegerMBS(c);
    MyPref().SavePrefMethod();
}

void PrefWin::ColorCanvas_Open(int32_t index) {
    ColorCanvas[index]->Graphics().ForeColor = Integer2ColorMBS(MyPref().*kGuideColours[index]);
}

void PrefWin::QuitButton_Action() { Close(); }

void PrefWin::OKButton_Action() {
    GlobalModule::HideMyProcessMethod();

    if (ScreenRadioButton[0]->Value()) {
        MyPref().SelectScreen = 0;
    } else if (ScreenRadioButton[1]->Value()) {
        MyPref().SelectScreen = 1;
    }
    // The current screen follows the stored one before GuideScreen reads it below.
    GlobalModule::CurrScreenNum = MyPref().SelectScreen;

    // Every open guide closes first, including one of the chosen kind, so that guide reopens on
    // the new screen with the new colour.
    CloseOpenGuides();

    // GuideScreen falls back to the first screen when CurrScreenNum names none.
    const ScreenInfo S = GlobalModule::GuideScreen();
    // The shade is given all four edges of the screen. The underline and rectangle guides are
    // given only left and width, so they keep their own top and height.
    if (GuideTypeRadio[0]->Value()) {
        const auto guide = ShadeGuideWin::Instance();
        guide->Show();
        guide->SetLeft(S.Left);
        guide->SetTop(S.Top);
        guide->SetWidth(S.Width);
        guide->SetHeight(S.Height);
        MyPref().GuideType = QStringLiteral("Shade");
        // For the shade, the kind and colour are stored after Show and before its image is built.
        MyPref().ShadeColor = Color2IntegerMBS(ColorCanvas[0]->Graphics().ForeColor);
        guide->MakeShadeImageMethod();
    } else if (GuideTypeRadio[1]->Value()) {
        MyPref().GuideType = QStringLiteral("Underline");
        MyPref().UnderlineColor = Color2IntegerMBS(ColorCanvas[1]->Graphics().ForeColor);
        const auto guide = UnderlineGuideWin::Instance();
        guide->Show();
        guide->SetLeft(S.Left);
        guide->SetWidth(S.Width);
        guide->MakeUnderlineImageMethod();
    } else if (GuideTypeRadio[2]->Value()) {
        // Stored before Show: the rectangle guide builds its first image as it opens.
        MyPref().GuideType = QStringLiteral("Rectangle");
        MyPref().RectangleColor = Color2IntegerMBS(ColorCanvas[2]->Graphics().ForeColor);
        const auto guide = RectangleGuideWin::Instance();
        guide->Show();
        guide->SetLeft(S.Left);
        guide->SetWidth(S.Width);
        guide->MakeRectangleImageMethod();
    }

    // The current kind follows the stored one, so later colour picks hide the guide just opened.
    // When no kind radio is checked, GuideType stays as stored.
    GlobalModule::CurrGuideType = MyPref().GuideType;
    // Everything OK stored reaches the file here, in one save.
    MyPref().SavePrefMethod();
    Close();
}

void PrefWin::Event_Open() {
    CheckScreenCountMethod();
    for (int32_t i = 0; i < 3; ++i) {
        // A stored kind that matches none of the three, an empty one included, leaves the default
        // Shade checked.
        if (MyPref().GuideType == QLatin1String(kGuideKinds[i])) GuideTypeRadio[i]->SetValue(true);
    }
    // A stored screen that names no button (only a damaged preferences file holds one) leaves
    // both buttons clear rather than showing a screen that OK would not store; OK then keeps the
    // stored value.
    for (int32_t i = 0; i < 2; ++i) ScreenRadioButton[i]->SetValue(MyPref().SelectScreen == i);
}

void PrefWin::CheckScreenCountMethod() {
    // Only a count of exactly one disables Screen 2, and nothing here enables it again.
    if (ScreenCount() == 1) ScreenRadioButton[1]->setEnabled(false);
}
