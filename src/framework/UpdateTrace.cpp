/*
 * Writes one stderr line per window repaint or move, only when the trace environment variable is
 * set.
 */
#include "framework/UpdateTrace.h"

#include <QtGlobal>
#include <cstdio>

namespace {
bool Enabled() {
    // Read once on first call; later changes to the environment are ignored.
    static const bool enabled = qEnvironmentVariableIntValue("ORVALENTIQUE_TRACE_UPDATES") == 1;
    return enabled;
}
}  // namespace

namespace UpdateTrace {
void Paint() {
    if (Enabled()) std::fputs("update paint\n", stderr);
}

void Move() {
    if (Enabled()) std::fputs("update move\n", stderr);
}
}  // namespace UpdateTrace
