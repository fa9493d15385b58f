/*
 * Checks the stored form of cub lists by sending sample lists through EncodeCubs and DecodeCubs,
 * and by looking at the object graph between the two. Tests that need content a CubList can't hold
 * itself build the graph with CubListSchema().ToGraph, change nodes in place through SetMember or
 * graph.Values, and decode the bytes of nrbf::Write. Most tests share a fixture whose log shows
 * which warnings reading gave. The date test makes its own run context per case, because the
 * outcome depends on the UTC offset.
 */
#include "state/device_files/cub_schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/auth.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"
#include "state/cub_list.h"
#include "state/device_file.h"
#include "state/testing/sample_cubs.h"
#include "tests/support/log_matchers.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

namespace nrbf = platform::nrbf;
using ::testing::ElementsAre;
using testing::ExpectStoredEqual;
using testing::SampleCubs;

/// The node of the first object of that class.
nrbf::ObjectRef FirstOf(const nrbf::Graph& graph, std::string_view className) {
    // Nodes are scanned by index, so "first" means the lowest index in the graph, not the nearest
    // to the root.
    for (std::uint32_t i = 0; i < graph.NodeCount(); ++i) {
        const auto& node = graph.At(nrbf::ObjectRef{i});
        // node.Class is looked at after the kind check has passed; the order of the two conditions
        // matters.
        if (node.Kind == nrbf::NodeKind::Class && node.Class->Name == className) return {i};
    }
    // ADD_FAILURE records the failure but doesn't leave the function, so a reference must still be
    // returned; node 0 merely lets the test go on.
    ADD_FAILURE() << "no " << className;
    return {0};
}

std::vector<std::string> MemberNames(const nrbf::Graph& graph, std::string_view className) {
    std::vector<std::string> names;
    for (const auto& m : graph.At(FirstOf(graph, className)).Class->Members) names.push_back(m.Name);
    return names;
}

// Changes one object, the first of the class. A class's member names and its object's values run
// in parallel, so the index of the name found is also the index of the value to replace.
void SetMember(nrbf::Graph& graph, std::string_view className, std::string_view member, nrbf::Value value) {
    const nrbf::ObjectRef ref = FirstOf(graph, className);
    const auto& members = graph.At(ref).Class->Members;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].Name == member) {
            // The value is moved away here, so the loop must end with this assignment.
            graph.Values(ref)[i] = std::move(value);
            return;
        }
    ADD_FAILURE() << "no member " << member;
}

class CubSchema : public testing_support::SceneTestBase {
protected:
    // Reads the warnings logged so far in the fixture's context. Tests use it both to expect
    // warnings and to prove that reading was silent.
    std::vector<testing_support::LogLine> Warnings() {
        return testing_support::LinesAt(testing_support::LogLines(context),
                                        platform::core::LogLevel::Warning);
    }
};

TEST_F(CubSchema, AListOfThreeCubsReadsBackWithEverythingStoredAndNoSceneState) {
    const CubList cubs = SampleCubs();
    const CubList back = DecodeCubs(EncodeCubs(cubs));
    ASSERT_EQ(back.Count(), 3u);
    // Compares the stored part alone; scene state is checked separately below, as it is meant to
    // differ from the samples.
    for (std::size_t i = 0; i < 3; ++i) ExpectStoredEqual(*cubs[i], *back[i]);
    const LocationData& arctic = *back[0]->Locations.Find(Location::Arctic);
    EXPECT_EQ(arctic.Stars, (std::array<bool, LocationData::FreeStarCount>{}));
    EXPECT_EQ(arctic.HotspotVisitedCount(), 0);
    EXPECT_EQ(arctic.Hotspots.Find(Hotspot::Literacy)->Stars, (std::array<bool, 3>{}));
    EXPECT_EQ(arctic.Hotspots.Find(Hotspot::Literacy)->NewStars, (std::array<bool, 3>{}));
    EXPECT_TRUE(back[1]->Rewards.IsLoadedTask().IsValid());
    EXPECT_TRUE(Warnings().empty());
}

