// The star ladder in "UIScene": its cards from the cub's rewards and the ladder, where the strip starts,
// the pinned star card and its scroll back, the reward and present modals, and openings the screen
// cannot finish as asked (no back action; a wait for the rewards overtaken by back, or ending badly).

#include "avatar/star_ladder_view.h"

#include <gmock/gmock.h>

#include "avatar/ladder_modals.h"
#include "avatar/testing/creator_fixture.h"
#include "backend/auth.h"
#include "platform/tween/easing.h"
#include "platform/ui/rect_transform.h"
#include "shell/ui_color.h"
#include "shell/view_manager.h"
#include "state/catalogues/colors.h"
#include "state/catalogues/reward_meta.h"
#include "state/cub_store.h"
#include "world/location_manager.h"

namespace Ostrevan::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing_support::Error;

const std::string View = "Canvas/ViewManager/LadderView";
const std::string Strip = View + "/Ladder";
const std::string Content = Strip + "/Viewport/Content";
const std::string Modals = "LadderModals";
/// A point on a modal's backdrop, off its card.
constexpr platform::scene::Vector2 Backdrop{60, 60};

class LadderTest : public CreatorScreensTest {
protected:
    /// Signed out with one cub on the device, selected, holding `rewards` and `stars`.
    std::shared_ptr<Cub> StartWithCub(std::vector<Reward> rewards, int stars,
                                      std::function<void(platform::scene::Scene&)> setUp = {}) {
        WriteDeviceCubs({{"Mia", 0}});
        Start("IntroVideoView", std::move(setUp));
        std::shared_ptr<Cub> cub = CubStore::Cubs()->begin()[0];
        CubStore::SetSelectedCub(cub);
        cub->Rewards.Clear();
        for (const Reward& reward : rewards) cub->Rewards.Add(std::make_shared<Reward>(reward));
        cub->SetStarCount(stars);
        RunMs(100);
        return cub;
    }
    /// Opens the ladder as the hub does: back opens the intro video (and counts).
    void Open(bool withBack = true) {
        ViewManager::OpenViewFade("LadderView", withBack ? std::make_shared<LadderViewArgs>([this] {
                                      ++backs;
                                      ViewManager::OpenView("IntroVideoView");
                                  })
                                                         : nullptr);
        WaitUncovered("LadderView");
        RunMs(50);
    }
    static std::vector<std::string> Children(const std::string& path) {
        std::vector<std::string> names;
        const platform::scene::Transform& holder = Object(path).GetTransform();
        for (std::size_t i = 0; i < holder.ChildCount(); ++i)
            if (!holder.GetChild(i).GetGameObject().IsDestroyed())
                names.push_back(holder.GetChild(i).GetGameObject().Name());
        return names;
    }
    static float StripX() { return Object(Content).GetTransform().LocalPosition().x; }

    int backs = 0;
};

TEST_F(LadderTest, CardsFollowTheRewardsAndTheNextEightSteps) {
    struct Case {
        const char* name;
        std::vector<Reward> rewards;
        int stars;
        std::vector<std::string> rewardCards;
        std::vector<std::string> presentCards;
    };
    const Case cases[] = {
        {"first badge, no stars",
         {Reward(0, BadgeId::OstreVan)},
         0,
         {"Reward0"},
         {"Present50", "Present100", "Present150", "Present200", "Present250", "Present300", "Present350",
          "Present400"}},
        // Rewards carried over from the device reach above the stars: the presents start above them.
        {"rewards above the stars",
         {Reward(0, BadgeId::OstreVan), Reward(50, OutfitId::InuitBlue), Reward(100, TreeId::Tree1)},
         60,
         {"Reward0", "Reward50", "Reward100"},
         {"Present150", "Present200", "Present250", "Present300", "Present350", "Present400", "Present450",
          "Present500"}},
        {"near the top",
         {Reward(0, BadgeId::OstreVan)},
         5850,
         {"Reward0"},
         {"Present5900", "Present6000", "Present6100"}},
        {"above the top", {Reward(0, BadgeId::OstreVan)}, 6200, {"Reward0"}, {}},
    };
    std::shared_ptr<Cub> cub = StartWithCub({}, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cub->Rewards.Clear();
        for (const Reward& reward : c.rewards) cub->Rewards.Add(std::make_shared<Reward>(reward));
        cub->SetStarCount(c.stars);
        Open();
        EXPECT_THAT(Children(Content + "/Rewards"), ElementsAreArray(c.rewardCards));
        EXPECT_THAT(Children(Content + "/Presents"), ElementsAreArray(c.presentCards));
        for (const std::string& star :
             {Content + "/StarCard", Strip + "/StarCardLeft", Strip + "/StarCardRight"})
            EXPECT_EQ(TextOf(star + "/Count"), std::to_string(c.stars));
        driver.Click(View + "/BackButton");
        WaitUncovered("IntroVideoView");
    }
    EXPECT_EQ(backs, 4);
}

