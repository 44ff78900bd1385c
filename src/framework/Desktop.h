#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWindow;

// The desktop as the program sees it: the attached screens, the pointer and the modifier keys.
// The default reads the real desktop through Qt; tests install one they control.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The screens, the primary first and the others by position: by their left edges, then by their
    // top edges. Screen n is then the same monitor however and whenever the screens were plugged.
    virtual std::vector<QRect> Screens() const;
    virtual QPoint PointerPosition() const;
    virtual Qt::KeyboardModifiers Modifiers() const;

    // Whether, since the last call, the program's floating windows may have come out of place in
    // the stack (a window a window manager manages came above them, they were moved in it, or the
    // X server refused a request about it) or compositing started or stopped. The real desktop on
    // X11 learns it, while a StackingWatch lives, from the reports its own connection brings in
    // together with the pointer's readings (no round trip of its own); everywhere else, and at the
    // first call of a watch, the answer is yes.
    virtual bool WindowsMayHaveChanged() const;
    // Puts the program's floating windows (shown or about to be, bottom first) where they belong in
    // the stack when they are not: on X11 while a StackingWatch lives, just above the windows a
    // window manager manages and below every other window (X11Stacking); everywhere else, each
    // raised in turn. `appearing`, when given, is one of them that is about to be mapped: it is
    // placed before it shows.
    virtual void PlaceFloatingWindows(const std::vector<QWindow*>& bottomFirst, const QWindow* appearing = nullptr) const;
    // Whether the desktop shows translucent pixels blended with what lies beneath: false only on
    // X11 without a compositing manager, as a StackingWatch finds it (then a window shows its
    // pixels as they are, and only a bounding shape lets what lies beneath show).
    virtual bool Composited() const;

    // What WatchForChange returns: the watch lasts as long as the object.
    class ChangeWatch {
    public:
        virtual ~ChangeWatch() = default;
    };
    // For a caller that has nothing to do until something changes: while the returned watch lives,
    // the desktop looks out for the pointer or the modifier keys leaving their last reading and for
    // a change that WindowsMayHaveChanged would report (then the next one says so), and calls
    // `changed` once, later on the program's thread, when one did, at most a period late. The real
    // desktop watches on X11 only, on a thread of its own and without waking the program's thread
    // meanwhile; where the X server tells it of input, it sleeps until input comes, so a pointer
    // moved by a program rather than by input is followed up to a second late. nullptr where it
    // cannot watch (then the caller goes on looking for itself).
    virtual std::unique_ptr<ChangeWatch> WatchForChange(int periodMilliseconds, std::function<void()> changed) const;

    static Desktop& Current();
    // Replaces the desktop for the rest of the run (or until the next call); nullptr restores Qt's.
    static void Install(std::unique_ptr<Desktop> desktop);

    // While one lives, the real desktop asks the window server for the pointer and the modifier
    // keys once, at the first read, and answers every later read with that answer: a timer's tick
    // that reads both several times costs one round trip. Snapshots may nest.
    class Snapshot {
    public:
        Snapshot();
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
    };

    // While one lives, the real desktop on X11 is told of windows mapped, moved or restacked on
    // it and of a compositing manager starting or stopping (see WindowsMayHaveChanged); the first
    // one takes a snapshot of the stack. Watches may overlap; the last one to go stops the reports.
    class StackingWatch {
    public:
        StackingWatch();
        ~StackingWatch();
        StackingWatch(const StackingWatch&) = delete;
        StackingWatch& operator=(const StackingWatch&) = delete;
    };

protected:
    struct PointerState {
        QPoint position;
        Qt::KeyboardModifiers modifiers;
    };
    // The pointer and the modifier keys now: one query on X11.
    virtual PointerState ReadPointerState() const;
    // The screens as Qt lists them now, the primary first.
    virtual std::vector<QRect> ReadScreens() const;

private:
    // The state of the open snapshot, read at its first use; a fresh reading when none is open.
    PointerState SnapshotOrRead() const;

    static inline int openSnapshots_ = 0;
    static inline std::optional<PointerState> snapshot_;
    static inline int stackingWatches_ = 0;
    static inline bool watchJustStarted_ = false;
    static inline bool windowsChangedWhileWatched_ = false;
};
