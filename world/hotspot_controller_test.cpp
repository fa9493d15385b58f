// The hotspots and stars of the Rainforest scene on the virtual clock, the avatar moved by setting its
// position and the zones, popups and stars answering through the physics steps of the main loop: the
// popup's voice-over with its lock, its 5 s re-arm and its cancellation by another hotspot; the confirm
// opening the activity; the return into a silent zone with the new stars scaling in; the collection by
// the avatar's collection collider only; a star completing a ladder step; the pins' map display; and a
// hotspot the cub has no progress for.

#include "world/hotspot_controller.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/media/audio_source.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/hotspot_parts.h"
#include "scenes/rainforest_scene.h"
#include "scenes/scene_parts.h"
#include "scenes/scenes.h"
#include "shell/testing/shell_fixture.h"
#include "shell/view_manager.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/progress/hotspot_data.h"
#include "state/progress/location_data.h"
#include "world/hotspot_pin.h"
#include "world/hotspot_popup.h"
#include "world/location_manager.h"
#include "world/location_view.h"
#include "world/player1.h"
#include "world/star.h"
#include "world/testing/hotspot_paths.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using platform::scene::Vector3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::Error;

const std::string SceneName(Scenes::RainforestSceneName);
constexpr Vector3 LiteracyZone{-60, 35, 0};
constexpr Vector3 NumeracyZone{-20, 40, 0};
constexpr Vector3 Outside{0, 0, 0};
/// Where the scene holds a hotspot the location has no record of.
constexpr Vector3 QuizZone{0, 60, 0};

/// The director's pause signal as a listener hears it, with the moments.
class Listener : public platform::scene::Component {
public:
    std::vector<std::string>* calls = nullptr;
    void Opened() { calls->push_back(fmt::format("{} CutsceneOpened", NowMs())); }
    void Closed() { calls->push_back(fmt::format("{} CutsceneClosed", NowMs())); }
};

/// The reward view: records the reward it was opened with.
class RewardViewStandIn : public platform::scene::Component, public IViewOpen {
public:
    std::vector<std::string>* calls = nullptr;
    void OnViewOpen(ViewArgsPtr args) override {
        const auto* reward = dynamic_cast<const RewardViewArgs*>(args.get());
        calls->push_back(reward && reward->Reward ? fmt::format("RewardView {}", reward->Reward->Count)
                                                  : "RewardView without a reward");
    }
};

class Hotspots : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Scenes::LoadBuiltinAssets();
        platform::scene::SceneManager::RegisterScene(SceneName, [this](platform::scene::Scene& scene) {
            Scenes::BuildRainforestScene(scene);
            AddToScene(scene);
        });
        RegisterScene("UIScene");
        FixtureScene activity;
        activity.HasSplashView = false;
        RegisterScene("Rainforest/Literacy", activity);
        WriteDeviceCubs({{"Mia", 0}});
        ASSERT_TRUE(StartApp());
        ASSERT_TRUE(RunUntil([] { return CubStore::Cubs() != nullptr && CubStore::Cubs()->size() == 1; }));
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        bench.Loop().SetFrameLength(platform::core::Milliseconds(10));
    }

    void AddToScene(platform::scene::Scene& scene) {
        LocationManager* director = nullptr;
        for (GameObject* root : scene.GetRootGameObjects()) {
            if (root->Name() == "LocationManager") director = root->GetComponent<LocationManager>();
            if (root->Name() == "Canvas") {
                auto& views = root->GetTransform().Find("ViewManager")->GetGameObject();
                // The stand-in takes the real reward view's name, so the director's flow reaches it.
                views.GetTransform().Find("RewardView")->GetGameObject().SetName("RewardView (unused)");
                Scenes::MakeView("RewardView", views).AddComponent<RewardViewStandIn>().calls = &calls;
            }
            if (root->Name() == "Hotspots" && withInvalidHotspot && director)
                director->Hotspots.push_back(&Scenes::MakeHotspot(*root, Hotspot::Quiz, QuizZone));
        }
        auto& listener = GameObject::Create("Listener").AddComponent<Listener>();
        listener.calls = &calls;
        director->CutsceneOpened().Add(&listener, &Listener::Opened);
        director->CutsceneClosed().Add(&listener, &Listener::Closed);
    }

    /// The scene as the run's first one, exploring.
    void OpenScene() {
        auto load = platform::scene::SceneManager::LoadSceneAsync(SceneName);
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        WaitForLocationView();
    }
    void WaitForLocationView() {
        ASSERT_TRUE(RunUntil([] {
            return platform::scene::SceneManager::GetActiveScene().Name() == SceneName &&
                   LocationView::Instance() && ShownViews() == std::vector<std::string>{"LocationView"} &&
                   !Navigator().IsSwitching();
        }));
    }
    /// The avatar put at `position`, and the physics step that notices.
    void MoveAvatar(Vector3 position) {
        Object("Player1").GetTransform().SetPosition(position);
        RunMs(40);
    }
    static Cub& Mia() { return *CubStore::SelectedCub(); }
    static LocationData& Progress() { return Mia().GetLocationData(Location::Rainforest); }
    static HotspotData& Data(Hotspot hotspot) { return *Progress().Hotspots.GetHotspotData(hotspot); }
    static std::string Popup(Hotspot hotspot) { return HotspotPath(hotspot) + "/HotspotPin/HotspotPopup"; }
    static float PopupAlpha(Hotspot hotspot) { return Alpha(Popup(hotspot) + "/Canvas"); }
    static bool SoundPlaying(const std::string& name) {
        for (auto* source :
             Object("AudioManager").GetComponentsInChildren<platform::media::AudioSource>(true))
            if (source->GetGameObject().Name().ends_with("_" + name)) return source->IsPlaying();
        return false;
    }
    /// The plays of `clip` since `ms`, as ms after it.
    static std::vector<std::string> Plays(std::int64_t ms, const std::string& clip) {
        std::vector<std::string> out;
        for (const std::string& play : PlaysSince(ms))
            if (play.ends_with(" " + clip)) out.push_back(play.substr(0, play.find(' ')));
        return out;
    }

    platform::ui::UiDriver driver;
    std::vector<std::string> calls;
    bool withInvalidHotspot = false;
};

