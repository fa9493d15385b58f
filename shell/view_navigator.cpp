/*
 * Runs view switches one at a time. A public request becomes a function in the queue; the pump
 * coroutine takes it out, awaits it and settles its task, and only then do the name resolution and
 * lookup of the next request happen. The switch coroutines differ in what they await around the
 * shared swap, which updates the shown and previous views that later lookups read. Views are held
 * through handles and checked again after waits, because an object can be destroyed while a switch
 * is suspended.
 */
#include "shell/view_navigator.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

#include "backend/global.h"
#include "platform/core/run_context.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/tween.h"
#include "shell/screen_opened.h"
#include "shell/tween_wait.h"

namespace Ostrevan {

using platform::core::Task;
using platform::scene::GameObject;
using platform::scene::Handle;

namespace {

platform::core::EngineLog& EngineLog() {
    return platform::core::RunContext::Current().Log();
}

void Report(const std::exception_ptr& error) {
    platform::core::RunContext::Current().Exceptions().Report(error);
}

// Length of each half of the fade. Only the fade-out is awaited, so a fade switch completes after
// about 0.2 s while the fade-in still runs.
constexpr float FadeSeconds = 0.2f;

}  // namespace

// ---- the set of views ----

void ViewNavigator::SetViews(const std::vector<GameObject*>& found) {
    // Replaces the set only; the shown and previous views keep their values.
    views.clear();
    for (GameObject* view : found) views.emplace_back(view);
}

std::vector<GameObject*> ViewNavigator::Views() const {
    std::vector<GameObject*> out;
    for (const auto& view : views)
        if (GameObject* live = view.Get()) out.push_back(live);
    return out;
}

// Handles whose object is gone are skipped. With duplicate names, the earlier one in the set wins.
GameObject* ViewNavigator::Find(std::string_view name) const {
    for (const auto& view : views)
        if (GameObject* live = view.Get(); live && live->Name() == name) return live;
    return nullptr;
}

GameObject* ViewNavigator::Lookup(std::string_view name) const {
    // Tested before the set is searched, so asking for the shown view gives the warning even if
    // the set no longer holds it.
    if (const GameObject* shown = activeView.Get(); shown && shown->Name() == name) {
        EngineLog().Warning(fmt::format("View '{}' is already open", name));
        return nullptr;
    }
    GameObject* found = Find(name);
    if (!found) EngineLog().Error(fmt::format("View '{}' not found", name));
    return found;
}

ITransitionView* ViewNavigator::TransitionOf(GameObject& view) {
    return view.GetComponent<ITransitionView>();
}

GameObject* ViewNavigator::LookupTransition(std::string_view name) const {
    GameObject* found = Lookup(name);
    if (found && !TransitionOf(*found)) {
        EngineLog().Error(fmt::format("View '{}' is not a transition view", name));
        return nullptr;
    }
    return found;
}

// The position is local, so zero means the parent's origin; sibling order is left alone.
void ViewNavigator::PlaceAtOrigin(GameObject& view) {
    view.GetTransform().SetLocalPosition(platform::scene::Vector3::Zero());
}

void ViewNavigator::PlaceInFront(GameObject& view) {
    PlaceAtOrigin(view);
    view.GetTransform().SetAsLastSibling();
}

void ViewNavigator::CallOpen(GameObject& view, const ViewArgsPtr& args) {
    try {
        if (auto* open = view.GetComponent<IViewOpen>()) open->OnViewOpen(args);
    } catch (...) {
        Report(std::current_exception());
    }
}

void ViewNavigator::CallClose(GameObject& view) {
    try {
        if (auto* close = view.GetComponent<IViewClose>()) close->OnViewClose();
    } catch (...) {
        Report(std::current_exception());
    }
}

// With A shown, swapping to B opens B, records A as previous, then closes and hides A. A later
// request without a name therefore returns to A.
void ViewNavigator::Swap(GameObject& next, const ViewArgsPtr& args) {
    // OnViewOpen runs arbitrary view code that may destroy the view, so the rest of the swap goes
    // through this handle and not the reference.
    Handle<GameObject> incoming(next);
    next.SetActive(true);
    CallOpen(next, args);
    GameObject* old = activeView.Get();
    previousView = old;
    // Swapping in the view already shown must not close and hide it again.
    if (old && old != incoming.Get()) {
        CallClose(*old);
        old->SetActive(false);
    }
    activeView = incoming;
}

std::optional<std::string> ViewNavigator::PreviousViewName() const {
    if (const GameObject* previous = previousView.Get()) return previous->Name();
    EngineLog().Error("No previous view to open");
    return std::nullopt;
}

std::optional<std::string> ViewNavigator::Resolve(const std::optional<std::string>& viewName) const {
    if (viewName) return viewName;
    return PreviousViewName();
}

std::string ViewNavigator::LocationTransitionName() {
    return fmt::format("{}Transition", Global::CurrentLocation());
}

std::string ViewNavigator::ActiveSceneName() {
    return platform::scene::SceneManager::GetActiveScene().Name();
}

// ---- the queue ----

Task<> ViewNavigator::Enqueue(std::function<Task<>()> run) {
    queue.push_back(Pending{std::move(run), {}});
    // Taken before the pump starts, since the pump moves the entry out of the queue and the
    // reference from back() would no longer be valid.
    Task<> done = queue.back().done.GetTask();
    if (started && !pumping) platform::core::Forget(Pump());
    return done;
}

Task<> ViewNavigator::Begin(std::function<Task<>()> opening) {
    // Requests made before this call have only been stored. With A and B waiting, the order
    // becomes opening, A, B.
    queue.push_front(Pending{std::move(opening), {}});
    Task<> done = queue.front().done.GetTask();
    started = true;
    if (!pumping) platform::core::Forget(Pump());
    return done;
}

Task<> ViewNavigator::Pump() {
    pumping = true;
    while (!queue.empty()) {
        // Moved out before the wait: the switch may queue more requests meanwhile, and the local
        // keeps the function and its captures alive until it finishes.
        Pending next = std::move(queue.front());
        queue.pop_front();
        // The result comes back as an outcome, so one failed switch does not end the loop and
        // strand the requests behind it.
        const auto ran = co_await platform::core::OutcomeOf(platform::core::Attempt(next.run));
        if (ran.Succeeded()) {
            next.done.TrySetResult();
        } else {
            if (ran.Failed()) Report(ran.Error());
            next.done.TrySetException(ran.Error());
        }
    }
    // Nothing suspends between the last empty check and this line, so a later request finds the
    // flag cleared and starts a new pump.
    pumping = false;
}

// ---- the switches ----

Task<> ViewNavigator::OpenView(std::optional<std::string> viewName, ViewArgsPtr args) {
    return Enqueue([this, viewName = std::move(viewName), args = std::move(args)]() -> Task<> {
        // Resolved when the turn comes, because switches ahead in the queue change the previous
        // view. With no previous view the request completes normally without switching.
        auto name = Resolve(viewName);
        if (!name) return platform::core::CompletedTask();
        return RunOpenView(std::move(*name), args);
    });
}

Task<> ViewNavigator::OpenViewFade(std::optional<std::string> viewName, ViewArgsPtr args) {
    return Enqueue([this, viewName = std::move(viewName), args = std::move(args)]() -> Task<> {
        auto name = Resolve(viewName);
        if (!name) return platform::core::CompletedTask();
        return RunOpenViewFade(std::move(*name), args);
    });
}

Task<> ViewNavigator::OpenViewTransition(std::optional<std::string> viewName, std::string transitionName,
                                         ViewArgsPtr args) {
    return Enqueue([this, viewName = std::move(viewName), transitionName = std::move(transitionName),
                    args = std::move(args)]() -> Task<> {
        auto name = Resolve(viewName);
        if (!name) return platform::core::CompletedTask();
        return RunOpenViewTransition(std::move(*name), transitionName, args);
    });
}

// The parameters are taken by value so that the coroutine owns them across its waits.
Task<> ViewNavigator::RunOpenView(std::string viewName, ViewArgsPtr args) {
    GameObject* view = Lookup(viewName);
    if (!view) co_return;
    PlaceInFront(*view);
    Swap(*view, args);
    SendScreenOpened(viewName, ActiveSceneName());
}

Task<> ViewNavigator::RunOpenViewFade(std::string viewName, ViewArgsPtr args) {
    GameObject* found = Lookup(viewName);
    if (!found) co_return;
    Handle<GameObject> view(found);
    Handle<platform::ui::CanvasGroup> group = canvasGroup;
    co_await WhenTweenEnds(
        platform::tween::Tween::AlphaCanvas(*group, 0, FadeSeconds).SetEase(platform::tween::Ease::OutCubic),
        FadeSeconds);
    // The view may have been destroyed during the fade-out.
    if (!view) co_return;
    PlaceInFront(*view);
    Swap(*view, args);
    if (group)
        platform::tween::Tween::AlphaCanvas(*group, 1, FadeSeconds).SetEase(platform::tween::Ease::InCubic);
    SendScreenOpened(viewName, ActiveSceneName());
}

Task<> ViewNavigator::RunOpenViewTransition(std::string viewName, std::string transitionName,
                                            ViewArgsPtr args) {
    // Both lookups come before the check for a missing view, so a wrong view name and a wrong
    // transition name are each logged.
    GameObject* found = Lookup(viewName);
    // A missing transition view (logged by its lookup) leaves a plain switch.
    Handle<GameObject> transition(LookupTransition(transitionName));
    if (!found) co_return;
    Handle<GameObject> view(found);
    // Placed while normally still inactive; the swap activates it once Before() has finished.
    PlaceInFront(*view);
    if (transition) {
        PlaceAtOrigin(*transition);
        transition->SetActive(true);
        co_await TransitionOf(*transition)->Before();
    }
    if (!view) co_return;
    Swap(*view, args);
    if (transition) {
        co_await TransitionOf(*transition)->After();
        // Checked again because the transition view may be destroyed while After() runs.
        if (transition) transition->SetActive(false);
    }
    SendScreenOpened(viewName, ActiveSceneName());
}

}  // namespace Ostrevan
