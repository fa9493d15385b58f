// Skeleton components on the main loop: notifications in the Animation phase, timing on the loop's clock,
// inactive skeletons standing still, and a missing asset failing the scene that names it.

#include "platform/anim/skeleton_renderer.h"

#include "platform/anim/anim_test_support.h"
#include "platform/scene/scene_test_fixture.h"

namespace platform::anim::testing {
namespace {

using scene::GameObject;

class SkeletonComponents : public scene::testing::SceneTest {
protected:
    void SetUp() override { AddTestAssets(); }
};

/// Records the frame, the phase and the clock of each notification it hears.
struct Witness {
    core::MainLoop* loop;
    std::vector<std::string> lines;
    std::vector<std::uint64_t> frames;
    std::vector<core::Duration> times;
    // The phase goes into the text itself, so a notification delivered at the wrong moment breaks
    // the plain comparison of lines in the tests.
    void Note(const std::string& what) {
        const bool animationPhase = loop->CurrentPhase() == core::Phase::Animation;
        lines.push_back(what + (animationPhase ? "" : " outside the animation phase"));
        frames.push_back(loop->FrameCount());
        times.push_back(loop->Now());
    }
    void OnStart(TrackEntry& e) { Note("start:" + e.AnimationName()); }
    void OnComplete(TrackEntry& e) { Note("complete:" + e.AnimationName()); }
    void OnEvent(TrackEntry& e, const EventData& event) {
        Note("event:" + e.AnimationName() + ":" + event.Name);
    }
};

/// Sets an animation from its Update at a chosen frame, as game code does.
class Director : public scene::Component {
public:
    Director(SkeletonRenderer* skeleton, std::uint64_t atFrame, Witness* witness)
        : skeleton(skeleton), atFrame(atFrame), witness(witness) {}
    core::Duration setAt{0};

protected:
    // Runs in the Update phase, between two animation phases, so the new track starts part-way
    // through the animation system's own rhythm.
    void Update() override {
        core::MainLoop& loop = core::RunContext::Current().Loop();
        // The frame is compared for equality, so the animation is set once, and atFrame must still
        // lie ahead when the component is added.
        if (loop.FrameCount() != atFrame) return;
        setAt = loop.Now();
        skeleton->GetAnimationState()
            .SetAnimation(0, "wave", false)
            ->Complete()
            .Add(witness, &Witness::OnComplete);
    }

private:
    SkeletonRenderer* skeleton;
    std::uint64_t atFrame;
    Witness* witness;
};

// Plays a one-shot on a world skeleton and a loop on a user-interface skeleton side by side, with
// one witness hearing both, so the order across skeletons is checked as well.
TEST_F(SkeletonComponents, NotificationsArriveInTheAnimationPhaseInTheFirstFrameAtOrAfterTheirTime) {
    Witness witness{&loop, {}, {}, {}};
    GameObject& world = GameObject::Create("Cub");
    auto& worldSkeleton = world.AddComponent<WorldSkeleton>("Cub");
    GameObject& screen = GameObject::Create("CubCard");  // a user-interface skeleton needs no rect transform
    auto& uiSkeleton = screen.AddComponent<UiSkeleton>("Cub");
    auto jump = worldSkeleton.GetAnimationState().SetAnimation(0, "jump", false);
    jump->Start().Add(&witness, &Witness::OnStart);
    jump->Complete().Add(&witness, &Witness::OnComplete);
    uiSkeleton.GetAnimationState()
        .SetAnimation(0, "idle", true)
        ->KeyedEvent()
        .Add(&witness, &Witness::OnEvent);

    // 2.1 seconds cover two full rounds of the one-second idle, so blink and step are each heard
    // twice, and go just past the end of jump at 2.0 seconds.
    loop.RunFor(core::Seconds(2.1));
    EXPECT_EQ(witness.lines, (Lines{"start:jump", "event:idle:blink", "event:idle:step", "event:idle:blink",
                                    "event:idle:step", "complete:jump"}));
    EXPECT_EQ(witness.frames[0], 1u) << "the start is delivered in the first frame's animation phase";
    const core::Duration completedAt = witness.times.back();
    EXPECT_GE(completedAt, core::Seconds(2.0));
    // Together with the line above this pins the frame: completion comes at or after 2.0 seconds,
    // yet one frame earlier the clock was still below 2.0.
    EXPECT_LT(completedAt - loop.FrameLength(), core::Seconds(2.0));
    EXPECT_EQ(worldSkeleton.GetSkeleton().ShownOnTrack(0)->Name(), "jump") << "applied after advancing";

    // An animation set from an Update counts from that moment, not from the previous frame.
    Witness later{&loop, {}, {}, {}};
    // Ten frames ahead leaves the director time to be running before its frame comes.
    auto& director = world.AddComponent<Director>(&worldSkeleton, loop.FrameCount() + 10, &later);
    loop.RunFor(core::Seconds(1));
    ASSERT_EQ(later.lines, (Lines{"complete:wave"}));
    // The wave lasts half a second. Had it been counted from the previous frame, it could complete
    // up to one frame early and fall below this bound.
    EXPECT_GE(later.times[0] - director.setAt, core::Seconds(0.5));
    EXPECT_LT(later.times[0] - director.setAt - loop.FrameLength(), core::Seconds(0.5));
}

TEST_F(SkeletonComponents, AnInactiveSkeletonStandsStillAndResumesWhereItStopped) {
    Witness witness{&loop, {}, {}, {}};
    GameObject& cub = GameObject::Create("Cub");
    auto& skeleton = cub.AddComponent<WorldSkeleton>("Cub");
    auto idle = skeleton.GetAnimationState().SetAnimation(0, "idle", true);
    idle->Complete().Add(&witness, &Witness::OnComplete);
    loop.RunFor(core::Seconds(0.5));
    cub.SetActive(false);
    loop.RunFor(core::Seconds(3));
    // With three more seconds of track time idle would have completed several times, so silence
    // shows that the track stood still.
    EXPECT_TRUE(witness.lines.empty());
    EXPECT_NEAR(idle->TrackTime(), 0.5f, 1e-4);
    cub.SetActive(true);
    loop.RunFor(core::Seconds(0.5));
    EXPECT_EQ(witness.lines, (Lines{"complete:idle"}));
    EXPECT_NEAR(idle->TrackTime(), 1.0f, 1e-4);
    // The completion is due at 0.5 + 3 + 0.5 = 4.0 seconds on the loop's clock, which proves that
    // the inactive time was not caught up on resuming.
    EXPECT_GE(witness.times[0], core::Seconds(4.0));
}

// The component's constructor throws inside the scene's build function, and the error must come
// out through the load task instead of escaping from the loop.
TEST_F(SkeletonComponents, ASceneNamingAMissingSkeletonFailsToLoadWithTheAssetsName) {
    scene::SceneManager::RegisterScene(
        "Forest", [](scene::Scene&) { GameObject::Create("Seal").AddComponent<WorldSkeleton>("Seal"); });
    core::Task<> load = scene::SceneManager::LoadSceneAsync("Forest");
    // One frame is enough for the load to run the build function and fail.
    loop.RunFrame();
    ASSERT_TRUE(load.IsFaulted());
    // Searches the full text rather than comparing it whole, so the asset's message may be wrapped
    // in others.
    EXPECT_NE(core::FullText(load.Exception()).find("Missing skeleton 'Seal'"), std::string::npos)
        << core::FullText(load.Exception());
}

}  // namespace
}  // namespace platform::anim::testing
