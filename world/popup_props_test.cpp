// The pop-up props on the virtual clock, every row of the table through one suite: the first frame's
// animation, "in" as the avatar comes and "out" as it goes, each resting in its last pose, and only the
// avatar's own collider counting; then the seal's skin drawn anew on every entry (never the first) and
// its taunt loop with its random waits and its end on leaving; scene data that is missing; the table's
// invariants and asset contract against the shipped manifests.

#include "world/popup_props.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/anim/skeleton_renderer.h"
#include "platform/physics/box_collider_2d.h"
#include "scenes/prop_parts.h"
#include "world/family_registry.h"
#include "world/testing/props.h"

namespace Ostrevan {

// Stands outside the unnamed namespace because GoogleTest finds PrintTo through the namespace of
// its argument's type. Moved inside, it would not be found and a failing row would print as raw
// bytes.
void PrintTo(const PopupPropRow& row, std::ostream* os) {
    *os << row.ClassName;
}

namespace {

using platform::anim::SkeletonRenderer;
using platform::anim::WorldSkeleton;
using platform::scene::GameObject;
using testing_support::Error;
using testing_support::NowMs;

class PopupPropTest : public world_testing::PropTest {
protected:
    /// The prop of `className` as the scene part builds it, at the origin, through its first frame.
    void Build(std::string_view className) {
        propObject = &Scenes::MakeProp(nullptr, className, Here);
        prop = propObject->GetComponent<PopupProp>();
        ASSERT_NE(prop, nullptr);
        RunFrames(2);
    }
    // The child's name comes from the row: "PolarBear" for the polar bear, and empty for the
    // walrus and the seal, whose skeleton sits on the prop's own object.
    SkeletonRenderer& Skeleton() const { return SkeletonOf(*propObject, prop->Row().SkeletonChild); }
    std::string Track() const { return Track0(Skeleton()); }
    /// Track 0 holds `animation` played once to its end, and the skeleton shows its last pose.
    ::testing::AssertionResult RestsIn(std::string_view animation) const {
        // Three things are checked in turn: the right entry played once, that entry at its end,
        // and its pose being the one shown. The last is separate because the track can hold an
        // entry while the skeleton still shows another pose.
        const auto entry = Skeleton().GetAnimationState().GetCurrent(0);
        if (!entry || entry->AnimationName() != animation || entry->Loop())
            return ::testing::AssertionFailure() << "track 0 plays " << Track();
        if (!entry->IsComplete()) return ::testing::AssertionFailure() << "not at its end yet";
        const auto* shown = Skeleton().GetSkeleton().ShownOnTrack(0);
        if (!shown || shown->Name() != animation)
            return ::testing::AssertionFailure() << "another pose shows";
        return ::testing::AssertionSuccess();
    }
    std::int64_t Ms(std::string_view animation) const { return DurationMs(Skeleton(), animation); }