// ElementsAre checks order and number as well as names, so adding, dropping or moving a stored
// member in the schema fails here. That matters because the names and their order are the file
// format.
TEST_F(CubSchema, TheGraphNamesTheClassesAndMembersAsTheDeviceFileStoresThem) {
    const nrbf::Graph graph = nrbf::Read(EncodeCubs(SampleCubs()));
    const auto& root = graph.At(graph.Root.Get<nrbf::ObjectRef>());
    EXPECT_EQ(root.Class->Name, "Ostrevan.CubList");
    EXPECT_EQ(root.Class->Library, AppLibrary);
    // The "List`1+" prefix is how the platform's formatter marks private fields inherited from a
    // base class. The dictionary below has no such prefix, since the platform's dictionary writes
    // its own entries.
    EXPECT_THAT(MemberNames(graph, "Ostrevan.CubList"),
                ElementsAre("List`1+_items", "List`1+_size", "List`1+_version"));
    EXPECT_THAT(
        MemberNames(graph, "Ostrevan.Cub"),
        ElementsAre("<CubId>k__BackingField", "<CreatedAt>k__BackingField", "<CreatedBy>k__BackingField",
                    "<UpdatedAt>k__BackingField", "<UpdatedBy>k__BackingField", "Name", "HeadSkinName",
                    "BodySkinName", "HairColorIndex", "SkinColorIndex", "OutfitColorIndex",
                    "<Born>k__BackingField", "<Locations>k__BackingField", "<Rewards>k__BackingField",
                    "<StarCount>k__BackingField", "<StarCounts>k__BackingField",
                    "<TreeCount>k__BackingField"));
    EXPECT_THAT(MemberNames(graph, "Ostrevan.StarCounts"), ElementsAre("locationCounts", "bonusCount"));
    EXPECT_THAT(MemberNames(graph, "Ostrevan.LocationDictionary"),
                ElementsAre("Version", "Comparer", "HashSize", "KeyValuePairs"));
    // Neither the stars nor the visited count that the first test finds cleared is among these
    // members: they can't survive a round trip.
    EXPECT_THAT(
        MemberNames(graph, "Ostrevan.LocationData"),
        ElementsAre("location", "collectionLength", "CollectionStatus", "<CompletedCount>k__BackingField",
                    "<CollectionCompletedCount>k__BackingField", "<Hotspots>k__BackingField"));
    EXPECT_THAT(MemberNames(graph, "Ostrevan.HotspotData"),
                ElementsAre("hotspot", "<IsComplete>k__BackingField"));
    EXPECT_THAT(
        MemberNames(graph, "Ostrevan.Reward"),
        ElementsAre("<RewardId>k__BackingField", "<CreatedAt>k__BackingField", "<Count>k__BackingField",
                    "<Type>k__BackingField", "<BadgeId>k__BackingField", "<TreeId>k__BackingField",
                    "<OutfitId>k__BackingField", "<CardId>k__BackingField", "<StarsId>k__BackingField"));
    // An enumeration is a record with a single value, which is why the "location 99" case further
    // down can replace index 0.
    EXPECT_THAT(MemberNames(graph, "Ostrevan.Location"), ElementsAre("value__"));
    // A signed-out cub's id is a null text.
    const nrbf::Value* id = graph.Member(FirstOf(graph, "Ostrevan.Cub"), "<CubId>k__BackingField");
    // An assertion, not an expectation, because the pointer is dereferenced next.
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(id->IsNull());
}

// Builds a Rainforest record as a different hotspot table would have left it: Animals missing,
// Quiz present though not valid there, and 40 collection flags where 100 are now expected.
TEST_F(CubSchema, RecordsFromAnOlderTableAreBroughtToTheCurrentOne) {
    CubList cubs;
    auto cub = std::make_shared<Cub>();
    LocationData& rainforest = cub->GetLocationData(Location::Rainforest);
    rainforest.Hotspots.Remove(Hotspot::Animals);
    rainforest.Hotspots.TryAdd(Hotspot::Quiz, HotspotData(Hotspot::Quiz, true));
    rainforest.CollectionStatus.resize(40);
    // Flag 39 is the last of the 40, so finding it set after reading shows that growing to 100
    // keeps the stored flags in place.
    rainforest.CollectionStatus[39] = true;
    rainforest.collectionLength = 40;
    cubs.Add(cub);

    const CubList back = DecodeCubs(EncodeCubs(cubs));
    const LocationData& read = *back[0]->Locations.Find(Location::Rainforest);
    EXPECT_EQ(read.collectionLength, 100);
    ASSERT_EQ(read.CollectionStatus.size(), 100u);
    EXPECT_TRUE(read.CollectionStatus[39]);
    EXPECT_EQ(read.Hotspots.Find(Hotspot::Quiz), nullptr);
    ASSERT_NE(read.Hotspots.Find(Hotspot::Animals), nullptr);
    EXPECT_FALSE(read.Hotspots.Find(Hotspot::Animals)->IsComplete);
    // The order counts: removals are reported before additions. Growing the collection gives no
    // warning.
    EXPECT_THAT(Warnings(), ElementsAre(testing_support::Warning("Removed Quiz from Rainforest"),
                                        testing_support::Warning("Added Animals to Rainforest")));
}

