// The trees-protected screen in the real "UIScene": its opening (rewound video, hidden parts, the tree
// count's words, the music swapped), the narration's thirteen steps on the clock with each wait and
// tween sampled, its end running the back action, back during a voice-over part, quick double backs,
// and the choice of the host's talking loop.

#include "avatar/tree_collection_view.h"

#include <gmock/gmock.h>

#include "avatar/cub_hub_view.h"
#include "avatar/testing/creator_fixture.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/content/asset_catalog.h"
#include "platform/media/audio_clip.h"
#include "platform/media/video_player.h"
#include "platform/tween/easing.h"
#include "shell/audio_manager.h"
#include "shell/local_audio.h"
#include "shell/view_manager.h"
#include "state/cub_store.h"

namespace Ostrevan::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string Tree = "Canvas/ViewManager/TreeCollectionView";

class TreeCollectionTest : public CreatorScreensTest {
protected:
    /// Signed out with one cub on the device, selected, holding `trees` trees.
    void StartWithTrees(int trees) {
        WriteDeviceCubs({{"Mia", 40}});
        Start();
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        for (int i = 0; i < trees; ++i)
            CubStore::SelectedCub()->Rewards.Add(std::make_shared<Reward>(100 * (i + 1), TreeId::Tree1));
    }
    /// Opens the view with a back action that records its moments; the moment it opened.
    std::int64_t Open() {
        const std::int64_t at = NowMs();
        ViewManager::OpenView("TreeCollectionView", std::make_shared<TreeCollectionViewArgs>(
                                                        [this] { backs.push_back(NowMs() - openAt); }));
        WaitUncovered("TreeCollectionView");
        openAt = at;
        return at;
    }
    void RunTo(std::int64_t ms) { RunMs(openAt + ms - NowMs()); }

    static float HostY() { return Object(Tree + "/HostContainer").GetTransform().LocalPosition().y; }
    static float CountScale() { return Object(Tree + "/TreeCount").GetTransform().LocalScale().x; }
    static platform::media::VideoPlayer& Video() {
        return *Object(Tree + "/VideoPlayer").GetComponent<platform::media::VideoPlayer>();
    }
    /// The host's talking track: its animation ("loop" when looping), "mixing out", or "none".
    static std::string Mouth() {
        auto& state = Object(Tree + "/HostContainer/Host")
                          .GetComponent<platform::anim::UiSkeleton>()
                          ->GetAnimationState();
        const auto entry = state.GetCurrent(1);
        if (!entry) return "none";
        if (entry->IsEmptyAnimation()) return "mixing out";
        return entry->AnimationName() + (entry->Loop() ? " loop" : "");
    }
    /// A part's length in milliseconds, from the shipped clip.
    static std::int64_t Length(const std::string& part) {
        return static_cast<std::int64_t>(platform::media::AudioClip::Load("TreeCollection" + part).Length() *
                                         1000);
    }
    static bool Playing(const std::vector<Sound>& sounds, std::string_view name) {
        for (const Sound& sound : sounds)
            if (sound.name == name) return sound.IsPlaying();
        return false;
    }
    static bool MusicPlaying() { return Playing(AudioManager::Instance()->sounds, "MusicUI"); }
    /// Whether a sound of the view's own bank plays.
    static bool BankPlaying(std::string_view name) {
        return Playing(Object(Tree + "/Audio").GetComponent<LocalAudio>()->Sounds, name);
    }
    /// The plays since the opening, as "{ms after} {clip}".
    std::vector<std::string> Plays() const { return PlaysSince(openAt); }

    std::int64_t openAt = 0;
    std::vector<std::int64_t> backs;
};