TEST_F(LadderTest, ARewardCardShowsItsTypesPictureOnItsColour) {
    StartWithCub({Reward(0, BadgeId::OstreVan), Reward(50, OutfitId::InuitBlue), Reward(150, CardId::Jaguar)},
                 160);
    Open();
    const std::string outfit = Content + "/Rewards/Reward50";
    EXPECT_TRUE(Shown(outfit + "/Mask/OutfitImage"));
    for (const char* hidden :
         {"/Mask/BadgeImage", "/Mask/CardImage", "/Mask/StarsImage", "/Mask/TreeImage", "/Padlock"})
        EXPECT_FALSE(Shown(outfit + hidden)) << hidden;
    EXPECT_EQ(Object(outfit + "/Mask/OutfitImage").GetComponent<platform::ui::Image>()->Sprite(),
              "Rewards/Outfit/InuitBlue");
    EXPECT_EQ(platform::ui::RectTransform::Of(Object(outfit + "/Mask/OutfitImage")).AnchoredPosition(),
              RewardContent::OutfitAnchor(OutfitId::InuitBlue));
    EXPECT_EQ(Object(outfit).GetComponent<platform::ui::Image>()->GetColor(), Drawn(Colors::Pink));
    EXPECT_EQ(Object(Content + "/Rewards/Reward150").GetComponent<platform::ui::Image>()->GetColor(),
              Drawn(Colors::Aqua));
    // Three present pictures: the steps three places apart along the ladder share one.
    auto present = [](int count) {
        return Object(Content + "/Presents/Present" + std::to_string(count) + "/Image")
            .GetComponent<platform::ui::Image>()
            ->Sprite();
    };
    EXPECT_EQ(present(200), present(350));
    EXPECT_NE(present(200), present(250));
    EXPECT_NE(present(250), present(300));
}

