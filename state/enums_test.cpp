/*
 * Checks the enumeration tables in two ways. Typed tests run the same properties over each listed
 * enumeration: names round-trip and are unique, and values outside the members are recognised.
 * Plain tests then pin chosen members to literal numbers and counts, which the typed tests cannot
 * do because they take both from the table under test. The rest covers exact matching and what a
 * failed parse does: return none, throw or log.
 */
#include "state/enums.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/core/error.h"
#include "state/catalogues/outfit_meta.h"
#include "state/reward_ids.h"
#include "tests/support/log_matchers.h"

namespace Ostrevan {
namespace {

using testing_support::Error;
using testing_support::LogLines;

// Empty on purpose: it only gives the typed tests a parameter. An enumeration missing from the
// list below is not covered by them.
template <class E>
class EveryEnum : public ::testing::Test {};

using AllEnums =
    ::testing::Types<Location, Hotspot, RewardType, AuthStatus, AuthProvider, Env, AccountMode, DlcStatus,
                     SceneState, BadgeId, CardId, OutfitId, StarsId, TreeId, OutfitType, OutfitColor>;
TYPED_TEST_SUITE(EveryEnum, AllEnums);

TYPED_TEST(EveryEnum, EveryMemberRoundTripsThroughItsNameAndNamesAreUnique) {
    std::set<std::string> names;
    for (TypeParam value : EnumValues<TypeParam>()) {
        const std::string name = ToString(value);
        ASSERT_FALSE(name.empty());
        // Lookup returns the first match, so a repeated name would make the later member parse as
        // the earlier one.
        EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
        EXPECT_EQ(TryParse<TypeParam>(name), value) << name;
        EXPECT_EQ(Parse<TypeParam>(name), value) << name;
    }
}

TYPED_TEST(EveryEnum, ValuesOutsideTheMembersAreNotDefinedAndPrintAsNumbers) {
    // Members are numbered from 0, so the count is the first value past them: Location has 8
    // members, 0 to 7, and 8 must print as "8".
    const auto past = static_cast<TypeParam>(EnumCount<TypeParam>());
    const auto negative = static_cast<TypeParam>(-1);
    EXPECT_FALSE(IsDefined(past));
    EXPECT_FALSE(IsDefined(negative));
    EXPECT_EQ(ToString(past), std::to_string(EnumCount<TypeParam>()));
    EXPECT_EQ(ToString(negative), "-1");
    EXPECT_EQ(NameOf(past), "");
}

struct KnownMember {
    std::string_view Type;
    std::string_view Name;
    int Value;
    std::size_t Count;
};

template <class E>
void ExpectMember(const KnownMember& m) {
    SCOPED_TRACE(fmt::format("{}.{}", m.Type, m.Name));
    EXPECT_EQ(EnumInfo<E>::TypeName, m.Type);
    const auto parsed = TryParse<E>(m.Name);
    // Stops this helper before the empty result is dereferenced; the calling test still goes on to
    // its next member.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(static_cast<int>(*parsed), m.Value);
    EXPECT_EQ(EnumCount<E>(), m.Count);
}

// The stored numbers and member counts the device file and the cloud documents rely on.
TEST(Enums, MembersHaveTheirStoredNumbers) {
    // A number is a place in the member list: Video1 to Video6 take 0 to 5, so Literacy is 6.
    // Inserting or moving a member shifts the ones after it and changes what stored numbers mean.
    // Appending one shifts nothing, which is why the count is checked too.
    ExpectMember<Location>({"Location", "Rainforest", 0, 8});
    ExpectMember<Location>({"Location", "GreatBarrierReef", 3, 8});
    ExpectMember<Location>({"Location", "Tahiti", 7, 8});
    ExpectMember<Hotspot>({"Hotspot", "Video6", 5, 29});
    ExpectMember<Hotspot>({"Hotspot", "Literacy", 6, 29});
    ExpectMember<Hotspot>({"Hotspot", "Video", 15, 29});
    ExpectMember<Hotspot>({"Hotspot", "Soundboard", 20, 29});
    ExpectMember<Hotspot>({"Hotspot", "WheresQuorble", 28, 29});
    ExpectMember<RewardType>({"RewardType", "Tree", 4, 5});
    ExpectMember<AuthStatus>({"AuthStatus", "UnAuthed", 2, 3});
    ExpectMember<AuthProvider>({"AuthProvider", "Apple", 3, 4});
    ExpectMember<Env>({"Env", "Production", 3, 4});
    ExpectMember<AccountMode>({"AccountMode", "School", 1, 2});
    ExpectMember<DlcStatus>({"DlcStatus", "Downloading", 2, 4});
    ExpectMember<SceneState>({"SceneState", "Modal", 3, 4});
    ExpectMember<BadgeId>({"BadgeId", "Welcome", 0, 13});
    ExpectMember<BadgeId>({"BadgeId", "CheekyMonkey", 12, 13});
    ExpectMember<CardId>({"CardId", "Antonio", 0, 70});
    ExpectMember<CardId>({"CardId", "Inuit", 23, 70});
    ExpectMember<CardId>({"CardId", "PizzaRat", 53, 70});
    ExpectMember<CardId>({"CardId", "Warthog", 69, 70});
    ExpectMember<OutfitId>({"OutfitId", "SafariBrown", 15, 27});
    ExpectMember<OutfitId>({"OutfitId", "TuxedoBlue", 26, 27});
    ExpectMember<StarsId>({"StarsId", "Stars20", 2, 3});
    ExpectMember<TreeId>({"TreeId", "Tree1", 0, 1});
    ExpectMember<OutfitType>({"OutfitType", "Tuxedo", 6, 7});
    ExpectMember<OutfitColor>({"OutfitColor", "TuxedoBlue", 16, 17});
}

TEST(Enums, OnlyTheExactMemberNameParses) {
    // "1" is the number of Arctic and must still not parse, because names alone are accepted;
    // neither case, spaces nor lists of names are forgiven.
    for (std::string_view text :
         {"arctic", "ARCTIC", " Arctic", "Arctic ", "1", "Arctic,City", "", "Atlantis"})
        EXPECT_EQ(TryParse<Location>(text), std::nullopt) << "'" << text << "'";
    EXPECT_EQ(TryParse<Location>("Arctic"), Location::Arctic);
}

TEST(Enums, ParseOfAnUnknownNameThrowsAnArgumentError) {
    try {
        Parse<RewardType>("Sticker");
        // Reached only if the parse returns, so a missing exception fails the test instead of
        // passing silently.
        FAIL() << "no error";
    } catch (const platform::core::Exception& e) {
        EXPECT_EQ(e.Kind(), "ArgumentException");
        EXPECT_EQ(e.Message(), "Requested value 'Sticker' was not found.");
    }
}

TEST(Enums, LogLinesFormatMembersByName) {
    EXPECT_EQ(fmt::format("Removed {} from {}", Hotspot::Quiz, Location::Rainforest),
              "Removed Quiz from Rainforest");
    // 42 lies outside Location's 0 to 7, so the formatter falls back to the number.
    EXPECT_EQ(fmt::format("{}", static_cast<Location>(42)), "42");
}

TEST(Enums, AStoredKeyThatNamesNoMemberIsLoggedAndSkipped) {
    // Collects the log lines that are compared at the end. The list there must match in full, so
    // it also shows that the successful lookup logs nothing.
    platform::core::RunContext context;
    EXPECT_EQ(TryParseOrLog<Location>("Serengeti"), Location::Serengeti);
    EXPECT_EQ(TryParseOrLog<Location>("Atlantis"), std::nullopt);
    EXPECT_EQ(TryParseOrLog<Location>("serengeti"), std::nullopt);
    EXPECT_THAT(LogLines(context), ::testing::ElementsAre(Error("Invalid value for Location enum Atlantis"),
                                                         Error("Invalid value for Location enum serengeti")));
}

}  // namespace
}  // namespace Ostrevan