TEST_F(TreeCollectionTest, TheNarrationRunsItsThirteenStepsOnTheClockAndThenLeaves) {
    StartWithTrees(1);
    Open();
    EXPECT_EQ(TextOf(Tree + "/TreeCount/TextBox/Text"), "1 tree");
    EXPECT_EQ(HostY(), TreeCollectionView::HostHiddenY);
    EXPECT_EQ(Alpha(Tree + "/Logos"), 0);
    EXPECT_FALSE(MusicPlaying());

    // The moments each part starts: the waits between them are 500, 500 + 1000, 500 + 500, 500 + 500.
    const std::int64_t two = Length("1") + 500;
    const std::int64_t three = two + Length("2") + 1500;
    const std::int64_t four = three + Length("3") + 1000;
    const std::int64_t five = four + Length("4") + 1000;
    const std::int64_t end = five + Length("5");

    // 1: the video plays; the count fades in over 0.3 s and pops up over 2 s, elastically.
    RunTo(150);
    EXPECT_TRUE(Video().IsPlaying());
    EXPECT_NEAR(Alpha(Tree + "/TreeCount"), 0.5f, 0.02f);
    RunTo(1000);
    EXPECT_NEAR(CountScale(), platform::tween::Evaluate(platform::tween::Ease::OutElastic, 0.5f), 0.01f);
    // 2: the count fades out over 0.5 s while the host rises in 0.2 s.
    RunTo(Length("1") + 100);
    EXPECT_NEAR(HostY(), -1000, 25);
    RunTo(Length("1") + 250);
    EXPECT_NEAR(Alpha(Tree + "/TreeCount"), 0.5f, 0.02f);
    EXPECT_EQ(HostY(), 0);
    EXPECT_EQ(Mouth(), "none");
    // 3: 500 ms later the logos fade in and the host talks through part 2.
    RunTo(two + 150);
    EXPECT_NEAR(Alpha(Tree + "/Logos"), 0.5f, 0.02f);
    EXPECT_EQ(Mouth(), "buildSpeakLoop loop");
    // 4: the logos fade out and the mouth mixes out over 0.2 s.
    RunTo(two + Length("2") + 100);
    EXPECT_NEAR(Alpha(Tree + "/Logos"), 2.0f / 3, 0.02f);
    EXPECT_EQ(Mouth(), "mixing out");
    RunTo(two + Length("2") + 300);
    EXPECT_EQ(Mouth(), "none");
    // 5: 500 ms later the host sinks, and part 3 waits a second more with the host off screen.
    RunTo(two + Length("2") + 600);
    EXPECT_NEAR(HostY(), -1000, 25);
    RunTo(three);
    EXPECT_EQ(HostY(), TreeCollectionView::HostHiddenY);
    // 8: 500 ms after part 3 the host rises; 500 ms after that it talks through part 4.
    RunTo(three + Length("3") + 600);
    EXPECT_NEAR(HostY(), -1000, 25);
    RunTo(four + 10);
    EXPECT_EQ(Mouth(), "buildSpeakLoop loop");
    // 10, 11: the mouth stops, and 500 ms later the host sinks before part 5.
    RunTo(four + Length("4") + 300);
    EXPECT_EQ(Mouth(), "none");
    RunTo(four + Length("4") + 600);
    EXPECT_NEAR(HostY(), -1000, 25);
    RunTo(end + 100);

    EXPECT_THAT(
        Plays(),
        ElementsAre("0 TreeCollection1", "0 TreeCollectionVideoMusic", fmt::format("{} TreeCollection2", two),
                    fmt::format("{} TreeCollection3", three), fmt::format("{} TreeCollection4", four),
                    fmt::format("{} TreeCollection5", five), fmt::format("{} MusicUI", end)));
    // 13: the music is back and the back action ran, once, at the end.
    EXPECT_THAT(backs, ElementsAre(end));
    EXPECT_FALSE(BankPlaying("VideoMusic"));
    EXPECT_TRUE(MusicPlaying());
}

