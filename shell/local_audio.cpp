/*
 * Gives one object its own set of sounds. Awake creates an audio source for each entry and hands
 * the entries to the bank, which does the playing, so the bank has nothing from here until Awake
 * has run. The play and stop methods forward to it, and the random ones gather candidates and let
 * PlayPick draw one.
 */
#include "shell/local_audio.h"

#include <fmt/format.h>

#include <utility>

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"

namespace Ostrevan {

using platform::core::CancellationToken;
using platform::core::Task;

void LocalAudio::Awake() {
    std::vector<Sound*> all;
    for (std::size_t i = 0; i < Sounds.size(); ++i) {
        // The index keeps object names apart when two sounds share a name, as in "Sound_0_Tap" and
        // "Sound_1_Tap".
        auto& object = platform::scene::GameObject::Create(fmt::format("Sound_{}_{}", i, Sounds[i].name),
                                                           GetGameObject());
        auto& source = object.AddComponent<platform::media::AudioSource>();
        source.PlayOnAwake = false;
        Sounds[i].SetSource(source);
        // The bank receives pointers into Sounds, so a later change that moves its elements would
        // leave them dangling.
        all.push_back(&Sounds[i]);
    }
    bank.SetSounds(std::move(all));
}

Sound* LocalAudio::PlaySound(std::string_view name, float from) {
    return bank.PlaySound(name, from);
}

Sound* LocalAudio::PlaySound(std::string_view name, float from, float to) {
    return bank.PlaySound(name, from, to, {});
}

Sound* LocalAudio::PlaySound(std::string_view name, float from, float to, CancellationToken token) {
    return bank.PlaySound(name, from, to, std::move(token));
}

Task<> LocalAudio::PlaySoundAsync(std::string name, CancellationToken token, float from, float to) {
    return bank.PlaySoundAsync(std::move(name), std::move(token), from, to);
}

Task<> LocalAudio::PlaySoundAsync(std::string name, float from, float to) {
    return bank.PlaySoundAsync(std::move(name), {}, from, to);
}

Task<> LocalAudio::PlaySoundAsync(std::string name, float from, float to, CancellationToken token) {
    return bank.PlaySoundAsync(std::move(name), std::move(token), from, to);
}

Task<> LocalAudio::PlayPick(const std::vector<Sound*>& candidates, std::string_view prefix,
                            CancellationToken token) {
    // An empty list gives a task that has already failed, so the caller meets the error when
    // awaiting and not at the call.
    if (candidates.empty()) {
        const std::string message = fmt::format("No sound begins with '{}'", prefix);
        platform::core::RunContext::Current().Log().Warning(message);
        return Task<>::FromException(std::make_exception_ptr(platform::core::ApplicationError(message)));
    }
    // The indexing relies on Range leaving out its upper bound: three candidates give 0, 1 or 2.
    const int pick =
        platform::core::RunContext::Current().Rand().Range(0, static_cast<int>(candidates.size()));
    // Only the name is passed on, so among sounds that share it the bank decides which one plays.
    return PlaySoundAsync(candidates[static_cast<std::size_t>(pick)]->name, std::move(token), 0, 0);
}

Task<> LocalAudio::PlayRandomSoundAsync(std::string_view prefix, CancellationToken token) {
    std::vector<Sound*> candidates;
    // The match is case-sensitive: "Win" takes "Win1" and "WinBig" but not "win2".
    for (Sound* sound : bank.Sounds())
        if (std::string_view(sound->name).starts_with(prefix)) candidates.push_back(sound);
    return PlayPick(candidates, prefix, std::move(token));
}

Task<> LocalAudio::PlayAnyRandomSoundAsync(CancellationToken token) {
    // The empty prefix filters nothing here; it only fills the message when the bank has no
    // sounds.
    return PlayPick(bank.Sounds(), "", std::move(token));
}

void LocalAudio::StopSound(std::string_view name) {
    bank.StopSound(name);
}

}  // namespace Ostrevan
