// The swarm, the train, the ambience and the footstep areas in a small location scene on the virtual
// clock: a director, the scene's sound service with its "Music" and "Footsteps", the explorer avatar (bare
// and moved by hand for the zones, dressed and walking on the axes for the footsteps) and each prop built
// by its scene part. What is checked is what the child hears and sees: the music's and the props' sound
// volumes, the skeletons' tracks, where the carriages stand, the footsteps; then the missing parts and
// the asset contract of the shipped manifests. The tables' invariants are in family_registry_test.cpp.

#include "world/ambient_props.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "avatar/cub_skeleton.h"
#include "backend/auth.h"
#include "backend/global.h"
#include "platform/content/asset_catalog.h"
#include "platform/input/input_system.h"
#include "platform/media/audio_log.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/tween/easing.h"
#include "platform/ui/ui_test_fixture.h"
#include "scenes/ambient_prop_parts.h"
#include "scenes/location_scene_parts.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"
#include "shell/audio_manager.h"
#include "state/cub_store.h"
#include "tests/support/test_bench.h"
#include "world/family_registry.h"
#include "world/location_manager.h"
#include "world/player1.h"
#include "world/testing/bodies.h"
#include "world/testing/props.h"
#include "world/tripwire.h"

namespace Ostrevan {
namespace {

using platform::anim::WorldSkeleton;
using platform::media::AudioSource;
using platform::scene::GameObject;
using platform::scene::Vector3;
using testing_support::NowMs;

// These are the names the rows are registered under. They also open the props' log lines, so the
// expected lines in `MissingParts` spell them out as "Ostrevan::Rainforest::Bugs.Awake() ...".
constexpr std::string_view BugsClass = "Ostrevan::Rainforest::Bugs";
constexpr std::string_view TrainClass = "Ostrevan::City::Train";
constexpr std::string_view SunClass = "Ostrevan::Rainforest::Sunshine";
constexpr std::string_view WaterfallClass = "Ostrevan::Rainforest::WaterfallAudio";
constexpr std::string_view DaisysClass = "Ostrevan::Rainforest::Daisys";
constexpr std::string_view LongGrassClass = "Ostrevan::Rainforest::LongGrass";

/// Where the bare avatar stands around the swarm at the origin: away, then in "Zone3" only, in "Zone2" and
/// "Zone3", and in all three.
constexpr Vector3 Away{30, 0, 0};
// Each x has to fall between the reach of two neighbouring zones, so a change to
// `Scenes::SwarmZoneRadii` or to the bare avatar's collider can put the avatar in a different set
// of zones and upset the volumes expected below.
constexpr Vector3 InZone3{5, 0, 0};
constexpr Vector3 InZone2{3, 0, 0};
constexpr Vector3 InZone1{1, 0, 0};

// Fixture for the tests that need a running scene. `SetUp` prepares the clock and the assets only;
// a test or a derived fixture calls `BuildScene` itself, so that tests of missing parts can leave
// out the director and the sound service.
class PropsTest : public testing_support::SceneTestBase {
protected:
    void SetUp() override {
        // One physics step a frame, so each move of the avatar is seen at the next frame.
        loop.SetFrameLength(platform::core::MainLoop::FixedStep);
        platform::content::AssetCatalog::Current().LoadFolder(testing_support::SourceRoot() / "assets");
    }

    /// Loads a scene of the sound service (the location's music looping at 0.3, as exploring has it), the
    /// director unless `parts` brings its own, and `parts`; the scene's hooks run once it is built.
    void BuildScene(const std::function<void()>& parts = {}, bool withDirector = true) {
        // `parts` is copied because the builder is stored with the scene manager and runs during
        // the load. What `parts` itself captures by reference must last until the load is done,
        // which holds because `BuildScene` waits for it.
        platform::scene::SceneManager::RegisterScene("Props", [parts, withDirector](platform::scene::Scene&) {
            // The order counts: "Footsteps" has index 1, and `FootstepAreas::Footsteps` finds its
            // source under the name "Sound_1_Footsteps".
            static constexpr std::string_view names[] = {"Music", "Footsteps"};
            Scenes::FillShellSounds(Scenes::MakeAudioManager(), names);
            if (withDirector) GameObject::Create("LocationManager").AddComponent<LocationManager>();
            if (parts) parts();
        });
        const platform::core::Task<> load = platform::scene::SceneManager::LoadSceneAsync("Props");
        // The load only advances while frames run, hence the polling. A failed ASSERT returns from
        // this helper but not from the calling test, which would then go on with `director` still
        // null.
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        // Read after the load, so it is the right one whether the director came from this builder
        // or from `parts`.
        director = LocationManager::Instance();
        AudioManager::Instance()->PlaySoundLoop("Music", LocationManager::MusicVolume);
    }
    // Jumps the avatar and runs the one frame whose physics step notices the new overlaps. A long
    // jump can cross several zones in that single step. `avatar` must have been set first.
    void MoveAvatar(Vector3 to) {
        avatar->GetTransform().SetPosition(to);
        RunFrames(1);
    }

