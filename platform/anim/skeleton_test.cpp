// Skeleton data and skeletons: data from the manifest, skins found, composed and set, slots with tints
// and the setup pose.

#include "platform/anim/skeleton.h"

#include "platform/anim/anim_test_support.h"
#include "platform/anim/animation_state.h"
#include "tests/support/test_bench.h"

namespace platform::anim::testing {
namespace {

class Skeletons : public testing_support::SceneTestBase {
protected:
    void SetUp() override { AddTestAssets(); }
};

TEST_F(Skeletons, DataComesFromTheManifestAndAMissingSkeletonFailsWithItsName) {
    auto data = SkeletonData::Load("Cub");
    EXPECT_EQ(data->Name(), "Cub");
    // Six skins give the valid indices 0 to 5; the skin test below relies on this when it tries 6
    // as the first index out of range.
    ASSERT_EQ(data->Skins().size(), 6u);
    EXPECT_EQ(data->Skins()[2].Name(), "Head/boy1");
    ASSERT_NE(data->FindSlot("headBase"), nullptr);
    EXPECT_EQ(data->FindSlot("headBase")->Index, 1);
    // The asset's alpha of 128 out of 255 becomes about 0.502. The comparison leaves room for
    // float rounding.
    EXPECT_NEAR(data->FindSlot("headBase")->SetupColor.A, 128 / 255.0f, 1e-6);
    const Animation* idle = data->FindAnimation("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->Duration(), 1.0f);
    // Keyed events are kept in time order whatever the manifest's order.
    ASSERT_EQ(idle->Events().size(), 2u);
    EXPECT_EQ(idle->Events()[0].Name, "blink");
    EXPECT_EQ(data->FindAnimation("run"), nullptr);
    // Compares pointers, so equal content in a second object would not pass.
    EXPECT_EQ(SkeletonData::Load("Cub"), data) << "one data per asset and run";

    try {
        (void)SkeletonData::Load("Seal");
        // Reached only if Load returns, which would otherwise let the test pass without checking
        // anything.
        FAIL() << "a missing skeleton must throw";
    } catch (const content::AssetError& e) {
        EXPECT_EQ(e.Message(), "Missing skeleton 'Seal'");
    }
}

TEST_F(Skeletons, SkinsAreFoundComposedAndSetByNameOrIndex) {
    Skeleton skeleton(SkeletonData::Load("Cub"));
    const SkeletonData& data = skeleton.Data();
    EXPECT_EQ(skeleton.GetSkin(), nullptr);
    EXPECT_EQ(data.FindSkin(""), nullptr) << "an absent name is looked up as the empty name";
    EXPECT_EQ(data.FindSkin("Head/boy9"), nullptr);

    // A skin made by hand starts with no parts, unlike those of the data, so "custom" itself does
    // not appear in the list expected below.
    Skin custom("custom");
    custom.AddSkin(*data.FindSkin("baseSkeleton"));
    custom.AddSkin(*data.FindSkin("face"));
    custom.AddSkin(*data.FindSkin("Head/girl6"));
    custom.AddSkin(*data.FindSkin("face"));  // already held: kept once
    custom.AddSkin(*data.FindSkin("Body/safari"));
    skeleton.SetSkin(custom);
    custom.Clear();  // the skeleton wears a copy
    ASSERT_NE(skeleton.GetSkin(), nullptr);
    EXPECT_EQ(skeleton.GetSkin()->Name(), "custom");
    EXPECT_EQ(skeleton.GetSkin()->Parts(),
              (std::vector<std::string>{"baseSkeleton", "face", "Head/girl6", "Body/safari"}));

    // A skin set by name replaces the composed one instead of adding to it, so its single part is
    // all that remains.
    skeleton.SetSkin("Hat/safari2");
    EXPECT_EQ(skeleton.GetSkin()->Parts(), (std::vector<std::string>{"Hat/safari2"}));
    skeleton.SetSkin(2);
    EXPECT_EQ(skeleton.GetSkin()->Name(), "Head/boy1");

    const char* badNames[] = {"", "Head/boy9"};
    for (const char* name : badNames) EXPECT_THROW(skeleton.SetSkin(std::string_view(name)), AnimationError);
    // One below the first index and one past the last.
    for (int index : {-1, 6}) EXPECT_THROW(skeleton.SetSkin(index), AnimationError);
    EXPECT_EQ(skeleton.GetSkin()->Name(), "Head/boy1") << "a failed set leaves the skin worn";
}

// hairFront has a white setup colour and headBase a translucent one, so the pair tells a reset to
// the setup colour from a reset to plain white.
TEST_F(Skeletons, SlotsTakeTintsAndGoBackToTheSetupPose) {
    auto data = SkeletonData::Load("Cub");
    Skeleton skeleton(data);
    Slot* hair = skeleton.FindSlot("hairFront");
    Slot* head = skeleton.FindSlot("headBase");
    ASSERT_NE(hair, nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(skeleton.FindSlot("tail"), nullptr);
    EXPECT_EQ(hair->GetColor(), (Color{1, 1, 1, 1}));

    const Color blue{0x18 / 255.0f, 0x72 / 255.0f, 0xFD / 255.0f, 1};
    hair->SetColor(blue);
    head->SetColor(blue);
    // Looking the slot up again shows that the tint is stored in the skeleton's slot, not in a
    // copy.
    EXPECT_EQ(skeleton.FindSlot("hairFront")->GetColor(), blue);

    // An applied pose and the tints both go back with the setup pose.
    AnimationState state(data);
    state.SetAnimation(0, "idle", true);
    // Update only advances the state; the skeleton shows the animation once Apply has run.
    state.Update(0.1);
    state.Apply(skeleton);
    ASSERT_NE(skeleton.ShownOnTrack(0), nullptr);
    skeleton.SetToSetupPose();
    EXPECT_EQ(skeleton.ShownOnTrack(0), nullptr);
    EXPECT_EQ(hair->GetColor(), (Color{1, 1, 1, 1}));
    // The head must return to its own half-transparent colour from the data, not to opaque white.
    EXPECT_EQ(head->GetColor(), data->FindSlot("headBase")->SetupColor);

    // Slots alone leave the pose.
    state.Apply(skeleton);
    // The full reset above cleared the shown animation, so the pose is applied again before only
    // the slots are reset.
    hair->SetColor(blue);
    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(hair->GetColor(), (Color{1, 1, 1, 1}));
    EXPECT_NE(skeleton.ShownOnTrack(0), nullptr);
}

}  // namespace
}  // namespace platform::anim::testing
