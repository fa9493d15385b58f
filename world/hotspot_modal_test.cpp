// The hotspot modal in the Rainforest scene, on the virtual clock: the opening's fade and pop-in, the
// director's pause signal, the voice-over with the music ducked and restored however it ends, the close
// button and the backdrop, the slideshow's holds and cross-fades, submission with its scene keys, visit
// and analytics, the hotspots without a scene, the registration; the key and title tables over every
// hotspot and location; and the developer scene that opens the modal in the window.

#include "world/hotspot_modal.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

#include "platform/tween/easing.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/hotspot_modal_part.h"
#include "scenes/hotspot_modal_scene.h"
#include "state/catalogues/location_constraints.h"
#include "world/hotspot_modal_tables.h"
#include "world/testing/location_scene_fixture.h"

namespace Ostrevan::testing {
namespace {

using platform::core::LogLevel;
using platform::scene::GameObject;
using platform::tween::Ease;
using platform::tween::Evaluate;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using testing_support::Error;
using testing_support::Warning;

// Each path below extends one defined above it, and these strings are built in the order they
// stand, so a path must not move above the one it starts with.
const std::string Modal = "Canvas/HotspotModal";
const std::string Container = Modal + "/Container";
const std::string Title = Container + "/Inner/Mask/Header/TitleText";
const std::string Content = Container + "/Inner/Mask/Content";
const std::string CloseButton = Container + "/Controls/CloseButton";
const std::string SubmitButton = Container + "/Controls/SubmitButton";
/// Outside the panel, on the backdrop; and on the panel, beside its pictures.
constexpr platform::scene::Vector2 OnBackdrop{100, 100};
constexpr platform::scene::Vector2 OnPanel{300, 540};
/// The Rainforest's voice-overs are 2.5 s long.
constexpr std::int64_t LineMs = 2500;

// Pictures are numbered from 1, while the slideshow test counts its slides from 0: picture 1 of
// Literacy is slide 0.
std::string Picture(Hotspot hotspot, int i) {
    return fmt::format("{}/{}/Picture{}", Content, hotspot, i);
}
// Reads the image's own colour, the value the slideshow changes, and not the fade of the whole
// modal.
float PictureAlpha(Hotspot hotspot, int i) {
    return platform::ui::UiDriver::FindObject(Picture(hotspot, i))
        .GetComponent<platform::ui::Image>()
        ->GetColor()
        .a;
}

// Runs the modal in the location scene on the virtual clock. `SetUp` and `NewRunIn` register how
// the scene is built, `Enter` starts the app and opens it, and `Open` or `OpenReady` then opens
// the modal. Moments are absolute milliseconds taken from `NowMs`, so checks are written as an
// opening or click plus an offset. `closed` counts callback runs over a whole run, across all its
// openings.
class HotspotModalTest : public LocationSceneTest {
protected:
    // Only registers the scene. Each test calls `Enter` itself, because the level of the music has
    // to be chosen there.
    void SetUp() override {
        LocationSceneTest::SetUp();
        AddModal();
    }
    /// A new run for a table's next case, its scene in `location`.
    void NewRunIn(Location location) {
        // The order matters: the new run comes first, then the location and the counter are set
        // for it, and the scene is registered again last.
        NewRun();
        sceneLocation = location;
        closed = 0;
        AddModal();
    }
    /// The Rainforest scene with its stand-ins and the modal holding a panel for each of its hotspots.
    void AddModal() {
        // The builder is the Rainforest's in each location, and so are the panels: a case in
        // Tahiti or the City differs by `sceneLocation`, not by the objects in the scene. A
        // hotspot outside the Rainforest's list therefore opens without a panel of pictures.
        platform::scene::SceneManager::RegisterScene(
            std::string(SceneName), [this](platform::scene::Scene& scene) {
                Scenes::BuildRainforestScene(scene);
                AddStandIns(scene);
                for (GameObject* root : scene.GetRootGameObjects())
                    if (root->Name() == "Canvas")
                        Scenes::MakeHotspotModal(
                            *root, LocationConstraints::Get(Location::Rainforest).ValidHotspots);
            });
    }
    /// The started app with its cub, in the scene, the music looping at `music`.
    void Enter(float music = 0.3f) {
        // The app and its cub come before the scene, and the music before any opening, since the
        // voice-over ducks what is playing. Clearing `calls` last keeps signals from the start of
        // the scene out of a test's first look.
        StartWithCub();
        OpenFirst();
        AudioManager::Instance()->PlaySoundLoop("Music", music);
        RunMs(10);
        calls.clear();
    }
    /// Opens the modal as a caller would; the moment it opened.
    std::int64_t Open(Hotspot hotspot) {
        // The callback counts instead of setting a flag, so a second run of it would show as 2.
        HotspotModal::OpenModal(hotspot, [this] { ++closed; });
        return NowMs();
    }
    /// Opens it and runs until it takes clicks.
    std::int64_t OpenReady(Hotspot hotspot) {
        // Returns the moment of the opening, not the moment the modal became ready about 400 ms
        // later. Callers add both parts themselves, such as 400 + `LineMs` for the end of the
        // line.
        const std::int64_t opened = Open(hotspot);
        EXPECT_TRUE(RunUntil([] { return !TheModal().IsBusy(); }));
        return opened;
    }
    // Takes an absolute moment and runs the difference, so the moment must not lie before the
    // present one.
    void RunTo(std::int64_t ms) { RunMs(ms - NowMs()); }
    // Finds the modal by its path and not through `Instance`, so it keeps meaning the scene's
    // first modal when a second one has registered.
    static HotspotModal& TheModal() { return *Object(Modal).GetComponent<HotspotModal>(); }
    /// The director's pause signals since the last look, with their moments.
    std::vector<std::string> Signals() {
        // Looking empties the whole record, the calls that are no pause signals included. A bare
        // call to `Signals` therefore serves to forget what happened so far, and a test that needs
        // the other calls must take them first.
        std::vector<std::string> out;
        for (const std::string& call : std::exchange(calls, {}))
            if (call.find("Cutscene") != std::string::npos) out.push_back(call);
        return out;
    }
    /// The panels of the modal's content that are shown.
    static std::vector<std::string> ShownPanels() {
        // Asks each panel for its own active state, so the answer does not depend on whether the
        // modal around it is shown. The names come in the order of the children.
        std::vector<std::string> out;
        const auto& panels = Object(Content).GetTransform();
        for (std::size_t i = 0; i < panels.ChildCount(); ++i)
            if (panels.GetChild(i).GetGameObject().ActiveSelf())
                out.push_back(panels.GetChild(i).GetGameObject().Name());
        return out;
    }

