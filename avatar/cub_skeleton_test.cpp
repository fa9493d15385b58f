// The avatar: composed skins for every head and body, the tints of each slot group, the stored look's
// fallback, the head and outfit cards' single skins, and the slot recolouring of scene skeletons.

#include "avatar/cub_skeleton.h"

#include <gmock/gmock.h>

#include "avatar/spine_slot_colour.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/scene/game_object.h"
#include "scenes/scenes.h"
#include "state/catalogues/colors.h"
#include "state/catalogues/outfit_meta.h"
#include "state/cub.h"
#include "tests/support/test_bench.h"

namespace Ostrevan::testing {
namespace {

using platform::anim::UiSkeleton;
using platform::core::LogLevel;
using platform::scene::GameObject;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// MakeAvatar has to run before Parts or Tint, since both read through `ui`, which is null at first
// and follows the avatar made last. They look at the drawn skeleton, not at the private state of
// CubSkeleton.
class Avatar : public testing_support::SceneTestBase {
protected:
    void SetUp() override { Scenes::LoadBuiltinAssets(); }

    // Both components are in place before the object's active state is set. CubSkeleton finds the
    // UiSkeleton by asking for a SkeletonRenderer when it is first dressed, so without that
    // component the setup calls would throw.
    CubSkeleton& MakeAvatar(bool active = true) {
        object = &GameObject::Create("CubUI", nullptr, false);
        ui = &object->AddComponent<UiSkeleton>(CubSkeleton::SkeletonName);
        auto& avatar = object->AddComponent<CubSkeleton>();
        object->SetActive(active);
        return avatar;
    }
    std::vector<std::string> Parts() const { return ui->GetSkeleton().GetSkin()->Parts(); }
    Color32 Tint(std::string_view slot) const {
        const auto& c = const_cast<UiSkeleton*>(ui)->GetSkeleton().FindSlot(slot)->GetColor();
        // Adding a half before the cast rounds to the nearest byte. 0x91 is 145; if 145 / 255
        // times 255 comes out as 144.99999, a bare cast would give 144.
        auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255.f + 0.5f); };
        return {byte(c.R), byte(c.G), byte(c.B), byte(c.A)};
    }

    GameObject* object = nullptr;
    UiSkeleton* ui = nullptr;
};

// The head maps as they are written down for the art: head, safari hat, helmet, hood head.
struct HeadCase {
    const char* head;
    const char* hat;
    const char* helmet;
    const char* hood;
};
// Written out instead of read from CubSkeleton::Heads(), so a wrong row in the table there cannot
// confirm itself. The order counts as well, because the two lists are compared row by row.
constexpr HeadCase headCases[] = {
    {"Head/boy1", "Hat/safari1", "Hat/helmet1", "Head/inuit1"},
    {"Head/boy2", "Hat/safari1", "Hat/helmet1", "Head/inuit1"},
    {"Head/boy3", "Hat/safari2", "Hat/helmet2", "Head/inuit4"},
    {"Head/boy4", "Hat/safari1", "Hat/helmet1", "Head/inuit2"},
    {"Head/boy5", "Hat/safari3", "Hat/helmet3", "Head/inuit1"},
    {"Head/boy6", "Hat/safari4", "Hat/helmet4", "Head/inuit3"},
    {"Head/girl1", "Hat/safari5", "Hat/helmet5", "Head/inuit1"},
    {"Head/girl2", "Hat/safari5", "Hat/helmet5", "Head/inuit1"},
    {"Head/girl3", "Hat/safari1", "Hat/helmet1", "Head/inuit4"},
    {"Head/girl4", "Hat/safari1", "Hat/helmet1", "Head/inuit2"},
    {"Head/girl5", "Hat/safari6", "Hat/helmet6", "Head/inuit3"},
    {"Head/girl6", "Hat/safari7", "Hat/helmet7", "Head/inuit2"},
};

