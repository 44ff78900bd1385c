// The guides' image rebuilds beside the floor of touching a screen's pixels once, at three screen
// sizes: the floor is one write pass over a frame whose pages are touched before timing; beside it
// the fill-and-copy of two fresh frames. Every rebuild reports its page faults per iteration. The
// shade's move (the tick that follows the pointer by 1, 10 or 200 rows, with the repaint it asks
// for) reports its time as a multiple of the floor. The ticks that must not allocate: the shade
// tick in which nothing changed, and the underline tick that follows the pointer beyond what Qt
// allocates to move a window. The rectangle guide's rebuild and a preferences save are measured,
// as is the rectangle tick that follows the pointer and, for the tinted types, moves the overlay
// and shows the program's windows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <sys/resource.h>

#include "core/GlobalModule.h"
#include "framework/Application.h"
#include "guides/RectangleGuideWin.h"
#include "guides/ShadeGuideWin.h"
#include "guides/UnderlineGuideWin.h"
#include "pack/CGSTransitionMBS.h"
#include "settings/PrefClass.h"
#include "support/FakeDesktop.h"

namespace {
std::atomic<long> allocations{0};

long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Page faults per iteration of the benchmark's loop, counted from construction to Report.
class PageFaultCount {
public:
    void Report(benchmark::State& state) const {
        state.counters["faults"] =
            benchmark::Counter(static_cast<double>(PageFaults() - start_), benchmark::Counter::kAvgIterations);
    }

private:
    long start_ = PageFaults();
};

QImage TouchedFrame(int width, int height) {
    QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
    frame.fill(0);
    return frame;
}

// One write pass over a frame whose pages are already in memory.
void WriteScreenOnce(QImage& frame, int pass) {
    frame.fill(qRgba(32, 64, 128 + (pass & 1), 255));
    benchmark::DoNotOptimize(frame.constBits());
}

void FloorSinglePass(benchmark::State& state) {
    QImage frame = TouchedFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int pass = 0;
    const PageFaultCount faults;
    for (auto _ : state) WriteScreenOnce(frame, ++pass);
    faults.Report(state);
}

// A fill and a copy into two frames allocated for each pass, as a rebuild that keeps nothing does.
void FloorFillAndCopy(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const PageFaultCount faults;
    for (auto _ : state) {
        QImage screen(width, height, QImage::Format_ARGB32_Premultiplied);
        QImage copy(width, height, QImage::Format_ARGB32_Premultiplied);
        screen.fill(qRgba(32, 64, 128, 255));
        std::memcpy(copy.bits(), screen.constBits(), static_cast<size_t>(screen.sizeInBytes()));
        benchmark::DoNotOptimize(copy.constBits());
    }
    faults.Report(state);
}

// The floor's time per pass at this size, measured on the spot so that a ratio to it compares two
// figures of the same moment on a shared machine.
double FloorSeconds(int width, int height) {
    QImage frame = TouchedFrame(width, height);
    constexpr int kPasses = 20;
    QElapsedTimer clock;
    clock.start();
    for (int pass = 0; pass < kPasses; ++pass) WriteScreenOnce(frame, pass);
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9 / kPasses;
}

// What start-up gives the guides: the bundle's pictures beside the benchmark's build folder and a
// settings record, kept in a preferences folder of the benchmark's own. Transitions play in zero
// time.
void PrepareProgram() {
    static QTemporaryDir preferences;
    static const bool prepared = [] {
        qputenv("XDG_CONFIG_HOME", preferences.path().toLocal8Bit());
        const QString bundle = QCoreApplication::applicationDirPath() + QStringLiteral("/../Orvalentique.app");
        Application::OverrideExecutableFile((bundle + QStringLiteral("/Contents/MacOS/orvalentique")).toStdString());
        CGSTransitionMBS::PlayInZeroTime(true);
        GlobalModule::MyPref = std::make_shared<PrefClass>();
        GlobalModule::MyPref->ReadPrefMethod();
        GlobalModule::MyPref->ShadeColor = 0x204080;
        return true;
    }();
    (void)prepared;
}

std::shared_ptr<ShadeGuideWin> OpenShade(FakeDesktop& desktop, int width, int height) {
    PrepareProgram();
    desktop.screens = {QRect(0, 0, width, height)};
    desktop.pointer = QPoint(width / 3, height / 2);
    const auto guide = ShadeGuideWin::Instance();
    guide->Show();
    guide->SetLeft(0);
    guide->SetTop(0);
    guide->SetWidth(width);
    guide->SetHeight(height);
    guide->MakeShadeImageMethod();
    return guide;
}

void Rebuild(benchmark::State& state, Qt::KeyboardModifiers keys) {
    FakeDesktop& desktop = FakeDesktop::InstallNew();
    const auto guide = OpenShade(desktop, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    desktop.modifiers = keys;
    int step = 0;
    const PageFaultCount faults;
    for (auto _ : state) {
        desktop.pointer.setY(static_cast<int>(state.range(1)) / 2 + (++step % 2));
        guide->MakeShadeImageMethod();
    }
    faults.Report(state);
    guide->Close();
    ReleaseAllWindows();
}

void ShadeRebuild(benchmark::State& state) { Rebuild(state, Qt::NoModifier); }
void ShadeRebuildWithMenu(benchmark::State& state) { Rebuild(state, Qt::AltModifier); }

// The tick after the pointer moved by state.range(2) rows, back and forth, and the repaint that the
// tick asks for, as the event loop runs it.
void ShadeMove(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int rows = static_cast<int>(state.range(2));
    FakeDesktop& desktop = FakeDesktop::InstallNew();
    const auto guide = OpenShade(desktop, width, height);
    guide->DrawTimer_Action();
    QCoreApplication::processEvents();
    const double floor = FloorSeconds(width, height);
    int step = 0;
    const PageFaultCount faults;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        desktop.pointer.setY(height / 2 + (++step % 2) * rows);
        guide->DrawTimer_Action();
        QCoreApplication::processEvents();
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    faults.Report(state);
    state.counters["x_floor"] = seconds / static_cast<double>(state.iterations()) / floor;
    guide->Close();
    ReleaseAllWindows();
}

void ShadeIdleTick(benchmark::State& state) {
    FakeDesktop& desktop = FakeDesktop::InstallNew();
    const auto guide = OpenShade(desktop, 1920, 1080);
    guide->DrawTimer_Action();
    const long before = allocations.load();
    for (auto _ : state) guide->DrawTimer_Action();
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
    guide->Close();
    ReleaseAllWindows();
}

std::shared_ptr<UnderlineGuideWin> OpenUnderline(FakeDesktop& desktop, int width, int height) {
    PrepareProgram();
    desktop.screens = {QRect(0, 0, width, height)};
    desktop.pointer = QPoint(width / 3, height / 2);
    const auto guide = UnderlineGuideWin::Instance();
    guide->Show();
    guide->SetLeft(0);
    guide->SetWidth(width);
    guide->MakeUnderlineImageMethod();
    return guide;
}

// The underline picture and the line both, with the option-key menu: the most drawn.
void UnderlineRebuildWithMenu(benchmark::State& state) {
    FakeDesktop& desktop = FakeDesktop::InstallNew();
    const auto guide = OpenUnderline(desktop, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    guide->UnderlineType = 2;
    desktop.modifiers = Qt::AltModifier;
    const PageFaultCount faults;
    for (auto _ : state) guide->MakeUnderlineImageMethod();
    faults.Report(state);
    guide->Close();
    ReleaseAllWindows();
}

// A tick that follows a pointer that moved every time: only the window's top changes. Beside it,
// moving the window alone: Qt allocates its move events, and the tick must add nothing to that.
void UnderlineMoveTick(benchmark::State& state, bool tick) {
    FakeDesktop& desktop = FakeDesktop::InstallNew();
    const auto guide = OpenUnderline(desktop, 1920, 1080);
    guide->DrawTimer_Action();
    const auto image = guide->pic;
    int step = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        const int y = 540 + (++step % 2);
        desktop.pointer.setY(y);
        if (tick) {
            guide->DrawTimer_Action();
        } else {
            guide->SetTop(y);
        }
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
    state.counters["rebuilt"] = guide->pic != image;
    guide->Close();
    ReleaseAllWindows();
}

void UnderlineMoveTick(benchmark::State& state) { UnderlineMoveTick(state, true); }
void WindowMoveOnly(benchmark::State& state) { UnderlineMoveTick(state, false); }

std::shared_ptr<RectangleGuideWin> OpenRectangle(FakeDesktop& desktop, int width, int height, int type) {
    PrepareProgram();
    desktop.screens = {QRect(0, 0, width, height)};
    desktop.pointer = QPoint(width / 3, height / 2);
    GlobalModule::MyPref->RectangleType = type;
    const auto guide = RectangleGuideWin::Instance();
    guide->Show();
    guide->SetLeft(0);
    guide->SetWidth(width);
    guide->MakeRectangleImageMethod();
    return guide;
}

// Every rebuild draws the strip (the preferences file is written only when what it stores
// changes, so not in this loop); type 0 draws the fading bands, type 4 the frame and the overlay's
// tint.
void RectangleRebuild(benchmark::State& state, int type, Qt::KeyboardModifiers keys) {
    FakeDesktop& desktop = FakeDesktop::InstallNew();
    const auto guide = OpenRectangle(desktop, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), type);
    desktop.modifiers = keys;
    const PageFaultCount faults;
    for (auto _ : state) guide->MakeRectangleImageMethod();
    faults.Report(state);
    guide->Close();
    ReleaseAllWindows();
}

void PreferencesSave(benchmark::State& state) {
    PrepareProgram();
    for (auto _ : state) GlobalModule::MyPref->SavePrefMethod();
}

// A tick that follows a pointer that moved every time: the window moves, and for types 3 and 4 the
// overlay moves with it and our hidden windows are shown again.
void RectangleMoveTick(benchmark::State& state, int type) {
    FakeDesktop& desktop = FakeDesktop::InstallNew();
    GlobalModule::GetMyProcessIDMethod();
    const auto guide = OpenRectangle(desktop, 1920, 1080, type);
    guide->DrawTimer_Action();
    const auto image = guide->pic;
    int step = 0;
    for (auto _ : state) {
        desktop.pointer.setY(540 + (++step % 2));
        guide->DrawTimer_Action();
    }
    state.counters["rebuilt"] = guide->pic != image;
    guide->Close();
    ReleaseAllWindows();
}

void ScreenSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({1280, 800})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

void MoveSizes(benchmark::internal::Benchmark* benchmark) {
    for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        for (const int rows : {1, 10, 200}) benchmark->Args({width, height, rows});
    }
    benchmark->ArgNames({"w", "h", "rows"})->Unit(benchmark::kMillisecond);
}
}  // namespace

