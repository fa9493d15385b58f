// A frame of the scene system with 1,000 idle components: ones that override no per-frame hook, and
// ones whose Update runs but does nothing.

#include <benchmark/benchmark.h>

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"

namespace {

using namespace platform;

class Idle final : public scene::Component {};

class EmptyUpdate final : public scene::Component {
protected:
    void Update() override { benchmark::ClobberMemory(); }
};

template <class C>
void BuildAndRun(benchmark::State& state) {
    core::RunContext context;
    auto& root = scene::GameObject::Create("Root");
    scene::GameObject* branch = nullptr;
    for (int i = 0; i < 1000; ++i) {
        // Ten branches of a hundred, so tree order is more than a flat list.
        if (i % 100 == 0) branch = &scene::GameObject::Create("Branch", root);
        scene::GameObject::Create("Item", *branch).AddComponent<C>();
    }
    context.Loop().RunFrame();  // Start runs once
    for (auto _ : state) context.Loop().RunFrame();
}

void BM_FrameWith1000IdleComponents(benchmark::State& state) {
    BuildAndRun<Idle>(state);
}
BENCHMARK(BM_FrameWith1000IdleComponents);

void BM_FrameWith1000EmptyUpdates(benchmark::State& state) {
    BuildAndRun<EmptyUpdate>(state);
}
BENCHMARK(BM_FrameWith1000EmptyUpdates);

}  // namespace
