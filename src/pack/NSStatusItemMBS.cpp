#include "pack/NSStatusItemMBS.h"

#include <QCursor>
#include <QMenu>
#include <QPixmap>

#include "framework/HandlerGuard.h"
#include "pack/NSImageMBS.h"
#include "pack/NSMenuMBS.h"

namespace {
std::optional<bool>& TrayAvailableOverride() {
    static std::optional<bool> available;
    return available;
}

bool TrayAvailable() { return TrayAvailableOverride().value_or(QSystemTrayIcon::isSystemTrayAvailable()); }
}  // namespace

NSStatusItemMBS::NSStatusItemMBS() = default;

NSStatusItemMBS::~NSStatusItemMBS() = default;

// The icon is made and shown even when the desktop has no tray yet: Qt docks a shown icon in a
// tray that starts later (a tray host that comes up after the program at log-in).
bool NSStatusItemMBS::CreateMenu(float /*length*/) {
    tray_ = std::make_unique<QSystemTrayIcon>();
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); });
    return TrayAvailable();
}

void NSStatusItemMBS::SetImage(std::shared_ptr<NSImageMBS> image) {
    image_ = std::move(image);
    ShowImage(image_);
}

void NSStatusItemMBS::SetAlternateImage(std::shared_ptr<NSImageMBS> image) { alternateImage_ = std::move(image); }

void NSStatusItemMBS::SetMenu(std::shared_ptr<NSMenuMBS> menu) {
    menu_ = std::move(menu);
    if (!tray_ || !menu_) return;
    tray_->setContextMenu(menu_->Menu());
    QObject::connect(menu_->Menu(), &QMenu::aboutToShow, tray_.get(), [this] {
        if (highlightMode_) ShowImage(alternateImage_);
    });
    QObject::connect(menu_->Menu(), &QMenu::aboutToHide, tray_.get(), [this] { ShowImage(image_); });
}

bool NSStatusItemMBS::Available() const { return TrayAvailable(); }

void NSStatusItemMBS::OverrideTrayAvailable(std::optional<bool> available) { TrayAvailableOverride() = available; }

void NSStatusItemMBS::ShowImage(const std::shared_ptr<NSImageMBS>& image) {
    if (!tray_ || !image) return;
    tray_->setIcon(QIcon(QPixmap::fromImage(image->Image())));
    tray_->show();
}

void NSStatusItemMBS::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    // Qt reports the second press of a double click only as a double click, and the first may
    // have closed the menu (a quick click to close it and another to open it again), so both
    // kinds of press open the menu. The tray opens it on a right click by itself.
    if (reason == QSystemTrayIcon::Trigger) {
        CatchAndReport("status item", [this] { Event_Action(); });
        PopUpMenu();
    } else if (reason == QSystemTrayIcon::DoubleClick) {
        CatchAndReport("status item", [this] { Event_DoubleAction(); });
        PopUpMenu();
    }
}

void NSStatusItemMBS::PopUpMenu() {
    if (menu_ && !menu_->Menu()->isVisible()) menu_->Menu()->popup(QCursor::pos());
}
