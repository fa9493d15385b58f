// The scene's named-sound service: its sources, the rule that a playing sound is left alone, shadowing of
// shared sounds, volume and looping, stop timers, awaited plays and their cancellation on the clock, loop
// sections, the reward sounds, and names that are in no list.

#include "shell/audio_manager.h"

#include <gmock/gmock.h>

#include <map>

#include "platform/core/cancellation.h"
#include "platform/core/error.h"
#include "shell/testing/sound_fixture.h"
#include "state/reward.h"

namespace Ostrevan::testing {
namespace {

using platform::core::CancellationTokenSource;
using platform::core::Task;
using platform::media::AudioClip;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test starts with one AudioManager at clock time 0, its lists filled with the same records.
// The tests work on two things: what the service returns, and the play log, whose lines give the
// time, the clip and the object that played.
class Audio : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        audio = &Make<AudioManager>("AudioManager", [](AudioManager& a) {
            // "Silent" has no clip on purpose: it is a known name that cannot sound, which differs
            // from a name in no list.
            a.sounds = {Sound::Named("Music"), Sound::Named("Logo"), Sound::Named("Feedback1"),
                        Sound::Named("Feedback2"), Sound("Silent", std::nullopt)};
            // The shared "Music" carries the clip "MusicShared", so the log shows which of the two
            // records of that name was played.
            a.sharedSounds = {Sound("Music", AudioClip::Load("MusicShared")), Sound::Named("Shared"),
                              Sound::Named("Fact")};
            a.confirmationSounds = {ConfirmationSound::Named("Confirm1"),
                                    ConfirmationSound::Named("Confirm2")};
            a.badgeRewardSounds = {RewardSound::Named("BadgeReward")};
            // Three records share one name here; the index in the child's name keeps their sources
            // apart, and the array length of a card reward must count all three.
            a.cardRewardSounds = {RewardSound::Named("CardReward"), RewardSound::Named("CardReward"),
                                  RewardSound::Named("CardReward")};
            a.outfitRewardSounds = {RewardSound::Named("OutfitReward")};
            a.tapSound = TapSound(AudioClip::Load("Tap"));
        });
        // The set-up lines are kept aside and the log is emptied, so Warnings() in a test holds
        // just what that test caused. Swapping these two lines would lose the line about "Silent".
        setUpWarnings = Warnings();
        bench.Context().Log().Clear();
    }
    /// The source on the service's child of that name.
    platform::media::AudioSource& SourceOf(const char* child) {
        // Needs the full child name, such as "Sound_1_Logo", not the sound's own name: the lookup
        // result is used without a check.
        return *audio->GetTransform()
                    .Find(child)
                    ->GetGameObject()
                    .GetComponent<platform::media::AudioSource>();
    }
    /// The task's outcome: "ok", "canceled" or the failure's full text.
    static std::string Outcome(const Task<>& task) {
        // A task that has not completed gives "running". The failure text is read last, once
        // success and cancellation are ruled out.
        if (!task.IsCompleted()) return "running";
        if (task.IsCompletedSuccessfully()) return "ok";
        if (task.IsCanceled()) return "canceled";
        return platform::core::FullText(task.Exception());
    }
    /// The moment the task completes.
    std::int64_t CompletionMs(const Task<>& task) {
        // The result is the absolute clock time, not the time waited, so a test that starts late
        // adds its own start, as in t0 + 1000.
        bench.RunUntil([&] { return task.IsCompleted(); }, 60'000);
        return NowMs();
    }

    AudioManager* audio = nullptr;
    std::vector<std::string> setUpWarnings;
};

TEST_F(Audio, SetUpGivesEveryRecordASourceOfItsOwnAndReportsARecordWithoutAClip) {
    std::vector<std::string> children;
    for (std::size_t i = 0; i < audio->GetTransform().ChildCount(); ++i)
        children.push_back(audio->GetTransform().GetChild(i).GetGameObject().Name());
    // Children follow the order of the lists, and the index restarts at 0 for each list. The tap
    // sound is a single record and has no index.
    EXPECT_THAT(children,
                ElementsAre("Sound_0_Music", "Sound_1_Logo", "Sound_2_Feedback1", "Sound_3_Feedback2",
                            "Sound_4_Silent", "SharedSound_0_Music", "SharedSound_1_Shared",
                            "SharedSound_2_Fact", "ConfirmationSound_0_Confirm1",
                            "ConfirmationSound_1_Confirm2", "BadgeRewardSound_0_BadgeReward",
                            "CardRewardSound_0_CardReward", "CardRewardSound_1_CardReward",
                            "CardRewardSound_2_CardReward", "OutfitRewardSound_0_OutfitReward", "TapSound"));
    EXPECT_THAT(setUpWarnings, ElementsAre("Missing audio clip for Silent"));
    // A record without a clip is still returned, whereas an unknown name gives null; the caller
    // gets a sound that never reports playing.
    ASSERT_NE(audio->PlaySound("Silent"), nullptr);
    EXPECT_FALSE(audio->PlaySound("Silent")->IsPlaying());
    EXPECT_THAT(Plays(), IsEmpty());
}

TEST_F(Audio, APlayingSoundIsLeftPlayingWhileTapAndConfirmationSoundsRestart) {
    Sound* logo = audio->PlaySound("Logo");
    bench.RunMs(1000);
    // The request to start at 2 s is dropped because Logo already plays: the same record comes
    // back and its position stays at 1.0 s, the 1000 ms run so far.
    EXPECT_EQ(audio->PlaySound("Logo", 2), logo);
    EXPECT_FLOAT_EQ(logo->Source()->Time(), 1.0f);
    audio->PlayTapSound();
    bench.RunMs(100);
    audio->PlayTapSound();
    audio->PlayConfirmationSound();
    bench.RunMs(100);
    audio->PlayConfirmationSound();
    const auto plays = platform::media::AudioLog::Current().Plays();
    // Five plays in order: Logo, Tap, Tap, then two confirmations. This is an ASSERT because the
    // lines below index into the list.
    ASSERT_EQ(plays.size(), 5u);
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Logo"), 1u);
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Tap"), 2u);
    // Index 2 is the second tap, made 100 ms after the first; it starts again from 0.
    EXPECT_EQ(plays[2].From, 0);
    // Indices 3 and 4 are the confirmation sounds, checked by position and volume, so the test
    // does not depend on which confirmation record played.
    for (std::size_t i = 3; i < 5; ++i) EXPECT_FLOAT_EQ(plays[i].Volume, 0.35f);
}

TEST_F(Audio, SceneSoundsShadowSharedOnesAndNameListingsLeaveSharedOnesOut) {
    audio->PlaySound("Music");
    // Had the shared record won, the line would read "MusicShared on SharedSound_0_Music".
    EXPECT_THAT(Plays(), ElementsAre("0 Music on Sound_0_Music"));
    EXPECT_THAT(audio->GetSoundNames("Feedback"), ElementsAre("Feedback1", "Feedback2"));
    // "Fact" exists only in the shared list, so the listing is empty although PlaySound("Fact")
    // below finds it.
    EXPECT_THAT(audio->GetSoundNames("Fact"), IsEmpty());
    EXPECT_THAT(audio->GetSoundNames("Nothing"), IsEmpty());
    audio->PlaySound("Fact");
    EXPECT_THAT(Plays(), ElementsAre("0 Music on Sound_0_Music", "0 Fact on SharedSound_2_Fact"));
}

TEST_F(Audio, SetVolumeReturnsTheVolumeBeforeItSoTheCallerCanRestoreIt) {
    audio->PlaySoundLoop("Music", 0.3f);
    const float before = audio->SetVolume("Music", 0.15f);
    EXPECT_FLOAT_EQ(before, 0.3f);
    EXPECT_FLOAT_EQ(audio->GetVolume("Music"), 0.15f);
    audio->StopSound("Music");
    // The volume belongs to the sound and not to one play: after a stop, a plain PlaySound still
    // starts at 0.15.
    audio->PlaySound("Music");
    EXPECT_FLOAT_EQ(platform::media::AudioLog::Current().Plays().back().Volume, 0.15f);
    // Putting the old value back returns 0.15, the volume in force just before this call.
    EXPECT_FLOAT_EQ(audio->SetVolume("Music", before), 0.15f);
    EXPECT_FLOAT_EQ(audio->GetVolume("Music"), 0.3f);
}

TEST_F(Audio, LoopingStartsOnlyFromAStoppedSound) {
    Sound* logo = audio->PlaySound("Logo");
    // Logo is already playing once through, so this call leaves its loop flag off and the sound
    // ends by itself at 2500 ms, the length of its clip.
    audio->PlaySoundLoop("Logo");
    EXPECT_FALSE(logo->Source()->Loop());
    bench.RunMs(2500);
    EXPECT_FALSE(logo->IsPlaying());
    audio->PlaySound("Logo");
    audio->StopSound("Logo");
    audio->PlaySoundLoop("Logo");
    // 6000 ms is more than two lengths of the 2.5 s clip, so only a looping sound can still be
    // playing.
    bench.RunMs(6000);
    EXPECT_TRUE(logo->IsPlaying());
    EXPECT_TRUE(logo->Source()->Loop());
    // The volume form sets the volume of a sound that already plays.
    audio->PlaySoundLoop("Logo", 0.5f);
    EXPECT_FLOAT_EQ(logo->Source()->Volume(), 0.5f);
}

// One play of the 2.5 s Logo clip: `from` and `to` are seconds within the clip, `stopsAt` is
// milliseconds from the call.
struct StopCase {
    const char* name;
    float from, to;
    std::int64_t stopsAt;  // -1: plays to its end
    bool warns;
};

class StopTimers : public Audio, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTimers, AStopTimerEndsThePlayAtToFromTheCall) {
    const StopCase& c = GetParam();
    Sound* logo = audio->PlaySound("Logo", c.from, c.to);
    std::int64_t stopped = -1;
    // The check comes before the step, so a sound stopped within the call is recorded as 0 and not
    // 1. Steps of 1 ms give the exact moment, and 3000 ms reaches past the end of the clip; a
    // sound that never stops leaves -1.
    for (std::int64_t ms = 0; ms <= 3000 && stopped < 0; ++ms) {
        if (!logo->IsPlaying()) stopped = NowMs();
        bench.RunMs(1);
    }
    // A play that no timer cuts short lasts for the rest of the clip: from 1.5 s that is (2.5 -
    // 1.5) * 1000 = 1000 ms.
    const std::int64_t clipEnd = static_cast<std::int64_t>((2.5f - c.from) * 1000);
    EXPECT_EQ(stopped, c.stopsAt < 0 ? clipEnd : c.stopsAt);
    EXPECT_EQ(Warnings().size(), c.warns ? 1u : 0u);
    // The text is read only where a warning is expected, since the list is empty in the other
    // cases.
    if (c.warns) {
        EXPECT_EQ(Warnings()[0], "Parameter 'to' is less than 'from' in PlaySound()");
    }
}

