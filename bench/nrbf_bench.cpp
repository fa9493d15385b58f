// The cost of the NRBF codec: encoding and decoding "config.bin" (the game's own settings schema) and a
// large generic graph (an album of about 70 KB: nested classes, shared objects, string and bool arrays,
// enums, lists and enum-keyed dictionaries), each beside the reference formatter (Mono's
// BinaryFormatter, run once per process on the same bytes and the same core, median of its runs) as
// "reference_ms" and "speedup" (the reference's time over ours). Without Mono those counters are absent and
// the label says so.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/nrbf/reader.h"
#include "platform/nrbf/schema.h"
#include "platform/nrbf/testing/reference_formatter.h"
#include "platform/nrbf/testing/sample_schema.h"
#include "platform/nrbf/writer.h"
#include "state/sys_config.h"

namespace {

namespace nrbf = platform::nrbf;
namespace sample = platform::nrbf::testing;

constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t June2021 = 637593570451234567;

/// The sample album scaled up: `tracks` tracks, each with a title and its own tag (every fourth shares
/// its neighbour's), the list holding every track once and every tenth again, long runs of sizes,
/// flags, notes (some null) and words, and both dictionaries full.
sample::Album LargeAlbum(int tracks) {
    using sample::Colour;
    using sample::Size;
    constexpr Colour colours[] = {Colour::Red, Colour::Green, Colour::Blue, Colour::Violet};
    sample::Album a;
    a.Name = "Songs of the Reef, the complete recordings \xC3\xBC\xE2\x82\xAC\xF0\x9F\x90\xA0";
    a.Tracks = std::make_shared<sample::TrackList>();
    std::shared_ptr<sample::Tag> tag;
    for (int i = 0; i < tracks; ++i) {
        auto t = std::make_shared<sample::Track>();
        if (i % 13 != 5) t->Title = "Track " + std::to_string(i + 1) + " of the reef";
        t->Added = nrbf::DateTime::FromTicks(June2021 + i * 60 * TicksPerSecond, nrbf::DateTimeKind::Utc);
        t->Plays = i * 37 % 1000;
        t->Liked = i % 3 == 0;
        t->Length = i % 2 ? Size::Large : Size::Small;
        if (i % 4 != 3)
            tag = std::make_shared<sample::Tag>(
                sample::Tag{"tag " + std::to_string(i), colours[static_cast<std::size_t>(i) % 4]});
        t->Label = tag;
        a.Tracks->Items.push_back(t);
        if (i % 10 == 0) a.Tracks->Items.push_back(t);
    }
    a.ByColour = std::make_shared<sample::ShelfDictionary>();
    for (std::size_t c = 0; c < 4; ++c)
        a.ByColour->Entries[colours[c]] = c == 3 ? nullptr : a.Tracks->Items[c * 7];
    for (std::size_t c = 0; c < 4; ++c) a.Counts.TryAdd(colours[c], static_cast<std::int32_t>(c * 11) - 8);
    for (int i = 0; i < 1000; ++i) a.Sizes.push_back(i % 3 ? Size::Large : Size::Small);
    a.Flags = std::vector<bool>();
    for (int i = 0; i < 2000; ++i) a.Flags->push_back(i % 5 < 2);
    a.First = a.Tracks->Items[1]->Label;
    a.Second = a.First;
    a.Year = 2021;
    a.Released = nrbf::DateTime::FromTicks(June2021, nrbf::DateTimeKind::Unspecified);
    a.Notes = std::vector<std::optional<std::string>>();
    for (int i = 0; i < 250; ++i)
        a.Notes->push_back(i % 9 == 4
                               ? std::nullopt
                               : std::optional<std::string>("note " + std::to_string(i) + " \xE2\x9C\x93"));
    for (int i = 0; i < 250; ++i) a.Words.push_back("word" + std::to_string(i * 7919 % 10007));
    a.Rating = 4.25;
    a.Big = -9000000000123;
    a.Small = 250;
    a.Initial = u'\u00E9';
    return a;
}

/// The reference formatter's median times for one file, or why there are none.
struct Reference {
    std::optional<double> DecodeMs;
    std::optional<double> EncodeMs;
    std::string Why;
};

// The cores of a shared host run at different speeds (here up to twice apart, as other guests load
// them), so the two sides of a speed-up are timed on one core: the first reference run binds this process
// to the core it is on, and the reference process, started from it, inherits the binding.
void StayOnThisCore() {
    static const bool bound = [] {
        const int core = ::sched_getcpu();
        if (core < 0) return false;
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(core, &set);
        return ::sched_setaffinity(0, sizeof set, &set) == 0;
    }();
    (void)bound;
}

Reference RunReference(const std::string& name, const std::vector<std::uint8_t>& bytes, int iterations,
                       const std::string& expectedShape) {
    StayOnThisCore();
    const auto formatter = sample::FindReferenceFormatter();
    if (!formatter) return {{}, {}, "no reference formatter (Mono missing at build time)"};
    const auto file =
        std::filesystem::temp_directory_path() / ("nrbf-bench-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string command = "'" + formatter->Mono + "' '" + formatter->Driver + "' bench " + name + " '" +
                                file.string() + "' " + std::to_string(iterations) + " 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        if (::pclose(pipe) != 0) output = "failed: " + output;
    }
    std::filesystem::remove(file);
    Reference result;
    std::istringstream lines(output);
    std::string line;
    bool shapeSeen = false;
    while (std::getline(lines, line)) {
        if (line == expectedShape) shapeSeen = true;
        if (line.rfind("deserialize_ms ", 0) == 0) result.DecodeMs = std::stod(line.substr(15));
        if (line.rfind("serialize_ms ", 0) == 0) result.EncodeMs = std::stod(line.substr(13));
    }
    if (!shapeSeen || !result.DecodeMs || !result.EncodeMs) return {{}, {}, "reference formatter: " + output};
    return result;
}

/// Our time per operation against the reference's, as counters.
void Compare(benchmark::State& state, std::chrono::steady_clock::duration ours,
             const std::optional<double>& referenceMs, const std::string& why, std::size_t bytes) {
    state.counters["bytes"] = static_cast<double>(bytes);
    if (!referenceMs) {
        state.SetLabel(why);
        return;
    }
    state.counters["reference_ms"] = *referenceMs;
    const double oursMs =
        std::chrono::duration<double, std::milli>(ours).count() / static_cast<double>(state.iterations());
    state.counters["speedup"] = *referenceMs / oursMs;
}

// --- config.bin ----------------------------------------------------------------------------------------

const Ostrevan::SysConfig config{41, 3, true, 7};

const std::vector<std::uint8_t>& ConfigBytes() {
    static const std::vector<std::uint8_t> bytes = Ostrevan::SysConfig::DeviceSchema().Write(config);
    return bytes;
}

const Reference& ConfigReference() {
    static const Reference reference = RunReference("config", ConfigBytes(), 20000, "config");
    return reference;
}

void BM_EncodeConfig(benchmark::State& state) {
    const auto& schema = Ostrevan::SysConfig::DeviceSchema();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(schema.Write(config));
    const auto ours = std::chrono::steady_clock::now() - start;
    Compare(state, ours, ConfigReference().EncodeMs, ConfigReference().Why, ConfigBytes().size());
}
BENCHMARK(BM_EncodeConfig)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DecodeConfig(benchmark::State& state) {
    const auto& schema = Ostrevan::SysConfig::DeviceSchema();
    const auto& bytes = ConfigBytes();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(schema.Read<Ostrevan::SysConfig>(bytes));
    const auto ours = std::chrono::steady_clock::now() - start;
    if (schema.Read<Ostrevan::SysConfig>(bytes) != config) state.SkipWithError("config did not read back");
    Compare(state, ours, ConfigReference().DecodeMs, ConfigReference().Why, bytes.size());
}
BENCHMARK(BM_DecodeConfig)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- the large album -----------------------------------------------------------------------------------

constexpr int LargeTracks = 420;

struct AlbumFixture {
    AlbumFixture() {
        sample::RegisterSample(schema);
        album = LargeAlbum(LargeTracks);
        bytes = schema.Write(album);
    }
    nrbf::Schema schema;
    sample::Album album;
    std::vector<std::uint8_t> bytes;
};

const Reference& AlbumReference(const AlbumFixture& f) {
    static const Reference reference =
        RunReference("album", f.bytes, 100, "tracks " + std::to_string(f.album.Tracks->Items.size()));
    return reference;
}

void BM_EncodeLargeGraph(benchmark::State& state) {
    AlbumFixture f;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(f.schema.Write(f.album));
    const auto ours = std::chrono::steady_clock::now() - start;
    Compare(state, ours, AlbumReference(f).EncodeMs, AlbumReference(f).Why, f.bytes.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_EncodeLargeGraph)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_DecodeLargeGraph(benchmark::State& state) {
    AlbumFixture f;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(f.schema.Read<sample::Album>(f.bytes));
    const auto ours = std::chrono::steady_clock::now() - start;
    if (!(f.schema.Read<sample::Album>(f.bytes) == f.album))
        state.SkipWithError("the album did not read back");
    Compare(state, ours, AlbumReference(f).DecodeMs, AlbumReference(f).Why, f.bytes.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_DecodeLargeGraph)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

// The two halves of decoding: the bytes read into the graph model, and the model into the C++ objects.
void BM_ReadLargeGraphModel(benchmark::State& state) {
    AlbumFixture f;
    for (auto _ : state) benchmark::DoNotOptimize(nrbf::Read(f.bytes));
}
BENCHMARK(BM_ReadLargeGraphModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_FillFromLargeGraph(benchmark::State& state) {
    AlbumFixture f;
    const nrbf::Graph graph = nrbf::Read(f.bytes);
    for (auto _ : state) {
        sample::Album album;
        f.schema.FromGraph(graph, album);
        benchmark::DoNotOptimize(album);
    }
}
BENCHMARK(BM_FillFromLargeGraph)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
