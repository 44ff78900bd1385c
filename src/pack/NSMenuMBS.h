#pragma once

#include <QString>
#include <memory>

class NSMenuItemMBS;
class QMenu;

// A menu for the status-bar item. It shows its items but does not keep them alive: whoever
// made them holds them for as long as they are to stay in the menu.
class NSMenuMBS {
public:
    explicit NSMenuMBS(const QString& title);
    ~NSMenuMBS();

    NSMenuMBS(const NSMenuMBS&) = delete;
    NSMenuMBS& operator=(const NSMenuMBS&) = delete;

    // Appends the item at the bottom of the menu.
    void addItem(const std::shared_ptr<NSMenuItemMBS>& item);

    QMenu* Menu() const { return menu_.get(); }

private:
    std::unique_ptr<QMenu> menu_;
};