    static float Music() { return AudioManager::Instance()->GetVolume("Music"); }
    static float Volume(const std::string& path) {
        return platform::ui::UiDriver::FindObject(path).GetComponent<AudioSource>()->Volume();
    }
    /// What a skeleton's track plays: "{animation} looping|once", "fading" while it mixes out, "none".
    static std::string Track(const std::string& path, int track) {
        // "none" stands for two states: a track with no entry, and a track whose empty animation
        // has finished mixing. While the empty animation still has an entry it mixes from, the
        // insect is visibly fading, and the answer is "fading".
        const auto entry = platform::ui::UiDriver::FindObject(path)
                               .GetComponent<WorldSkeleton>()
                               ->GetAnimationState()
                               .GetCurrent(track);
        if (!entry) return "none";
        if (entry->IsEmptyAnimation()) return entry->MixingFrom() ? "fading" : "none";
        return entry->AnimationName() + (entry->Loop() ? " looping" : " once");
    }

    LocationManager* director = nullptr;
    GameObject* avatar = nullptr;
};

// ---- the insect swarm ----

class Swarm : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        // The avatar starts at `Away`, outside all the zones, so the swarm begins asleep and the
        // first move into "Zone3" is a real crossing.
        BuildScene([this] {
            avatar = &world_testing::MakeBareAvatar(Away);
            swarm = &Scenes::MakeInsectSwarm(BugsClass, {0, 0, 0});
        });
        RunFrames(2);  // the swarm's first frame
    }
    static float SwarmVolume() { return Volume("Bugs/Audio"); }
    // Red, blue, green: the expected lists follow this order, which is why "Idle2", the blue
    // insect's loop, is in the middle.
    static std::vector<std::string> Bugs() {
        return {Track("Bugs/BugRed", 0), Track("Bugs/BugBlue", 0), Track("Bugs/BugGreen", 0)};
    }

    GameObject* swarm = nullptr;
};

