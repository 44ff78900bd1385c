#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;
class QWindow;

// The one place that decides when the program's floating windows (the guides, the rectangle
// guide's overlay, the transitions) take their place among the desktop's windows. No window
// manager stacks them, so the program does (Desktop::PlaceFloatingWindows says where):
//   - a floating window takes its place as it appears, before it is mapped, so that it never shows
//     above another program's pop-up;
//   - a guide's tick puts them back once the desktop reports that they may have come out of place
//     (Desktop::WindowsMayHaveChanged), whatever moved them;
//   - while one of the program's ordinary windows (settings, about, a dialog or message box) is
//     shown they step aside (hide), and they come back once none is; while one of the program's
//     pop-up menus is open they stay where they are, under it.
// Among themselves they keep the order in which they appeared, the last on top: a guide, its
// overlay, a transition.
class FloatingPlacement : public QObject {
public:
    // Watches the program's windows from now on; a guide calls it before it first shows. Made with
    // the application it watches, and gone with it.
    static FloatingPlacement& Instance();

    // A guide's tick: takes in what the desktop reported, steps aside or comes back, and places the
    // floating windows when they may be out of place. Returns whether the desktop reported no
    // change: then nothing is left for the next tick, as what may not be placed now (while they are
    // aside or under a menu) is placed once the program's windows change.
    bool KeepInPlace();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FloatingPlacement();
    // Whether the floating windows may be placed now; steps them aside or brings them back first.
    // Until a window of the program is shown, hidden, minimized or restored, the last answer holds,
    // so that a still guide's tick does not walk the windows.
    bool MayPlace();
    void Appear(QWindow* window);
    void Place(const QWindow* appearing);

    std::vector<QPointer<QWindow>> appearanceOrder_;
    std::vector<QPointer<QWidget>> steppedAside_;
    bool programWindowsChanged_ = true;
    bool mayPlace_ = true;
    bool outOfPlace_ = true;  // since the last placement, they may have come out of their place
};
