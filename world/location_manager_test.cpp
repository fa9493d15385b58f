// The location director in the Rainforest scene, on the virtual clock: the scene states with their
// cameras and animator parameter, the intro chosen on arrival, hotspot submission, the star reward with
// its 500 ms and its failure path, the cutscene after the tenth visit, the voice-over notifications, the
// saves on pause and scene end, and the cub screens' cutscene notifications. The hotspots, the host, the
// stars, the intros and the reward view are small stand-ins of the operations the director calls
// (world/testing/location_scene_fixture.h); the cutscene is the scene's own.

#include "world/location_manager.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "avatar/location_cutscenes.h"
#include "backend/auth.h"
#include "backend/global.h"
#include "platform/anim/animator.h"
#include "platform/input/input_system.h"
#include "platform/input/screen.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/rainforest_scene.h"
#include "scenes/scene_parts.h"
#include "scenes/scenes.h"
#include "shell/audio_manager.h"
#include "shell/view_manager.h"
#include "state/catalogues/reward_meta.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/device_file.h"
#include "state/progress/location_data.h"
#include "world/cutscene_modal.h"
#include "world/hotspot_controller.h"
#include "world/location_host.h"

#include "world/location_view.h"
#include "world/player1.h"
#include "world/star_parent.h"
#include "world/testing/location_scene_fixture.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing_support::Error;
using testing_support::Info;
using testing_support::Warning;

// Shared fixture of the director tests: it adds the cutscene's object path, a visibility check, a
// helper that plays the child's way out of the cutscene, and a UI driver for the clicks. Scene
// set-up, the recorded calls and the virtual clock come from LocationSceneTest.
class Director : public LocationSceneTest {
protected:
    static constexpr const char* Cutscene = "Canvas/CutsceneModal";
    static bool CutsceneShown() { return Object(Cutscene).ActiveInHierarchy(); }
    /// Waits for the cutscene's cards to have risen and chooses to keep exploring; runs until the cutscene
    /// has closed.
    void KeepExploring() {
        // The wait spans the delay before the cutscene opens, so a test may call this straight
        // after scheduling it. A failed ASSERT leaves just this helper, and the calling test runs
        // on.
        ASSERT_TRUE(
            RunUntil([] { return Object(std::string(Cutscene) + "/Cards").ActiveInHierarchy(); }, 20000));
        // The cards are active before their rise has ended, so the click comes a further second
        // later.
        RunMs(1000);
        driver.Click(std::string(Cutscene) + "/Cards/EnvCard");
        ASSERT_TRUE(RunUntil([] { return !CutsceneShown(); }));
    }

    platform::ui::UiDriver driver;
};

// ---- the scene states ----

