// The globe screen in the real "UIScene", signed out with one cub on the device: the voice-over each
// opener gets, the new-location announcement's gate, the pins by content status, a Ready pin's download
// from the content store with its ring and its one celebration, the location card (colour, title,
// picture, pop-in, the coming-soon path, cancel) and the submit's scene switch.

#include "globe/location_selector_view.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "avatar/testing/creator_fixture.h"
#include "backend/dlc.h"
#include "globe/earth.h"
#include "globe/earth_modal.h"
#include "platform/content/content_store.h"
#include "platform/media/audio_source.h"
#include "platform/tween/easing.h"
#include "platform/ui/image.h"
#include "shell/audio_manager.h"
#include "shell/ui_color.h"
#include "shell/view_manager.h"
#include "state/catalogues/colors.h"
#include "state/catalogues/location_meta.h"
#include "state/cub_store.h"
#include "state/sys_config.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::Vector3;
using platform::tween::Ease;
using platform::tween::Evaluate;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;
using testing_support::Warning;

const std::string View = "Canvas/ViewManager/LocationSelectorView";
const std::string Card = View + "/EarthModal";

std::string PinPath(Location location) {
    return fmt::format("{}/Earth/Mask/Content/{}Pin", View, location);
}

/// Records a location's download progress reports as a pin hears them.
struct ProgressProbe : platform::scene::Component {
    std::vector<std::pair<float, float>> reports;
    void OnProgress(float percent, float interval) { reports.emplace_back(percent, interval); }
};

class GlobeTest : public CreatorScreensTest {
protected:
    /// Signed out with Mia on the device and selected; the announcement already shown unless `fresh`.
    void StartSelected(bool fresh = false) {
        WriteDeviceCubs({{"Mia", 40}});
        Start("IntroVideoView");
        if (!fresh) SysConfig::OnFeatureModalShown();
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        RunMs(100);
    }
    /// Opens the globe as its openers do; the moment its opening ran.
    std::int64_t Open(ViewArgsPtr args) {
        ViewManager::OpenViewFade("LocationSelectorView", std::move(args));
        const std::int64_t openedAt = WaitFor("LocationSelectorView");
        EXPECT_TRUE(RunUntil([] { return !Navigator().IsSwitching(); }));
        return openedAt;
    }
    static ViewArgsPtr Vo(LocationSelectorVO vo) { return std::make_shared<LocationSelectorViewArgs>(vo); }
    static LocationSelectorView& Screen() { return *Object(View).GetComponent<LocationSelectorView>(); }
    /// The globe's sounds since `ms`, as "{ms after} {name}".
    static std::vector<std::string> GlobeSoundsSince(std::int64_t ms) {
        std::vector<std::string> out;
        for (const std::string& play : PlaysSince(ms))
            for (const char* name : {" LocationSelectorVO", " LocationSelectorCubHub", " RevealBoing",
                                     " LocationComingSoon", " LocationRainforest", " LocationGalapagos",
                                     " LocationArctic", " LocationSelectorAmbience"})
                if (play.ends_with(name)) out.push_back(play);
        return out;
    }
    /// Clicks a pin at the earliest frame it is shown and uncovered.
    void ClickPin(Location location) { driver.Click(PinPath(location)); }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& event : Events()) names.push_back(event.Name);
        return names;
    }
};

