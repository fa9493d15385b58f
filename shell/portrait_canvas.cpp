/*
 * Queues openings, closings and view switches on one navigator and carries out the first two as
 * coroutines. The static calls capture their arguments and enqueue; RunOpen and RunClose work when
 * their turn comes, so their checks see the state left by earlier entries. Both follow one course:
 * show the transition, wait for Before(), change orientation and views while it covers the screen,
 * wait for After() and hide it; without a transition the waits are skipped. The close action
 * passes from one to the other through the run context.
 */
#include "shell/portrait_canvas.h"

#include <fmt/format.h>

#include <utility>

#include "platform/core/run_context.h"
#include "platform/core/text.h"
#include "platform/device/device.h"
#include "platform/input/screen.h"
#include "platform/scene/handle.h"
#include "shell/fade_transition.h"
#include "shell/screen_opened.h"
#include "shell/view_manager.h"
#include "state/catalogues/colors.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::Task;
using platform::input::Screen;
using platform::input::ScreenOrientation;
using platform::scene::GameObject;
using platform::scene::Handle;

struct PortraitCanvas::RunState {
    /// Replaced by every opening, never cleared.
    Action onCanvasClose;
};

// The state belongs to the run context and not to the canvas object, so a closing reads the action
// from the same place where the opening stored it.
PortraitCanvas::RunState& PortraitCanvas::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

bool PortraitCanvas::IsOpen() {
    // Instance() is used here and not RequireInstance(), so asking in a scene without a canvas
    // gives false and logs nothing.
    const PortraitCanvas* inst = Instance();
    return inst && inst->GetGameObject().ActiveSelf();
}

void PortraitCanvas::Awake() {
    RegisterInstance(*this);
    navigator.SetCanvasGroup(&GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>());
}

void PortraitCanvas::Start() {
    Log::Info(fmt::format("PortraitCanvas.Start() {}", platform::core::FormatNumber(ShellTimeFromStart())));
    std::vector<GameObject*> found;
    // Only direct children tagged "UIView" become views, in child order; tagged objects deeper
    // down are left out.
    for (std::size_t i = 0; i < GetTransform().ChildCount(); ++i) {
        GameObject& child = GetTransform().GetChild(i).GetGameObject();
        if (child.CompareTag("UIView")) found.push_back(&child);
    }
    navigator.SetViews(found);
    // Each view is hidden as well as the canvas, because showing the canvas in RunOpen would
    // otherwise bring back every view still active beneath it.
    for (GameObject* view : found) view->SetActive(false);
    GetGameObject().SetActive(false);
    platform::core::Forget(navigator.Begin([] { return platform::core::CompletedTask(); }));
}

// ---- opening and closing ----

void PortraitCanvas::OpenCanvas(std::string viewName, ViewArgsPtr viewArgs, Action onClose) {
    // The lambda owns its arguments, since it may run after this call has returned, when earlier
    // entries are still going.
    if (PortraitCanvas* inst = RequireInstance("OpenCanvas"))
        platform::core::Forget(inst->navigator.Enqueue(
            [inst, viewName = std::move(viewName), viewArgs = std::move(viewArgs),
             onClose = std::move(onClose)] { return inst->RunOpen(viewName, viewArgs, onClose); }));
}

void PortraitCanvas::CloseCanvas(std::string viewName, ViewArgsPtr viewArgs) {
    if (PortraitCanvas* inst = RequireInstance("CloseCanvas"))
        platform::core::Forget(
            inst->navigator.Enqueue([inst, viewName = std::move(viewName), viewArgs = std::move(viewArgs)] {
                return inst->RunClose(viewName, viewArgs);
            }));
}

// Parameters are taken by value so that the coroutine holds its own copies, which it still needs
// after the waits.
Task<> PortraitCanvas::RunOpen(std::string viewName, ViewArgsPtr viewArgs, Action onClose) {
    // Checked when the entry runs, not when it is queued: of two openings in a row, the first
    // shows the canvas and the second stops here, before it can replace the stored close action.
    if (GetGameObject().ActiveSelf()) {
        Log::Error(
            "PortraitCanvas.OpenCanvas() PortraitCanvas is already open - use PortraitCanvas.OpenView() to "
            "switch views");
        co_return;
    }
    Current().onCanvasClose = std::move(onClose);
    GameObject* found = navigator.Lookup(viewName);
    Handle<GameObject> transition(navigator.LookupTransition(TransitionName));
    FadeTransition::SetFadeColor(Colors::Purple);
    // An unknown name ends the opening before anything is shown or turned, so the canvas stays
    // closed.
    if (!found) co_return;
    // On Android the screen turns without a fade.
    if (platform::device::Device::Current().Info.IsAndroid()) transition.Reset();
    // Handles are held across the waits, so an object destroyed meanwhile tests false and is not
    // used through a stale pointer.
    Handle<GameObject> view(found);

    GetGameObject().SetActive(true);
    ViewNavigator::PlaceInFront(*view);
    if (transition) {
        ViewNavigator::PlaceAtOrigin(*transition);
        transition->SetActive(true);
        co_await ViewNavigator::TransitionOf(*transition)->Before();
    }
    // The turn falls between Before() and After(), where the transition hides it.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    if (!view) co_return;
    view->SetActive(true);
    ViewNavigator::CallOpen(*view, viewArgs);
    navigator.SetActiveView(view.Get());
    if (transition) {
        co_await ViewNavigator::TransitionOf(*transition)->After();
        if (transition) transition->SetActive(false);
    }
    // Sent last, so an opening that ended at one of the returns above sends no event.
    SendScreenOpened(viewName, ViewNavigator::ActiveSceneName());
}