    GameObject* propObject = nullptr;
    PopupProp* prop = nullptr;
};

// ---- every pop-up prop ----

class EveryPopupProp : public PopupPropTest, public ::testing::WithParamInterface<PopupPropRow> {
protected:
    void SetUp() override {
        PopupPropTest::SetUp();
        Build(GetParam().ClassName);
    }
    // Looks the row up in the table by class name, since the test's parameter is a copy that
    // ValuesIn made.
    const PopupPropRow& Row() const { return world_testing::TableRow<PopupProp>(GetParam().ClassName); }
};

// One scene runs through the whole test, so each step starts from what the last one left: the
// first frame, two contacts that must not count, a full visit, and a second entry that shows the
// first visit did not use the prop up.
TEST_P(EveryPopupProp, GoesInAsTheAvatarComesAndOutAsItGoesRestingInTheLastPoseOfEach) {
    const PopupPropRow& row = Row();
    if (row.FirstFrame.empty()) {
        EXPECT_EQ(Track(), "none") << "the scene's pose stands until the avatar comes";
    } else {
        EXPECT_EQ(Track(), Once(row.FirstFrame));
        RunMs(Ms(row.FirstFrame) + 200);
        EXPECT_TRUE(RestsIn(row.FirstFrame));
    }

    MoveAvatar({0, -5, 0});  // its collection collider, 5 above it, on the prop
    RunFrames(2);
    EXPECT_EQ(Track(), row.FirstFrame.empty() ? "none" : Once(row.FirstFrame))
        << "the collection collider is not the avatar";
    // The avatar leaves before the ball appears, so that the ball is the only body that could set
    // the prop off.
    MoveAvatar(Away);
    GameObject& ball = world_testing::MakeBody("Ball", Here);
    RunFrames(2);
    EXPECT_EQ(Track(), row.FirstFrame.empty() ? "none" : Once(row.FirstFrame)) << "nor is another body";
    platform::scene::Destroy(ball);

    MoveAvatar(Here);
    EXPECT_EQ(Track(), Once(row.In));
    // Looking halfway shows that the entry animation really runs and is not cut short by the idle
    // or by a jump to its end.
    RunMs(Ms(row.In) / 2);
    EXPECT_EQ(Track(), Once(row.In));
    // The two halves make up the full length, less 1 ms when the division drops a remainder. The
    // extra 20 ms covers that and carries the clock past the end.
    RunMs(Ms(row.In) / 2 + 20);
    // A taunting row cannot rest in its "in" pose, because the looping idle is already queued
    // behind it.
    if (row.Taunt.empty())
        EXPECT_TRUE(RestsIn(row.In));
    else
        EXPECT_EQ(Track(), Looping(row.TauntIdle)) << "the taunt loop follows the entry";

    MoveAvatar(Away);
    EXPECT_EQ(Track(), Once(row.Out));
    RunMs(Ms(row.Out) + 6000);  // longer than any taunt wait
    // The longest wait in the table is 4 s, so an idle or taunt still queued would have replaced
    // the "out" animation within the extra 6 s.
    EXPECT_TRUE(RestsIn(row.Out)) << "leaving ended what was queued";

    MoveAvatar(Here);
    EXPECT_EQ(Track(), Once(row.In)) << "every visit goes in again";
    EXPECT_TRUE(Exceptions().empty());
    EXPECT_EQ(NewErrors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, EveryPopupProp, ::testing::ValuesIn(PopupProp::Rows()),
                         world_testing::RowName<PopupPropRow>);

// ---- the seal ----

class SealTest : public PopupPropTest {
protected:
    void SetUp() override {
        PopupPropTest::SetUp();
        Build("Ostrevan::Arctic::Seal");
    }
    // Gives the worn skin's index in the skeleton's list, found by name. No skin gives -1 and a
    // skin outside the list -2, and both fail the check for at least 1.
    int WornSkin() const {
        const auto* worn = Skeleton().GetSkeleton().GetSkin();
        if (!worn) return -1;
        const auto skins = Skeleton().Data().Skins();
        for (std::size_t i = 0; i < skins.size(); ++i)
            if (skins[i].Name() == worn->Name()) return static_cast<int>(i);
        return -2;
    }
};

TEST_F(SealTest, EveryEntryWearsASkinDrawnAnewNeverTheFirstWithTheSlotsInTheirSetupPose) {
    const int skinCount = static_cast<int>(Skeleton().Data().Skins().size());
    // Two skins besides the first are needed for the draw to mean anything. With only one, index 1
    // would come up on each visit and the last check would pass without any chance involved.
    ASSERT_GE(skinCount, 3);
    auto& slot = Skeleton().GetSkeleton().Slots()[0];
    const auto setup = slot.GetColor();
    std::set<int> drawn;
    // Forty visits make a missed skin very unlikely: with two skins to draw from evenly, the
    // chance is 2 in 2^40.
    for (int visit = 0; visit < 40; ++visit) {
        // Paints the slot red before each entry, so that finding the setup colour afterwards shows
        // the entry put it back, not merely that nobody had changed it.
        slot.SetColor({1, 0, 0, 1});
        MoveAvatar(Here);
        const int worn = WornSkin();
        EXPECT_GE(worn, 1) << "visit " << visit;
        EXPECT_LT(worn, skinCount);
        EXPECT_EQ(prop->SkinIndex(), worn);
        EXPECT_EQ(slot.GetColor(), setup) << "the slots are back in their setup pose";
        drawn.insert(worn);
        MoveAvatar(Away);
    }
    // Built from index 1 up, so with 4 skins it holds 1, 2 and 3. Comparing whole sets catches
    // both a skin that never comes up and one that should not.
    std::set<int> everyButTheFirst;
    for (int i = 1; i < skinCount; ++i) everyButTheFirst.insert(i);
    EXPECT_EQ(drawn, everyButTheFirst) << "every other skin comes up";
}

TEST_F(SealTest, TheTauntLoopIdlesAndTauntsAfterWholeSecondWaitsUntilTheAvatarLeaves) {
    const std::int64_t idleMs = Ms("buildIdle");
    MoveAvatar(Here);
    const std::int64_t entered = NowMs();
    // Each change of track 0's entry: what starts and when.
    std::vector<std::pair<std::string, std::int64_t>> starts;
    // Starts out as the "in" animation's entry, which is therefore not recorded, and starts[0] is
    // the first idle.
    auto current = Skeleton().GetAnimationState().GetCurrent(0);
    std::size_t taunts = 0;
    // The time limit keeps a stalled loop from running forever. It allows 10 s for each of the 40
    // taunts, against a wait of at most 4 s plus the taunt itself.
    while (taunts < 40 && NowMs() - entered < 400'000) {
        RunFrames(1);
        const auto now = Skeleton().GetAnimationState().GetCurrent(0);
        // Compares the entries themselves and not their names, so an animation that follows itself
        // would still count as a new start.
        if (now == current) continue;
        current = now;
        starts.emplace_back(now->AnimationName() + (now->Loop() ? " looping" : " once"), NowMs());
        if (now->AnimationName() == "idleTaunt") ++taunts;
    }
    ASSERT_EQ(taunts, 40u);
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0].first, "buildIdle looping");
    EXPECT_NEAR(starts[0].second - entered, Ms("buildIn"), 25) << "the idle follows the entry";