    /// What the cub and the backend had when a submit was about to be made.
    struct BeforeSubmit {
        std::int32_t visits;
        std::size_t events;
        std::size_t screens;
    };
    /// A new run in `location` with the modal of `hotspot` open and taking clicks.
    BeforeSubmit OpenInNewRun(Location location, Hotspot hotspot) {
        // The avatar is moved to (3, 4) so that a later return can prove the position was saved.
        // The counts are taken before the opening, so a visit, event or screen caused by opening
        // alone would show up too. The last look drops `CutsceneOpened`, leaving just the signals
        // of the submit.
        NewRunIn(location);
        Enter();
        Object("Player1").GetTransform().SetPosition({3, 4, 0});
        const BeforeSubmit before{Mia().GetLocationData(location).HotspotVisitedCount(), Events().size(),
                                  ScreensOpened().size()};
        OpenReady(hotspot);
        Signals();
        return before;
    }
    /// Submits; the moment it did, once the confirmation sound was heard.
    std::int64_t Submit() {
        // The expected list has exactly one sound at offset 0, so this also fails if the click
        // played a tap as well or was ignored because the modal was busy.
        driver.Click(SubmitButton);
        const std::int64_t submitted = NowMs();
        EXPECT_THAT(PlaysSince(submitted), ElementsAre(StartsWith("0 Confirmation")));
        return submitted;
    }

