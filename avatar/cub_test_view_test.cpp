// The avatar test screen in the scene that starts with it: the test sets dressed on both rows (helmets on
// the small row only), the animation buttons with each row's exception, the directions, the timed
// sequence sampled mid-way through every step, and the scooter queue on the small row alone.

#include "avatar/cub_test_view.h"

#include <gmock/gmock.h>

#include "avatar/cub_skeleton.h"
#include "avatar/testing/cub_screens_fixture.h"

namespace Ostrevan::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

constexpr const char* View = "Canvas/ViewManager/CubTestView";

// Starts the cub test scene for each test, so the toggles and rows begin in the scene's own state.
// The helpers look the screen up by path at every call and keep no pointer to it.
class CubTest : public CubScreensTest {
protected:
    void SetUp() override {
        CubScreensTest::SetUp();
        Start(std::string(Scenes::CubTestSceneName));
    }
    static CubTestView& Screen() { return *Object(View).GetComponent<CubTestView>(); }
    // Part names in the skin's own order, so a test can compare a whole look or search it for one
    // part.
    static std::vector<std::string> Parts(CubSkeleton& avatar) {
        return avatar.GetSkeleton()->GetSkin()->Parts();
    }
    static std::string Playing(CubSkeleton& avatar) {
        // Reads track 0, the one the screen plays on. A looping "buildIdle" gives "buildIdle loop"
        // and an empty track gives "none".
        const auto entry = avatar.AnimationState()->GetCurrent(0);
        return entry ? entry->AnimationName() + (entry->Loop() ? " loop" : "") : "none";
    }
    /// What each row plays, as "small / large" when every avatar of a row plays the same.
    static std::string Rows() {
        auto row = [](const std::vector<CubSkeleton*>& avatars) {
            // at() throws on an empty row, so a scene without avatars fails the test instead of
            // counting as uniform.
            std::string first = Playing(*avatars.at(0));
            for (CubSkeleton* avatar : avatars)
                if (Playing(*avatar) != first) return std::string("mixed");
            return first;
        };
        return row(Screen().SmallRow()) + " / " + row(Screen().LargeRow());
    }
    static std::string Text(const char* name) {
        return Object(fmt::format("{}/{}", View, name)).GetComponent<platform::ui::Text>()->GetText();
    }
    void Press(const std::string& path) { driver.Click(fmt::format("{}/{}", View, path)); }
};

TEST_F(CubTest, TheOpeningDressesBothRowsWithTheRegularSetStandingStill) {
    const auto heads = CubSkeleton::Heads();
    const char* bodies[] = {"Body/body1Outfit1", "Body/body1Outfit2", "Body/body1Outfit3"};
    ASSERT_EQ(Screen().SmallRow().size(), 12u);
    ASSERT_EQ(Screen().LargeRow().size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // The comparison is exact, so an extra part or another order fails too. For i = 4 the body
        // is bodies[1], "Body/body1Outfit2". The heads are indexed without wrapping, so there must
        // be at least twelve.
        const std::vector<std::string> look{"baseSkeleton", "face", std::string(heads[i].Head),
                                            bodies[i % 3]};
        EXPECT_EQ(Parts(*Screen().SmallRow()[i]), look);
        EXPECT_EQ(Parts(*Screen().LargeRow()[i]), look);
        // The part names carry no colours, so these are read from the cub. For i = 11 they are
        // hair 1, skin 3 and outfit 1.
        const Cub& cub = *Screen().Set(0)[i];
        EXPECT_EQ(cub.Name, "Cub1");
        EXPECT_EQ(cub.HairColorIndex, static_cast<int>(i % 10));
        EXPECT_EQ(cub.SkinColorIndex, static_cast<int>(i % 4));
        EXPECT_EQ(cub.OutfitColorIndex, static_cast<int>(i % 5));
    }
    EXPECT_EQ(Rows(), "buildStill / buildStill");
    EXPECT_FALSE(Screen().IsBusy());
}

