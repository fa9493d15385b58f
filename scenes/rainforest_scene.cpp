#include "scenes/rainforest_scene.h"

#include <array>
#include <string>

#include "avatar/cub_skeleton.h"
#include "platform/anim/animator.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/anim/state_driven_camera.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/sprite_renderer.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"
#include "world/location_manager.h"
#include "world/location_view.h"
#include "world/player1.h"

namespace Ostrevan::Scenes {

namespace {

using platform::scene::GameObject;
using platform::scene::Vector3;

/// The cameras' distance in front of the world.
constexpr float CameraZ = -10;
/// The map's art is drawn at 80 pixels to the world unit (a hundred is the sprites' own scale), so the
/// largest sprite covers the 200 by 150 units of the map.
constexpr float MapArtScale = 1.25f;

/// The director's state machine: one state per scene state, entered whenever "State" holds its value.
platform::anim::AnimatorController SceneStateController() {
    platform::anim::AnimatorController controller;
    controller.AddParameter("State", 0);
    for (SceneState state : EnumValues<SceneState>()) {
        controller.AddState(ToString(state));
        controller.AddTransition("", "State", static_cast<int>(state), ToString(state));
    }
    return controller;
}

platform::scene::VirtualCamera& MakeVirtualCamera(const std::string& name, Vector3 position) {
    GameObject& object = GameObject::Create(name);
    object.GetTransform().SetPosition(position);
    return object.AddComponent<platform::scene::VirtualCamera>();
}

GameObject& MakeAvatar() {
    GameObject& avatar = GameObject::Create("Player1");
    avatar.GetTransform().SetLocalScale({4, 4, 1});
    avatar.AddComponent<platform::anim::WorldSkeleton>(CubSkeleton::SkeletonName).SortingOrder = 10;
    avatar.AddComponent<CubSkeleton>();
    auto& body = avatar.AddComponent<platform::physics::Rigidbody2D>();
    body.GravityScale = 0;
    body.FixedRotation = true;
    avatar.AddComponent<platform::physics::CircleCollider2D>().Radius = 0.25f;

    GameObject& collection = GameObject::Create("CollectionCollider", &avatar);
    auto& trigger = collection.AddComponent<platform::physics::CircleCollider2D>();
    trigger.IsTrigger = true;
    trigger.Radius = 0.4f;

    avatar.AddComponent<Player1>();
    return avatar;
}

void MakeMapBorder(float height) {
    GameObject& border = GameObject::Create("MapBorder");
    border.GetTransform().SetLocalScale({MapArtScale, MapArtScale, 1});
    for (const auto& [name, y] :
         std::array<std::pair<const char*, float>, 2>{{{"Top", height * 0.5f}, {"Bottom", -height * 0.5f}}}) {
        GameObject& edge = GameObject::Create(name, &border);
        edge.GetTransform().SetLocalPosition({0, y / MapArtScale, 0});
        auto& sprite = edge.AddComponent<platform::scene::SpriteRenderer>();
        sprite.SetSprite(std::string("MapBorder") + name);
        sprite.SetSortingOrder(20);
    }
}

}  // namespace

void BuildRainforestScene(platform::scene::Scene&) {
    MakeSceneConfig(Location::Rainforest);
    MakeMainCamera().GetTransform().SetPosition({0, 0, CameraZ});

    auto& canvas = MakeRootCanvas("Canvas", SortingOrders::Views);
    ViewManager& navigator = MakeNavigator(canvas, "LocationView", false);
    auto& views = navigator.GetGameObject();
    MakeFadeTransition("FadeTransition", views);
    MakeLocationTransitions(views);
    MakeView("LocationView", views).AddComponent<LocationView>();

    GameObject& map = GameObject::Create("Map");
    map.GetTransform().SetLocalScale({MapArtScale, MapArtScale, 1});
    map.AddComponent<platform::scene::SpriteRenderer>().SetSprite("RainforestMap");

    GameObject& avatar = MakeAvatar();

    auto& exploring = MakeVirtualCamera("ExploringCamera", {0, 0, CameraZ});
    exploring.Follow = &avatar.GetTransform();
    auto& mapCamera = MakeVirtualCamera("MapCamera", {0, 0, CameraZ});
    auto& intro = MakeVirtualCamera("IntroCamera", {0, 0, CameraZ});

    GameObject& directorObject = GameObject::Create("LocationManager");
    auto& animator = directorObject.AddComponent<platform::anim::Animator>(SceneStateController());
    auto& director = directorObject.AddComponent<LocationManager>();
    director.ExploringCamera = &exploring;
    director.MapCamera = &mapCamera;
    director.IntroCamera = &intro;
    auto& cameras = directorObject.AddComponent<platform::anim::StateDrivenCamera>();
    cameras.AnimatedTarget = &animator;
    cameras.Instructions = {{"Exploring", &exploring}, {"Map", &mapCamera}, {"Intro", &intro}};

    MakeMapBorder(director.MapHeight);

    FillShellSounds(MakeAudioManager(), RainforestSoundNames);
}

}  // namespace Ostrevan::Scenes
