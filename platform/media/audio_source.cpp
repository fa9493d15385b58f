/*
 * Times a play without a running timer: it is a start instant on the main clock and a position in
 * the clip, from which the current time and the end are worked out when asked. Settle turns a play
 * that has run out into a stopped one, so it comes before playing or position is relied on. A
 * change of loop or pitch settles, rebases, changes the value and then sounds the play again from
 * the same spot.
 */
#include "platform/media/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/run_context.h"
#include "platform/media/audio_log.h"
#include "platform/media/audio_output.h"

namespace platform::media {

namespace {

core::Duration FromSeconds(double seconds) {
    return core::Duration(static_cast<std::int64_t>(std::llround(seconds * 1e9)));
}

/// Seconds given as float, to the whole microsecond (0.45f is 0.45).
double Seconds(float seconds) {
    return std::round(static_cast<double>(seconds) * 1e6) / 1e6;
}

}  // namespace

AudioSource::AudioSource() : clock(&core::RunContext::Current().Loop()) {}

AudioSource::~AudioSource() {
    if (IAudioOutput* output = AudioOutputs::Current()) output->Release(InstanceId());
}

void AudioSource::SetClip(std::optional<AudioClip> value) {
    Stop();
    clip = std::move(value);
}

void AudioSource::SetVolume(float value) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // Clamping does not remove NaN, so it is tested for separately.
    if (clamped == volume || std::isnan(value)) return;
    volume = clamped;
    if (IAudioOutput* output = AudioOutputs::Current()) output->SetVolume(InstanceId(), volume);
}

double AudioSource::PositionAt(core::Duration now) const {
    // A delayed play that has not begun yet stands at its start position.
    if (now <= startAt) return startPosition;
    const double t = startPosition + pitch * core::ToSeconds(now - startAt);
    const double length = Length();
    if (loop && length > 0) return std::fmod(t, length);
    return std::min(t, length);
}

void AudioSource::Settle() const {
    if (!playing || loop) return;
    // The rest of the clip shrinks with pitch: a 3 s clip started at 1 s with pitch 2 ends (3 - 1)
    // / 2 = 1 s after startAt.
    const core::Duration end = startAt + FromSeconds(std::max(Length() - startPosition, 0.0) / pitch);
    if (clock->Now() >= end) {
        playing = false;
        position = 0;
    }
}

bool AudioSource::IsPlaying() const {
    Settle();
    return playing;
}

float AudioSource::Time() const {
    Settle();
    return static_cast<float>(playing ? PositionAt(clock->Now()) : position);
}

void AudioSource::SetTime(float seconds) {
    const double t = std::clamp(Seconds(seconds), 0.0, Length());
    Settle();
    if (!playing) {
        position = t;
        return;
    }
    startPosition = t;
    // The later instant wins, so a delayed play keeps its delay.
    startAt = std::max(startAt, clock->Now());
    Sound();
}

void AudioSource::SetLoop(bool value) {
    Settle();
    if (value == loop) return;
    // Must run before loop changes. A looping 1 s clip after 2.5 s is rebased to 0.5; without
    // that, switching looping off would find the end long past.
    if (playing) Rebase();
    loop = value;
    if (playing) Sound();
}

void AudioSource::SetPitch(float value) {
    const float clamped = std::clamp(value, MinPitch, MaxPitch);
    Settle();
    if (clamped == pitch || std::isnan(value)) return;
    // Fixes the position at the old speed first; otherwise 2 s played at pitch 1 would jump to 4 s
    // at pitch 2.
    if (playing) Rebase();
    pitch = clamped;
    if (playing) Sound();
}

void AudioSource::Rebase() {
    if (clock->Now() <= startAt) return;  // a delayed play that has not begun keeps its start
    startPosition = PositionAt(clock->Now());
    startAt = clock->Now();
}

AudioVoice AudioSource::Voice() const {
    return {clip ? clip->Name() : std::string(), startAt, startPosition, volume, loop, pitch};
}

void AudioSource::Sound() const {
    IAudioOutput* output = AudioOutputs::Current();
    if (!output || !clip) return;
    output->Play(InstanceId(), Voice());
}

void AudioSource::Play() {
    Begin(core::Duration(0));
}

void AudioSource::PlayDelayed(float seconds) {
    Begin(FromSeconds(std::max(Seconds(seconds), 0.0)));
}

void AudioSource::Begin(core::Duration delay) {
    if (!clip) return;
    Settle();
    // Uses the old playing state, so it has to come before playing is set.
    startPosition = playing ? 0 : position;
    startAt = clock->Now() + delay;
    playing = true;
    position = 0;
    // Voice() reads the fields set above. The play is logged even when no output is installed.
    AudioLog::Current().Add({Voice(), Name(), clock->Now()});
    Sound();
}

void AudioSource::Stop() {
    playing = false;
    position = 0;
    if (IAudioOutput* output = AudioOutputs::Current()) output->Stop(InstanceId());
}

void AudioSource::OnEnable() {
    if (PlayOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace platform::media
