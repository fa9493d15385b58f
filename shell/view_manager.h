#pragma once
// ViewManager: the view navigator of a scene, reached through its static operations (they act on the
// scene's single navigator, the one set up last). It owns the scene's views (its children tagged "UIView"
// and instances of its view templates), shows one of them at a time, switches between them instantly,
// behind a fade of its own canvas group, behind a transition view or with a slide, opens the scene's
// start view once the start-up tasks have completed, and switches scenes, handing the previous scene's
// name, the start view, the transition and the view arguments to the next scene's navigator.
//
// Every switch returns at once and runs on by itself; switches never overlap (see ViewNavigator), so
// between switches exactly one view is shown. "Screen_Opened" is sent once per view or scene switch
// (never for a scene's start view or a slide). A switch whose transition view is missing logs the lookup's
// error and switches without it. Static operations with no navigator in the scene log an error and do
// nothing.
//
// Runs last in every phase, so every other component has started before the start view opens.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/single_instance.h"
#include "platform/scene/vector.h"
#include "shell/view_args.h"
#include "shell/view_navigator.h"
#include "state/color.h"

namespace Ostrevan {

class ViewManager : public platform::scene::Component, public platform::scene::SingleInstance<ViewManager> {
public:
    static constexpr int DefaultExecutionOrder = 10000;

    ViewManager() : navigator(*this) {}

    // ---- set with the scene ----
    /// The start view when nothing was handed over and the splash rule does not apply.
    std::string InitialView;
    /// Whether this scene opens "SplashView" at the first scene start of a run.
    bool HasSplashView = false;
    /// Instantiated under the navigator when the scene starts, each named exactly like its template.
    std::vector<platform::scene::Prefab> ViewTemplates;

    // ---- static interface ----
    /// The scene that was active when the last scene switch began; none before the first of the run.
    static const std::optional<std::string>& PreviousSceneName();

    static void OpenView(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    static void OpenViewFade(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    static void OpenPreviousViewFade(ViewArgsPtr viewArgs = nullptr);
    static void OpenView(std::string viewName, std::string transitionName, ViewArgsPtr viewArgs = nullptr);
    /// Behind the current location's transition ("{location}Transition").
    static void OpenViewTrans(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    static void OpenPreviousViewTrans(ViewArgsPtr viewArgs = nullptr);
    static void OpenPreviousView(std::string transitionName, ViewArgsPtr viewArgs = nullptr);
    /// Behind "FadeTransition" in the current fade colour.
    static void OpenViewFade2(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    /// Sets the fade colour (kept for later fades), then as above.
    static void OpenViewFade2(std::string viewName, Color32 fadeColor, ViewArgsPtr viewArgs = nullptr);
    /// `PortraitCanvas.OpenCanvas(viewName, viewArgs)` without a close action.
    static void OpenPortraitView(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    /// Switches scenes: "UIScene" and the keys of built-in locations (`LocationMeta::IsBuiltInSceneKey`)
    /// are built in, every other key is loaded through content delivery. Empty names are none.
    static void OpenScene(std::string sceneName, std::string viewName = {}, std::string transitionName = {},
                          ViewArgsPtr viewArgs = nullptr);
    /// `OpenScene` behind the current location's transition.
    static void OpenSceneTrans(std::string sceneName, std::string viewName = {},
                               ViewArgsPtr viewArgs = nullptr);
    static void OpenSceneTrans(std::string sceneName, ViewArgsPtr viewArgs);
    /// Raised with the scene's name when a scene switch could not load it (not registered, its content
    /// not on the device, or its builder failed): the error is logged, the scene stays and is uncovered
    /// again, and then the screen that asked for the switch can take clicks again.
    static platform::core::Event<std::string>& SceneOpenFailed();
    /// Slides the new view in from the right edge or from below.
    static void OpenViewRight(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    static void OpenViewUp(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    /// Slides the shown view out to the right or downwards, uncovering the new view.
    static void OpenViewRightBack(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    static void OpenViewUpBack(std::string viewName, ViewArgsPtr viewArgs = nullptr);
    static void OpenPreviousViewRightBack();
    static void OpenPreviousViewUpBack();
    /// Shows the named view in front of the others without switching; `CloseModal` hides it.
    static void OpenModal(std::string modalName);
    static void CloseModal(std::string modalName);
    /// The navigator's own rectangle and local scale.
    static float GetWidth();
    static float GetHeight();
    static platform::scene::Vector3 GetScale();

    /// The instant switch, with a task that completes once it has run (the portrait canvas waits for
    /// its landscape view to be open); completed at once without a navigator.
    static platform::core::Task<> OpenViewAndWait(std::string viewName, ViewArgsPtr viewArgs);

    // ---- state ----
    platform::scene::GameObject* ActiveView() const { return navigator.ActiveView(); }
    platform::scene::GameObject* PreviousView() const { return navigator.PreviousView(); }
    std::vector<platform::scene::GameObject*> Views() const { return navigator.Views(); }
    /// True while a switch (or the opening of the start view) runs.
    bool IsSwitching() const { return navigator.IsSwitching(); }

protected:
    void Awake() override;
    void Start() override;

private:
    enum class Slide { Right, Up };
    friend class platform::scene::SingleInstance<ViewManager>;
    static constexpr const char* MissingInstanceLine = "ViewManager.{}() no navigator in the scene";
    struct RunState;
    static RunState& Current();

    platform::core::Task<> OpenStartView();
    platform::core::Task<> RunScene(std::string sceneName, std::string viewName, std::string transitionName,
                                    ViewArgsPtr viewArgs);
    platform::core::Task<> RunSlideIn(std::string viewName, ViewArgsPtr viewArgs, Slide slide);
    platform::core::Task<> RunSlideOut(std::optional<std::string> viewName, ViewArgsPtr viewArgs,
                                       Slide slide);
    /// The end of a slide: the shown view becomes the previous one and is closed and hidden.
    void FinishSlide(platform::scene::GameObject& view);
    void QueueSlideOut(std::optional<std::string> viewName, ViewArgsPtr viewArgs, Slide slide);
    platform::scene::Vector3 SlidePosition(Slide slide) const;

    ViewNavigator navigator;
    /// Seconds of a slide.
    float speed = 0.5f;
};

/// A screen's watch on the scene switch it asks for: `Watch` once with what to do when its switch fails,
/// then `Asked(sceneName)` just before asking the navigator; the action runs once if that switch cannot
/// load the scene (other screens' failed switches pass it by). It ends with its owner.
class SceneSwitchWatch {
public:
    template <class T>
    void Watch(T* owner, void (T::*onFailed)()) {
        action = [owner, onFailed] { (owner->*onFailed)(); };
        failed = ViewManager::SceneOpenFailed().Subscribe(this, &SceneSwitchWatch::HandleFailed);
    }
    void Asked(std::string sceneName) { asked = std::move(sceneName); }

private:
    void HandleFailed(std::string sceneName) {
        if (asked.empty() || sceneName != asked) return;
        asked.clear();
        if (action) action();
    }

    std::string asked;
    std::function<void()> action;
    platform::core::Subscription failed;
};

}  // namespace Ostrevan
