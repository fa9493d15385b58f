// Start-up of the real headless app: wall time from starting the process to its log line
// "Global.AppStart() - Complete", for a device whose account session is restored and holds 4 cubs, and
// the process's peak memory. One process per repetition.
//
// The app is the ostrevan executable the build names (OSTREVAN_APP), or the one the environment
// variable OSTREVAN_APP names. The device is prepared once, in this process, with the game's own code:
// 4 cubs of signed-out play in the device file, a sign-in on the embedded backend, and one start-up
// that uploads them into the account, so every timed run restores the session and reads its 4 cubs.
//
// Suggested run: startup_bench --benchmark_repetitions=10 (median of 10 runs).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/auth.h"
#include "backend/global.h"
#include "backend/server/backend_server.h"
#include "bench/app_process.h"
#include "platform/cloud/app.h"
#include "platform/core/run_context.h"
#include "platform/device/device.h"
#include "state/cub_list.h"
#include "state/cub_store.h"
#include "state/utils.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* CompleteLine = "Global.AppStart() - Complete";
constexpr const char* AuthedLine = "Auth.Init() Complete Authed";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

/// The prepared device: its data folder and its backend's folder, removed at exit.
struct Device {
    fs::path root, data, cloud;
    std::string failure;

    Device() {
        root = fs::temp_directory_path() / ("ostrevan-startup-bench-" + std::to_string(::getpid()));
        data = root / "data";
        cloud = root / "cloud";
        fs::remove_all(root);
        try {
            Prepare();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    ~Device() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    /// What the app's headless mode runs against: the same project, folders and clients.
    void Prepare() {
        platform::core::RunOptions options;
        options.Loop.StartUtc =
            std::chrono::time_point_cast<platform::core::Duration>(std::chrono::system_clock::now());
        platform::core::RunContext context(options);
        platform::device::Device::Current().Files.SetDataFolder(data);
        platform::cloud::ServerSettings server =
            platform::cloud::ServerSettings::ForTests(cloud, "ostre-van");
        platform::cloud::ClientSettings client;
        client.DataFolder = data;
        client.ProjectId = server.ProjectId;
        auto& host = platform::cloud::CloudHost::Current();
        host.Start(server, client, [](platform::cloud::Server& s) {
            Ostrevan::Server::Install(s, Ostrevan::Server::BackendSettings{});
        });

        Ostrevan::CubList cubs;
        for (const char* name : {"Mia", "Leo", "Ava", "Max"})
            cubs.Add(std::make_shared<Ostrevan::Cub>(name, "Head/girl1", "Body/body1Outfit1", 0, 1, 2));
        Ostrevan::Utils::SaveFile(cubs, Ostrevan::CubStore::cubsFilename);
        auto signUp =
            host.DefaultApp().Auth().CreateUserWithEmailAndPassword("bench@ostrevan.example", "secret-pass");
        auto& loop = context.Loop();
        loop.RunUntil([&] { return signUp.IsCompleted(); }, std::chrono::seconds(30));
        if (!signUp.IsCompletedSuccessfully())
            throw std::runtime_error("the bench account could not sign up");

        // One start-up settles the session and moves the 4 cubs into the account.
        Ostrevan::Global::LetsGo();
        const bool settled = loop.RunUntil(
            [] {
                return Ostrevan::Auth::Status() == Ostrevan::AuthStatus::Authed &&
                       Ostrevan::CubStore::Cubs() && Ostrevan::CubStore::Cubs()->Count() == 4;
            },
            std::chrono::seconds(60));
        if (!settled) throw std::runtime_error("the bench account did not settle with 4 cubs");
        loop.RunFor(std::chrono::seconds(1));
    }
};

const Device& PreparedDevice() {
    static const Device device;
    return device;
}

void BM_HeadlessStartUpRestoredSessionWith4Cubs(benchmark::State& state) {
    const std::string app = Ostrevan::Bench::AppPath();
    if (app.empty() || !fs::exists(app)) {
        state.SkipWithError("no app: build ostrevan and name it with OSTREVAN_APP");
        return;
    }
    const Device& device = PreparedDevice();
    if (!device.failure.empty()) {
        state.SkipWithError(device.failure.c_str());
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const auto run = Ostrevan::Bench::RunApp(app,
                                                 {"--headless", "--run-ms", "5000", "--data-dir",
                                                  device.data.string(), "--cloud-dir", device.cloud.string()},
                                                 CompleteLine);
        if (!run.sawLine || !Contains(run.output, AuthedLine)) {
            state.SkipWithError("the app did not complete its start-up with the restored session");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_HeadlessStartUpRestoredSessionWith4Cubs)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
