// The random tree skin: each tree wears one of the first six skins of its skeleton (the first included,
// never a later one), drawn from the run's seedable random source, with its slots back in their setup
// pose; skeletons with fewer skins, none, or no skeleton at all; the row and its shipped skeleton.

#include "world/random_tree_skin.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/anim/skeleton_renderer.h"
#include "scenes/prop_parts.h"
#include "world/family_registry.h"
#include "world/testing/props.h"

namespace Ostrevan {
namespace {

using platform::anim::WorldSkeleton;
using platform::scene::GameObject;
using testing_support::Error;

constexpr const char* kTrees = R"({"label": "Trees", "skeletons": {
  "TwoSkinTree": {"skins": ["tree/A", "tree/B"], "slots": [{"name": "leaves", "color": "#00FF00FF"}],
                  "animations": []},
  "BareTree": {"skins": [], "slots": [], "animations": []}}})";

class RandomTreeSkins : public world_testing::PropTest {
protected:
    void SetUp() override {
        testManifest = kTrees;
        PropTest::SetUp();
    }
    /// The index of the skin `tree` wears in its data's list, -1 for none.
    static int WornSkin(GameObject& tree) {
        const auto& skeleton = SkeletonOf(tree);
        const auto* worn = skeleton.GetSkeleton().GetSkin();
        const auto skins = skeleton.Data().Skins();
        for (std::size_t i = 0; worn && i < skins.size(); ++i)
            if (skins[i].Name() == worn->Name()) return static_cast<int>(i);
        return -1;
    }
    /// The skins of `count` trees built by the scene part.
    std::vector<int> PlantTrees(int count) {
        std::vector<int> worn;
        for (int i = 0; i < count; ++i) {
            GameObject& tree = Scenes::MakeProp(nullptr, "Ostrevan::RandomTreeSkin", Here);
            worn.push_back(WornSkin(tree));
            EXPECT_EQ(tree.GetComponent<RandomTreeSkin>()->SkinIndex(), worn.back());
        }
        return worn;
    }
    /// A tree built by hand on the skeleton `asset` (none when empty), its first slot tinted before it
    /// is set up.
    GameObject& PlantByHand(const std::string& asset) {
        GameObject& tree = GameObject::Create("Tree", nullptr, false);
        if (!asset.empty()) {
            auto& skeleton = tree.AddComponent<WorldSkeleton>(asset);
            if (!skeleton.GetSkeleton().Slots().empty())
                skeleton.GetSkeleton().Slots()[0].SetColor({1, 0, 0, 1});
        }
        FamilyRegistry::AddComponent(tree, "Ostrevan::RandomTreeSkin");
        tree.SetActive(true);
        return tree;
    }
};

TEST_F(RandomTreeSkins, EachTreeWearsOneOfTheFirstSixSkinsTheFirstIncluded) {
    const RandomTreeSkinRow& row = RandomTreeSkin::Rows().front();
    ASSERT_GT(platform::content::AssetCatalog::Current().Skeleton(row.SkeletonName).Skins.size(), 6u)
        << "the shipped tree has a skin no tree may wear";
    const std::vector<int> worn = PlantTrees(80);
    const std::set<int> drawn(worn.begin(), worn.end());
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(RandomTreeSkins, TheDrawComesFromTheRunsRandomSource) {
    bench.Context().Rand().Seed(7);
    const std::vector<int> first = PlantTrees(12);
    bench.Context().Rand().Seed(7);
    EXPECT_EQ(PlantTrees(12), first) << "one seed, one forest";
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 1u);
}

TEST_F(RandomTreeSkins, FewerSkinsAreDrawnAmongThoseThereAreAndTheSlotsGoBackToTheirSetupPose) {
    std::set<int> drawn;
    for (int i = 0; i < 20; ++i) {
        GameObject& tree = PlantByHand("TwoSkinTree");
        drawn.insert(WornSkin(tree));
        EXPECT_EQ(SkeletonOf(tree).GetSkeleton().Slots()[0].GetColor(),
                  platform::content::ParseColor("#00FF00FF"));
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
    EXPECT_EQ(NewErrors(), std::vector<std::string>{});

    GameObject& bare = PlantByHand("BareTree");
    EXPECT_EQ(WornSkin(bare), -1);
    EXPECT_TRUE(Logged(Error("Ostrevan::RandomTreeSkin has 0 skins, needs more than 0")));
    PlantByHand("");
    EXPECT_TRUE(Logged(Error("Ostrevan::RandomTreeSkin.Awake() no skeleton for tree")));
    RunFrames(2);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(RandomTreeSkins, TheTreesSkeletonShipsWithTheSkinsItDrawsFrom) {
    const RandomTreeSkinRow& row = RandomTreeSkin::Rows().front();

    // The trees are built-in content, so any location's scene can plant them.
    const platform::content::Manifest manifest = world_testing::LocationManifest(Location::Rainforest);
    const auto skeleton = manifest.Skeletons.find(row.SkeletonName);
    ASSERT_NE(skeleton, manifest.Skeletons.end()) << row.SkeletonName << " in " << manifest.Label;
    EXPECT_GE(skeleton->second.Skins.size(), static_cast<std::size_t>(row.SkinChoices));
}

}  // namespace
}  // namespace Ostrevan
