#pragma once
// The location cutscene ("CutsceneModal"), built with one call: the host drawn in the modal, and the two
// cards, keep exploring (the cub over the location's scrolling picture) and back to the globe (the small
// turning globe, `EarthCard`), each a button with a second button "Button" on it. It hides itself when
// set up.

#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "state/enums.h"
#include "world/cutscene_modal.h"

namespace Ostrevan::Scenes {

/// What one location's cutscene holds; every name must be in the scene's manifest.
struct CutsceneModalContent {
    /// The location whose picture scrolls behind the cub ("Backdrop{location}").
    Ostrevan::Location Location = Ostrevan::Location::Rainforest;
    /// The host's skeleton and its idle and talking-mouth animations.
    std::string HostSkeleton;
    std::string IdleAnimation;
    std::string MouthAnimation;
    /// The host's lines, banked as "Intro1", "Intro2", ... for the modal's random pick.
    std::vector<std::string> Lines;
    /// The line played once the keep-exploring card has risen, banked as "Instruction".
    std::string Instruction;
};

/// "CutsceneModal" under `parent` (a canvas above the location view), with its own sound bank.
CutsceneModal& MakeCutsceneModal(platform::scene::GameObject& parent, const CutsceneModalContent& content);

}  // namespace Ostrevan::Scenes