    platform::ui::UiDriver driver;
    int closed = 0;
};

// ---- the opening and the voice-over ----

TEST_F(HotspotModalTest, OpeningFadesInPopsThePanelAndThenPausesTheSceneAndSpeaksOverDuckedMusic) {
    // Follows one opening along its timeline: faded in at 200 ms, popped in at 400 ms, line over
    // at 400 + 2500 = 2900 ms. Each edge is checked just before and just after it.
    Enter();
    EXPECT_FALSE(Shown(Modal));
    const std::int64_t opened = Open(Hotspot::Numeracy);
    EXPECT_TRUE(Shown(Modal));
    EXPECT_EQ(TextOf(Title), "Count the Frogs!");
    EXPECT_THAT(ShownPanels(), ElementsAre("Numeracy"));
    EXPECT_TRUE(Shown(SubmitButton));
    EXPECT_TRUE(TheModal().IsBusy());

    // Half of the 0.2 s fade: the cubic ease-in gives 0.5 cubed, so the alpha is about 0.125 and
    // not 0.5.
    At(opened + 100, [] { EXPECT_NEAR(Alpha(Modal), Evaluate(Ease::InCubic, 0.5f), 0.02f); });
    // The fade is complete while the pop-in is halfway through its 0.4 s. The cubic ease-out gives
    // 1 - 0.5 cubed, a scale of about 0.875, which shows that both run side by side.
    At(opened + 200, [] {
        EXPECT_NEAR(Scale(Container), Evaluate(Ease::OutCubic, 0.5f), 0.02f);
        EXPECT_FLOAT_EQ(Alpha(Modal), 1);
    });
    // One millisecond before the pop-in ends nothing of the next stage may have begun: no signal,
    // no ducking and no clicks taken.
    At(opened + 399, [this] {
        EXPECT_TRUE(TheModal().IsBusy());
        EXPECT_THAT(Signals(), IsEmpty());
        EXPECT_FLOAT_EQ(Music(), 0.3f);
    });
    RunTo(opened + 401);
    EXPECT_FALSE(TheModal().IsBusy());
    EXPECT_THAT(Signals(), ElementsAre(fmt::format("{} CutsceneOpened", opened + 400)));
    EXPECT_THAT(PlaysSince(opened), ElementsAre("400 HotspotNumeracy"));
    // The lower of 0.15 and the running 0.3.
    EXPECT_FLOAT_EQ(Music(), 0.15f);
    // At 2899 ms the line has one millisecond left, so the music is still ducked; at 2901 ms it is
    // back.
    At(opened + 400 + LineMs - 1, [] { EXPECT_FLOAT_EQ(Music(), 0.15f); });
    RunTo(opened + 400 + LineMs + 1);
    EXPECT_FLOAT_EQ(Music(), 0.3f);
    // The line's end closes nothing: the modal waits for the child.
    RunMs(1000);
    EXPECT_TRUE(Shown(Modal));
    EXPECT_THAT(Signals(), IsEmpty());
    EXPECT_EQ(closed, 0);
}

TEST_F(HotspotModalTest, MusicAlreadyBelowTheDuckingLevelStaysWhereItIs) {
    // The lower of 0.15 and 0.1 is 0.1, so ducking must not raise quiet music, and the end of the
    // line must not lift it either.
    Enter(0.1f);
    const std::int64_t opened = OpenReady(Hotspot::Literacy);
    EXPECT_FLOAT_EQ(Music(), 0.1f);
    RunTo(opened + 400 + LineMs + 1);
    EXPECT_FLOAT_EQ(Music(), 0.1f);
}

// The second opening comes while the music is already at 0.15. If that level were taken as the one
// to restore, the music would end at 0.15 for good; the last check wants the 0.3 from before the
// first opening.
TEST_F(HotspotModalTest, OpeningOverAnOpenModalStopsTheOldLineAndTheMusicComesBackToItsLevel) {
    Enter();
    OpenReady(Hotspot::Literacy);
    // The first line has 2 s left here and would still have 1.6 s when the second modal is ready,
    // so its silence then means it was stopped and did not run out.
    RunMs(500);
    const std::int64_t reopened = OpenReady(Hotspot::Numeracy);
    EXPECT_FALSE(IsPlaying("HotspotLiteracy"));
    EXPECT_TRUE(IsPlaying("HotspotNumeracy"));
    EXPECT_FLOAT_EQ(Music(), 0.15f);
    RunTo(reopened + 400 + LineMs + 1);
    EXPECT_FLOAT_EQ(Music(), 0.3f);
}

// Both openings use the same modal, so the button hidden for the first has to be shown again by
// the second.
TEST_F(HotspotModalTest, TheSentencesModalHasNoSubmitButtonAndTheNextOneHasItBack) {
    Enter();
    OpenReady(Hotspot::Sentences);
    EXPECT_EQ(TextOf(Title), "Small Sentences");
    EXPECT_FALSE(Shown(SubmitButton));
    // No panel holds its pictures: logged, and no other hotspot's pictures show.
    EXPECT_TRUE(Logged(Warning("HotspotModal.InitModal() no pictures for Sentences")));
    EXPECT_THAT(ShownPanels(), IsEmpty());
    driver.Click(CloseButton);
    // Longer than the 0.2 s fade-out, so the modal is hidden before it opens again.
    RunMs(300);
    OpenReady(Hotspot::Comic1);
    EXPECT_EQ(TextOf(Title), "Super Slow Sloth's Story");
    EXPECT_TRUE(Shown(SubmitButton));
    EXPECT_THAT(ShownPanels(), ElementsAre("Comic1"));
}

// ---- closing ----

TEST_F(HotspotModalTest, CloseAndBackdropStopTheLineRestoreTheMusicFadeOutAndThenRunTheCallbackOnce) {
    // Both ways of closing must behave alike, so the same steps run for each, in a fresh run that
    // resets the counter and the clock's leftovers.
    for (const bool backdrop : {false, true}) {
        SCOPED_TRACE(backdrop ? "backdrop" : "close button");
        NewRunIn(Location::Rainforest);
        Enter();
        const std::int64_t opened = Open(Hotspot::Literacy);
        // Clicks during the opening are ignored.
        RunTo(opened + 200);
        driver.Click(CloseButton);
        driver.ClickAt(OnBackdrop);
        EXPECT_TRUE(Shown(Modal));
        // The line began at 400 ms and has played for 600 ms, so it is cut off well before its
        // end.
        RunTo(opened + 1000);
        EXPECT_TRUE(IsPlaying("HotspotLiteracy"));
        Signals();

        if (backdrop)
            driver.ClickAt(OnBackdrop);
        else
            driver.Click(CloseButton);
        const std::int64_t tapped = NowMs();
        // Checked without running the clock: the line, the music and the signal change at the
        // click itself, before the fade-out starts to show.
        EXPECT_FALSE(IsPlaying("HotspotLiteracy"));
        EXPECT_FLOAT_EQ(Music(), 0.3f);
        EXPECT_THAT(Signals(), ElementsAre(fmt::format("{} CutsceneClosed", tapped)));
        // A second click, anywhere, does nothing more.
        driver.Click(CloseButton);
        driver.ClickAt(OnBackdrop);
        // One tap in the list proves that the two extra clicks were ignored, since an accepted one
        // would have added its own sound.
        EXPECT_THAT(PlaysSince(tapped), ElementsAre("0 Tap"));

        // Half of the 0.2 s fade-out leaves 1 - 0.875, about 0.125. The callback has to wait until
        // the modal is hidden.
        At(tapped + 100, [this] {
            EXPECT_NEAR(Alpha(Modal), 1 - Evaluate(Ease::OutCubic, 0.5f), 0.02f);
            EXPECT_EQ(closed, 0);
        });
        RunTo(tapped + 201);
        EXPECT_FALSE(Shown(Modal));
        EXPECT_EQ(closed, 1);
        // Runs past 2900 ms after the opening, where the stopped line would have ended, so a late
        // callback or a second change of the music would be caught.
        RunMs(3000);
        EXPECT_EQ(closed, 1);
        EXPECT_FLOAT_EQ(Music(), 0.3f);
    }
}

// Both clicks land on the panel, one beside the pictures and one on a picture. Half a second is
// more than the fade-out needs, so a click mistaken for the backdrop would have hidden the modal
// by then.
TEST_F(HotspotModalTest, AClickOnThePanelIsNotABackdropClick) {
    Enter();
    OpenReady(Hotspot::Literacy);
    driver.ClickAt(OnPanel);
    driver.Click(Picture(Hotspot::Literacy, 1));
    RunMs(500);
    EXPECT_TRUE(Shown(Modal));
    EXPECT_FALSE(TheModal().IsBusy());
    EXPECT_EQ(closed, 0);
}

// ---- the slideshow ----

TEST_F(HotspotModalTest, ThreePicturesHoldOneSecondEachAndCrossFadeInTurnBackToTheFirst) {
    // One slide takes 1.5 s, a 1 s hold and a 0.5 s cross-fade, so three pictures repeat after 4.5
    // s. The times count from the opening, as the slideshow does not wait for the pop-in.
    Enter();
    const std::int64_t opened = Open(Hotspot::Literacy);
    const auto alphas = [] {
        return std::vector<float>{PictureAlpha(Hotspot::Literacy, 1), PictureAlpha(Hotspot::Literacy, 2),
                                  PictureAlpha(Hotspot::Literacy, 3)};
    };
    const float half = Evaluate(Ease::Linear, 0.5f);
    // Expected alphas of the three pictures at a moment after the opening. The times rise from
    // sample to sample, since the clock runs forward.
    struct Sample {
        std::int64_t ms;
        std::vector<float> alphas;
    };
    // 0 holds, 1 fades in over it, 1 holds, 2 fades in over it, 2 holds over 0 and fades out, and again.
    const Sample samples[] = {
        {0, {1, 0, 0}},       {999, {1, 0, 0}},     {1250, {1, half, 0}}, {1501, {0, 1, 0}},
        {2499, {0, 1, 0}},    {2750, {0, 1, half}}, {3001, {1, 0, 1}},    {3999, {1, 0, 1}},
        {4250, {1, 0, half}}, {4501, {1, 0, 0}},    {5499, {1, 0, 0}},    {5750, {1, half, 0}},
        {6001, {0, 1, 0}},
    };
    for (const Sample& sample : samples)
        At(opened + sample.ms, [&] {
            SCOPED_TRACE(sample.ms);
            const std::vector<float> seen = alphas();
            for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], sample.alphas[i], 0.01f) << i;
        });

