/*
 * Keeps a snapshot of ids from ProcessList::Current plus an index into it; SetVisible acts only
 * when the cursor stands on the program's own id, hiding windows into a shared list and later
 * showing that list back.
 */
#include "pack/ProcessMBS.h"

#include <QPointer>
#include <QWidget>
#include <utility>

#include "framework/ProgramWindows.h"
#include "framework/Window.h"
#include "pack/ProcessList.h"

namespace {
// The windows that the last hiding of our process took off the desktop.
std::vector<QPointer<QWidget>>& HiddenWindows() {
    // QPointer entries become null when their window is deleted, so ShowProgram skips them.
    static std::vector<QPointer<QWidget>> hidden;
    return hidden;
}

void HideProgram() {
    for (QWidget* window : ShownProgramWindows()) {
        window->hide();
        HiddenWindows().emplace_back(window);
    }
}

void ShowProgram() {
    // std::exchange empties the list before any window is shown, so a second show brings back
    // nothing.
    for (const QPointer<QWidget>& window : std::exchange(HiddenWindows(), {})) {
        if (!window) continue;
        const Window* owner = Window::Of(window);
        if (owner && owner->IsClosed()) continue;
        window->show();
    }
}
}  // namespace

void ProcessMBS::GetCurrentProcess() {
    processes_ = {ProcessList::Current().OwnProcessID()};
    position_ = 0;
}

bool ProcessMBS::GetProcess(int32_t id) {
    processes_.clear();
    position_ = 0;
    if (!ProcessList::Current().IsRunning(id)) return false;
    processes_.push_back(id);
    return true;
}

void ProcessMBS::GetFirstProcess() {
    processes_ = ProcessList::Current().RunningProcessIDs();
    position_ = 0;
}

bool ProcessMBS::GetNextProcess() {
    // Also covers an empty snapshot: with 0 entries, or on the last one, the cursor stays put.
    if (position_ + 1 >= processes_.size()) return false;
    ++position_;
    return true;
}

int32_t ProcessMBS::ProcessID() const { return position_ < processes_.size() ? processes_[position_] : 0; }

void ProcessMBS::SetVisible(bool visible) {
    if (ProcessID() != ProcessList::Current().OwnProcessID()) return;
    if (visible) {
        ShowProgram();
    } else {
        HideProgram();
    }
}
