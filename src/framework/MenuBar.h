#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "framework/MenuItem.h"

class QMenuBar;
class QWidget;

// A menu bar: the menus appended to it, in order. One MenuBar may be shown in several places at
// once (the application's global bar where the platform has one, and any window that sets it);
// each place gets a Qt menu bar of its own over the same items.
class MenuBar {
public:
    MenuBar();
    virtual ~MenuBar();

    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    void Append(std::shared_ptr<MenuItem> item);
    const std::vector<std::shared_ptr<MenuItem>>& Items() const { return items_; }
    // The bar's own item (a menu) of that name, or nullptr.
    std::shared_ptr<MenuItem> Child(const QString& name) const;
    // The item of that name anywhere in the bar's menus, or nullptr.
    std::shared_ptr<MenuItem> FindItem(const QString& name) const;

    // A new Qt menu bar showing these menus, owned by parent.
    QMenuBar* NewQMenuBar(QWidget* parent);
    // Makes this the application's menu bar where the platform has one outside the windows (macOS).
    void ShowAsApplicationMenuBar();

private:
    std::vector<std::shared_ptr<MenuItem>> items_;
    std::vector<QPointer<QMenuBar>> shownIn_;
    std::unique_ptr<QMenuBar> applicationMenuBar_;
};
