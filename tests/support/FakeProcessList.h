#pragma once

#include <algorithm>
#include <vector>

#include "pack/ProcessList.h"

// A process list the test writes; our own process is ownID, found in the list or not.
class FakeProcessList : public ProcessList {
public:
    std::vector<int32_t> ids;
    int32_t ownID = 4242;

    std::vector<int32_t> RunningProcessIDs() const override { return ids; }
    bool IsRunning(int32_t id) const override { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    int32_t OwnProcessID() const override { return ownID; }

    // Installs a fresh fake list and returns it; it stays installed until the next Install.
    static FakeProcessList& InstallNew();
};