// One avatar is dressed six times for each of the twelve heads, so a hat or hood left over from
// the look before would show up as an extra part.
TEST_F(Avatar, EveryHeadWearsItsHatHoodAndHelmetByBody) {
    auto& avatar = MakeAvatar();
    for (const auto& c : headCases) {
        SCOPED_TRACE(c.head);
        avatar.WearHelmet = false;
        avatar.SetupCub(c.head, "Body/safari", 0, 0, 5);
        EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face", c.head, "Body/safari", c.hat));
        avatar.SetupCub(c.head, "Body/inuit", 0, 0, 8);
        EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face", c.hood, "Body/inuit"));
        avatar.SetupCub(c.head, "Body/body1Outfit2", 0, 0, 1);
        EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face", c.head, "Body/body1Outfit2"));

        // The helmet replaces the safari hat and brings the real head back on the inuit body, but
        // on the scuba body it is added after the scuba hat.
        avatar.WearHelmet = true;
        avatar.SetupCub(c.head, "Body/safari", 0, 0, 5);
        EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face", c.head, "Body/safari", c.helmet));
        avatar.SetupCub(c.head, "Body/inuit", 0, 0, 8);
        EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face", c.head, "Body/inuit", c.helmet));
        avatar.SetupCub(c.head, "Body/scuba", 0, 0, 11);
        EXPECT_THAT(Parts(),
                    ElementsAre("baseSkeleton", "face", c.head, "Body/scuba", "Hat/scuba", c.helmet));
    }
    // The head maps serve the creator's head list too.
    ASSERT_EQ(CubSkeleton::Heads().size(), std::size(headCases));
    for (std::size_t i = 0; i < std::size(headCases); ++i)
        EXPECT_EQ(CubSkeleton::Heads()[i].Head, headCases[i].head);
}

TEST_F(Avatar, ScubaWithoutHelmetAddsOnlyTheScubaHat) {
    auto& avatar = MakeAvatar();
    avatar.SetupCub("Head/girl3", "Body/scuba", 1, 1, 12);
    EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face", "Head/girl3", "Body/scuba", "Hat/scuba"));
}

// Each body tints the outfit groups, then at most its own group; the others keep their setup colour.
struct TintCase {
    const char* body;
    int outfit;
    Color32 belt;
    // Read from the "scubaMaskFront" slot, which stands for the whole scuba group, as
    // "inuitHoodFront" does for the inuit group.
    Color32 flipper;
    Color32 hood;
};
constexpr Color32 white{255, 255, 255, 255};

TEST_F(Avatar, EachBodyTintsItsOwnSlotGroup) {
    // The two scuba rows use different outfits to show that the yellow ignores the index, on the
    // belt as well. On a safari body the belt takes the second colour, 0x00C951 for outfit 7.
    const TintCase cases[] = {
        {"Body/safari", 7, CubSkeleton::OutfitColors2[7], white, white},
        {"Body/scuba", 2, Colors::Yellow, Colors::Yellow, white},
        {"Body/scuba", 13, Colors::Yellow, Colors::Yellow, white},
        {"Body/inuit", 9, white, white, CubSkeleton::OutfitColors2[9]},
        {"Body/tuxedo", 15, white, white, white},
        {"Body/body1Outfit3", 4, white, white, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " " + std::to_string(c.outfit));
        // A fresh avatar for each row, so no tint from the row before can pass for this one's.
        auto& avatar = MakeAvatar();
        avatar.SetupCub("Head/boy3", c.body, 6, 2, c.outfit);
        // Written as bytes to test the table and its hex conversion too: hair 6 is 0xFF91A8 and
        // skin 2 is 0xBD8740. The lines that compare with the tables only test which slots are
        // tinted and by which index.
        EXPECT_EQ(Tint("hairFront"), (Color32{0xFF, 0x91, 0xA8, 255}));
        EXPECT_EQ(Tint("hairReverseDetail"), CubSkeleton::HairColors[6]);
        EXPECT_EQ(Tint("handRight"), (Color32{0xBD, 0x87, 0x40, 255}));
        EXPECT_EQ(Tint("tuxTie"), CubSkeleton::OutfitColors[c.outfit]);
        EXPECT_EQ(Tint("armRightHalf"), CubSkeleton::OutfitColors[c.outfit]);
        EXPECT_EQ(Tint("outfitSelection"), CubSkeleton::OutfitColors2[c.outfit]);
        EXPECT_EQ(Tint("safariBelt"), c.belt);
        EXPECT_EQ(Tint("scubaMaskFront"), c.flipper);
        EXPECT_EQ(Tint("inuitHoodFront"), c.hood);
        platform::scene::Destroy(*object);
        RunFrames(1);
    }
    // Ties the enum to the table, since SetupBody casts an outfit's colour to an index. Entries 8
    // and 15 are both 0xFE711D, so this check would accept either.
    EXPECT_EQ(CubSkeleton::OutfitColors[static_cast<int>(OutfitColor::TuxedoOrange)],
              (Color32{0xFE, 0x71, 0x1D, 255}));
}

