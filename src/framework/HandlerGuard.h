#pragma once

#include <functional>

// Every place where the layer calls into program code (events, timer actions, menu actions)
// goes through here: whatever escapes is reported on stderr in one line, and the program goes on.
// A handler that fails the same way on every timer tick or event is reported once a run: the
// same line is never written twice. Returns false when something escaped.
bool CatchAndReport(const char* where, const std::function<void()>& programCode);
