// Main-loop costs: one queued continuation, a task completion resuming its awaiter, and an idle frame.

#include <benchmark/benchmark.h>

#include "platform/core/run_context.h"
#include "platform/core/task.h"

namespace {

using namespace platform::core;

// Posts a batch of callbacks and drains them in one frame's callback phase; reports per callback.
void BM_QueuedContinuation(benchmark::State& state) {
    RunContext context;
    auto& loop = context.Loop();
    constexpr int batch = 1000;
    int runs = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) loop.Post([&runs] { ++runs; });
        loop.RunFrame();
    }
    benchmark::DoNotOptimize(runs);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_QueuedContinuation);

Task<> AwaitOnce(Task<> t) {
    co_await t;
}

// Completing a task resumes the coroutine that awaits it (coroutine creation included).
void BM_TaskCompletionResumesAwaiter(benchmark::State& state) {
    RunContext context;
    for (auto _ : state) {
        TaskCompletionSource<> source;
        Task<> waiter = AwaitOnce(source.GetTask());
        source.TrySetResult();
        benchmark::DoNotOptimize(waiter.IsCompleted());
    }
}
BENCHMARK(BM_TaskCompletionResumesAwaiter);

void BM_EmptyFrame(benchmark::State& state) {
    RunContext context;
    for (auto _ : state) context.Loop().RunFrame();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

