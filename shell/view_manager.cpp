/*
 * Runs view switches, slides and scene switches for the scene's navigator and opens that scene's
 * start view. Slides and scene switches are coroutines written here and queued on `navigator`, so
 * they take their turn with the fades and transitions that ViewNavigator runs itself. A scene
 * switch covers the screen, writes the start view, transition and arguments into run-wide state
 * and loads; the next scene's `OpenStartView` reads them and plays the uncover. Modals and
 * measures bypass the queue and act at once.
 */
#include "shell/view_manager.h"

#include <fmt/format.h>

#include <utility>

#include "backend/auth.h"
#include "backend/dlc.h"
#include "platform/content/content_delivery.h"
#include "platform/core/run_context.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
#include "platform/scene/handle.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "shell/fade_transition.h"
#include "shell/portrait_canvas.h"
#include "shell/screen_opened.h"
#include "shell/tween_wait.h"
#include "state/catalogues/location_meta.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::Task;
using platform::scene::GameObject;
using platform::scene::Handle;
using platform::scene::Vector3;

/// What lives for the whole run: the navigator of the scene set up last and the hand-over values that
/// the last scene switch wrote for the next scene.
struct ViewManager::RunState {
    // Empty until the first scene switch of the run, which is how `OpenStartView` tells that the
    // splash view may open.
    std::optional<std::string> previousSceneName;
    // Empty when the switch named no view; the next scene then chooses its own.
    std::string initialViewName;
    std::string initialTransitionName;
    // Goes to whichever view opens first, also when that is the scene's own `InitialView`.
    ViewArgsPtr initialViewArgs;
    // Kept with the run and not with a navigator, so subscribing needs no navigator in the scene.
    platform::core::EventSource<std::string> sceneOpenFailed;
};

// The state hangs on the run context, so it outlives the navigator of each scene and can carry
// values between two of them.
ViewManager::RunState& ViewManager::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

const std::optional<std::string>& ViewManager::PreviousSceneName() {
    return Current().previousSceneName;
}

platform::core::Event<std::string>& ViewManager::SceneOpenFailed() {
    return Current().sceneOpenFailed;
}

// ---- set-up and the start view ----

void ViewManager::Awake() {
    RegisterInstance(*this);
    // `OpenViewFade` fades this group. Taking or adding it here means a scene does not have to
    // provide one.
    navigator.SetCanvasGroup(&GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>());
}

void ViewManager::Start() {
    // The opening is handed to the navigator as a function, so it counts as a running switch and
    // `IsSwitching` is true meanwhile.
    platform::core::Forget(navigator.Begin([this] { return OpenStartView(); }));
}

// Collects the views, hides them, waits for the start-up tasks, then opens the chosen view and
// uncovers the screen if a transition was handed over.
Task<> ViewManager::OpenStartView() {
    Log::Info(fmt::format("ViewManager.Start() {}", platform::core::FormatNumber(ShellTimeFromStart())));

    std::vector<GameObject*> found;
    // Direct children are examined and nothing deeper; a tagged object nested inside a view does
    // not become a view itself.
    for (std::size_t i = 0; i < GetTransform().ChildCount(); ++i) {
        GameObject& child = GetTransform().GetChild(i).GetGameObject();
        if (child.CompareTag("UIView")) found.push_back(&child);
    }
    for (const platform::scene::Prefab& view : ViewTemplates) {
        GameObject& copy = platform::scene::Instantiate(view, GetGameObject());
        // Views are looked up by object name, so a copy under another name could not be opened.
        copy.SetName(view.Name());
        found.push_back(&copy);
    }
    navigator.SetViews(found);
    // Done before the first wait, so no view is on screen while the start-up tasks run, whatever
    // state the scene was built in.
    for (GameObject* view : found) view->SetActive(false);

    Log::Info("Before Auth.StartupTask");
    // The tasks are awaited one after the other, and the "After" line is logged once both have
    // completed.
    co_await Auth::StartupTask();
    co_await Dlc::StartupTask();
    Log::Info("After Auth.StartupTask");

    // The values are read and not cleared; they stay until the next `RunScene` overwrites them.
    const RunState& statics = Current();
    std::string startName = statics.initialViewName;
    // A handed-over name wins. Without one, a scene with `HasSplashView` opens "SplashView" if no
    // scene switch has happened in the run; the same scene entered from another one opens
    // `InitialView`.
    if (startName.empty())
        startName = !statics.previousSceneName && HasSplashView ? std::string("SplashView") : InitialView;
    if (GameObject* start = navigator.Lookup(startName)) {
        // Set before `CallOpen`, so a view's open hook already finds itself as the active view.
        navigator.SetActiveView(start);
        ViewNavigator::PlaceInFront(*start);
        start->SetActive(true);
        ViewNavigator::CallOpen(*start, statics.initialViewArgs);
    }

    if (const std::string transitionName = statics.initialTransitionName; !transitionName.empty()) {
        // `After` suspends and the object may be gone when it resumes, hence the handle and the
        // second test before hiding.
        Handle<GameObject> transition(navigator.LookupTransition(transitionName));
        if (transition) {
            ViewNavigator::PlaceAtOrigin(*transition);
            // The cover seen in the previous scene went away with that scene. This scene's own
            // transition view of the same name takes its place and plays the uncover half.
            transition->SetActive(true);
            co_await ViewNavigator::TransitionOf(*transition)->After();
            if (transition) transition->SetActive(false);
        }
    }
}

