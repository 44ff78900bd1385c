#pragma once

#include <vector>

#include "framework/Desktop.h"

// A desktop whose screens, pointer and modifier keys the test sets.
class FakeDesktop : public Desktop {
public:
    std::vector<QRect> screens{QRect(0, 0, 1280, 800)};
    QPoint pointer{0, 0};
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    std::vector<QRect> Screens() const override { return screens; }
    QPoint PointerPosition() const override { return pointer; }
    Qt::KeyboardModifiers Modifiers() const override { return modifiers; }

    // Installs a fresh fake desktop and returns it; it stays installed until the next Install.
    static FakeDesktop& InstallNew();
};
