#pragma once

#include <QSystemTrayIcon>
#include <memory>
#include <optional>

class NSImageMBS;
class NSMenuMBS;

// The program's item in the desktop's system tray: an icon that opens its menu when clicked,
// with the left button as with the right.
class NSStatusItemMBS {
public:
    NSStatusItemMBS();
    virtual ~NSStatusItemMBS();

    NSStatusItemMBS(const NSStatusItemMBS&) = delete;
    NSStatusItemMBS& operator=(const NSStatusItemMBS&) = delete;

    // Makes the item, which shows in the desktop's system tray, or in the first one that starts
    // later; false when the desktop has no system tray now. The tray host sizes its icons itself,
    // so the length (-1: as wide as the image) asks for nothing here.
    bool CreateMenu(float length);

    // The image shown normally; the item appears in the tray once it has one.
    std::shared_ptr<NSImageMBS> image() const { return image_; }
    void SetImage(std::shared_ptr<NSImageMBS> image);
    // The image shown while the item is highlighted.
    std::shared_ptr<NSImageMBS> alternateImage() const { return alternateImage_; }
    void SetAlternateImage(std::shared_ptr<NSImageMBS> image);
    // True: the item is highlighted (shows its alternate image) while its menu is open.
    bool HighlightMode() const { return highlightMode_; }
    void SetHighlightMode(bool highlight) { highlightMode_ = highlight; }

    std::shared_ptr<NSMenuMBS> menu() const { return menu_; }
    void SetMenu(std::shared_ptr<NSMenuMBS> menu);

    // Whether the desktop's tray support is present.
    bool Available() const;

    // Raised by a click on the item, and by a double click.
    virtual void Event_Action() {}
    virtual void Event_DoubleAction() {}

    // Stands a tray in for a desktop that has none, or takes it away (nullopt: ask the desktop).
    static void OverrideTrayAvailable(std::optional<bool> available);

private:
    void ShowImage(const std::shared_ptr<NSImageMBS>& image);
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    void PopUpMenu();

    std::shared_ptr<NSImageMBS> image_;
    std::shared_ptr<NSImageMBS> alternateImage_;
    bool highlightMode_ = false;
    std::shared_ptr<NSMenuMBS> menu_;
    // Declared after the menu: the tray icon goes first and the menu it shows outlives it.
    std::unique_ptr<QSystemTrayIcon> tray_;
};
