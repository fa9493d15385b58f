// Document client costs on the virtual clock: a local write until its listener has heard it, and a query
// listener's first snapshot over 100 cached documents.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/cloud/app.h"
#include "platform/cloud/server.h"
#include "platform/core/run_context.h"

namespace {

using namespace platform;
using namespace platform::cloud;

/// A run context with a server and one device in temporary folders, removed afterwards.
struct Rig {
    Rig()
        : root(std::filesystem::temp_directory_path() /
               ("ostrevan-cloud-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))),
          server(ServerSettings::ForTests(root / "server")) {
        server.AddAccessRule("{path=**}", [](const AccessRequest&) { return true; });
        ClientSettings s;
        s.DataFolder = root / "data";
        s.Link = {0, true};
        app = std::make_unique<App>(server, s);
    }
    ~Rig() {
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void RunUntil(const std::function<bool()>& done) {
        context.Loop().RunUntil(done, std::chrono::seconds(10));
    }

    static inline std::atomic<int> counter{0};
    core::RunContext context;
    std::filesystem::path root;
    Server server;
    std::unique_ptr<App> app;
};

std::string Numbered(const char* prefix, int i) {
    // Appended to an lvalue: g++ 12 misreports "literal" + std::string in optimised builds (-Wrestrict).
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

// One write of a small document, until the listener on it has been called with the new value.
void BM_LocalWriteToListenerDelivery(benchmark::State& state) {
    Rig rig;
    auto doc = rig.app->Documents().Document("profiles/p1");
    std::int64_t heard = -1;
    auto reg = doc.Listen([&](const DocumentSnapshot& s) {
        if (auto v = s.GetValue("starCount")) heard = v->AsInteger();
    });
    std::int64_t n = 0;
    for (auto _ : state) {
        ++n;
        core::Forget(doc.Set(Map{{"name", "Rex"}, {"starCount", n}, {"updatedAt", ServerTimestamp{}}}));
        rig.RunUntil([&] { return heard == n; });
    }
    reg.Stop();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalWriteToListenerDelivery);

// A query listener over a collection of 100 cached documents, until its first snapshot is delivered.
void BM_QueryListenerFirstSnapshot100(benchmark::State& state) {
    Rig rig;
    auto profiles = rig.app->Documents().Collection("profiles");
    for (int i = 0; i < 100; ++i)
        core::Forget(profiles.Document(Numbered("p", i))
                         .Set(Map{{"name", Numbered("Profile ", i)}, {"members", Map{{"u1", "Active"}}}}));
    auto all = rig.app->Documents().WaitForPendingWrites();
    rig.RunUntil([&] { return all.IsCompleted(); });
    const Query query = profiles.WhereEqualTo("members.u1", "Active").OrderBy("name");
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
        auto reg = query.Listen([&](const QuerySnapshot& s) { count = s.Count(); });
        rig.RunUntil([&] { return count == 100; });
        reg.Stop();
    }
    if (count != 100) state.SkipWithError("the first snapshot did not hold the 100 documents");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueryListenerFirstSnapshot100);

}  // namespace

BENCHMARK_MAIN();