TEST_F(Director, EachStateSetsItsCameraSizeAnimatorStateAndLiveCameraOnBothScreenShapes) {
    StartWithCub();
    OpenFirst();
    struct Case {
        int width, height;
        SceneState state;
        const char* liveCamera;
        float size;
        float mapCameraY;
    };
    // The map camera fits the 200-unit width: 100 / (16/9) = 56.25, and y = 56.25 - 75 = -18.75
    // rests the view on the bottom edge of the 150-unit map. At 4:3 the size is 100 / (4/3) = 75,
    // the whole height, so y is 0. The row order matters: Modal follows Exploring to find that
    // camera live, and the first 1440 rows still expect -18.75 because y changes only when Map is
    // set.
    const Case cases[] = {
        {1920, 1080, SceneState::Map, "MapCamera", 56.25f, -18.75f},
        {1920, 1080, SceneState::Intro, "IntroCamera", 10, -18.75f},
        {1920, 1080, SceneState::Exploring, "ExploringCamera", 15, -18.75f},
        // A modal changes no camera: the exploring one stays live.
        {1920, 1080, SceneState::Modal, "ExploringCamera", 15, -18.75f},
        {1440, 1080, SceneState::Exploring, "ExploringCamera", 19.99875f, -18.75f},
        {1440, 1080, SceneState::Intro, "IntroCamera", 13.33125f, -18.75f},
        {1440, 1080, SceneState::Map, "MapCamera", 75, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}x{} {}", c.width, c.height, c.state));
        platform::input::Screen::SetResolution(c.width, c.height);
        TheDirector().SetSceneState(c.state);
        // The frames let the animator and the camera system act on the new state before their
        // results are read.
        RunFrames(2);
        EXPECT_EQ(TheDirector().SceneState(), c.state);
        auto& animator = *Object("LocationManager").GetComponent<platform::anim::Animator>();
        // The enum's number is the animator's parameter, and the next check uses its name as the
        // animator's state name. Renumbering or renaming a SceneState therefore needs the animator
        // changed with it.
        EXPECT_EQ(animator.GetInteger("State"), static_cast<int>(c.state));
        EXPECT_EQ(animator.CurrentState(), ToString(c.state));
        platform::scene::VirtualCamera* live = platform::scene::CameraSystem::Current().Live();
        ASSERT_NE(live, nullptr);
        EXPECT_EQ(live->Name(), c.liveCamera);
        EXPECT_FLOAT_EQ(live->OrthographicSize, c.size);
        // The main camera must have taken over the live virtual camera's size, since setting the
        // virtual one alone would not change what is drawn.
        EXPECT_FLOAT_EQ(platform::scene::Camera::Main()->OrthographicSize, c.size);
        EXPECT_FLOAT_EQ(Object("MapCamera").GetTransform().LocalPosition().y, c.mapCameraY);
    }
}

// Seven settings in a row are compared with one exact call list, which also fixes the order within
// a setting: the event first, then the pins in hotspot order. A listener of the event therefore
// runs before the pins have switched.
TEST_F(Director, SettingAStateRaisesItsEventAndSwitchesThePinsOnlyIntoMapAndBackFromIt) {
    StartWithCub();
    OpenFirst();
    // Taking the calls empties the record, so the exact list below starts without the ones made
    // while the scene opened.
    TakeCalls();
    const std::size_t warningsBefore = Count(Warning("SetSceneState() state not changed: Map"));
    for (SceneState state : {SceneState::Map, SceneState::Map, SceneState::Exploring, SceneState::Map,
                             SceneState::Modal, SceneState::Exploring, SceneState::Intro})
        TheDirector().SetSceneState(state);
    EXPECT_THAT(
        TakeCalls(),
        ElementsAre("SceneStateChanged Map", "Literacy SetMapMode", "Video SetMapMode",
                    // Setting the state it has warns and still does everything.
                    "SceneStateChanged Map", "Literacy SetMapMode", "Video SetMapMode",
                    "SceneStateChanged Exploring", "Literacy SetExploringMode", "Video SetExploringMode",
                    "SceneStateChanged Map", "Literacy SetMapMode", "Video SetMapMode",
                    // From the map into a modal and then exploring: the pins stay in map mode.
                    "SceneStateChanged Modal", "SceneStateChanged Exploring", "SceneStateChanged Intro"));
    // Of the seven settings, the second alone repeats the current state, Map after Map, so exactly
    // one warning is added.
    EXPECT_EQ(Count(Warning("SetSceneState() state not changed: Map")), warningsBefore + 1);
}

// ---- the intro on arrival ----

TEST_F(Director, ArrivalFromTheGlobeResetsTheStayAndPicksTheTunnelOrTheHostIntro) {
    struct Case {
        const char* name;
        std::int32_t locationStars;
        bool completedHotspot;
        // How the intro starts, and the state it starts in.
        const char* introState;
        const char* introHost;
        SceneState state;
    };
    for (const Case& c :
         {Case{"a first visit", 0, false, "SceneStateChanged Intro", "Host PlayIdle", SceneState::Intro},
          Case{"stars counted here", 3, false, "SceneStateChanged Exploring", "Host PlayIntro",
               SceneState::Exploring},
          Case{"a completed hotspot", 0, true, "SceneStateChanged Exploring", "Host PlayIntro",
               SceneState::Exploring}}) {
        SCOPED_TRACE(c.name);
        NewRun();
        StartWithCub();
        if (c.locationStars) Mia().SetStarCount(c.locationStars);
        if (c.completedHotspot) Progress().Hotspots.GetHotspotData(Hotspot::Numeracy)->IsComplete = true;
        // Visits and cleared stars are left over on purpose, so that the 0 visits and the 24 stars
        // expected after the arrival can come only from a reset.
        for (int i = 0; i < 5; ++i) Progress().IncrementHotspotVisitedCount();
        Progress().Stars.fill(false);

        ArriveFromGlobe();
        // The order is part of the check: hotspots and stars are bound to the progress before the
        // intro sets its state and addresses the host.
        EXPECT_THAT(TakeCalls(), ElementsAre("Literacy Init 700", "Video Init 700", "Stars.Init 24",
                                             c.introState, c.introHost));
        EXPECT_EQ(Progress().HotspotVisitedCount(), 0);
        EXPECT_EQ(TheDirector().SceneState(), c.state);
    }
}

