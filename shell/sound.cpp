/*
 * Loads clips by name and plays them through the source given to SetSource, which has to come
 * first: without a source nothing plays. Sound ignores a play while its source is busy, whereas
 * the confirmation, reward and tap sounds start again from zero. RewardSound has one source for
 * two clips and puts the wanted one on it before each play or stop.
 */
#include "shell/sound.h"

#include "platform/core/run_context.h"

namespace Ostrevan {

using platform::media::AudioClip;
using platform::media::AudioSource;

namespace {
void PlayFromStart(AudioSource* source) {
    if (!source) return;
    source->SetTime(0);
    source->Play();
}
}  // namespace

// ---- Sound ----

Sound Sound::Named(std::string name, float volume) {
    // Loaded in a separate statement because the name is moved into the record next; within one
    // call the move could come first and leave the name empty.
    AudioClip clip = AudioClip::Load(name);
    return Sound(std::move(name), std::move(clip), volume);
}

void Sound::SetSource(AudioSource& audioSource) {
    // A missing clip only causes the warning; the source is still stored.
    if (!clip) platform::core::RunContext::Current().Log().Warning("Missing audio clip for " + name);
    source = &audioSource;
    audioSource.SetClip(clip);
}

bool Sound::IsPlaying() const {
    const AudioSource* s = source.Get();
    return s && s->IsPlaying();
}

void Sound::Play(float from) {
    AudioSource* s = source.Get();
    if (!s || s->IsPlaying()) return;
    s->SetTime(from);
    s->SetVolume(volume);
    s->Play();
}

void Sound::PlayLoop() {
    AudioSource* s = source.Get();
    if (!s || s->IsPlaying()) return;
    // Unlike Play(), this does not set the position.
    s->SetVolume(volume);
    s->Play();
    s->SetLoop(true);
}

void Sound::Stop() {
    if (AudioSource* s = source.Get()) s->Stop();
}

float Sound::GetSourceVolume() const {
    const AudioSource* s = source.Get();
    return s ? s->Volume() : 0;
}

void Sound::SetSourceVolume(float value) {
    // Kept even without a source, so a later play uses it.
    volume = value;
    if (AudioSource* s = source.Get()) s->SetVolume(value);
}

void Sound::SetTime(float time) {
    if (AudioSource* s = source.Get()) s->SetTime(time);
}

double Sound::ClipLength() const {
    return clip ? clip->LengthSeconds() : 0;
}

// ---- ConfirmationSound ----

ConfirmationSound ConfirmationSound::Named(std::string name) {
    AudioClip clip = AudioClip::Load(name);
    return ConfirmationSound(std::move(name), std::move(clip));
}

void ConfirmationSound::SetSource(AudioSource& audioSource) {
    source = &audioSource;
    audioSource.SetClip(clip);
    // Set once here, because Play() does not touch the volume.
    audioSource.SetVolume(Volume);
}

void ConfirmationSound::Play() {
    PlayFromStart(source.Get());
}

// ---- RewardSound ----

RewardSound RewardSound::Named(std::string name) {
    AudioClip first = AudioClip::Load(name + "1");
    AudioClip second = AudioClip::Load(name + "2");
    return RewardSound(std::move(name), std::move(first), std::move(second));
}

void RewardSound::PutPart(int clip) {
    AudioSource* s = source.Get();
    if (!s) return;
    if (clip == 0)
        s->SetClip(clip1);
    else if (clip == 1)
        s->SetClip(clip2);
}

void RewardSound::Play(int clip) {
    PutPart(clip);
    PlayFromStart(source.Get());
}

void RewardSound::Stop(int clip) {
    PutPart(clip);
    if (AudioSource* s = source.Get()) s->Stop();
}

double RewardSound::PartLength(int clip) const {
    const auto& part = clip == 0 ? clip1 : clip2;
    // Any part but 0 selects clip2 above, so part 2 would give clip2's length if this check did
    // not turn it into 0.
    if ((clip != 0 && clip != 1) || !part) return 0;
    return part->LengthSeconds();
}

// ---- TapSound ----

void TapSound::SetSource(AudioSource& audioSource) {
    source = &audioSource;
    audioSource.SetClip(clip);
}

void TapSound::Play() {
    PlayFromStart(source.Get());
}

}  // namespace Ostrevan