TEST_F(GlobeTest, EachOpenerGetsItsVoiceOverAndTheCubButtonItsEntrance) {
    StartSelected();
    struct Case {
        const char* opener;
        ViewArgsPtr args;
        std::vector<std::string> sounds;  // after the opening, past the ambience at 200 ms
        float cubScaleAtOpening;
    };
    const Case cases[] = {
        {"cub selector", Vo(LocationSelectorVO::PickAnEnvironment), {"300 LocationSelectorVO"}, 1},
        {"cub creator",
         Vo(LocationSelectorVO::ViewCubHub),
         {"700 RevealBoing", "1000 LocationSelectorCubHub"},
         0},
        {"cub hub's back", Vo(LocationSelectorVO::None), {}, 1},
        {"a scene switch", nullptr, {"300 LocationSelectorVO"}, 1},
        {"foreign arguments", std::make_shared<TextArgs>("other"), {"300 LocationSelectorVO"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        ViewManager::OpenView("IntroVideoView");
        RunMs(1000);
        ViewManager::OpenViewFade("LocationSelectorView", c.args);
        const std::int64_t openedAt = WaitFor("LocationSelectorView");
        EXPECT_EQ(Scale(View + "/CubButton"), c.cubScaleAtOpening);
        if (c.cubScaleAtOpening == 0) {
            // The pop-in: elastic-out over 2 s from 700 ms, sampled a quarter of the way.
            RunMs(openedAt + 700 + 500 - NowMs());
            EXPECT_NEAR(Scale(View + "/CubButton"), Evaluate(Ease::OutElastic, 0.25f), 2e-3);
        }
        RunMs(openedAt + 4000 - NowMs());
        std::vector<std::string> expected = {"200 LocationSelectorAmbience"};
        expected.insert(expected.end(), c.sounds.begin(), c.sounds.end());
        EXPECT_EQ(GlobeSoundsSince(openedAt), expected);
        EXPECT_EQ(Scale(View + "/CubButton"), 1);
    }
}

TEST_F(GlobeTest, BackLeadsToTheSelectorAndTheCubButtonToTheHubWhoseBackReturnsQuietly) {
    StartSelected();
    Open(Vo(LocationSelectorVO::PickAnEnvironment));
    RunMs(2000);
    EXPECT_EQ(TextOf(View + "/CubButton/Count"), "40");
    const std::int64_t clickedAt = NowMs();
    driver.Click(View + "/CubButton");
    EXPECT_TRUE(Screen().IsBusy());
    driver.Click(View + "/BackButton");  // busy: not taken
    const std::int64_t hubAt = WaitUncovered("CubHubView");
    // One confirmation sound; the back button's tap never came.
    const std::vector<std::string> sounds = PlaysSince(clickedAt);
    EXPECT_EQ(std::count_if(
                  sounds.begin(), sounds.end(),
                  [](const std::string& play) { return play.find(" Confirmation") != std::string::npos; }),
              1);
    EXPECT_THAT(sounds, Not(Contains(::testing::EndsWith(" Tap"))));
    // Leaving stops the ambience and loops "MusicUI" again 200 ms after the switch.
    RunMs(hubAt + 300 - NowMs());
    EXPECT_THAT(PlaysSince(hubAt), Contains("200 MusicUI"));

    // The hub's back returns to the globe, which says nothing this time.
    RunMs(1000);
    driver.Click("Canvas/ViewManager/CubHubView/BackButton");
    const std::int64_t againAt = WaitFor("LocationSelectorView");
    EXPECT_EQ(Scale(View + "/CubButton"), 1);
    EXPECT_FALSE(Screen().IsBusy());
    RunMs(1500);
    EXPECT_THAT(GlobeSoundsSince(againAt), ElementsAre("200 LocationSelectorAmbience"));

    const std::int64_t backAt = NowMs();
    driver.Click(View + "/BackButton");
    WaitFor("CubSelectorView");
    EXPECT_THAT(PlaysSince(backAt), Contains(::testing::EndsWith(" Tap")));
}

TEST_F(GlobeTest, WhileTheAnnouncementIsDueNoClickIsTakenAndTheVoiceOverWaitsForIt) {
    StartSelected(true);
    ASSERT_TRUE(SysConfig::IsFeatureModalRequired());
    const std::int64_t openedAt = Open(Vo(LocationSelectorVO::PickAnEnvironment));
    EXPECT_TRUE(Screen().IsBusy());
    driver.Click(View + "/BackButton");
    ClickPin(Location::Rainforest);
    RunMs(openedAt + 650 - NowMs());
    EXPECT_FALSE(Shown("Modals/FeatureModal"));
    RunMs(100);
    EXPECT_TRUE(Shown("Modals/FeatureModal"));
    ASSERT_TRUE(RunUntil([] { return !Shown("Modals/FeatureModal"); }, 15'000));
    const std::int64_t closedAt = NowMs();
    EXPECT_FALSE(Screen().IsBusy());
    EXPECT_FALSE(SysConfig::IsFeatureModalRequired());
    EXPECT_FALSE(Shown(Card));
    EXPECT_THAT(ShownViews(), ElementsAre("LocationSelectorView"));
    RunMs(400);
    // Only the announcement came between the opening and the voice-over.
    EXPECT_THAT(GlobeSoundsSince(openedAt),
                ElementsAre("200 LocationSelectorAmbience",
                            fmt::format("{} LocationSelectorVO", closedAt - openedAt + 300)));
    // Shown once per device: the next opening speaks at once.
    ViewManager::OpenView("IntroVideoView");
    RunMs(1000);
    const std::int64_t againAt = Open(Vo(LocationSelectorVO::PickAnEnvironment));
    EXPECT_FALSE(Screen().IsBusy());
    RunMs(400);
    EXPECT_FALSE(Shown("Modals/FeatureModal"));
    EXPECT_THAT(GlobeSoundsSince(againAt), Contains("300 LocationSelectorVO"));
}

TEST_F(GlobeTest, PinsShowTheirContentStatusAndTheComingSoonPinIsSmall) {
    StartSelected();
    Open(Vo(LocationSelectorVO::None));
    struct Case {
        Location location;
        bool download;
    };
    // Rainforest is built in and Galapagos coming soon; the others are in the store, not on the device.
    const Case cases[] = {{Location::Rainforest, false},
                          {Location::Galapagos, false},
                          {Location::Arctic, true},
                          {Location::City, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.location));
        EXPECT_EQ(Shown(PinPath(c.location) + "/Download"), c.download);
        EXPECT_FALSE(Shown(PinPath(c.location) + "/Progress"));
    }
    RunMs(100);  // the globe sizes its pins each physics step
    EXPECT_FLOAT_EQ(Scale(PinPath(Location::Galapagos)), 0.7f);
    EXPECT_FLOAT_EQ(Scale(PinPath(Location::Rainforest)), 1);

    // A progress report while nothing downloads leaves the ring alone.
    auto* ring = Object(PinPath(Location::Arctic) + "/Progress").GetComponent<platform::ui::Image>();
    const float fill = ring->FillAmount();
    Dlc::GetLocationDlc(Location::Arctic).SetPercentComplete(0.4f, 0.5f);
    RunMs(600);
    EXPECT_EQ(ring->FillAmount(), fill);

    // The pins are bound once per scene load, whatever the number of openings: a new load binds the
    // new pins, which show the status at once.
    LocationDlc& arctic = Dlc::GetLocationDlc(Location::Arctic);
    ViewManager::OpenView("IntroVideoView");
    RunMs(500);
    Open(Vo(LocationSelectorVO::None));
    EXPECT_EQ(arctic.StatusChanged().HandlerCount(), 1u);
    EXPECT_EQ(arctic.PercentCompleteChanged().HandlerCount(), 1u);
    ViewManager::OpenScene("UIScene", "LocationSelectorView");
    RunMs(100);
    EXPECT_TRUE(LoggedStartingWith("SceneManager.LoadScene(\"UIScene\")"));
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"LocationSelectorView"}; }));
    EXPECT_EQ(arctic.StatusChanged().HandlerCount(), 1u);
    EXPECT_TRUE(Shown(PinPath(Location::Arctic) + "/Download"));
}

