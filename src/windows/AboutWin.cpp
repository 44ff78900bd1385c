/*
 * Builds the about window and makes its link label behave as a link. Layout fixes the size, title
 * and frame, and CreateControls then places the icon, three centred text labels and a Close button
 * in window coordinates. While the mouse is over the link label the cursor becomes a pointing
 * hand, and a release on the label opens the same address the label shows. The cursor handlers
 * reach the application through TheApp, which throws when no App instance exists.
 */
#include "windows/AboutWin.h"

#include <QLabel>
#include <QPixmap>

#include "core/App.h"
#include "core/BundlePictures.h"
#include "framework/ControlFont.h"
#include "framework/Dialogs.h"
#include "framework/NilObjectException.h"
#include "framework/Picture.h"
#include "framework/PushButton.h"
#include "framework/StaticText.h"

// No public page exists for the program yet, so the address lies under a domain reserved for
// examples; it is both the text the link label shows and the page it opens.
QString AboutWin::MakerWebAddress() { return QStringLiteral("https://www.example.com/orvalentique"); }

// An ordinary titled window; where it first appears is left to the window manager, which places
// new windows where the user expects them on that desktop.
void AboutWin::Layout() {
    SetDesignSize(300, 324);
    SetResizeable(false);
    SetTitle(QStringLiteral("About Orvalentique"));
    SetVisibleAtCreation(true);
    SetFrame(WindowFrame::Document);
}

void AboutWin::CreateControls() { CreateControls0(); }

namespace {
// Throws a NilObjectException naming App rather than handing back a reference to nothing.
App& TheApp() {
    App* app = App::Instance();
    if (!app) throw NilObjectException("App");
    return *app;
}

// Each label is centred horizontally and hangs from the top of its bounds, which are in the
// parent's coordinates.
StaticText* NewLabel(QWidget* parent, const char* name, QRect bounds, const QString& text) {
    auto* label = new StaticText(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(bounds);
    label->SetText(text);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// Only the WindowText role changes, on a copy of the control's own palette, so the control keeps
// its other colours.
void SetTextColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}
}  // namespace

void AboutWin::CreateControls0() {
    QWidget* window = Widget();

    Canvas1 = new QLabel(window);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    // The icon is drawn through its mask. When MainIcon returns nothing, the label stays without a
    // picture.
    if (const auto icon = MainIcon()) Canvas1->setPixmap(QPixmap::fromImage(icon->MaskedImage()));
    Canvas1->setGeometry(86, 21, 128, 128);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    // Fills the label's background with the palette's window colour, so that colour shows wherever
    // the masked icon is clear.
    Canvas1->setAutoFillBackground(true);

    StaticText1 = NewLabel(window, "StaticText1", {44, 154, 212, 20}, QStringLiteral("Orvalentique 2.0"));
    StaticText1->setFont(ControlFont(QStringLiteral("System"), 0));
    SetTextColour(StaticText1, Qt::black);

    StaticText2 = NewLabel(window, "StaticText2", {0, 227, 300, 20}, MakerWebAddress());
    StaticText2->setFont(ControlFont(QStringLiteral("System"), 11, true));
    SetTextColour(StaticText2, QColor(28, 12, 106));
    // Each of the four mouse hooks forwards to a method of this window.
    StaticText2->MouseUp = [this](int x, int y) { StaticText2_MouseUp(x, y); };
    StaticText2->MouseEnter = [this] { StaticText2_MouseEnter(); };
    StaticText2->MouseExit = [this] { StaticText2_MouseExit(); };
    StaticText2->MouseDown = [this](int x, int y) { return StaticText2_MouseDown(x, y); };

    CancelButton = new PushButton(window);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(110, 284, 80, 20);
    CancelButton->setText(QStringLiteral("Close"));
    CancelButton->setFont(ControlFont(QStringLiteral("System"), 0));
    CancelButton->SetCancel(true);
    CancelButton->Action = [this] { CancelButton_Action(); };

    StaticText3 = NewLabel(window, "StaticText3", {32, 186, 236, 33},
                           QStringLiteral("Improve your concentration\rfor Reading in Web or PDF"));
    StaticText3->setFont(ControlFont(QStringLiteral("System"), 0));
    // With word wrap on, the text stays inside the 236-wide bounds.
    StaticText3->setWordWrap(true);
    SetTextColour(StaticText3, Qt::black);
}

// The position is ignored, so a release reported anywhere on the label opens the page.
void AboutWin::StaticText2_MouseUp(int, int) { ShowURL(MakerWebAddress()); }

// The cursor is set for the whole application and put back to the arrow on exit. Both handlers
// throw when there is no App.
void AboutWin::StaticText2_MouseEnter() { TheApp().SetMouseCursor(QCursor(Qt::PointingHandCursor)); }

void AboutWin::StaticText2_MouseExit() { TheApp().SetMouseCursor(QCursor(Qt::ArrowCursor)); }

// Accepts every press; opening the page is left to the release.
bool AboutWin::StaticText2_MouseDown(int, int) { return true; }

void AboutWin::CancelButton_Action() { Close(); }