TEST_F(LadderTest, TheStripStartsWithTheStarCardInTheMiddleWithoutGaps) {
    std::vector<Reward> many;
    for (const RewardMeta& meta : RewardMeta::Rewards().subspan(0, 12))
        many.emplace_back(meta.Count, TreeId::Tree1);
    std::shared_ptr<Cub> cub = StartWithCub({Reward(0, BadgeId::OstreVan)}, 0);
    Open();
    // Near the left end: the strip stays at 0.
    EXPECT_EQ(StripX(), 0);
    driver.Click(View + "/BackButton");
    WaitUncovered("IntroVideoView");

    cub->Rewards.Clear();
    for (const Reward& reward : many) cub->Rewards.Add(std::make_shared<Reward>(reward));
    cub->SetStarCount(600);
    Open();
    const float viewport = platform::ui::RectTransform::Of(Object(Strip + "/Viewport")).Width();
    const float starX = Object(Content + "/StarCard").GetTransform().LocalPosition().x;
    ASSERT_GT(starX, viewport / 2);
    EXPECT_FLOAT_EQ(StripX(), viewport / 2 - starX);
    EXPECT_FALSE(Shown(Strip + "/StarCardLeft"));
    EXPECT_FALSE(Shown(Strip + "/StarCardRight"));
    EXPECT_EQ(Alpha(Content + "/StarCard"), 1);

    // Dragged right, the star card passes the right edge: its copy pins there and the strip's hides.
    driver.Drag(Content + "/StarCard", platform::scene::Vector2{1900, 540}, 8);
    RunMs(50);
    const float dragged = StripX();
    ASSERT_GT(dragged, viewport / 2 - starX);
    EXPECT_TRUE(Shown(Strip + "/StarCardRight"));
    EXPECT_FALSE(Shown(Strip + "/StarCardLeft"));
    EXPECT_EQ(Alpha(Content + "/StarCard"), 0);

    // Two quick taps on the copy start one scroll back of 0.5 s, in-out cubic.
    driver.Click(Strip + "/StarCardRight");
    const std::int64_t tapped = NowMs();
    RunMs(30);
    if (Shown(Strip + "/StarCardRight")) driver.Click(Strip + "/StarCardRight");
    RunMs(250 - (NowMs() - tapped));
    const float target = viewport / 2 - starX;
    const float t = static_cast<float>(NowMs() - tapped) / 500.f;
    EXPECT_NEAR(
        StripX(),
        dragged + (target - dragged) * platform::tween::Evaluate(platform::tween::Ease::InOutCubic, t),
        std::abs(target - dragged) * 0.05f);
    RunMs(400);
    EXPECT_FLOAT_EQ(StripX(), target);
    EXPECT_FALSE(Shown(Strip + "/StarCardRight"));
    EXPECT_EQ(Alpha(Content + "/StarCard"), 1);
}

TEST_F(LadderTest, ARewardCardOpensTheRewardModalAndItsCloseFreesTheScreen) {
    StartWithCub({Reward(0, BadgeId::OstreVan), Reward(100, TreeId::Tree1)}, 120);
    Open();
    const std::string modal = Modals + "/RewardModal";
    driver.Click(Content + "/Rewards/Reward100");
    RunMs(100);
    ASSERT_TRUE(Shown(modal));
    EXPECT_EQ(TextOf(modal + "/Container/Mask/RewardContent/Title"), "REAL tree protected!");
    // Signed out, a tree offers sign-up.
    EXPECT_TRUE(Shown(modal + "/Container/Mask/RewardContent/Footer/SignupButton"));
    EXPECT_TRUE(Object(View).GetComponent<LadderView>()->IsBusy());
    // During the scale-in the backdrop does nothing.
    driver.ClickAt(Backdrop);
    RunMs(150);
    EXPECT_TRUE(Shown(modal));
    RunMs(300);
    driver.Click(modal + "/Container/Mask/RewardContent/Footer/SignupButton");
    RunMs(400);
    EXPECT_FALSE(Shown(modal));
    EXPECT_FALSE(Object(View).GetComponent<LadderView>()->IsBusy());
    // The screen takes taps again: the backdrop closes the next one.
    driver.Click(Content + "/Rewards/Reward0");
    RunMs(500);
    driver.ClickAt(Backdrop);
    RunMs(400);
    EXPECT_FALSE(Shown(modal));
}