TEST_F(Swarm, WalkingInStepsTheMusicDownZoneByZoneAndWalkingOutStepsItBackUp) {
    EXPECT_FLOAT_EQ(Music(), 0.3f);
    struct Step {
        Vector3 to;
        float music;
    };
    // Each step crosses one zone edge. Entering sets that zone's own level and leaving sets the
    // level of the zone around it: leaving "Zone1" gives 0.09, the same as entering "Zone2", and
    // leaving "Zone3" gives back the 0.3 the scene started with.
    const Step walk[] = {{InZone3, 0.2f},  {InZone2, 0.09f}, {InZone1, 0.03f},
                         {InZone2, 0.09f}, {InZone3, 0.2f},  {Away, 0.3f}};
    for (const Step& step : walk) {
        MoveAvatar(step.to);
        EXPECT_FLOAT_EQ(Music(), step.music) << "at x " << step.to.x;
    }
    EXPECT_EQ(AudioManager::Instance()->SetVolume("Music", 0.3f), 0.3f) << "the stored volume moved too";
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(Swarm, TheOuterZoneWakesTheInsectsAndTheirSoundAndLeavingMixesThemOutOverOneSecond) {
    using Tracks = std::vector<std::string>;
    EXPECT_EQ(Bugs(), (Tracks{"none", "none", "none"})) << "asleep until the avatar comes";
    EXPECT_FLOAT_EQ(SwarmVolume(), 0);
    EXPECT_TRUE(platform::ui::UiDriver::FindObject("Bugs/Audio").GetComponent<AudioSource>()->IsPlaying())
        << "the swarm's sound loops from the start, quietly";

    MoveAvatar(InZone3);
    EXPECT_EQ(Bugs(), (Tracks{"animation looping", "Idle2 looping", "animation looping"}));
    EXPECT_FLOAT_EQ(SwarmVolume(), 1);
    // Going in to "Zone1" and back out to "Zone3" crosses only the inner zones' edges. The insects
    // must keep their loops and the sound must stay at 1, since only the edge of "Zone3" wakes or
    // quiets them.
    MoveAvatar(InZone2);
    MoveAvatar(InZone1);
    EXPECT_FLOAT_EQ(SwarmVolume(), 1) << "the inner zones leave the swarm alone";
    MoveAvatar(InZone2);
    MoveAvatar(InZone3);
    EXPECT_EQ(Bugs(), (Tracks{"animation looping", "Idle2 looping", "animation looping"}));

    MoveAvatar(Away);
    EXPECT_FLOAT_EQ(SwarmVolume(), 0);
    // Taken just after the frame in which the avatar left. The waits below are worked out from
    // this moment, so the frames already spent do not add up to a later check.
    const std::int64_t left = NowMs();
    EXPECT_EQ(Bugs(), (Tracks{"fading", "fading", "fading"}));
    RunMs(left + 900 - NowMs());
    EXPECT_EQ(Bugs(), (Tracks{"fading", "fading", "fading"})) << "still mixing out 0.9 s after";
    // The mix lasts one second. The extra 40 ms leave room for it to end on a frame, while the
    // check at 900 ms shows that it does not end early.
    RunMs(left + 1040 - NowMs());
    EXPECT_EQ(Bugs(), (Tracks{"none", "none", "none"}));

    MoveAvatar(InZone3);
    EXPECT_EQ(Bugs(), (Tracks{"animation looping", "Idle2 looping", "animation looping"})) << "awake again";
}

TEST_F(Swarm, ACutsceneSilencesTheSwarmAndItsEndMakesItHalfLoudWhereverTheAvatarIs) {
    // Outside the swarm: the end of a cutscene makes it audible, until the avatar next leaves the swarm.
    LocationManager::OnCutsceneOpened();
    EXPECT_FLOAT_EQ(SwarmVolume(), 0);
    LocationManager::OnCutsceneClosed();
    EXPECT_FLOAT_EQ(SwarmVolume(), 0.5f);
    // Nothing brings the volume down again by itself: closing a cutscene sets 0.5 without asking
    // where the avatar is, and that value stays until the next crossing of "Zone3" or the next
    // cutscene.
    RunMs(500);
    EXPECT_FLOAT_EQ(SwarmVolume(), 0.5f);

    MoveAvatar(InZone3);
    EXPECT_FLOAT_EQ(SwarmVolume(), 1);
    LocationManager::OnCutsceneOpened();
    EXPECT_FLOAT_EQ(SwarmVolume(), 0);
    EXPECT_FLOAT_EQ(Music(), 0.2f) << "the music is the director's to duck";
    LocationManager::OnCutsceneClosed();
    EXPECT_FLOAT_EQ(SwarmVolume(), 0.5f) << "half loud, even beside the swarm";
    MoveAvatar(Away);
    EXPECT_FLOAT_EQ(SwarmVolume(), 0);
}

TEST_F(Swarm, ADestroyedSwarmLeavesTheDirectorsEventsAndItsZonesDoNothing) {
    const std::size_t opened = director->CutsceneOpened().HandlerCount();
    const std::size_t closed = director->CutsceneClosed().HandlerCount();
    // The counts are unsigned, so without this check `opened - 1` would wrap round to a huge
    // number if the swarm had never subscribed.
    ASSERT_GE(opened, 1u);

    // The zones stay on their objects while the swarm's component goes.
    platform::scene::Destroy(*swarm->GetComponent<InsectSwarm>());
    // The destruction is carried out as the frame runs, and the subscriptions go with the
    // component, so the counts are compared only afterwards.
    RunFrames(1);
    EXPECT_EQ(director->CutsceneOpened().HandlerCount(), opened - 1);
    EXPECT_EQ(director->CutsceneClosed().HandlerCount(), closed - 1);
    // With the swarm still listening, this move would set the music to 0.2 and wake the insects,
    // and the closing cutscene would set the swarm's sound to 0.5. The unchanged 0.3, 0 and "none"
    // show that both paths are cut.
    MoveAvatar(InZone3);
    LocationManager::OnCutsceneClosed();
    EXPECT_FLOAT_EQ(Music(), 0.3f);
    EXPECT_FLOAT_EQ(SwarmVolume(), 0);
    EXPECT_EQ(Track("Bugs/BugRed", 0), "none");
    EXPECT_TRUE(Exceptions().empty());
}

// ---- the timed train ----

class Train : public PropsTest {};

TEST_F(Train, TheCarriagesRunOutAndHomeOnEaseInOutCubicRunsFromTheFirstFrameAndEveryTwentySeconds) {
    // With frames of 10 ms every sample time below falls on a frame, so the positions can be
    // compared closely. It has to replace the frame length chosen in `SetUp` before the train
    // starts.
    loop.SetFrameLength(platform::core::Milliseconds(10));
    GameObject* train = nullptr;
    BuildScene([&] { train = &Scenes::MakeTimedTrain(TrainClass, {0, 0, 0}); });
    GameObject& carriages = platform::ui::UiDriver::FindObject("Train/Carriages");
    // The handle was filled by the prop's own search for the carriages by name, not by this test.
    EXPECT_EQ(train->GetComponent<TimedTrain>()->train.Get(), &carriages);
    RunFrames(1);  // the train's first frame: the first run starts
    const std::int64_t start = NowMs();

    // Each run starts where the carriages stand; a quarter into one, in-out cubic has gone 1/16 of it.
    const auto at = [&](double seconds) {
        // The divisor is the 3 s one run takes, so `at(0.75)` is the progress at a quarter of a
        // run: 4 * 0.25^3 = 0.0625.
        return platform::tween::Evaluate(platform::tween::Ease::InOutCubic, static_cast<float>(seconds / 3));
    };
    struct Sample {
        std::int64_t ms;
        float x;
    };
    // Runs start at 0, 7, 10 and 15 s and go to x 180, 320, 180 and 0; at 20 s the cycle begins
    // again. A quarter into each, the carriages stand at 11.25, 188.75, 311.25 and 168.75. The
    // samples at 6990, 14990 and 19990 ms check that they wait in place until the next run is due.
    const Sample samples[] = {
        {750, 180 * at(0.75)},
        {1500, 90},
        {3000, 180},
        {6990, 180},
        {7750, 180 + 140 * at(0.75)},
        {10000, 320},
        {10750, 320 - 140 * at(0.75)},
        {13000, 180},
        {14990, 180},
        {15750, 180 - 180 * at(0.75)},
        {18000, 0},
        {19990, 0},
        {20750, 180 * at(0.75)},
        {23000, 180},
    };
    for (const Sample& sample : samples) {
        // Waits are measured from `start` rather than from the previous sample, so any overshoot
        // of one wait is taken off the next.
        RunMs(start + sample.ms - NowMs());
        EXPECT_NEAR(carriages.GetTransform().LocalPosition().x, sample.x, 0.01f)
            << "at " << sample.ms << " ms";
    }
    // The expected positions come from the same easing function the tween library offers, so this
    // line pins the curve itself to a number worked out by hand.
    EXPECT_NEAR(at(0.75), 1.0f / 16, 1e-6f);
}

// ---- ambience ----

class AmbienceTest : public PropsTest {};

TEST_F(AmbienceTest, TheSunLoopsItsThreeTracksFromTheFirstFrameForever) {
    BuildScene([] { Scenes::MakeAmbience(SunClass, {0, 0, 0}); });
    RunFrames(1);
    const std::vector<std::string> loops{"idol looping", "blink looping", "rays looping"};
    EXPECT_EQ((std::vector<std::string>{Track("Sunshine", 0), Track("Sunshine", 1), Track("Sunshine", 2)}),
              loops);
    // The entry is kept from the first frame, so its track time can be set against the 9 s that
    // follow. Had the loop been queued behind another pass, its time would lag by the length of
    // that wait.
    const auto idol = platform::ui::UiDriver::FindObject("Sunshine")
                          .GetComponent<WorldSkeleton>()
                          ->GetAnimationState()
                          .GetCurrent(0);
    RunMs(9000);
    EXPECT_EQ((std::vector<std::string>{Track("Sunshine", 0), Track("Sunshine", 1), Track("Sunshine", 2)}),
              loops);
    EXPECT_NEAR(idol->TrackTime(), 9.0, 0.05) << "started at once, not after a pass";
    LocationManager::OnCutsceneOpened();
    EXPECT_EQ(Track("Sunshine", 0), "idol looping") << "cutscenes do not touch the sun";
}

TEST_F(AmbienceTest, TheWaterfallDucksDuringACutsceneAndLeavesTheDirectorWhenDestroyed) {
    GameObject* made = nullptr;
    BuildScene([&] { made = &Scenes::MakeAmbience(WaterfallClass, {0, 0, 0}); });
    GameObject& waterfall = *made;
    // Counted after the scene is built but before the prop's first frame. The later `before + 1`
    // relies on this: the waterfall subscribes in its first frame, not while it is being set up.
    const std::size_t before = director->CutsceneOpened().HandlerCount();
    RunFrames(1);
    EXPECT_TRUE(waterfall.GetComponent<AudioSource>()->IsPlaying());
    EXPECT_FLOAT_EQ(Volume("WaterfallAudio"), 1);

    LocationManager::OnCutsceneOpened();
    EXPECT_FLOAT_EQ(Volume("WaterfallAudio"), 0.05f);
    LocationManager::OnCutsceneClosed();
    EXPECT_FLOAT_EQ(Volume("WaterfallAudio"), 1);

    EXPECT_EQ(director->CutsceneOpened().HandlerCount(), before + 1) << "followed from the first frame";
    // Only the component goes; the object and its audio source stay, so the volume can still be
    // read. A subscription left behind would bring it to 0.05 at the next cutscene.
    platform::scene::Destroy(*waterfall.GetComponent<Ambience>());
    RunFrames(1);
    EXPECT_EQ(director->CutsceneOpened().HandlerCount(), before);
    EXPECT_EQ(director->CutsceneClosed().HandlerCount(), before);
    LocationManager::OnCutsceneOpened();
    EXPECT_FLOAT_EQ(Volume("WaterfallAudio"), 1);
}

// ---- footstep areas ----

/// The dressed avatar walking on the axes (as the keyboard moves it) past a footstep area.
class FootstepAreas : public PropsTest, public ::testing::WithParamInterface<std::string_view> {
protected:
    // The order matters: the account state is set before `Auth::Init`, and a cub is created and
    // selected before the scene is built, so that the avatar finds a selected cub when it is
    // dressed in the first frames.
    void SetUp() override {
        PropsTest::SetUp();
        Global::SetStarted();
        Auth::SetAccountState(AuthStatus::UnAuthed, AuthProvider::None);
        Result(CubStore::LoadCubs());
        CubStore::SetSelectedCub(
            Result(CubStore::CreateCub("Ana", "Head/girl1", "Body/body1Outfit1", 1, 2, 3)));
        Auth::Init();
        BuildScene(
            [this] {
                // The avatar starts at x -12, well left of the 8 by 8 area, whose edges are at -4
                // and 4. It is made before the director because the director takes it as an
                // argument; this director is also why `BuildScene` is told to add none.
                avatar = &Scenes::MakeExplorerAvatar({-12, 0, 0});
                Scenes::MakeLocationDirector(*avatar);
                Scenes::MakeFootstepArea(GetParam(), {0, 0, 0}, {8, 8});
            },
            false);
        RunFrames(3);  // dressed
    }
    // The axes keep their values until they are set again, so the avatar goes on walking through
    // any number of frames until `Axes(0, 0)`.
    static void Axes(float horizontal, float vertical) {
        platform::input::InputSystem::Current().SetAxisRaw("Horizontal", horizontal);
        platform::input::InputSystem::Current().SetAxisRaw("Vertical", vertical);
    }
    float X() const { return avatar->GetTransform().Position().x; }
    // Tells whether the sound is playing at this moment, while `Steps` counts the log's entries
    // for it so far. A sound that started and stopped between two checks would show up only in the
    // count.
    static bool Footsteps() {
        return platform::ui::UiDriver::FindObject("AudioManager/Sound_1_Footsteps")
            .GetComponent<AudioSource>()
            ->IsPlaying();
    }
    static std::size_t Steps() { return platform::media::AudioLog::Current().CountOf("Footsteps"); }
};

TEST_P(FootstepAreas, TheAvatarHearsFootstepsWhileItWalksInTheAreaOnly) {
    Axes(1, 0);
    ASSERT_TRUE(RunUntil([&] { return X() > -8; }));
    EXPECT_EQ(Steps(), 0u) << "no footsteps before the area";
    ASSERT_TRUE(RunUntil([&] { return Footsteps(); }, 2000)) << "walking into the area";
    EXPECT_LT(X(), -2) << "from the moment the avatar's collider reaches it";

    Axes(0, 0);
    ASSERT_TRUE(RunUntil([&] { return !Footsteps(); }, 1000)) << "standing in the area";
    // The walk into the area has already added to the count, so silence is tested as no further
    // growth from here rather than as zero.
    const std::size_t standing = Steps();
    RunMs(1500);
    EXPECT_EQ(Steps(), standing);

    Axes(1, 0);
    ASSERT_TRUE(RunUntil([&] { return Footsteps(); }, 1000)) << "walking on in the area";
    // At x 10 the avatar is 6 past the area's right edge, enough for its whole collider to be out.
    // The axis stays at 1, so the silence that follows cannot be put down to standing still.
    ASSERT_TRUE(RunUntil([&] { return X() > 10; }, 3000));
    EXPECT_FALSE(Footsteps()) << "leaving the area clears them";
    const std::size_t out = Steps();
    RunMs(1500);
    EXPECT_EQ(Steps(), out) << "walking on beyond it is silent";
}

TEST_P(FootstepAreas, AnyOtherColliderLeavingTheAreaClearsTheFootstepsWithTheAvatarStillInside) {
    Axes(1, 0);
    ASSERT_TRUE(RunUntil([&] { return X() > -1; }));
    Axes(0, 0);
    ASSERT_TRUE(RunUntil([&] { return !Footsteps(); }, 1000));

    // The ball starts at y 20, outside the area, then moves to y 2 inside it and back. The two
    // frames after each move let the physics report the entry and the exit separately.
    GameObject& ball = world_testing::MakeBody("Ball", {0, 20, 0});
    ball.GetTransform().SetPosition({0, 2, 0});
    RunFrames(2);
    ball.GetTransform().SetPosition({0, 20, 0});
    RunFrames(2);

    // The avatar never left, so no new entry gives it the sound back. Walking again and checking y
    // shows that the silence comes from the cleared sound and not from an avatar at rest.
    Axes(0, 1);
    RunMs(300);
    EXPECT_GT(avatar->GetTransform().Position().y, 0.5f) << "the avatar walks inside the area";
    EXPECT_FALSE(Footsteps()) << "the ball's leaving took the avatar's footsteps";
}

INSTANTIATE_TEST_SUITE_P(Classes, FootstepAreas, ::testing::Values(DaisysClass, LongGrassClass),
                         [](const auto& info) {
                             const std::string_view name = info.param;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so everything up to the last "::" is dropped:
                             // "Ostrevan::Rainforest::Daisys" becomes "Daisys".
                             return std::string(name.substr(name.rfind("::") + 2));
                         });

class FootstepInstance : public PropsTest {};

// Needs no scene of its own parts: registration happens as the area is made, so `Instance()` is
// checked at once. The newest area takes over from the first, and both objects stay active.
TEST_F(FootstepInstance, OnlyDaisysRegistersAndASecondIsReportedAndServes) {
    GameObject& grass = Scenes::MakeFootstepArea(LongGrassClass, {0, 0, 0}, {2, 2});
    EXPECT_EQ(FootstepArea::Instance(), nullptr) << "the long grass does not register";
    FootstepArea::SetActive(false);
    EXPECT_TRUE(grass.ActiveSelf());
    const auto missing = EngineLines(platform::core::LogLevel::Error);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "Daisys.SetActive() no registered footstep area"),
              1);

    GameObject& first = Scenes::MakeFootstepArea(DaisysClass, {0, 0, 0}, {2, 2});
    EXPECT_EQ(FootstepArea::Instance(), first.GetComponent<FootstepArea>());
    GameObject& second = Scenes::MakeFootstepArea(DaisysClass, {5, 0, 0}, {2, 2});
    EXPECT_EQ(FootstepArea::Instance(), second.GetComponent<FootstepArea>());
    const auto errors = EngineLines(platform::core::LogLevel::Error);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Multiple instances detected"), 1);

    FootstepArea::SetActive(false);
    EXPECT_FALSE(second.ActiveSelf());
    EXPECT_TRUE(first.ActiveSelf());
    // Works on an object that is already hidden, so hiding the area must not remove its
    // registration; otherwise it could never be shown again through this call.
    FootstepArea::SetActive(true);
    EXPECT_TRUE(second.ActiveSelf());
}