    std::set<std::int64_t> waits;
    // Begins at 1 because each start is measured from the one before it. Idles and taunts must
    // alternate strictly, so two of a kind in a row fail one of the two name checks.
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const auto& [before, beforeMs] = starts[i - 1];
        const auto& [what, at] = starts[i];
        if (what == "idleTaunt once") {
            ASSERT_EQ(before, "buildIdle looping");
            // A wait of 0 follows the end of the idle's pass; any other counts from the idle's start.
            // Starts are seen at frame ends, up to a frame late.
            const std::int64_t wait = (at - beforeMs + 50) / 100 * 100;
            // The wait is rounded to the nearest 100 ms to drop the frame's lateness: 2016 gives
            // 2066 / 100 * 100 = 2000. The idle's length must itself be a multiple of 100 to
            // match.
            EXPECT_TRUE(wait == idleMs || (wait % 1000 == 0 && wait >= 1000 && wait <= 4000)) << wait;
            waits.insert(wait);
        } else {
            EXPECT_EQ(what, "buildIdle looping");
            ASSERT_EQ(before, "idleTaunt once");
            EXPECT_NEAR(at - beforeMs, Ms("idleTaunt"), 25) << "the idle follows each taunt";
        }
    }
    // A drawn delay of 0 shows up as idleMs, and 1 to 4 as whole thousands. A missing 4000 would
    // mean that the draw leaves out its upper end.
    EXPECT_EQ(waits, (std::set<std::int64_t>{1000, idleMs, 2000, 3000, 4000})) << "waits of 0 to 4 s";

    // The loop above stops as the 40th taunt starts, so the avatar leaves in the middle of a
    // taunt. The taunt it cuts off must not go on to queue another idle.
    MoveAvatar(Away);
    EXPECT_EQ(Track(), "buildOut once");
    EXPECT_EQ(Skeleton().GetAnimationState().GetCurrent(0)->Next(), nullptr) << "the queue is dropped";
    RunMs(10'000);
    EXPECT_TRUE(RestsIn("buildOut"));
}

// ---- scene data that is missing ----

constexpr const char* kOddSeals = R"({"label": "OddSeals", "skeletons": {
  "OneSkinSeal": {"skins": ["default"], "slots": [],
    "animations": [{"name": "buildOut", "duration": 0.7}, {"name": "buildIn", "duration": 0.9},
                   {"name": "buildIdle", "duration": 1.5}, {"name": "idleTaunt", "duration": 1.2}]},
  "MuteSeal": {"skins": ["default", "seal/Grey"], "slots": [], "animations": []}}})";

