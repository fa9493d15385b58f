#pragma once
// Test fixture of a location scene: the real Rainforest scene, with small stand-ins of the parts the
// director drives (the hotspots, the host, the stars and the reward view), which record what they were asked
// to do; the globe's scene and two activity scenes as fixture scenes whose start views record how they were
// opened; a signed-out cub on the device; and the ways into and out of the scene a child takes.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/delay.h"
#include "platform/core/error.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "scenes/rainforest_scene.h"
#include "scenes/scene_parts.h"
#include "scenes/scenes.h"
#include "shell/audio_manager.h"
#include "shell/scene_config.h"
#include "shell/testing/shell_fixture.h"
#include "shell/view_args.h"
#include "shell/view_manager.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/progress/location_data.h"
#include "world/cutscene_modal.h"
#include "world/hotspot_controller.h"
#include "world/location_host.h"
#include "world/location_manager.h"
#include "world/location_view.h"
#include "world/star_parent.h"

namespace Ostrevan::testing {

/// What the stand-ins were asked to do, as "{ms} {who} {what}".
using Calls = std::vector<std::string>;

inline void Note(Calls* calls, const std::string& what) {
    calls->push_back(fmt::format("{} {}", NowMs(), what));
}

class HotspotStandIn : public HotspotController {
public:
    Calls* calls = nullptr;
    void Init(LocationData&, int delayMs) override { Say(fmt::format("Init {}", delayMs)); }
    void SetIsTriggered(bool value) override { Say(fmt::format("IsTriggered {}", value)); }
    void SetMapMode() override { Say("SetMapMode"); }
    void SetExploringMode() override { Say("SetExploringMode"); }
    void CancelAudio() override { Say("CancelAudio"); }
    /// What the hotspot's popup does when the child confirms it.
    void Submit() { OnPopupSubmit(*this); }

private:
    void Say(const std::string& what) { Note(calls, fmt::format("{} {}", Hotspot, what)); }
};

/// The host: records what it was asked and keeps the tokens it was given; a line or a greeting lasts
/// `LineMs` unless its token is cancelled first.
class HostStandIn : public platform::scene::Component, public ILocationHost {
public:
    static constexpr int LineMs = 1000;
    Calls* calls = nullptr;
    std::vector<platform::core::CancellationToken>* tokens = nullptr;
    platform::core::Task<> PlayIntro(platform::core::CancellationToken token) override {
        Note(calls, "Host PlayIntro");
        tokens->push_back(token);
        return platform::core::Delay(LineMs, token);
    }
    void PlayIdle() override { Note(calls, "Host PlayIdle"); }
    platform::core::Task<> PlayVO(std::string soundName, platform::core::CancellationToken token) override {
        Note(calls, fmt::format("Host PlayVO {}", soundName));
        tokens->push_back(token);
        if (soundName == failingLine)
            return platform::core::Task<>::FromException(
                std::make_exception_ptr(platform::core::ApplicationError("the line cannot play")));
        return platform::core::Delay(LineMs, token);
    }
    /// The line that fails when it is said.
    std::string failingLine;
    void EnableZone(bool playAnimations) override {
        Note(calls, fmt::format("Host EnableZone {}", playAnimations));
    }
};

class StarsStandIn : public StarParent {
public:
    Calls* calls = nullptr;

protected:
    void Awake() override { RegisterInstance(*this); }
    void Bind(LocationData& data) override {
        Note(calls, fmt::format("Stars.Init {}", std::count(data.Stars.begin(), data.Stars.end(), true)));
    }
};

/// The reward view: records the reward it was opened with and keeps the callback it runs when done.
class RewardViewStandIn : public platform::scene::Component, public IViewOpen {
public:
    Calls* calls = nullptr;
    std::function<void()> done;
    void OnViewOpen(ViewArgsPtr args) override {
        const auto* reward = dynamic_cast<const RewardViewArgs*>(args.get());
        if (!reward || !reward->Reward) {
            Note(calls, "RewardView without a reward");
            return;
        }
        Note(calls, fmt::format("RewardView {} {}", reward->Reward->Count, reward->Reward->Type));
        done = reward->Callback;
    }
};

/// The first view of an activity scene: records the scene and the arguments it was opened with.
class ActivityStandIn : public platform::scene::Component, public IViewOpen {
public:
    Calls* calls = nullptr;
    void OnViewOpen(ViewArgsPtr args) override {
        std::string text = "none";
        if (const auto* video = dynamic_cast<const VideoViewArgs*>(args.get()))
            text = fmt::format("VideoViewArgs {}", video->Hotspot);
        else if (args)
            text = "other";
        Note(calls,
             fmt::format("{} opened with {}", platform::scene::SceneManager::GetActiveScene().Name(), text));
    }
};

/// A listener of the director's events.
class Listener : public platform::scene::Component {
public:
    Calls* calls = nullptr;
    void Opened() { Note(calls, "CutsceneOpened"); }
    void Closed() { Note(calls, "CutsceneClosed"); }
    void StateChanged(SceneState state) { Note(calls, fmt::format("SceneStateChanged {}", state)); }
};

class LocationSceneTest : public ShellTest {
protected:
    static constexpr std::string_view SceneName = Scenes::RainforestSceneName;