// ---- the zone and its voice-over ----

TEST_F(Hotspots, WalkingInShowsThePopupAndPlaysTheVoiceOverOnceUntilFiveSecondsAfterItEnded) {
    OpenScene();
    EXPECT_FALSE(Shown(Popup(Hotspot::Literacy)));
    const std::int64_t entered = NowMs();
    MoveAvatar(LiteracyZone);
    EXPECT_TRUE(Shown(Popup(Hotspot::Literacy)));
    EXPECT_EQ(TextOf(Popup(Hotspot::Literacy) + "/Canvas/Content/Title"), "Puzzle");
    // The popup fades in over 0.3 s: about half-way after 0.15 s.
    const std::int64_t shownAt = NowMs() - 20;
    At(shownAt + 150, [] { EXPECT_NEAR(PopupAlpha(Hotspot::Literacy), 0.5f, 0.1f); });
    RunMs(400);
    EXPECT_FLOAT_EQ(PopupAlpha(Hotspot::Literacy), 1);
    ASSERT_THAT(Plays(entered, "HotspotLiteracy"), ::testing::SizeIs(1));
    RunMs(2500);  // the voice-over's 2.5 s
    EXPECT_THAT(calls, ::testing::SizeIs(2));
    EXPECT_THAT(calls.front(), ::testing::EndsWith("CutsceneOpened"));
    EXPECT_THAT(calls.back(), ::testing::EndsWith("CutsceneClosed"));
    const std::int64_t ended = NowMs();

    // Out and in again within the 5 s: the popup, no sound.
    MoveAvatar(Outside);
    MoveAvatar(LiteracyZone);
    EXPECT_TRUE(Shown(Popup(Hotspot::Literacy)));
    EXPECT_THAT(Plays(ended, "HotspotLiteracy"), IsEmpty());

    // Five seconds after it ended the lock is gone: walking in plays it again.
    MoveAvatar(Outside);
    RunMs(5000);
    const std::int64_t again = NowMs();
    MoveAvatar(LiteracyZone);
    EXPECT_THAT(Plays(again, "HotspotLiteracy"), ::testing::SizeIs(1));
}

