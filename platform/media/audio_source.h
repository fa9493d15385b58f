#pragma once
// AudioSource: plays one clip at a time, timed on the main loop's clock (nothing is heard in tests).
//
// - Play starts from the current Time when the source is not playing (0 after Stop or after a play ran to
//   its end), and restarts from 0 when it is; PlayDelayed does the same after a delay, during which the
//   source already counts as playing. A source without a clip plays nothing.
// - A source that does not loop stops playing at its clip's end: from that instant IsPlaying is false and
//   Time is 0. A looping one plays on, Time wrapping at the clip's length; switching looping off lets the
//   current pass end.
// - Setting the clip stops the source. Stop rewinds to 0. Deactivating or disabling the source stops it;
//   with PlayOnAwake it plays its clip each time it becomes active and enabled.
// - Pitch is the playback speed: at 2 the clip plays twice as fast (a 1 s clip ends after 0.5 s).
// Every play is recorded in the run's AudioLog, and every change is told to the run's audio output, if
// one is installed (audio_output.h).

#include <optional>

#include "platform/core/main_loop.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_output.h"
#include "platform/scene/component.h"

namespace platform::media {

class AudioSource : public scene::Component {
public:
    AudioSource();
    ~AudioSource() override;

    /// Plays the clip each time the source becomes active and enabled.
    bool PlayOnAwake = true;

    const std::optional<AudioClip>& Clip() const { return clip; }
    void SetClip(std::optional<AudioClip> value);
    float Volume() const { return volume; }
    /// Clamped to 0..1 (NaN is ignored).
    void SetVolume(float value);
    bool Loop() const { return loop; }
    void SetLoop(bool value);
    float Pitch() const { return pitch; }
    /// Clamped to MinPitch..MaxPitch (NaN is ignored); a playing source goes on from where it is at the
    /// new speed.
    void SetPitch(float value);
    static constexpr float MinPitch = 0.1f;
    static constexpr float MaxPitch = 3.0f;
    /// Seconds into the clip.
    float Time() const;
    /// Clamped to the clip's length; a playing source goes on from there.
    void SetTime(float seconds);
    bool IsPlaying() const;

    void Play();
    void PlayDelayed(float seconds);
    void Stop();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Begin(core::Duration delay);
    /// A play that ran past its end stops (the state is settled lazily from the clock).
    void Settle() const;
    double PositionAt(core::Duration now) const;
    double Length() const { return clip ? clip->LengthSeconds() : 0; }
    /// Restarts the current play from where it is (before a change of loop, pitch or time).
    void Rebase();
    /// The play as it now stands, and telling the output of it.
    AudioVoice Voice() const;
    void Sound() const;

    const core::MainLoop* clock;
    std::optional<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    float pitch = 1;
    mutable bool playing = false;
    mutable double position = 0;
    core::Duration startAt{0};
    double startPosition = 0;
};

}  // namespace platform::media
