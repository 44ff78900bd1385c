#include <QString>
#include <array>

#include "core/BundlePictures.h"
#include "core/GlobalModule.h"
#include "framework/Dialogs.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "menus/MyCocoaMenuItemMBS.h"
#include "menus/MyCocoaStatusItemMBS.h"
#include "pack/NSImageMBS.h"
#include "pack/NSMenuMBS.h"

namespace {
// One row of the status menu, top to bottom; a row without a title is a separator.
struct StatusMenuRow {
    const char* title;
    int tag;
};

constexpr std::array<StatusMenuRow, 11> kStatusMenu{{
    {"Shade Guide", 1},
    {"Underline Guide", 2},
    {"Rectangle Guide", 3},
    {nullptr, 0},
    {"Orvalentique OFF", 4},
    {nullptr, 0},
    {"Preferences...", 5},
    {nullptr, 0},
    {"About Orvalentique...", 6},
    {nullptr, 0},
    {"Quit", 7},
}};

constexpr int kIconWidth = 20;
constexpr int kIconHeight = 21;

// The glasses drawn over a background of the given colour.
std::shared_ptr<Picture> GlassesOn(const QColor& background) {
    auto picture = NewPicture(kIconWidth, kIconHeight, 32);
    Graphics& graphics = picture->Graphics();
    graphics.ForeColor = background;
    graphics.FillRect(0, 0, kIconWidth, kIconHeight);
    graphics.DrawPicture(GlassesIcon20(), 0, 0);
    return picture;
}
}  // namespace

namespace GlobalModule {
void CreateMenubarMethodNew() {
    e = std::make_shared<MyCocoaStatusItemMBS>();
    // Without a tray the item is still made in full, so that it appears with its menu in a tray
    // that starts later.
    const bool trayPresent = e->CreateMenu(-1);
    if (!trayPresent) {
        MsgBox(QStringLiteral("Orvalentique needs a system tray (notification area) for its menu, and this desktop "
                              "has none. Orvalentique runs on without the menu; it appears once a system tray starts."));
    }

    const auto icon = GlassesOn(RGB(0, 0, 0));
    const auto iconMask = GlassesOn(RGB(242, 242, 242));
    e->SetImage(std::make_shared<NSImageMBS>(icon, iconMask));
    e->SetAlternateImage(std::make_shared<NSImageMBS>(icon, iconMask));
    e->SetHighlightMode(true);

    const auto menu = std::make_shared<NSMenuMBS>(QString());
    for (const StatusMenuRow& row : kStatusMenu) {
        const auto item = std::make_shared<MyCocoaMenuItemMBS>();
        if (row.title) {
            item->CreateMenuItem(QString::fromLatin1(row.title), QString());
            item->SetEnabled(true);
            item->tag = row.tag;
        } else {
            item->CreateSeparator();
        }
        items.push_back(item);
        menu->addItem(item);
    }
    e->SetMenu(menu);

    if (trayPresent && !e->Available()) MsgBox(QStringLiteral("Cocoa not loaded."));
}
}  // namespace GlobalModule
