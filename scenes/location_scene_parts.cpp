/*
 * Assembles the objects of a location scene: canvas and views, avatar, director with its cameras,
 * map, pickups and border. The functions share no state and hand results on by reference or
 * pointer, so the avatar has to exist before MakeLocationDirector, which follows its transform and
 * gives its Player1 a camera. Views, buttons and camera states are tied together partly by name,
 * so those strings must agree across functions. Map art and border share MapArtScale, and the
 * explicit sorting orders stack pickups (7), avatar (10) and border (20).
 */
#include "scenes/location_scene_parts.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <utility>

#include "avatar/cub_skeleton.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/anim/state_driven_camera.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/avatar_parts.h"
#include "scenes/cub_creator_screens.h"
#include "scenes/cub_hub_screens.h"
#include "scenes/ladder_screens.h"
#include "scenes/scene_parts.h"
#include "world/collection_item.h"
#include "world/location_view.h"
#include "world/player1.h"

namespace Ostrevan::Scenes {

namespace {

using platform::scene::GameObject;
using platform::scene::Vector3;

/// The cameras' distance in front of the world.
constexpr float CameraZ = -10;
/// The map art is drawn at 80 pixels to the world unit (a hundred is the sprites' own scale), so the
/// largest sprite the manifests allow covers a map 200 units wide.
constexpr float MapArtScale = 1.25f;
/// A pickup is taken when the avatar's collection collider comes this near its centre.
constexpr float PickupRadius = 1;

platform::scene::VirtualCamera& MakeVirtualCamera(const std::string& name) {
    GameObject& object = GameObject::Create(name);
    object.GetTransform().SetPosition({0, 0, CameraZ});
    return object.AddComponent<platform::scene::VirtualCamera>();
}

/// A full-screen group of controls under the HUD, at `alpha`.
platform::ui::CanvasGroup& MakeControls(const std::string& name, GameObject& view, float alpha) {
    GameObject& group = platform::ui::CreateUiObject(name, view);
    platform::ui::RectTransform::Of(group).Stretch();
    auto& canvasGroup = group.AddComponent<platform::ui::CanvasGroup>();
    canvasGroup.SetAlpha(alpha);
    return canvasGroup;
}

/// "LocationView": its background (transparent, catching taps only while the map is shown), the
/// exploring controls (globe, map and cub buttons) and the map's controls (back), faded out.
void MakeLocationView(GameObject& views) {
    GameObject& view = MakeView("LocationView", views);
    auto& background = view.AddComponent<platform::ui::Image>();
    background.SetColor({1, 1, 1, 0});
    // Whether taps land here depends on this flag, not on the zero alpha; it starts off because
    // the exploring controls are shown first.
    background.SetRaycastTarget(false);

    auto& defaults = MakeControls("DefaultControls", view, 1);
    GameObject& controls = defaults.GetGameObject();
    GameObject& earth = MakeButton("EarthButton", controls, {160, 160}, {-840, 440}, "EarthButton");
    GameObject& map = MakeButton("MapButton", controls, {160, 160}, {840, -420}, "MapButton");
    CubButton& cub = MakeCubButton(controls, {740, 440});

    auto& mapControls = MakeControls("MapControls", view, 0);
    GameObject& back =
        MakeButton("BackButton", mapControls.GetGameObject(), {160, 120}, {-840, 460}, "ButtonBack");

    // Added after the buttons and groups, since its fields are plain pointers to those components.
    auto& hud = view.AddComponent<LocationView>();
    hud.CubButton = &cub;
    hud.EarthButton = earth.GetComponent<platform::ui::Button>();
    hud.MapButton = map.GetComponent<platform::ui::Button>();
    hud.BackButton = back.GetComponent<platform::ui::Button>();
    hud.DefaultControls = &defaults;
    hud.MapControls = &mapControls;
}

}  // namespace

platform::anim::AnimatorController SceneStateController() {
    platform::anim::AnimatorController controller;
    // Until something sets the parameter, it matches the state whose enum value is 0.
    controller.AddParameter("State", 0);
    for (SceneState state : EnumValues<SceneState>()) {
        controller.AddState(ToString(state));
        // The condition compares "State" with the enumerator's numeric value, so a new SceneState
        // gets its state and transition from this loop without further edits.
        controller.AddTransition("", "State", static_cast<int>(state), ToString(state));
    }
    return controller;
}

ViewManager& MakeLocationViews(Location location) {
    MakeSceneConfig(location);
    MakeMainCamera().GetTransform().SetPosition({0, 0, CameraZ});
    auto& canvas = MakeRootCanvas("Canvas", SortingOrders::Views);
    // The start view is passed by name before MakeLocationView creates it, so both places must
    // spell it the same.
    ViewManager& navigator = MakeNavigator(canvas, "LocationView", false);
    auto& views = navigator.GetGameObject();
    MakeFadeTransition("FadeTransition", views);
    MakeLocationTransitions(views);
    MakeLocationView(views);
    // The cub's screens open over the HUD: the hub with its collections and editor, the reward view and
    // the ladder.
    MakeCubHubViews(views);
    MakeCubCreatorViews(views);
    MakeLadderScreens(views);
    return navigator;
}

GameObject& MakeExplorerAvatar(Vector3 position) {
    GameObject& avatar = GameObject::Create("Player1");
    avatar.GetTransform().SetPosition(position);
    avatar.GetTransform().SetLocalScale({4, 4, 1});
    // Order 10 draws the avatar over the pickups (7) and under the map border (20).
    avatar.AddComponent<platform::anim::WorldSkeleton>(CubSkeleton::SkeletonName).SortingOrder = 10;
    avatar.AddComponent<CubSkeleton>();
    auto& body = avatar.AddComponent<platform::physics::Rigidbody2D>();
    // With gravity the avatar would drift down the map, and without fixed rotation a glancing
    // contact could spin it.
    body.GravityScale = 0;
    body.FixedRotation = true;
    avatar.AddComponent<platform::physics::CircleCollider2D>().Radius = 0.25f;

    // The trigger reaches past the solid circle, 0.4 against 0.25 in the same local scale. As a
    // trigger it reports overlaps without pushing, so the wider reach doesn't make the avatar stop
    // earlier at obstacles.
    auto& trigger =
        GameObject::Create("CollectionCollider", &avatar).AddComponent<platform::physics::CircleCollider2D>();
    trigger.IsTrigger = true;
    trigger.Radius = 0.4f;

    avatar.AddComponent<Player1>();
    return avatar;
}

// An avatar without a Player1 is accepted: the camera still follows its transform, but no
// component receives the camera pointer.
LocationManager& MakeLocationDirector(GameObject& avatar) {
    auto& exploring = MakeVirtualCamera("ExploringCamera");
    exploring.Follow = &avatar.GetTransform();
    // The avatar decides what the camera follows while it explores (it holds still for a near tap).
    if (auto* player = avatar.GetComponent<Player1>()) player->ExploringCamera = &exploring;
    // Neither this camera nor the intro one gets a Follow target here, so both start over the
    // world's origin, which is also the map's centre.
    auto& map = MakeVirtualCamera("MapCamera");
    auto& intro = MakeVirtualCamera("IntroCamera");

    GameObject& object = GameObject::Create("LocationManager");
    auto& animator = object.AddComponent<platform::anim::Animator>(SceneStateController());
    auto& director = object.AddComponent<LocationManager>();
    director.ExploringCamera = &exploring;
    director.MapCamera = &map;
    director.IntroCamera = &intro;
    auto& cameras = object.AddComponent<platform::anim::StateDrivenCamera>();
    cameras.AnimatedTarget = &animator;
    // The keys must equal what ToString gives for each SceneState, because the animator's states
    // are named that way. Renaming an enumerator without changing its key would leave that camera
    // without a matching state.
    cameras.Instructions = {{"Exploring", &exploring}, {"Map", &map}, {"Intro", &intro}};
    return director;
}

void MakeMap(std::string_view sprite) {
    GameObject& map = GameObject::Create("Map");
    // A sprite 1600 pixels wide is 16 units at its own scale and 20 after this one.
    map.GetTransform().SetLocalScale({MapArtScale, MapArtScale, 1});
    map.AddComponent<platform::scene::SpriteRenderer>().SetSprite(sprite);
}

// With no positions the parent is still created, just without items.
void MakeLocationPickups(std::string_view sprite, std::span<const platform::scene::Vector3> positions) {
    GameObject& parent = GameObject::Create("CollectionParent");
    for (std::size_t i = 0; i < positions.size(); ++i) {
        GameObject& item = GameObject::Create(fmt::format("Item{}", i), &parent);
        item.GetTransform().SetPosition(positions[i]);
        auto& reach = item.AddComponent<platform::physics::CircleCollider2D>();
        reach.IsTrigger = true;
        reach.Radius = PickupRadius;
        auto& art = GameObject::Create("Sprite", &item).AddComponent<platform::scene::SpriteRenderer>();
        art.SetSprite(std::string(sprite));
        // Below the avatar's 10, so the avatar passes in front of a pickup.
        art.SetSortingOrder(7);
        item.AddComponent<CollectionItem>();
    }
    // Added once all the items are in place beneath it.
    parent.AddComponent<CollectionParent>();
}

void MakeMapBorder(float mapHeight) {
    GameObject& border = GameObject::Create("MapBorder");
    border.GetTransform().SetLocalScale({MapArtScale, MapArtScale, 1});
    const std::array<std::pair<const char*, float>, 2> edges{{{"Top", 0.5f}, {"Bottom", -0.5f}}};
    for (const auto& [name, side] : edges) {
        GameObject& edge = GameObject::Create(name, &border);
        // The parent's scale multiplies local positions, so the division cancels it. For a height
        // of 100, the top edge gets 0.5 * 100 / 1.25 = 40 locally, which is 50 in the world, half
        // the map's height; undivided it would land at 62.5.
        edge.GetTransform().SetLocalPosition({0, side * mapHeight / MapArtScale, 0});
        auto& sprite = edge.AddComponent<platform::scene::SpriteRenderer>();
        // The edge's name completes the sprite's name, giving "MapBorderTop" and
        // "MapBorderBottom", so renaming an edge also changes the art it asks for.
        sprite.SetSprite(std::string("MapBorder") + name);
        sprite.SetSortingOrder(20);
    }
}

}  // namespace Ostrevan::Scenes
