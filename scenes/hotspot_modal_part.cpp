/*
 * Builds the object tree of the hotspot modal and puts the HotspotModal component on its root.
 * MakeModal supplies the backdrop and the panel; the header, the picture panels and the buttons
 * are then added to that panel. The component goes on last, when the children it works with exist.
 */
#include "scenes/hotspot_modal_part.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_parts.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

constexpr Vector2 PanelSize{1400, 900};
// Keeps a 16:9 shape: 1040 / 16 * 9 = 585.
constexpr Vector2 PictureSize{1040, 585};
/// The hotspots whose slideshow has a third picture.
constexpr std::array threePictures{Hotspot::Literacy};

int PicturesOf(Hotspot hotspot) {
    return std::find(threePictures.begin(), threePictures.end(), hotspot) != threePictures.end() ? 3 : 2;
}

}  // namespace

HotspotModal& MakeHotspotModal(GameObject& canvas, std::span<const Hotspot> hotspots) {
    GameObject* container = nullptr;
    GameObject& modal = MakeModal("HotspotModal", canvas, PanelSize, "ModalPanel", container);

    GameObject& inner = MakeRect("Inner", *container, {1300, 800}, {0, 20});
    GameObject& mask = MakeRect("Mask", inner, {1300, 800}, {0, 0});
    GameObject& header = MakeRect("Header", mask, {1300, 120}, {0, 330});
    auto& title = MakeLabel("TitleText", header, {1200, 120}, "");
    title.SetFontSize(72);
    title.SetColor({0.2f, 0.13f, 0.05f, 1});
    GameObject& content = MakeRect("Content", mask, PictureSize, {0, -20});
    // All panels share the centre of Content and so lie on top of one another; they are told apart
    // by name.
    for (Hotspot hotspot : hotspots) {
        GameObject& panel = MakeRect(ToString(hotspot), content, PictureSize, {0, 0});
        // Stacked in order: each picture cross-fades in over the one before it.
        for (int i = 1; i <= PicturesOf(hotspot); ++i)
            MakeBox(fmt::format("Picture{}", i), panel, PictureSize, {0, 0},
                    fmt::format("{}Picture{}", hotspot, i));
    }

    // Offsets count from the panel's centre: the submit button's lower edge, -390 - 60 = -450,
    // meets the bottom of the 900 high panel.
    GameObject& controls = MakeRect("Controls", *container, PanelSize, {0, 0});
    MakeButton("CloseButton", controls, {120, 120}, {640, 400}, "CloseButton");
    MakeButton("SubmitButton", controls, {360, 120}, {0, -390}, "SubmitButton", "Play!");
    return modal.AddComponent<HotspotModal>();
}

}  // namespace Ostrevan::Scenes
