// The cost of "cubs.bin": encoding and decoding the graph of four cubs with progress in every location
// and every ladder reward (about 70 KB), and a whole durable save and load of that file next to a plain
// durable write (temporary file, flush, rename, flush the folder) of the same bytes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "backend/auth.h"
#include "platform/core/run_context.h"
#include "platform/device/device.h"
#include "state/catalogues/location_constraints.h"
#include "state/cub_store.h"
#include "state/device_file.h"
#include "state/device_files/cub_schema.h"
#include "state/utils.h"

namespace {

using namespace Ostrevan;

/// Four cubs, each with a record in every location (every second hotspot complete, a few collection
/// flags), star counters everywhere and the reward of every ladder step.
CubList LargeCubs() {
    CubList cubs;
    for (int i = 0; i < 4; ++i) {
        auto cub =
            std::make_shared<Cub>("Cub" + std::to_string(i), "Head/girl1", "Body/body2Outfit3", 1, 2, 3);
        cub->Born = "2016-0" + std::to_string(i + 1);
        cub->CreatedAt = DateTime::UtcNow();
        for (Location location : EnumValues<Location>()) {
            LocationData& data = cub->GetLocationData(location);
            int n = 0;
            for (auto& [hotspot, record] : data.Hotspots) record.IsComplete = n++ % 2 == 0;
            for (std::size_t f = 0; f < data.CollectionStatus.size(); f += 7) data.CollectionStatus[f] = true;
            cub->StarCounts.IncrementLocationCount(location, 100 + i);
        }
        cub->StarCount = cub->StarCounts.GetTotal();
        for (const RewardMeta& step : RewardMeta::Rewards())
            cub->Rewards.Add(cub->Rewards.CreateRewardUnAuthed(step));
        cub->TreeCount = cub->Rewards.TreeCount();
        cubs.Add(std::move(cub));
    }
    return cubs;
}

/// A run with its own data folder, signed out, holding the large list in the store.
class Fixture {
public:
    Fixture()
        : folder(std::filesystem::temp_directory_path() / ("cubs-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder);
        platform::device::Device::Current().Files.SetDataFolder(folder);
        Auth::SetAccountState(AuthStatus::UnAuthed, AuthProvider::None);
        cubs = LargeCubs();
        bytes = EncodeCubs(cubs);
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    platform::core::RunContext context;
    std::filesystem::path folder;
    CubList cubs;
    std::vector<std::uint8_t> bytes;
};

void BM_EncodeCubs(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(EncodeCubs(f.cubs));
    state.counters["bytes"] = static_cast<double>(f.bytes.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_EncodeCubs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DecodeCubs(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(DecodeCubs(f.bytes));
    state.counters["bytes"] = static_cast<double>(f.bytes.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_DecodeCubs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The baseline of the save: the same bytes, written durably.
void BM_PlainDurableWrite(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) DeviceFiles::SaveBytes("plain.bin", f.bytes);
}
BENCHMARK(BM_PlainDurableWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The store's save: the whole list encoded and written durably.
void BM_SaveLocalCubs(benchmark::State& state) {
    Fixture f;
    CubStore::LoadLocalCubs();
    for (const auto& cub : f.cubs) CubStore::Cubs()->Add(cub);
    for (auto _ : state) CubStore::SaveLocalCubs();
}
BENCHMARK(BM_SaveLocalCubs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The store's load: the file read and decoded, the after-reading steps run.
void BM_LoadLocalCubs(benchmark::State& state) {
    Fixture f;
    Utils::SaveFile(f.cubs, CubStore::cubsFilename);
    for (auto _ : state) {
        CubStore::LoadLocalCubs();
        benchmark::DoNotOptimize(CubStore::Cubs()->Count());
    }
}
BENCHMARK(BM_LoadLocalCubs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