TEST_F(TreeCollectionTest, BackDuringThePartWithTheHostAwayStopsTheNarrationAndLeavesOnce) {
    StartWithTrees(0);
    Open();
    RunTo(Length("1") + Length("2") + 3000);  // inside part 3
    ASSERT_THAT(Plays().back(), EndsWith("TreeCollection3"));
    const std::int64_t tapAt = NowMs() - openAt;
    driver.Click(Tree + "/BackButton");
    RunTo(40'000);
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_NEAR(backs[0], tapAt, 5);
    std::vector<std::string> after;
    for (const std::string& play : PlaysSince(openAt + tapAt))
        after.push_back(play.substr(play.find(' ') + 1));
    EXPECT_THAT(after, ElementsAre("Tap", "MusicUI"));
    EXPECT_FALSE(BankPlaying("VideoMusic"));
    EXPECT_FALSE(BankPlaying("3"));
}

TEST_F(TreeCollectionTest, TwoQuickBackTapsRunTheBackActionTwice) {
    StartWithTrees(2);
    Open();
    RunTo(500);
    driver.Click(Tree + "/BackButton");
    driver.Click(Tree + "/BackButton");
    RunTo(30'000);
    EXPECT_EQ(backs.size(), 2u);
}

TEST_F(TreeCollectionTest, OnlyOneTreeIsATreeAndEachOpeningStartsAfresh) {
    StartWithTrees(0);
    const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
    struct Case {
        int add;
        const char* text;
    };
    for (const Case& c : {Case{0, "0 trees"}, Case{1, "1 tree"}, Case{1, "2 trees"}, Case{10, "12 trees"}}) {
        SCOPED_TRACE(c.text);
        for (int i = 0; i < c.add; ++i) cub->Rewards.Add(std::make_shared<Reward>(7000, TreeId::Tree1));
        Open();
        EXPECT_EQ(TextOf(Tree + "/TreeCount/TextBox/Text"), c.text);
        EXPECT_EQ(CountScale(), 0);
        EXPECT_EQ(Alpha(Tree + "/TreeCount"), 0);
        // The video plays from its first frame each time.
        RunMs(1000);
        EXPECT_TRUE(Video().IsPlaying());
        EXPECT_LE(Video().Frame(), Video().FrameRate() + 1);
        driver.Click(Tree + "/BackButton");
        ViewManager::OpenView("IntroVideoView");
        WaitUncovered("IntroVideoView");
    }
    // Reopened without arguments, it keeps the earlier back action.
    ViewManager::OpenView("TreeCollectionView");
    WaitUncovered("TreeCollectionView");
    driver.Click(Tree + "/BackButton");
    EXPECT_EQ(backs.size(), 5u);
}

TEST_F(TreeCollectionTest, FromTheHubItOpensBehindTheHubCurtainAndLeavesByItselfBackToTheHub) {
    StartWithTrees(3);
    ViewManager::OpenViewFade("CubHubView",
                              std::make_shared<CubHubViewArgs>([this] { backs.push_back(NowMs()); }));
    WaitUncovered("CubHubView");
    driver.Click("Canvas/ViewManager/CubHubView/ViewButtons/TreeCollectionButton");
    RunMs(100);
    EXPECT_TRUE(Shown("Canvas/ViewManager/CubHubTransition"));
    openAt = WaitUncovered("TreeCollectionView");
    EXPECT_EQ(TextOf(Tree + "/TreeCount/TextBox/Text"), "3 trees");
    // At the end of the narration the hub's own back action brings the hub back behind the curtain.
    ASSERT_TRUE(RunUntil([] { return Shown("Canvas/ViewManager/CubHubTransition"); }, 30'000));
    WaitUncovered("CubHubView");
    EXPECT_THAT(backs, IsEmpty());
    driver.Click("Canvas/ViewManager/CubHubView/BackButton");
    EXPECT_EQ(backs.size(), 1u);
}

// ---- the host's talking loop ----

struct MouthCase {
    std::vector<std::string> animations;
    std::string chosen;  // empty: none
};

class TreeHostTest : public TreeCollectionTest, public ::testing::WithParamInterface<MouthCase> {
protected:
    /// The host skeleton replaced, for this run, by one with the case's animations.
    void UseHost(const std::vector<std::string>& animations) {
        std::string list;
        for (const std::string& name : animations)
            list += fmt::format("{}{{\"name\": \"{}\", \"duration\": 0.5}}", list.empty() ? "" : ", ", name);
        platform::content::AssetCatalog::Current().Add(platform::content::Manifest::Parse(fmt::format(
            R"({{"label": "TestHost", "skeletons": {{"TreeCollectionHost": {{"skins": ["default"],
                "slots": [{{"name": "mouth", "color": "#FFFFFFFF"}}], "animations": [{}]}}}}}})",
            list)));
    }
};

TEST_P(TreeHostTest, TheLastSpeakingAnimationOfTheHostIsItsMouthLoop) {
    UseHost(GetParam().animations);
    StartWithTrees(0);
    Open();
    RunTo(Length("1") + 600);
    const auto& view = *Object(Tree).GetComponent<TreeCollectionView>();
    EXPECT_EQ(view.MouthLoopAnimation(), GetParam().chosen);
    if (GetParam().chosen.empty()) {
        EXPECT_EQ(Mouth(), "none");
        EXPECT_TRUE(Logged(
            testing_support::Warning("TreeCollectionView.InitMouthLoop() the host has no mouth loop")));
        // The narration goes on without it.
        RunTo(Length("1") + Length("2") + 3000);
        EXPECT_THAT(Plays().back(), EndsWith("TreeCollection3"));
    } else {
        EXPECT_EQ(Mouth(), GetParam().chosen + " loop");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, TreeHostTest,
    ::testing::Values(MouthCase{{"buildIdle", "buildMouthLoop"}, "buildMouthLoop"},
                      MouthCase{{"buildSpeakLoop", "buildIdle"}, "buildSpeakLoop"},
                      MouthCase{{"buildMouthLoop", "buildSpeakLoop", "buildIdle"}, "buildSpeakLoop"},
                      MouthCase{{"buildSpeakLoopSad", "buildMouthLoopHappy"}, "buildMouthLoopHappy"},
                      MouthCase{{"buildIdle", "buildWave"}, ""}));

}  // namespace
}  // namespace Ostrevan::testing
