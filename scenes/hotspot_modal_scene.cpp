/*
 * Puts together a small scene for trying the hotspot modal: the sound list, the shared developer
 * parts, a view with a grid of hotspot buttons, and the modal itself. One list of Rainforest
 * hotspots feeds the voice-overs, the buttons and the modal's panels, so the three agree.
 */
#include "scenes/hotspot_modal_scene.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "scenes/cub_selector_screens.h"
#include "scenes/hotspot_modal_part.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"
#include "state/catalogues/location_constraints.h"
#include "world/hotspot_modal_test_view.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;

void BuildHotspotModalScene(platform::scene::Scene&) {
    const auto hotspots = LocationConstraints::Get(Location::Rainforest).ValidHotspots;
    std::vector<std::string> voiceOvers;
    for (Hotspot hotspot : hotspots) voiceOvers.push_back(fmt::format("Hotspot{}", hotspot));
    // These are views into the strings of voiceOvers, so that vector must be complete before they
    // are taken and must not change afterwards.
    std::vector<std::string_view> sounds(UISceneSoundNames.begin(), UISceneSoundNames.end());
    sounds.emplace_back("Music");
    sounds.insert(sounds.end(), voiceOvers.begin(), voiceOvers.end());

    const DeveloperScene scene = MakeDeveloperSceneParts("HotspotModalTestView", sounds);
    MakeLocationTransitions(scene.Views);
    GameObject& view = MakeView("HotspotModalTestView", scene.Views);
    view.AddComponent<platform::ui::Image>().SetSprite("RainforestBackground");
    GameObject& buttons = MakeRect("Buttons", view, {1500, 600}, {0, 0});
    // Three rows of three.
    for (std::size_t i = 0; i < hotspots.size(); ++i) {
        // Column is i % 3 and row is i / 3: button 7 gets column 1 and row 2, which is x 0 and y
        // -200.
        const float x = -500.0f + 500.0f * static_cast<float>(i % 3);
        const float y = 200.0f - 200.0f * static_cast<float>(i / 3);
        MakeButton(ToString(hotspots[i]), buttons, {440, 140}, {x, y}, "SubmitButton", ToString(hotspots[i]));
    }
    view.AddComponent<HotspotModalTestView>();
    // Above the views, below the transitions (which sort above every view of the canvas).
    MakeHotspotModal(scene.Canvas, hotspots);
}

}  // namespace Ostrevan::Scenes
