// How a location scene begins: the first visit's tutorial step by step on the lines' own lengths, a
// tutorial cut short at different steps or by leaving the scene, the host's greeting (played and cut
// short), and a scene entered without an intro; all in the Rainforest scene as the game builds it. A line
// that cannot play and a scene without a host run on the director's stand-ins.

#include <gmock/gmock.h>

#include <optional>

#include "platform/anim/skeleton_renderer.h"
#include "platform/scene/camera.h"
#include "world/location_hosts.h"
#include "world/player1.h"
#include "world/testing/location_scene_fixture.h"

namespace Ostrevan::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::LogLevel;

const std::string View = "Canvas/ViewManager/LocationView";
const std::string MapButton = View + "/DefaultControls/MapButton";
const std::string CubButton = View + "/DefaultControls/CubButton";
const std::string FirstStar = "StarParent/Star0";

class Intros : public LocationSceneTest {
protected:
    void SetUp() override {
        LocationSceneTest::SetUp();
        useStandIns = false;
    }

    /// Arrives from the globe; the moment the intro began (its music started), which must leave time to
    /// sample the tutorial's first wait.
    std::int64_t Arrive() {
        ArriveFromGlobe();
        std::optional<std::int64_t> began;
        for (const std::string& play : PlaysSince(0))
            if (!began && play.ends_with(" Music")) began = std::stoll(play.substr(0, play.find(' ')));
        EXPECT_TRUE(began.has_value());
        EXPECT_LT(NowMs(), began.value_or(0) + 1500);
        return began.value_or(0);
    }
    /// The intro's lines and its music since `ms`, as "{ms after} {clip}".
    static std::vector<std::string> LinesSince(std::int64_t ms) {
        std::vector<std::string> out;
        for (const std::string& play : PlaysSince(ms))
            if (play.find(" Tunnel-") != std::string::npos || play.ends_with(" Music") ||
                play.ends_with(" HostKeepExploring"))
                out.push_back(play);
        return out;
    }
    static HostCharacter& Anteater() { return *Object("Anteater").GetComponent<HostCharacter>(); }
    /// What the anteater plays on its talking track ("" for nothing).
    static std::string Talking() {
        const auto entry = Object("Anteater")
                               .GetComponent<platform::anim::WorldSkeleton>()
                               ->GetAnimationState()
                               .GetCurrent(1);
        return entry ? entry->AnimationName() : "";
    }
    static SceneState State() { return TheDirector().SceneState(); }
    static std::string LiveCamera() {
        const platform::scene::VirtualCamera* live = platform::scene::CameraSystem::Current().Live();
        return live ? live->Name() : "none";
    }
    /// Walks the avatar into the Literacy hotspot's zone, whose voice-over starts.
    void WalkIntoAHotspot() {
        Object("Player1").GetTransform().SetPosition({-60, 35, 0});
        RunMs(50);
    }
};

