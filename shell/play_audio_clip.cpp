/*
 * Turns the enter, update and exit calls of an animation state into plays on one audio source.
 * OnStateEnter has to come first, as it finds the source and stamps the time the interval is
 * measured from.
 */
#include "shell/play_audio_clip.h"

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"

namespace HalvornLib::Animation {

namespace {
platform::core::Duration GameTime() {
    return platform::core::RunContext::Current().Loop().Now();
}
}  // namespace

void PlayAudioClip::OnStateEnter(platform::anim::Animator& animator) {
    // While no source is found, each entry looks again, so one added later is picked up.
    if (!_source) {
        _source = animator.GetComponent<platform::media::AudioSource>();
        if (!_source)
            platform::core::RunContext::Current().Log().Warning("PlayAudioClip: the animated object '" +
                                                                animator.GetGameObject().Name() +
                                                                "' has no AudioSource");
    }
    _lastUpdateTime = GameTime();
    if (condition == PlayCondition::OnEnter) Play();
}

void PlayAudioClip::OnStateUpdate(platform::anim::Animator&) {
    if (condition != PlayCondition::OnUpdate) return;
    const platform::core::Duration now = GameTime();
    if (now - _lastUpdateTime < platform::scene::DurationFromSeconds(onUpdateInterval)) return;
    // Counts from this frame, not from the due time: with a 2 s interval, a play at 2.1 s puts the
    // next at 4.1 s or later.
    _lastUpdateTime = now;
    Play();
}

void PlayAudioClip::OnStateExit(platform::anim::Animator&) {
    if (condition == PlayCondition::OnExit) Play();
}

void PlayAudioClip::Play() {
    platform::media::AudioSource* source = _source.Get();
    if (!source) return;
    if (useMultiple) {
        if (clips.empty()) return;
        // With three clips, index 3 wraps to 0.
        source->SetClip(clips[static_cast<std::size_t>(_clipIndex) % clips.size()]);
        ++_clipIndex;
    } else {
        source->SetClip(clip);
    }
    source->PlayDelayed(delay);
}

}  // namespace HalvornLib::Animation
