#pragma once
// Test fixture of the older account screens: one of their developer scenes on the embedded backend, either
// as a first run (signed out) or signed in to an account of an earlier run with chosen cubs. What the tests
// read is what the grown-up and the backend see: shown views, panels and texts, the status lines, the
// log, the analytics events, the opened web pages and the server's accounts and documents.

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/auth.h"
#include "backend/cub_data.h"
#include "backend/reward_data.h"
#include "platform/cloud/app.h"
#include "platform/device/device.h"
#include "platform/media/audio_log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/scenes.h"
#include "shell/ov_input_field.h"
#include "shell/testing/shell_fixture.h"
#include "state/cub.h"
#include "state/cub_store.h"

namespace Ostrevan::testing {

class OlderScreens : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Cubs and rewards in the cloud once signed in, as the app sets up.
        CubData::UseCloud();
        RewardData::UseCloud();
        Scenes::LoadBuiltinAssets();
    }

    /// A first run of the developer scene `sceneName`, until its start view is shown.
    void StartIn(const std::string& sceneName) {
        Scenes::RegisterScenes();
        auto load = platform::scene::SceneManager::LoadSceneAsync(sceneName);
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
        ASSERT_TRUE(RunUntil(
            [] {
                ViewManager* navigator = ViewManager::Instance();
                return navigator && !navigator->IsSwitching() && navigator->ActiveView();
            },
            20'000));
    }

    /// An account of an earlier run on this device holding these cubs, then `sceneName` started signed in.
    void StartSignedIn(const std::string& sceneName, const std::string& email,
                       const std::vector<std::string>& cubs = {}) {
        const auto created = App().Auth().CreateUserWithEmailAndPassword(email, Password);
        ASSERT_TRUE(Await(created));
        ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
        Restart();
        CubData::UseCloud();
        RewardData::UseCloud();
        // The restarted run has a loop of its own.
        bench.Loop().SetFrameLength(platform::core::Milliseconds(1));
        Scenes::LoadBuiltinAssets();
        StartIn(sceneName);
        ASSERT_TRUE(RunUntil([] { return Auth::Status() == AuthStatus::Authed; }, 20'000));
        for (const std::string& name : cubs) ASSERT_TRUE(Result(CubStore::CreateCub(name, 2019, 4)));
        RunMs(100);
    }

    /// An account made on another device of the same backend.
    void MakeAccount(const std::string& email, const std::string& password = Password) {
        const auto other = MakeDevice("other-device");
        const auto created = other->Auth().CreateUserWithEmailAndPassword(email, password);
        ASSERT_TRUE(Await(created));
        ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
    }
    bool AccountExists(const std::string& email) {
        return CloudServer().Accounts().FindByEmail(email).has_value();
    }

    // ---- what is seen ----
    static OV_InputField& Field(const std::string& path) {
        return *Object(path).GetComponent<OV_InputField>();
    }
    /// A status strip's text as shown: empty while hidden.
    static std::string StatusAt(const std::string& path) {
        return Shown(path) ? TextOf(path + "/Text80-Heavy") : std::string();
    }
    /// Which of `names` under `holder` are active.
    static std::vector<std::string> ShownOf(const std::string& holder,
                                            const std::vector<std::string>& names) {
        std::vector<std::string> shown;
        for (const auto& name : names)
            if (Object(holder + "/" + name).ActiveSelf()) shown.push_back(name);
        return shown;
    }
    static const std::vector<std::string>& OpenedUrls() {
        return platform::device::Device::Current().Info.OpenedUrls();
    }
    static std::size_t Played(const std::string& sound) {
        return platform::media::AudioLog::Current().CountOf(sound);
    }
    std::vector<std::string> EventNames(const std::string& prefix) {
        std::vector<std::string> names;
        for (const auto& event : Events())
            if (event.Name.rfind(prefix, 0) == 0) names.push_back(event.Name);
        return names;
    }
    bool LogHolds(const std::string& text) {
        for (const auto& line : LogLines())
            if (line.Message.find(text) != std::string::npos) return true;
        return false;
    }

    // ---- what the grown-up does ----
    void Tap(const std::string& path, int settleMs = 400) {
        driver.Click(path);
        RunMs(settleMs);
    }
    /// Clicks a field, empties it through the keyboard and types `text`.
    void TypeInto(const std::string& path, const std::string& text) {
        driver.Click(path);
        driver.Backspace(static_cast<int>(Field(path).Text().size()));
        driver.Type(text);
    }
    /// Types a year on the keys under `keypad` ("Key1", ...), one tap each.
    void TypeYear(const std::string& keypad, const std::string& year) {
        for (char digit : year) {
            driver.Click(fmt::format("{}/Key{}", keypad, digit));
            RunMs(50);
        }
    }

    platform::ui::UiDriver driver;
};

}  // namespace Ostrevan::testing
