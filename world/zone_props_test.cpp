// The zone props on the virtual clock, every row of the table through one suite: the idle on the first
// frame, the event repeating while the avatar stays in the "Tripwire" zone, entering during an event
// changing nothing, leaving letting it finish before the idle; then the rows' variants (the instance of
// the rows that register one, the crocodiles' snap, the field stumps' pacing, a list of two names), scene
// data that is missing, and the table's invariants and asset contract against the shipped manifests.

#include "world/zone_props.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/skeleton_renderer.h"
#include "platform/physics/circle_collider_2d.h"
#include "scenes/prop_parts.h"
#include "world/family_registry.h"
#include "world/testing/props.h"
#include "world/tripwire.h"

namespace Ostrevan {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the row's own
// namespace and not in the unnamed one below. Without it a failing parameterised test would print
// the row as raw bytes.
void PrintTo(const ZonePropRow& row, std::ostream* os) {
    *os << row.ClassName;
}

namespace {

using platform::anim::SkeletonRenderer;
using platform::anim::TrackEntry;
using platform::anim::WorldSkeleton;
using platform::scene::GameObject;
using testing_support::Error;
using testing_support::LogLevel;
using testing_support::NowMs;

// The helpers below read `propObject` and `prop`, which follow the last prop built. Building
// another one leaves the earlier prop in the scene, and the instance test relies on that.
class ZonePropTest : public world_testing::PropTest {
protected:
    /// The prop of `className` as the scene part builds it, at the origin, through its first frame.
    void Build(std::string_view className) {
        propObject = &Scenes::MakeProp(nullptr, className, Here);
        prop = propObject->GetComponent<ZoneProp>();
        ASSERT_NE(prop, nullptr);
        RunFrames(2);
    }
    // `index` must stay below the row's `SkeletonCount`. The array has room for three, and an
    // unused entry has an empty `Child`, which would read as the prop's own object.
    SkeletonRenderer& Skeleton(std::size_t index) const {
        return SkeletonOf(*propObject, prop->Row().Skeletons[index].Child);
    }
    /// What track 0 of every skeleton of the prop plays.
    std::vector<std::string> Tracks() const {
        // The strings come in the row's skeleton order and carry the play mode, so "Idle looping"
        // and "Idle once" compare as different.
        std::vector<std::string> out;
        for (std::size_t i = 0; i < prop->Row().SkeletonCount; ++i) out.push_back(Track0(Skeleton(i)));
        return out;
    }
    // One copy of `what` per skeleton, to compare with `Tracks()`: for three stumps, All("Event
    // once") holds the text three times, so a single stump out of step fails the comparison.
    std::vector<std::string> All(const std::string& what) const {
        return std::vector<std::string>(prop->Row().SkeletonCount, what);
    }
    // The tests compare these pointers to tell a restarted event from a running one, as both have
    // the same animation name. Holding the shared pointer keeps an old entry alive, so a new one
    // cannot turn up at its address.
    std::shared_ptr<TrackEntry> Paced() const {
        return Skeleton(prop->Row().Pacer).GetAnimationState().GetCurrent(0);
    }
    // The pacer's duration is the length of the whole cycle, since its completion starts the next
    // event. Only the first event name is measured, so the test with two names uses its own
    // figures.
    std::int64_t EventMs() const { return DurationMs(Skeleton(prop->Row().Pacer), prop->Row().Events()[0]); }

