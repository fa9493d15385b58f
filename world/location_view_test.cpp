// The location view (the HUD) in the Rainforest scene, pressed through the input layer on the virtual
// clock: the globe button back to the globe screen in every scene state and never during the director's
// modal flows; the map with its camera and its controls' fades, closed by back or by a tap on the
// background; the cub button to the hub and back with the music switch; the buttons' busy windows; and
// the tunnel intro's reveals of the map and cub buttons. The parts the director drives besides the view
// are the stand-ins of world/testing/location_scene_fixture.h.

#include "world/location_view.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/camera.h"
#include "platform/tween/easing.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_test_driver.h"
#include "world/testing/location_scene_fixture.h"

namespace Ostrevan::testing {
namespace {

using platform::tween::Ease;
using platform::tween::Evaluate;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

const std::string View = "Canvas/ViewManager/LocationView";
const std::string Defaults = View + "/DefaultControls";
const std::string MapControls = View + "/MapControls";
const std::string EarthButton = Defaults + "/EarthButton";
const std::string MapButton = Defaults + "/MapButton";
const std::string CubButton = Defaults + "/CubButton";
const std::string BackButton = MapControls + "/BackButton";

/// A world object under the HUD that counts the taps reaching it.
class TapProbe : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    int taps = 0;
    void OnPointerClick(platform::ui::PointerEventData&) override { ++taps; }
};

class Hud : public LocationSceneTest {
protected:
    /// Arrives from the globe with a hotspot completed here, so the host greets the child while the
    /// scene explores from the start; waits until the view takes taps and the greeting is under way.
    void Arrive(std::int32_t stars = 0) {
        StartWithCub(stars);
        Progress().Hotspots.GetHotspotData(Hotspot::Numeracy)->IsComplete = true;
        ArriveFromGlobe();
        RunMs(100);
    }
    /// Clicks `path`; the moment the click was taken.
    std::int64_t Click(const std::string& path) {
        driver.Click(path);
        return NowMs();
    }
    /// Taps the screen at `point`; the moment the tap was taken.
    std::int64_t TapAt(platform::scene::Vector2 point) {
        driver.ClickAt(point);
        return NowMs();
    }
    /// The HUD's sounds since `ms`, in order: "Tap", "Confirmation" (any of them), "RevealBoing" and the
    /// two musics.
    static std::vector<std::string> HudSoundsSince(std::int64_t ms) {
        std::vector<std::string> out;
        for (const std::string& play : PlaysSince(ms)) {
            const std::string clip = play.substr(play.find(' ') + 1);
            if (clip.starts_with("Confirmation"))
                out.push_back("Confirmation");
            else if (clip == "Tap" || clip == "RevealBoing" || clip == "Music" || clip == "MusicUI")
                out.push_back(clip);
        }
        return out;
    }
    static std::string LiveCamera() {
        const platform::scene::VirtualCamera* live = platform::scene::CameraSystem::Current().Live();
        return live ? live->Name() : "none";
    }
    static bool InScene() { return platform::scene::SceneManager::GetActiveScene().Name() == SceneName; }
    /// The globe's screen was opened in "UIScene".
    bool GlobeOpened() const {
        return platform::scene::SceneManager::GetActiveScene().Name() == "UIScene" &&
               std::any_of(trace.begin(), trace.end(), [](const std::string& line) {
                   return line.ends_with("LocationSelectorView.open(none)");
               });
    }
    /// The director's flows during which the view is busy.
    enum class Flow { HotspotSubmit, Reward, CutsceneWait };
    /// Starts `flow`; the moment it started.
    std::int64_t Start(Flow flow) {
        TakeCalls();
        switch (flow) {
            case Flow::HotspotSubmit:
                Hotspots(Hotspot::Literacy).Submit();
                break;
            case Flow::Reward:
                // A cub one star short of a ladder step.
                Mia().OnStarCollected();
                break;
            case Flow::CutsceneWait:
                // The return from the tenth visit of the stay: the cutscene is due 1.5 s after it.
                for (int i = 0; i < 9; ++i) Progress().IncrementHotspotVisitedCount();
                OpenActivity(Hotspot::Literacy);
                TakeCalls();
                return ReturnToScene();
        }
        return NowMs();
    }
    /// A point of the screen on no control.
    static constexpr platform::scene::Vector2 Background{960, 540};

