// The reward view in "UIScene": what each reward type shows, the reveal's timeline with its sounds and
// easings, a star bundle's bonus, the tree's sign-up offer while signed out, the cards of a scene that
// includes them, the location director's cutscene notifications, and openings it cannot reveal.

#include "avatar/reward_view.h"

#include <gmock/gmock.h>

#include "avatar/cub_creator_view.h"
#include "avatar/testing/creator_fixture.h"
#include "platform/tween/easing.h"
#include "platform/ui/image.h"
#include "shell/audio_manager.h"
#include "shell/ui_color.h"
#include "shell/view_manager.h"
#include "state/catalogues/colors.h"
#include "state/cub_store.h"
#include "world/location_manager.h"

namespace Ostrevan::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing_support::Error;

// Lookups of the view's own objects are built on these two paths, so moving the view within the
// scene needs a change only here.
const std::string View = "Canvas/ViewManager/RewardView";
const std::string Content = View + "/RewardContent";

// Shared steps for the tests below: start with a selected cub, open the view, and read back what
// it shows and plays. Times are absolute moments of the fixture's clock, so tests add offsets to
// the moment `Open` returns.
class RewardTest : public CreatorScreensTest {
protected:
    /// Signed out with one cub on the device, selected.
    void StartWithCub(std::function<void(platform::scene::Scene&)> setUp = {}) {
        WriteDeviceCubs({{"Mia", 40}});
        Start("IntroVideoView", std::move(setUp));
        // The first cub is taken without a check, which relies on the device cub written above
        // having been loaded by `Start`; the order of these lines matters.
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        RunMs(100);
    }
    /// Opens the view as its callers do, with a callback that records its moment; the opening moment.
    std::int64_t Open(std::shared_ptr<const Reward> reward, std::optional<BadgeId> badge = std::nullopt) {
        // The callback stores the moment it runs, so one vector proves both when it ran and how
        // often.
        ViewManager::OpenViewFade("RewardView",
                                  std::make_shared<RewardViewArgs>(std::move(reward), badge,
                                                                   [this] { callbacks.push_back(NowMs()); }));
        // This moment is the zero point of the timelines: every expected time in the reveal tests
        // is a sum starting from it.
        return WaitFor("RewardView");
    }
    template <class Id>
    static std::shared_ptr<const Reward> Earned(std::int32_t count, Id id) {
        // The type of `id` alone selects the kind of reward through the constructor of `Reward`,
        // so one helper serves badges, cards, outfits, stars and trees.
        return std::make_shared<Reward>(count, id);
    }
    /// The pictures shown, by name.
    static std::vector<std::string> ShownPictures(const std::string& holder) {
        std::vector<std::string> shown;
        // `ActiveSelf` reads a picture's own flag and ignores its parents, so this also works on
        // the reward card while the "Cards" object above it is hidden. Expecting a single name
        // therefore also proves that the other four pictures are off.
        for (const char* name : {"BadgeImage", "CardImage", "OutfitImage", "StarsImage", "TreeImage"})
            if (Object(holder + "/" + name).ActiveSelf()) shown.push_back(name);
        return shown;
    }
    static std::string Sprite(const std::string& path) {
        return Object(path).GetComponent<platform::ui::Image>()->Sprite();
    }
    static platform::scene::Color BackgroundColour() {
        return Object(View).GetComponent<platform::ui::Image>()->GetColor();
    }
    /// The reward sounds and the reveal's own sounds played since `ms`.
    static std::vector<std::string> RevealSoundsSince(std::int64_t ms) {
        std::vector<std::string> out;
        // Filtering by name keeps taps and other sounds out of the result. An entry reads as its
        // offset from `ms` and the clip, such as "300 Celebration".
        for (const std::string& play : PlaysSince(ms))
            if (play.find("Reward") != std::string::npos || play.find("Celebration") != std::string::npos ||
                play.find("StarReveal") != std::string::npos)
                out.push_back(play);
        return out;
    }

    std::vector<std::int64_t> callbacks;
};

