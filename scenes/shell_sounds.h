#pragma once
// The sound lists of "UIScene" that the shell and its screens play by name, with the shared tap,
// confirmation and reward sounds. Every name is a sound of the built-in asset manifest, so a scene that
// lists one the manifest lacks fails when it is built.

#include <array>
#include <span>
#include <string_view>

#include "shell/audio_manager.h"

namespace Ostrevan::Scenes {

/// The scene's own sounds of "UIScene" that the shell's screens play: the splash, the welcome screen,
/// the prompts, the countdown, the parental gate, the sign-in's tree step, the music of the start-up and
/// grown-up screens, the cub selector's voice-over, the globe screen's ambience and lines, the reward view's star count-up and the cub
/// button's punch-in.
inline constexpr std::array<std::string_view, 24> UISceneSoundNames = {
    "Logo",           "MusicUI",      "MusicIntro", "Celebration", "Welcome",     "StayInTheLoop",
    "LocationTahiti", "GrabAGrownUp", "ErrorSound", "Countdown",   "ProtectATree",
    // The cub selector.
    "CubSelectorVO",
    // The globe screen and its location card.
    "LocationSelectorAmbience", "LocationSelectorVO", "LocationSelectorCubHub", "LocationComingSoon",
    "LocationRainforest", "LocationArctic", "LocationCity", "LocationGreatBarrierReef", "LocationSerengeti",
    "LocationNewYorkCity",
    // The reward view.
    "StarReveal",
    // The cub button's punch-in.
    "RevealBoing"};

/// Fills a sound service with the shell's lists: `sceneSounds` as its own sounds, then the tap, the
/// confirmation sounds and one two-part reward sound per reward type.
void FillShellSounds(AudioManager& audio, std::span<const std::string_view> sceneSounds);

}  // namespace Ostrevan::Scenes
