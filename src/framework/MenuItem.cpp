#include "framework/MenuItem.h"

#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

#include "framework/Application.h"
#include "framework/HandlerGuard.h"
#include "framework/Picture.h"

namespace {
const QString kSeparatorText = QStringLiteral("-");
}  // namespace

MenuItem::MenuItem() : MenuItem(QAction::NoRole) {}

// Plain items take no role, so that no platform moves them by their text.
MenuItem::MenuItem(QAction::MenuRole role) : action_(std::make_unique<QAction>()) {
    action_->setMenuRole(role);
    QObject::connect(action_.get(), &QAction::triggered, action_.get(),
                     [this] { CatchAndReport("menu item", [this] { Choose(); }); });
}

MenuItem::~MenuItem() = default;

void MenuItem::SetText(const QString& text) {
    text_ = text;
    const bool separator = text == kSeparatorText;
    action_->setSeparator(separator);
    // Qt draws a separator's text as a section title, so a separator shows none.
    action_->setText(separator ? QString() : text);
}

void MenuItem::SetKeyboardShortcut(const QString& shortcut) {
    keyboardShortcut_ = shortcut;
    // Qt's "Ctrl" is the Command key on macOS and Ctrl elsewhere, which is what "Cmd" means.
    QString portable = shortcut;
    portable.replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"), Qt::CaseInsensitive);
    action_->setShortcut(QKeySequence(portable, QKeySequence::PortableText));
}

void MenuItem::SetIcon(std::shared_ptr<Picture> icon) {
    icon_ = std::move(icon);
    action_->setIcon(icon_ ? QIcon(QPixmap::fromImage(icon_->MaskedImage())) : QIcon());
}

bool MenuItem::Enabled() const { return action_->isEnabled(); }

void MenuItem::SetEnabled(bool enabled) { action_->setEnabled(enabled); }

void MenuItem::Append(std::shared_ptr<MenuItem> item) {
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        QObject::connect(menu_.get(), &QMenu::aboutToShow, menu_.get(), [this] { PrepareToShow(); });
        action_->setMenu(menu_.get());
    }
    menu_->addAction(item->Action());
    items_.push_back(std::move(item));
}

std::shared_ptr<MenuItem> MenuItem::Child(const QString& name) const { return MenuTree::Child(items_, name); }

std::shared_ptr<MenuItem> MenuItem::FindItem(const QString& name) const { return MenuTree::Find(items_, name); }

void MenuItem::Choose() {
    Application* app = Application::Instance();
    if (app && app->HandleMenu(name_)) return;
    DefaultAction();
}

// Without a handler of the program's, "CloseMenu" closes the active window as its close button
// would; every other item, the edit commands among them, does nothing: the program's windows hold
// no editable text, and a text field that has the focus takes its standard keys before any menu.
void MenuItem::DefaultAction() {
    if (name_ != QLatin1String("CloseMenu")) return;
    if (QWidget* window = QApplication::activeWindow()) window->close();
}

void MenuItem::PrepareToShow() {
    for (const auto& item : items_) {
        if (item->AutoEnable()) item->SetEnabled(true);
    }
    if (Application* app = Application::Instance()) {
        CatchAndReport("EnableMenuItems", [app] { app->Event_EnableMenuItems(); });
    }
}

QuitMenuItem::QuitMenuItem() : MenuItem(QAction::QuitRole) {}

void QuitMenuItem::DefaultAction() {
    if (Application* app = Application::Instance()) app->Quit();
}

// Where the platform has an application menu (macOS), Qt moves the item into it; elsewhere it stays
// in the menu it was appended to.
AppleMenuItem::AppleMenuItem() : MenuItem(QAction::ApplicationSpecificRole) {}

PrefsMenuItem::PrefsMenuItem() : MenuItem(QAction::PreferencesRole) {}

namespace MenuTree {
std::shared_ptr<MenuItem> Child(const std::vector<std::shared_ptr<MenuItem>>& items, const QString& name) {
    for (const auto& item : items) {
        if (item->Name() == name) return item;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> Find(const std::vector<std::shared_ptr<MenuItem>>& items, const QString& name) {
    for (const auto& item : items) {
        if (item->Name() == name) return item;
        if (auto found = item->FindItem(name)) return found;
    }
    return nullptr;
}
}  // namespace MenuTree