// ---- view switches ----

void ViewManager::OpenView(std::string viewName, ViewArgsPtr viewArgs) {
    // The operation's name fills the placeholder of `MissingInstanceLine`: "ViewManager.OpenView()
    // no navigator in the scene".
    if (ViewManager* inst = RequireInstance("OpenView"))
        platform::core::Forget(inst->navigator.OpenView(std::move(viewName), std::move(viewArgs)));
}

Task<> ViewManager::OpenViewAndWait(std::string viewName, ViewArgsPtr viewArgs) {
    if (ViewManager* inst = RequireInstance("OpenView"))
        return inst->navigator.OpenView(std::move(viewName), std::move(viewArgs));
    return platform::core::CompletedTask();
}

void ViewManager::OpenViewFade(std::string viewName, ViewArgsPtr viewArgs) {
    if (ViewManager* inst = RequireInstance("OpenViewFade"))
        platform::core::Forget(inst->navigator.OpenViewFade(std::move(viewName), std::move(viewArgs)));
}

void ViewManager::OpenPreviousViewFade(ViewArgsPtr viewArgs) {
    // `nullopt` stands for the previous view. It is resolved when the switch gets its turn, so
    // switches queued earlier still change where this one leads.
    if (ViewManager* inst = RequireInstance("OpenPreviousViewFade"))
        platform::core::Forget(inst->navigator.OpenViewFade(std::nullopt, std::move(viewArgs)));
}

void ViewManager::OpenView(std::string viewName, std::string transitionName, ViewArgsPtr viewArgs) {
    if (ViewManager* inst = RequireInstance("OpenView"))
        platform::core::Forget(inst->navigator.OpenViewTransition(
            std::move(viewName), std::move(transitionName), std::move(viewArgs)));
}

void ViewManager::OpenViewTrans(std::string viewName, ViewArgsPtr viewArgs) {
    // The transition's name is fixed at the call; a location change while the switch waits in the
    // queue does not alter it.
    OpenView(std::move(viewName), ViewNavigator::LocationTransitionName(), std::move(viewArgs));
}

void ViewManager::OpenPreviousViewTrans(ViewArgsPtr viewArgs) {
    OpenPreviousView(ViewNavigator::LocationTransitionName(), std::move(viewArgs));
}

void ViewManager::OpenPreviousView(std::string transitionName, ViewArgsPtr viewArgs) {
    if (ViewManager* inst = RequireInstance("OpenPreviousView"))
        platform::core::Forget(
            inst->navigator.OpenViewTransition(std::nullopt, std::move(transitionName), std::move(viewArgs)));
}

void ViewManager::OpenViewFade2(std::string viewName, ViewArgsPtr viewArgs) {
    OpenView(std::move(viewName), "FadeTransition", std::move(viewArgs));
}

void ViewManager::OpenViewFade2(std::string viewName, Color32 fadeColor, ViewArgsPtr viewArgs) {
    FadeTransition::SetFadeColor(fadeColor);
    OpenViewFade2(std::move(viewName), std::move(viewArgs));
}

void ViewManager::OpenPortraitView(std::string viewName, ViewArgsPtr viewArgs) {
    PortraitCanvas::OpenCanvas(std::move(viewName), std::move(viewArgs), {});
}

// ---- scene switches ----

void ViewManager::OpenScene(std::string sceneName, std::string viewName, std::string transitionName,
                            ViewArgsPtr viewArgs) {
    if (ViewManager* inst = RequireInstance("OpenScene"))
        platform::core::Forget(inst->navigator.Enqueue(
            [inst, sceneName = std::move(sceneName), viewName = std::move(viewName),
             transitionName = std::move(transitionName), viewArgs = std::move(viewArgs)] {
                // `RunScene` takes its parameters by value, so the coroutine keeps its own copies
                // across its waits and does not depend on this function object living on.
                return inst->RunScene(sceneName, viewName, transitionName, viewArgs);
            }));
}

void ViewManager::OpenSceneTrans(std::string sceneName, std::string viewName, ViewArgsPtr viewArgs) {
    OpenScene(std::move(sceneName), std::move(viewName), ViewNavigator::LocationTransitionName(),
              std::move(viewArgs));
}