    // Slide 1 has held since 6000 ms and its next cross-fade would start at 7000 ms. The 3 s after
    // the click reach beyond that, so unchanged alphas mean the slideshow has stopped.
    RunTo(opened + 6250);
    // Closing stops it where it is.
    driver.Click(CloseButton);
    const std::vector<float> atClose = alphas();
    RunMs(3000);
    EXPECT_EQ(alphas(), atClose);
}

// With two pictures the cycle is 3 s: the second fades in from 1000 to 1500 ms and out from 2500
// to 3000 ms. It is at 0.5 at both 1250 and 2750 ms, and the 0 at 3001 ms tells that the second
// time it was on its way out.
TEST_F(HotspotModalTest, TwoPicturesAlternateAndASinglePictureJustShows) {
    Enter();
    const std::int64_t opened = Open(Hotspot::Numeracy);
    At(opened + 1250, [] { EXPECT_NEAR(PictureAlpha(Hotspot::Numeracy, 2), 0.5f, 0.01f); });
    At(opened + 2750, [] {
        EXPECT_NEAR(PictureAlpha(Hotspot::Numeracy, 2), 0.5f, 0.01f);
        EXPECT_FLOAT_EQ(PictureAlpha(Hotspot::Numeracy, 1), 1);
    });
    At(opened + 3001, [] { EXPECT_FLOAT_EQ(PictureAlpha(Hotspot::Numeracy, 2), 0); });
    RunTo(opened + 3100);
    driver.Click(CloseButton);
    RunMs(300);

    // A panel with one active picture: no slideshow at all.
    Object(Picture(Hotspot::Creativity, 2)).SetActive(false);
    Open(Hotspot::Creativity);
    // Looks at 700, 1400, 2100 and 2800 ms. A slideshow of two would be in a cross-fade at 1400
    // and 2800 ms and would have hidden the first picture at 2100 ms, so these moments would
    // reveal one.
    for (int i = 0; i < 4; ++i) {
        RunMs(700);
        EXPECT_FLOAT_EQ(PictureAlpha(Hotspot::Creativity, 1), 1);
        EXPECT_FALSE(platform::tween::Tween::IsTweening(Object(Picture(Hotspot::Creativity, 1))));
    }
}