TEST_F(LadderTest, APresentOpensThePresentModalWhoseDevelopmentShortcutRaisesTheStars) {
    std::shared_ptr<Cub> cub = StartWithCub({Reward(0, BadgeId::OstreVan)}, 10);
    Open();
    const std::string modal = Modals + "/PresentModal";
    driver.Click(Content + "/Presents/Present150");
    RunMs(500);
    ASSERT_TRUE(Shown(modal));
    EXPECT_EQ(TextOf(modal + "/Container/Label"), "Collect 150 stars to unlock!");
    EXPECT_EQ(TextOf(modal + "/Container/Counter/Count"), "150");
    // The test runs against the development backend: the present raises the stars to one below its step
    // and the modal stays open; a second tap changes nothing.
    ASSERT_EQ(Auth::Env(), Env::Development);
    const std::int64_t tapped = NowMs();
    driver.Click(modal + "/Container/Image");
    RunMs(100);
    EXPECT_TRUE(Logged(testing_support::Info("StarCount / rewardMeta.Count: 10 / 150")));
    EXPECT_THAT(PlaysSince(tapped), ::testing::Contains(::testing::HasSubstr("Confirmation")));
    EXPECT_EQ(cub->StarCount, 149);
    driver.Click(modal + "/Container/Image");
    RunMs(100);
    EXPECT_EQ(cub->StarCount, 149);
    EXPECT_TRUE(Shown(modal));
    EXPECT_EQ(TextOf(Content + "/StarCard/Count"), "10");
    // Closed, the ladder shows the new total and takes taps again.
    driver.Click(modal + "/Container/CloseButton");
    RunMs(400);
    EXPECT_FALSE(Shown(modal));
    EXPECT_EQ(TextOf(Content + "/StarCard/Count"), "149");
    EXPECT_FALSE(Object(View).GetComponent<LadderView>()->IsBusy());
}

// ---- openings it cannot finish as asked ----

TEST_F(LadderTest, OpenedWithoutABackActionBackLogsAndStays) {
    StartWithCub({Reward(0, BadgeId::OstreVan)}, 0);
    Open(false);
    EXPECT_TRUE(Logged(Error("LadderView.OnViewOpen() opened without LadderViewArgs")));
    driver.Click(View + "/BackButton");
    RunMs(500);
    EXPECT_TRUE(Logged(Error("LadderView.HandleBackClick() no back action")));
    EXPECT_THAT(ShownViews(), ElementsAre("LadderView"));
    // The screen still takes taps.
    driver.Click(Content + "/Rewards/Reward0");
    RunMs(500);
    EXPECT_TRUE(Shown(Modals + "/RewardModal"));
}

TEST_F(LadderTest, SignedInAnOpeningOvertakenWhileItWaitsForTheRewardsStopsThere) {
    SignedInEarlier(Staff("ann"));
    Start("CubCreatorView");
    platform::scene::GameObject::Create("LocationManager").AddComponent<LocationManager>();
    ASSERT_EQ(Auth::Status(), AuthStatus::Authed);
    auto created = CubStore::CreateCub("Mia", 2019, 5);
    ASSERT_TRUE(Await(created));
    std::shared_ptr<Cub> cub = created.Result();
    ASSERT_NE(cub, nullptr);
    CubStore::SetSelectedCub(cub);
    RunMs(200);
    int opened = 0;
    struct Listener : platform::scene::Component {
        int* opened = nullptr;
        void Opened() { ++*opened; }
    };
    auto& listener = platform::scene::GameObject::Create("Host").AddComponent<Listener>();
    listener.opened = &opened;
    LocationManager::Instance()->CutsceneOpened().Add(&listener, &Listener::Opened);

    // The rewards wait for a first snapshot that has not come; back leaves meanwhile.
    cub->Rewards.Stop();
    Open();
    EXPECT_THAT(Children(Content + "/Presents"), ::testing::IsEmpty());
    driver.Click(View + "/BackButton");
    WaitUncovered("IntroVideoView");
    EXPECT_EQ(backs, 1);
    // The wait ends (cancelled): the hidden screen is left as it was and the location keeps its sound.
    cub->Rewards.Stop();
    RunMs(100);
    EXPECT_THAT(Children(Content + "/Presents"), ::testing::IsEmpty());
    EXPECT_EQ(opened, 0);

    // A wait that ends cancelled while the screen is shown is logged and the strip is built from the
    // list as it is.
    Open();
    cub->Rewards.Stop();
    RunMs(100);
    EXPECT_TRUE(
        Logged(Error("LadderView.OnViewOpen() rewards not loaded (cancelled): showing the list as it is")));
    EXPECT_EQ(Children(Content + "/Presents").size(), 8u);
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace Ostrevan::testing
