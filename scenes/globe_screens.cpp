/*
 * Builds the view in which a location is chosen: a starry background, a globe with pins, the back
 * and cub buttons, and a card for the chosen place. The globe is one wide strip behind a mask; the
 * map copies and the pins are children of that strip, so moving it moves them together. Each part
 * gets its children first and its component afterwards. MakeGlobeViews runs the steps from back to
 * front, so the card is the last child and lies over the rest.
 */
#include "scenes/globe_screens.h"

#include <fmt/format.h>
#include <array>

#include "globe/earth.h"
#include "globe/earth_modal.h"
#include "globe/earth_pin.h"
#include "globe/earth_star.h"
#include "globe/location_selector_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/avatar_parts.h"
#include "scenes/scene_parts.h"
#include "state/catalogues/location_meta.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;

namespace {

// Side length of the globe, its mask and the strip's height. The haze is 40 larger, so it reaches
// 20 beyond the edge on each side.
constexpr float GlobeSize = 800;
/// The strip's picture; the wrap jumps by this width, so the copies beside it keep the map seamless.
constexpr float MapWidth = 3200;

/// Where a location's pin sits on the strip, its local position at the strip's start.
struct PinPlace {
    // Positions count from the strip's centre, so x runs from -1600 to 1600 over the 3200 wide
    // map.
    Ostrevan::Location Location;
    Vector2 Position;
    bool IsPrimary;
};

// The Arctic pin's x follows its own line while the strip turns; its place here is only its height.
constexpr std::array<PinPlace, 8> pinPlaces{{
    {Location::Rainforest, {-120, -150}, true},
    {Location::Arctic, {0, 280}, true},
    {Location::City, {250, 150}, true},
    {Location::Galapagos, {-300, -40}, false},
    {Location::Serengeti, {600, 20}, true},
    {Location::GreatBarrierReef, {900, -220}, true},
    {Location::NewYorkCity, {-700, 120}, true},
    {Location::Tahiti, {-1200, -100}, true},
}};

// These places keep clear of the globe, which has a radius of 400 around {0, -40}. The nearest,
// {320, -470}, is about 536 from that centre.
constexpr std::array<Vector2, 8> starPlaces{
    {{-820, 300}, {-700, -380}, {-560, 120}, {560, 260}, {700, -300}, {820, 80}, {-300, 460}, {320, -470}}};

void MakePin(GameObject& strip, const PinPlace& place) {
    GameObject& pin =
        MakeButton(fmt::format("{}Pin", place.Location), strip, {96, 120}, place.Position, "EarthPin");
    GameObject& ring = MakeBox("Progress", pin, {110, 110}, {0, 0}, "EarthPinProgress");
    auto& fill = *ring.GetComponent<platform::ui::Image>();
    // A radial fill lets the ring show progress as a part of the circle. Its raycasts are off so
    // that a tap on it reaches the pin's button.
    fill.SetType(platform::ui::ImageType::Filled);
    fill.SetFillMethod(platform::ui::FillMethod::Radial360);
    fill.SetRaycastTarget(false);
    MakeBox("Download", pin, {56, 56}, {0, 40}, "EarthPinDownload")
        .GetComponent<platform::ui::Image>()
        ->SetRaycastTarget(false);
    platform::ui::Text& label = MakeLabel("Label", pin, {240, 48}, ToString(place.Location));
    label.SetFontSize(28);
    platform::ui::RectTransform::Of(label.GetGameObject()).SetAnchoredPosition({0, -80});
    // Added after the ring, download mark and label, so they exist when the component starts.
    auto& component = pin.AddComponent<EarthPin>();
    component.Location = place.Location;
    component.IsPrimary = place.IsPrimary;
}

void MakeGlobe(GameObject& view) {
    GameObject& globe = MakeRect("Earth", view, {GlobeSize, GlobeSize}, {0, -40});
    GameObject& mask = MakeBox("Mask", globe, {GlobeSize, GlobeSize}, {0, 0}, "EarthMask");
    mask.AddComponent<platform::ui::Mask>();
    GameObject& strip = MakeRect("Content", mask, {MapWidth, GlobeSize}, {0, 0});
    MakeBox("Image1", strip, {MapWidth, GlobeSize}, {0, 0}, "EarthMap");
    // Copies at -3200 and 3200 stretch the picture from -4800 to 4800. The mask shows 800 of it,
    // so even with the strip moved by a full 3200 there is map on both sides.
    for (const float side : {-1.0f, 1.0f})
        MakeBox(side < 0 ? "Image0" : "Image2", strip, {MapWidth, GlobeSize}, {side * MapWidth, 0},
                "EarthMap");
    for (const PinPlace& place : pinPlaces) MakePin(strip, place);
    // Comes after the mask, so it lies over map and pins, and must let taps through to the pins.
    GameObject& haze = MakeBox("Haze", globe, {GlobeSize + 40, GlobeSize + 40}, {0, 0}, "EarthHaze");
    haze.GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
    globe.AddComponent<Earth>().Speed = GlobeSpeed;
}

void MakeCard(GameObject& view) {
    // Filled in by MakeModal through the reference; the contents below go into it, not into the
    // card.
    GameObject* container = nullptr;
    GameObject& card = MakeModal("EarthModal", view, {900, 700}, "GlobeCardPanel", container);
    GameObject& pictures = MakeRect("Locations", *container, {520, 300}, {0, 110});
    // One picture per catalogue row, all at the same spot, so what is seen depends on which of
    // them is active.
    for (const LocationMeta& row : LocationMeta::Locations())
        MakeBox(std::string(ToString(row.Location)), pictures, {520, 300}, {0, 0},
                fmt::format("GlobeCard{}", row.Location));
    platform::ui::Text& title = MakeLabel("Title", *container, {800, 140}, "");
    title.SetFontSize(56);
    platform::ui::RectTransform::Of(title.GetGameObject()).SetAnchoredPosition({0, -130});
    GameObject& controls = MakeRect("Controls", *container, {900, 140}, {0, -280});
    MakeButton("CancelButton", controls, {260, 120}, {-200, 0}, "GlobeCancelButton", "Back");
    MakeButton("SubmitButton", controls, {260, 120}, {200, 0}, "GlobeSubmitButton", "Go!");
    card.AddComponent<EarthModal>();
}

}  // namespace

void MakeGlobeViews(GameObject& views) {
    GameObject& view = MakeView("LocationSelectorView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("GlobeBackground");
    for (const Vector2 place : starPlaces) {
        GameObject& star = MakeBox("Star", view, {40, 40}, place, "GlobeStar");
        star.GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
        star.AddComponent<EarthStar>();
    }
    MakeGlobe(view);
    GameObject& back = MakeButton("BackButton", view, {160, 120}, {-840, 460}, "ButtonBack");
    CubButton& cub = MakeCubButton(view, {720, 440});
    MakeCard(view);
    // The view's component comes last, because it is handed pointers to buttons built above.
    auto& screen = view.AddComponent<LocationSelectorView>();
    screen.BackButton = back.GetComponent<platform::ui::Button>();
    screen.CubButton = &cub;
}

}  // namespace Ostrevan::Scenes