// ---- submission ----

TEST_F(HotspotModalTest, SubmitOpensTheHotspotsSceneCountsTheVisitAndReportsIt) {
    // `screen` is the key without its location, as the screen report shows it. `events` is the
    // full list in order, so an additional event fails the case as much as a lacking one.
    struct Case {
        Location location;
        Hotspot hotspot;
        const char* screen;
        std::vector<std::string> events;
        /// What the activity scene's start view saw, for the keys with a scene registered.
        const char* opened;
    };
    const Case cases[] = {
        {Location::Rainforest, Hotspot::Literacy, "JaguarPuzzle", {"Hotspot_Opened_Rainforest"}, nullptr},
        {Location::Rainforest,
         Hotspot::Animals,
         "Video",
         {"Hotspot_Opened_Rainforest"},
         "Rainforest/Video opened with VideoViewArgs Animals"},
        {Location::Arctic, Hotspot::Comic2, "WhatsForDinner", {"Hotspot_Opened_Arctic"}, nullptr},
        // Unlike the director's, the modal's City runner sends no scooter event; the search game does.
        {Location::City, Hotspot::RunnerGame, "Zolbekscooter", {"Hotspot_Opened_City"}, nullptr},
        {Location::City,
         Hotspot::WheresQuorble,
         "WheresQuorble",
         {"ZolbekScooter_Opened", "Hotspot_Opened_City"},
         nullptr},
    };
    // Each case gets its own run, so visits, events and screens are compared with the counts taken
    // in that same run.
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.location, c.hotspot));
        const BeforeSubmit before = OpenInNewRun(c.location, c.hotspot);
        Submit();
        EXPECT_FALSE(IsPlaying(fmt::format("Hotspot{}", c.hotspot)));
        // The visit and the events are there right after the click, before the transition has run
        // and before it is known whether the scene can load.
        EXPECT_EQ(Mia().GetLocationData(c.location).HotspotVisitedCount(), before.visits + 1);
        EXPECT_THAT(EventNames(before.events), ::testing::ElementsAreArray(c.events));
        // Submitting neither closes the modal nor hands back; further clicks do nothing.
        driver.Click(SubmitButton);
        driver.Click(CloseButton);
        EXPECT_EQ(Mia().GetLocationData(c.location).HotspotVisitedCount(), before.visits + 1);
        // Submitting raises no `CutsceneClosed`, so the scene stays paused while the switch is
        // under way.
        EXPECT_THAT(Signals(), IsEmpty());
        EXPECT_EQ(closed, 0);

        RunMs(3000);
        const auto screens = ScreensOpened();
        ASSERT_GT(screens.size(), before.screens);
        // The screen count from before the submit is the index of the first screen opened after
        // it.
        EXPECT_EQ(screens[before.screens], fmt::format("{} from {}", c.screen, SceneName));
        // Only the Animals case has a scene registered under its key; there the arguments must
        // name Animals, although the key is the shared "Rainforest/Video".
        if (c.opened) {
            EXPECT_THAT(TakeCalls(), Contains(c.opened));
            // The saved position puts the avatar back on the return.
            ReturnToScene();
            EXPECT_FLOAT_EQ(Object("Player1").GetTransform().Position().x, 3);
            EXPECT_FLOAT_EQ(Object("Player1").GetTransform().Position().y, 4);
        } else {
            // No activity scene is built under these keys yet: the switch is logged as refused, and the
            // modal closes as its close button does, so the child has the scene back.
            EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, "ViewManager.OpenScene() "));
            EXPECT_EQ(closed, 1);
            EXPECT_FALSE(HotspotModal::Instance()->IsBusy());
            EXPECT_FALSE(HotspotModal::Instance()->GetGameObject().ActiveSelf());
        }
    }
}

