#include "framework/HandlerGuard.h"

#include <cstdio>
#include <exception>

bool CatchAndReport(const char* where, const std::function<void()>& programCode) {
    try {
        programCode();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvalentique: %s: %s\n", where, error.what());
    } catch (...) {
        std::fprintf(stderr, "orvalentique: %s: unknown exception\n", where);
    }
    return false;
}
