// The invariants of the family tables and their registry: every class name namespace-qualified and
// unique across all families, every row registered under its name and attaching its own row, and each
// table's fields within range.

#include "world/family_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "tests/support/test_bench.h"
#include "world/ambient_props.h"
#include "world/contact_prop.h"
#include "world/hotspot_attractors.h"
#include "world/location_manager.h"
#include "world/popup_props.h"
#include "world/random_tree_skin.h"
#include "world/zone_props.h"

namespace Ostrevan {
namespace {

/// The segments of "Ostrevan::City::Police".
std::vector<std::string_view> Segments(std::string_view name) {
    // Splits at each "::": for "Ostrevan::City::Police" it finds separators at 8 and 14 and yields
    // three parts. Empty parts are kept, so a doubled separator or an empty name shows up as an
    // empty string for the caller to reject. The parts are views into `name` and must not outlive
    // its text.
    std::vector<std::string_view> out;
    for (std::size_t at = 0;;) {
        const std::size_t next = name.find("::", at);
        out.push_back(name.substr(at, next == std::string_view::npos ? next : next - at));
        if (next == std::string_view::npos) return out;
        at = next + 2;
    }
}

TEST(FamilyRegistry, EveryClassNameIsQualifiedAndUniqueAcrossFamilies) {
    // Shared by all families, because the registry looks a class up by name alone and returns the
    // first match.
    std::set<std::string_view> seen;
    for (std::span<const FamilyClass> family : FamilyRegistry::Families()) {
        ASSERT_FALSE(family.empty());
        for (const FamilyClass& entry : family) {
            EXPECT_TRUE(seen.insert(entry.ClassName).second) << "twice: " << entry.ClassName;
            EXPECT_FALSE(entry.Family.empty()) << entry.ClassName;
            const auto parts = Segments(entry.ClassName);
            // Two parts stand for a class outside any location, three for one with its location in
            // the middle.
            ASSERT_GE(parts.size(), 2u) << entry.ClassName;
            ASSERT_LE(parts.size(), 3u) << entry.ClassName;
            EXPECT_EQ(parts.front(), "Ostrevan") << entry.ClassName;
            if (parts.size() == 3) {
                EXPECT_TRUE(TryParse<Location>(parts[1]).has_value()) << "no location: " << entry.ClassName;
            }
            // Emptiness is tested first, since front() of an empty view is undefined.
            for (std::string_view part : parts)
                EXPECT_TRUE(!part.empty() && part.front() >= 'A' && part.front() <= 'Z') << entry.ClassName;
            // Compares addresses, not contents. Find asks for the families again, so this holds
            // only while the entries stay in fixed storage and each call returns views of the same
            // ones. A repeated name fails here too, as Find stops at the first.
            EXPECT_EQ(FamilyRegistry::Find(entry.ClassName), &entry);
        }
    }
}

class FamilyTables : public testing_support::BenchTest {
protected:
    /// Every row of a shape's table registered under its name in `family`, attaching its own row, and
    /// named in the namespace of its location.
    template <class Shape, class Row>
    static void CheckTable(std::span<const Row> rows, std::string_view family) {
        // With equal counts and each row found below, the table can have no entry that lacks a
        // row.
        EXPECT_EQ(Shape::Classes().size(), rows.size()) << family;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.ClassName));
            const FamilyClass* entry = FamilyRegistry::Find(row.ClassName);
            // A failed ASSERT leaves CheckTable only: the remaining rows go unchecked, but the
            // calling test carries on.
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->Family, family);

            auto& object = platform::scene::GameObject::Create("Prop", nullptr, false);
            auto* member = dynamic_cast<Shape*>(&entry->Add(object));
            ASSERT_NE(member, nullptr);
            // The member must refer to the table's own row. Comparing addresses catches both a
            // copied row and an entry that attaches the row of another index.
            EXPECT_EQ(&member->Row(), &row);