// The stars cleared beforehand come back as 24, while the visit count stays as it was. This start
// takes the same path as a return from an activity: exploring, the host idling, no intro token.
TEST_F(Director, TheFirstSceneOfARunResetsTheStarsButNotTheVisitsAndPlaysNoIntro) {
    StartWithCub();
    Progress().Stars.fill(false);
    for (int i = 0; i < 10; ++i) Progress().IncrementHotspotVisitedCount();
    // The eleventh visit moves the count past CutsceneVisit, 10, which keeps the cutscene out of
    // this test.
    Progress().IncrementHotspotVisitedCount();
    OpenFirst();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Literacy Init 700", "Video Init 700", "Stars.Init 24",
                            "SceneStateChanged Exploring", "Host EnableZone false", "Host PlayIdle"));
    EXPECT_EQ(Progress().HotspotVisitedCount(), 11);
    // A new director already is in Exploring and this path sets Exploring again, so the warning is
    // normal here, and the event is raised all the same.
    EXPECT_TRUE(Logged(Warning("SetSceneState() state not changed: Exploring")));
    // Three seconds give a delayed intro time to start before the token list is checked.
    RunMs(3000);
    EXPECT_THAT(introTokens, IsEmpty());
    // The host the intros will speak through is the one on the scene's host object.
    EXPECT_EQ(TheDirector().Host(),
              static_cast<ILocationHost*>(Object("LocationHost").GetComponent<HostStandIn>()));
}

TEST_F(Director, BackFromAnActivityKeepsTheStayAndPutsTheAvatarWhereItConfirmedThePopup) {
    StartWithCub();
    ArriveFromGlobe();
    // One star taken out of 24 must still be out after the return: Init gets 23, where a reset
    // would give 24.
    Progress().Stars[3] = false;
    // The avatar has to be moved before the popup is confirmed, because the confirmation saves the
    // position that the return restores.
    Object("Player1").GetTransform().SetPosition({12, -7, 0});
    OpenActivity(Hotspot::Literacy);
    TakeCalls();

    ReturnToScene();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Literacy Init 700", "Video Init 700", "Stars.Init 23",
                            "SceneStateChanged Exploring", "Host EnableZone false", "Host PlayIdle"));
    // The one visit is the activity just opened. An arrival from the globe would have set the
    // count back to 0.
    EXPECT_EQ(Progress().HotspotVisitedCount(), 1);
    const platform::scene::Vector3 avatar = Object("Player1").GetTransform().Position();
    EXPECT_FLOAT_EQ(avatar.x, 12);
    EXPECT_FLOAT_EQ(avatar.y, -7);
}

// ---- hotspot submission ----

