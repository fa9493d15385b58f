#pragma once
// The hotspot modal ("HotspotModal"), built with one call: a full-screen backdrop with its canvas group,
// and the panel "Container" (which keeps its clicks from the backdrop) holding "Inner/Mask/Header/TitleText",
// "Inner/Mask/Content" with one picture panel per hotspot, named after the `Hotspot` member and holding its
// pictures "{Hotspot}Picture1", "{Hotspot}Picture2" (and "LiteracyPicture3"), and "Controls/CloseButton"
// and "Controls/SubmitButton". It hides itself when set up.

#include <span>

#include "platform/scene/game_object.h"
#include "state/enums.h"
#include "world/hotspot_modal.h"

namespace Ostrevan::Scenes {

/// "HotspotModal" under `canvas` (above the views it covers), with a panel for each of `hotspots`.
HotspotModal& MakeHotspotModal(platform::scene::GameObject& canvas, std::span<const Hotspot> hotspots);

}  // namespace Ostrevan::Scenes
