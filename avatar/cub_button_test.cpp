// The cub button of the globe and the location HUD, built by its scene part into the real "UIScene":
// following the selected cub's star total and look (and only that cub's), its click, the chosen-cub
// animation, and the hide and the punch-in of the tunnel intro.

#include <gmock/gmock.h>

#include "avatar/star_button.h"
#include "avatar/testing/creator_fixture.h"
#include "platform/scene/game_object.h"
#include "platform/tween/easing.h"
#include "scenes/avatar_parts.h"
#include "state/cub_store.h"

namespace Ostrevan::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

const std::string Path = "Canvas/CubButton";

class CubButtonTest : public CreatorScreensTest {
protected:
    /// Signed out with two cubs on the device, the first selected, and a cub button on the main canvas.
    void StartWithButton() {
        WriteDeviceCubs({{"Mia", 40}, {"Leo", 7}});
        Start("IntroVideoView", [](platform::scene::Scene& scene) {
            Scenes::MakeCubButton(*Root(scene, "Canvas"), {500, 300});
        });
        mia = CubStore::Cubs()->begin()[0];
        leo = CubStore::Cubs()->begin()[1];
        CubStore::SetSelectedCub(mia);
        Button().OnClick = [this] { ++clicks; };
    }
    static CubButton& Button() { return *Object(Path).GetComponent<CubButton>(); }
    static std::vector<std::string> Look() { return Button().Avatar()->GetSkeleton()->GetSkin()->Parts(); }
    static std::string Track0() {
        platform::anim::AnimationState* state = Button().Avatar()->AnimationState();
        const auto entry = state ? state->GetCurrent(0) : nullptr;
        return entry ? entry->AnimationName() + (entry->Loop() ? " loop" : "") : "none";
    }
    static float Scale() { return Object(Path).GetTransform().LocalScale().x; }

    std::shared_ptr<Cub> mia, leo;
    int clicks = 0;
};

TEST_F(CubButtonTest, ItFollowsTheSelectedCubsStarsAndLookAndNoOtherCubs) {
    StartWithButton();
    EXPECT_EQ(Button().Avatar(), Object(Path + "/Mask/CubUI").GetComponent<CubSkeleton>());
    Button().Refresh();
    EXPECT_EQ(TextOf(Path + "/Count"), "40");
    EXPECT_EQ(Track0(), "buildStill");
    EXPECT_THAT(Look(), ElementsAre("baseSkeleton", "face", "Head/girl1", "Body/body1Outfit1"));
    driver.Click(Path);
    EXPECT_EQ(clicks, 1);

    mia->OnStarCollected();
    EXPECT_EQ(TextOf(Path + "/Count"), "41");
    Succeeds(mia->Update("Mia", "Head/girl2", "Body/inuit", 1, 1, 9));
    EXPECT_THAT(Look(), ElementsAre("baseSkeleton", "face", "Head/inuit1", "Body/inuit"));
    // A bonus comes without an event: it shows at the next refresh, which on the same cub only counts.
    mia->AddBonusStars(10);
    RunMs(3000);
    Button().Refresh();
    EXPECT_EQ(TextOf(Path + "/Count"), "51");
    EXPECT_EQ(Track0(), "buildStill");

    // Moved to another cub, the old one's changes no longer reach it.
    CubStore::SetSelectedCub(leo);
    Button().Refresh();
    EXPECT_EQ(TextOf(Path + "/Count"), "7");
    EXPECT_THAT(Look(), ElementsAre("baseSkeleton", "face", "Head/girl1", "Body/body1Outfit1"));
    mia->OnStarCollected();
    Succeeds(mia->Update("Mia", "Head/boy3", "Body/safari", 1, 1, 9));
    EXPECT_EQ(TextOf(Path + "/Count"), "7");
    EXPECT_THAT(Look(), ElementsAre("baseSkeleton", "face", "Head/girl1", "Body/body1Outfit1"));
    leo->OnStarCollected();
    EXPECT_EQ(TextOf(Path + "/Count"), "8");
    Succeeds(leo->Update("Leo", "Head/boy3", "Body/safari", 1, 1, 9));
    EXPECT_THAT(Look(), Contains("Head/boy3"));
}

TEST_F(CubButtonTest, SetCubSelectedPlaysTheChosenCubAnimationOnce) {
    StartWithButton();
    Button().Refresh();
    Button().SetCubSelected();
    EXPECT_EQ(Track0(), "buildSelected");
    // It plays once and holds its last pose; nothing follows it on the track.
    RunMs(2000);
    EXPECT_EQ(Track0(), "buildSelected");
}

TEST_F(CubButtonTest, DisableHidesAtOnceAndEnableWithPunchFadesInSpringingBackWithABoing) {
    StartWithButton();
    Button().Disable();
    EXPECT_EQ(Alpha(Path), 0);
    const std::int64_t at = NowMs();
    Button().EnableWithPunch();
    RunMs(150);
    // The punch swings out toward 1.5 early and shrinks back: sampled at a tenth of its 1.5 s.
    EXPECT_NEAR(Scale(), 1 + 0.5f * platform::tween::Evaluate(platform::tween::Ease::Punch, 0.1f), 0.01f);
    EXPECT_GT(Scale(), 1.4f);
    RunMs(100);
    EXPECT_NEAR(Alpha(Path), 0.5f, 0.01f);
    RunMs(1250);
    EXPECT_EQ(Alpha(Path), 1);
    EXPECT_EQ(Scale(), 1);
    EXPECT_THAT(PlaysSince(at), ElementsAre(EndsWith("RevealBoing")));
}

TEST_F(CubButtonTest, APunchStartedDuringAnotherStillSettlesAtTheUnitScale) {
    StartWithButton();
    Button().EnableWithPunch();
    RunMs(150);
    ASSERT_GT(Scale(), 1.4f);
    Button().EnableWithPunch();
    RunMs(2000);
    EXPECT_EQ(Scale(), 1);
}

}  // namespace
}  // namespace Ostrevan::testing