TEST_F(Director, ASubmittedHotspotOpensItsActivityAndCountsTheVisit) {
    struct Case {
        Location location;
        Hotspot hotspot;
        const char* screen;
        std::vector<std::string> events;
        const char* opened;
    };
    // The screen need not carry the hotspot's name: Animals opens the Video scene and is told
    // apart by its arguments. A null in the last field marks an activity whose scene cannot load
    // here, which sends the case through the failure branch below.
    const Case cases[] = {
        {Location::Rainforest,
         Hotspot::Literacy,
         "Literacy",
         {"Hotspot_Opened_Rainforest"},
         "Rainforest/Literacy opened with none"},
        {Location::Rainforest,
         Hotspot::Video,
         "Video",
         {"Hotspot_Opened_Rainforest"},
         "Rainforest/Video opened with VideoViewArgs Video"},
        {Location::Rainforest,
         Hotspot::Animals,
         "Video",
         {"Hotspot_Opened_Rainforest"},
         "Rainforest/Video opened with VideoViewArgs Animals"},
        {Location::Rainforest, Hotspot::RunnerGame, "RunnerGame", {"Hotspot_Opened_Rainforest"}, nullptr},
        {Location::City,
         Hotspot::RunnerGame,
         "RunnerGame",
         {"ZolbekScooter_Opened", "Hotspot_Opened_City"},
         nullptr},
        {Location::City, Hotspot::Literacy, "Literacy", {"Hotspot_Opened_City"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.location, c.hotspot));
        NewRun();
        // Location and hotspots must be chosen before OpenFirst, since the scene opens with them.
        // With a single hotspot, the exact call list after the submission holds one hotspot's
        // calls.
        sceneLocation = c.location;
        sceneHotspots = {c.hotspot};
        StartWithCub();
        OpenFirst();
        Object("Player1").GetTransform().SetPosition({3, 4, 0});
        const std::int32_t visits = Mia().GetLocationData(c.location).HotspotVisitedCount();
        const std::size_t screensBefore = ScreensOpened().size();
        const std::size_t eventsBefore = Events().size();
        TakeCalls();

        // No frame runs between this call and the checks after it, so the modal state, the busy
        // flag, the visit and the events must all be there when Submit returns.
        Hotspots(c.hotspot).Submit();
        EXPECT_EQ(TheDirector().SceneState(), SceneState::Modal);
        EXPECT_TRUE(Busy());
        EXPECT_THAT(TakeCalls(),
                    ElementsAre("SceneStateChanged Modal", fmt::format("{} IsTriggered true", c.hotspot)));
        // The visit is counted on confirmation, before it is known whether the scene loads, so the
        // RunnerGame cases count one as well.
        EXPECT_EQ(Mia().GetLocationData(c.location).HotspotVisitedCount(), visits + 1);
        EXPECT_THAT(EventNames(eventsBefore), ::testing::ElementsAreArray(c.events));

        RunMs(3000);
        const auto screens = ScreensOpened();
        // Stops the test before the index below could run past the end of the list when no screen
        // was opened.
        ASSERT_GT(screens.size(), screensBefore);
        EXPECT_EQ(screens[screensBefore], fmt::format("{} from {}", c.screen, SceneName));
        if (c.opened) {
            EXPECT_THAT(TakeCalls(), Contains(c.opened));
            // The saved position puts the avatar back on the return.
            ReturnToScene();
            EXPECT_FLOAT_EQ(Object("Player1").GetTransform().Position().x, 3);
            EXPECT_FLOAT_EQ(Object("Player1").GetTransform().Position().y, 4);
        } else {
            // An activity that cannot load leaves the child in the scene, exploring again.
            EXPECT_EQ(platform::scene::SceneManager::GetActiveScene().Name(), SceneName);
            // The failed load must undo both the modal state and the busy flag. Either one left
            // behind would keep the child from going on in the scene.
            EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
            EXPECT_FALSE(Busy());
        }
    }
}

// ---- the star reward ----

