/*
 * Connects the clicked signal to Action and adds Escape, Return and Enter shortcuts that go
 * through click, so every way of pressing the button ends in the same Action, with failures handed
 * to CatchAndReport.
 */
#include "framework/PushButton.h"

#include <QShortcut>

#include "framework/HandlerGuard.h"

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (Action) CatchAndReport("Action", Action);
    });
}

void PushButton::SetCancel(bool cancel) {
    // The old shortcut is deleted first, so repeated calls leave at most one.
    delete std::exchange(escapeShortcut_, nullptr);
    if (!cancel) return;
    escapeShortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escapeShortcut_, &QShortcut::activated, this, &QPushButton::click);
}

// Qt presses a default button by itself only inside a dialog; the program's windows are not dialogs.
void PushButton::SetDefault(bool isDefault) {
    setDefault(isDefault);
    // Clearing the list first means a button set as default twice gets one Return and one Enter
    // shortcut, not duplicates.
    for (QShortcut* shortcut : std::exchange(returnShortcuts_, {})) delete shortcut;
    if (!isDefault) return;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &QPushButton::click);
        returnShortcuts_.push_back(shortcut);
    }
}
