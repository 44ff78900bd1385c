/*
 * Reads the running processes from /proc and keeps one process-wide list in a function-local
 * static: Current returns whatever Install last put there, starting with the real list.
 */
#include "pack/ProcessList.h"

#include <QCoreApplication>
#include <charconv>
#include <filesystem>
#include <string>

namespace {
std::unique_ptr<ProcessList>& Installed() {
    static std::unique_ptr<ProcessList> list = std::make_unique<ProcessList>();
    return list;
}

// Accepts a name only when all of it is a decimal number that fits int32_t: "1234" gives 1234,
// while "self", "12a" or a number too large return false.
bool ParseProcessID(const std::string& name, int32_t& id) {
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data(), end, id);
    return error == std::errc() && stop == end;
}
}  // namespace

std::vector<int32_t> ProcessList::RunningProcessIDs() const {
    std::vector<int32_t> ids;
    std::error_code error;
    // A system without /proc gives an empty list, as does one whose /proc cannot be read.
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
        int32_t id = 0;
        if (ParseProcessID(entry->path().filename().string(), id)) ids.push_back(id);
    }
    return ids;
}

bool ProcessList::IsRunning(int32_t id) const {
    // Zero and negative ids are refused before /proc is touched.
    if (id <= 0) return false;
    std::error_code error;
    return std::filesystem::is_directory("/proc/" + std::to_string(id), error);
}

int32_t ProcessList::OwnProcessID() const { return static_cast<int32_t>(QCoreApplication::applicationPid()); }

ProcessList& ProcessList::Current() { return *Installed(); }

void ProcessList::Install(std::unique_ptr<ProcessList> list) {
    Installed() = list ? std::move(list) : std::make_unique<ProcessList>();
}