// Name, Rewards and the other members emptied here are plain values in the C++ classes and can't
// be null, so the nulls have to be put into the graph.
TEST_F(CubSchema, NullMembersThePlatformFormatterMayWriteReadAsEmpty) {
    CubList cubs;
    auto cub = std::make_shared<Cub>();
    cub->GetLocationData(Location::Tahiti);
    cubs.Add(cub);
    nrbf::Graph graph = CubListSchema().ToGraph(cubs);
    for (const char* member : {"Name", "HeadSkinName", "<Born>k__BackingField", "<Rewards>k__BackingField",
                               "<StarCounts>k__BackingField"})
        SetMember(graph, "Ostrevan.Cub", member, nrbf::Null{});
    SetMember(graph, "Ostrevan.LocationData", "CollectionStatus", nrbf::Null{});
    SetMember(graph, "Ostrevan.LocationData", "<Hotspots>k__BackingField", nrbf::Null{});

    const CubList back = DecodeCubs(nrbf::Write(graph));
    const Cub& read = *back[0];
    EXPECT_EQ(read.Name, "");
    EXPECT_EQ(read.Born, "");
    EXPECT_TRUE(read.Rewards.Empty());
    EXPECT_EQ(read.StarCounts.GetTotal(), 0);
    const LocationData& tahiti = *read.Locations.Find(Location::Tahiti);
    // The flags come from the length, which is still stored, so an absent collection gives 100
    // clear flags and not an empty vector.
    EXPECT_EQ(tahiti.CollectionStatus, std::vector<bool>(100, false));
    EXPECT_EQ(tahiti.Hotspots.Count(), 11u);
    EXPECT_TRUE(Warnings().empty()) << "absent hotspots are built fresh, not reported as added";

    // The same graph goes on with its earlier nulls. An absent location dictionary reads as empty;
    // no records are made up for it, unlike an absent hotspot map.
    SetMember(graph, "Ostrevan.Cub", "<Locations>k__BackingField", nrbf::Null{});
    EXPECT_TRUE(DecodeCubs(nrbf::Write(graph))[0]->Locations.Empty());
}

TEST_F(CubSchema, ANullCubOrRewardOrAnUnknownLocationMakesTheFileUnreadable) {
    const CubList cubs = SampleCubs();
    struct Case {
        const char* what;
        std::function<void(nrbf::Graph&)> damage;
    };
    const Case cases[] = {
        {"null cub",
         [](nrbf::Graph& g) {
             // A list member holds a reference to its item array, so the damage is done to the
             // array's values; index 1 is the second of the three cubs.
             const auto items =
                 (*g.Member(FirstOf(g, "Ostrevan.CubList"), "List`1+_items")).Get<nrbf::ObjectRef>();
             g.Values(items)[1] = nrbf::Null{};
         }},
        {"null reward",
         [](nrbf::Graph& g) {
             const auto items =
                 (*g.Member(FirstOf(g, "Ostrevan.RewardList"), "List`1+_items")).Get<nrbf::ObjectRef>();
             g.Values(items)[0] = nrbf::Null{};
         }},
        {"location 99",
         [](nrbf::Graph& g) {
             const auto location =
                 (*g.Member(FirstOf(g, "Ostrevan.LocationData"), "location")).Get<nrbf::ObjectRef>();
             g.Values(location)[0] = std::int32_t{99};
         }},
    };
    for (const auto& c : cases) {
        // A fresh graph per case keeps one case's damage from making the next one fail for the
        // wrong reason.
        nrbf::Graph graph = CubListSchema().ToGraph(cubs);
        c.damage(graph);
        EXPECT_ANY_THROW(DecodeCubs(nrbf::Write(graph))) << c.what;
    }
}

// A local time's instant is its ticks minus the UTC offset, and both ends of the range are tried.
// At offset -60, maxTicks lies an hour past the end and is refused; at +60, hour - 1 gives instant
// -1 and is refused, while hour gives exactly 0 and reads.
TEST(CubSchemaDates, ALocalDateTimeWhoseInstantIsPastTheFormatsRangeIsRefused) {
    constexpr std::int64_t maxTicks = nrbf::DateTime::MaxTicks;
    // One tick is 100 nanoseconds: 3,600 seconds times 10,000,000.
    constexpr std::int64_t hour = 36'000'000'000;
    struct Case {
        int offsetMinutes;
        std::int64_t ticks;
        bool readable;
    };
    const Case cases[] = {
        {-60, maxTicks, false},
        {-60, maxTicks - hour, true},
        {60, maxTicks, true},
        {60, hour - 1, false},
        {60, hour, true},
        {0, maxTicks, true},
        {-840, maxTicks - hour, false},
    };
    for (const auto& c : cases) {
        platform::core::RunOptions options;
        options.Loop.UtcOffset = std::chrono::minutes(c.offsetMinutes);
        // The context must live through both encoding and decoding, and the offset must be in the
        // options before it is made.
        platform::core::RunContext context(options);
        CubList cubs = SampleCubs();
        cubs[0]->CreatedAt = DateTime{c.ticks, DateTimeKind::Local};
        // Encoding stands outside the expectations: it has to succeed even for the dates that
        // reading refuses.
        const auto bytes = EncodeCubs(cubs);
        if (c.readable)
            EXPECT_EQ(DecodeCubs(bytes)[0]->CreatedAt, cubs[0]->CreatedAt)
                << c.offsetMinutes << " " << c.ticks;
        else
            EXPECT_THROW(DecodeCubs(bytes), nrbf::DecodingError) << c.offsetMinutes << " " << c.ticks;
    }
}

}  // namespace
}  // namespace Ostrevan
