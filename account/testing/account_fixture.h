#pragma once
// Test fixture of the grown-ups account area: the real "UIScene" on the embedded backend, signed in to
// a staff account of an earlier run, with stand-ins for the cub screens the splash routes to, and the
// area opened as the cub selector opens it. What the tests read is what the grown-up and the backend see:
// the shown panel, texts and fields, the status line, the log, the server's documents and its outbox.

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "backend/auth.h"
#include "platform/cloud/app.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/scenes.h"
#include "scenes/ui_scene.h"
#include "shell/ov_input_field.h"
#include "shell/portrait_canvas.h"
#include "shell/testing/shell_fixture.h"
#include "state/cub.h"
#include "state/cub_store.h"

namespace Ostrevan::testing {

class AccountArea : public ShellTest {
protected:
    static constexpr const char* View = "PortraitCanvas/AccountView";
    static constexpr const char* Home = "PortraitCanvas/AccountView/Panels/Account";
    static constexpr const char* HomeContent = "PortraitCanvas/AccountView/Panels/Account/Scroller/Content";
    static constexpr const char* Settings = "PortraitCanvas/AccountView/Panels/Settings";
    static constexpr const char* SettingsContent =
        "PortraitCanvas/AccountView/Panels/Settings/Scroller/Content";
    static constexpr const char* AddCub = "PortraitCanvas/AccountView/Panels/AddCub";
    static constexpr const char* EditCub = "PortraitCanvas/AccountView/Panels/EditCub";
    static constexpr const char* FullName = "Robin Grown";

    void SetUp() override {
        ShellTest::SetUp();
        Scenes::LoadBuiltinAssets();
    }

    /// An account of an earlier run on this device with these cubs (their tree counts), then the app
    /// started into its cub route and the area opened.
    void OpenSignedIn(const std::string& email, const std::vector<std::pair<std::string, int>>& cubs = {}) {
        const auto created = App().Auth().CreateUserWithEmailAndPassword(email, Password);
        ASSERT_TRUE(Await(created));
        ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
        Restart();
        bench.Loop().SetFrameLength(platform::core::Milliseconds(1));
        Scenes::LoadBuiltinAssets();
        Scenes::RegisterScenes();
        platform::scene::SceneManager::RegisterScene(Scenes::UISceneName, [](platform::scene::Scene& scene) {
            Scenes::BuildUIScene(scene);
            for (platform::scene::GameObject* root : scene.GetRootGameObjects())
                if (root->Name() == "Canvas") {
                    auto& navigator = root->GetTransform().Find("ViewManager")->GetGameObject();
                    // Stand-ins for the cub screens the scene does not hold yet.
                    for (const char* name : {"CubCreatorView", "CubSelectorView"})
                        if (!navigator.GetTransform().Find(name)) MakeView(name, navigator);
                }
        });
        auto load = platform::scene::SceneManager::LoadSceneAsync(Scenes::UISceneName);
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
        ASSERT_TRUE(RunUntil([] { return Auth::Status() == AuthStatus::Authed; }, 20'000));
        Succeeds(Auth::UpdateUser(FullName));
        for (const auto& [name, trees] : cubs) {
            const auto made = CubStore::CreateCub(name, 2019, 4);
            const std::shared_ptr<Cub> cub = Result(made);
            ASSERT_TRUE(cub);
            Succeeds(cub->UpdateTreeCount(trees));
        }
        ASSERT_TRUE(RunUntil([] { return ShownViews() != std::vector<std::string>{"SplashView"}; }, 20'000));
        ASSERT_TRUE(RunUntil([] { return !Navigator().IsSwitching(); }));
        Open();
    }
    /// Opens the area as the cub selector does, and waits until it is shown.
    void Open() {
        PortraitCanvas::OpenCanvas("AccountView", nullptr, [this] { ++closes; });
        ASSERT_TRUE(RunUntil([] { return PortraitCanvas::IsOpen() && Object(View).ActiveInHierarchy(); }));
        RunMs(600);
    }

    // ---- what is seen ----
    static OV_InputField& Field(const std::string& path) {
        return *Object(path).GetComponent<OV_InputField>();
    }
    static std::string StatusText(const std::string& statusPath = std::string(View) + "/Status") {
        return Shown(statusPath) ? TextOf(statusPath + "/Text80-Heavy") : std::string();
    }
    /// The panels of the area that are shown.
    static std::vector<std::string> ShownPanels() {
        std::vector<std::string> names;
        for (const char* name : {"Account", "EditCub", "AddCub", "Settings"})
            if (Shown(fmt::format("{}/Panels/{}", View, name))) names.emplace_back(name);
        return names;
    }

    // ---- what the grown-up does ----
    void Click(const std::string& path) {
        driver.Click(path);
        RunFrames(1);
    }
    /// Clicks a field, types into it and leaves it.
    void TypeInto(const std::string& path, const std::string& text) {
        driver.Click(path);
        auto* input = Object(path).GetComponent<platform::ui::InputField>();
        while (!input->GetText().empty()) driver.Backspace();
        driver.Type(text);
        input->Deselect();
    }
    /// Brings a panel to the front from the account home and waits for its fade.
    void Go(const std::string& buttonPath) {
        Click(buttonPath);
        RunMs(400);
    }
    /// Lines of the log that hold the text.
    bool LogHolds(const std::string& text) {
        for (const auto& line : LogLines())
            if (line.Message.find(text) != std::string::npos) return true;
        return false;
    }

    platform::ui::UiDriver driver;
    int closes = 0;
};

}  // namespace Ostrevan::testing
