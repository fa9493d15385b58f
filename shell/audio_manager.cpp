/*
 * Gives each sound record an audio source at set-up and then plays the records by three routes: by
 * name through the sound bank, at random through the current instance, and directly for the tap,
 * confirmation and reward sounds. The bank and running reward waits hold pointers into the record
 * lists, so those lists must not grow, shrink or be reordered after set-up. The awaited forms
 * report the end of a sound through a task.
 */
#include "shell/audio_manager.h"

#include <fmt/format.h>

#include <utility>

#include "platform/core/delay.h"
#include "platform/core/run_context.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "state/reward.h"

namespace Ostrevan {

using platform::core::CancellationToken;
using platform::core::Task;
using platform::media::AudioSource;
using platform::scene::GameObject;

namespace {

// The source lives on a new child object, which keeps each record's playback apart from the
// others.
AudioSource& MakeSource(GameObject& parent, std::string name) {
    return GameObject::Create(std::move(name), parent).AddComponent<AudioSource>();
}

}  // namespace

void AudioManager::Awake() {
    RegisterInstance(*this);

    GameObject& self = GetGameObject();
    std::vector<Sound*> all;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        // The index keeps object names distinct when two records share a name, as in "Sound_0_Tap"
        // and "Sound_3_Tap".
        sounds[i].SetSource(MakeSource(self, fmt::format("Sound_{}_{}", i, sounds[i].name)));
        all.push_back(&sounds[i]);
    }
    for (std::size_t i = 0; i < sharedSounds.size(); ++i) {
        sharedSounds[i].SetSource(
            MakeSource(self, fmt::format("SharedSound_{}_{}", i, sharedSounds[i].name)));
        all.push_back(&sharedSounds[i]);
    }
    // The scene's own sounds were collected before the shared ones, and this is the search order,
    // so a scene sound hides a shared one of the same name.
    bank.SetSounds(std::move(all));
    // Confirmation, reward and tap sounds get sources but do not join the bank, so by-name calls
    // cannot reach them.
    for (std::size_t i = 0; i < confirmationSounds.size(); ++i)
        confirmationSounds[i].SetSource(
            MakeSource(self, fmt::format("ConfirmationSound_{}_{}", i, confirmationSounds[i].name)));
    // The table holds pointers to the member lists, so the sources are set on the real records and
    // not on copies.
    const std::pair<const char*, std::vector<RewardSound>*> rewardLists[] = {{"Badge", &badgeRewardSounds},
                                                                             {"Card", &cardRewardSounds},
                                                                             {"Star", &starRewardSounds},
                                                                             {"Tree", &treeRewardSounds},
                                                                             {"Outfit", &outfitRewardSounds}};
    for (const auto& [kind, list] : rewardLists)
        for (std::size_t i = 0; i < list->size(); ++i)
            (*list)[i].SetSource(
                MakeSource(self, fmt::format("{}RewardSound_{}_{}", kind, i, (*list)[i].name)));
    tapSound.SetSource(MakeSource(self, "TapSound"));
}

// ---- by name ----

Sound* AudioManager::PlaySound(std::string_view name, float from) {
    return bank.PlaySound(name, from);
}

Sound* AudioManager::PlaySound(std::string_view name, float from, float to) {
    // An empty token means that the caller has no way to cancel this play.
    return bank.PlaySound(name, from, to, {});
}

Sound* AudioManager::PlaySound(std::string_view name, float from, float to, CancellationToken token) {
    return bank.PlaySound(name, from, to, std::move(token));
}

Task<> AudioManager::PlaySoundAsync(std::string name, float from) {
    return bank.PlaySoundAsync(std::move(name), from);
}

Task<> AudioManager::PlaySoundAsync(std::string name, float from, float to) {
    return bank.PlaySoundAsync(std::move(name), {}, from, to);
}

Task<> AudioManager::PlaySoundAsync(std::string name, CancellationToken token, float from, float to) {
    return bank.PlaySoundAsync(std::move(name), std::move(token), from, to);
}

void AudioManager::StopSound(std::string_view name) {
    bank.StopSound(name);
}

Sound* AudioManager::PlaySoundLoop(std::string_view name) {
    Sound* sound = bank.Find(name);
    // A null from the lookup goes back to the caller, which must check it before use.
    if (sound) sound->PlayLoop();
    return sound;
}

Sound* AudioManager::PlaySoundLoop(std::string_view name, float volume) {
    Sound* sound = PlaySoundLoop(name);
    if (sound) sound->SetSourceVolume(volume);
    return sound;
}

void AudioManager::PlaySoundLoopSection(std::string name, float from, float to, CancellationToken token) {
    bank.PlaySoundLoopSection(std::move(name), from, to, std::move(token));
}

float AudioManager::GetVolume(std::string_view name) {
    const Sound* sound = bank.Find(name);
    return sound ? sound->GetSourceVolume() : 0;
}

