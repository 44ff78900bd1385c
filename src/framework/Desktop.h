#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>
#include <memory>
#include <vector>

// The desktop as the program sees it: the attached screens, the pointer and the modifier keys.
// The default reads the real desktop through Qt; tests install one they control.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Screens in a stable order, the primary screen first.
    virtual std::vector<QRect> Screens() const;
    virtual QPoint PointerPosition() const;
    virtual Qt::KeyboardModifiers Modifiers() const;

    static Desktop& Current();
    // Replaces the desktop for the rest of the run (or until the next call); nullptr restores Qt's.
    static void Install(std::unique_ptr<Desktop> desktop);
};
