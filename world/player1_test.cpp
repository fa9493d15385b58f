// The explorer avatar in a small location scene on the virtual clock, with real physics steps: a director,
// the avatar (skeleton, body, solid collider, "CollectionCollider"), the main and the exploring camera, a
// rock, a button on a canvas and the scene's sounds. Touches and axes go through the input layer; what is
// checked is what the child sees (where the avatar is, what it plays and which way it faces, what the
// camera follows, what is heard) and the log.

#include "world/player1.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "avatar/cub_skeleton.h"
#include "backend/auth.h"
#include "backend/global.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/content/asset_catalog.h"
#include "platform/input/input_system.h"
#include "platform/media/audio_log.h"
#include "platform/media/audio_source.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_test_fixture.h"
#include "shell/audio_manager.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "tests/support/test_bench.h"
#include "world/location_manager.h"

namespace Ostrevan {
namespace {

using platform::input::InputSystem;
using platform::physics::BoxCollider2D;
using platform::physics::CircleCollider2D;
using platform::physics::Rigidbody2D;
using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::scene::Vector3;

/// A look the avatar is dressed in, and another one it changes to.
constexpr const char* kHead = "Head/girl1";
constexpr const char* kOtherHead = "Head/boy3";
constexpr const char* kBody = "Body/body1Outfit1";

/// The footstep clip's length in seconds.
constexpr float kStepSeconds = 0.5f;

class Explorer : public testing_support::SceneTestBase {
protected:
    void SetUp() override {
        // One physics step a frame: a velocity set in one frame's Update moves the body in the next frame.
        loop.SetFrameLength(platform::core::MainLoop::FixedStep);
        platform::content::AssetCatalog::Current().Add(platform::content::Manifest::Load(
            testing_support::SourceRoot() / "assets" / "Builtin" / "manifest.json"));
        Global::SetStarted();
        Auth::SetAccountState(AuthStatus::UnAuthed, AuthProvider::None);
        Result(CubStore::LoadCubs());
        cub = Result(CubStore::CreateCub("Ana", kHead, kBody, 1, 2, 3));
        CubStore::SetSelectedCub(cub);
    }

    /// The account's start-up settles (on the device's cubs, as without a backend).
    static void FinishStartUp() { Auth::Init(); }

    /// The scene, the avatar at the origin; it wakes in the next frame.
    void BuildScene(bool startUpDone = true) {
        if (startUpDone) FinishStartUp();
        director = &GameObject::Create("LocationManager").AddComponent<LocationManager>();

        auto& mainCamera = GameObject::Create("Main Camera");
        mainCamera.SetTag("MainCamera");
        mainCamera.GetTransform().SetPosition({0, 0, -10});
        mainCamera.AddComponent<platform::scene::Camera>().OrthographicSize = 5;
        auto& exploring = GameObject::Create("ExploringCamera");
        exploring.GetTransform().SetPosition({0, 0, -10});
        camera = &exploring.AddComponent<platform::scene::VirtualCamera>();
        camera->OrthographicSize = 5;

        auto& sounds = GameObject::Create("AudioManager", nullptr, false);
        sounds.AddComponent<AudioManager>().sounds = {
            Sound("Footsteps", platform::media::AudioClip("Footsteps", kStepSeconds))};
        sounds.SetActive(true);

        auto& rock = GameObject::Create("Rock");
        rock.GetTransform().SetPosition({0, -4});
        rock.AddComponent<BoxCollider2D>().Size = {1, 1};

        auto& canvas = platform::ui::testing::MakeCanvas("Canvas");
        // The button sits 1.5 units right of the avatar, where a touch in the world would walk it.
        platform::ui::testing::MakeBox("MapButton", canvas, {162, 0}, {100, 100})
            .AddComponent<platform::ui::Button>();

        avatarObject = &MakeAvatar("Player1");
        skeleton = avatarObject->GetComponent<platform::anim::WorldSkeleton>();
        body = avatarObject->GetComponent<Rigidbody2D>();
        RunFrames(1);
    }

