#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The desktop as the program sees it: the attached screens, the pointer and the modifier keys.
// The default reads the real desktop through Qt; tests install one they control.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Screens in a stable order, the primary screen first.
    virtual std::vector<QRect> Screens() const;
    virtual QPoint PointerPosition() const;
    virtual Qt::KeyboardModifiers Modifiers() const;

    // Whether a window of the desktop may have been mapped, moved or restacked since the last
    // call, so that it may now cover the program's floating windows. The real desktop on X11
    // learns it, while a StackingWatch lives, from the events its own connection brings in
    // together with the pointer's readings (no round trip of its own); everywhere else, and at the
    // first call of a watch, the answer is yes.
    virtual bool WindowsMayHaveChanged() const;

    // What WatchForChange returns: the watch lasts as long as the object.
    class ChangeWatch {
    public:
        virtual ~ChangeWatch() = default;
    };
    // For a caller that has nothing to do until something changes: while the returned watch lives,
    // the desktop looks out for the pointer or the modifier keys leaving their last reading and for
    // a window of the desktop that may have been mapped, moved or restacked (then the next
    // WindowsMayHaveChanged says so), and calls `changed` once, later on the program's thread,
    // when one did, at most a period late. The real desktop watches on X11 only, on a thread of its
    // own and without waking the program's thread meanwhile; where the X server tells it of input,
    // it sleeps until input comes, so a pointer moved by a program rather than by input is followed
    // up to a second late. nullptr where it cannot watch (then the caller goes on looking for
    // itself).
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
    // it (see WindowsMayHaveChanged). Watches may overlap; the last one to go stops the reports.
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

private:
    // The state of the open snapshot, read at its first use; a fresh reading when none is open.
    PointerState SnapshotOrRead() const;

    static inline int openSnapshots_ = 0;
    static inline std::optional<PointerState> snapshot_;
    static inline int stackingWatches_ = 0;
    static inline bool watchJustStarted_ = false;
    static inline bool windowsChangedWhileWatched_ = false;
};
