#pragma once
// Test fixture of the cub screens in their real scenes: "UIScene" (or a scene that starts with one of
// them) loaded as the run's first scene, with stand-ins that record how they were opened for the views
// those scenes do not hold yet (the globe, the creator, the hub, the account area), the device's cubs as
// the test chooses them, and what a player sees: the shown view, the sounds played, the avatars' looks.

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/audio_log.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/cub_selector_screens.h"
#include "scenes/scenes.h"
#include "scenes/ui_scene.h"
#include "shell/testing/shell_fixture.h"
#include "state/cub.h"
#include "state/cub_list.h"
#include "state/cub_store.h"
#include "state/utils.h"

namespace Ostrevan::testing {

/// Stands in for a view its scene does not hold yet; records "{name}({args})".
class StandInView : public platform::scene::Component, public IViewOpen {
public:
    std::vector<std::string>* opened = nullptr;
    void OnViewOpen(ViewArgsPtr args) override {
        std::string text = "none";
        if (const auto* creator = dynamic_cast<const CubCreatorViewArgs*>(args.get()))
            text = fmt::format("creating {} {}{}", creator->IsCreating, ToString(creator->InitialPanel),
                               creator->OnBackClick() ? " back" : "");
        else if (const auto* globe = dynamic_cast<const LocationSelectorViewArgs*>(args.get()))
            text = fmt::format("VO {}", ToString(globe->VO));
        else if (args)
            text = "other";
        opened->push_back(fmt::format("{}({})", Name(), text));
    }
};

/// A look for a device cub.
struct Look {
    std::string Name;
    std::string Head = "Head/girl1";
    std::string Body = "Body/body1Outfit1";
    int Hair = 0, Skin = 1, Outfit = 2;
};

class CubScreensTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Scenes::LoadBuiltinAssets();
        Scenes::RegisterScenes();
    }

    /// Loads `sceneName` as the run's first scene (for "UIScene", starting at `startView`), adding the
    /// stand-ins it lacks, and waits for the start view.
    void Start(const std::string& sceneName = Scenes::UISceneName,
               const std::string& startView = "CubSelectorView") {
        const platform::scene::SceneBuilder real =
            sceneName == Scenes::CubEditorSceneName ? Scenes::BuildCubEditorScene
            : sceneName == Scenes::CubTestSceneName ? Scenes::BuildCubTestScene
                                                    : Scenes::BuildUIScene;
        platform::scene::SceneManager::RegisterScene(
            sceneName, [this, real, sceneName, startView](platform::scene::Scene& scene) {
                real(scene);
                for (platform::scene::GameObject* root : scene.GetRootGameObjects()) {
                    if (root->Name() == "Canvas") {
                        auto& views = root->GetTransform().Find("ViewManager")->GetGameObject();
                        if (sceneName == Scenes::UISceneName) {
                            auto* navigator = views.GetComponent<ViewManager>();
                            navigator->HasSplashView = false;
                            navigator->InitialView = startView;
                        }
                        for (const char* name : {"LocationSelectorView", "CubCreatorView", "CubHubView"})
                            AddStandIn(views, name);
                    }
                    if (root->Name() == "PortraitCanvas") AddStandIn(*root, "AccountView");
                }
            });
        auto load = platform::scene::SceneManager::LoadSceneAsync(sceneName);
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
        WaitForStartView();
        openedAt = NowMs();
    }
    /// An app restart on the same folders, with 1 ms frames and the scenes registered again. The new run
    /// has a main loop of its own: the fixture's `loop` and `At` stay the first run's, so tests read the
    /// new run through `bench` and `RunMs`.
    void RestartRun() {
        Restart();
        bench.Loop().SetFrameLength(platform::core::Milliseconds(1));
        Scenes::LoadBuiltinAssets();
        Scenes::RegisterScenes();
    }
    void AddStandIn(platform::scene::GameObject& parent, const char* name) {
        if (parent.GetTransform().Find(name)) return;
        MakeView(name, parent).AddComponent<StandInView>().opened = &opened;
    }

    /// Writes the device file of cubs with these looks, as a signed-out run leaves it.
    static void WriteCubs(const std::vector<Look>& looks) {
        CubList list;
        for (const Look& look : looks)
            list.Add(
                std::make_shared<Cub>(look.Name, look.Head, look.Body, look.Hair, look.Skin, look.Outfit));
        Utils::SaveFile(list, CubStore::cubsFilename);
    }
    static std::vector<Look> Named(const std::vector<std::string>& names) {
        std::vector<Look> looks;
        for (const auto& name : names) looks.push_back({name});
        return looks;
    }

    static std::vector<std::int64_t> PlaysOf(const std::string& clip) {
        std::vector<std::int64_t> out;
        for (const auto& play : platform::media::AudioLog::Current().Plays())
            if (play.Clip == clip)
                out.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(play.StartsAt).count());
        return out;
    }
    /// Runs until `ms` after the start view opened.
    void RunTo(std::int64_t ms) { RunMs(openedAt + ms - NowMs()); }

    std::vector<std::string> opened;
    std::int64_t openedAt = 0;
    platform::ui::UiDriver driver;
};

}  // namespace Ostrevan::testing
