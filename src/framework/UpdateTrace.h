#pragma once

// A line on stderr for every repaint and every move of a program window, for counting the screen
// updates of a running program (bench/live.sh). Only when the environment holds
// ORVALENTIQUE_TRACE_UPDATES=1 at start; otherwise each call is one test of a flag.
namespace UpdateTrace {
void Paint();
void Move();
}  // namespace UpdateTrace
