#pragma once
// Audio output: where the audio sources are heard. A seam of the run context (AudioOutputs::Current()):
// headless runs have none, so nothing is heard and the sources' timing is the main clock's alone; the
// desktop app installs the mixer output (platform/media/mixer_output.h) with AudioOutputs::Set. Unlike
// core::Seam it is only ever looked up, never created, so a source freed while the run context shuts
// down finds no output rather than making one.
//
// Sources keep their own timing on the main clock; the output only makes it audible. A source calls:
// - Play when it starts or restarts a clip, and again, from where it is, when its loop, pitch or time
//   changes while it plays (a mixer cannot change those on a playing sound);
// - SetVolume when its volume changes; Stop when it stops (Stop, a new clip, disabled) — a play that runs
//   to its end is not reported, the output lets it end by itself; Release when the source is freed.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/main_loop.h"

namespace platform::media {

/// The source's component instance id: unique within a run.
using AudioSourceId = std::uint64_t;

/// What a source asks to be heard.
struct AudioVoice {
    std::string Clip;
    /// The main-clock instant the sound starts (later than now for a delayed play).
    core::Duration StartsAt{0};
    /// Seconds into the clip it starts from.
    double From = 0;
    /// 0..1.
    float Volume = 1;
    bool Loop = false;
    /// Playback speed: 2 plays twice as fast and an octave higher.
    float Pitch = 1;
};

class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    virtual void Play(AudioSourceId source, const AudioVoice& voice) = 0;
    virtual void SetVolume(AudioSourceId source, float volume) = 0;
    virtual void Stop(AudioSourceId source) = 0;
    virtual void Release(AudioSourceId source) = 0;
};

/// The run's output (RunContext::Get<AudioOutputs>()).
class AudioOutputs {
public:
    /// The installed output, or null when there is none (headless).
    static IAudioOutput* Current();
    /// Installs an output for the run; null takes it out again.
    static void Set(std::unique_ptr<IAudioOutput> output);

private:
    std::unique_ptr<IAudioOutput> output;
};

}  // namespace platform::media
