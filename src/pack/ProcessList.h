#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The system's list of running processes. The default reads the real one; tests install lists
// of their own.
class ProcessList {
public:
    virtual ~ProcessList() = default;

    // The ids of the running processes, in the order a walk visits them. On Linux: the numeric
    // entries of /proc in the order the directory gives them, read without opening any file.
    virtual std::vector<int32_t> RunningProcessIDs() const;
    // Whether the process runs, found directly: whether RunningProcessIDs would list it.
    virtual bool IsRunning(int32_t id) const;
    // The id of the program's own process.
    virtual int32_t OwnProcessID() const;

    static ProcessList& Current();
    // Replaces the list for the rest of the run (or until the next call); nullptr restores the real one.
    static void Install(std::unique_ptr<ProcessList> list);
};