TEST_F(Avatar, AMissingBodyShowsBaseAndFaceWithHairAndSkinTinted) {
    auto& avatar = MakeAvatar();
    // The head exists, yet it is left out together with the body. The two common outfit groups are
    // still tinted, because they do not depend on a body.
    avatar.SetupCub("Head/girl1", "Body/none", 3, 3, 5);
    EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face"));
    EXPECT_EQ(Tint("hairBack"), CubSkeleton::HairColors[3]);
    EXPECT_EQ(Tint("earLeft"), CubSkeleton::SkinColors[3]);
    EXPECT_EQ(Tint("outfitSelection"), CubSkeleton::OutfitColors2[5]);
    // No body remembered: the safari belt is not the body's to tint.
    avatar.SetOutfitColor(5);
    EXPECT_EQ(Tint("safariBelt"), white);
}

TEST_F(Avatar, TheExplicitFormRaisesBadLooksBeforeTheSkinChanges) {
    auto& avatar = MakeAvatar();
    avatar.SetupCub("Head/boy2", "Body/safari", 1, 1, 5);
    const auto before = Parts();
    struct Bad {
        const char* head;
        bool helmet;
        int hair, skin, outfit;
    };
    // The bad indexes lie just outside their tables: hair 10 of 10, skin 4 of 4, outfit 17 of 17,
    // and -1 below. The inuit heads are real skins without a row of their own; the first fails at
    // the hat lookup, the last at the helmet lookup.
    const Bad cases[] = {
        {"Head/inuit1", false, 0, 0, 5}, {"Head/boy1", false, 10, 0, 5}, {"Head/boy1", false, 0, 4, 5},
        {"Head/boy1", false, 0, 0, 17},  {"Head/boy1", false, -1, 0, 5}, {"Head/inuit3", true, 0, 0, 5},
    };
    for (const auto& c : cases) {
        avatar.WearHelmet = c.helmet;
        EXPECT_ANY_THROW(avatar.SetupCub(c.head, "Body/safari", c.hair, c.skin, c.outfit)) << c.head;
        EXPECT_EQ(Parts(), before);
    }
    // A head the skeleton lacks consults no map: it is only a missing skin.
    avatar.WearHelmet = false;
    EXPECT_NO_THROW(avatar.SetupCub("Head/robot", "Body/safari", 0, 0, 14));
    EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face"));
    EXPECT_ANY_THROW(avatar.SetHairColor(10));
    EXPECT_ANY_THROW(avatar.SetSkinColor(-1));
}

