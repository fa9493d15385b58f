// The desktop window, run on a display (xvfb-run -a window_bench on a machine without one):
// - process start to the first frame presented: the real app spawned with --exit-after-first-frame, timed
//   to its log line "Window: first frame presented" (one process per iteration, after one untimed run
//   that makes the device's first-run files);
// - the window's frame time while the splash and the intro video of a first run play: 13 s of game time
//   in frames of 1/60 s after the first (which loads the scene), each timed on the wall clock from the
//   window's event pump to its present. The
//   loop runs on the virtual clock so every run plays the same frames; the mean is the reported time, and
//   the worst frame is a counter.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/app_process.h"
#include "bench/game_start.h"
#include "platform/core/run_context.h"
#include "platform/window/window.h"

namespace {

namespace fs = std::filesystem;

/// A folder of this process's own under the temporary folder, removed with it.
struct Folder {
    fs::path path;
    explicit Folder(const std::string& name)
        : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

void BM_ProcessStartToFirstFramePresented(benchmark::State& state) {
    const std::string app = Ostrevan::Bench::AppPath();
    if (app.empty() || !fs::exists(app)) {
        state.SkipWithError("no app: build ostrevan and name it with OSTREVAN_APP");
        return;
    }
    const Folder folder("ostrevan-window-bench");
    const std::vector<std::string> args = {"--exit-after-first-frame", "--data-dir",
                                           (folder.path / "data").string(), "--cloud-dir",
                                           (folder.path / "cloud").string()};
    constexpr const char* Presented = "Window: first frame presented";
    if (!Ostrevan::Bench::RunApp(app, args, Presented).sawLine) {
        state.SkipWithError("the app presented no frame (no display? run under xvfb-run -a)");
        return;
    }
    for (auto _ : state) {
        const auto run = Ostrevan::Bench::RunApp(app, args, Presented);
        if (!run.sawLine || run.exitStatus != 0) {
            state.SkipWithError("the app did not present its first frame and exit");
            return;
        }
        state.SetIterationTime(run.seconds);
    }
}
BENCHMARK(BM_ProcessStartToFirstFramePresented)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_WindowFrameDuringSplashAndIntro(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Folder folder("ostrevan-window-frame-bench");
    platform::core::RunContext context;
    std::unique_ptr<platform::window::Window> window;
    try {
        window = std::make_unique<platform::window::Window>(context, platform::window::WindowSettings{});
    } catch (const platform::window::NoDisplay& e) {
        state.SkipWithError((std::string("no display (run under xvfb-run -a): ") + e.what()).c_str());
        return;
    }
    Ostrevan::Bench::StartFirstRun(folder.path);
    // The first frame loads "UIScene": it belongs to the start, which the benchmark above times.
    context.Loop().RunFrame();
    double total = 0;
    double worst = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        context.Loop().RunFrame();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        worst = std::max(worst, seconds);
        ++frames;
    }
    if (window->FramesPresented() != static_cast<std::uint64_t>(frames) + 1)
        state.SkipWithError("a frame was not presented");
    state.counters["mean_ms"] = total / frames * 1e3;
    state.counters["worst_ms"] = worst * 1e3;
}
// 13 s of frames: the splash (about 4 s) and the intro video up to its skip button.
BENCHMARK(BM_WindowFrameDuringSplashAndIntro)
    ->UseManualTime()
    ->Iterations(13 * 60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
