/*
 * Loads the shell's sounds by name and puts them into the lists of a given AudioManager.
 */
#include "scenes/shell_sounds.h"

#include <string>

namespace Ostrevan::Scenes {

void FillShellSounds(AudioManager& audio, std::span<const std::string_view> sceneSounds) {
    // This list and the confirmation list are appended to, while the reward lists are replaced, so
    // a service should be filled once.
    for (std::string_view name : sceneSounds) audio.sounds.push_back(Sound::Named(std::string(name)));
    audio.tapSound = TapSound(platform::media::AudioClip::Load("Tap"));
    for (const char* name : {"Confirmation1", "Confirmation2", "Confirmation3"})
        audio.confirmationSounds.push_back(ConfirmationSound::Named(name));
    audio.badgeRewardSounds = {RewardSound::Named("BadgeReward")};
    audio.cardRewardSounds = {RewardSound::Named("CardReward")};
    audio.starRewardSounds = {RewardSound::Named("StarsReward")};
    audio.treeRewardSounds = {RewardSound::Named("TreeReward")};
    audio.outfitRewardSounds = {RewardSound::Named("OutfitReward")};
}

}  // namespace Ostrevan::Scenes