TEST_F(Intros, AFirstVisitRunsTheTutorialStepByStepOnTheLinesOwnLengths) {
    StartWithCub();
    const std::int64_t t0 = Arrive();
    EXPECT_EQ(State(), SceneState::Intro);
    EXPECT_FALSE(Shown(MapButton));
    EXPECT_FLOAT_EQ(Alpha(CubButton), 0);
    EXPECT_FALSE(Shown(FirstStar));
    EXPECT_FLOAT_EQ(Music(), 0.15f);

    // The lines: 2 s of quiet, then each line on its clip's length (2.5, 2.5, 3, 3, 2.5 s) and 0.5 s apart.
    At(t0 + 3000, [] { EXPECT_EQ(Talking(), "buildAnteaterStatusGoGetThem"); });
    At(t0 + 4800, [] { EXPECT_EQ(Talking(), ""); });
    // The map button pulses in 800 ms after "Tunnel-03-TapTheMap" starts; the map opens 500 ms later, the
    // director's alone.
    At(t0 + 8799, [] { EXPECT_FALSE(Shown(MapButton)); });
    At(t0 + 8801, [] { EXPECT_TRUE(Shown(MapButton)); });
    At(t0 + 9299, [] { EXPECT_EQ(State(), SceneState::Intro); });
    At(t0 + 9301, [] {
        EXPECT_EQ(State(), SceneState::Map);
        EXPECT_FALSE(Shown(View + "/MapControls"));
    });
    At(t0 + 9400, [] { EXPECT_EQ(LiveCamera(), "MapCamera"); });
    // The stars and the cub button come in 1100 ms after "Tunnel-05-CollectingStars" starts.
    At(t0 + 16099, [] {
        EXPECT_FALSE(Shown(FirstStar));
        EXPECT_FLOAT_EQ(Alpha(CubButton), 0);
    });
    At(t0 + 16101, [] { EXPECT_TRUE(Shown(FirstStar)); });
    At(t0 + 16350, [] { EXPECT_NEAR(Alpha(CubButton), 0.5f, 0.02f); });
    // Exploring before the last line; the music and the host's zone only after it.
    At(t0 + 17999, [] { EXPECT_EQ(State(), SceneState::Map); });
    At(t0 + 18001, [] { EXPECT_EQ(State(), SceneState::Exploring); });
    At(t0 + 20999, [] {
        EXPECT_FLOAT_EQ(Music(), 0.15f);
        EXPECT_FALSE(Anteater().IsZoneEnabled());
    });
    At(t0 + 21001, [] {
        EXPECT_FLOAT_EQ(Music(), 0.3f);
        EXPECT_TRUE(Anteater().IsZoneEnabled());
    });
    RunMs(t0 + 22000 - NowMs());

    EXPECT_THAT(LinesSince(t0),
                ElementsAre("0 Music", "2000 Tunnel-01-MyNameIs", "5000 Tunnel-02-YouAreNowIn",
                            "8000 Tunnel-03-TapTheMap", "11500 Tunnel-04-FindTheHotspots",
                            "15000 Tunnel-05-CollectingStars", "18000 Tunnel-06-LearnAbout"));
    EXPECT_TRUE(Shown(MapButton));
    EXPECT_FLOAT_EQ(Alpha(CubButton), 1);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(Intros, ACancelledTutorialStopsAtItsStepAndRestoresNothing) {
    struct Case {
        const char* name;
        std::int64_t at;
        bool byHotspot;  // else the way the globe button and a reward cancel it
        SceneState state;
        bool mapButton;
        bool stars;
        const char* lastLine;
    };
    for (const Case& c : {
             Case{"before the map comes", 8500, false, SceneState::Intro, false, false,
                  "Tunnel-03-TapTheMap"},
             Case{"before the stars come", 16000, false, SceneState::Map, true, false,
                  "Tunnel-05-CollectingStars"},
             Case{"a hotspot's voice-over during the last line", 19000, true, SceneState::Exploring, true,
                  true, "Tunnel-06-LearnAbout"},
         }) {
        SCOPED_TRACE(c.name);
        NewRun();
        useStandIns = false;
        StartWithCub();
        const std::int64_t t0 = Arrive();
        RunMs(t0 + c.at - NowMs());
        if (c.byHotspot)
            WalkIntoAHotspot();
        else
            TheDirector().CancelIntro();
        EXPECT_FALSE(IsPlaying(c.lastLine));
        RunMs(t0 + 30000 - NowMs());

        EXPECT_EQ(LinesSince(t0).back().substr(LinesSince(t0).back().find(' ') + 1), c.lastLine);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Shown(MapButton), c.mapButton);
        EXPECT_EQ(Shown(FirstStar), c.stars);
        EXPECT_FLOAT_EQ(Alpha(CubButton), c.stars ? 1 : 0);
        EXPECT_FLOAT_EQ(Music(), 0.15f);
        EXPECT_FALSE(Anteater().IsZoneEnabled());
        EXPECT_TRUE(Exceptions().empty());
    }
}