            const auto parts = Segments(row.ClassName);
            // A row's location is optional only where a class may stand in no location's namespace.
            if (const std::optional<Location> location = row.Location) {
                // The value must be a defined location before its name is compared with the
                // namespace.
                ASSERT_TRUE(IsDefined(*location));
                ASSERT_EQ(parts.size(), 3u);
                EXPECT_EQ(parts[1], NameOf(*location)) << "the namespace is the row's location";
            } else {
                EXPECT_EQ(parts.size(), 2u);
            }
        }
    }
};

TEST_F(FamilyTables, HotspotAttractorsAreRegisteredTheDelayedFamilyUnderItsOwnShape) {
    CheckTable<HotspotAttractor>(HotspotAttractor::Rows(), "HotspotAttractor");
    // The delayed creatures form a table of their own, so a row entered in the wrong one fails on
    // the family name.
    CheckTable<DelayedHotspotAttractor>(DelayedHotspotAttractor::Rows(), "DelayedHotspotAttractor");
}

TEST_F(FamilyTables, ContactPropsAreRegisteredWithTheirSkeletonFieldNamed) {
    CheckTable<ContactProp>(ContactProp::Rows(), "ContactProp");
    for (const ContactPropRow& row : ContactProp::Rows()) {
        // Needed before front() below, which must not be called on an empty name.
        ASSERT_FALSE(row.SkeletonField.empty());
        EXPECT_TRUE(row.SkeletonField.front() >= 'a' && row.SkeletonField.front() <= 'z');
    }
}

TEST_F(FamilyTables, TheSwarmsZonesAreNestedAndOneOfThemWakesTheInsects) {
    CheckTable<InsectSwarm>(InsectSwarm::Rows(), "InsectSwarm");
    for (const InsectSwarmRow& row : InsectSwarm::Rows()) {
        // Walking in only ever lowers the music, and walking out undoes each step back to the location's.
        for (std::size_t i = 0; i < row.Zones.size(); ++i) {
            // The zones are listed from the innermost outwards. With made-up levels, an inner zone
            // going from 0.6 to 0.4 on entry is followed by one that enters at 0.6, so leaving the
            // inner zone gives exactly the level of the zone still around it.
            EXPECT_LT(row.Zones[i].EnterMusic, row.Zones[i].ExitMusic) << row.Zones[i].Child;
            if (i + 1 < row.Zones.size()) {
                EXPECT_EQ(row.Zones[i].ExitMusic, row.Zones[i + 1].EnterMusic);
            }
        }
        // Leaving the outermost zone must restore the location's own volume, or the music would
        // stay changed after the visit.
        EXPECT_EQ(row.Zones.back().ExitMusic, LocationManager::MusicVolume);
        EXPECT_EQ(
            std::count_if(row.Zones.begin(), row.Zones.end(), [](const auto& z) { return z.WakesSwarm; }), 1);
        EXPECT_GT(row.QuietMixSeconds, 0);
    }
}

TEST_F(FamilyTables, EachTrainRunEndsBeforeTheNextAndTheLastBringsTheCarriagesHome) {
    CheckTable<TimedTrain>(TimedTrain::Rows(), "TimedTrain");
    for (const TimedTrainRow& row : TimedTrain::Rows()) {
        for (std::size_t i = 0; i < row.Moves.size(); ++i) {
            // A run must end by the start of the next, and the last one by the end of the period.
            // A run starting at 10 s that takes 5 s allows the next at 15 s, since touching is
            // permitted.
            const float next = i + 1 < row.Moves.size() ? row.Moves[i + 1].StartSeconds : row.PeriodSeconds;
            EXPECT_LE(row.Moves[i].StartSeconds + row.MoveSeconds, next) << "run " << i;
        }
        // Ending at 0 lets each period begin from the same place as the one before.
        EXPECT_EQ(row.Moves.back().ToX, 0);
    }
}