    GameObject* propObject = nullptr;
    ZoneProp* prop = nullptr;
};

// ---- every zone prop ----

class EveryZoneProp : public ZonePropTest, public ::testing::WithParamInterface<ZonePropRow> {
protected:
    void SetUp() override {
        ZonePropTest::SetUp();
        Build(GetParam().ClassName);
    }
    const ZonePropRow& Row() const { return world_testing::TableRow<ZoneProp>(GetParam().ClassName); }
};

// With a 2000 ms event: the step out and in happens at about 1000, the second event starts at 2000
// and is some 40 ms old when checked. The avatar leaves a quarter into it; about 1560 ms in it
// still plays, and 1000 ms later it has ended and the idle loops.
TEST_P(EveryZoneProp, TheEventRepeatsWhileTheAvatarStaysAndLeavingLetsItFinishBeforeTheIdle) {
    const ZonePropRow& row = Row();
    // This first name is expected at each replay below, so the suite fits rows with a single event
    // name. A row with two would play `Events()[1]` at the second start and fail here.
    const std::string event = Once(row.Events()[0]);
    EXPECT_EQ(Tracks(), All(Looping(row.Idle))) << "the first frame starts the idle";
    EXPECT_FALSE(prop->InZone());

    MoveAvatar(Here);
    EXPECT_TRUE(prop->InZone());
    EXPECT_TRUE(prop->IsAnimating());
    EXPECT_EQ(Tracks(), All(event));
    const auto first = Paced();
    for (std::size_t i = 0; i < row.SkeletonCount; ++i) {
        // `Next()` is the entry queued behind the current one on the same track. A prop with one
        // skeleton takes only the pacer branch.
        const auto next = Skeleton(i).GetAnimationState().GetCurrent(0)->Next();
        if (i == row.Pacer) {
            EXPECT_EQ(next, nullptr) << "the pacer queues nothing";
        } else {
            // Stops the test on null, because the next two lines dereference the entry.
            ASSERT_NE(next, nullptr) << "skeleton " << i << " queues its idle behind the event";
            EXPECT_EQ(next->AnimationName(), row.Idle);
            EXPECT_TRUE(next->Loop());
        }
    }

    // Half-way through, the avatar steps out and back in: the event runs on untouched.
    RunMs(EventMs() / 2);
    MoveAvatar(Away);
    MoveAvatar(Here);
    EXPECT_EQ(Paced(), first);
    // Moving the avatar runs the clock too; the extra 40 ms stand for the two moves since the
    // half-way point. A restarted event would show a track time near zero.
    EXPECT_NEAR(first->TrackTime() * 1000, EventMs() / 2 + 40, 25);

    // Staying, the next event follows back to back.
    RunMs(EventMs() / 2);
    const auto second = Paced();
    EXPECT_NE(second, first);
    EXPECT_EQ(Tracks(), All(event));
    // A small track time shows that the second event began right at the first one's completion,
    // with no idle in between.
    EXPECT_LT(second->TrackTime(), 0.05);
    EXPECT_TRUE(prop->IsAnimating());

    // Leaving during it lets it finish; then the idle loops.
    RunMs(EventMs() / 4);
    MoveAvatar(Away);
    EXPECT_FALSE(prop->InZone());
    EXPECT_EQ(Paced(), second) << "leaving does not cut the event";
    RunMs(EventMs() / 2);
    EXPECT_EQ(Paced(), second);
    RunMs(EventMs() / 2);
    EXPECT_EQ(Tracks(), All(Looping(row.Idle)));
    EXPECT_FALSE(prop->IsAnimating());

    // Coming back plays the event again (the list's next name; with one name, the same one).
    RunMs(500);
    MoveAvatar(Here);
    EXPECT_EQ(Tracks(), All(event));
    // With one name the index is back at 0 after each start, whether it wraps at the list's end or
    // is not kept at all.
    EXPECT_EQ(prop->AnimationIndex(), 0);
    EXPECT_TRUE(Exceptions().empty());
    EXPECT_EQ(NewErrors(), std::vector<std::string>{});
}

TEST_P(EveryZoneProp, OnlyTheRowsThatRegisterAnInstanceHaveOne) {
    const ZonePropRow& row = Row();
    if (!row.RegistersInstance) {
        EXPECT_EQ(ZoneProp::Instance(row.ClassName), nullptr);
        return;
    }
    EXPECT_EQ(ZoneProp::Instance(row.ClassName), prop);
    // `SetUp` has already built one prop of this class. It stays alive while the second is built,
    // which is the condition for the error line.
    ZoneProp* first = prop;
    Build(row.ClassName);
    EXPECT_NE(prop, first);
    EXPECT_EQ(ZoneProp::Instance(row.ClassName), prop) << "the newcomer takes over";
    // Compares the whole list of error lines, so it also proves that the first registration logged
    // nothing and the second logged once.
    EXPECT_EQ(EngineLines(LogLevel::Error), std::vector<std::string>{"Multiple instances detected"});

    // Only the newcomer is removed. The first prop still stands in the scene, yet the registration
    // does not fall back to it.
    platform::scene::Destroy(*propObject);
    RunFrames(1);
    EXPECT_EQ(ZoneProp::Instance(row.ClassName), nullptr) << "a removed instance reads as absent";
}

// The parameters are the table itself, so a row added there runs through the suite with no change
// here.
INSTANTIATE_TEST_SUITE_P(Table, EveryZoneProp, ::testing::ValuesIn(ZoneProp::Rows()),
                         world_testing::RowName<ZonePropRow>);

// ---- the crocodiles' snap ----

class CrocodileSnap : public ZonePropTest, public ::testing::WithParamInterface<std::string_view> {
protected:
    void SetUp() override {
        ZonePropTest::SetUp();
        Build(GetParam());
    }
    /// Runs until the snap has played `count` times (at most `limitMs`), and gives the ms since `from`.
    std::int64_t UntilSnaps(std::size_t count, std::int64_t from, std::int64_t limitMs = 10'000) {
        // The count runs from the start of the test, not from `from`. If the snap does not come,
        // the wait ends at the limit and the caller's time comparison fails instead of the test
        // hanging.
        RunUntil([&] { return Plays("CrocodileOpen") >= count; }, limitMs);
        return NowMs() - from;
    }
};

TEST_P(CrocodileSnap, ComesOne800MsIntoEachEventWhileTheAvatarStays) {
    MoveAvatar(Here);
    // Read after the move, so the event has begun slightly earlier; the 20 ms tolerance below
    // takes up the difference.
    const std::int64_t entered = NowMs();
    RunMs(1700);
    EXPECT_EQ(Plays("CrocodileOpen"), 0u);
    EXPECT_NEAR(UntilSnaps(1, entered), 1800, 20);
    // The delay counts from each event's own start: with a 2000 ms event the snaps fall at 1800,
    // 3800 and 5800 ms. An extra snap would reach the count too early and fail the comparison.
    EXPECT_NEAR(UntilSnaps(2, entered), EventMs() + 1800, 20) << "one per event";
    EXPECT_NEAR(UntilSnaps(3, entered), 2 * EventMs() + 1800, 20);
}

TEST_P(CrocodileSnap, LeavingWithin1800MsSkipsThatEventsSnap) {
    MoveAvatar(Here);
    RunMs(1000);
    MoveAvatar(Away);
    // Long enough to pass both the 1800 ms mark and the end of the event, so the missing snap is a
    // skipped one and not one still to come.
    RunMs(4000);
    EXPECT_EQ(Plays("CrocodileOpen"), 0u);
    EXPECT_EQ(Tracks(), All(Looping(prop->Row().Idle)));

    MoveAvatar(Here);
    const std::int64_t entered = NowMs();
    EXPECT_NEAR(UntilSnaps(1, entered), 1800, 20) << "the next visit's event snaps again";
}

// The two classes are listed by name, not picked by their `SnapSound`; another row with a snap has
// to be added here to get these tests.
INSTANTIATE_TEST_SUITE_P(BothCrocodiles, CrocodileSnap,
                         ::testing::Values("Ostrevan::Rainforest::Crocodile",
                                           "Ostrevan::Serengeti::Crocodile"));

class LongSnap : public ZonePropTest {
protected:
    void SetUp() override {
        // Assigned before the base `SetUp` so that the set-up sees it. The 3 s length makes the
        // sound outlast the gap between two snaps.
        testManifest =
            R"({"label": "LongSnap", "sounds": {"CrocodileOpen": {"length": 3.0, "kind": "effect"}}})";
        ZonePropTest::SetUp();
        Build("Ostrevan::Rainforest::Crocodile");
    }
};

TEST_F(LongSnap, ASnapStillPlayingIsNotRestarted) {
    // With a 2000 ms event the first snap sounds from 1800 to 4800 ms. The second, due at 3800, is
    // dropped; the third, due at 5800, plays. The counts are read at about 3900 and 5900. The
    // event must also last over 1.5 s, or the third would fall inside the first as well.
    ASSERT_LT(EventMs(), 3000) << "the next snap falls inside this one";
    MoveAvatar(Here);
    RunMs(EventMs() + 1900);  // the second event's snap time has passed; the first snap plays on
    EXPECT_EQ(Plays("CrocodileOpen"), 1u);
    RunMs(EventMs());  // the third event's snap, after the first has ended
    EXPECT_EQ(Plays("CrocodileOpen"), 2u);
}

// ---- variants the table does not hold ----

/// Stumps with a slower middle one, and a prop with a list of two names.
constexpr const char* kVariantManifest = R"({"label": "Variants", "skeletons": {
  "SlowStump": {"skins": ["default"], "slots": [],
    "animations": [{"name": "Event", "duration": 3.0}, {"name": "Idle", "duration": 1.2}]},
  "TwoEvents": {"skins": ["default"], "slots": [],
    "animations": [{"name": "buildEvent", "duration": 1.0}, {"name": "buildEvent2", "duration": 1.5},
                   {"name": "buildIdle", "duration": 2.0}]},
  "NoEvent": {"skins": ["default"], "slots": [], "animations": [{"name": "buildIdle", "duration": 2.0}]}}})";

