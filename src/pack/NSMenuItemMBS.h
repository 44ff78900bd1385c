#pragma once

#include <QString>
#include <memory>

class QAction;

// One entry or separator of a status menu. The platform raises Event_Action on the main thread
// when the user chooses the entry.
class NSMenuItemMBS {
public:
    NSMenuItemMBS();
    virtual ~NSMenuItemMBS();

    NSMenuItemMBS(const NSMenuItemMBS&) = delete;
    NSMenuItemMBS& operator=(const NSMenuItemMBS&) = delete;

    // Makes the item a normal entry with that title; keyEquivalent is its shortcut, none when empty.
    void CreateMenuItem(const QString& title, const QString& keyEquivalent);
    void CreateSeparator();

    bool Enabled() const;
    void SetEnabled(bool enabled);

    // A number of the program's choosing that tells the entries apart in Event_Action.
    int tag = 0;

    // The entry as Qt shows it in a menu.
    QAction* Action() const { return action_.get(); }

    virtual void Event_Action() {}

private:
    std::unique_ptr<QAction> action_;
};
