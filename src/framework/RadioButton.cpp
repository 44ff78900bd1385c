#include "framework/RadioButton.h"

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {}

void RadioButton::SetValue(bool value) {
    if (value) {
        setChecked(true);
        return;
    }
    // Qt keeps one button of an exclusive group checked; a group may have none here.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}