// Covers the two ways to have no scene: a hotspot without one anywhere, `Video3`, and a comic that
// the location's rows lack.
TEST_F(HotspotModalTest, AHotspotWithoutASceneLogsItsErrorCountsAndReportsNothingAndCloses) {
    struct Case {
        Location location;
        Hotspot hotspot;
        const char* error;
    };
    const Case cases[] = {
        {Location::Rainforest, Hotspot::Video3, "Invalid hotspot: Video3"},
        {Location::Tahiti, Hotspot::Comic1, "GetSceneNameComic1() Invalid Location"},
        {Location::Serengeti, Hotspot::Comic2, "GetSceneNameComic2() Invalid Location"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.location, c.hotspot));
        const BeforeSubmit before = OpenInNewRun(c.location, c.hotspot);
        // The confirmation sound plays here too, as `Submit` checks: the click is accepted before
        // the lack of a scene matters.
        const std::int64_t submitted = Submit();
        EXPECT_TRUE(Logged(Error(c.error)));
        // The visit count and the event list stay as they were, unlike in a switch that is
        // refused, where both have already changed.
        EXPECT_EQ(Mia().GetLocationData(c.location).HotspotVisitedCount(), before.visits);
        EXPECT_THAT(EventNames(before.events), IsEmpty());
        // It closes as the close button does: the scene's pause ends and the caller gets the scene back.
        EXPECT_THAT(Signals(), ElementsAre(fmt::format("{} CutsceneClosed", submitted)));
        // One millisecond past the fade-out. The modal must be hidden, the callback run and busy
        // released together, or the next opening could not be told from a stuck one.
        RunTo(submitted + 201);
        EXPECT_FALSE(Shown(Modal));
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(TheModal().IsBusy());
        RunMs(3000);
        // Gives a switch the same 3 s as the submit test, to show that none was begun.
        EXPECT_EQ(ScreensOpened().size(), before.screens);
        EXPECT_EQ(platform::scene::SceneManager::GetActiveScene().Name(), SceneName);

        // And it opens and works again.
        OpenReady(Hotspot::Literacy);
        driver.Click(CloseButton);
        RunMs(300);
        EXPECT_EQ(closed, 2);
    }
}

// ---- registration ----

TEST_F(HotspotModalTest, ASecondModalIsReportedAndServesFromThenOnAndNoModalHandsTheCallerBack) {
    Enter();
    // Shows first that one modal alone logs nothing, so the line found further down comes from the
    // second.
    EXPECT_THAT(EngineLines(LogLevel::Error), Not(Contains("Multiple instances detected")));
    GameObject& canvas = Object("Canvas");
    const std::array<Hotspot, 1> hotspots{Hotspot::Literacy};
    HotspotModal& second = Scenes::MakeHotspotModal(canvas, hotspots);
    // Both modals start with the same name, so the new one is renamed to let a path tell them
    // apart.
    second.GetGameObject().SetName("SecondModal");
    RunFrames(1);
    EXPECT_THAT(EngineLines(LogLevel::Error), Contains("Multiple instances detected"));
    EXPECT_EQ(HotspotModal::Instance(), &second);
    // Goes through the static `OpenModal`, which must reach the modal registered last and leave
    // the first one hidden.
    Open(Hotspot::Literacy);
    EXPECT_TRUE(Shown("Canvas/SecondModal"));
    EXPECT_FALSE(Shown(Modal));

    // Without a modal the caller is not left waiting.
    platform::scene::Destroy(second.GetGameObject());
    platform::scene::Destroy(Object(Modal));
    RunFrames(1);
    // The opening above was never closed; starting from 0 makes the count stand for the next
    // opening alone.
    closed = 0;
    // The callback has run by the next line without the clock moving, so a caller with no modal is
    // handed back within the call.
    Open(Hotspot::Literacy);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, "HotspotModal.OpenModal() no hotspot modal"));
}

// ---- the tables ----

/// Every hotspot in every location, each table's answer with the error lines it logged.
class HotspotModalKeys : public testing_support::BenchTest {};

// Checks the tables' rows directly, without `Find`. Two own rows for one location would hide the
// later one and two general rows the earlier one, so a duplicate would go unnoticed in use.
TEST_F(HotspotModalKeys, EachTableHasOneRowPerHotspotAndLocationAndOneForEveryOtherLocation) {
    for (const auto rows : {HotspotModalTables::SceneRows(), HotspotModalTables::TitleRows()}) {
        std::set<std::pair<Hotspot, int>> seen;
        for (const HotspotModalRow& row : rows) {
            EXPECT_TRUE(IsDefined(row.Hotspot));
            // A row for every other location is recorded as -1, apart from the locations' own
            // numbers.
            const int location = row.Location ? static_cast<int>(*row.Location) : -1;
            EXPECT_TRUE(seen.insert({row.Hotspot, location}).second)
                << ToString(row.Hotspot) << " " << location;
        }
        // A general row for each defined hotspot means `Find` comes back with none just for values
        // outside the enum.
        for (Hotspot hotspot : EnumValues<Hotspot>())
            EXPECT_TRUE(seen.count({hotspot, -1}))
                << "no row for every other location: " << ToString(hotspot);
    }
}

