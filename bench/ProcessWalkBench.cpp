#include <benchmark/benchmark.h>

#include "core/GlobalModule.h"
#include "pack/ProcessList.h"

// One walk of the real process list to our own process and to its end, as the rectangle guide's
// tick makes it up to twenty times a second.
static void ShowIfHideMeWalk(benchmark::State& state) {
    GlobalModule::GetMyProcessIDMethod();
    for (auto _ : state) GlobalModule::ShowIfHideMeMethod();
    state.counters["processes"] = static_cast<double>(ProcessList::Current().RunningProcessIDs().size());
}
BENCHMARK(ShowIfHideMeWalk)->Unit(benchmark::kMicrosecond);