float AudioManager::SetVolume(std::string_view name, float volume) {
    Sound* sound = bank.Find(name);
    if (!sound) return 0;
    // Read before the change, so a caller can lower a sound and later put the old volume back. A
    // result of 0 can mean a silent sound as well as an unknown name.
    const float before = sound->GetSourceVolume();
    sound->SetSourceVolume(volume);
    return before;
}

std::vector<std::string> AudioManager::GetSoundNames(std::string_view query) const {
    std::vector<std::string> names;
    // An empty query matches every name, since each string starts with the empty one; "Location"
    // would match "LocationTahiti".
    for (const Sound& sound : sounds)
        if (std::string_view(sound.name).starts_with(query)) names.push_back(sound.name);
    return names;
}

// ---- random picks ----

Sound* AudioManager::PlayRandomSound(const std::vector<std::string>& names) {
    AudioManager* inst = Instance();
    if (!inst || names.empty()) return nullptr;
    // The upper end is left out: three names give 0, 1 or 2. The number comes from the run's own
    // generator, as for the other random picks here.
    const int pick = platform::core::RunContext::Current().Rand().Range(0, static_cast<int>(names.size()));
    return inst->PlaySound(names[static_cast<std::size_t>(pick)]);
}

Task<> AudioManager::PlayRandomSoundAsync(const std::vector<std::string>& names, CancellationToken token) {
    AudioManager* inst = Instance();
    // The awaited form reports a missing service or an empty list through a failed task, where
    // PlayRandomSound returns null.
    if (!inst || names.empty()) return SoundNotFoundTask("");
    const int pick = platform::core::RunContext::Current().Rand().Range(0, static_cast<int>(names.size()));
    return inst->PlaySoundAsync(names[static_cast<std::size_t>(pick)], std::move(token), 0, 0);
}

// ---- shared sounds ----

void AudioManager::PlayTapSound() {
    tapSound.Play();
}

void AudioManager::PlayConfirmationSound() {
    // Without this return the pick would index into an empty list.
    if (confirmationSounds.empty()) return;
    const int pick =
        platform::core::RunContext::Current().Rand().Range(0, static_cast<int>(confirmationSounds.size()));
    confirmationSounds[static_cast<std::size_t>(pick)].Play();
}

std::vector<RewardSound>& AudioManager::RewardSoundsFor(RewardType type) {
    switch (type) {
        case RewardType::Card:
            return cardRewardSounds;
        case RewardType::Outfit:
            return outfitRewardSounds;
        case RewardType::Stars:
            return starRewardSounds;
        case RewardType::Tree:
            return treeRewardSounds;
        // Badge leaves the switch for the final return, which also serves a value outside the
        // enum. With no default case, a compiler can warn when a new type is not handled.
        case RewardType::Badge:
            break;
    }
    return badgeRewardSounds;
}

int AudioManager::GetRewardSoundArrayLength(const Reward& reward) {
    arrayLength = static_cast<int>(RewardSoundsFor(reward.Type).size());
    return arrayLength;
}

Task<> AudioManager::PlayRewardSoundAsync(const Reward& reward, int clip, int arrayNo,
                                          CancellationToken token) {
    std::vector<RewardSound>& list = RewardSoundsFor(reward.Type);
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number. With
    // one entry in the list, 0 passes and 1 is refused.
    if (arrayNo < 0 || static_cast<std::size_t>(arrayNo) >= list.size()) {
        platform::core::RunContext::Current().Log().Warning(
            fmt::format("No reward sound {} for {}", arrayNo, reward.Type));
        return platform::core::CompletedTask();
    }
    // This pointer stays in use during the wait in RewardPart, after this call has returned.
    RewardSound* entry = &list[static_cast<std::size_t>(arrayNo)];
    rewardSound = entry;
    entry->Play(clip);
    // Only parts 0 and 1 have a length to wait for, so for another number the task is complete at
    // once.
    if (clip != 0 && clip != 1) return platform::core::CompletedTask();
    return RewardPart(entry, clip, SoundBank::Milliseconds(static_cast<float>(entry->PartLength(clip))),
                      std::move(token));
}

// Waits out one part. The token and the numbers are taken by value, so the coroutine keeps its own
// copies while it is suspended and the caller's may be gone.
Task<> AudioManager::RewardPart(RewardSound* entry, int clip, std::int64_t ms, CancellationToken token) {
    // The outcome is taken as a value, so a cancelled delay does not throw here and the task still
    // completes normally.
    const auto waited = co_await platform::core::OutcomeOf(platform::core::Delay(ms, std::move(token)));
    // A wait that was not cancelled means the part's time is up, and nothing needs stopping.
    if (!waited.Canceled()) co_return;
    // Another reward may have started during the wait and replaced the remembered one, so the
    // entry passed in is put back and only its own part is stopped.
    rewardSound = entry;
    entry->Stop(clip);
}

}  // namespace Ostrevan
