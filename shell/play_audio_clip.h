#pragma once
// PlayAudioClip: a state behaviour of an animation state machine that plays a clip on the animated
// object's own audio source when its state is entered, every `onUpdateInterval` seconds of game time
// while it runs (the first play one interval after the entry), or when it is left. With `useMultiple` the
// clips of `clips` play in turn, repeating in order. Each play starts the source after `delay` seconds
// with its delayed play (a clip still playing on that source is replaced), so a state left before the
// delay has run out still plays. An object without an audio source logs a warning at each entry and plays
// nothing; a multiple-clip play with no clips plays nothing.
//
// Made from a prototype: `state.AddBehaviour<PlayAudioClip>(prototype)` gives every animator its own copy.

#include <optional>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/main_loop.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/scene/handle.h"

namespace HalvornLib::Animation {

enum class PlayCondition { OnEnter = 0, OnUpdate = 1, OnExit = 2 };

class PlayAudioClip : public platform::anim::StateBehaviour {
public:
    // ---- set with the asset ----
    bool useMultiple = false;
    std::optional<platform::media::AudioClip> clip;
    std::vector<platform::media::AudioClip> clips;
    float delay = 0;
    PlayCondition condition = PlayCondition::OnEnter;
    float onUpdateInterval = 0;

    void OnStateEnter(platform::anim::Animator& animator) override;
    void OnStateUpdate(platform::anim::Animator& animator) override;
    void OnStateExit(platform::anim::Animator& animator) override;

private:
    void Play();

    int _clipIndex = 0;
    /// Game time of the entry or of the last interval play.
    platform::core::Duration _lastUpdateTime{0};
    platform::scene::Handle<platform::media::AudioSource> _source;
};

}  // namespace HalvornLib::Animation
