// "Rainforest/RainforestScene" opened from the globe's scene through the navigator: its registration by
// name, the objects the director, the avatar and the map border are made of, and the scene as it starts
// exploring with the exploring camera following the avatar; its host, the anteater.

#include "scenes/rainforest_scene.h"

#include <gmock/gmock.h>

#include "avatar/cub_skeleton.h"
#include "platform/anim/animator.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/anim/state_driven_camera.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"
#include "scenes/scenes.h"
#include "shell/testing/shell_fixture.h"
#include "state/cub_store.h"
#include "world/location_hosts.h"
#include "world/location_manager.h"
#include "world/location_view.h"
#include "world/player1.h"
#include "world/tripwire.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using testing_support::Warning;

class RainforestScene : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Scenes::LoadBuiltinAssets();
        Scenes::RegisterScenes();
        WriteDeviceCubs({{"Mia", 0}});
        ASSERT_TRUE(StartApp());
        ASSERT_TRUE(RunUntil([] { return CubStore::Cubs() != nullptr && !CubStore::Cubs()->Empty(); }));
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        RegisterScene("Globe");
        auto load = platform::scene::SceneManager::LoadSceneAsync("Globe");
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        WaitForStartView();
    }

    void OpenRainforest() {
        ViewManager::OpenScene(std::string(Scenes::RainforestSceneName));
        ASSERT_TRUE(RunUntil([] {
            return platform::scene::SceneManager::GetActiveScene().Name() == Scenes::RainforestSceneName &&
                   ShownViews() == std::vector<std::string>{"LocationView"} && !Navigator().IsSwitching();
        }));
        RunFrames(2);
    }
};