TEST_F(GlobeTest, AReadyPinDownloadsItsContentWithTheRingFillingAndCelebratesOnce) {
    StartSelected();
    // The label's content over about three seconds, however much the location holds: a few progress
    // reports, half a second apart.
    const std::int64_t bytes =
        platform::content::LabelManifest::Load(bench.ServerFolder() / "content-store" / "ArcticAll" /
                                               platform::content::LabelManifestFile)
            .TotalBytes();
    platform::content::ContentDelivery::Current().SetDownloadRate(std::max<std::int64_t>(bytes / 3, 1));
    LocationDlc& arctic = Dlc::GetLocationDlc(Location::Arctic);
    auto& probe = platform::scene::GameObject::Create("Probe").AddComponent<ProgressProbe>();
    arctic.PercentCompleteChanged().Add(&probe, &ProgressProbe::OnProgress);
    const std::int64_t openedAt = Open(Vo(LocationSelectorVO::None));
    ASSERT_EQ(arctic.Status(), DlcStatus::Ready);

    ClickPin(Location::Arctic);
    EXPECT_EQ(arctic.Status(), DlcStatus::Downloading);
    EXPECT_TRUE(Shown(PinPath(Location::Arctic) + "/Progress"));
    EXPECT_FALSE(Shown(PinPath(Location::Arctic) + "/Download"));
    auto* ring = Object(PinPath(Location::Arctic) + "/Progress").GetComponent<platform::ui::Image>();
    EXPECT_EQ(ring->FillAmount(), 0);
    EXPECT_FALSE(Screen().IsBusy());
    // A second tap while it downloads starts nothing.
    ClickPin(Location::Arctic);
    EXPECT_THAT(
        LogLines(),
        Contains(Warning("LocationSelectorView.HandleEarthPinClick() Click ignored for Status Downloading")));
    EXPECT_EQ(platform::content::ContentDelivery::Current().OpenDownloads(), 1u);

    // The ring eases from where it is to each report over the time until the next one.
    ASSERT_TRUE(RunUntil([&] { return !probe.reports.empty(); }, 2000));
    const auto [first, interval] = probe.reports[0];
    ASSERT_GT(first, 0);
    ASSERT_LT(first, 1);
    RunMs(static_cast<std::int64_t>(interval * 500));
    EXPECT_NEAR(ring->FillAmount(), first / 2, 0.02f);

    ASSERT_TRUE(RunUntil([&] { return arctic.Status() == DlcStatus::Complete; }, 10'000));
    const std::int64_t completedAt = NowMs();
    EXPECT_TRUE(platform::content::ContentDelivery::Current().IsPresent("ArcticAll"));
    RunMs(150);
    EXPECT_TRUE(Shown(PinPath(Location::Arctic) + "/Progress"));  // the ring stays until the celebration
    // 200 ms on: bare, flattened, a boing, and a punch towards 2 over 1.2 s.
    RunMs(completedAt + 200 - NowMs());
    EXPECT_FALSE(Shown(PinPath(Location::Arctic) + "/Progress"));
    EXPECT_FALSE(Shown(PinPath(Location::Arctic) + "/Download"));
    EXPECT_EQ(Object(PinPath(Location::Arctic)).GetTransform().LocalScale().z, 0);
    RunMs(120);
    EXPECT_NEAR(Scale(PinPath(Location::Arctic)), 1 + Evaluate(Ease::Punch, 0.1f), 0.03f);
    RunMs(1200);
    EXPECT_NEAR(Scale(PinPath(Location::Arctic)), 1, 1e-3);
    EXPECT_EQ(Object(PinPath(Location::Arctic)).GetTransform().LocalScale().z,
              1);  // the globe sizes it again
    EXPECT_THAT(GlobeSoundsSince(openedAt),
                ElementsAre("200 LocationSelectorAmbience",
                            fmt::format("{} RevealBoing", completedAt + 200 - openedAt)));

    // Opened again, the pin is bare and quiet; a tap now opens its card.
    ViewManager::OpenView("IntroVideoView");
    RunMs(1000);
    const std::int64_t againAt = Open(Vo(LocationSelectorVO::None));
    RunMs(1500);
    EXPECT_THAT(GlobeSoundsSince(againAt), ElementsAre("200 LocationSelectorAmbience"));
    EXPECT_FALSE(Shown(PinPath(Location::Arctic) + "/Download"));
    ClickPin(Location::Arctic);
    EXPECT_TRUE(Shown(Card));
    EXPECT_TRUE(Shown(Card + "/Container/Locations/Arctic"));
}

TEST_F(GlobeTest, TheCardShowsTheLocationsColourTitleAndPictureAndPopsIn) {
    StartSelected();
    const std::int64_t openedAt = Open(Vo(LocationSelectorVO::PickAnEnvironment));
    ClickPin(Location::Rainforest);
    const std::int64_t cardAt = NowMs();
    ASSERT_LT(cardAt - openedAt, 300);  // before the screen's voice-over, which the card stops
    EXPECT_TRUE(Shown(Card));
    EXPECT_TRUE(Screen().IsBusy());
    EXPECT_EQ(Object(Card + "/Container").GetComponent<platform::ui::Image>()->GetColor(),
              Drawn(Colors::Green));
    EXPECT_EQ(TextOf(Card + "/Container/Title"), "Amazon\nRainforest");
    for (const LocationMeta& row : LocationMeta::Locations())
        EXPECT_EQ(Shown(Card + "/Container/Locations/" + ToString(row.Location)),
                  row.Location == Location::Rainforest)
            << ToString(row.Location);
    EXPECT_TRUE(Shown(Card + "/Container/Controls/SubmitButton"));
    // Fade in over 0.2 s (in-cubic) and pop in over 0.4 s (out-cubic), sampled half-way.
    RunMs(cardAt + 100 - NowMs());
    EXPECT_NEAR(Alpha(Card), Evaluate(Ease::InCubic, 0.5f), 0.01f);
    RunMs(cardAt + 200 - NowMs());
    EXPECT_NEAR(Scale(Card + "/Container"), Evaluate(Ease::OutCubic, 0.5f), 0.01f);
    RunMs(1000);
    EXPECT_THAT(GlobeSoundsSince(openedAt),
                UnorderedElementsAre("200 LocationSelectorAmbience",
                                     fmt::format("{} LocationRainforest", cardAt - openedAt)));

    // While the card is up the screen's buttons are out of reach: a tap there lands on the backdrop.
    driver.Click(View + "/BackButton");
    const std::int64_t cancelAt = NowMs();
    EXPECT_THAT(ShownViews(), ElementsAre("LocationSelectorView"));
    EXPECT_TRUE(Screen().IsBusy());
    RunMs(cancelAt + 100 - NowMs());
    EXPECT_NEAR(Alpha(Card), 1 - Evaluate(Ease::OutCubic, 0.5f), 0.01f);
    // The name goes on after the card has gone.
    EXPECT_TRUE(IsPlaying("LocationRainforest"));
    RunMs(150);
    EXPECT_FALSE(Shown(Card));
    EXPECT_FALSE(Screen().IsBusy());
    EXPECT_TRUE(IsPlaying("LocationRainforest"));
    EXPECT_THAT(ShownViews(), ElementsAre("LocationSelectorView"));
}

TEST_F(GlobeTest, AComingSoonCardHasNoSubmitAndSaysComingSoonAfterFiftyMilliseconds) {
    StartSelected();
    const std::int64_t openedAt = Open(Vo(LocationSelectorVO::None));
    ClickPin(Location::Galapagos);
    const std::int64_t cardAt = NowMs();
    EXPECT_TRUE(Shown(Card));
    EXPECT_FALSE(Shown(Card + "/Container/Controls/SubmitButton"));
    EXPECT_TRUE(Shown(Card + "/Container/Locations/Galapagos"));
    EXPECT_EQ(TextOf(Card + "/Container/Title"), "Galapagos");
    EXPECT_EQ(Object(Card + "/Container").GetComponent<platform::ui::Image>()->GetColor(),
              Drawn(Colors::Peach));
    RunMs(1000);
    EXPECT_THAT(GlobeSoundsSince(openedAt),
                UnorderedElementsAre("200 LocationSelectorAmbience",
                                     fmt::format("{} LocationComingSoon", cardAt - openedAt + 50)));
    driver.Click(Card + "/Container/Controls/CancelButton");
    RunMs(300);
    EXPECT_FALSE(Shown(Card));
    EXPECT_FALSE(Screen().IsBusy());
}

TEST_F(GlobeTest, SubmittingOpensTheLocationSceneHalfASecondLaterAndSendsLocationOpened) {
    StartSelected();
    RegisterScene("Rainforest/RainforestScene");
    Open(Vo(LocationSelectorVO::None));
    ClickPin(Location::Rainforest);
    RunMs(500);
    driver.Click(Card + "/Container/Controls/SubmitButton");
    const std::int64_t submittedAt = NowMs();
    EXPECT_FALSE(Object(Card + "/Container/Controls/SubmitButton")
                     .GetComponent<platform::ui::Button>()
                     ->Interactable());
    // The HUD cub is chosen.
    CubSkeleton* avatar = Object(View + "/CubButton").GetComponent<CubButton>()->Avatar();
    ASSERT_TRUE(avatar && avatar->AnimationState());
    EXPECT_EQ(avatar->AnimationState()->GetCurrent(0)->AnimationName(), "buildSelected");
    const std::string loadLine = "SceneManager.LoadScene(\"Rainforest/RainforestScene\")";
    RunMs(submittedAt + 499 - NowMs());
    EXPECT_FALSE(AnyLogContains(loadLine));
    EXPECT_TRUE(Shown(Card));  // the card stays up until the switch
    EXPECT_THAT(EventNames(), Not(Contains("Location_Opened_Rainforest")));
    RunMs(1);
    EXPECT_TRUE(AnyLogContains(loadLine));
    EXPECT_THAT(EventNames(), Contains("Location_Opened_Rainforest"));
    EXPECT_EQ(ViewManager::PreviousSceneName(), std::optional<std::string>("UIScene"));
}

// A submit whose scene cannot load used to leave the card up with its submit off and the whole screen
// busy for good: nothing on the globe took a click again.
struct UnloadableCase {
    const char* why;
    bool registered;
    const char* error;
    friend void PrintTo(const UnloadableCase& c, std::ostream* out) { *out << c.why; }
};

class UnloadableScene : public GlobeTest, public ::testing::WithParamInterface<UnloadableCase> {};

TEST_P(UnloadableScene, ASubmitWhoseSceneCannotLoadClosesTheCardAndFreesTheGlobe) {
    const UnloadableCase& c = GetParam();
    StartSelected();
    if (c.registered) RegisterContentScene("Arctic/ArcticScene", "ArcticAll");
    // The status says the content is there, whatever the device holds.
    Dlc::GetLocationDlc(Location::Arctic).SetStatus(DlcStatus::Complete);
    Open(Vo(LocationSelectorVO::None));
    ClickPin(Location::Arctic);
    RunMs(500);
    driver.Click(Card + "/Container/Controls/SubmitButton");
    RunMs(500);
    EXPECT_TRUE(AnyLogContains("ContentDelivery.LoadSceneAsync(\"Arctic/ArcticScene\")"));
    ASSERT_TRUE(RunUntil([] { return !Shown(Card); }, 2000));
    EXPECT_TRUE(AnyLogContains(
        fmt::format("ViewManager.OpenScene() Arctic/ArcticScene: SceneLoadException: {}", c.error)));
    EXPECT_EQ(platform::scene::SceneManager::GetActiveScene().Name(), "UIScene");
    EXPECT_FALSE(Screen().IsBusy());
    EXPECT_THAT(ShownViews(), ElementsAre("LocationSelectorView"));
    // The globe takes taps again: a card opens once more, its submit working.
    ClickPin(Location::Rainforest);
    EXPECT_TRUE(Shown(Card + "/Container/Locations/Rainforest"));
    RunMs(500);
    EXPECT_TRUE(Object(Card + "/Container/Controls/SubmitButton")
                    .GetComponent<platform::ui::Button>()
                    ->Interactable());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnloadableScene,
    ::testing::Values(UnloadableCase{"ContentNotOnTheDevice", true,
                                     "Scene 'Arctic/ArcticScene' needs content 'ArcticAll', which is not on "
                                     "the device"}),
    [](const ::testing::TestParamInfo<UnloadableCase>& info) { return std::string(info.param.why); });

// The card's first opening used to take clicks during its pop-in, whose end then cleared the busy flag
// that a taken submit had set: a cancel could follow, freeing the screen's buttons beside the pending
// scene switch.
TEST_F(GlobeTest, TheFirstCardTakesNoClickDuringItsPopInSoNoSecondNavigationCanFollowASubmit) {
    StartSelected();
    RegisterScene("Rainforest/RainforestScene");
    Open(Vo(LocationSelectorVO::None));
    ClickPin(Location::Rainforest);
    const std::int64_t cardAt = NowMs();
    ClickAt(cardAt + 300, Card + "/Container/Controls/SubmitButton");  // during the pop-in: not taken
    EXPECT_TRUE(Object(Card + "/Container/Controls/SubmitButton")
                    .GetComponent<platform::ui::Button>()
                    ->Interactable());
    ClickAt(cardAt + 402, Card + "/Container/Controls/CancelButton");
    ClickAt(cardAt + 650, View + "/BackButton");
    RunMs(1000);
    // One navigation: back to the cub selector, and no location scene.
    EXPECT_FALSE(AnyLogContains("SceneManager.LoadScene(\"Rainforest/RainforestScene\")"));
    EXPECT_THAT(EventNames(), Not(Contains("Location_Opened_Rainforest")));
    EXPECT_THAT(ShownViews(), ElementsAre("CubSelectorView"));
}

}  // namespace
}  // namespace Ostrevan::testing
