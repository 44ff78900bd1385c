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

bool NSStatusItemMBS::CreateMenu(float /*length*/) {
    if (!TrayAvailable()) return false;
    tray_ = std::make_unique<QSystemTrayIcon>();
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); });
    return true;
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
    if (reason == QSystemTrayIcon::Trigger) {
        CatchAndReport("status item", [this] { Event_Action(); });
        // The tray opens the menu on a right click by itself; a left click opens it here.
        if (menu_) menu_->Menu()->popup(QCursor::pos());
    } else if (reason == QSystemTrayIcon::DoubleClick) {
        CatchAndReport("status item", [this] { Event_DoubleAction(); });
    }
}
