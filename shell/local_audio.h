#pragma once
// LocalAudio: a screen's own sound bank (its voice-overs), held by its owner through a reference set with
// the scene; no static instance, any number per scene. Set-up gives each record an audio source on a
// child "Sound_{i}_{name}" that does not play on its own set-up. Play, stop-timer and awaited-play rules
// are the scene service's (SoundBank), on this bank's one list. A random pick that finds nothing to play
// logs the warning "No sound begins with '{prefix}'" and fails with an application error of that text.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "shell/sound.h"
#include "shell/sound_bank.h"

namespace Ostrevan {

class LocalAudio : public platform::scene::Component {
public:
    LocalAudio() : bank(*this) {}

    /// Set with the scene (not to be changed once the bank is set up).
    std::vector<Sound> Sounds;

    Sound* PlaySound(std::string_view name, float from = 0);
    Sound* PlaySound(std::string_view name, float from, float to);
    Sound* PlaySound(std::string_view name, float from, float to, platform::core::CancellationToken token);
    platform::core::Task<> PlaySoundAsync(std::string name, platform::core::CancellationToken token,
                                          float from = 0, float to = 0);
    platform::core::Task<> PlaySoundAsync(std::string name, float from, float to);
    platform::core::Task<> PlaySoundAsync(std::string name, float from, float to,
                                          platform::core::CancellationToken token);
    /// One of the sounds whose names begin with `prefix` (in bank order), picked at random.
    platform::core::Task<> PlayRandomSoundAsync(std::string_view prefix,
                                                platform::core::CancellationToken token = {});
    /// Any sound of the bank, picked at random.
    platform::core::Task<> PlayAnyRandomSoundAsync(platform::core::CancellationToken token = {});
    void StopSound(std::string_view name);

protected:
    void Awake() override;

private:
    platform::core::Task<> PlayPick(const std::vector<Sound*>& candidates, std::string_view prefix,
                                    platform::core::CancellationToken token);

    SoundBank bank;
};

}  // namespace Ostrevan