TEST_F(Director, AStarThatCompletesALadderStepShowsItsRewardHalfASecondAfterItIsMade) {
    struct Case {
        std::int32_t stars;
        const char* reward;
        const char* returnTransition;
    };
    // A tree returns behind the location's transition, every other reward with the navigator's fade.
    for (const Case& c : {Case{49, "RewardView 50 Outfit", nullptr},
                          Case{99, "RewardView 100 Tree", "RainforestTransition"}}) {
        SCOPED_TRACE(c.reward);
        NewRun();
        StartWithCub(c.stars);
        ArriveAndHearTheIntro();
        // A known level of 0.3 makes the halving measurable: 0.3 / 2 = 0.15 while the reward view
        // is open, and 0.3 again afterwards.
        AudioManager::Instance()->PlaySoundLoop("Music", LocationManager::MusicVolume);
        TakeCalls();

        const std::int64_t collected = NowMs();
        Mia().OnStarCollected();
        // The star must silence an intro that is still running. The arrival above has left at
        // least one token, without which back() would be undefined.
        EXPECT_TRUE(introTokens.back().IsCancellationRequested());
        EXPECT_EQ(TheDirector().SceneState(), SceneState::Modal);
        EXPECT_TRUE(Busy());
        // The two times sit on either side of RewardDelayMs: at 499 ms the music is untouched, at
        // 500 ms it is halved.
        At(collected + 499, [] { EXPECT_FLOAT_EQ(Music(), 0.3f); });
        At(collected + 500, [] { EXPECT_FLOAT_EQ(Music(), 0.15f); });
        RunMs(1000);
        // The reward view's own call is recorded 200 ms after the music drops, at 500 + 200 = 700
        // ms. The entries in this list carry their time in front, while TakeCalls returns them
        // without it.
        EXPECT_THAT(calls, Contains(fmt::format("{} {}", collected + 700, c.reward)));
        EXPECT_THAT(EventNames(), Contains("Reward_Earned"));
        EXPECT_EQ(TheDirector().SceneState(), SceneState::Modal);
        TakeCalls();

        // The child is done with the reward.
        Object("Canvas/ViewManager/RewardView").GetComponent<RewardViewStandIn>()->done();
        // The view's callback hands the scene back at once, as no frame runs before these three
        // checks.
        EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
        EXPECT_FALSE(Busy());
        EXPECT_FLOAT_EQ(Music(), 0.3f);
        RunMs(100);
        if (c.returnTransition) {
            EXPECT_THAT(ShownTransitions(), ElementsAre(c.returnTransition));
        } else {
            EXPECT_THAT(ShownTransitions(), IsEmpty());
            // 100 ms into the navigator's fade the views are still partly transparent, which tells
            // it apart from an instant switch.
            EXPECT_LT(Alpha("Canvas/ViewManager"), 1);
        }
        // Lets the return finish, so the next case does not begin in the middle of a transition.
        WaitForLocationView();
    }
}

TEST_F(Director, AStarThatCompletesNoStepLeavesTheDirectorAlone) {
    StartWithCub(10);
    ArriveFromGlobe();
    TakeCalls();
    Mia().OnStarCollected();
    // With 10 + 1 = 11 stars no step is reached. A second is longer than the 500 ms delay and the
    // 700 ms at which a reward view would be recorded.
    RunMs(1000);
    EXPECT_THAT(TakeCalls(), IsEmpty());
    EXPECT_FALSE(Busy());
}