TEST_F(RewardTest, EachRewardTypeShowsItsPictureTitleCountAndColour) {
    StartWithCub();
    struct Case {
        const char* name;
        std::shared_ptr<const Reward> reward;
        const char* picture;
        const char* sprite;
        const char* title;  // checked where given
        Color32 colour;
    };
    // Each case has its own count, from 50 to 90, so a number left over from the previous opening
    // would fail the check.
    const Case cases[] = {
        {"badge", Earned(50, BadgeId::Explorer), "BadgeImage", "Rewards/Badge/Explorer", "Explorer badge",
         Colors::Orange},
        {"card", Earned(60, CardId::Jaguar), "CardImage", "Rewards/Card/Jaguar", nullptr, Colors::Aqua},
        {"outfit", Earned(70, OutfitId::InuitBlue), "OutfitImage", "Rewards/Outfit/InuitBlue", nullptr,
         Colors::Pink},
        {"stars", Earned(80, StarsId::Stars20), "StarsImage", "Rewards/Stars/Stars20", "20 stars!",
         Colors::Gold},
        {"tree", Earned(90, TreeId::Tree1), "TreeImage", "Rewards/Tree/Tree1", "REAL tree protected!",
         Colors::Green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.reward);
        EXPECT_THAT(ShownPictures(Content + "/Image"), ElementsAre(c.picture));
        EXPECT_EQ(Sprite(Content + "/Image/" + c.picture), c.sprite);
        // Only the card goes without a title. `name` is a plain character pointer, and the
        // `string_view` makes this compare the text instead of the addresses.
        EXPECT_EQ(Shown(Content + "/Title"), std::string_view(c.name) != "card");
        // The outfit gives no text here, so only the visibility of its title is checked.
        if (c.title) {
            EXPECT_EQ(TextOf(Content + "/Title"), c.title);
        }
        EXPECT_EQ(TextOf(Content + "/Footer/Counter/Count"), std::to_string(c.reward->Count));
        const platform::scene::Color want = Drawn(c.colour);
        EXPECT_EQ(BackgroundColour(),
                  (platform::scene::Color{want.r, want.g, want.b, RewardView::BackgroundAlpha}));
        // The reward card copies the picture, with the colour at full alpha.
        EXPECT_THAT(ShownPictures(View + "/Cards/RewardCard/Mask/Content/Image"), ElementsAre(c.picture));
        EXPECT_EQ(Sprite(View + "/Cards/RewardCard/Mask/Content/Image/" + c.picture), c.sprite);
        EXPECT_EQ(Object(View + "/Cards/RewardCard").GetComponent<platform::ui::Image>()->GetColor(), want);
        // The reward card is filled on opening even though the cards are not shown, which is why
        // its picture and colour could be checked above.
        EXPECT_FALSE(Shown(View + "/Cards"));
        // Leaving the view lets the next case open it afresh. The reveal may still be running at
        // this point, as closing does not stop it; the next opening cancels it.
        ViewManager::OpenView("IntroVideoView");
        WaitUncovered("IntroVideoView");
    }
    // The inuit outfit's picture is anchored higher and further left than the others.
    EXPECT_EQ(platform::ui::RectTransform::Of(Object(Content + "/Image/OutfitImage")).AnchoredPosition(),
              (platform::scene::Vector2{-107, 654}));
}