    /// A world object under every point of the screen, as the world's colliders are hit below the HUD.
    TapProbe& WorldUnderTheHud() {
        auto& probe = platform::scene::GameObject::Create("Creature").AddComponent<TapProbe>();
        platform::scene::Handle<platform::scene::GameObject> target(probe.GetGameObject());
        platform::ui::EventSystem::SetWorldHitTester(
            [target](platform::scene::Vector2 point) -> std::optional<platform::ui::WorldHit> {
                if (!target.Get()) return std::nullopt;
                return platform::ui::WorldHit{target.Get(), {point.x / 100, point.y / 100, 0}};
            });
        return probe;
    }

    platform::ui::UiDriver driver;
};

// ---- the globe button ----

TEST_F(Hud, TheGlobeButtonGoesBackToTheGlobeScreenInEveryStateAndCancelsTheIntro) {
    // The tunnel intro's map is the director's alone: the view keeps its exploring controls.
    for (SceneState state : {SceneState::Exploring, SceneState::Intro, SceneState::Map}) {
        SCOPED_TRACE(ToString(state));
        NewRun();
        Arrive();
        TheDirector().SetSceneState(state);
        EXPECT_TRUE(Shown(EarthButton));
        EXPECT_FALSE(Shown(MapControls));

        const std::int64_t clicked = Click(EarthButton);
        EXPECT_THAT(HudSoundsSince(clicked - 2), ElementsAre("Tap"));
        ASSERT_TRUE(RunUntil([this] { return GlobeOpened(); }));
        EXPECT_TRUE(introTokens.back().IsCancellationRequested());
    }
}

TEST_F(Hud, TheGlobeButtonDoesNothingWhileADirectorFlowRuns) {
    struct Case {
        Flow flow;
        /// What the flow does at its next step, and when after its start (none: once it gets there).
        const char* next;
        std::optional<std::int64_t> nextAfter;
    };
    const Case cases[] = {
        {Flow::HotspotSubmit, "Rainforest/Literacy opened with none", std::nullopt},
        {Flow::Reward, "RewardView 50 Outfit", 700},
        {Flow::CutsceneWait, "the cutscene", 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        NewRun();
        Arrive(49);
        const std::int64_t started = Start(c.flow);
        EXPECT_TRUE(Busy());

        RunMs(200);
        const std::int64_t clicked = Click(EarthButton);
        RunMs(2500);
        EXPECT_THAT(HudSoundsSince(clicked - 2), Not(Contains("Tap")));
        EXPECT_FALSE(GlobeOpened());
        if (c.flow == Flow::CutsceneWait)
            EXPECT_TRUE(Object("Canvas/CutsceneModal").ActiveInHierarchy())
                << "the cutscene opened in its time all the same";
        else if (c.nextAfter)
            EXPECT_THAT(calls, Contains(fmt::format("{} {}", started + *c.nextAfter, c.next)));
        else
            EXPECT_THAT(TakeCalls(), Contains(c.next));
    }
}

// ---- the map ----

TEST_F(Hud, TheMapButtonOpensTheMapAndItsControlsAndBackReturnsToExploring) {
    Arrive();
    TakeCalls();
    const std::int64_t opened = Click(MapButton);
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Map);
    EXPECT_TRUE(Busy());
    EXPECT_THAT(HudSoundsSince(opened - 2), ElementsAre("Tap"));
    EXPECT_THAT(TakeCalls(), ElementsAre("SceneStateChanged Map", "Literacy SetMapMode", "Video SetMapMode"));
    // The default controls fade out in 0.2 s; the map's fade in over 0.2 s after 0.7 s.
    At(opened + 100, [] { EXPECT_NEAR(Alpha(Defaults), 0.5f, 0.02f); });
    At(opened + 600, [] {
        EXPECT_FALSE(Shown(Defaults));
        EXPECT_TRUE(Shown(MapControls));
        EXPECT_FLOAT_EQ(Alpha(MapControls), 0);
        EXPECT_EQ(LiveCamera(), "MapCamera");
    });
    At(opened + 800, [] { EXPECT_NEAR(Alpha(MapControls), 0.5f, 0.02f); });
    // Busy until the map's controls are in: an early back is not taken.
    RunMs(opened + 850 - NowMs());
    Click(BackButton);
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Map);
    RunMs(opened + 905 - NowMs());
    EXPECT_FLOAT_EQ(Alpha(MapControls), 1);
    EXPECT_FALSE(Busy());

