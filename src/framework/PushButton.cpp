#include "framework/PushButton.h"

#include <QShortcut>

#include "framework/HandlerGuard.h"

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (Action) CatchAndReport("Action", Action);
    });
}

void PushButton::SetCancel(bool cancel) {
    delete std::exchange(escapeShortcut_, nullptr);
    if (!cancel) return;
    escapeShortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escapeShortcut_, &QShortcut::activated, this, &QPushButton::click);
}