TEST_F(RewardTest, ABadgeIdAloneIsRevealedOnItsTimelineAndTheCallbackFollows1000MsAfterTheLastStep) {
    StartWithCub();
    const std::int64_t openAt = Open(nullptr, BadgeId::OstreVan);
    EXPECT_EQ(TextOf(Content + "/Title"), "Ostre Van badge");
    EXPECT_EQ(TextOf(Content + "/Footer/Counter/Count"), "0");
    EXPECT_FALSE(Shown(Content + "/Footer/SignupButton"));
    EXPECT_TRUE(RewardView::Instance()->IsBusy());

    struct Sample {
        float scale, titleAlpha, footerAlpha;
    };
    std::vector<Sample> samples;
    auto sample = [&] {
        samples.push_back({Object(Content + "/Image").GetTransform().LocalScale().x,
                           Object(Content + "/Title").GetComponent<platform::ui::Text>()->GetColor().a,
                           Alpha(Content + "/Footer")});
    };
    // The first sample falls 1 ms before the picture starts to appear at 300 ms. The other two fit
    // tweens starting at 300: a fade of 1000 ms is half done at 800, and a scale of 2000 ms is
    // half done at 1300.
    for (std::int64_t ms : {299, 800, 1300}) At(openAt + ms, sample);
    // A tap during the reveal does nothing.
    At(openAt + 2000, [&] { EXPECT_TRUE(RewardView::Instance()->IsBusy()); });
    // The scheduled samples run while the clock advances here, so `samples` is still empty before
    // this line.
    ASSERT_TRUE(RunUntil([&] { return !callbacks.empty(); }));
    // Stops the test if a sample is absent, since the checks below index all three.
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0].scale, 0);
    EXPECT_EQ(samples[0].titleAlpha, 0);
    EXPECT_EQ(samples[0].footerAlpha, 0);
    EXPECT_NEAR(samples[1].titleAlpha, 0.5f, 0.01f);
    EXPECT_NEAR(samples[1].footerAlpha, 0.5f, 0.01f);
    EXPECT_NEAR(samples[2].scale, platform::tween::Evaluate(platform::tween::Ease::OutElastic, 0.5f), 0.01f);
    // 300 ms, "Celebration"; 1500 ms more, the first clip (2.5 s); then 500 + 500 + 1000 ms.
    EXPECT_THAT(RevealSoundsSince(openAt), ElementsAre("300 Celebration", "1800 BadgeReward1"));
    // The sum is 6300 ms after the opening. A single element also shows that the callback has not
    // run twice.
    EXPECT_THAT(callbacks, ElementsAre(openAt + 1800 + 2500 + 500 + 500 + 1000));
}

TEST_F(RewardTest, AStarBundleCountsItsBonusUpAndAddsItToTheCubOnce) {
    StartWithCub();
    const auto cub = CubStore::SelectedCub();
    // Read before the opening, because the view itself adds the bonus to this cub during the
    // reveal.
    const std::int32_t before = cub->StarCount;
    const std::int64_t openAt = Open(Earned(120, StarsId::Stars15));
    EXPECT_EQ(TextOf(Content + "/Footer/Counter/Count"), "120");
    // The reveal ends after 300 + 1500 ms, the first clip (2.25 s) and 500 ms; the count-up 300 ms later.
    const std::int64_t countUpAt = openAt + 1800 + 2250 + 500 + 300;
    std::string countBefore;
    float punchMidway = 0;
    // One millisecond before the count-up the footer must still show the reward's own count, which
    // pins the start of the change and not just its result.
    At(countUpAt - 1, [&] { countBefore = TextOf(Content + "/Footer/Counter/Count"); });
    At(countUpAt + 250,
       [&] { punchMidway = Object(Content + "/Footer/Counter").GetTransform().LocalScale().x; });
    ASSERT_TRUE(RunUntil([&] { return !callbacks.empty(); }));
    EXPECT_EQ(countBefore, "120");
    // 120 from the reward plus the 15 stars of the bundle.
    EXPECT_EQ(TextOf(Content + "/Footer/Counter/Count"), "135");
    // The punch springs about its size: a quarter of the way in, the curve's value scales the push of 1.
    EXPECT_NEAR(punchMidway, 1 + platform::tween::Evaluate(platform::tween::Ease::Punch, 0.25f), 0.01f);
    // Guards the check above: if the curve were 0 at this point, a counter that never moved would
    // pass it.
    EXPECT_NE(punchMidway, 1.f);
    EXPECT_EQ(Object(Content + "/Footer/Counter").GetTransform().LocalScale().x, 1.f);
    EXPECT_THAT(RevealSoundsSince(openAt), Contains(fmt::format("{} StarReveal", countUpAt - openAt)));
    // Only the bundle's 15 stars reach the cub; the reward's count of 120 is not added to its
    // total.
    EXPECT_EQ(cub->StarCount, before + 15);
    // `countUpAt` is 4850 ms after the opening, so the callback is due at 7350 ms.
    EXPECT_THAT(callbacks, ElementsAre(countUpAt + 1500 + 1000));
}

