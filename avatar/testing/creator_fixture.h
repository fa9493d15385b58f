#pragma once
// Test fixture of the cub creator and the reward view in the real "UIScene": a started app on the run's
// cloud with the shipped content, the scene loaded as the run's first scene, and what a child or the backend
// sees: the shown view, objects by path, the plays of the audio log with their moments, the analytics events
// and the engine's log. Signed out, the run reaches the intro video before a test opens its screen; signed in
// (an account of an earlier run on this device), the splash takes the cub route itself.

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/audio_log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/scenes.h"
#include "scenes/ui_scene.h"
#include "shell/testing/shell_fixture.h"

namespace Ostrevan::testing {

class CreatorScreensTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Scenes::LoadBuiltinAssets();
    }

    /// Loads "UIScene" as the run's first scene and waits until its start-up screens have handed over:
    /// the intro video signed out, the cub route's view signed in. `setUp` changes the scene's values as
    /// another scene would set them, after it is built and before it starts.
    void Start(const std::string& firstView = "IntroVideoView",
               std::function<void(platform::scene::Scene&)> setUp = {}) {
        Scenes::RegisterScenes();
        if (setUp)
            platform::scene::SceneManager::RegisterScene(Scenes::UISceneName,
                                                         [setUp](platform::scene::Scene& scene) {
                                                             Scenes::BuildUIScene(scene);
                                                             setUp(scene);
                                                         });
        auto load = platform::scene::SceneManager::LoadSceneAsync(Scenes::UISceneName);
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
        WaitUncovered(firstView);
    }
    /// An account signed in on this device by an earlier run, with the device's cubs uploaded into it.
    void SignedInEarlier(const std::string& email, const std::vector<std::string>& deviceCubs = {}) {
        const auto created = App().Auth().CreateUserWithEmailAndPassword(email, Password);
        ASSERT_TRUE(Await(created));
        ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
        if (!deviceCubs.empty()) WriteDeviceFile(deviceCubs);
        Restart();
        bench.Loop().SetFrameLength(platform::core::Milliseconds(1));
        Scenes::LoadBuiltinAssets();
    }

    /// Frames until `view` is the one shown view; the moment it is.
    std::int64_t WaitFor(const std::string& view, std::int64_t limitMs = 30'000) {
        EXPECT_TRUE(RunUntil([&] { return ShownViews() == std::vector<std::string>{view}; }, limitMs))
            << view << " not shown; shown: " << ::testing::PrintToString(ShownViews());
        return NowMs();
    }
    /// As WaitFor, then frames until the switch has uncovered the view (taps reach it from then on).
    std::int64_t WaitUncovered(const std::string& view) {
        const std::int64_t shownAt = WaitFor(view);
        EXPECT_TRUE(RunUntil([] { return !Navigator().IsSwitching(); }));
        return shownAt;
    }

    /// Whether an error line went straight to the engine log (the navigator's lookups write there).
    bool EngineLogged(const std::string& text) const {
        for (const std::string& line : EngineLines(platform::core::LogLevel::Error))
            if (line == text) return true;
        return false;
    }
    /// Clicks so that the release lands at `ms` (press a frame before).
    void ClickAt(std::int64_t ms, const std::string& path) {
        RunMs(ms - 2 - NowMs());
        driver.Click(path);
    }

    /// "Reward_Earned" events as "{count} {type} {typeId}".
    std::vector<std::string> RewardsEarned() {
        std::vector<std::string> out;
        for (const auto& event : Events())
            if (event.Name == "Reward_Earned")
                out.push_back(fmt::format("{} {} {}", *event.Integer("count"), *event.Text("type"),
                                          *event.Text("typeId")));
        return out;
    }

    /// A root object of the scene being built (it is not the active scene yet), or none.
    static platform::scene::GameObject* Root(platform::scene::Scene& scene, const std::string& name) {
        for (platform::scene::GameObject* root : scene.GetRootGameObjects())
            if (root->Name() == name) return root;
        return nullptr;
    }

    static constexpr const char* Password = "secret-pass";
    platform::ui::UiDriver driver;
};

}  // namespace Ostrevan::testing