void ViewManager::OpenSceneTrans(std::string sceneName, ViewArgsPtr viewArgs) {
    // With an empty view name the next scene picks its start view, which still receives
    // `viewArgs`.
    OpenSceneTrans(std::move(sceneName), std::string(), std::move(viewArgs));
}

Task<> ViewManager::RunScene(std::string sceneName, std::string viewName, std::string transitionName,
                             ViewArgsPtr viewArgs) {
    RunState& statics = Current();
    // Copied before the first wait, while this scene is certainly the active one; the screen event
    // below uses it too.
    const std::string leaving = ViewNavigator::ActiveSceneName();
    statics.previousSceneName = leaving;
    // Empty names and null arguments are written as well, so nothing from an earlier switch
    // reaches the next scene.
    statics.initialViewName = viewName;
    statics.initialTransitionName = transitionName;
    statics.initialViewArgs = viewArgs;

    Handle<GameObject> transition;
    if (!transitionName.empty()) {
        // A missing transition leaves the handle empty, and the load then goes ahead uncovered.
        transition = navigator.LookupTransition(transitionName);
        if (transition) {
            ViewNavigator::PlaceAtOrigin(*transition);
            transition->SetActive(true);
            co_await ViewNavigator::TransitionOf(*transition)->Before();
        }
    }

    const auto slash = sceneName.find('/');
    // Drops the part up to the first slash: "Rainforest/Literacy" is sent as "Literacy", while
    // "UIScene" stays whole. It is sent before the load because a successful load ends this
    // sequence.
    SendScreenOpened(slash == std::string::npos ? sceneName : sceneName.substr(slash + 1), leaving);

    // A failure comes back as an outcome to test, so the uncover below still runs.
    const Task<> load = platform::core::Attempt([&sceneName] {
        if (sceneName == "UIScene" || LocationMeta::IsBuiltInSceneKey(sceneName)) {
            Log::Info(fmt::format("SceneManager.LoadScene(\"{}\")", sceneName));
            return platform::scene::SceneManager::LoadSceneAsync(sceneName);
        }
        Log::Info(fmt::format("ContentDelivery.LoadSceneAsync(\"{}\")", sceneName));
        return platform::content::ContentDelivery::Current().LoadSceneAsync(sceneName);
    });
    // A load that happens ends this scene and this sequence with it; one that cannot happen leaves the
    // scene in place, so the screen is uncovered again rather than left behind the transition.
    const auto loaded = co_await platform::core::OutcomeOf(load);
    // On success the cover stays up; the next scene's `OpenStartView` removes it.
    if (!loaded.Failed()) co_return;
    Log::Error(fmt::format("ViewManager.OpenScene() {}: {}", sceneName, loaded.FullText()));
    if (transition) {
        co_await ViewNavigator::TransitionOf(*transition)->After();
        if (transition) transition->SetActive(false);
    }
    // The screen that asked is still busy with a switch that will never take it away.
    statics.sceneOpenFailed.Raise(sceneName);
}

// ---- slides ----

Vector3 ViewManager::SlidePosition(Slide slide) const {
    // The off-screen spot where a slide-in starts and a slide-out ends. For a navigator 800 wide
    // and 600 high it is (800, 0) for `Right` and (0, -600) for `Up`.
    return slide == Slide::Right ? Vector3(GetWidth(), 0) : Vector3(0, -GetHeight());
}

void ViewManager::OpenViewRight(std::string viewName, ViewArgsPtr viewArgs) {
    if (ViewManager* inst = RequireInstance("OpenViewRight"))
        platform::core::Forget(
            inst->navigator.Enqueue([inst, viewName = std::move(viewName), viewArgs = std::move(viewArgs)] {
                return inst->RunSlideIn(viewName, viewArgs, Slide::Right);
            }));
}

void ViewManager::OpenViewUp(std::string viewName, ViewArgsPtr viewArgs) {
    if (ViewManager* inst = RequireInstance("OpenViewUp"))
        platform::core::Forget(
            inst->navigator.Enqueue([inst, viewName = std::move(viewName), viewArgs = std::move(viewArgs)] {
                return inst->RunSlideIn(viewName, viewArgs, Slide::Up);
            }));
}

void ViewManager::QueueSlideOut(std::optional<std::string> viewName, ViewArgsPtr viewArgs, Slide slide) {
    platform::core::Forget(
        navigator.Enqueue([this, viewName = std::move(viewName), viewArgs = std::move(viewArgs), slide] {
            // A missing name is passed on unresolved, so "previous" means the previous view at the
            // time the slide runs.
            return RunSlideOut(viewName, viewArgs, slide);
        }));
}

void ViewManager::OpenViewRightBack(std::string viewName, ViewArgsPtr viewArgs) {
    if (ViewManager* inst = RequireInstance("OpenViewRightBack"))
        inst->QueueSlideOut(std::move(viewName), std::move(viewArgs), Slide::Right);
}