TEST_F(Director, ARewardThatCannotBeMadeReturnsToExploringWithoutTheRewardView) {
    struct Case {
        const char* name;
        void (*cause)();
        const char* loggedStart;
    };
    const Case cases[] = {
        // The account is being changed: no reward is made.
        {"pending", [] { Auth::SetAccountState(AuthStatus::Pending, AuthProvider::None); },
         "LocationManager.HandleStarCountChanged() no reward for 50 stars"},
        // The device file cannot be written: making the reward fails.
        {"unwritable", [] { DeviceFiles::Faults().FailAt = SaveStep::Open; },
         "LocationManager.HandleStarCountChanged() CreateReward failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        StartWithCub(49);
        ArriveFromGlobe();
        // The music starts at the halved level on purpose: the 0.3 expected at the end then proves
        // that the failure path sets it, which a start at 0.3 could not show.
        AudioManager::Instance()->PlaySoundLoop("Music", 0.15f);
        TakeCalls();
        // The fault is set after the arrival and right before the star, so that it meets the
        // making of the reward and not the scene's start.
        c.cause();
        Mia().OnStarCollected();
        RunMs(1500);
        EXPECT_TRUE(LoggedStartingWith(c.loggedStart));
        EXPECT_THAT(TakeCalls(), ElementsAre("SceneStateChanged Modal", "SceneStateChanged Exploring"));
        EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
        EXPECT_FALSE(Busy());
        EXPECT_FLOAT_EQ(Music(), 0.3f);
        EXPECT_THAT(EventNames(), Not(Contains("Reward_Earned")));
        EXPECT_THAT(ShownViews(), ElementsAre("LocationView"));
    }
}

// ---- the cutscene ----

TEST_F(Director, TheReturnFromTheTenthVisitOpensTheCutsceneOneAndAHalfSecondsLaterAndOnlyThen) {
    StartWithCub();
    ArriveFromGlobe();
    // These come after the arrival, which resets the count. Nine here and the activity opened next
    // make 10, the value of CutsceneVisit.
    for (int i = 0; i < 9; ++i) Progress().IncrementHotspotVisitedCount();
    OpenActivity(Hotspot::Literacy);
    TakeCalls();

    const std::int64_t opened = ReturnToScene();
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Modal);
    EXPECT_TRUE(Busy());
    // The lowering, the modal state and the opening event come with the return itself, and just
    // the cutscene's view waits for the 1500 ms. The child therefore cannot start anything during
    // the wait.
    EXPECT_FLOAT_EQ(Music(), 0.15f);
    EXPECT_THAT(calls, Contains(fmt::format("{} CutsceneOpened", opened)));
    At(opened + 1499, [] { EXPECT_FALSE(CutsceneShown()); });
    At(opened + 1500, [] { EXPECT_TRUE(CutsceneShown()); });
    RunMs(100);
    TakeCalls();

    KeepExploring();
    // The state is back to Exploring before the closing event is raised, so a listener restoring
    // its sound already sees the scene in play.
    EXPECT_THAT(TakeCalls(), ElementsAre("SceneStateChanged Exploring", "CutsceneClosed"));
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
    EXPECT_FALSE(Busy());
    // Back to the level the scene's music had.
    EXPECT_FLOAT_EQ(Music(), 1);

    // The eleventh visit's return opens nothing.
    OpenActivity(Hotspot::Video);
    ReturnToScene();
    // The count is now 11, and the cutscene belongs to exactly the tenth visit, not to later ones.
    // Two seconds outlast its delay.
    RunMs(2000);
    EXPECT_FALSE(CutsceneShown());
    EXPECT_EQ(Progress().HotspotVisitedCount(), 11);
}

TEST_F(Director, ATenthReturnToASceneWithoutItsCutsceneGoesBackToExploring) {
    StartWithCub();
    ArriveFromGlobe();
    for (int i = 0; i < 9; ++i) Progress().IncrementHotspotVisitedCount();
    OpenActivity(Hotspot::Literacy);
    ReturnToScene();
    // The cutscene is removed during the 1500 ms wait, after the opening event has been raised and
    // the scene made modal, so the delayed step finds nothing to open.
    platform::scene::Destroy(Object(Cutscene));
    TakeCalls();
    RunMs(1600);
    EXPECT_TRUE(AnyLogContains("CutsceneModal.OpenModal() no cutscene in the scene"));
    // Nothing opens, so nothing would ever hand the scene back: it is handed back at once.
    EXPECT_THAT(TakeCalls(), ElementsAre("SceneStateChanged Exploring", "CutsceneClosed"));
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
    EXPECT_FALSE(Busy());
}

TEST_F(Director, TheCutscenesDuckingNeverRaisesTheMusicAndRestoresItsLevel) {
    StartWithCub();
    OpenFirst();
    // One level lies above the lowered one and one below: min(0.3, 0.15) = 0.15 is a real
    // lowering, while min(0.1, 0.15) = 0.1 leaves quiet music alone. Each must come back unchanged
    // after the close.
    for (const float level : {0.3f, 0.1f}) {
        SCOPED_TRACE(level);
        AudioManager::Instance()->PlaySoundLoop("Music", level);
        TheDirector().OpenCutsceneModalAfterDelay(1500);
        EXPECT_FLOAT_EQ(Music(), std::min(level, 0.15f));
        KeepExploring();
        EXPECT_FLOAT_EQ(Music(), level);
    }
}

