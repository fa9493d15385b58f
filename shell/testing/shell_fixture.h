#pragma once
// Test fixture of the shell: a started app (the run's cloud, the shipped content, the start-up sequence
// begun by the first scene's configuration) and small fixture scenes with a navigator, views that record
// when they open and close, the transition views and a portrait canvas. What the tests read is what a
// user or the backend sees: which views are shown, the log, the analytics events, the orientation.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/testing/startup_fixture.h"
#include "platform/core/run_context.h"
#include "platform/media/audio_log.h"
#include "platform/media/audio_source.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/ui/ui_test_fixture.h"
#include "shell/audio_manager.h"
#include "shell/curtain_transition.h"
#include "shell/fade_transition.h"
#include "shell/portrait_canvas.h"
#include "shell/scene_config.h"
#include "shell/view_interfaces.h"
#include "shell/view_manager.h"

namespace Ostrevan::testing {

using platform::ui::testing::MakeCanvas;
using testing_support::NowMs;

/// Arguments a test hands to a view, printed by their text.
class TextArgs : public ViewArgs {
public:
    explicit TextArgs(std::string text) : Text(std::move(text)) {}
    std::string Text;
};

inline std::string ArgsText(const ViewArgsPtr& args) {
    if (!args) return "none";
    if (const auto* text = dynamic_cast<const TextArgs*>(args.get())) return text->Text;
    if (const auto* creator = dynamic_cast<const CubCreatorViewArgs*>(args.get()))
        return fmt::format("creating {} {}", creator->IsCreating, ToString(creator->InitialPanel));
    return "other";
}

/// A view that records "{ms} {name}.open({args})" and "{ms} {name}.close".
class ViewProbe : public platform::scene::Component, public IViewOpen, public IViewClose {
public:
    std::vector<std::string>* trace = nullptr;
    void OnViewOpen(ViewArgsPtr args) override {
        trace->push_back(fmt::format("{} {}.open({})", NowMs(), Name(), ArgsText(args)));
    }
    void OnViewClose() override { trace->push_back(fmt::format("{} {}.close", NowMs(), Name())); }
};

/// What a fixture scene holds.
struct FixtureScene {
    std::string InitialView = "A";
    bool HasSplashView = true;
    Location SceneLocation = Location::Rainforest;
    std::vector<std::string> Views = {"SplashView", "A", "B", "C"};
    bool HasFadeTransition = true;
    bool HasPortraitCanvas = true;
};

class ShellTest : public StartUpTest {
protected:
    void SetUp() override {
        // Frames of one millisecond keep every moment of a timeline on a whole millisecond.
        SetFrameMs(1);
        StartCloud();
        UseShippedContent();
    }

    // ---- what is seen, by object path from the scene root ----
    static platform::scene::GameObject& Object(const std::string& path) {
        return platform::ui::UiDriver::FindObject(path);
    }
    static bool Shown(const std::string& path) { return Object(path).ActiveInHierarchy(); }
    /// The alpha of the object's canvas group.
    static float Alpha(const std::string& path) {
        return Object(path).GetComponent<platform::ui::CanvasGroup>()->Alpha();
    }
    static std::string TextOf(const std::string& path) {
        return Object(path).GetComponent<platform::ui::Text>()->GetText();
    }
    /// The object's local scale along x.
    static float Scale(const std::string& path) { return Object(path).GetTransform().LocalScale().x; }
    /// Whether the scene's sound service is playing the clip.
    static bool IsPlaying(const std::string& clip) {
        for (auto* source :
             AudioManager::Instance()->GetComponentsInChildren<platform::media::AudioSource>(true))
            if (source->Clip() && source->Clip()->Name() == clip) return source->IsPlaying();
        return false;
    }

    /// A full-screen view tagged "UIView" under `parent`.
    static platform::scene::GameObject& MakeView(const std::string& name,
                                                 platform::scene::GameObject& parent) {
        auto& view = platform::ui::CreateUiObject(name, parent);
        platform::ui::RectTransform::Of(view).Stretch();
        view.SetTag("UIView");
        view.AddComponent<platform::ui::Image>();
        return view;
    }
    platform::scene::GameObject& MakeProbeView(const std::string& name, platform::scene::GameObject& parent) {
        auto& view = MakeView(name, parent);
        view.AddComponent<ViewProbe>().trace = &trace;
        return view;
    }
    /// A transition view drawn above the views it covers.
    static platform::scene::GameObject& MakeTransitionView(const std::string& name,
                                                           platform::scene::GameObject& parent, bool fade) {
        auto& view = MakeView(name, parent);
        auto& canvas = view.AddComponent<platform::ui::Canvas>();
        canvas.SetOverrideSorting(true);
        canvas.SetSortingOrder(100);
        view.AddComponent<platform::ui::CanvasGroup>();
        if (fade) {
            view.AddComponent<FadeTransition>();
        } else {
            for (const char* side : {"LeftCurtain", "RightCurtain"}) {
                auto& curtain = platform::ui::CreateUiObject(side, view);
                platform::ui::RectTransform::Of(curtain).SetSize({960, 1080});
                curtain.AddComponent<platform::ui::Image>();
            }
            view.AddComponent<CurtainTransition>();
        }
        return view;
    }

