#pragma once

#include <QRadioButton>

#include "framework/Control.h"

// A radio button. The buttons with the same parent (a window or a group box) form one group, in
// which at most one button is selected.
class RadioButton : public QRadioButton, public Control {
public:
    explicit RadioButton(QWidget* parent);

    bool Value() const { return isChecked(); }
    // Selecting a button clears the others of its group; clearing the selected one leaves its
    // group with no button selected.
    void SetValue(bool value);
};