// `ZoneProp` keeps a reference to its row, so the row must outlive the prop; at namespace scope it
// does. `FixedName` is false, which makes the index advance through both names. The two unnamed
// skeleton entries stay empty and are not read, as the count is 1.
constexpr ZonePropRow twoNames{"Ostrevan::City::TwoNames",
                               Location::City,
                               "TwoEvents",
                               {{{"twoNames", ""}}},
                               1,
                               0,
                               {"buildEvent", "buildEvent2"},
                               2,
                               false,
                               "buildIdle",
                               false,
                               "",
                               0};

class ZonePropVariants : public ZonePropTest {
protected:
    void SetUp() override {
        testManifest = kVariantManifest;
        ZonePropTest::SetUp();
    }
    /// A prop built by hand: its skeletons (asset per child, "" for the object's own), an optional zone.
    void BuildByHand(const ZonePropRow& row,
                     const std::vector<std::pair<std::string, std::string>>& skeletons,
                     bool withZone = true) {
        // Created inactive, so that `Awake` does not run before the skeletons and the zone are in
        // place; `SetActive(true)` below sets it off. Activating earlier would log them as
        // missing.
        propObject = &GameObject::Create("Prop", nullptr, false);
        for (const auto& [child, asset] : skeletons) {
            // The child name must match the `Child` of the row's skeleton, since the prop looks
            // its children up by name.
            GameObject& holder = child.empty() ? *propObject : GameObject::Create(child, propObject);
            holder.AddComponent<WorldSkeleton>(asset);
        }
        if (withZone) {
            GameObject& zone = GameObject::Create("Tripwire", propObject);
            auto& area = zone.AddComponent<platform::physics::CircleCollider2D>();
            // The same radius as the scene part's zone, so `Here` and `Away` fall inside and
            // outside it just as they do for built props.
            area.Radius = Scenes::PropZoneRadius;
            area.IsTrigger = true;
            zone.AddComponent<Tripwire>();
        }
        prop = &propObject->AddComponent<ZoneProp>(row);
        propObject->SetActive(true);
        RunFrames(2);
    }
};

