// A screen's own sound bank: its sources, random picks by prefix, the shared play rules, and a prefix or
// name it does not hold.

#include "shell/local_audio.h"

#include <gmock/gmock.h>

#include <map>

#include "platform/core/cancellation.h"
#include "platform/core/error.h"
#include "shell/testing/sound_fixture.h"

namespace Ostrevan::testing {
namespace {

using ::testing::ElementsAre;

class Bank : public SoundTest {
protected:
    // The sounds are given in the configuring lambda because the list must not change once the
    // bank is set up. "Fact" starts with the same letter as the other two but lacks the prefix
    // "Feedback", so it shows up a pick that matches too loosely.
    void SetUp() override {
        SoundTest::SetUp();
        bank = &Make<LocalAudio>("CreatorView", [](LocalAudio& b) {
            b.Sounds = {Sound::Named("Feedback1"), Sound::Named("Feedback2"), Sound::Named("Fact")};
        });
    }
    LocalAudio* bank = nullptr;
};

// The index in each child's name is the sound's place in the bank, so this also pins the order of
// the children.
TEST_F(Bank, EachSoundHasASourceThatDoesNotPlayOnItsOwn) {
    std::vector<std::string> children;
    for (std::size_t i = 0; i < bank->GetTransform().ChildCount(); ++i) {
        auto& child = bank->GetTransform().GetChild(i).GetGameObject();
        children.push_back(child.Name());
        EXPECT_FALSE(child.GetComponent<platform::media::AudioSource>()->PlayOnAwake);
    }
    EXPECT_THAT(children, ElementsAre("Sound_0_Feedback1", "Sound_1_Feedback2", "Sound_2_Fact"));
}

// With two candidates each is expected 200 times in 400 picks, with a standard deviation of 10, so
// the bound of 150 lies five deviations below and chance alone hardly ever fails it.
TEST_F(Bank, ARandomPickByPrefixPlaysOnlyTheSoundsThatBeginWithItEachAsOften) {
    std::map<std::string, int> picks;
    for (int i = 0; i < 400; ++i) {
        platform::core::CancellationTokenSource cts;
        auto task = bank->PlayRandomSoundAsync("Feedback", cts.Token());
        // Read straight after the call with no clock run, so the play has to start before the task
        // is handed back.
        ++picks[platform::media::AudioLog::Current().Plays().back().Clip];
        cts.Cancel();
        EXPECT_TRUE(task.IsCanceled());
    }
    // Checked before the lookups below, because operator[] would add a missing name and change the
    // size.
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_GT(picks["Feedback1"], 150);
    EXPECT_GT(picks["Feedback2"], 150);
}

TEST_F(Bank, AnAwaitedPlayCompletesAtTheClipsEndAndAStopTimerCutsItShort) {
    auto task = bank->PlaySoundAsync("Feedback2", platform::core::CancellationToken());
    bench.RunUntil([&] { return task.IsCompleted(); });
    EXPECT_EQ(NowMs(), 1500);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    // From 0.5 s to 1 s leaves 500 ms of play: still sounding after 499 ms, stopped by the next
    // one.
    Sound* fact = bank->PlaySound("Fact", 0.5f, 1);
    bench.RunMs(499);
    EXPECT_TRUE(fact->IsPlaying());
    bench.RunMs(1);
    EXPECT_FALSE(fact->IsPlaying());
}

// Both tasks must already be faulted without the clock moving, and nothing may have reached the
// audio log.
TEST_F(Bank, APrefixOrNameTheBankDoesNotHoldIsReportedAndFailsTheAwaitedPlay) {
    auto prefix = bank->PlayRandomSoundAsync("Music");
    auto name = bank->PlaySoundAsync("Music", 0, 0);
    ASSERT_TRUE(prefix.IsFaulted());
    ASSERT_TRUE(name.IsFaulted());
    EXPECT_EQ(platform::core::FullText(prefix.Exception()),
              "ApplicationException: No sound begins with 'Music'");
    EXPECT_EQ(platform::core::FullText(name.Exception()), "ApplicationException: Sound 'Music' not found");
    EXPECT_THAT(Warnings(), ElementsAre("No sound begins with 'Music'", "Sound 'Music' not found"));
    EXPECT_TRUE(platform::media::AudioLog::Current().Plays().empty());
}

}  // namespace
}  // namespace Ostrevan::testing
