// Drawing one frame of "UIScene" (the splash of a first run) at 1280x720 in software.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/game_start.h"
#include "platform/core/run_context.h"
#include "platform/input/screen.h"
#include "platform/render/renderer.h"

namespace {

using namespace platform;

void BM_DrawUISceneAt1280x720(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ostrevan-render-bench";
    std::filesystem::remove_all(folder);
    {
        core::RunContext context;
        input::Screen::SetResolution(1280, 720);
        Ostrevan::Bench::StartFirstRun(folder);
        context.Loop().RunFor(std::chrono::milliseconds(1500));

        render::Renderer renderer;
        renderer.Draw();  // fonts opened and labels rendered once, as every later frame finds them
        for (auto _ : state) {
            renderer.Draw();
            benchmark::DoNotOptimize(renderer.Surface()->pixels);
        }
        if (renderer.Surface()->w != 1280) state.SkipWithError("the frame is not 1280 wide");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DrawUISceneAt1280x720)->Unit(benchmark::kMillisecond);

}  // namespace