TEST_F(HotspotModalKeys, EveryHotspotGetsAKeyInItsLocationOrADeliberateNoSceneWithItsError) {
    // The director opens "{0}/{1}" (videos "{0}/Video"); the modal shares that key only for these.
    const std::set<Hotspot> directorKeys{Hotspot::WordBank,   Hotspot::MySchool, Hotspot::LetterTrace,
                                         Hotspot::Video,      Hotspot::Animals,  Hotspot::WheresQuorble,
                                         Hotspot::RunnerGame, Hotspot::Pictures};
    for (Location location : EnumValues<Location>())
        for (Hotspot hotspot : EnumValues<Hotspot>()) {
            SCOPED_TRACE(fmt::format("{} {}", location, hotspot));
            // Marks the end of the log, so `logged` holds just the lines of the two calls that
            // follow.
            const std::size_t before = LogSize();
            const std::optional<HotspotModalScene> scene = HotspotModalTables::Scene(location, hotspot);
            const std::string title = HotspotModalTables::Title(location, hotspot);
            const auto logged = LinesFrom(before);
            // Takes each hotspot up to `Video6` in the enum's order as a numbered video, so this
            // rests on that order.
            const bool numbered = hotspot <= Hotspot::Video6;
            const bool comic = hotspot == Hotspot::Comic1 || hotspot == Hotspot::Comic2;
            if (!scene) {
                // Only the unbuilt hotspots and the comics a location lacks; the title table agrees.
                EXPECT_TRUE(numbered || hotspot == Hotspot::Sentences || comic);
                if (comic) {
                    EXPECT_EQ(title, "");
                }
                // The scene was asked for before the title, so the first line belongs to the scene
                // table. The early `continue` is needed because the checks below read the scene.
                ASSERT_FALSE(logged.empty());
                EXPECT_EQ(logged[0].Level, LogLevel::Error);
                continue;
            }
            if (comic) {
                EXPECT_NE(title, "");
            }
            EXPECT_THAT(scene->Key, StartsWith(fmt::format("{}/", location)));
            // A brace left in the key would mean a placeholder that was not filled in.
            EXPECT_EQ(scene->Key.find_first_of("{}"), std::string::npos);
            EXPECT_EQ(scene->VideoArgs, hotspot == Hotspot::Video || hotspot == Hotspot::Animals);
            const std::string director =
                fmt::format("{}/{}", location, scene->VideoArgs ? "Video" : ToString(hotspot));
            // City's runner has "City/Zolbekscooter" and Serengeti's pictures have
            // "Serengeti/FactsPuzzle", so these two leave the shared keys. The comparison works
            // both ways: a key outside the set that happened to match the director's would fail as
            // well.
            const bool shared = directorKeys.count(hotspot) &&
                                !(location == Location::City && hotspot == Hotspot::RunnerGame) &&
                                !(location == Location::Serengeti && hotspot == Hotspot::Pictures);
            EXPECT_EQ(scene->Key == director, shared) << scene->Key;
            EXPECT_EQ(scene->Event.empty(),
                      !(location == Location::City && hotspot == Hotspot::WheresQuorble));
            // Titles: every hotspot with a scene has one, filled in.
            EXPECT_NE(title, "");
            EXPECT_EQ(title.find_first_of("{}"), std::string::npos);
        }
}

// Tahiti lists `Comic1` among its hotspots, but neither table has a row for it there. It is the
// one allowed gap; any other hotspot a location lists must have both a key and a title.
TEST_F(HotspotModalKeys, EveryHotspotALocationHoldsHasAKeyAndATitleButTahitisComic) {
    for (const LocationConstraints& row : LocationConstraints::Contraints())
        for (Hotspot hotspot : row.ValidHotspots) {
            SCOPED_TRACE(fmt::format("{} {}", row.Location, hotspot));
            const bool lacking = row.Location == Location::Tahiti && hotspot == Hotspot::Comic1;
            EXPECT_EQ(HotspotModalTables::Scene(row.Location, hotspot).has_value(), !lacking);
            EXPECT_EQ(HotspotModalTables::Title(row.Location, hotspot).empty(), lacking);
        }
}

