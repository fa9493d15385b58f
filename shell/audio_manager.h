#pragma once
// AudioManager: a scene's named-sound service, reached as `AudioManager::Instance()` (the service set up
// last; a second one logs "Multiple instances detected" and takes over). Its lists are set with the
// scene; set-up gives every record an audio source on a child object of its own ("Sound_{i}_{name}",
// "SharedSound_{i}_{name}", "ConfirmationSound_{i}_{name}", one per reward sound, "TapSound"), so any
// number of sounds play at once. By-name operations search the scene's sounds, then the shared ones, and
// follow SoundBank's rules (a playing sound is left alone; a name in no list logs a warning and plays
// nothing, and the awaited forms fail with an application error naming it). The tap sound, the
// confirmation sounds and the two-part reward sounds have operations of their own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"
#include "shell/sound.h"
#include "shell/sound_bank.h"
#include "state/enums.h"

namespace Ostrevan {

class Reward;

class AudioManager : public platform::scene::Component, public platform::scene::SingleInstance<AudioManager> {
public:
    AudioManager() : bank(*this) {}

    // ---- set with the scene (not to be changed once the service is set up) ----
    std::vector<Sound> sounds;
    std::vector<Sound> sharedSounds;
    std::vector<RewardSound> badgeRewardSounds;
    std::vector<RewardSound> cardRewardSounds;
    std::vector<RewardSound> starRewardSounds;
    std::vector<RewardSound> treeRewardSounds;
    std::vector<RewardSound> outfitRewardSounds;
    std::vector<ConfirmationSound> confirmationSounds;
    TapSound tapSound;

    // ---- by name ----
    Sound* PlaySound(std::string_view name, float from = 0);
    Sound* PlaySound(std::string_view name, float from, float to);
    Sound* PlaySound(std::string_view name, float from, float to, platform::core::CancellationToken token);
    /// Completes after the rest of the clip from `from`; cannot be cancelled.
    platform::core::Task<> PlaySoundAsync(std::string name, float from = 0);
    platform::core::Task<> PlaySoundAsync(std::string name, float from, float to);
    platform::core::Task<> PlaySoundAsync(std::string name, platform::core::CancellationToken token,
                                          float from = 0, float to = 0);
    void StopSound(std::string_view name);
    /// Nothing while the sound plays (a sound playing unlooped is not switched to looping).
    Sound* PlaySoundLoop(std::string_view name);
    /// As above, then the sound's volume becomes `volume` whether or not it was playing.
    Sound* PlaySoundLoop(std::string_view name, float volume);
    void PlaySoundLoopSection(std::string name, float from, float to,
                              platform::core::CancellationToken token);
    /// The source's current volume (0 for a name in no list).
    float GetVolume(std::string_view name);
    /// Returns the source's volume before the call; the new volume holds for later plays too.
    float SetVolume(std::string_view name, float volume);
    /// The names of the scene's own sounds (not the shared ones) that begin with `query`, in list order.
    std::vector<std::string> GetSoundNames(std::string_view query) const;

    // ---- random picks from a list of names ----
    static Sound* PlayRandomSound(const std::vector<std::string>& names);
    static platform::core::Task<> PlayRandomSoundAsync(const std::vector<std::string>& names,
                                                       platform::core::CancellationToken token = {});

    // ---- shared sounds ----
    /// From the start, restarting it when it plays.
    void PlayTapSound();
    /// One of the confirmation sounds picked at random, from the start, at 0.35; nothing without any.
    void PlayConfirmationSound();
    /// The number of reward sounds for the reward's type (remembered).
    int GetRewardSoundArrayLength(const Reward& reward);
    /// Plays part `clip` (0 the reveal, 1 the afterwards) of entry `arrayNo` of the reward's type and
    /// completes when that part has played; a cancellation stops it and completes normally. An entry that
    /// does not exist logs the warning "No reward sound {arrayNo} for {type}" and completes at once.
    platform::core::Task<> PlayRewardSoundAsync(const Reward& reward, int clip, int arrayNo,
                                                platform::core::CancellationToken token = {});

protected:
    void Awake() override;

private:
    std::vector<RewardSound>& RewardSoundsFor(RewardType type);
    platform::core::Task<> RewardPart(RewardSound* entry, int clip, std::int64_t ms,
                                      platform::core::CancellationToken token);

    SoundBank bank;
    RewardSound* rewardSound = nullptr;
    int arrayLength = 0;
};

}  // namespace Ostrevan