Task<> PortraitCanvas::RunClose(std::string viewName, ViewArgsPtr viewArgs) {
    // A second closing queued behind the first also ends here, so its view is not opened and the
    // close action does not run twice.
    if (!GetGameObject().ActiveSelf()) {
        Log::Error("PortraitCanvas.CloseCanvas() PortraitCanvas is not open");
        co_return;
    }
    Handle<GameObject> transition(navigator.LookupTransition(TransitionName));
    FadeTransition::SetFadeColor(Colors::Purple);
    if (platform::device::Device::Current().Info.IsAndroid()) transition.Reset();
    if (transition) {
        ViewNavigator::PlaceAtOrigin(*transition);
        transition->SetActive(true);
        co_await ViewNavigator::TransitionOf(*transition)->Before();
    }
    // Awaited behind the fade, so the landscape view is in place before the portrait one goes. An
    // empty name, the default, leaves the landscape views as they are.
    if (!viewName.empty()) co_await ViewManager::OpenViewAndWait(viewName, viewArgs);
    if (GameObject* shown = navigator.ActiveView()) {
        ViewNavigator::CallClose(*shown);
        shown->SetActive(false);
    }
    navigator.ClearViews();
    // The first call names a definite landscape orientation; the second decides the setting that
    // remains.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    if (transition) {
        co_await ViewNavigator::TransitionOf(*transition)->After();
        if (transition) transition->SetActive(false);
    }
    // Hidden before the action runs, so the action finds IsOpen() false and an opening it queues
    // is not refused.
    GetGameObject().SetActive(false);
    if (const Action& onClose = Current().onCanvasClose) {
        // The copy keeps the action alive while it runs, even if the stored one is replaced
        // meanwhile.
        const Action run = onClose;
        run();
    }
}

// ---- the portrait switching family ----

void PortraitCanvas::OpenView(std::string viewName, ViewArgsPtr viewArgs) {
    if (PortraitCanvas* inst = RequireInstance("OpenView"))
        platform::core::Forget(inst->navigator.OpenView(std::move(viewName), std::move(viewArgs)));
}

void PortraitCanvas::OpenViewTrans(std::string viewName, ViewArgsPtr viewArgs) {
    OpenView(std::move(viewName), ViewNavigator::LocationTransitionName(), std::move(viewArgs));
}

void PortraitCanvas::OpenView(std::string viewName, std::string transitionName, ViewArgsPtr viewArgs) {
    if (PortraitCanvas* inst = RequireInstance("OpenView"))
        platform::core::Forget(inst->navigator.OpenViewTransition(
            std::move(viewName), std::move(transitionName), std::move(viewArgs)));
}

void PortraitCanvas::OpenPreviousViewTrans(ViewArgsPtr viewArgs) {
    OpenPreviousView(ViewNavigator::LocationTransitionName(), std::move(viewArgs));
}

void PortraitCanvas::OpenPreviousView(std::string transitionName, ViewArgsPtr viewArgs) {
    // An empty optional in place of a name asks the navigator for the previous view.
    if (PortraitCanvas* inst = RequireInstance("OpenPreviousView"))
        platform::core::Forget(
            inst->navigator.OpenViewTransition(std::nullopt, std::move(transitionName), std::move(viewArgs)));
}

void PortraitCanvas::OpenViewFade(std::string viewName, ViewArgsPtr viewArgs) {
    if (PortraitCanvas* inst = RequireInstance("OpenViewFade"))
        platform::core::Forget(inst->navigator.OpenViewFade(std::move(viewName), std::move(viewArgs)));
}

void PortraitCanvas::OpenViewFade2(std::string viewName, ViewArgsPtr viewArgs) {
    OpenView(std::move(viewName), "FadeTransition", std::move(viewArgs));
}

void PortraitCanvas::OpenViewFade2(std::string viewName, Color32 fadeColor, ViewArgsPtr viewArgs) {
    // FadeTransition holds one colour for its fades, so it is set ahead of the switch that uses
    // it.
    FadeTransition::SetFadeColor(fadeColor);
    OpenViewFade2(std::move(viewName), std::move(viewArgs));
}

void PortraitCanvas::OpenPreviousViewFade(ViewArgsPtr viewArgs) {
    if (PortraitCanvas* inst = RequireInstance("OpenPreviousViewFade"))
        platform::core::Forget(inst->navigator.OpenViewFade(std::nullopt, std::move(viewArgs)));
}

}  // namespace Ostrevan
