/*
 * Checks that maps keep insertion order yet compare without regard to it, that dotted paths reach
 * into nested maps, and that an integer never equals a double of the same size.
 */
#include "platform/cloud/value.h"

#include <gtest/gtest.h>

namespace platform::cloud {
namespace {

TEST(CloudValue, MapsKeepInsertionOrderAndCompareByContent) {
    Map a{{"bonusCount", 1}, {"Arctic", 2}};
    a["City"] = 3;
    std::vector<std::string> keys;
    for (const auto& [k, v] : a) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"bonusCount", "Arctic", "City"}));
    Map b{{"City", 3}, {"Arctic", 2}, {"bonusCount", 1}};
    EXPECT_EQ(Value(a), Value(b));
    // Set on a key already present replaces its value, so the maps now differ in City alone, 3
    // against 4.
    b.Set("City", 4);
    EXPECT_FALSE(Value(a) == Value(b));
}

TEST(CloudValue, DottedPathsAndTypesAreDistinct) {
    const Value doc(Map{{"starCounts", Map{{"Arctic", 5}}}, {"name", "Ann"}});
    ASSERT_NE(doc.FindPath("starCounts.Arctic"), nullptr);
    EXPECT_EQ(doc.FindPath("starCounts.Arctic")->AsInteger(), 5);
    EXPECT_EQ(doc.FindPath("starCounts.City"), nullptr);
    // name holds a string, so there is nothing to step into and the lookup gives null.
    EXPECT_EQ(doc.FindPath("name.first"), nullptr);
    EXPECT_FALSE(Value(1) == Value(1.0));
    EXPECT_EQ(Value(ServerTimestamp{}).Type(), ValueType::ServerTimestamp);
    EXPECT_EQ(doc.ToString(), R"({"starCounts": {"Arctic": 5}, "name": "Ann"})");
}

}  // namespace
}  // namespace platform::cloud