TEST_F(RainforestScene, OpensByNameWithItsDirectorCamerasAvatarAndBorder) {
    ViewManager::OpenScene(std::string(Scenes::RainforestSceneName));
    ASSERT_TRUE(RunUntil([] {
        return platform::scene::SceneManager::GetActiveScene().Name() == Scenes::RainforestSceneName &&
               ShownViews() == std::vector<std::string>{"LocationView"} && !Navigator().IsSwitching();
    }));
    RunFrames(2);

    // The director with its state machine and the state-driven cameras.
    GameObject& directorObject = Object("LocationManager");
    LocationManager* director = directorObject.GetComponent<LocationManager>();
    ASSERT_EQ(director, LocationManager::Instance());
    ASSERT_NE(directorObject.GetComponent<platform::anim::Animator>(), nullptr);
    EXPECT_EQ(directorObject.GetComponent<platform::anim::Animator>()->CurrentState(), "Exploring");
    ASSERT_NE(directorObject.GetComponent<platform::anim::StateDrivenCamera>(), nullptr);
    EXPECT_EQ(director->ExploringCamera.Get(),
              Object("ExploringCamera").GetComponent<platform::scene::VirtualCamera>());
    EXPECT_EQ(director->MapCamera.Get(), Object("MapCamera").GetComponent<platform::scene::VirtualCamera>());
    EXPECT_EQ(director->IntroCamera.Get(),
              Object("IntroCamera").GetComponent<platform::scene::VirtualCamera>());

    // The location view started the scene: no intro after a scene other than the globe's, exploring.
    EXPECT_EQ(LocationView::Instance(),
              Object("Canvas/ViewManager/LocationView").GetComponent<LocationView>());
    EXPECT_EQ(director->SceneState(), SceneState::Exploring);
    EXPECT_TRUE(Logged(Warning("SetSceneState() state not changed: Exploring")));

    // The avatar: its skeleton, body, solid collider and trigger child.
    GameObject& avatar = Object("Player1");
    EXPECT_EQ(Player1::Instance(), avatar.GetComponent<Player1>());
    EXPECT_NE(avatar.GetComponent<platform::anim::WorldSkeleton>(), nullptr);
    EXPECT_NE(avatar.GetComponent<CubSkeleton>(), nullptr);
    EXPECT_NE(avatar.GetComponent<platform::physics::Rigidbody2D>(), nullptr);
    auto* solid = avatar.GetComponent<platform::physics::Collider2D>();
    ASSERT_NE(solid, nullptr);
    EXPECT_FALSE(solid->IsTrigger);
    EXPECT_TRUE(Player1::IsPlayer(*solid));
    auto* collection = Object("Player1/CollectionCollider").GetComponent<platform::physics::Collider2D>();
    ASSERT_NE(collection, nullptr);
    EXPECT_TRUE(collection->IsTrigger);
    EXPECT_TRUE(Player1::IsCollectionCollider(*collection));
    EXPECT_FALSE(Player1::IsPlayer(*collection));

    // The exploring camera is live and follows the avatar.
    avatar.GetTransform().SetPosition({20, 5, 0});
    RunFrames(3);
    EXPECT_EQ(platform::scene::CameraSystem::Current().Live()->Name(), "ExploringCamera");
    EXPECT_FLOAT_EQ(platform::scene::Camera::Main()->OrthographicSize, 15);
    EXPECT_NEAR(platform::scene::Camera::Main()->GetTransform().Position().x, 20, 0.5f);

    // The map border's edges.
    for (const char* edge : {"MapBorder/Top", "MapBorder/Bottom"}) {
        auto* sprite = Object(edge).GetComponent<platform::scene::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr) << edge;
        EXPECT_FALSE(sprite->Sprite().empty()) << edge;
    }

    // The host: the anteater on the director's host object, its zone child, its ants looping.
    GameObject& anteater = Object("Anteater");
    auto* host = anteater.GetComponent<HostCharacter>();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Row().ClassName, "Ostrevan::Rainforest::Anteater");
    EXPECT_EQ(director->Host(), host);
    EXPECT_EQ(HostCharacter::Instance("Ostrevan::Rainforest::Anteater"), host);
    EXPECT_NE(Object("Anteater/Zone").GetComponent<Tripwire>(), nullptr);
    const auto ants =
        anteater.GetComponent<platform::anim::WorldSkeleton>()->GetAnimationState().GetCurrent(3);
    ASSERT_NE(ants, nullptr);
    EXPECT_EQ(ants->AnimationName(), "buildAntWalk");
    EXPECT_TRUE(host->IsZoneEnabled()) << "a scene entered without an intro arms the zone";
}

TEST_F(RainforestScene, TheAvatarWalksToATapAndANearOneHoldsTheExploringCameraStill) {
    OpenRainforest();
    GameObject& avatar = Object("Player1");
    const auto* exploring = Object("ExploringCamera").GetComponent<platform::scene::VirtualCamera>();
    const platform::scene::Vector3 start = avatar.GetTransform().Position();
    auto screenOf = [](platform::scene::Vector3 world) {
        return platform::scene::Camera::Main()->WorldToScreenPoint(world).XY();
    };
    platform::ui::UiDriver finger;
    finger.UseTouch(0);

    // Held 1.5 units to the right: the avatar walks there while the camera holds still.
    finger.PressAt(screenOf(start + platform::scene::Vector3(1.5f, 0, 0)));
    RunMs(20);
    EXPECT_GT(avatar.GetTransform().Position().x, start.x);
    EXPECT_EQ(exploring->Follow.Get(), nullptr);

    // Lifted, and a tap far to the left: the camera follows the avatar there.
    finger.Release();
    RunMs(500);
    finger.PressAt(screenOf(avatar.GetTransform().Position() + platform::scene::Vector3(-8, 0, 0)));
    finger.Release();
    RunMs(100);
    EXPECT_EQ(exploring->Follow.Get(), &avatar.GetTransform());
    EXPECT_LT(avatar.GetTransform().Position().x, start.x);
    EXPECT_TRUE(Exceptions().empty());
}

}  // namespace
}  // namespace Ostrevan::testing