    void SetUp() override {
        ShellTest::SetUp();
        Prepare();
    }
    /// A new run on the same folders, for a table's next case.
    void NewRun() {
        bench.Restart();
        bench.Loop().SetFrameLength(platform::core::Milliseconds(1));
        StartCloud();
        UseShippedContent();
        calls.clear();
        introTokens.clear();
        Prepare();
    }
    /// The assets, the scene with its stand-ins, the globe's fixture scene, two activity scenes whose
    /// start view records its arguments, and the intros.
    void Prepare() {
        Scenes::LoadBuiltinAssets();
        platform::scene::SceneManager::RegisterScene(std::string(SceneName),
                                                     [this](platform::scene::Scene& scene) {
                                                         Scenes::BuildRainforestScene(scene);
                                                         if (useStandIns) AddStandIns(scene);
                                                     });
        FixtureScene globe;
        globe.Views.push_back("LocationSelectorView");
        RegisterScene("UIScene", globe);
        for (const char* hotspot : {"Literacy", "Video"})
            platform::scene::SceneManager::RegisterScene(fmt::format("Rainforest/{}", hotspot),
                                                         [this](platform::scene::Scene& scene) {
                                                             FixtureScene activity;
                                                             activity.HasSplashView = false;
                                                             activity.Views = {};
                                                             BuildScene(activity);
                                                             AddActivityStandIn(scene);
                                                         });
    }
    void AddActivityStandIn(platform::scene::Scene& scene) {
        for (platform::scene::GameObject* root : scene.GetRootGameObjects())
            if (root->Name() == "Canvas")
                MakeView("A", root->GetTransform().Find("ViewManager")->GetGameObject())
                    .AddComponent<ActivityStandIn>()
                    .calls = &calls;
    }

    /// The stand-ins, added to the built scene as the later parts of the scene will hold them.
    void AddStandIns(platform::scene::Scene& scene) {
        LocationManager* director = nullptr;
        for (platform::scene::GameObject* root : scene.GetRootGameObjects()) {
            if (root->Name() == "LocationManager") director = root->GetComponent<LocationManager>();
            if (root->Name() == "SceneConfig") root->GetComponent<SceneConfig>()->Location = sceneLocation;
            if (root->Name() == "Canvas") {
                auto& views = root->GetTransform().Find("ViewManager")->GetGameObject();
                // The stand-in takes the real reward view's name, so the director's flow reaches it.
                views.GetTransform().Find("RewardView")->GetGameObject().SetName("RewardView (unused)");
                Scenes::MakeView("RewardView", views).AddComponent<RewardViewStandIn>().calls = &calls;
            }
        }
        ASSERT_NE(director, nullptr);
        // The scene's own hotspots and stars make way for the stand-ins: never set up, out of the paths.
        director->Hotspots.clear();
        for (platform::scene::GameObject* root : scene.GetRootGameObjects())
            if (root->Name() == "Hotspots" || root->Name() == "StarParent") {
                root->SetActive(false);
                root->SetName("Replaced" + root->Name());
            }
        platform::scene::GameObject& hotspots = platform::scene::GameObject::Create("Hotspots");
        for (Hotspot hotspot : sceneHotspots) {
            auto& controller = platform::scene::GameObject::Create(std::string(ToString(hotspot)), &hotspots)
                                   .AddComponent<HotspotStandIn>();
            controller.Hotspot = hotspot;
            controller.calls = &calls;
            director->Hotspots.push_back(&controller);
        }
        platform::scene::GameObject& host = platform::scene::GameObject::Create("LocationHost");
        auto& standIn = host.AddComponent<HostStandIn>();
        standIn.calls = &calls;
        standIn.tokens = &introTokens;
        director->LocationHost = &host;
        platform::scene::GameObject::Create("StarParent").AddComponent<StarsStandIn>().calls = &calls;
        auto& listener = platform::scene::GameObject::Create("Listener").AddComponent<Listener>();
        listener.calls = &calls;
        director->CutsceneOpened().Add(&listener, &Listener::Opened);
        director->CutsceneClosed().Add(&listener, &Listener::Closed);
        director->SceneStateChanged().Add(&listener, &Listener::StateChanged);
    }

