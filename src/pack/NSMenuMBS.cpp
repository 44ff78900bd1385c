/*
 * Wraps a QMenu; addItem hands it only each item's QAction, which the item keeps owning.
 */
#include "pack/NSMenuMBS.h"

#include <QMenu>

#include "framework/NilObjectException.h"
#include "pack/NSMenuItemMBS.h"

NSMenuMBS::NSMenuMBS(const QString& title) : menu_(std::make_unique<QMenu>(title)) {}

NSMenuMBS::~NSMenuMBS() = default;

void NSMenuMBS::addItem(const std::shared_ptr<NSMenuItemMBS>& item) { menu_->addAction(Deref(item, "menu item").Action()); }