TEST_F(Hotspots, AnotherHotspotsVoiceOverStopsTheFirstAndReleasesItsLockAtOnce) {
    OpenScene();
    MoveAvatar(LiteracyZone);
    RunMs(500);
    EXPECT_TRUE(SoundPlaying("HotspotLiteracy"));
    MoveAvatar(NumeracyZone);
    EXPECT_FALSE(SoundPlaying("HotspotLiteracy"));
    EXPECT_TRUE(SoundPlaying("HotspotNumeracy"));
    // Only the second voice-over's end closes the pause: none for the cancelled one.
    RunMs(3000);
    std::vector<std::string> kinds;
    for (const std::string& call : calls) kinds.push_back(call.substr(call.find(' ') + 1));
    EXPECT_THAT(kinds, ElementsAre("CutsceneOpened", "CutsceneOpened", "CutsceneClosed"));

    // The cancelled hotspot's lock went with its sound: back in its zone, it plays at once.
    const std::int64_t back = NowMs();
    MoveAvatar(LiteracyZone);
    EXPECT_THAT(Plays(back, "HotspotLiteracy"), ::testing::SizeIs(1));
}

// ---- confirming, and back from the activity ----

TEST_F(Hotspots, ConfirmingOpensTheActivityAndTheReturnIsSilentWithTheNewStarsScalingIn) {
    OpenScene();
    MoveAvatar(LiteracyZone);
    // A click while the popup fades in is ignored.
    driver.Click(Popup(Hotspot::Literacy) + "/Canvas/Button");
    EXPECT_EQ(LocationManager::Instance()->SceneState(), SceneState::Exploring);
    RunMs(400);
    driver.Click(Popup(Hotspot::Literacy) + "/Canvas/Button");
    EXPECT_EQ(LocationManager::Instance()->SceneState(), SceneState::Modal);
    EXPECT_TRUE(Data(Hotspot::Literacy).IsTriggered());
    EXPECT_EQ(Progress().HotspotVisitedCount(), 1);
    ASSERT_TRUE(RunUntil(
        [] { return platform::scene::SceneManager::GetActiveScene().Name() == "Rainforest/Literacy"; }));
    WaitForStartView();

    // The activity earned two stars, one of them new.
    Data(Hotspot::Literacy).Stars = {true, true, false};
    Data(Hotspot::Literacy).NewStars = {false, true, false};
    ViewManager::OpenScene(SceneName);
    ASSERT_TRUE(RunUntil([] { return LocationManager::Instance() && Player1::Instance(); }));
    const std::int64_t started = NowMs();
    WaitForLocationView();
    const Vector3 avatar = Object("Player1").GetTransform().Position();
    EXPECT_FLOAT_EQ(avatar.x, LiteracyZone.x);
    EXPECT_FLOAT_EQ(avatar.y, LiteracyZone.y);
    RunMs(100);
    // Back in the triggered hotspot's zone: no popup, no voice-over.
    EXPECT_FALSE(Shown(Popup(Hotspot::Literacy)));
    EXPECT_THAT(Plays(started, "HotspotLiteracy"), IsEmpty());

    const std::string stars = HotspotPath(Hotspot::Literacy) + "/Stars/";
    EXPECT_TRUE(Shown(stars + "Star0"));
    EXPECT_FALSE(Shown(stars + "Star2"));
    // The new star scales in over 0.5 s after 700 ms (ease-out cubic: 0.875 half-way).
    auto scale = [&] { return Object(stars + "Star1").GetTransform().LocalScale().x; };
    RunUntil([&] { return NowMs() >= started + 950; });
    EXPECT_NEAR(scale(), 0.875f, 0.08f);
    EXPECT_FALSE(Object(stars + "Star1").GetComponent<Star>()->IsCollectable());
    RunMs(400);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_THAT(Plays(started, "StarReveal"), ::testing::SizeIs(1));
    EXPECT_FALSE(Data(Hotspot::Literacy).NewStars[1]);

    // Walking out clears the mark and restarts the bounce.
    MoveAvatar(Outside);
    EXPECT_FALSE(Data(Hotspot::Literacy).IsTriggered());
    EXPECT_TRUE(
        Object(HotspotPath(Hotspot::Literacy) + "/HotspotPin").GetComponent<HotspotPin>()->IsAnimating());
}

// ---- collecting ----

