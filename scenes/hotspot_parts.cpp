/*
 * Builds the world objects of a location's hotspots and stars. MakeHotspot nests a pin with its
 * popup, a zone and three stars under one object, using the same MakeStar that lays out the free
 * stars of the map. Parents get their controlling component after their children have been
 * created. Draw orders are all derived from PinOrder, so shadows, pins and pin centres keep their
 * stacking when it changes.
 */
#include "scenes/hotspot_parts.h"

#include <fmt/format.h>

#include <string>

#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_parts.h"
#include "world/hotspot_pin.h"
#include "world/hotspot_popup.h"
#include "world/hotspot_sprites.h"
#include "world/star.h"
#include "world/star_parent.h"
#include "world/tripwire.h"

namespace Ostrevan::Scenes {

namespace {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::scene::Vector3;
using platform::ui::RectTransform;

/// World sprites draw over the map (0) and under the avatar (10); the popup over the avatar.
constexpr int PinOrder = 5;
/// The popup's canvas is laid out in pixels and drawn at 50 pixels to the world unit.
constexpr float PopupScale = 0.02f;
// In canvas pixels; at PopupScale this is 8 by 6.4 world units.
constexpr Vector2 PopupSize{400, 320};
/// How many picture images a popup has.
constexpr int PopupImages = 3;

// Leaves the new object at its parent's origin; callers that need an offset set it on the returned
// object.
GameObject& MakeSprite(const std::string& name, GameObject& parent, std::string_view sprite, int order) {
    GameObject& object = GameObject::Create(name, &parent);
    auto& renderer = object.AddComponent<platform::scene::SpriteRenderer>();
    renderer.SetSprite(sprite);
    renderer.SetSortingOrder(order);
    return object;
}

// Two sizes meet here: the trigger is measured in world units, while everything under the canvas
// is in pixels and shrunk by the canvas's scale.
void MakePopup(GameObject& pin) {
    GameObject& popup = GameObject::Create("HotspotPopup", &pin);
    popup.GetTransform().SetLocalPosition({0, 5, 0});
    auto& trigger = popup.AddComponent<platform::physics::BoxCollider2D>();
    trigger.IsTrigger = true;
    // The trigger's object is not scaled, so the pixel size is converted by hand: 400 * 0.02 = 8
    // wide and 320 * 0.02 = 6.4 high, matching the drawn canvas.
    trigger.Size = {PopupSize.x * PopupScale, PopupSize.y * PopupScale};

    GameObject& canvasObject = platform::ui::CreateUiObject("Canvas", popup);
    canvasObject.AddComponent<platform::ui::Canvas>().SetRenderMode(platform::ui::RenderMode::WorldSpace);
    // The popup starts fully transparent, and stays unseen until something raises this alpha.
    canvasObject.AddComponent<platform::ui::CanvasGroup>().SetAlpha(0);
    RectTransform::Of(canvasObject).SetSize(PopupSize);
    canvasObject.GetTransform().SetLocalScale({PopupScale, PopupScale, 1});

    GameObject& content = MakeBox("Content", canvasObject, PopupSize, {0, 0}, "HotspotPopup");
    content.AddComponent<platform::ui::CanvasGroup>();
    auto& title = MakeLabel("Title", content, {360, 60}, "");
    title.SetFontSize(40);
    title.SetColor({0.2f, 0.13f, 0.05f, 1});
    // MakeLabel takes no position, so the title is moved up from the centre afterwards.
    RectTransform::Of(title.GetGameObject()).SetAnchoredPosition({0, 120});
    GameObject& mask = MakeRect("Mask", content, {320, 180}, {0, -10});
    GameObject& images = MakeRect("Images", mask, {320, 180}, {0, 0});
    images.AddComponent<platform::ui::CanvasGroup>();
    // The images are created without a sprite and lie on the same spot inside the mask.
    for (int i = 0; i < PopupImages; ++i) MakeBox(fmt::format("Image{}", i), images, {320, 180}, {0, 0});
    // A child of the canvas and not of Content, so fading Content's own group leaves the button as
    // it is.
    MakeButton("Button", canvasObject, {160, 64}, {0, -130}, "HotspotPopupButton", "Go!");
    popup.AddComponent<HotspotPopup>();
}

}  // namespace

// Position is in world space, while the parts below are placed relative to the new object and move
// with it.
HotspotController& MakeHotspot(GameObject& parent, Hotspot hotspot, Vector3 position) {
    GameObject& object = GameObject::Create(ToString(hotspot), &parent);
    object.GetTransform().SetPosition(position);

    GameObject& pin = GameObject::Create("HotspotPin", &object);
    GameObject& marker = MakeSprite("Pin", pin, "HotspotPin", PinOrder);
    // One order above the marker, as both share the same position and the centre would otherwise
    // have no fixed place in front.
    MakeSprite("Inner", marker, "HotspotPinInner", PinOrder + 1);
    MakePopup(pin);
    pin.AddComponent<HotspotPin>();

    GameObject& zone = GameObject::Create("Zone", &object);
    auto& wire = zone.AddComponent<platform::physics::BoxCollider2D>();
    wire.IsTrigger = true;
    wire.Size = {8, 8};
    zone.AddComponent<Tripwire>();

    GameObject& stars = GameObject::Create("Stars", &object);
    // Gives local x -3, 0 and 3, all 3 units below the hotspot's centre.
    for (int i = 0; i < 3; ++i) MakeStar(fmt::format("Star{}", i), stars, {-3 + 3.0f * i, -3, 0});

    auto& controller = object.AddComponent<HotspotController>();
    // Set straight after the component is added; the builder runs no hook, so the value is there
    // before the controller starts.
    controller.Hotspot = hotspot;
    return controller;
}

// Stores names, not pictures, in the order of the hotspots: two entries for each, so hotspot n
// begins at index 2 * n.
void MakeHotspotSprites(std::span<const Hotspot> hotspots) {
    auto& sprites = GameObject::Create("HotspotSprites").AddComponent<HotspotSprites>();
    for (Hotspot hotspot : hotspots)
        for (int i = 1; i <= 2; ++i) sprites.Sprites.push_back(fmt::format("{}Picture{}", hotspot, i));
}

GameObject& MakeStar(const std::string& name, GameObject& parent, Vector3 position) {
    GameObject& object = GameObject::Create(name, &parent);
    object.GetTransform().SetLocalPosition(position);
    // Half a unit lower and one draw order behind the star, so it shows from under it.
    MakeSprite("Shadow", object, "LocationStarShadow", PinOrder - 1)
        .GetTransform()
        .SetLocalPosition({0, -0.5f, 0});
    MakeSprite("Star", object, "LocationStar", PinOrder);
    auto& trigger = object.AddComponent<platform::physics::CircleCollider2D>();
    trigger.IsTrigger = true;
    trigger.Radius = 0.5f;
    object.AddComponent<Star>();
    return object;
}

// Numbers the stars by their place in the list: reordering the positions changes which place
// "Star0" and the others stand for.
void MakeLocationStars(std::span<const Vector3> positions) {
    GameObject& parent = GameObject::Create("StarParent");
    int i = 0;
    for (const Vector3& position : positions) MakeStar(fmt::format("Star{}", i++), parent, position);
    parent.AddComponent<StarParent>();
}

}  // namespace Ostrevan::Scenes