TEST_F(Intros, AReturningChildIsGreetedWhileExploringAndTheMusicComesBackHoweverTheGreetingEnds) {
    for (bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "cut short by a hotspot" : "played");
        NewRun();
        useStandIns = false;
        StartWithCub();
        Progress().Hotspots.GetHotspotData(Hotspot::Numeracy)->IsComplete = true;
        const std::int64_t t0 = Arrive();
        EXPECT_EQ(State(), SceneState::Exploring);
        EXPECT_TRUE(Shown(MapButton));
        EXPECT_FLOAT_EQ(Music(), 0.15f);
        EXPECT_FALSE(Anteater().IsZoneEnabled());

        if (cutShort) {
            RunMs(t0 + 2500 - NowMs());
            EXPECT_EQ(Talking(), "buildAnteaterStatusGoGetThem");
            WalkIntoAHotspot();
            EXPECT_FLOAT_EQ(Music(), 0.3f);
            EXPECT_TRUE(Anteater().IsZoneEnabled());
        } else {
            At(t0 + 4499, [] { EXPECT_FLOAT_EQ(Music(), 0.15f); });
            At(t0 + 4501, [] {
                EXPECT_FLOAT_EQ(Music(), 0.3f);
                EXPECT_TRUE(Anteater().IsZoneEnabled());
            });
        }
        RunMs(t0 + 6000 - NowMs());
        EXPECT_THAT(LinesSince(t0), ElementsAre("0 Music", "1500 HostKeepExploring"));
        EXPECT_FALSE(IsPlaying("HostKeepExploring"));
        EXPECT_FLOAT_EQ(Music(), 0.3f);
        EXPECT_EQ(State(), SceneState::Exploring);
    }
}

TEST_F(Intros, ASceneEnteredWithoutAnIntroExploresAtOnceWithTheHostIdlingAndItsZoneArmed) {
    StartWithCub();
    OpenFirst();
    EXPECT_EQ(State(), SceneState::Exploring);
    EXPECT_TRUE(IsPlaying("Music"));
    EXPECT_TRUE(Anteater().IsZoneEnabled());
    // Armed without playing its zone animation: the host idles.
    const auto body =
        Object("Anteater").GetComponent<platform::anim::WorldSkeleton>()->GetAnimationState().GetCurrent(0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->AnimationName(), "buildAnteaterIdle");
    RunMs(5000);
    EXPECT_THAT(PlaysSince(0), ::testing::Not(::testing::Contains(::testing::HasSubstr("Tunnel-"))));
}

TEST_F(Intros, LeavingTheSceneWhileTheHostSpeaksEndsTheTutorialQuietly) {
    StartWithCub();
    const std::int64_t t0 = Arrive();
    RunMs(t0 + 3000 - NowMs());
    ASSERT_EQ(Talking(), "buildAnteaterStatusGoGetThem");
    auto load = platform::scene::SceneManager::LoadSceneAsync("UIScene");
    ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
    RunMs(20000);
    EXPECT_THAT(LinesSince(t0), ElementsAre("0 Music", "2000 Tunnel-01-MyNameIs"));
    EXPECT_TRUE(Exceptions().empty());
}

// ---- on the director's stand-ins ----

class IntrosOnStandIns : public LocationSceneTest {};

TEST_F(IntrosOnStandIns, ALineThatCannotPlayIsLoggedAndTheTutorialGoesOnToExploring) {
    StartWithCub();
    ArriveFromGlobe();
    Object("LocationHost").GetComponent<HostStandIn>()->failingLine = "Tunnel-03-TapTheMap";
    RunMs(20000);
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Error,
                                   "LocationManager.PlayTunnelIntro() Tunnel-03-TapTheMap failed: "));
    const std::vector<std::string> seen = TakeCalls();
    EXPECT_THAT(seen, ::testing::Contains("Host PlayVO Tunnel-06-LearnAbout"));
    EXPECT_EQ(seen.back(), "Host EnableZone true");
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
    EXPECT_FLOAT_EQ(Music(), 0.3f);
}

TEST_F(IntrosOnStandIns, WithoutAHostTheTutorialStillBringsInTheMapTheStarsAndTheCubButton) {
    StartWithCub();
    ArriveFromGlobe();
    platform::scene::Destroy(Object("LocationHost"));
    RunMs(10000);
    EXPECT_TRUE(Logged(
        testing_support::Warning("LocationManager.PlayTunnelIntro() no host to say Tunnel-01-MyNameIs")));
    EXPECT_EQ(TheDirector().SceneState(), SceneState::Exploring);
    EXPECT_TRUE(Shown(MapButton));
    EXPECT_FLOAT_EQ(Alpha(CubButton), 1);
    EXPECT_FLOAT_EQ(Music(), 0.3f);
}

}  // namespace
}  // namespace Ostrevan::testing