TEST_F(Hotspots, OnlyTheCollectionColliderCollectsAStarAndAStarReachingALadderStepOpensTheReward) {
    Mia().SetStarCount(48);
    OpenScene();
    const Vector3 star = Object("StarParent/Star0").GetTransform().Position();
    // The body alone touches the star: the collection collider is moved away.
    auto& collector = Object("Player1/CollectionCollider").GetTransform();
    collector.SetLocalPosition({0, 20, 0});
    MoveAvatar(star);
    EXPECT_TRUE(Shown("StarParent/Star0"));
    EXPECT_EQ(Mia().StarCount, 48);
    MoveAvatar(Outside);

    collector.SetLocalPosition({0, 0, 0});
    const std::int64_t before = NowMs();
    MoveAvatar(star);
    EXPECT_EQ(Mia().StarCount, 49);
    EXPECT_FALSE(Progress().Stars[0]);
    EXPECT_THAT(Plays(before, "StarPickup"), ::testing::SizeIs(1));
    RunMs(300);
    EXPECT_FALSE(Shown("StarParent/Star0"));

    // The next one completes the step at 50: the director's reward flow opens the reward view.
    MoveAvatar(Object("StarParent/Star1").GetTransform().Position());
    EXPECT_EQ(Mia().StarCount, 50);
    EXPECT_EQ(LocationManager::Instance()->SceneState(), SceneState::Modal);
    RunMs(1500);
    EXPECT_THAT(calls, ::testing::Contains("RewardView 50"));
}

// ---- the map ----

TEST_F(Hotspots, TheMapEnlargesThePinsAndExploringShrinksThemResumingTheBounce) {
    OpenScene();
    auto& pin = *Object(HotspotPath(Hotspot::Literacy) + "/HotspotPin").GetComponent<HotspotPin>();
    auto scale = [&] { return pin.GetTransform().LocalScale().x; };
    ASSERT_TRUE(pin.IsAnimating());
    const std::int64_t opened = NowMs();
    LocationManager::Instance()->SetSceneState(SceneState::Map);
    EXPECT_FALSE(pin.IsAnimating());
    RunUntil([&] { return NowMs() >= opened + 250; });
    EXPECT_NEAR(scale(), 2, 0.1f);
    RunMs(300);
    EXPECT_FLOAT_EQ(scale(), 3);
    EXPECT_TRUE(pin.IsAnimating());

    const std::int64_t closed = NowMs();
    LocationManager::Instance()->SetSceneState(SceneState::Exploring);
    RunUntil([&] { return NowMs() >= closed + 500; });
    EXPECT_NEAR(scale(), 2, 0.1f);
    RunMs(600);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_TRUE(pin.IsAnimating());
}

TEST_F(Hotspots, AJustCompletedHotspotsPinTurnsFromYellowToGreenAfterItsDelayWithARevealBoing) {
    OpenScene();
    Data(Hotspot::Literacy).SetComplete(true, true);
    auto& controller = *Object(HotspotPath(Hotspot::Literacy)).GetComponent<HotspotController>();
    auto inner = [] {
        return Object(HotspotPath(Hotspot::Literacy) + "/HotspotPin/Pin/Inner")
            .GetComponent<platform::scene::SpriteRenderer>()
            ->GetColor();
    };
    const std::int64_t started = NowMs();
    controller.UpdateStatus(300);
    EXPECT_FALSE(Data(Hotspot::Literacy).JustCompleted());
    EXPECT_NEAR(inner().g, 213 / 255.f, 1e-3f);
    EXPECT_NEAR(inner().r, 254 / 255.f, 1e-3f);
    // Half-way through the 0.5 s colour tween, red is half-way from yellow's to green's.
    RunUntil([&] { return NowMs() >= started + 550; });
    EXPECT_NEAR(inner().r, (254 + 1) / 2 / 255.f, 0.05f);
    RunMs(400);
    EXPECT_NEAR(inner().r, 1 / 255.f, 1e-3f);
    EXPECT_THAT(Plays(started, "RevealBoing"), ElementsAre("300"));
    // Only once per completion.
    controller.UpdateStatus(0);
    RunMs(100);
    EXPECT_THAT(Plays(started, "RevealBoing"), ::testing::SizeIs(1));
}

// ---- a hotspot without progress ----

TEST_F(Hotspots, AHotspotTheCubHasNoRecordForLogsOnceAndStaysShut) {
    withInvalidHotspot = true;
    OpenScene();
    EXPECT_EQ(Count(Error("HotspotController.Init() no progress for Quiz: hotspot disabled")), 1u);
    const std::int64_t entered = NowMs();
    MoveAvatar(QuizZone);
    RunMs(500);
    EXPECT_FALSE(Shown(Popup(Hotspot::Quiz)));
    EXPECT_THAT(Plays(entered, "HotspotQuiz"), IsEmpty());
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(LocationManager::Instance()->SceneState(), SceneState::Exploring);
    // The scene's valid hotspots are unaffected.
    MoveAvatar(LiteracyZone);
    EXPECT_TRUE(Shown(Popup(Hotspot::Literacy)));
}

}  // namespace
}  // namespace Ostrevan::testing