TEST_F(RewardTest, ATreeWhileSignedOutSlidesTheContentAsideAndOffersSignUpThenTheCallbackFollows) {
    StartWithCub();
    const std::int64_t openAt = Open(Earned(300, TreeId::Tree1));
    EXPECT_TRUE(Shown(Content + "/Footer/SignupButton"));
    const std::int64_t slideAt = openAt + 1800 + 3000 + 500;
    float quarter = 0;
    bool busyAtSlide = true;
    // Sampled a quarter of the way through a slide of 1000 ms. The view is already free by then,
    // although the slide and the wait for the callback are both still going on.
    At(slideAt + 250, [&] {
        quarter = Object(Content).GetTransform().LocalPosition().x;
        busyAtSlide = RewardView::Instance()->IsBusy();
    });
    // Runs just past the sample at 250 ms, so `quarter` and `busyAtSlide` are set, and stops while
    // the content is still moving.
    RunMs(slideAt + 300 - NowMs());
    EXPECT_FALSE(busyAtSlide);
    // Ease in-out cubic: a quarter of the time covers 1/16 of the way to "ContentTarget".
    const float target = Object(View + "/ContentTarget").GetTransform().LocalPosition().x;
    // For the first half the curve is 4t³, and 4 × 0.25³ = 0.0625. Multiplying the target alone
    // works because the content starts from x = 0.
    EXPECT_NEAR(quarter, target * 0.0625f, 0.5f);
    // The sign-up button only plays the tap sound.
    const std::int64_t tapAt = NowMs();
    driver.Click(Content + "/Footer/SignupButton");
    EXPECT_THAT(PlaysSince(tapAt), ElementsAre(::testing::EndsWith(" Tap")));
    ASSERT_TRUE(RunUntil([&] { return !callbacks.empty(); }));
    EXPECT_NEAR(Object(Content).GetTransform().LocalPosition().x, target, 1e-3);
    // The slide and the 1000 ms wait run side by side, so the callback comes 6300 ms after the
    // opening and the tap does not shift it.
    EXPECT_THAT(callbacks, ElementsAre(slideAt + 1000));
}

TEST_F(RewardTest, WithCardsTheCardsRiseAndTheRewardCardOpensTheOutfitInTheCreatorStoppingTheClosingSound) {
    StartWithCub([](platform::scene::Scene&) {});
    // Set on the running instance, but before the opening that has to honour it.
    RewardView::Instance()->IncludeCards = true;
    const std::int64_t openAt = Open(Earned(250, OutfitId::SafariGreen));
    // 4800 ms after the opening: the reveal's 1800, a clip of 2000 and two pauses of 500.
    const std::int64_t cardsAt = openAt + 1800 + 2000 + 500 + 500;
    float envMidway = 0;
    At(cardsAt + 500 + 400,
       [&] { envMidway = Object(View + "/Cards/EnvCard").GetTransform().LocalPosition().y; });
    // A tap before the reward card has risen does nothing.
    ClickAt(cardsAt + 1000, View + "/Cards/RewardCard/RewardButton");
    EXPECT_TRUE(RewardView::Instance()->IsBusy());
    EXPECT_EQ(ShownViews(), std::vector<std::string>{"RewardView"});
    // Stops 100 ms after the closing sound begins at `cardsAt` + 1200, when the reward card has
    // risen and its button responds.
    RunMs(cardsAt + 1300 - NowMs());
    // Fits an ease-out cubic rise from y = -1000 at its halfway point: (1 - 0.5)³ = 0.125 of the
    // distance is left, so the card is at -125.
    EXPECT_NEAR(envMidway, -1000 * 0.125f, 1);
    EXPECT_FALSE(RewardView::Instance()->IsBusy());
    EXPECT_THAT(RevealSoundsSince(openAt),
                Contains(fmt::format("{} OutfitReward2", cardsAt + 1200 - openAt)));
    // The revealed content has faded out completely to make room for the cards.
    EXPECT_EQ(Alpha(Content), 0);

    driver.Click(View + "/Cards/RewardCard/RewardButton");
    WaitUncovered("CubCreatorView");
    EXPECT_EQ(CubCreatorView::Instance()->ActivePanel(), CubCreatorPanel::Outfit);
    const RewardSound& closing = AudioManager::Instance()->outfitRewardSounds.at(0);
    // An assertion, not an expectation, because the next line dereferences the source.
    ASSERT_NE(closing.Source(), nullptr);
    EXPECT_FALSE(closing.Source()->IsPlaying());
    // The creator's save leads back to the location through the view's callback.
    driver.Click("Canvas/ViewManager/CubCreatorView/SubmitButton");
    RunMs(100);
    // With cards the reveal does not run the callback by itself, so the save accounts for this
    // single call.
    EXPECT_EQ(callbacks.size(), 1u);
}

