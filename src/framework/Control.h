#pragma once

#include <cstdint>
#include <functional>

class QWidget;

// What a control has beside its Qt widget: its place in a control array and its Open event.
class Control {
public:
    virtual ~Control() = default;

    // The element's index in its control array; -1 for a control that is no array's element.
    int32_t Index = -1;
    // Raised once, after the window has made all its controls and before the window's own Open.
    std::function<void()> Open;
};

// Raises the Open event of every control inside container, in the order they were made.
void OpenControls(QWidget* container);
