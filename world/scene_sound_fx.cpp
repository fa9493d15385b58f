/*
 * Plays scene sounds on trigger contact, either by name through the shared audio manager or
 * through an audio source on the same object, whose handle Awake stores for later contacts.
 */
#include "world/scene_sound_fx.h"

#include <fmt/format.h>

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "shell/audio_manager.h"

namespace Ostrevan {

void HotspotSoundFX::OnTriggerEnter2D(platform::physics::Collider2D& /*other*/) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(soundClipName);
}

void EnvironmentSoundFX::Awake() {
    audioSource = GetComponent<platform::media::AudioSource>();
    if (!audioSource) {
        platform::core::RunContext::Current().Log().Error(
            fmt::format("EnvironmentSoundFX on {} has no audio source", GetGameObject().Name()));
        return;
    }
    audioSource->SetClip(AudioClip);
    if (Loop) {
        audioSource->SetLoop(true);
        audioSource->Play();
    }
}

void EnvironmentSoundFX::OnTriggerEnter2D(platform::physics::Collider2D& /*other*/) {
    // Awake may have left the handle empty, so it is tested before IsPlaying is called through it.
    if (Loop || !audioSource || audioSource->IsPlaying()) return;
    audioSource->Play();
}

}  // namespace Ostrevan