TEST_F(ZonePropVariants, TheMiddleStumpPacesTheCycleAndTheOuterOnesIdleBetween) {
    BuildByHand(world_testing::TableRow<ZoneProp>("Ostrevan::Rainforest::FieldStumps"),
                {{"Stump1", "RainforestStump"}, {"Stump2", "SlowStump"}, {"Stump3", "RainforestStump"}});
    const std::int64_t outerMs = DurationMs(Skeleton(0), "Event");
    MoveAvatar(Here);
    const auto outer = Skeleton(0).GetAnimationState().GetCurrent(0);
    EXPECT_EQ(Tracks(), All("Event once"));

    // The outer stumps' event has been over for 100 ms, while the 3 s event of the middle one
    // still runs. This needs an outer event shorter than 2.9 s.
    RunMs(outerMs + 100);
    EXPECT_EQ(Tracks(), (std::vector<std::string>{"Idle looping", "Event once", "Idle looping"}))
        << "the outer stumps' queued idle follows their event";
    // Adds up to 3100 ms after the entry whatever the outer duration is: (outerMs + 100) + (3000 -
    // outerMs). That is 100 ms past the middle stump's completion, hence the track time of 0.1 s
    // below.
    RunMs(3000 - outerMs);
    EXPECT_EQ(Tracks(), All("Event once")) << "the middle stump's completion restarts all three";
    EXPECT_NE(Skeleton(0).GetAnimationState().GetCurrent(0), outer);
    EXPECT_NEAR(Skeleton(0).GetAnimationState().GetCurrent(0)->TrackTime(), 0.1, 0.03)
        << "restarted at the middle stump's completion, 3 s after the entry";

    MoveAvatar(Away);
    // The second cycle began at 3000 ms and ends at 6000; this runs to just past 6100, when all
    // three have gone back to the idle.
    RunMs(3000);
    EXPECT_EQ(Tracks(), All("Idle looping"));
}

