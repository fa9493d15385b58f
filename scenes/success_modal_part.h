#pragma once
// The level-complete modal of an activity scene ("SuccessModal"), built with one call: its backdrop, the
// facts with their host and narrations, and the menu of the play-again card (its pin over the hotspot)
// and the location card (the cub over the location's scrolling picture). It hides itself when set up.

#include <string>
#include <vector>

#include "avatar/success_modal.h"
#include "platform/scene/game_object.h"
#include "shell/audio_manager.h"
#include "state/enums.h"

namespace Ostrevan::Scenes {

/// One fact the modal can show.
struct SuccessModalFact {
    /// The fact object's name; it must contain "Fact" to be shown.
    std::string Name;
    /// The text on its card.
    std::string Text;
    /// The sound that narrates it; empty for none.
    std::string Narration;
};

/// What one scene's modal holds.
struct SuccessModalContent {
    /// The location whose picture scrolls behind the cub ("Backdrop{location}").
    Ostrevan::Location Location = Ostrevan::Location::Rainforest;
    bool IncludeFact = false;
    std::vector<SuccessModalFact> Facts;
    /// The speaking host's skeleton; empty for no host.
    std::string HostSkeleton;
};

/// "SuccessModal" under `parent` (a canvas above the activity), and "LevelComplete" in `audio`'s sounds
/// for its voice-over. Every sprite, sound and skeleton named must be in the scene's manifest.
SuccessModal& MakeSuccessModal(platform::scene::GameObject& parent, AudioManager& audio,
                               const SuccessModalContent& content);

}  // namespace Ostrevan::Scenes