    GameObject& MakeAvatar(const std::string& name) {
        auto& object = GameObject::Create(name, nullptr, false);
        object.AddComponent<platform::anim::WorldSkeleton>(CubSkeleton::SkeletonName);
        object.AddComponent<CubSkeleton>();
        auto& physics = object.AddComponent<Rigidbody2D>();
        physics.GravityScale = 0;
        physics.FixedRotation = true;
        object.AddComponent<CircleCollider2D>().Radius = 0.5f;
        auto& pickup = GameObject::Create("CollectionCollider", &object);
        auto& trigger = pickup.AddComponent<CircleCollider2D>();
        trigger.Radius = 0.6f;
        trigger.IsTrigger = true;
        object.AddComponent<Player1>().ExploringCamera = camera;
        object.SetActive(true);
        return object;
    }

    // ---- what is seen ----
    Vector2 Position() const { return avatarObject->GetTransform().Position().XY(); }
    float Speed() const { return body->Velocity().Magnitude(); }
    /// Track 0 of the avatar: "{animation}" looping, "{animation} once", or "none".
    std::string Shown() const {
        const auto entry = skeleton->GetAnimationState().GetCurrent(0);
        if (!entry) return "none";
        return entry->AnimationName() + (entry->Loop() ? "" : " once");
    }
    /// 1 facing right, -1 facing left.
    float Facing() const { return skeleton->GetSkeleton().ScaleX(); }
    /// "avatar", "nothing" or another transform's object name.
    std::string Followed() const {
        const platform::scene::Transform* target = camera->Follow.Get();
        if (!target) return "nothing";
        return target == &avatarObject->GetTransform() ? "avatar" : target->GetGameObject().Name();
    }
    static bool FootstepsPlaying() {
        return platform::ui::UiDriver::FindObject("AudioManager/Sound_0_Footsteps")
            .GetComponent<platform::media::AudioSource>()
            ->IsPlaying();
    }
    static std::size_t FootstepPlays() { return platform::media::AudioLog::Current().CountOf("Footsteps"); }

    // ---- the child's hands ----
    static Vector2 ScreenOf(Vector2 world) {
        return platform::scene::Camera::Main()->WorldToScreenPoint(world).XY();
    }
    /// A finger goes down on the world point (one frame).
    void Press(Vector2 world) { finger.PressAt(ScreenOf(world)); }
    void Lift() { finger.Release(); }
    void Tap(Vector2 world) {
        Press(world);
        Lift();
    }
    static void Axes(float horizontal, float vertical) {
        InputSystem::Current().SetAxisRaw("Horizontal", horizontal);
        InputSystem::Current().SetAxisRaw("Vertical", vertical);
    }
    /// Frames until the axes have reached their raw values.
    void RunUntilAxesSettle() { RunMs(400); }

