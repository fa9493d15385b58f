#pragma once
// Scene sounds set off by anything entering their trigger (any collider, not only the avatar's).
//
// HotspotSoundFX plays the named sound `soundClipName` through the scene's AudioManager; a sound already
// playing is left alone. EnvironmentSoundFX drives the audio source on its own object: when set up it
// takes `AudioClip`, and with `Loop` it plays at once and loops (a trigger then adds nothing); without
// `Loop` each entry plays the clip once unless it is still playing. Without an audio source it logs one
// error and stays silent.

#include <optional>
#include <string>

#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/contact_handlers.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace Ostrevan {

class HotspotSoundFX : public platform::scene::Component, public platform::physics::ITriggerHandler {
public:
    std::string soundClipName;

protected:
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
};

class EnvironmentSoundFX : public platform::scene::Component, public platform::physics::ITriggerHandler {
public:
    std::optional<platform::media::AudioClip> AudioClip;
    bool Loop = false;

protected:
    void Awake() override;
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;

private:
    platform::scene::Handle<platform::media::AudioSource> audioSource;
};

}  // namespace Ostrevan