// ---- missing parts ----

class MissingParts : public PropsTest {
protected:
    /// A swarm as a scene might give it, set up once it is complete: the zones `zones` (by index into
    /// "Zone1".."Zone3"), the insects `bugs` on the skeletons given, and "Audio" when `audio`.
    static GameObject& HandBuiltSwarm(std::initializer_list<std::size_t> zones,
                                      std::initializer_list<std::pair<const char*, const char*>> bugs,
                                      bool audio) {
        // Created inactive so that the swarm's set-up, which looks for its children by name, waits
        // until the caller activates the object. Activated earlier, it would report children that
        // were simply not there yet.
        GameObject& swarm = GameObject::Create("Bugs", nullptr, false);
        for (std::size_t zone : zones) {
            // The index counts from 0 while the names count from 1: index 2 makes "Zone3" and
            // picks the third radius.
            GameObject& object = GameObject::Create(fmt::format("Zone{}", zone + 1), &swarm);
            auto& area = object.AddComponent<platform::physics::CircleCollider2D>();
            area.Radius = Scenes::SwarmZoneRadii[zone];
            area.IsTrigger = true;
            object.AddComponent<Tripwire>();
        }
        // The child's name and its skeleton are given separately, which lets a test put an insect
        // on the wrong skeleton.
        for (const auto& [name, skeleton] : bugs)
            GameObject::Create(name, &swarm).AddComponent<WorldSkeleton>(skeleton);
        if (audio)
            GameObject::Create("Audio", &swarm)
                .AddComponent<AudioSource>()
                .SetClip(platform::media::AudioClip::Load("RainforestBugs"));
        FamilyRegistry::AddComponent(swarm, BugsClass);
        return swarm;
    }
};