// ---- voice-overs and the cub screens' notifications ----

TEST_F(Director, AHotspotVoiceOverStopsTheIntroAndTheOtherVoiceOversAndPausesTheScene) {
    StartWithCub();
    // No director: nothing happens.
    LocationManager::OnHotspotPopupAudioStarted();
    LocationManager::OnHotspotPopupAudioCompleted();
    ArriveAndHearTheIntro();
    TakeCalls();
    LocationManager::OnHotspotPopupAudioStarted();
    EXPECT_TRUE(introTokens.back().IsCancellationRequested());
    // The end of the voice-over adds just the closing event. The cancelled intro is not started
    // again.
    LocationManager::OnHotspotPopupAudioCompleted();
    // The voice-overs of both hotspots are cancelled before the opening event is raised.
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Literacy CancelAudio", "Video CancelAudio", "CutsceneOpened", "CutsceneClosed"));
}

TEST_F(Director, TheCubScreensNotificationsReachTheLiveDirectorUncounted) {
    StartWithCub();
    // No director has ever been set up: nothing is registered and nothing happens.
    LocationCutscenes::OnCutsceneOpened();
    EXPECT_EQ(LocationCutscenes::Registered(), nullptr);
    OpenFirst();
    TakeCalls();
    LocationCutscenes::OnCutsceneOpened();
    LocationCutscenes::OnCutsceneOpened();
    LocationCutscenes::OnCutsceneClosed();
    // Two openings and one closing arrive as they were sent. Listeners cannot rely on pairs and
    // have to bear a repeated opening.
    EXPECT_THAT(TakeCalls(), ElementsAre("CutsceneOpened", "CutsceneOpened", "CutsceneClosed"));

    // Being destroyed, the director hears nothing.
    platform::scene::Destroy(TheDirector().GetGameObject());
    // Destroy takes effect with the next frame, so this call meets a director that still exists
    // but is already marked as destroyed.
    LocationManager::OnCutsceneOpened();
    RunFrames(1);
    EXPECT_EQ(LocationManager::Instance(), nullptr);
    // A cub screen may report its closing after the director has gone, and this must pass without
    // effect.
    LocationCutscenes::OnCutsceneClosed();
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

// ---- saves ----

TEST_F(Director, PausingAndEndingTheSceneSaveTheStarCount) {
    StartWithCub(5);
    ArriveAndHearTheIntro();
    // Saves are counted by the store's log line, so changing that text breaks the counts here even
    // when the saving still works.
    const auto saves = [this] { return Count(Warning("CubStore.SaveLocalCubs()")); };
    // Starting the scene may already have saved, so the checks below compare with this number.
    const std::size_t before = saves();

    platform::input::InputSystem::Current().SetPaused(true);
    RunFrames(2);
    EXPECT_TRUE(Logged(Info("LocationManager.OnApplicationPause() paused: saving the star count")));
    // One pause makes one save, and the resume below must not add a second.
    EXPECT_EQ(saves(), before + 1);
    // Resuming does nothing.
    platform::input::InputSystem::Current().SetPaused(false);
    RunFrames(2);
    EXPECT_EQ(saves(), before + 1);

    ViewManager::OpenScene("UIScene");
    ASSERT_TRUE(RunUntil([] { return platform::scene::SceneManager::GetActiveScene().Name() == "UIScene"; }));
    RunFrames(2);
    EXPECT_TRUE(Logged(Info("LocationManager.OnDestroy() the scene ends: saving the star count")));
    // The scene's end saves once more, giving two saves in all: one for the pause and one for the
    // end.
    EXPECT_EQ(saves(), before + 2);
    EXPECT_TRUE(introTokens.back().IsCancellationRequested());

    // The director no longer follows the cub's stars.
    TakeCalls();
    // 49 + 1 = 50 would complete a ladder step and start the reward flow. A subscription outliving
    // the director would show up here as a call into a destroyed object.
    Mia().SetStarCount(49);
    Mia().OnStarCollected();
    RunMs(1000);
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

}  // namespace
}  // namespace Ostrevan::testing