    /// The app started signed out with one device cub of `stars` stars, selected.
    void StartWithCub(std::int32_t stars = 0) {
        WriteDeviceCubs({{"Mia", stars}});
        ASSERT_TRUE(StartApp());
        ASSERT_TRUE(RunUntil([] { return CubStore::Cubs() != nullptr && CubStore::Cubs()->size() == 1; }));
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        RunMs(10);
    }
    static Cub& Mia() { return *CubStore::SelectedCub(); }
    static LocationData& Progress() { return Mia().GetLocationData(Location::Rainforest); }

    /// Frames until the Rainforest scene shows its location view, uncovered; the moment it opened.
    std::int64_t WaitForLocationView() {
        EXPECT_TRUE(RunUntil([] {
            return platform::scene::SceneManager::GetActiveScene().Name() == SceneName &&
                   LocationView::Instance() && ShownViews() == std::vector<std::string>{"LocationView"};
        }));
        const std::int64_t shownAt = NowMs();
        EXPECT_TRUE(RunUntil([] { return !Navigator().IsSwitching(); }));
        return shownAt;
    }
    /// The scene as the run's first scene (no previous scene).
    void OpenFirst() {
        auto load = platform::scene::SceneManager::LoadSceneAsync(std::string(SceneName));
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        WaitForLocationView();
    }
    /// From the globe's scene.
    void ArriveFromGlobe() {
        auto load = platform::scene::SceneManager::LoadSceneAsync("UIScene");
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        WaitForStartView();
        ViewManager::OpenScene(std::string(SceneName));
        WaitForLocationView();
    }
    /// From the globe, until the intro has the host speaking (the first tutorial line starts 2 s in).
    void ArriveAndHearTheIntro() {
        ArriveFromGlobe();
        ASSERT_TRUE(RunUntil([this] { return !introTokens.empty(); }));
    }
    /// Confirms the hotspot's popup and waits for its activity scene.
    void OpenActivity(Hotspot hotspot) {
        Hotspots(hotspot).Submit();
        ASSERT_TRUE(
            RunUntil([] { return platform::scene::SceneManager::GetActiveScene().Name() != SceneName; }));
        WaitForStartView();
    }
    /// Back from the activity scene; the moment the location view opened.
    std::int64_t ReturnToScene() {
        ViewManager::OpenScene(std::string(SceneName));
        return WaitForLocationView();
    }

    static LocationManager& TheDirector() { return *LocationManager::Instance(); }
    static HotspotStandIn& Hotspots(Hotspot hotspot) {
        return *Object(fmt::format("Hotspots/{}", hotspot)).GetComponent<HotspotStandIn>();
    }
    static float Music() { return AudioManager::Instance()->GetVolume("Music"); }
    static bool Busy() { return LocationView::Instance()->IsBusy(); }
    /// The calls since the last look, without their moments.
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> out;
        for (const std::string& call : std::exchange(calls, {}))
            out.push_back(call.substr(call.find(' ') + 1));
        return out;
    }
    /// The names of the analytics events from the `first`-th on, screens aside.
    std::vector<std::string> EventNames(std::size_t first = 0) {
        std::vector<std::string> out;
        const auto& events = Events();
        for (std::size_t i = first; i < events.size(); ++i)
            if (events[i].Name != "Screen_Opened") out.push_back(events[i].Name);
        return out;
    }

    /// False: the scene as the game builds it, every part real.
    bool useStandIns = true;
    Location sceneLocation = Location::Rainforest;
    std::vector<Hotspot> sceneHotspots = {Hotspot::Literacy, Hotspot::Video};
    Calls calls;
    std::vector<platform::core::CancellationToken> introTokens;
};

}  // namespace Ostrevan::testing
