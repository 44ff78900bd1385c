#include "framework/Desktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {
std::unique_ptr<Desktop>& Installed() {
    static std::unique_ptr<Desktop> desktop = std::make_unique<Desktop>();
    return desktop;
}
}  // namespace

std::vector<QRect> Desktop::Screens() const {
    std::vector<QRect> result;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) result.push_back(primary->geometry());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) result.push_back(screen->geometry());
    }
    return result;
}

QPoint Desktop::PointerPosition() const { return QCursor::pos(); }

Qt::KeyboardModifiers Desktop::Modifiers() const {
    return QGuiApplication::queryKeyboardModifiers();
}

Desktop& Desktop::Current() { return *Installed(); }

void Desktop::Install(std::unique_ptr<Desktop> desktop) {
    Installed() = desktop ? std::move(desktop) : std::make_unique<Desktop>();
}
