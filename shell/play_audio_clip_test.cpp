// Animation sound events: clips played on the animated object's source when a state is entered, at an
// interval while it runs, or when it is left.

#include "shell/play_audio_clip.h"

#include <gmock/gmock.h>

#include "shell/testing/sound_fixture.h"

namespace Ostrevan::testing {
namespace {

using HalvornLib::Animation::PlayAudioClip;
using HalvornLib::Animation::PlayCondition;
using platform::media::AudioClip;
using ::testing::ElementsAre;

// Builds a small animator around the behaviour under test; the tests then read what was played
// from AudioLog.
class AnimationSounds : public SoundTest {
protected:
    /// An animated object with states "Idle" and "Jump"; the behaviour sits on "Jump".
    platform::anim::Animator& Animated(const PlayAudioClip& behaviour, bool withSource = true) {
        platform::anim::AnimatorController controller;
        controller.AddState("Idle");
        controller.AddState("Jump").AddBehaviour<PlayAudioClip>(behaviour);
        auto& object = platform::scene::GameObject::Create("Frog");
        // PlayOnAwake is off so that the source adds no play of its own to the log.
        if (withSource) object.AddComponent<platform::media::AudioSource>().PlayOnAwake = false;
        return object.AddComponent<platform::anim::Animator>(std::move(controller));
    }
    // Running 1 ms after the request gives the animator a frame in which to change state.
    void Enter(platform::anim::Animator& animator, const char* state) {
        animator.Play(state);
        bench.RunMs(1);
    }
    static std::vector<std::string> Clips() {
        std::vector<std::string> out;
        for (const auto& play : platform::media::AudioLog::Current().Plays()) out.push_back(play.Clip);
        return out;
    }
};

TEST_F(AnimationSounds, SeveralClipsPlayInTurnAndRepeatInOrder) {
    PlayAudioClip behaviour;
    behaviour.useMultiple = true;
    behaviour.clips = {AudioClip::Load("Step1"), AudioClip::Load("Step2"), AudioClip::Load("Step3")};
    auto& animator = Animated(behaviour);
    bench.RunMs(1);
    // Five entries over three clips make the index wrap once. The order also shows that the turn
    // carries on between entries, since leaving the state does not reset it.
    for (int i = 0; i < 5; ++i) {
        Enter(animator, "Jump");
        Enter(animator, "Idle");
    }
    EXPECT_THAT(Clips(), ElementsAre("Step1", "Step2", "Step3", "Step1", "Step2"));
}

TEST_F(AnimationSounds, AnIntervalPlayComesEveryIntervalAfterTheEntryAndNotAtIt) {
    PlayAudioClip behaviour;
    behaviour.clip = AudioClip::Load("Step1");
    behaviour.condition = PlayCondition::OnUpdate;
    behaviour.onUpdateInterval = 2;
    auto& animator = Animated(behaviour);
    bench.RunMs(1);
    Enter(animator, "Jump");
    const auto entered = NowMs();
    // Five seconds hold two full intervals of 2 s, and the third play would be due at 6 s. A play
    // at the entry would add a time near 0 to the list.
    bench.RunMs(5000);
    std::vector<std::int64_t> at;
    for (const auto& play : platform::media::AudioLog::Current().Plays()) at.push_back(Ms(play.At) - entered);
    EXPECT_THAT(at, ElementsAre(2000, 4000));
}

TEST_F(AnimationSounds, AnExitPlayStartsAfterItsDelayEvenOnceTheStateIsLeft) {
    PlayAudioClip behaviour;
    behaviour.clip = AudioClip::Load("Step2");
    // The play is triggered by the entry; what outlasts the state is its 0.5 s delay.
    behaviour.condition = PlayCondition::OnEnter;
    behaviour.delay = 0.5f;
    auto& animator = Animated(behaviour);
    bench.RunMs(1);
    Enter(animator, "Jump");
    const auto entered = NowMs();
    // Leaves the state about 1 ms after entering it, long before the delayed start.
    Enter(animator, "Idle");
    bench.RunMs(1000);
    const auto& plays = platform::media::AudioLog::Current().Plays();
    ASSERT_EQ(plays.size(), 1u);
    // The start is measured from the entry, so leaving the state neither cancels nor shifts it.
    EXPECT_EQ(Ms(plays[0].StartsAt) - entered, 500);
    EXPECT_FALSE(animator.GetComponent<platform::media::AudioSource>()->IsPlaying());
}

TEST_F(AnimationSounds, AnExitClipPlaysWhenTheStateIsLeftAndNeverWhileItRuns) {
    PlayAudioClip behaviour;
    behaviour.clip = AudioClip::Load("Step3");
    behaviour.condition = PlayCondition::OnExit;
    auto& animator = Animated(behaviour);
    bench.RunMs(1);
    std::vector<std::int64_t> leftAt;
    for (int i = 0; i < 2; ++i) {
        Enter(animator, "Jump");
        bench.RunMs(300);
        // On round i the log may hold only the i plays of the earlier exits, which proves that
        // neither the entry nor the 300 ms in the state added one.
        EXPECT_EQ(platform::media::AudioLog::Current().Plays().size(), static_cast<std::size_t>(i));
        Enter(animator, "Idle");
        leftAt.push_back(NowMs());  // the frame the state was left in
    }
    // Staying in "Idle" for a while shows that an exit plays once and is not repeated afterwards.
    bench.RunMs(500);
    std::vector<std::int64_t> at;
    for (const auto& play : platform::media::AudioLog::Current().Plays()) at.push_back(Ms(play.At));
    // Comparing whole lists checks both the number of plays and that each fell in the frame of its
    // exit.
    EXPECT_EQ(at, leftAt);
    EXPECT_THAT(Clips(), ElementsAre("Step3", "Step3"));
}

TEST_F(AnimationSounds, AnObjectWithoutASourceIsReportedAtEachEntry) {
    PlayAudioClip behaviour;
    behaviour.clip = AudioClip::Load("Step1");
    auto& animator = Animated(behaviour, false);
    bench.RunMs(1);
    Enter(animator, "Jump");
    Enter(animator, "Idle");
    // The second entry repeats the failed lookup and so warns again, while the exit in between
    // adds no warning.
    Enter(animator, "Jump");
    EXPECT_THAT(Warnings(), ElementsAre("PlayAudioClip: the animated object 'Frog' has no AudioSource",
                                        "PlayAudioClip: the animated object 'Frog' has no AudioSource"));
    // The default condition plays on entry, so Play was reached both times and returned for want
    // of a source.
    EXPECT_TRUE(platform::media::AudioLog::Current().Plays().empty());
}

}  // namespace
}  // namespace Ostrevan::testing