TEST_F(Avatar, AStoredCubWithABadLookIsLoggedOnceAndDrawnWithSafeValues) {
    auto& avatar = MakeAvatar();
    // "Head/inuit4" is a skin but not a head, 42 and 99 lie past their tables, and skin colour 2
    // is good and has to survive.
    Cub cub("Mia", "Head/inuit4", "Body/safari", 42, 2, 99);
    avatar.SetupCub(cub);
    EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face", "Head/boy1", "Body/safari", "Hat/safari1"));
    EXPECT_EQ(Tint("hairFront"), CubSkeleton::HairColors[0]);
    EXPECT_EQ(Tint("headBase"), CubSkeleton::SkinColors[2]);
    EXPECT_EQ(Tint("safariBelt"), CubSkeleton::OutfitColors2[0]);
    // Three bad values, one error: the first failed check ends the first attempt, and the second
    // attempt runs on replaced values.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr("CubSkeleton.SetupCub() Mia"));

    Cub good("Leo", "Head/girl6", "Body/inuit", 9, 0, 10);
    avatar.SetupCub(good);
    EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face", "Head/inuit2", "Body/inuit"));
    EXPECT_EQ(Tint("inuitCoatFur"), CubSkeleton::OutfitColors2[10]);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(Avatar, RedressingKeepsTheRunningAnimationAndThePicture) {
    auto& avatar = MakeAvatar();
    avatar.SetupCub("Head/boy5", "Body/tuxedo", 2, 1, 16);
    const auto entry = avatar.AnimationState()->SetAnimation(0, "buildIdle", true);
    RunMs(500);
    const auto parts = Parts();
    const float time = entry->TrackTime();
    // Exactly the same look again. No frame runs between this and the checks, so the pose shown
    // below was applied by SetupCub itself, and the track time must not have moved.
    avatar.SetupCub("Head/boy5", "Body/tuxedo", 2, 1, 16);
    EXPECT_EQ(avatar.AnimationState()->GetCurrent(0), entry);
    EXPECT_EQ(entry->TrackTime(), time);
    EXPECT_EQ(Parts(), parts);
    EXPECT_EQ(ui->GetSkeleton().ShownOnTrack(0)->Name(), "buildIdle");
}

TEST_F(Avatar, HeadAndOutfitCardsShowOneSkinStandingStill) {
    auto& avatar = MakeAvatar();
    const auto* head = ui->Data().FindSkin("Head/girl2");
    ASSERT_NE(head, nullptr);
    avatar.SetupHead(*head);
    EXPECT_THAT(Parts(), ElementsAre("face", "Head/girl2"));
    EXPECT_EQ(avatar.AnimationState()->GetCurrent(0)->AnimationName(), "buildStill");
    EXPECT_FALSE(avatar.AnimationState()->GetCurrent(0)->Loop());

    const OutfitMeta* scuba = OutfitMeta::Find("Body/scuba", OutfitColor::ScubaAqua);
    ASSERT_NE(scuba, nullptr);
    avatar.SetupBody(*scuba);
    EXPECT_THAT(Parts(), ElementsAre("Body/scuba"));
    // Yellow without any SetupCub, because SetupBody stores the body's name before it tints.
    EXPECT_EQ(Tint("scubaFlipperWalk"), Colors::Yellow);
    EXPECT_EQ(Tint("bodySelection"), CubSkeleton::OutfitColors[13]);
    EXPECT_EQ(avatar.AnimationState()->GetCurrent(0)->AnimationName(), "buildStill");
}

TEST_F(Avatar, MirroringAndAnInactiveObject) {
    auto& avatar = MakeAvatar(false);
    avatar.SetupCub("Head/boy1", "Body/body1Outfit1", 0, 0, 0);
    // The inactive object brings exactly one warning and is dressed all the same.
    EXPECT_THAT(EngineLines(LogLevel::Warning), ElementsAre(HasSubstr("must be active")));
    EXPECT_THAT(Parts(), ElementsAre("baseSkeleton", "face", "Head/boy1", "Body/body1Outfit1"));
    // Comes after SetupCub because mirroring does nothing until the skeleton has been looked up.
    avatar.FaceLeft();
    EXPECT_TRUE(ui->GetSkeleton().IsFlippedX());
    avatar.FaceRight();
    EXPECT_FALSE(ui->GetSkeleton().IsFlippedX());
}

// CubSkeleton passes over a hat or helmet skin the asset lacks without a word, so a misspelt name
// would only be seen as a missing part; here it fails by name.
TEST_F(Avatar, TheSkeletonAssetHoldsWhatTheAvatarNames) {
    auto& avatar = MakeAvatar();
    std::vector<std::string> skins;
    for (const auto* skin : avatar.GetSkins()) skins.push_back(skin->Name());
    std::vector<std::string> heads;
    for (const auto& name : skins)
        if (name.starts_with("Head/boy") || name.starts_with("Head/girl")) heads.push_back(name);
    std::vector<std::string> expectedHeads;
    for (const auto& c : headCases) {
        expectedHeads.push_back(c.head);
        for (const char* worn : {c.hat, c.helmet, c.hood})
            EXPECT_NE(ui->Data().FindSkin(worn), nullptr) << worn;
    }
    // Works both ways: a boy or girl head in the asset without a row fails, and so does a row
    // without a head.
    EXPECT_THAT(heads, ElementsAreArray(expectedHeads));
    for (const auto& [type, body] : OutfitMeta::SkinNames())
        EXPECT_NE(ui->Data().FindSkin(body), nullptr) << body;
    for (const char* name : {"baseSkeleton", "face", "Hat/scuba"})
        EXPECT_NE(ui->Data().FindSkin(name), nullptr) << name;
    // CubSkeleton itself plays only "buildStill"; the other names are for callers that drive track
    // 0.
    for (const char* animation :
         {"buildStill", "buildIdle", "buildWave", "buildSelected", "buildOutfitSelection",
          "buildWalkMainFront1", "buildWalkMainBack1", "buildWalkMainSide1", "buildSwimIdle", "buildSwimBack",
          "buildSwimFront", "buildSwimSide", "buildScootIdle", "buildScootStart", "buildScoot",
          "buildScootBlocked"})
        EXPECT_NE(ui->Data().FindAnimation(animation), nullptr) << animation;
}

TEST_F(Avatar, SlotColoursApplyToBothSkeletonsWhenTheSceneStarts) {
    auto& parrot = GameObject::Create("Parrot", nullptr, false);
    auto& world = parrot.AddComponent<platform::anim::WorldSkeleton>(CubSkeleton::SkeletonName);
    auto& screen = parrot.AddComponent<UiSkeleton>(CubSkeleton::SkeletonName);
    auto& colours = parrot.AddComponent<SpineSlotColour>();
    // "wing" is not a slot of this asset. It sits between two real ones to show that a missing
    // slot does not keep the later ones from being coloured.
    colours.Slots = {{"tuxTie", Colors::Red}, {"wing", Colors::Blue}, {"eyes", Colors::Green}};
    parrot.SetActive(true);
    // Activation alone changes nothing; the colours arrive with the first frame.
    EXPECT_EQ(world.GetSkeleton().FindSlot("tuxTie")->GetColor(), platform::anim::Color({1, 1, 1, 1}));
    RunFrames(1);
    for (auto* skeleton : {&world.GetSkeleton(), &screen.GetSkeleton()}) {
        const Color red = Colors::Red.ToColor();
        const Color green = Colors::Green.ToColor();
        EXPECT_EQ(skeleton->FindSlot("tuxTie")->GetColor(),
                  platform::anim::Color({red.r, red.g, red.b, red.a}));
        EXPECT_EQ(skeleton->FindSlot("eyes")->GetColor(),
                  platform::anim::Color({green.r, green.g, green.b, green.a}));
    }
    // The single bad entry warns once for each of the two skeletons.
    EXPECT_THAT(EngineLines(LogLevel::Warning),
                ElementsAre(HasSubstr("no slot 'wing'"), HasSubstr("no slot 'wing'")));
}

}  // namespace
}  // namespace Ostrevan::testing
