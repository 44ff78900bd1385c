#include <benchmark/benchmark.h>

#include <QApplication>

#include "core/AllocatorSettings.h"

// Benchmarks run the real layer, on Qt's offscreen platform unless the environment names another,
// with the allocator settings of the program.
int main(int argc, char** argv) {
    PinAllocatorSettings();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