TEST_F(CubTest, EachOutfitSetDressesItsBodyAndColoursAndHelmetsGoOnTheSmallRowOnly) {
    struct Case {
        const char* button;
        const char* body;
        int outfitBase;
    };
    // Keeps the order of SetRows without "regular", because the set index below is derived from
    // the position in this array.
    const Case cases[] = {{"safari", "Body/safari", 5},
                          {"scuba", "Body/scuba", 11},
                          {"inuit", "Body/inuit", 8},
                          {"tuxedo", "Body/tuxedo", 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Press(fmt::format("Outfits/{}", c.button));
        for (std::size_t i = 0; i < 12; ++i) {
            EXPECT_THAT(Parts(*Screen().SmallRow()[i]), Contains(c.body));
            // The pointer difference is the case's position, and adding 1 skips "regular". Scuba
            // is at position 1, so this reads Set(2), where i = 11 expects 11 + 11 % 3 = 13.
            EXPECT_EQ(Screen().Set(&c - cases + 1)[i]->OutfitColorIndex,
                      c.outfitBase + static_cast<int>(i % 3));
        }
    }
    // This only flips the toggle; the helmets go on when the outfit click after it runs SetupCubs.
    Press("HelmetCheckbox");
    Press("Outfits/safari");
    const auto heads = CubSkeleton::Heads();
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_THAT(Parts(*Screen().SmallRow()[i]), Contains(std::string(heads[i].Helmet)));
        // The large avatar wears the hat of the same head entry, which shows that the helmet flag
        // did not reach it.
        EXPECT_THAT(Parts(*Screen().LargeRow()[i]), Contains(std::string(heads[i].Hat)));
        EXPECT_THAT(Parts(*Screen().LargeRow()[i]), Not(Contains(std::string(heads[i].Helmet))));
    }
    // A name that is no set changes nothing.
    const auto before = Parts(*Screen().SmallRow()[0]);
    // Calls the handler directly, so the name can be one that matches no row of SetRows.
    Screen().HandleOutfitClick("pirate");
    EXPECT_EQ(Parts(*Screen().SmallRow()[0]), before);
}

TEST_F(CubTest, AnimationButtonsPlayOnTheRowsSwitchedOnWithEachRowsException) {
    struct Case {
        const char* button;
        bool loop;
        const char* rows;
    };
    // "buildWave" is replaced on the small row and the scooter names on the large one. The fourth
    // case also shows that the replacement takes over the loop setting, as "buildStill loop".
    const Case cases[] = {
        {"buildIdle", false, "buildIdle / buildIdle"},
        {"buildIdle", true, "buildIdle loop / buildIdle loop"},
        {"buildWave", false, "buildStill / buildWave"},
        {"buildScoot", true, "buildScoot loop / buildStill loop"},
        {"buildScootBlocked", false, "buildScootBlocked / buildStill"},
    };
    // Mirrors the LoopCheckbox, which has to start off. The box is pressed only when a case needs
    // the other state, which happens four times here.
    bool loop = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (c.loop != loop) {
            Press("LoopCheckbox");
            loop = c.loop;
        }
        Press(fmt::format("Animations/{}", c.button));
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Text("TextAnimation"), c.button);
    }
    // With the large row off only the small one changes.
    Press("LargeCheckbox");
    Press("Animations/buildSwimIdle");
    // The large row still stands from the last case, where "buildStill" replaced
    // "buildScootBlocked".
    EXPECT_EQ(Rows(), "buildSwimIdle / buildStill");
}

// The facing is read from the skeleton's horizontal scale, -1 for left and 1 for right.
TEST_F(CubTest, LeftAndRightMirrorEveryAvatar) {
    Press("LeftButton");
    EXPECT_EQ(Text("TextDirection"), "Left");
    for (CubSkeleton* avatar : Screen().SmallRow()) EXPECT_EQ(avatar->GetSkeleton()->ScaleX(), -1);
    for (CubSkeleton* avatar : Screen().LargeRow()) EXPECT_EQ(avatar->GetSkeleton()->ScaleX(), -1);
    Press("RightButton");
    EXPECT_EQ(Text("TextDirection"), "Right");
    for (CubSkeleton* avatar : Screen().LargeRow()) EXPECT_EQ(avatar->GetSkeleton()->ScaleX(), 1);
}