    const std::int64_t closed = Click(BackButton);
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
    EXPECT_TRUE(Busy());
    EXPECT_THAT(HudSoundsSince(closed - 2), ElementsAre("Tap"));
    EXPECT_THAT(TakeCalls(), ElementsAre("SceneStateChanged Exploring", "Literacy SetExploringMode",
                                         "Video SetExploringMode"));
    // The map's controls fade out in 0.2 s; the default controls come back over 0.2 s after 1.2 s.
    At(closed + 100, [] { EXPECT_NEAR(Alpha(MapControls), 0.5f, 0.02f); });
    At(closed + 1100, [] {
        EXPECT_FALSE(Shown(MapControls));
        EXPECT_TRUE(Shown(Defaults));
        EXPECT_FLOAT_EQ(Alpha(Defaults), 0);
        EXPECT_EQ(LiveCamera(), "ExploringCamera");
    });
    At(closed + 1300, [] { EXPECT_NEAR(Alpha(Defaults), 0.5f, 0.02f); });
    // Busy until then: the map button is not taken before 1.4 s.
    RunMs(closed + 1350 - NowMs());
    Click(MapButton);
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
    RunMs(closed + 1405 - NowMs());
    EXPECT_FLOAT_EQ(Alpha(Defaults), 1);
    Click(MapButton);
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Map);
}

TEST_F(Hud, TheBackgroundCatchesTapsOnlyWhileTheMapIsShown) {
    Arrive();
    TapProbe& world = WorldUnderTheHud();

    // Exploring, a tap on the background reaches the world below and leaves the view alone.
    const std::int64_t exploring = TapAt(Background);
    EXPECT_EQ(world.taps, 1);
    EXPECT_FALSE(Busy());
    EXPECT_THAT(HudSoundsSince(exploring - 2), IsEmpty());

    Click(MapButton);
    RunMs(1000);
    const std::int64_t onMap = TapAt(Background);
    EXPECT_EQ(world.taps, 1);
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
    EXPECT_THAT(HudSoundsSince(onMap - 2), ElementsAre("Tap"));
    RunMs(1500);

    // Back to exploring, the background lets taps through again.
    TapAt(Background);
    EXPECT_EQ(world.taps, 2);
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
}

// ---- the cub button ----

