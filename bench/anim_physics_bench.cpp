// Engine-layer costs: one physics step with 200 moving bodies and 50 trigger zones (target: under 200 us
// median), and one frame with 100 animated skeletons (target: under 100 us median).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/skeleton_renderer.h"
#include "platform/content/asset_catalog.h"
#include "platform/core/run_context.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/contact_handlers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/game_object.h"

namespace {

using platform::scene::GameObject;
using platform::scene::Vector2;
namespace core = platform::core;
namespace physics = platform::physics;
namespace anim = platform::anim;

/// A zone that counts what enters it, as the game's zones do.
class Zone : public platform::scene::Component, public physics::ITriggerHandler {
public:
    int entered = 0;
    void OnTriggerEnter2D(physics::Collider2D&) override { ++entered; }
};

// Steps a closed arena of moving bodies and trigger zones. The context is declared first, so it is
// destroyed after everything else in the function.
void BM_PhysicsStep200Bodies50Triggers(benchmark::State& state) {
    core::RunContext context;
    auto wall = [](Vector2 at, Vector2 size) {
        GameObject& o = GameObject::Create("Wall");
        o.GetTransform().SetPosition(at);
        o.AddComponent<physics::BoxCollider2D>().Size = size;
    };
    // Each wall is 2 thick and centred 51 from the origin, so the inner faces lie at 50 and
    // enclose a 100 by 100 arena. The length of 104 closes the corners, which keeps bodies from
    // drifting out during a long run.
    wall({0, -51}, {104, 2});
    wall({0, 51}, {104, 2});
    wall({-51, 0}, {2, 104});
    wall({51, 0}, {2, 104});
    for (int i = 0; i < 200; ++i) {
        GameObject& o = GameObject::Create("Body" + std::to_string(i));
        // Twenty columns by ten rows, the row coming from integer division: body 47 is in column
        // 7, row 2, at (-12.1, -26.4). The spacing exceeds the 1.2 body width, so no two bodies
        // overlap at the start.
        o.GetTransform().SetPosition(
            {-45 + static_cast<float>(i % 20) * 4.7f, -45 + static_cast<float>(i / 20) * 9.3f});
        if (i % 2)
            o.AddComponent<physics::CircleCollider2D>().Radius = 0.6f;
        else
            o.AddComponent<physics::BoxCollider2D>().Size = {1.2f, 1.2f};
        auto& body = o.AddComponent<physics::Rigidbody2D>();
        body.FixedRotation = true;
        // Velocities run from -3 to 3 across and -2 to 2 up. The periods 7 and 5 give 35 different
        // pairs; body 17 gets (0, 0) and starts at rest.
        body.SetVelocity({static_cast<float>(i % 7) - 3, static_cast<float>(i % 5) - 2});
    }
    for (int i = 0; i < 50; ++i) {
        GameObject& o = GameObject::Create("Zone" + std::to_string(i));
        // Ten columns by five rows, from (-40, -40) to (41, 32); zones 4 wide and at least 9 apart
        // never overlap each other.
        o.GetTransform().SetPosition(
            {-40 + static_cast<float>(i % 10) * 9, -40 + static_cast<float>(i / 10) * 18});
        auto& box = o.AddComponent<physics::BoxCollider2D>();
        box.Size = {4, 4};
        box.IsTrigger = true;
        o.AddComponent<Zone>();
    }
    physics::PhysicsWorld& world = physics::PhysicsWorld::Current();
    for (int i = 0; i < 50; ++i) world.Step();  // warm: contacts made, scratch grown
    for (auto _ : state) world.Step();
    // One item is one whole step, not one body.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep200Bodies50Triggers)->Unit(benchmark::kMicrosecond);

void BM_Frame100AnimatedSkeletons(benchmark::State& state) {
    core::RunContext context;
    platform::content::AssetCatalog::Current().Add(platform::content::Manifest::Parse(R"({
      "label": "Builtin",
      "skeletons": { "Host": {
          "skins": ["default"],
          "slots": [ { "name": "body", "color": "#FFFFFF" }, { "name": "mouth", "color": "#FFFFFF" } ],
          "animations": [
            { "name": "idle", "duration": 1.5, "events": [ { "name": "blink", "time": 0.5 } ] },
            { "name": "talk", "duration": 0.4 },
            { "name": "wave", "duration": 0.9 } ] } }
    })"));
    for (int i = 0; i < 100; ++i) {
        auto& skeleton =
            GameObject::Create("Host" + std::to_string(i)).AddComponent<anim::WorldSkeleton>("Host");
        anim::AnimationState& s = skeleton.GetAnimationState();
        s.MixData().DefaultMix = 0.2f;
        // Start times spread from 0 to 1.45, inside the 1.5 loop, so the skeletons do not all
        // reach the "blink" event at 0.5 in the same frame.
        s.SetAnimation(0, "idle", true)->SetTrackTime(static_cast<float>(i % 30) * 0.05f);
        // Odd skeletons play a second track, which makes 150 tracks for the 100 skeletons.
        if (i % 2) s.SetAnimation(1, "talk", true);
    }
    core::MainLoop& loop = context.Loop();
    // Untimed frames first, to keep first-frame work out of the measurement.
    for (int i = 0; i < 60; ++i) loop.RunFrame();
    for (auto _ : state) loop.RunFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame100AnimatedSkeletons)->Unit(benchmark::kMicrosecond);

}  // namespace

