#include "core/App.h"
#include "core/GlobalModule.h"
#include "framework/FolderItem.h"
#include "framework/ProgramWindows.h"
#include "pack/ProcessMBS.h"

namespace {
// Walks the whole process list, always to its end, and acts on each entry that is our process.
template <class Action>
void WalkToMyProcess(Action&& action) {
    ProcessMBS process;
    process.GetFirstProcess();
    bool finished = false;
    while (!finished) {
        if (process.ProcessID() == GlobalModule::myProcessID) action(process);
        finished = !process.GetNextProcess();
        // No yield to the framework between steps. Turning the event loop here would let a tick or
        // a menu choice run in the middle of a walk (the rectangle guide walks from its 50 ms tick),
        // on windows that may close under it; and the program has no threads of its own that a
        // thread yield would let run, while one costs a system call per process.
    }
}

std::shared_ptr<FolderItem> ParentOf(const std::shared_ptr<FolderItem>& item) { return item ? item->Parent() : nullptr; }
}  // namespace

namespace GlobalModule {
void GetMyProcessIDMethod() {
    ProcessMBS process;
    process.GetCurrentProcess();
    myProcessID = process.ProcessID();
}

void HideMyProcessMethod() {
    WalkToMyProcess([](ProcessMBS& process) { process.SetVisible(false); });
}

// The rectangle guide calls this from its tick, so our process is looked up directly rather than
// walked to.
void ShowIfHideMeMethod() {
    ProcessMBS process;
    if (process.GetProcess(myProcessID)) process.SetVisible(true);
}

void FrontMostMethod() {
    WalkToMyProcess([](ProcessMBS& process) {
        // Bundle.app/Contents/MacOS/executable: three folders up is the application bundle.
        const auto bundle = ParentOf(ParentOf(ParentOf(App::ExecutableFile())));
        if (bundle) {
            // An installation laid out otherwise has some unrelated folder three levels up;
            // launching that would open it in a file manager, so the program only comes forward.
            if (bundle->IsApplicationBundle()) {
                bundle->Launch(true);
            } else {
                ActivateProgram();
            }
        }
        process.SetVisible(true);
    });
}
}  // namespace GlobalModule
