#include <benchmark/benchmark.h>

#include "core/GlobalModule.h"
#include "pack/ProcessList.h"

// Showing our hidden windows, as the tinted rectangle guide's tick does up to twenty times a
// second: our process is looked up directly.
static void ShowIfHideMe(benchmark::State& state) {
    GlobalModule::GetMyProcessIDMethod();
    for (auto _ : state) GlobalModule::ShowIfHideMeMethod();
}
BENCHMARK(ShowIfHideMe)->Unit(benchmark::kMicrosecond);

// One reading of the whole process list, what a walk to our process costs (hiding our windows and
// bringing the program to the front still walk).
static void ProcessListWalk(benchmark::State& state) {
    std::size_t processes = 0;
    for (auto _ : state) processes = ProcessList::Current().RunningProcessIDs().size();
    state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(ProcessListWalk)->Unit(benchmark::kMicrosecond);
