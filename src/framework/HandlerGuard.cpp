/*
 * Runs program code under a catch-all and writes each distinct failure line to stderr only once
 * per run. All callers share one function-static set of the lines already written.
 */
#include "framework/HandlerGuard.h"

#include <cstdio>
#include <exception>
#include <set>
#include <string>

namespace {
void ReportOnce(const std::string& line) {
    static std::set<std::string> reported;
    if (reported.insert(line).second) std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

bool CatchAndReport(const char* where, const std::function<void()>& programCode) {
    try {
        programCode();
        return true;
    } catch (const std::exception& error) {
        ReportOnce(std::string("orvalentique: ") + where + ": " + error.what());
    } catch (...) {
        ReportOnce(std::string("orvalentique: ") + where + ": unknown exception");
    }
    return false;
}
