// The shade and underline guides' image rebuilds beside the floor of touching a screen's pixels
// once (filling one screen-sized ARGB buffer and copying it), at three screen sizes, and the ticks
// that must not allocate: the shade tick in which nothing changed, and the underline tick that
// follows the pointer beyond what Qt allocates to move a window. The rectangle guide's rebuild
// writes the preferences file each time, so the save is measured alone too, as is the rectangle
// tick that follows the pointer and, for the tinted types, moves the overlay and walks the real
// process list.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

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

void Floor(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    QImage screen(width, height, QImage::Format_ARGB32_Premultiplied);
    QImage copy(width, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        screen.fill(qRgba(32, 64, 128, 255));
        std::memcpy(copy.bits(), screen.constBits(), static_cast<size_t>(screen.sizeInBytes()));
        benchmark::DoNotOptimize(copy.constBits());
    }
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
    for (auto _ : state) {
        desktop.pointer.setY(static_cast<int>(state.range(1)) / 2 + (++step % 2));
        guide->MakeShadeImageMethod();
    }
    guide->Close();
    ReleaseAllWindows();
}

void ShadeRebuild(benchmark::State& state) { Rebuild(state, Qt::NoModifier); }
void ShadeRebuildWithMenu(benchmark::State& state) { Rebuild(state, Qt::AltModifier); }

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
    for (auto _ : state) guide->MakeUnderlineImageMethod();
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

// Every rebuild draws the strip and writes the preferences file; type 0 draws the fading bands,
// type 4 the frame and the overlay's tint.
void RectangleRebuild(benchmark::State& state, int type, Qt::KeyboardModifiers keys) {
    FakeDesktop& desktop = FakeDesktop::InstallNew();
    const auto guide = OpenRectangle(desktop, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), type);
    desktop.modifiers = keys;
    for (auto _ : state) guide->MakeRectangleImageMethod();
    guide->Close();
    ReleaseAllWindows();
}

void PreferencesSave(benchmark::State& state) {
    PrepareProgram();
    for (auto _ : state) GlobalModule::MyPref->SavePrefMethod();
}

// A tick that follows a pointer that moved every time: the window moves, and for types 3 and 4 the
// overlay moves with it and the process list is walked.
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
}  // namespace

BENCHMARK(Floor)->Apply(ScreenSizes);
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