TEST_F(ZonePropVariants, AListOfTwoNamesPlaysThemInTurnAndKeepsItsPlaceAcrossVisits) {
    BuildByHand(twoNames, {{"", "TwoEvents"}});
    MoveAvatar(Here);
    EXPECT_EQ(Tracks(), All("buildEvent once"));
    // The index moves on when a name starts, not when it completes, so it already points at
    // `buildEvent2`.
    EXPECT_EQ(prop->AnimationIndex(), 1);
    RunMs(1000);
    EXPECT_EQ(Tracks(), All("buildEvent2 once")) << "staying plays the next name";
    MoveAvatar(Away);
    RunMs(1500);
    EXPECT_EQ(Tracks(), All("buildIdle looping"));
    MoveAvatar(Here);
    EXPECT_EQ(Tracks(), All("buildEvent once")) << "the index wrapped and was not reset by leaving";
    // Stepping out and in half-way must not use up a name. If it advanced the index, `buildEvent`
    // would play again at the completion instead of `buildEvent2`.
    RunMs(500);
    MoveAvatar(Away);
    MoveAvatar(Here);
    RunMs(600);
    EXPECT_EQ(Tracks(), All("buildEvent2 once"));
}

TEST_F(ZonePropVariants, MissingSceneDataIsLoggedAndNeverThrows) {
    // Neither a skeleton nor a zone: both messages are expected, so the first lack must not end
    // `Awake` before the zone is looked for.
    BuildByHand(world_testing::TableRow<ZoneProp>("Ostrevan::Arctic::Snowmen"), {}, false);
    EXPECT_TRUE(Logged(Error("Ostrevan::Arctic::Snowmen.Awake() no skeleton for snowmen")));
    EXPECT_TRUE(Logged(Error("Ostrevan::Arctic::Snowmen.Awake() no zone Tripwire")));

    BuildByHand(world_testing::TableRow<ZoneProp>("Ostrevan::City::Duck"), {});
    EXPECT_TRUE(Logged(Error("Ostrevan::City::Duck.Awake() no skeleton for duck")));
    MoveAvatar(Here);
    EXPECT_TRUE(prop->InZone());
    EXPECT_FALSE(prop->IsAnimating()) << "nothing plays, so nothing waits for a completion";
    // The next prop is built at the same spot, so the avatar has to be outside first for the
    // following move to count as an entry.
    MoveAvatar(Away);

    BuildByHand(world_testing::TableRow<ZoneProp>("Ostrevan::City::Duck"), {{"", "NoEvent"}});
    MoveAvatar(Here);
    EXPECT_TRUE(Logged(Error("Ostrevan::City::Duck no animation buildEvent on NoEvent")));
    // The failed event leaves track 0 as it was, so the idle goes on looping.
    EXPECT_EQ(Tracks(), All("buildIdle looping"));
    MoveAvatar(Away);
    MoveAvatar(Here);
    // A failed start must leave `IsAnimating()` false. If it stayed true, no completion would ever
    // clear it and later entries would be ignored.
    EXPECT_FALSE(prop->IsAnimating()) << "each entry tries again";
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(ZonePropTest, ASnapWithoutASoundServiceIsLogged) {
    Build("Ostrevan::Serengeti::Crocodile");
    // Removed after the prop is built and before the entry, so the lack shows at the snap itself,
    // 1800 ms into the event.
    platform::scene::Destroy(AudioManager::Instance()->GetGameObject());
    MoveAvatar(Here);
    RunMs(2000);
    EXPECT_TRUE(
        Logged(Error("Ostrevan::Serengeti::Crocodile.PlayCrocOpenSound() no audio for CrocodileOpen")));
    EXPECT_TRUE(Exceptions().empty());
}

// ---- the scene part ----

TEST_F(ZonePropTest, ThePartNamesThePropItsSkeletonChildrenAndItsZoneAndLogsAClassOfNoPropFamily) {
    GameObject& stumps = Scenes::MakeProp(nullptr, "Ostrevan::Rainforest::FieldStumps", {3, 4, 0});
    EXPECT_EQ(stumps.Name(), "FieldStumps");
    EXPECT_EQ(stumps.GetTransform().Position(), (platform::scene::Vector3{3, 4, 0}));
    for (const char* child : {"Stump1", "Stump2", "Stump3"}) {
        const auto* holder = stumps.GetTransform().Find(child);
        ASSERT_NE(holder, nullptr) << child;
        EXPECT_NE(holder->GetGameObject().GetComponent<WorldSkeleton>(), nullptr) << child;
    }
    EXPECT_EQ(stumps.GetComponent<WorldSkeleton>(), nullptr) << "the stumps' own object draws nothing";
    const auto* zone = stumps.GetTransform().Find("Tripwire");
    ASSERT_NE(zone, nullptr);
    EXPECT_NE(zone->GetGameObject().GetComponent<Tripwire>(), nullptr);

    GameObject& parent = GameObject::Create("Props");
    GameObject& snowmen = Scenes::MakeProp(&parent, "Ostrevan::Arctic::Snowmen", Here);
    EXPECT_EQ(snowmen.Parent(), &parent);
    EXPECT_NE(snowmen.GetTransform().Find("Snowmen"), nullptr);

    // `MakeProp` returns a reference, so a class it does not know still yields an object: one with
    // no skeleton and, having no children, no zone either.
    GameObject& stray = Scenes::MakeProp(nullptr, "Ostrevan::City::Police", Here);
    EXPECT_TRUE(Logged(Error("MakeProp() no class Ostrevan::City::Police")));
    EXPECT_EQ(stray.GetComponent<SkeletonRenderer>(), nullptr);
    EXPECT_EQ(stray.ChildCount(), 0u) << "the object stands bare";
}

// ---- the shipped manifests ----

TEST_F(ZonePropTest, EverySkeletonAnimationAndSoundOfTheRowsIsInTheirLocationsManifest) {
    for (const ZonePropRow& row : ZoneProp::Rows()) {
        SCOPED_TRACE(std::string(row.ClassName));
        const platform::content::Manifest manifest = world_testing::LocationManifest(row.Location);
        const auto skeleton = manifest.Skeletons.find(row.SkeletonName);
        // Ends the test at the first row without its skeleton, because the iterator is
        // dereferenced below. A missing animation only marks a failure, and the loop goes on to
        // the other names.
        ASSERT_NE(skeleton, manifest.Skeletons.end()) << row.SkeletonName << " in " << manifest.Label;
        std::vector<std::string_view> animations(row.Events().begin(), row.Events().end());
        animations.push_back(row.Idle);
        for (std::string_view name : animations)
            EXPECT_NE(skeleton->second.FindAnimation(name), nullptr) << name;
        // Rows without a snap sound have an empty name, which is not looked up.
        if (!row.SnapSound.empty()) {
            const auto sound = manifest.Sounds.find(row.SnapSound);
            ASSERT_NE(sound, manifest.Sounds.end()) << row.SnapSound << " in " << manifest.Label;
            EXPECT_EQ(sound->second.Kind, platform::content::SoundKind::Effect);
        }
    }
}

}  // namespace
}  // namespace Ostrevan
