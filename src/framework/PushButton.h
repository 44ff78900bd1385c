#pragma once

#include <QPushButton>
#include <functional>
#include <vector>

class QShortcut;

// A push button. Pressing it, by the mouse, the keyboard or as its window's cancel button, runs
// the Action its window binds.
class PushButton : public QPushButton {
public:
    explicit PushButton(QWidget* parent);

    // The cancel button is pressed by the Escape key as well, while its window is active.
    void SetCancel(bool cancel);
    // The default button is drawn as such and pressed by the Return and Enter keys as well, while
    // its window is active.
    void SetDefault(bool isDefault);

    std::function<void()> Action;

private:
    QShortcut* escapeShortcut_ = nullptr;
    std::vector<QShortcut*> returnShortcuts_;
};
