#pragma once

#include <QObject>
#include <functional>

// While one lives, Changed runs, right after the event, whenever Qt tells a window of the program
// that it is shown, hidden, minimized or restored: every change of which of the program's windows
// are on the desktop comes with one of these events.
class ProgramWindowsWatch : public QObject {
public:
    explicit ProgramWindowsWatch(std::function<void()> changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> changed_;
};
