#pragma once

#include <QAction>
#include <QString>
#include <memory>
#include <vector>

class Picture;
class QMenu;

// One entry of a menu bar or menu. An item that has items of its own is a menu.
//
// Each item is realised as one QAction that every Qt menu bar showing it shares, so a change to
// an item shows wherever it appears. Choosing an item asks the application's menu handlers (by the
// item's name) first; when none takes it, the item's default behaviour runs.
class MenuItem {
public:
    MenuItem();
    virtual ~MenuItem();

    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    // "&" marks the mnemonic letter; the text "-" makes the item a separator.
    const QString& Text() const { return text_; }
    void SetText(const QString& text);

    // A key such as "Cmd+Q"; "Cmd" is the platform's command modifier (Ctrl off macOS).
    const QString& KeyboardShortcut() const { return keyboardShortcut_; }
    void SetKeyboardShortcut(const QString& shortcut);

    // An auto-enabled item is enabled each time its menu is about to show, before the
    // application's EnableMenuItems event; any other item keeps the state the program gives it.
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool autoEnable) { autoEnable_ = autoEnable; }

    const std::shared_ptr<Picture>& Icon() const { return icon_; }
    // Drawn through the picture's mask; nullptr removes the icon.
    void SetIcon(std::shared_ptr<Picture> icon);

    bool Enabled() const;
    void SetEnabled(bool enabled);

    void Append(std::shared_ptr<MenuItem> item);
    const std::vector<std::shared_ptr<MenuItem>>& Items() const { return items_; }
    // This menu's own item of that name, or nullptr.
    std::shared_ptr<MenuItem> Child(const QString& name) const;
    // The item of that name anywhere below this one, or nullptr.
    std::shared_ptr<MenuItem> FindItem(const QString& name) const;

    // What the user's choice of the item does.
    void Choose();

    QAction* Action() const { return action_.get(); }

protected:
    explicit MenuItem(QAction::MenuRole role);
    // Runs when no menu handler takes the choice.
    virtual void DefaultAction();

private:
    void PrepareToShow();

    QString name_;
    QString text_;
    QString keyboardShortcut_;
    bool autoEnable_ = false;
    std::shared_ptr<Picture> icon_;
    std::vector<std::shared_ptr<MenuItem>> items_;
    std::unique_ptr<QAction> action_;
    std::unique_ptr<QMenu> menu_;
};

// The application's quit command. Without a handler of its own, choosing it ends the event loop.
class QuitMenuItem : public MenuItem {
public:
    QuitMenuItem();

protected:
    void DefaultAction() override;
};

// An item that belongs in the application menu where the platform has one (macOS).
class AppleMenuItem : public MenuItem {
public:
    AppleMenuItem();
};

// The application's preferences command, placed where the platform expects it.
class PrefsMenuItem : public MenuItem {
public:
    PrefsMenuItem();
};

namespace MenuTree {
// The item of that name among items, or nullptr.
std::shared_ptr<MenuItem> Child(const std::vector<std::shared_ptr<MenuItem>>& items, const QString& name);
// The item of that name among items or anywhere below them, depth first, or nullptr.
std::shared_ptr<MenuItem> Find(const std::vector<std::shared_ptr<MenuItem>>& items, const QString& name);
}  // namespace MenuTree
