/*
 * Installs itself as an event filter on the whole application at construction, so every object's
 * show, hide and window-state change calls changed_ and still goes on.
 */
#include "framework/ProgramWindowsWatch.h"

#include <QCoreApplication>
#include <QEvent>

ProgramWindowsWatch::ProgramWindowsWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool ProgramWindowsWatch::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange: changed_(); break;
        default: break;
    }
    return false;
}