TEST_F(CubTest, TestAllPlaysItsTimedSequenceOnceAtATime) {
    Press("TestAllButton");
    // Takes the sequence to have begun 1 ms before the press returned; every sample time counts
    // from here.
    const std::int64_t startedAt = NowMs() - 1;
    EXPECT_TRUE(Screen().IsBusy());
    // Mid-way through each step, what the rows play and what the label says.
    std::vector<std::string> samples;
    std::int64_t at = 0;
    for (const CubTestView::Step& step : CubTestView::TestAllSteps) {
        // The closing step lasts 0 ms and has no middle, so it gets no sample and is checked after
        // the run. For the third step `at` is 5,000, which puts the sample at 6,500 ms.
        if (step.DurationMs > 0)
            At(startedAt + at + step.DurationMs / 2,
               [&] { samples.push_back(Rows() + " " + Text("TextAnimation")); });
        at += step.DurationMs;
    }
    // This lands in the fourth step, which runs from 8,000 to 12,000 ms. A second sequence started
    // here would mix its steps into the later samples.
    RunMs(10'000);
    Press("TestAllButton");  // ignored while the sequence runs
    // Stops about 10 ms short of the end, and the next run goes about 10 ms past it, so the flag
    // has to clear within that window.
    RunMs(at - 10'000 - 10);
    EXPECT_TRUE(Screen().IsBusy());
    RunMs(20);
    EXPECT_FALSE(Screen().IsBusy());
    EXPECT_EQ(Rows(), "buildSelected / buildSelected");
    EXPECT_THAT(samples,
                ElementsAre("buildStill / buildStill buildStill",
                            "buildOutfitSelection / buildOutfitSelection buildOutfitSelection",
                            "buildIdle loop / buildIdle loop buildIdle",
                            "buildWalkMainBack1 loop / buildWalkMainBack1 loop buildWalkMainBack1",
                            "buildWalkMainFront1 loop / buildWalkMainFront1 loop buildWalkMainFront1",
                            "buildWalkMainSide1 loop / buildWalkMainSide1 loop buildWalkMainSide1",
                            "buildSwimIdle loop / buildSwimIdle loop buildSwimIdle",
                            "buildSwimBack loop / buildSwimBack loop buildSwimBack",
                            "buildSwimFront loop / buildSwimFront loop buildSwimFront",
                            "buildSwimSide loop / buildSwimSide loop buildSwimSide",
                            "buildStill / buildStill buildStill"));
    // Pins the total, so a changed duration in TestAllSteps shows up here.
    EXPECT_EQ(at, 38'000);
}

TEST_F(CubTest, TheScooterTestQueuesItsRunOnTheSmallRowAndLeavesTheLargeRowAlone) {
    const auto lookBefore = Parts(*Screen().SmallRow()[0]);
    Press("TestScooterButton");
    EXPECT_EQ(Text("TextAnimation"), "Test Scooter");
    EXPECT_EQ(Rows(), "buildScootIdle / buildStill");
    // The toggles changed, the looks did not.
    EXPECT_EQ(Parts(*Screen().SmallRow()[0]), lookBefore);
    EXPECT_TRUE(Screen().HelmetCheckbox->IsOn());
    EXPECT_TRUE(Screen().SmallCheckbox->IsOn());
    EXPECT_FALSE(Screen().LargeCheckbox->IsOn());
    // Walks from the entry now playing along Next. The one set directly and the eight queued plays
    // make nine, none of them looping.
    for (CubSkeleton* avatar : Screen().SmallRow()) {
        std::vector<std::string> queue;
        for (auto entry = avatar->AnimationState()->GetCurrent(0); entry; entry = entry->Next())
            queue.push_back(entry->AnimationName() + (entry->Loop() ? " loop" : ""));
        EXPECT_THAT(queue, ElementsAre("buildScootIdle", "buildScootIdle", "buildScootStart", "buildScoot",
                                       "buildScoot", "buildScootBlocked", "buildScootIdle", "buildScoot",
                                       "buildScoot"));
    }
    // Each follows the end of the one before: 1.5 s in, the second idle plays.
    RunMs(1600);
    EXPECT_EQ(Rows(), "buildScootIdle / buildStill");
    RunMs(1500);
    EXPECT_EQ(Rows(), "buildScootStart / buildStill");
}

}  // namespace
}  // namespace Ostrevan::testing