TEST_F(Hud, TheCubButtonOpensTheHubSwitchingTheMusicAndTheHubsBackReturnsRefreshed) {
    Arrive(3);
    AudioManager::Instance()->PlaySoundLoop("Music", LocationManager::MusicVolume);
    EXPECT_EQ(TextOf(CubButton + "/Count"), "3");
    RunMs(100);

    const std::int64_t clicked = Click(CubButton);
    EXPECT_TRUE(Busy());
    // "Music" stops at once and "MusicUI" loops 200 ms later.
    EXPECT_FALSE(IsPlaying("Music"));
    At(clicked + 199, [] { EXPECT_FALSE(IsPlaying("MusicUI")); });
    At(clicked + 200, [] { EXPECT_TRUE(IsPlaying("MusicUI")); });
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"CubHubView"}; }));
    ASSERT_TRUE(RunUntil([] { return !Navigator().IsSwitching(); }));
    EXPECT_THAT(HudSoundsSince(clicked - 2), ElementsAre(::testing::StartsWith("Confirmation"), "MusicUI"));

    // A bonus the hub's screens gave shows on the cub button once the view is back.
    Mia().AddBonusStars(4);
    RunMs(1000);
    const std::int64_t back = Click("Canvas/ViewManager/CubHubView/BackButton");
    EXPECT_FALSE(IsPlaying("MusicUI"));
    At(back + 200, [] { EXPECT_TRUE(IsPlaying("Music")); });
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"LocationView"}; }));
    EXPECT_FALSE(Busy());
    EXPECT_EQ(TextOf(CubButton + "/Count"), "7");
    ASSERT_TRUE(RunUntil([] { return !Navigator().IsSwitching(); }));
    RunMs(300);
    EXPECT_TRUE(IsPlaying("Music"));
    EXPECT_FALSE(IsPlaying("MusicUI"));

    // The view takes taps again.
    Click(MapButton);
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Map);
}

TEST_F(Hud, TheMapAndCubButtonsActOnlyWhileExploringAndNotBusy) {
    struct Case {
        const char* name;
        SceneState state;
        bool busy;
    };
    const Case cases[] = {{"intro", SceneState::Intro, false},
                          {"map", SceneState::Map, false},
                          {"modal", SceneState::Modal, false},
                          {"busy", SceneState::Exploring, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        Arrive();
        TheDirector().SetSceneState(c.state);
        LocationView::SetBusy(c.busy);
        TakeCalls();

        const std::int64_t from = Click(MapButton);
        Click(CubButton);
        RunMs(500);
        EXPECT_THAT(HudSoundsSince(from - 2), IsEmpty());
        EXPECT_EQ(TheDirector().SceneState(), c.state);
        EXPECT_THAT(TakeCalls(), IsEmpty());
        EXPECT_THAT(ShownViews(), ElementsAre("LocationView"));
        EXPECT_EQ(Busy(), c.busy);
    }
}

// ---- the tunnel intro's reveals ----

TEST_F(Hud, TheTunnelIntroHidesAndRevealsTheMapAndCubButtons) {
    // Without a view the reveals do nothing.
    LocationView::DisableCubButton();
    LocationView::ShowMapButtonWithPulse();
    Arrive();

    LocationView::SetMapButtonActive(false);
    LocationView::DisableCubButton();
    EXPECT_FALSE(Shown(MapButton));
    EXPECT_FLOAT_EQ(Alpha(CubButton), 0);

    // The map button springs from nothing to its size over 2 s.
    const std::int64_t pulsed = NowMs();
    LocationView::ShowMapButtonWithPulse();
    EXPECT_TRUE(Shown(MapButton));
    EXPECT_FLOAT_EQ(Scale(MapButton), 0);
    At(pulsed + 1000, [] { EXPECT_NEAR(Scale(MapButton), Evaluate(Ease::OutElastic, 0.5f), 0.01f); });
    RunMs(2000);
    EXPECT_FLOAT_EQ(Scale(MapButton), 1);

    // The cub button fades in over 0.5 s while its scale punches towards 1.5 for 1.5 s.
    const std::int64_t punched = NowMs();
    LocationView::EnableCubButtonWithPunch();
    At(punched + 250, [] { EXPECT_NEAR(Alpha(CubButton), 0.5f, 0.01f); });
    At(punched + 750, [] { EXPECT_NEAR(Scale(CubButton), 1 + 0.5f * Evaluate(Ease::Punch, 0.5f), 0.01f); });
    RunMs(1500);
    EXPECT_FLOAT_EQ(Alpha(CubButton), 1);
    EXPECT_FLOAT_EQ(Scale(CubButton), 1);
    EXPECT_THAT(HudSoundsSince(pulsed), ElementsAre("RevealBoing", "RevealBoing"));
}

}  // namespace
}  // namespace Ostrevan::testing
