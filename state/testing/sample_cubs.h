/*
 * Builds a fixed list of cubs and compares two cubs member by member. All values come from
 * constants and the loop index, so each call gives an equal but separate list. The cubs differ in
 * birth date, cloud identity and counters, which puts both filled and empty members in the file. A
 * test can store the list, load it and pass each pair to ExpectStoredEqual, which ignores what is
 * not stored.
 */
#pragma once
// The sample cub list of the device-file tests: three cubs with progress in several locations, completed
// hotspots, star counters and rewards of every type, plus scene state that is never stored (the C#
// interop driver, state/device_files/interop/CubDriver.cs, builds the same list); and the comparison of
// two cubs' stored members.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "state/cub_list.h"

namespace Ostrevan::testing {

inline CubList SampleCubs() {
    // Times are in ticks of 100 nanoseconds, so 10'000'000 make a second. The first value has a
    // fraction down to the last tick, which a coarser format would lose; the second is one second
    // before the year 2000.
    constexpr std::int64_t june2021 = 637593570451234567, eve1999 = 630822815990000000, second = 10'000'000;
    CubList cubs;
    for (int i = 0; i < 3; ++i) {
        auto cub = std::make_shared<Cub>("Cub" + std::to_string(i), "Head/girl" + std::to_string(i),
                                         "Body/body1Outfit" + std::to_string(i), i, i + 1, i + 2);
        // Gives "2016-01", an empty string and "2016-03", so a missing birth date is covered as
        // well.
        cub->Born = i == 1 ? "" : "2016-0" + std::to_string(i + 1);
        // The cubs are a single tick apart, so lost precision would make their times equal.
        cub->CreatedAt = {june2021 + i, DateTimeKind::Utc};
        // Only the last cub carries a cloud id and a creator; the others keep the defaults.
        if (i == 2) {
            cub->CubId = "cloud-id";
            cub->CreatedBy = "user1";
        }
        for (Location location : {Location::Arctic, Location::City, Location::Galapagos}) {
            LocationData& data = cub->GetLocationData(location);
            data.CompletedCount = i;
            // ExpectStoredEqual leaves the star flags out of its comparison.
            data.Stars[5] = true;
            data.IncrementHotspotVisitedCount();
        }
        cub->GetLocationData(Location::City).CollectionStatus[3] = true;
        // Find returns a pointer that is used unchecked here, so City must hold RunnerGame and,
        // below, Arctic must hold Literacy.
        cub->GetLocationData(Location::City).Hotspots.Find(Hotspot::RunnerGame)->IsComplete = true;
        HotspotData& literacy = *cub->GetLocationData(Location::Arctic).Hotspots.Find(Hotspot::Literacy);
        literacy.IsComplete = true;
        literacy.AddStars(2);
        cub->StarCounts.IncrementLocationCount(Location::City, 40 + i);
        cub->StarCounts.IncrementLocationCount(Location::Arctic, 7);
        cub->StarCounts.bonusCount = 15;
        // Taken after the counters are set, so the stored total agrees with them.
        cub->StarCount = cub->StarCounts.GetTotal();
        cub->TreeCount = 1;
        auto add = [&](auto reward, int k) {
            // Rewards lie one second apart, so the first falls in 1999 and the second exactly at
            // the start of 2000.
            reward->CreatedAt = {eve1999 + k * second, DateTimeKind::Utc};
            cub->Rewards.Add(std::move(reward));
        };
        // The typed constructors stamp the clock's time; the sample fixes its own.
        Reward badge, outfit, tree, card, stars;
        // Each reward sets only the id that belongs to its type, and only the outfit has a
        // RewardId.
        badge.Count = 0, badge.Type = RewardType::Badge, badge.BadgeId = BadgeId::OstreVan;
        outfit.Count = 50, outfit.Type = RewardType::Outfit, outfit.OutfitId = OutfitId::ScubaPink;
        outfit.RewardId = "50";
        tree.Count = 100, tree.Type = RewardType::Tree, tree.TreeId = TreeId::Tree1;
        card.Count = 150, card.Type = RewardType::Card, card.CardId = CardId::Warthog;
        stars.Count = 350, stars.Type = RewardType::Stars, stars.StarsId = StarsId::Stars20;
        int k = 0;
        // Every cub gets its own copies, so changing a reward of one cub leaves the others alone.
        // The order of this list sets k, and with it the times.
        for (const Reward& r : {badge, outfit, tree, card, stars}) add(std::make_shared<Reward>(r), k++);
        cubs.Add(std::move(cub));
    }
    return cubs;
}

/// Every stored member of the two cubs is equal.
inline void ExpectStoredEqual(const Cub& a, const Cub& b) {
    EXPECT_EQ(a.CubId, b.CubId);
    EXPECT_EQ(a.CreatedAt, b.CreatedAt);
    EXPECT_EQ(a.CreatedBy, b.CreatedBy);
    EXPECT_EQ(a.UpdatedAt, b.UpdatedAt);
    EXPECT_EQ(a.UpdatedBy, b.UpdatedBy);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.HeadSkinName, b.HeadSkinName);
    EXPECT_EQ(a.BodySkinName, b.BodySkinName);
    EXPECT_EQ(std::tie(a.HairColorIndex, a.SkinColorIndex, a.OutfitColorIndex),
              std::tie(b.HairColorIndex, b.SkinColorIndex, b.OutfitColorIndex));
    EXPECT_EQ(a.Born, b.Born);
    EXPECT_EQ(a.StarCount, b.StarCount);
    EXPECT_EQ(a.StarCounts.bonusCount, b.StarCounts.bonusCount);
    // With equal sizes, finding each location of a in b is enough to show that the maps match. A
    // location absent from b counts as -1, which reports a mismatch instead of following a null
    // pointer.
    EXPECT_EQ(a.StarCounts.locationCounts.Count(), b.StarCounts.locationCounts.Count());
    for (const auto& [location, count] : a.StarCounts.locationCounts)
        EXPECT_EQ(
            b.StarCounts.locationCounts.Find(location) ? *b.StarCounts.locationCounts.Find(location) : -1,
            count);
    EXPECT_EQ(a.TreeCount, b.TreeCount);
    // ASSERT leaves the function on a mismatch, so the loop cannot index past the end of the
    // shorter list.
    ASSERT_EQ(a.Rewards.Count(), b.Rewards.Count());
    // Compares the rewards themselves, not the pointers, which differ between separately built
    // cubs.
    for (std::size_t i = 0; i < a.Rewards.Count(); ++i) EXPECT_EQ(*a.Rewards[i], *b.Rewards[i]) << i;
    ASSERT_EQ(a.Locations.Count(), b.Locations.Count());
    for (const auto& [location, data] : a.Locations) {
        const LocationData* other = b.Locations.Find(location);
        ASSERT_NE(other, nullptr) << ToString(location);
        EXPECT_EQ(data.collectionLength, other->collectionLength);
        EXPECT_EQ(data.CollectionStatus, other->CollectionStatus);
        EXPECT_EQ(data.CompletedCount, other->CompletedCount);
        EXPECT_EQ(data.CollectionCompletedCount, other->CollectionCompletedCount);
        // Reduced to hotspot and completion, so a hotspot's stars are not compared, but the order
        // of the hotspots is.
        std::vector<std::pair<Hotspot, bool>> mine, theirs;
        for (const auto& [h, r] : data.Hotspots) mine.emplace_back(h, r.IsComplete);
        for (const auto& [h, r] : other->Hotspots) theirs.emplace_back(h, r.IsComplete);
        EXPECT_EQ(mine, theirs) << ToString(location);
    }
}

}  // namespace Ostrevan::testing