    std::shared_ptr<Cub> cub;
    LocationManager* director = nullptr;
    platform::scene::VirtualCamera* camera = nullptr;
    GameObject* avatarObject = nullptr;
    platform::anim::WorldSkeleton* skeleton = nullptr;
    Rigidbody2D* body = nullptr;
    platform::ui::UiDriver finger = platform::ui::UiDriver().UseTouch(0);
};

TEST_F(Explorer, ATapSetsATargetTheAvatarWalksToAtFullSpeedAfterTheFingerIsLiftedAndStopsWithinOneUnit) {
    BuildScene();
    EXPECT_EQ(Shown(), "buildIdle");
    EXPECT_EQ(Followed(), "avatar");

    Tap({6, 0});
    EXPECT_EQ(Shown(), "buildWalkMainSide1");
    EXPECT_EQ(Facing(), 1);
    EXPECT_EQ(Followed(), "avatar") << "a target more than 2 units away: the camera follows";

    // Mid-way the walk has gone at 10 units a second in a straight line.
    RunMs(200);
    EXPECT_NEAR(Speed(), 10, 1e-3);
    EXPECT_NEAR(Position().x, 2.2f, 0.25f);
    EXPECT_NEAR(Position().y, 0, 1e-3);

    RunMs(600);
    EXPECT_EQ(Speed(), 0);
    EXPECT_GE(Position().x, 4.99f);
    EXPECT_LT(Position().x, 5.25f) << "it stops within 1 unit of the target, not on it";
    EXPECT_EQ(Shown(), "buildIdle");
    EXPECT_EQ(Facing(), 1) << "the idle keeps the last facing";
    EXPECT_TRUE(Exceptions().empty());
}

// A finger held at a distance from the avatar: whether it walks, and what the camera follows while the
// finger is down and once it is lifted.
struct HeldCase {
    const char* name;
    float distance;
    bool walks;
    const char* followedWhileHeld;
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldFinger : public Explorer, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldFinger, WalksBeyondOneUnitAndTheCameraHoldsStillWithinTwo) {
    const HeldCase& c = GetParam();
    BuildScene();
    Press({-c.distance, 0});
    RunFrames(1);
    EXPECT_EQ(Speed() > 0, c.walks);
    EXPECT_EQ(Shown(), c.walks ? "buildWalkMainSide1" : "buildIdle");
    if (c.walks) {
        EXPECT_EQ(Facing(), -1);
    }
    EXPECT_EQ(Followed(), c.followedWhileHeld);

    Lift();
    RunMs(600);
    EXPECT_EQ(Speed(), 0);
    EXPECT_EQ(Followed(), "avatar") << "with the target reached or dropped the camera follows again";
}

INSTANTIATE_TEST_SUITE_P(Distances, HeldFinger,
                         ::testing::Values(HeldCase{"WithinOne", 0.5f, false, "nothing"},
                                           HeldCase{"BetweenOneAndTwo", 1.5f, true, "nothing"},
                                           HeldCase{"BeyondTwo", 3, true, "avatar"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Explorer, ATouchOverTheUserInterfaceSetsNoTargetAndMovesNoCamera) {
    BuildScene();
    finger.Press("Canvas/MapButton");
    RunFrames(3);
    EXPECT_EQ(Speed(), 0);
    EXPECT_EQ(Shown(), "buildIdle");
    EXPECT_EQ(Followed(), "avatar") << "the same touch in the world would hold the camera still";
    Lift();
    RunMs(200);
    EXPECT_EQ(Position(), Vector2(0, 0));
}

// In a desktop window there are no touches: the mouse's left button steers as a finger does, and a click
// on a button still walks nowhere.
TEST_F(Explorer, OnADesktopAMouseClickWalksTheAvatarAsATapDoes) {
    BuildScene();
    platform::ui::UiDriver mouse;
    mouse.PressAt(ScreenOf({6, 0}));
    mouse.Release();
    RunMs(200);
    EXPECT_NEAR(Speed(), 10, 1e-3);
    EXPECT_EQ(Shown(), "buildWalkMainSide1");
    RunMs(600);
    EXPECT_EQ(Speed(), 0);
    EXPECT_GE(Position().x, 4.99f);

    const Vector2 stood = Position();
    mouse.Press("Canvas/MapButton");
    mouse.Release();
    RunMs(200);
    EXPECT_EQ(Position(), stood);
}

TEST_F(Explorer, TheAxesMoveTheAvatarAtSpeedEvenDiagonallyButOnlyWhileNoTouchMovesIt) {
    BuildScene();
    Axes(1, 1);
    RunUntilAxesSettle();
    EXPECT_NEAR(Speed(), 10, 1e-3) << "(1, 1) is scaled to length 1";
    EXPECT_NEAR(body->Velocity().x, body->Velocity().y, 1e-4);
    EXPECT_EQ(Shown(), "buildWalkMainSide1") << "equal |x| and |y| go to the side";
    EXPECT_EQ(Facing(), 1);

    // A tap behind the avatar wins over the held keys until the avatar arrives.
    const Vector2 here = Position();
    Tap(here + Vector2(-4, 0));
    RunFrames(2);
    EXPECT_NEAR(Speed(), 10, 1e-3) << "toward the target, whatever the keys say";
    EXPECT_LT(body->Velocity().x, -9.9f);
    EXPECT_EQ(Facing(), -1);
    RunMs(500);
    EXPECT_NEAR(Speed(), 10, 1e-3) << "arrived, the keys move it again";
    EXPECT_GT(body->Velocity().x, 0);
}

// The avatar's animation and facing for a movement (through the axes, which stop at their raw value), in
// a land and in an underwater location.
struct MoveCase {
    const char* name;
    float x, y;
    const char* walk;
    const char* swim;
    float facing;  // 0: unchanged from the start
};

constexpr MoveCase moveCases[] = {
    {"Still", 0.005f, 0, "buildIdle", "buildSwimIdle", 0},
    {"ExactlyTheThreshold", 0.01f, 0, "buildWalkMainSide1", "buildSwimSide", 1},
    {"Up", 0.2f, 1, "buildWalkMainBack1", "buildSwimBack", 0},
    {"Down", 0.3f, -0.6f, "buildWalkMainFront1", "buildSwimFront", 0},
    {"Left", -1, 0, "buildWalkMainSide1", "buildSwimSide", -1},
    {"TieUpLeft", -0.5f, 0.5f, "buildWalkMainSide1", "buildSwimSide", -1},
    {"TieDownRight", 0.5f, -0.5f, "buildWalkMainSide1", "buildSwimSide", 1},
};

struct LocationCase {
    Location location;
    bool swims;
};

void PrintTo(const LocationCase& c, std::ostream* out) {
    *out << ToString(c.location);
}

class Moves : public Explorer, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(Moves, EachMovementShowsItsAnimationOfTheLocationAndItsFacing) {
    Global::SetCurrentLocation(GetParam().location);
    BuildScene();
    for (const MoveCase& c : moveCases) {
        SCOPED_TRACE(c.name);
        // Start from a known facing: a step to the other side first.
        const float before = c.facing > 0 ? -1 : 1;
        Axes(before, 0);
        RunUntilAxesSettle();
        ASSERT_EQ(Facing(), before);

        Axes(c.x, c.y);
        RunUntilAxesSettle();
        EXPECT_EQ(Shown(), GetParam().swims ? c.swim : c.walk);
        EXPECT_EQ(Facing(), c.facing == 0 ? before : c.facing);
    }
}

INSTANTIATE_TEST_SUITE_P(Locations, Moves,
                         ::testing::Values(LocationCase{Location::Rainforest, false},
                                           LocationCase{Location::Arctic, false},
                                           LocationCase{Location::GreatBarrierReef, true},
                                           LocationCase{Location::Tahiti, true}),
                         [](const auto& info) { return std::string(ToString(info.param.location)); });

TEST_F(Explorer, TheFootstepsOfTheGroundRepeatWhileTheAvatarMovesAndStopWhenItStands) {
    BuildScene();
    Axes(1, 0);
    RunUntilAxesSettle();
    EXPECT_EQ(FootstepPlays(), 0u) << "no ground sound set";

    Player1::SetMovementSound("Footsteps");
    RunMs(1200);
    EXPECT_EQ(FootstepPlays(), 3u) << "clip after clip: at 0, 0.5 and 1 s";
    EXPECT_TRUE(FootstepsPlaying());

    // Movement of exactly 0.01 walks but is not loud enough for footsteps.
    Axes(0.01f, 0);
    RunUntilAxesSettle();
    EXPECT_EQ(Shown(), "buildWalkMainSide1");
    EXPECT_FALSE(FootstepsPlaying());

    Axes(1, 0);
    RunUntilAxesSettle();
    EXPECT_TRUE(FootstepsPlaying());
    Player1::ClearMovementSound();
    EXPECT_FALSE(FootstepsPlaying());
    const std::size_t plays = FootstepPlays();
    RunMs(1000);
    EXPECT_EQ(FootstepPlays(), plays) << "off the ground's area no footsteps";
}

TEST_F(Explorer, AStepPlayingWhenTheAvatarIsMadeToStandPlaysOut) {
    BuildScene();
    Player1::SetMovementSound("Footsteps");
    Axes(1, 0);
    RunMs(100);
    ASSERT_TRUE(FootstepsPlaying());
    director->SetSceneState(SceneState::Map);
    RunMs(100);
    EXPECT_TRUE(FootstepsPlaying());
    RunMs(400);
    EXPECT_FALSE(FootstepsPlaying());
    EXPECT_EQ(FootstepPlays(), 1u);
}

TEST_F(Explorer, AnObstacleEndsTheWalkOnlyWithNoFingerDown) {
    BuildScene();
    // The rock's top is 3.5 below the avatar; the target inside it is out of reach.
    const Vector2 inTheRock{0, -4.8f};
    Tap(inTheRock);
    RunMs(500);
    EXPECT_NEAR(Position().y, -3, 0.1f) << "stopped by the rock";
    EXPECT_EQ(Speed(), 0) << "with the finger lifted the contact ends the walk";
    EXPECT_EQ(Shown(), "buildIdle");

    // With the finger held on the same target the avatar keeps pushing against the rock.
    Press(inTheRock);
    RunMs(300);
    EXPECT_NEAR(Speed(), 10, 1e-3);
    EXPECT_EQ(Shown(), "buildWalkMainFront1");
    EXPECT_NEAR(Position().y, -3, 0.1f);

    Lift();
    RunFrames(2);
    EXPECT_EQ(Speed(), 0) << "lifted against the rock, the walk ends";
    EXPECT_EQ(Shown(), "buildIdle");
}

TEST_F(Explorer, AnObstacleThatIsGoneNoLongerEndsWalks) {
    BuildScene();
    const Vector2 inTheRock{0, -4.8f};
    Press(inTheRock);
    RunMs(500);
    ASSERT_NEAR(Position().y, -3, 0.1f);

    // The rock goes while the avatar pushes against it: no contact ends, the rock is simply gone.
    platform::scene::Destroy(platform::ui::UiDriver::FindObject("Rock"));
    Lift();
    RunMs(300);
    EXPECT_LT(Position().y, -4.5f) << "the avatar walks on, through where the rock was";

    const Vector2 from = Position();
    Tap(from + Vector2(4, 0));
    RunMs(600);
    EXPECT_NEAR(Position().x, from.x + 3, 0.25f) << "a tap walks the whole way";
}

TEST_F(Explorer, LeavingOneOfTwoObstaclesStillTouchingTheOtherEndsTheWalkOnLifting) {
    BuildScene();
    // A floor under the avatar and a block on it to the right: a corner.
    auto& floor = GameObject::Create("Floor");
    floor.GetTransform().SetPosition({0, -1.5f});
    floor.AddComponent<BoxCollider2D>().Size = {6, 2};
    auto& block = GameObject::Create("Block");
    block.GetTransform().SetPosition({2, 0});
    block.AddComponent<BoxCollider2D>().Size = {1, 1};
    RunFrames(1);

    // Into the corner, then with the finger held up along the block, off the floor.
    Press({3, -1});
    RunMs(300);
    ASSERT_NEAR(Position().x, 1, 0.05f);
    ASSERT_NEAR(Position().y, 0, 0.05f);
    finger.MoveTo(ScreenOf({1.5f, 1.5f}));
    RunMs(20);
    ASSERT_GT(Position().y, 0.1f) << "off the floor";
    ASSERT_NEAR(Position().x, 1, 0.05f) << "against the block";

    Lift();
    RunFrames(2);
    EXPECT_EQ(Speed(), 0) << "lifted against the block, the walk ends";
}

struct StateCase {
    SceneState state;
};

void PrintTo(const StateCase& c, std::ostream* out) {
    *out << ToString(c.state);
}

class NotExploring : public Explorer, public ::testing::WithParamInterface<StateCase> {};

TEST_P(NotExploring, TheAvatarStandsIdleWithZeroVelocityAndForgetsItsTarget) {
    BuildScene();
    Tap({-6, 0});
    RunMs(100);
    ASSERT_GT(Speed(), 0);

    director->SetSceneState(GetParam().state);
    Axes(1, 1);
    RunFrames(1);
    EXPECT_EQ(Speed(), 0);
    EXPECT_EQ(Shown(), "buildIdle");
    EXPECT_EQ(Facing(), -1);
    const Vector2 stood = Position();
    Tap(stood + Vector2(3, 3));
    RunMs(300);
    EXPECT_EQ(Position(), stood) << "neither touches nor keys move it";

    Axes(0, 0);
    RunMs(400);
    director->SetSceneState(SceneState::Exploring);
    RunMs(300);
    EXPECT_EQ(Speed(), 0) << "the old walk does not resume";
    EXPECT_EQ(Position(), stood);
}

INSTANTIATE_TEST_SUITE_P(States, NotExploring,
                         ::testing::Values(StateCase{SceneState::Map}, StateCase{SceneState::Intro},
                                           StateCase{SceneState::Modal}),
                         [](const auto& info) { return std::string(ToString(info.param.state)); });

TEST_F(Explorer, NothingMovesUntilTheStartUpHasDressedTheAvatar) {
    BuildScene(false);
    Axes(1, 0);
    RunMs(500);
    EXPECT_EQ(Position(), Vector2(0, 0));
    EXPECT_EQ(Shown(), "none");

    FinishStartUp();
    EXPECT_THAT(skeleton->GetSkeleton().GetSkin()->Parts(), ::testing::Contains(kHead));
    RunFrames(2);
    EXPECT_GT(Position().x, 0);
    EXPECT_EQ(Shown(), "buildWalkMainSide1");
}

TEST_F(Explorer, WithoutASelectedCubOrADirectorTheAvatarStandsAndSaysWhy) {
    CubStore::SetSelectedCub(nullptr);
    BuildScene();
    Axes(1, 0);
    RunMs(300);
    EXPECT_EQ(Position(), Vector2(0, 0));
    EXPECT_TRUE(Logged(testing_support::Error("Player1.Start() no selected cub to dress the avatar")));

    // Dressed, but with its director gone.
    CubStore::SetSelectedCub(cub);
    platform::scene::Destroy(*avatarObject);
    platform::scene::Destroy(director->GetGameObject());
    RunFrames(1);
    GameObject& second = MakeAvatar("Player1Again");
    RunMs(300);
    EXPECT_EQ(second.GetTransform().Position(), Vector3(0, 0));
    EXPECT_EQ(second.GetComponent<platform::anim::WorldSkeleton>()
                  ->GetAnimationState()
                  .GetCurrent(0)
                  ->AnimationName(),
              "buildIdle");
    EXPECT_EQ(Count(testing_support::Error("Player1.Update() no LocationManager in the scene")), 1u);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(Explorer, AChangeOfTheCubDressesTheAvatarAnew) {
    BuildScene();
    EXPECT_THAT(skeleton->GetSkeleton().GetSkin()->Parts(), ::testing::Contains(kHead));
    Succeeds(cub->Update("Ana", kOtherHead, kBody, 1, 2, 3));
    EXPECT_THAT(skeleton->GetSkeleton().GetSkin()->Parts(), ::testing::Contains(kOtherHead));
}

TEST_F(Explorer, TheStartPositionIsWhereTheSceneSetTheAvatarUp) {
    BuildScene();
    Tap({-6, 0});
    RunMs(600);
    ASSERT_LT(Position().x, -4);
    Player1::RestoreStartPosition();
    RunFrames(1);
    EXPECT_EQ(Position(), Vector2(0, 0));
}

TEST_F(Explorer, ASecondAvatarIsReportedAndServesFromThenOn) {
    BuildScene();
    EXPECT_TRUE(EngineLines(platform::core::LogLevel::Error).empty());
    GameObject& second = MakeAvatar("Player1Again");
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Error),
                ::testing::ElementsAre("Multiple instances detected"));
    EXPECT_EQ(Player1::Instance(), second.GetComponent<Player1>());
}

// The avatar's saved position: it outlives the avatar that saved it, and a restore with nothing saved (or
// the origin saved) leaves the new avatar where its scene placed it.
class SavedPositions : public testing_support::SceneTestBase {
protected:
    Player1& MakeAvatarAt(Vector3 position) {
        auto& avatar = GameObject::Create("Player1");
        avatar.GetTransform().SetPosition(position);
        return avatar.AddComponent<Player1>();
    }
    void DestroyAvatar(Player1& avatar) {
        platform::scene::Destroy(avatar.GetGameObject());
        RunFrames(1);
    }
};

TEST_F(SavedPositions, ASavedPositionOutlivesTheAvatarThatSavedIt) {
    Player1& first = MakeAvatarAt({5, -3});
    Player1::SavePosition();
    DestroyAvatar(first);

    Player1& second = MakeAvatarAt({40, 12});
    Player1::RestoreSavedPosition();
    EXPECT_EQ(second.GetTransform().Position(), Vector3(5, -3));
}

TEST_F(SavedPositions, NothingSavedOrTheOriginSavedLeavesTheAvatarInPlace) {
    Player1& avatar = MakeAvatarAt({40, 12});
    Player1::RestoreSavedPosition();
    EXPECT_EQ(avatar.GetTransform().Position(), Vector3(40, 12));

    avatar.GetTransform().SetPosition({0, 0});
    Player1::SavePosition();
    avatar.GetTransform().SetPosition({7, 7});
    Player1::RestoreSavedPosition();
    EXPECT_EQ(avatar.GetTransform().Position(), Vector3(7, 7));
}

}  // namespace
}  // namespace Ostrevan