// A `to` of 0 with `from` 0 means no timer, while equal values of 1 make a timer of zero length
// that stops the sound at once. With `to` before `from` the timer is dropped with a warning and
// the clip plays out. The names become parts of the test names, so they must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StopTimers,
                         ::testing::Values(StopCase{"ZeroTimerStopsAtOnce", 1, 1, 0, false},
                                           StopCase{"NoTimer", 0, 0, -1, false},
                                           StopCase{"Section", 0.5f, 1.5f, 1000, false},
                                           StopCase{"ToBeforeFrom", 1.5f, 0.5f, -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Audio, CancellingAStopTimersTokenStopsTheSoundAtOnce) {
    CancellationTokenSource cts;
    Sound* logo = audio->PlaySound("Logo", 0, 2, cts.Token());
    bench.RunMs(300);
    cts.Cancel();
    // Read without moving the clock: the stop happens inside Cancel(), well before the timer's own
    // end at 2000 ms.
    EXPECT_FALSE(logo->IsPlaying());
    // Runs past the 2000 ms mark to show that nothing starts the sound again later.
    bench.RunMs(3000);
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Logo"), 1u);
}

TEST_F(Audio, TheUncancellableAwaitedPlayCompletesAtTheClipsEndWhateverHappensToTheSound) {
    audio->PlaySound("Logo");
    bench.RunMs(1000);
    // Already playing: not restarted, and the wait still counts the whole rest of the clip from the call.
    auto task = audio->PlaySoundAsync("Logo", 0.5f);
    audio->StopSound("Logo");
    EXPECT_EQ(CompletionMs(task), 1000 + 2000);
    EXPECT_EQ(Outcome(task), "ok");
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Logo"), 1u);
}

TEST_F(Audio, TheAwaitedPlayCompletesAtItsEndOrStopsAndEndsCancelledWhenCancelled) {
    // The token's source is a temporary that nobody cancels; it is there to select the form that
    // takes a token. Feedback2 runs its full 1500 ms.
    auto whole = audio->PlaySoundAsync("Feedback2", CancellationTokenSource().Token());
    EXPECT_EQ(CompletionMs(whole), 1500);
    EXPECT_EQ(Outcome(whole), "ok");

    // The clock is not reset between the parts of this test, so each part measures from its own
    // start.
    const auto t0 = NowMs();
    auto section = audio->PlaySoundAsync("Logo", 0.5f, 1.5f);
    EXPECT_EQ(CompletionMs(section), t0 + 1000);
    // The section ends 1.5 s into a 2.5 s clip, so silence here shows that the sound was stopped
    // and did not just run out.
    EXPECT_FALSE(SourceOf("Sound_1_Logo").IsPlaying());

    CancellationTokenSource cts;
    const auto t1 = NowMs();
    auto cancelled = audio->PlaySoundAsync("Music", cts.Token());
    At(t1 + 400, [&] { cts.Cancel(); });
    // The wait ends at the moment of cancellation, not at the end of the clip.
    EXPECT_EQ(CompletionMs(cancelled), t1 + 400);
    EXPECT_EQ(Outcome(cancelled), "canceled");
    EXPECT_FALSE(SourceOf("Sound_0_Music").IsPlaying());
}

TEST_F(Audio, AnAlreadyCancelledTokenStartsAndStopsTheSoundAndEndsCancelled) {
    CancellationTokenSource cts;
    cts.Cancel();
    auto task = audio->PlaySoundAsync("Logo", cts.Token());
    // The clock has not moved since the call: the task comes back already cancelled. The play is
    // still logged once, because the sound is started before it is stopped.
    EXPECT_EQ(Outcome(task), "canceled");
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Logo"), 1u);
    EXPECT_FALSE(SourceOf("Sound_1_Logo").IsPlaying());
}

TEST_F(Audio, AnAwaitedSectionEndingBeforeItsStartWarnsPlaysToTheEndAndFails) {
    // In this form the token comes before `from` and `to`. The failure is already in the returned
    // task, while the sound itself goes on playing from 1.5 s.
    auto task = audio->PlaySoundAsync("Logo", CancellationTokenSource().Token(), 1.5f, 0.5f);
    EXPECT_THAT(Warnings(), ElementsAre("Parameter 'to' is less than 'from' in PlaySound()"));
    EXPECT_EQ(Outcome(task), "ArgumentException: millisecondsDelay");
    // The sound is playing, so this only fetches its record. From 1.5 s there are 1000 ms left:
    // still playing at 999, ended one step later.
    Sound* logo = audio->PlaySound("Logo");
    bench.RunMs(999);
    EXPECT_TRUE(logo->IsPlaying());
    bench.RunMs(1);
    EXPECT_FALSE(logo->IsPlaying());
}

TEST_F(Audio, ANameInNoListIsReportedPlaysNothingAndFailsTheAwaitedForms) {
    EXPECT_EQ(audio->PlaySound("Nope"), nullptr);
    EXPECT_EQ(audio->PlaySoundLoop("Nope", 0.5f), nullptr);
    audio->StopSound("Nope");
    // Without a sound there is no earlier volume to hand back, so the result is 0.
    EXPECT_EQ(audio->SetVolume("Nope", 0.5f), 0);
    const auto plain = audio->PlaySoundAsync("Nope");
    const auto withToken = audio->PlaySoundAsync("Nope", CancellationTokenSource().Token());
    for (const auto& task : {plain, withToken}) {
        ASSERT_TRUE(task.IsFaulted());
        EXPECT_EQ(platform::core::FullText(task.Exception()), "ApplicationException: Sound 'Nope' not found");
    }
    // Six calls above, six warnings: each form reports the name once, and the two awaited forms
    // also fail their tasks with the same text.
    EXPECT_EQ(Warnings(), std::vector<std::string>(6, "Sound 'Nope' not found"));
    EXPECT_THAT(Plays(), IsEmpty());
}

TEST_F(Audio, ALoopSectionJumpsBackFromToToFromUntilCancelled) {
    CancellationTokenSource cts;
    // The first pass starts at 0, not at `from`: position 3 is reached at 3000 ms, and from then
    // on each pass runs from 1 to 3 in 2000 ms.
    audio->PlaySoundLoopSection("Music", 1, 3, cts.Token());
    Sound* music = audio->PlaySound("Music");
    std::vector<float> times;
    // At 2500 the first pass is at 2.5; at 3500, 500 ms after the first jump, it is at 1.5; 4999
    // is 1 ms before the second jump; 5500 is at 1.5 again.
    for (std::int64_t ms : {2500, 3500, 4999, 5500})
        At(ms, [&] { times.push_back(music->Source()->Time()); });
    At(6000, [&] { cts.Cancel(); });
    // One step past 6000, so that the cancellation set for that moment has run.
    bench.RunMs(6001);
    EXPECT_THAT(times, ElementsAre(2.5f, 1.5f, ::testing::FloatNear(2.999f, 1e-4f), 1.5f));
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(Audio, ALoopSectionEndingBeforeItsStartWarnsAndPlaysOn) {
    audio->PlaySoundLoopSection("Logo", 2, 1, {});
    // The message names the loop-section call, which tells it apart from the same mistake in
    // PlaySound().
    EXPECT_THAT(Warnings(), ElementsAre("Parameter 'to' is less than 'from' in PlaySoundLoopSection()"));
    bench.RunMs(2499);
    EXPECT_TRUE(audio->PlaySound("Logo")->IsPlaying());
}

TEST_F(Audio, RewardSoundsArePickedByTypeAndACancelledOneStopsAndCompletesNormally) {
    const Reward card(100, CardId::Warthog);
    const Reward outfit(50, OutfitId::ScubaPink);
    EXPECT_EQ(audio->GetRewardSoundArrayLength(card), 3);
    EXPECT_EQ(audio->GetRewardSoundArrayLength(outfit), 1);

    const Reward badge(0, BadgeId::OstreVan);
    // Both plays of the badge use one source: the second argument picks the clip, 0 for
    // BadgeReward1 and 1 for BadgeReward2. The third picks the record in the list for that reward
    // type.
    auto reveal = audio->PlayRewardSoundAsync(badge, 0, 0);
    EXPECT_EQ(CompletionMs(reveal), 1500);
    CancellationTokenSource cts;
    const auto t0 = NowMs();
    auto after = audio->PlayRewardSoundAsync(badge, 1, 0, cts.Token());
    At(t0 + 1000, [&] { cts.Cancel(); });
    EXPECT_EQ(CompletionMs(after), t0 + 1000);
    // Unlike a cancelled PlaySoundAsync(), this task ends as a success, so an awaiting caller
    // carries on.
    EXPECT_EQ(Outcome(after), "ok");
    EXPECT_THAT(Plays(), ElementsAre("0 BadgeReward1 on BadgeRewardSound_0_BadgeReward",
                                     "1500 BadgeReward2 on BadgeRewardSound_0_BadgeReward"));
    // The source is read 10 ms after the task has completed, not at the same moment.
    bench.RunMs(10);
    EXPECT_FALSE(audio->badgeRewardSounds[0].Source()->IsPlaying());

    // No list was filled for stars. The call warns and completes at once, where an unknown sound
    // name would fail the task.
    auto missing = audio->PlayRewardSoundAsync(Reward(350, StarsId::Stars20), 0, 0);
    EXPECT_EQ(Outcome(missing), "ok");
    EXPECT_THAT(Warnings(), ElementsAre("No reward sound 0 for Stars"));
}

TEST_F(Audio, ARandomPickPlaysOneOfTheNamedSounds) {
    std::map<std::string, int> picks;
    for (int i = 0; i < 200; ++i) {
        Sound* sound = AudioManager::PlayRandomSound({"Feedback1", "Feedback2"});
        ++picks[sound->name];
        // Stopped before the next pick, so each pass begins with neither sound playing.
        sound->Stop();
    }
    // Checked before the lookups below, because operator[] on a map would add a missing name and
    // hide that it was never picked.
    EXPECT_EQ(picks.size(), 2u);
    // An even pick gives about 100 of 200 with a standard deviation near 7, so a bound of 50 does
    // not fail by chance in practice.
    EXPECT_GT(picks["Feedback1"], 50);
    EXPECT_GT(picks["Feedback2"], 50);
}

TEST_F(Audio, ASecondServiceIsReportedAndTakesOver) {
    EXPECT_EQ(AudioManager::Instance(), audio);
    auto& second = Make<AudioManager>("Other", [](AudioManager&) {});
    // The newest instance wins; the first one is reported as an error and not as a warning, hence
    // the read by level.
    EXPECT_EQ(AudioManager::Instance(), &second);
    EXPECT_THAT(bench.Context().Log().Texts(platform::core::LogLevel::Error),
                ElementsAre("Multiple instances detected"));
}

}  // namespace
}  // namespace Ostrevan::testing