TEST_F(RewardTest, InALocationSceneTheViewSilencesTheDirectorWhileItIsShown) {
    StartWithCub([](platform::scene::Scene&) {
        // Created during set-up, so the manager exists before the view is first opened.
        platform::scene::GameObject::Create("LocationManager").AddComponent<LocationManager>();
    });
    std::vector<std::string> heard;
    struct Listener : platform::scene::Component {
        std::vector<std::string>* heard = nullptr;
        void Opened() { heard->push_back("opened"); }
        void Closed() { heard->push_back("closed"); }
    };
    auto& listener = platform::scene::GameObject::Create("Host").AddComponent<Listener>();
    listener.heard = &heard;
    LocationManager::Instance()->CutsceneOpened().Add(&listener, &Listener::Opened);
    LocationManager::Instance()->CutsceneClosed().Add(&listener, &Listener::Closed);
    Open(nullptr, BadgeId::OstreVan);
    // Checked while the view is still shown, so "closed" arriving too early would fail here; the
    // final check then shows that each notification came once and in order.
    EXPECT_THAT(heard, ElementsAre("opened"));
    ViewManager::OpenView("IntroVideoView");
    WaitUncovered("IntroVideoView");
    EXPECT_THAT(heard, ElementsAre("opened", "closed"));
}

// ---- openings it cannot reveal as asked ----

TEST_F(RewardTest, WithoutRewardSoundsTheRevealSkipsTheSoundAndKeepsItsTimeline) {
    StartWithCub([](platform::scene::Scene& scene) {
        // Emptied before the scene starts, so the badge reveal finds no sound to choose.
        Root(scene, "AudioManager")->GetComponent<AudioManager>()->badgeRewardSounds.clear();
    });
    const std::int64_t openAt = Open(nullptr, BadgeId::OstreVan);
    ASSERT_TRUE(RunUntil([&] { return !callbacks.empty(); }));
    EXPECT_THAT(Warnings(), Not(Contains(::testing::HasSubstr("No reward sound"))));
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Warning),
                Not(Contains(::testing::HasSubstr("No reward sound"))));
    // Only the clip's length drops out of the sum: 3800 ms here against 6300 ms with the 2500 ms
    // clip.
    EXPECT_THAT(callbacks, ElementsAre(openAt + 1800 + 500 + 500 + 1000));
}

TEST_F(RewardTest, AnOpeningWithNeitherARewardNorABadgeLogsAndRunsItsCallback) {
    StartWithCub();
    ViewManager::OpenViewFade("RewardView", std::make_shared<RewardViewArgs>(nullptr, std::nullopt, [this] {
                                  callbacks.push_back(NowMs());
                              }));
    const std::int64_t openAt = WaitFor("RewardView");
    // The callback runs within the opening itself, with no delay at all.
    EXPECT_THAT(callbacks, ElementsAre(openAt));
    EXPECT_TRUE(Logged(Error("RewardView.OnViewOpen() neither a reward nor a badge id")));
    // Longer than the slowest callback above, the star bundle's at 7350 ms, so a reveal started by
    // mistake would have added a second call by now.
    RunMs(8000);
    EXPECT_EQ(callbacks.size(), 1u);
}

}  // namespace
}  // namespace Ostrevan::testing