    /// Builds a fixture scene (the builder sets fields only).
    void BuildScene(const FixtureScene& spec) {
        auto& config = platform::scene::GameObject::Create("SceneConfig");
        config.AddComponent<SceneConfig>().Location = spec.SceneLocation;
        auto& canvas = MakeCanvas("Canvas", 0);
        auto& navigatorObject = platform::ui::CreateUiObject("ViewManager", canvas);
        platform::ui::RectTransform::Of(navigatorObject).Stretch();
        navigatorObject.AddComponent<platform::ui::CanvasGroup>();
        auto& navigator = navigatorObject.AddComponent<ViewManager>();
        navigator.InitialView = spec.InitialView;
        navigator.HasSplashView = spec.HasSplashView;
        for (const auto& name : spec.Views) MakeProbeView(name, navigatorObject);
        if (spec.HasFadeTransition) MakeTransitionView("FadeTransition", navigatorObject, true);
        for (Location location : {Location::Rainforest, Location::Arctic})
            MakeTransitionView(fmt::format("{}Transition", location), navigatorObject, false);
        if (spec.HasPortraitCanvas) {
            auto& portrait = MakeCanvas("PortraitCanvas", 10);
            portrait.AddComponent<platform::ui::CanvasGroup>();
            portrait.AddComponent<PortraitCanvas>();
            for (const char* name : {"AuthView", "AccountView"}) MakeProbeView(name, portrait);
            MakeTransitionView(PortraitCanvas::TransitionName, portrait, true);
        }
    }
    void RegisterScene(const std::string& name, FixtureScene spec = {}) {
        platform::scene::SceneManager::RegisterScene(
            name, [this, spec](platform::scene::Scene&) { BuildScene(spec); });
    }
    /// A downloadable fixture scene under a location's key, carried by the location's content label.
    void RegisterContentScene(const std::string& key, const std::string& label, FixtureScene spec = {}) {
        platform::content::ContentDelivery::Current().RegisterScene(
            key, [this, spec](platform::scene::Scene&) { BuildScene(spec); }, label);
    }

    /// Loads the first scene of the run and waits for its start view (or for its navigator to give up).
    void StartIn(const std::string& name, FixtureScene spec = {}) {
        RegisterScene(name, spec);
        auto load = platform::scene::SceneManager::LoadSceneAsync(name);
        ASSERT_TRUE(bench.RunUntil([&] { return load.IsCompleted(); }));
        WaitForStartView();
        WatchShownViews();
    }
    /// Frames until the scene's navigator has opened its start view.
    void WaitForStartView() {
        ASSERT_TRUE(bench.RunUntil([] {
            ViewManager* navigator = ViewManager::Instance();
            return navigator && !navigator->IsSwitching() && navigator->ActiveView();
        }));
    }

    // ---- what is seen ----

    static ViewManager& Navigator() { return *ViewManager::Instance(); }
    static bool IsTransition(const platform::scene::GameObject& view) {
        return view.Name().find("Transition") != std::string::npos;
    }
    /// The names of the navigator's shown views that are not transition views.
    static std::vector<std::string> ShownViews() {
        std::vector<std::string> names;
        if (ViewManager* navigator = ViewManager::Instance())
            for (auto* view : navigator->Views())
                if (view->ActiveSelf() && !IsTransition(*view)) names.push_back(view->Name());
        return names;
    }
    static std::vector<std::string> ShownTransitions() {
        std::vector<std::string> names;
        if (ViewManager* navigator = ViewManager::Instance())
            for (auto* view : navigator->Views())
                if (view->ActiveSelf() && IsTransition(*view)) names.push_back(view->Name());
        return names;
    }
    /// From now on, every frame must end with exactly one of the navigator's views shown (a slide shows
    /// two while it moves, so tests of slides do not read this); the frames that do not are collected.
    void WatchShownViews() {
        shownViewsWatch = loop.AddHook(platform::core::Phase::Render, 0, [this] {
            if (!ViewManager::Instance() || !ViewManager::Instance()->ActiveView()) return;
            if (const auto shown = ShownViews(); shown.size() != 1)
                badFrames.push_back(fmt::format("{}: {} shown", NowMs(), shown.size()));
        });
    }

    /// "Screen_Opened" events as "{screen} from {fromScene}".
    std::vector<std::string> ScreensOpened() {
        std::vector<std::string> out;
        for (const auto& event : App().Analytics().EventsNamed("Screen_Opened"))
            out.push_back(fmt::format("{} from {}", *event.Text("screen"), *event.Text("fromScene")));
        return out;
    }
    /// An account made on another device, so that this device signs in to it only when asked.
    void MakeAccount(const std::string& email) {
        platform::cloud::ClientSettings client;
        client.DataFolder = bench.DataFolder() / "other-device";
        platform::cloud::App other(CloudServer(), client);
        const auto created = other.Auth().CreateUserWithEmailAndPassword(email, testing::Password);
        ASSERT_TRUE(Await(created));
        ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
    }
    /// The plays of the audio log that start at or after `ms`, as "{ms after} {clip}", in the order they
    /// were asked for.
    static std::vector<std::string> PlaysSince(std::int64_t ms) {
        std::vector<std::string> out;
        for (const auto& play : platform::media::AudioLog::Current().Plays()) {
            const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(play.StartsAt).count();
            if (at >= ms) out.push_back(fmt::format("{} {}", at - ms, play.Clip));
        }
        return out;
    }

    std::vector<std::string> badFrames;
    platform::core::Subscription shownViewsWatch;
};

}  // namespace Ostrevan::testing
