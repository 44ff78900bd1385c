#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A cursor over the running processes (ProcessList). It reads the list when it is placed and
// walks that reading.
class ProcessMBS {
public:
    // Stands on the program's own process. A cursor placed here walks no further.
    void GetCurrentProcess();
    // Stands on the running process with this id, found without a walk; false, and on no process,
    // when none runs. A cursor placed here walks no further.
    bool GetProcess(int32_t id);
    // Stands on the first running process.
    void GetFirstProcess();
    // Moves to the next process; false when there is none.
    bool GetNextProcess();

    // The id of the process under the cursor; 0 when it stands on none.
    int32_t ProcessID() const;

    // False hides the process's windows, true shows them again. Only the program's own process
    // answers: hiding hides every window of ours on the desktop and remembers them, showing shows
    // exactly those again, except any closed in the meantime. Any other process is left alone.
    void SetVisible(bool visible);

private:
    std::vector<int32_t> processes_;
    std::size_t position_ = 0;
};
