/*
 * Wraps one QAction as a menu entry and routes its triggered signal to the virtual Event_Action,
 * run inside CatchAndReport so a subclass's handler is guarded there.
 */
#include "pack/NSMenuItemMBS.h"

#include <QAction>
#include <QKeySequence>

#include "framework/HandlerGuard.h"

NSMenuItemMBS::NSMenuItemMBS() : action_(std::make_unique<QAction>()) {
    // The action is also the connection's context object, so the connection dies with the action
    // and the lambda cannot run once this item is gone.
    QObject::connect(action_.get(), &QAction::triggered, action_.get(),
                     [this] { CatchAndReport("menu item", [this] { Event_Action(); }); });
}

NSMenuItemMBS::~NSMenuItemMBS() = default;

void NSMenuItemMBS::CreateMenuItem(const QString& title, const QString& keyEquivalent) {
    action_->setText(title);
    action_->setShortcut(QKeySequence(keyEquivalent));
}

void NSMenuItemMBS::CreateSeparator() { action_->setSeparator(true); }

bool NSMenuItemMBS::Enabled() const { return action_->isEnabled(); }

void NSMenuItemMBS::SetEnabled(bool enabled) { action_->setEnabled(enabled); }
