#include "framework/Control.h"

#include <QWidget>

#include "framework/HandlerGuard.h"

void OpenControls(QWidget* container) {
    // findChildren walks depth first in creation order, so a group box's controls open after it.
    for (QWidget* widget : container->findChildren<QWidget*>()) {
        auto* control = dynamic_cast<Control*>(widget);
        if (control && control->Open) CatchAndReport("Open", control->Open);
    }
}