// Each of the two odd skeletons lacks one thing: OneSkinSeal has its animations but no second
// skin, and MuteSeal has a second skin but no animations.
class PopupPropScenes : public PopupPropTest {
protected:
    void SetUp() override {
        testManifest = kOddSeals;
        PopupPropTest::SetUp();
    }
    /// A prop built by hand with its trigger and the skeleton `asset` on its own object (none when empty).
    void BuildByHand(const PopupPropRow& row, const std::string& asset) {
        // Stays inactive while it is put together, because Awake takes the skeleton and has to
        // find it already there.
        propObject = &GameObject::Create("Prop", nullptr, false);
        if (!asset.empty()) propObject->AddComponent<WorldSkeleton>(asset);
        auto& trigger = propObject->AddComponent<platform::physics::BoxCollider2D>();
        trigger.Size = {Scenes::PopupTriggerSize, Scenes::PopupTriggerSize};
        trigger.IsTrigger = true;
        // The prop keeps a reference to the row, not a copy, so the row must outlive it. Pass one
        // from the table, not a temporary.
        prop = &propObject->AddComponent<PopupProp>(row);
        propObject->SetActive(true);
        RunFrames(2);
    }
};

TEST_F(PopupPropScenes, MissingSkinsSkeletonsAndAnimationsAreLoggedAndNeverThrow) {
    BuildByHand(world_testing::TableRow<PopupProp>("Ostrevan::Arctic::Seal"), "OneSkinSeal");
    MoveAvatar(Here);
    EXPECT_TRUE(Logged(Error("Ostrevan::Arctic::Seal has 1 skins, needs more than 1")));
    // The draw found nothing to choose from, and this new prop had no earlier index to keep.
    EXPECT_EQ(prop->SkinIndex(), std::nullopt);
    EXPECT_EQ(Track(), "buildIn once") << "the seal still comes in, in the skin it wears";
    // Stepping off makes the next arrival a new entry for the prop built below. The first seal is
    // not destroyed, but the messages name the skeleton and so tell the two apart.
    MoveAvatar(Away);

    BuildByHand(world_testing::TableRow<PopupProp>("Ostrevan::Arctic::Seal"), "MuteSeal");
    EXPECT_TRUE(Logged(Error("Ostrevan::Arctic::Seal no animation buildOut on MuteSeal")));
    MoveAvatar(Here);
    EXPECT_TRUE(Logged(Error("Ostrevan::Arctic::Seal no animation buildIn on MuteSeal")));
    EXPECT_TRUE(Logged(Error("Ostrevan::Arctic::Seal no animation idleTaunt on MuteSeal")));
    // With two skins only index 1 can be drawn, so the result is certain. The skin is worn
    // although no animation can play.
    EXPECT_EQ(prop->SkinIndex(), 1);
    MoveAvatar(Away);

    propObject = &GameObject::Create("PolarBear without its child", nullptr, false);
    auto& trigger = propObject->AddComponent<platform::physics::BoxCollider2D>();
    trigger.IsTrigger = true;
    // Here prop is not set again and still points to the seal before, so the checks below use only
    // the log.
    FamilyRegistry::AddComponent(*propObject, "Ostrevan::Arctic::PolarBear");
    propObject->SetActive(true);
    // No frame has run yet: Awake runs within SetActive, so its message is already there.
    EXPECT_TRUE(Logged(Error("Ostrevan::Arctic::PolarBear.Awake() no skeleton for polarBear")));
    MoveAvatar(Here);
    MoveAvatar(Away);
    EXPECT_TRUE(Exceptions().empty());
}

// ---- the shipped manifests ----

TEST_F(PopupPropTest, EverySkeletonOfTheRowsHasTheirAnimationsAndTheSkinsTheyDrawFrom) {
    for (const PopupPropRow& row : PopupProp::Rows()) {
        SCOPED_TRACE(std::string(row.ClassName));
        const platform::content::Manifest manifest = world_testing::LocationManifest(row.Location);
        const auto skeleton = manifest.Skeletons.find(row.SkeletonName);
        ASSERT_NE(skeleton, manifest.Skeletons.end()) << row.SkeletonName << " in " << manifest.Label;
        // An empty name means that the row leaves that step out, as the polar bear does with its
        // first frame, so there is nothing to look for.
        for (std::string_view name : {row.FirstFrame, row.In, row.Out, row.TauntIdle, row.Taunt})
            if (!name.empty()) {
                EXPECT_NE(skeleton->second.FindAnimation(name), nullptr) << name;
            }
        if (row.RedrawsSkin) {
            // Two is the least a redraw can work with, as index 0 is left out. A single skin gives
            // the "needs more than 1" error.
            EXPECT_GE(skeleton->second.Skins.size(), 2u) << "a skin besides the first to draw";
        }
    }
}

}  // namespace
}  // namespace Ostrevan