BENCHMARK(FloorSinglePass)->Apply(ScreenSizes);
BENCHMARK(FloorFillAndCopy)->Apply(ScreenSizes);
BENCHMARK(ShadeMove)->Apply(MoveSizes);
BENCHMARK(ShadeRebuild)->Apply(ScreenSizes);
BENCHMARK(ShadeRebuildWithMenu)->Apply(ScreenSizes);
BENCHMARK(ShadeIdleTick);
BENCHMARK(UnderlineRebuildWithMenu)->Apply(ScreenSizes);
BENCHMARK(UnderlineMoveTick);
BENCHMARK(WindowMoveOnly);
BENCHMARK_CAPTURE(RectangleRebuild, fading, 0, Qt::NoModifier)->Apply(ScreenSizes);
BENCHMARK_CAPTURE(RectangleRebuild, fading_menu, 0, Qt::AltModifier)->Apply(ScreenSizes);
BENCHMARK_CAPTURE(RectangleRebuild, frame_tint, 4, Qt::NoModifier)->Apply(ScreenSizes);
BENCHMARK_CAPTURE(RectangleRebuild, frame_tint_menu, 4, Qt::AltModifier)->Apply(ScreenSizes);
BENCHMARK(PreferencesSave)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RectangleMoveTick, fading, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RectangleMoveTick, tint, 3)->Unit(benchmark::kMicrosecond);

// Counts every allocation of the process, so that the idle tick can show it makes none.
void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