TEST_F(FamilyTables, AmbienceLoopsGoWithASkeletonAndDuckingWithASoundAndOneFootstepAreaRegisters) {
    CheckTable<Ambience>(Ambience::Rows(), "Ambience");
    for (const AmbienceRow& row : Ambience::Rows()) {
        // A row may leave loop slots empty, so one filled slot is enough to count as looping.
        const bool loops = std::any_of(row.Loops.begin(), row.Loops.end(), [](auto l) { return !l.empty(); });
        // An equality of two conditions: both are present or neither. A loop without a skeleton
        // fails, and so does a skeleton without a loop; the next check ties ducking to a clip in
        // the same way.
        EXPECT_EQ(loops, !row.Skeleton.empty()) << row.ClassName;
        EXPECT_EQ(row.Ducking.has_value(), !row.Clip.empty()) << row.ClassName;
    }
    CheckTable<FootstepArea>(FootstepArea::Rows(), "FootstepArea");
    // No registering area at all is allowed; a second would take the place of the first.
    EXPECT_LE(std::count_if(FootstepArea::Rows().begin(), FootstepArea::Rows().end(),
                            [](const auto& row) { return row.RegistersInstance; }),
              1)
        << "the registering areas share one instance";
}

TEST_F(FamilyTables, ZonePropsHaveOneToThreeSkeletonsAPacerAmongThemAndASnapWithItsDelay) {
    CheckTable<ZoneProp>(ZoneProp::Rows(), "ZoneProp");
    for (const ZonePropRow& row : ZoneProp::Rows()) {
        SCOPED_TRACE(std::string(row.ClassName));
        // The arrays have a fixed size and the counts say how much of them is used, so a count
        // must be at least 1 and fit its array. `Pacer` is an index, hence strictly below the
        // count.
        ASSERT_GE(row.SkeletonCount, 1u);
        ASSERT_LE(row.SkeletonCount, row.Skeletons.size());
        EXPECT_LT(row.Pacer, row.SkeletonCount);
        ASSERT_GE(row.EventCount, 1u);
        ASSERT_LE(row.EventCount, row.EventAnimations.size());
        if (row.FixedName) {
            EXPECT_EQ(row.EventCount, 1u) << "a fixed name has no list";
        }
        // A snap sound needs a delay other than 0, and a row without the sound must leave the
        // delay at 0.
        EXPECT_EQ(row.SnapSound.empty(), row.SnapDelayMs == 0);
        // Made anew for each row, so different props may use the same child name but one prop may
        // not use it twice.
        std::set<std::string_view> holders;
        for (const ZonePropSkeleton& skeleton : row.SkeletonList()) {
            EXPECT_FALSE(skeleton.Field.empty());
            EXPECT_TRUE(holders.insert(skeleton.Child).second) << "two skeletons on one object";
        }
    }
}

TEST_F(FamilyTables, PopupPropsGoInAndOutAndATauntLoopHasItsIdle) {
    CheckTable<PopupProp>(PopupProp::Rows(), "PopupProp");
    for (const PopupPropRow& row : PopupProp::Rows()) {
        SCOPED_TRACE(std::string(row.ClassName));
        EXPECT_FALSE(row.SkeletonField.empty());
        EXPECT_FALSE(row.In.empty());
        EXPECT_FALSE(row.Out.empty());
        // A taunt and its idle come together or not at all.
        EXPECT_EQ(row.Taunt.empty(), row.TauntIdle.empty());
        // Zero is a valid longest delay.
        EXPECT_GE(row.MaxTauntDelaySeconds, 0);
    }
}

TEST_F(FamilyTables, TheTreeDrawsAmongTheFirstSixSkins) {
    CheckTable<RandomTreeSkin>(RandomTreeSkin::Rows(), "RandomTreeSkin");
    // An exact value, not a limit: a row with another number of choices needs this check changed
    // as well.
    for (const RandomTreeSkinRow& row : RandomTreeSkin::Rows())
        EXPECT_EQ(row.SkinChoices, 6) << row.ClassName;
}

}  // namespace
}  // namespace Ostrevan