TEST_F(MissingParts, ASwarmWithoutSomeChildrenSaysWhichAndTheRestStillWorks) {
    BuildScene([this] { avatar = &world_testing::MakeBareAvatar(Away); });
    HandBuiltSwarm({0, 2}, {{"BugRed", "RainforestBugRed"}, {"BugGreen", "RainforestBugGreen"}}, false)
        .SetActive(true);
    RunFrames(1);
    for (const char* line : {"Ostrevan::Rainforest::Bugs.Awake() no audio source Audio",
                             "Ostrevan::Rainforest::Bugs.Awake() no Tripwire Zone2",
                             "Ostrevan::Rainforest::Bugs.Awake() no skeleton BugBlue"})
        EXPECT_TRUE(Logged(testing_support::Error(line))) << line;

    MoveAvatar(InZone3);
    EXPECT_FLOAT_EQ(Music(), 0.2f);
    EXPECT_EQ(Track("Bugs/BugRed", 0), "animation looping");
    MoveAvatar(InZone1);
    EXPECT_FLOAT_EQ(Music(), 0.03f);
    LocationManager::OnCutsceneOpened();
    LocationManager::OnCutsceneClosed();
    // This jump leaves "Zone1" and "Zone3" in the same step. Their exits set the music to 0.09 and
    // 0.3, so the expected 0.3 depends on the outer zone's exit being handled last.
    MoveAvatar(Away);
    EXPECT_FLOAT_EQ(Music(), 0.3f);
    EXPECT_EQ(Track("Bugs/BugRed", 0), "fading");
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(MissingParts, PropsWithoutTheirObjectsSkeletonsOrAnimationsSayWhatIsMissingAndStayQuiet) {
    // No director and no sound service; a train without carriages, a sun without its skeleton, a
    // waterfall without its sound, and a red insect on a skeleton that lacks the loop it wakes with.
    std::vector<GameObject*> props;
    // Made inactive and only collected here; all the props are activated together below, once the
    // avatar and the swarm's children exist.
    for (std::string_view className : {TrainClass, SunClass, WaterfallClass}) {
        GameObject& prop = GameObject::Create(std::string(className), nullptr, false);
        FamilyRegistry::AddComponent(prop, className);
        props.push_back(&prop);
    }
    props.push_back(&HandBuiltSwarm({0, 1, 2},
                                    {{"BugRed", "RainforestBugBlue"},
                                     {"BugBlue", "RainforestBugBlue"},
                                     {"BugGreen", "RainforestBugGreen"}},
                                    true));
    avatar = &world_testing::MakeBareAvatar(Away);
    for (GameObject* prop : props) prop->SetActive(true);
    RunFrames(2);
    MoveAvatar(InZone3);
    LocationManager::OnCutsceneOpened();
    // Runs past the train's 20 s period, so a second cycle comes due without carriages and must
    // not throw either.
    RunMs(21000);

    for (const char* line : {"Ostrevan::City::Train.Awake() no Carriages in the scene",
                             "Ostrevan::Rainforest::Sunshine.Awake() no skeleton",
                             "Ostrevan::Rainforest::WaterfallAudio.Awake() no audio source",
                             "Ostrevan::Rainforest::Bugs.HandlePlayerEnter() no AudioManager",
                             "Ostrevan::Rainforest::Bugs.HandlePlayerEnter() no animation animation on "
                             "RainforestBugBlue"})
        EXPECT_TRUE(Logged(testing_support::Error(line))) << line;
    for (const char* line : {"Ostrevan::Rainforest::Bugs.Start() no director",
                             "Ostrevan::Rainforest::WaterfallAudio.Start() no director"})
        EXPECT_TRUE(Logged(testing_support::Warning(line))) << line;
    EXPECT_EQ(Track("Bugs/BugRed", 0), "none");
    EXPECT_EQ(Track("Bugs/BugGreen", 0), "animation looping") << "the other insects still wake";
    // The one insect without its loop stops neither the others nor the swarm's sound. The cutscene
    // raised above does not lower it, as there was no director to follow.
    EXPECT_FLOAT_EQ(Volume("Bugs/Audio"), 1);
    EXPECT_TRUE(Exceptions().empty());
}

// ---- the shipped manifests ----

class PropAssets : public testing_support::BenchTest {
protected:
    /// The manifest of the content that holds a location's scene.
    static platform::content::Manifest ManifestOf(Location location) {
        return world_testing::LocationManifest(location);
    }
    static const platform::content::SkeletonAsset* SkeletonIn(const platform::content::Manifest& manifest,
                                                              std::string_view name) {
        // The pointer leads into the given manifest, so callers keep that manifest in a local
        // variable for as long as they use the skeleton.
        const auto found = manifest.Skeletons.find(name);
        return found == manifest.Skeletons.end() ? nullptr : &found->second;
    }
};

TEST_F(PropAssets, EverySkeletonSoundAndSpriteThePropsUseIsInTheirLocationsManifest) {
    // Goes through the tables themselves, so a row added later is checked against its own
    // location's manifest without a change here.
    for (const InsectSwarmRow& row : InsectSwarm::Rows()) {
        const auto manifest = ManifestOf(row.Location);
        EXPECT_TRUE(manifest.Sounds.contains(row.SwarmClip)) << row.SwarmClip;
        for (const SwarmBugRow& bug : row.Bugs) {
            const auto* skeleton = SkeletonIn(manifest, bug.Skeleton);
            // An ASSERT because the next line dereferences the pointer; the first missing skeleton
            // therefore ends the whole test.
            ASSERT_NE(skeleton, nullptr) << bug.Skeleton;
            EXPECT_NE(skeleton->FindAnimation(bug.Animation), nullptr)
                << bug.Skeleton << " " << bug.Animation;
        }
        EXPECT_TRUE(manifest.Sounds.contains(InsectSwarm::Music));
    }
    for (const TimedTrainRow& row : TimedTrain::Rows())
        EXPECT_TRUE(ManifestOf(row.Location).Sprites.contains(row.CarriagesSprite)) << row.CarriagesSprite;
    for (const AmbienceRow& row : Ambience::Rows()) {
        const auto manifest = ManifestOf(row.Location);
        if (!row.Clip.empty()) {
            EXPECT_TRUE(manifest.Sounds.contains(row.Clip)) << row.Clip;
        }
        // Comes after the clip check on purpose: a row such as the waterfall's has a sound but no
        // skeleton, and skipping it sooner would leave its clip unchecked.
        if (row.Skeleton.empty()) continue;
        const auto* skeleton = SkeletonIn(manifest, row.Skeleton);
        ASSERT_NE(skeleton, nullptr) << row.Skeleton;
        for (std::string_view loop : row.Loops)
            if (!loop.empty()) {
                EXPECT_NE(skeleton->FindAnimation(loop), nullptr) << loop;
            }
    }
    for (const FootstepAreaRow& row : FootstepArea::Rows())
        EXPECT_TRUE(ManifestOf(row.Location).Sounds.contains(row.Sound)) << row.ClassName;
}

}  // namespace
}  // namespace Ostrevan
