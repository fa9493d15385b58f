#pragma once
// The sound records of a scene's sound lists, set with the scene: `Sound` (a named sound with its
// volume), `ConfirmationSound` (one of the confirmation sounds, always at 0.35), `RewardSound` (the two
// parts of a reward's sound) and `TapSound` (the shared tap sound). Each record gets an audio source of
// its own when its service is set up, so every sound can be played, stopped, re-timed and re-levelled on
// its own. A record without a clip plays nothing.

#include <optional>
#include <string>

#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/scene/handle.h"

namespace Ostrevan {

class Sound {
public:
    Sound() = default;
    Sound(std::string name, std::optional<platform::media::AudioClip> clip, float volume = 1)
        : name(std::move(name)), clip(std::move(clip)), volume(volume) {}
    /// The record of a sound of the asset manifest under its own name; a missing sound throws
    /// content::AssetError, so a scene that names one fails while it is built.
    static Sound Named(std::string name, float volume = 1);

    /// The name callers use, matched exactly.
    std::string name;
    std::optional<platform::media::AudioClip> clip;
    /// The volume later plays use.
    float volume = 1;

    /// Logs the warning "Missing audio clip for {name}" when the record has no clip; stores the source
    /// and puts the clip on it.
    void SetSource(platform::media::AudioSource& audioSource);
    platform::media::AudioSource* Source() const { return source.Get(); }
    bool IsPlaying() const;
    /// Nothing while the source plays; otherwise from `from` seconds at `volume`.
    void Play(float from = 0);
    /// Nothing while the source plays; otherwise plays at `volume` and switches looping on (it stays on
    /// for later plays of the record).
    void PlayLoop();
    void Stop();
    float GetSourceVolume() const;
    /// Sets `volume` and the source's volume.
    void SetSourceVolume(float value);
    /// The source's playback position.
    void SetTime(float time);
    /// The clip's length in seconds; 0 without a clip.
    double ClipLength() const;

private:
    platform::scene::Handle<platform::media::AudioSource> source;
};

class ConfirmationSound {
public:
    static constexpr float Volume = 0.35f;

    ConfirmationSound() = default;
    ConfirmationSound(std::string name, std::optional<platform::media::AudioClip> clip)
        : name(std::move(name)), clip(std::move(clip)) {}
    static ConfirmationSound Named(std::string name);

    std::string name;
    std::optional<platform::media::AudioClip> clip;

    /// Stores the source, puts the clip on it at volume 0.35.
    void SetSource(platform::media::AudioSource& audioSource);
    /// From the start (restarting it when it plays).
    void Play();
    platform::media::AudioSource* Source() const { return source.Get(); }

private:
    platform::scene::Handle<platform::media::AudioSource> source;
};

class RewardSound {
public:
    RewardSound() = default;
    RewardSound(std::string name, std::optional<platform::media::AudioClip> clip1,
                std::optional<platform::media::AudioClip> clip2)
        : name(std::move(name)), clip1(std::move(clip1)), clip2(std::move(clip2)) {}
    /// The record whose parts are the manifest's sounds `name` + "1" and `name` + "2".
    static RewardSound Named(std::string name);

    std::string name;
    /// Played when the reward is revealed.
    std::optional<platform::media::AudioClip> clip1;
    /// Played afterwards.
    std::optional<platform::media::AudioClip> clip2;

    /// The source holds no clip until a part is played.
    void SetSource(platform::media::AudioSource& audioSource) { source = &audioSource; }
    /// Clip 0 puts `clip1` on the source, clip 1 `clip2` (any other value leaves the source's clip), then
    /// plays it from the start.
    void Play(int clip);
    /// The same part put on the source, then stopped.
    void Stop(int clip);
    /// The part's length in seconds; 0 for a missing clip or another part.
    double PartLength(int clip) const;
    platform::media::AudioSource* Source() const { return source.Get(); }

private:
    void PutPart(int clip);
    platform::scene::Handle<platform::media::AudioSource> source;
};

class TapSound {
public:
    TapSound() = default;
    explicit TapSound(std::optional<platform::media::AudioClip> clip) : clip(std::move(clip)) {}

    std::optional<platform::media::AudioClip> clip;

    void SetSource(platform::media::AudioSource& audioSource);
    /// From the start (restarting it when it plays).
    void Play();
    platform::media::AudioSource* Source() const { return source.Get(); }

private:
    platform::scene::Handle<platform::media::AudioSource> source;
};

}  // namespace Ostrevan
