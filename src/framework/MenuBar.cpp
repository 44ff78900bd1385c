#include "framework/MenuBar.h"

#include <QMenuBar>

MenuBar::MenuBar() = default;

MenuBar::~MenuBar() = default;

void MenuBar::Append(std::shared_ptr<MenuItem> item) {
    for (const auto& bar : shownIn_) {
        if (bar) bar->addAction(item->Action());
    }
    items_.push_back(std::move(item));
}

std::shared_ptr<MenuItem> MenuBar::Child(const QString& name) const { return MenuTree::Child(items_, name); }

std::shared_ptr<MenuItem> MenuBar::FindItem(const QString& name) const { return MenuTree::Find(items_, name); }

QMenuBar* MenuBar::NewQMenuBar(QWidget* parent) {
    auto* bar = new QMenuBar(parent);
    for (const auto& item : items_) bar->addAction(item->Action());
    std::erase_if(shownIn_, [](const QPointer<QMenuBar>& shown) { return shown.isNull(); });
    shownIn_.emplace_back(bar);
    return bar;
}

// A Qt menu bar without a parent is the global menu bar on macOS; elsewhere the menus show only in
// the windows that set this bar.
void MenuBar::ShowAsApplicationMenuBar() {
#ifdef Q_OS_MACOS
    if (!applicationMenuBar_) applicationMenuBar_.reset(NewQMenuBar(nullptr));
#endif
}