// Picks one case per kind of answer: an own row, a general row, a general row that logs but still
// has a title, a location name inside a title, no scene, and a value outside the enum, which
// prints as its number 99.
TEST_F(HotspotModalKeys, LocationRowsFallbacksAndTheirErrorLines) {
    struct Case {
        Location location;
        Hotspot hotspot;
        const char* key;
        const char* title;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {Location::Rainforest, Hotspot::Numeracy, "Rainforest/SlothPuzzle", "Count the Frogs!", {}},
        {Location::Galapagos,
         Hotspot::Numeracy,
         "Galapagos/NumeracyPuzzle",
         "Number Puzzle!",
         {"GetTitleNumeracy() Invalid Location"}},
        {Location::NewYorkCity, Hotspot::Pictures, "NewYorkCity/Pictures", "New York City Facts", {}},
        {Location::Serengeti, Hotspot::Pictures, "Serengeti/FactsPuzzle", "Serengeti Facts", {}},
        {Location::Arctic, Hotspot::Pictures, "Arctic/Pictures", "Arctic Pictures", {}},
        {Location::Tahiti, Hotspot::WordBank, "Tahiti/WordBank", "Tahiti Words!", {}},
        {Location::City, Hotspot::Literacy, "City/RatPuzzle", "Letter Blocks", {}},
        {Location::NewYorkCity, Hotspot::RunnerGame, "NewYorkCity/RunnerGame", "Zolbek Scooters!", {}},
        {Location::GreatBarrierReef,
         Hotspot::MemoryCards,
         "GreatBarrierReef/MemoryCardPuzzle",
         "GreatBarrierReef Memory Cards!",
         {}},
        {Location::Tahiti,
         Hotspot::Comic1,
         "",
         "",
         {"GetSceneNameComic1() Invalid Location", "GetTitleComic1() Invalid Location"}},
        {Location::Rainforest,
         Hotspot::Sentences,
         "",
         "Small Sentences",
         {"Hotspot.Sentences not implemented!"}},
        {Location::Arctic, Hotspot::Video6, "", "", {"Invalid hotspot: Video6"}},
        {Location::City,
         static_cast<Hotspot>(99),
         "",
         "",
         {"HotspotModal.GetSceneName() no row for hotspot 99",
          "HotspotModal.GetTitle() no row for hotspot 99"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.location, c.hotspot));
        const std::size_t before = LogSize();
        const auto scene = HotspotModalTables::Scene(c.location, c.hotspot);
        EXPECT_EQ(scene ? scene->Key : "", c.key);
        EXPECT_EQ(HotspotModalTables::Title(c.location, c.hotspot), c.title);
        // Other levels are left out, then the whole list is compared, so an unexpected error fails
        // the case. The scene's line comes before the title's, in the order of the two calls.
        std::vector<std::string> errors;
        for (const auto& line : LinesFrom(before))
            if (line.Level == LogLevel::Error) errors.push_back(line.Message);
        EXPECT_EQ(errors, c.errors);
    }
}

// ---- the developer scene ----

class HotspotModalSceneTest : public ShellTest {};

TEST_F(HotspotModalSceneTest, EachRainforestHotspotsButtonOpensItsModalAndTheCloseComesBack) {
    Scenes::LoadBuiltinAssets();
    Scenes::RegisterScenes();
    WriteDeviceCubs({{"Mia", 0}});
    ASSERT_TRUE(StartApp());
    ASSERT_TRUE(RunUntil([] { return CubStore::Cubs() && CubStore::Cubs()->size() == 1; }));
    auto load = platform::scene::SceneManager::LoadSceneAsync(std::string(Scenes::HotspotModalSceneName));
    ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
    ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
    WaitForStartView();
    ASSERT_NE(CubStore::SelectedCub(), nullptr);
    platform::ui::UiDriver driver;
    const std::string buttons = "Canvas/ViewManager/HotspotModalTestView/Buttons/";
    for (Hotspot hotspot : LocationConstraints::Get(Location::Rainforest).ValidHotspots) {
        SCOPED_TRACE(ToString(hotspot));
        driver.Click(buttons + ToString(hotspot));
        // Past the 400 ms pop-in, so the line is playing and the close button takes the click.
        RunMs(500);
        EXPECT_EQ(TextOf(Title), HotspotModal::GetTitle(hotspot));
        EXPECT_TRUE(IsPlaying(fmt::format("Hotspot{}", hotspot)));
        driver.Click(CloseButton);
        RunMs(300);
        EXPECT_FALSE(Shown(Modal));
        EXPECT_TRUE(Logged(testing_support::Info(fmt::format("HotspotModalTestView: closed {}", hotspot))));
    }
    // The last round submits instead of closing. No scene is registered under the key, so the load
    // is asked for and refused, yet the event has been sent.
    driver.Click(buttons + "Numeracy");
    RunMs(500);
    driver.Click(SubmitButton);
    RunMs(3000);
    EXPECT_TRUE(Logged(testing_support::Info("SceneManager.LoadScene(\"Rainforest/SlothPuzzle\")")));
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, "ViewManager.OpenScene() Rainforest/SlothPuzzle"));
    std::vector<std::string> events;
    for (const auto& event : Events()) events.push_back(event.Name);
    EXPECT_THAT(events, Contains("Hotspot_Opened_Rainforest"));
}

}  // namespace
}  // namespace Ostrevan::testing