void ViewManager::OpenViewUpBack(std::string viewName, ViewArgsPtr viewArgs) {
    if (ViewManager* inst = RequireInstance("OpenViewUpBack"))
        inst->QueueSlideOut(std::move(viewName), std::move(viewArgs), Slide::Up);
}

void ViewManager::OpenPreviousViewRightBack() {
    if (ViewManager* inst = RequireInstance("OpenPreviousViewRightBack"))
        inst->QueueSlideOut(std::nullopt, nullptr, Slide::Right);
}

void ViewManager::OpenPreviousViewUpBack() {
    if (ViewManager* inst = RequireInstance("OpenPreviousViewUpBack"))
        inst->QueueSlideOut(std::nullopt, nullptr, Slide::Up);
}

// The old view stays shown underneath until the new one arrives; `FinishSlide` then swaps the
// roles.
Task<> ViewManager::RunSlideIn(std::string viewName, ViewArgsPtr viewArgs, Slide slide) {
    GameObject* found = navigator.Lookup(viewName);
    if (!found) co_return;
    Handle<GameObject> view(found);
    // Position and sibling order are set before activation, so the view does not flash at its
    // final place.
    view->GetTransform().SetLocalPosition(SlidePosition(slide));
    view->GetTransform().SetAsLastSibling();
    view->SetActive(true);
    ViewNavigator::CallOpen(*view, viewArgs);
    co_await WhenTweenEnds(platform::tween::Tween::MoveLocal(*view, Vector3::Zero(), speed)
                               .SetEase(platform::tween::Ease::OutQuint),
                           speed);
    // The view was destroyed during the slide; the active and previous views stay as they were.
    if (!view) co_return;
    FinishSlide(*view);
}

Task<> ViewManager::RunSlideOut(std::optional<std::string> viewName, ViewArgsPtr viewArgs, Slide slide) {
    if (!viewName) viewName = navigator.PreviousViewName();
    if (!viewName) co_return;
    GameObject* found = navigator.Lookup(*viewName);
    if (!found) co_return;
    Handle<GameObject> view(found);
    // The sibling order is left alone here: the shown view slides away from over this one.
    view->SetActive(true);
    ViewNavigator::CallOpen(*view, viewArgs);
    Handle<GameObject> shown(navigator.ActiveView());
    // With no view shown there is nothing to move, and the new view takes over at once.
    if (shown)
        co_await WhenTweenEnds(platform::tween::Tween::MoveLocal(*shown, SlidePosition(slide), speed)
                                   .SetEase(platform::tween::Ease::OutQuint),
                               speed);
    if (!view) co_return;
    FinishSlide(*view);
}

void ViewManager::FinishSlide(GameObject& view) {
    GameObject* old = navigator.ActiveView();
    navigator.SetPreviousView(old);
    // A view that is already active must not be closed and hidden by its own slide.
    if (old && old != &view) {
        ViewNavigator::CallClose(*old);
        old->SetActive(false);
    }
    // Assigned last, so `ActiveView` still names the old view while its close hook runs.
    navigator.SetActiveView(&view);
}

// ---- modals and measures ----

void ViewManager::OpenModal(std::string modalName) {
    ViewManager* inst = RequireInstance("OpenModal");
    if (!inst) return;
    GameObject* view = inst->navigator.Find(modalName);
    if (!view) {
        platform::core::RunContext::Current().Log().Error(fmt::format("View '{}' not found", modalName));
        return;
    }
    // The active and previous views are untouched and no open hook is called.
    ViewNavigator::PlaceInFront(*view);
    view->SetActive(true);
}

void ViewManager::CloseModal(std::string modalName) {
    ViewManager* inst = RequireInstance("CloseModal");
    if (!inst) return;
    if (GameObject* view = inst->navigator.Find(modalName))
        view->SetActive(false);
    else
        platform::core::RunContext::Current().Log().Error(fmt::format("View '{}' not found", modalName));
}

float ViewManager::GetWidth() {
    ViewManager* inst = RequireInstance("GetWidth");
    if (!inst) return 0;
    auto* rect = platform::ui::RectTransform::Find(inst->GetGameObject());
    return rect ? rect->Width() : 0;
}

float ViewManager::GetHeight() {
    ViewManager* inst = RequireInstance("GetHeight");
    if (!inst) return 0;
    auto* rect = platform::ui::RectTransform::Find(inst->GetGameObject());
    return rect ? rect->Height() : 0;
}

Vector3 ViewManager::GetScale() {
    ViewManager* inst = RequireInstance("GetScale");
    // Without a navigator the scale is neutral, unlike the measures above, which fall back to 0.
    return inst ? inst->GetTransform().LocalScale() : Vector3::One();
}

}  // namespace Ostrevan
