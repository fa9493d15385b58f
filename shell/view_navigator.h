#pragma once
// ViewNavigator: the switching core shared by the scene's navigator (`ViewManager`) and the portrait
// canvas (`PortraitCanvas`), a plain object owned by one of them. It holds a set of views (objects found
// by their name), the shown view and the one shown before it, and the owner's canvas group, and runs the
// switches between views: the lookup, the swap, and the instant, canvas-fade and transition switches.
//
// Switches never overlap: a switch requested while another runs waits in a queue and runs, its lookup
// done then, once the running one has finished; none is dropped. So between switches exactly one view of
// the set is shown (plus a transition view while a switch uses it). Each queued switch's task completes
// when it has run; callers of the public operations never wait for it. Nothing runs until the owner
// starts the queue with its own opening sequence in front.
//
// View code called by a switch (`OnViewOpen`, `OnViewClose`) that throws is reported to the exception
// report and the switch goes on, so a faulty screen cannot leave two views shown or none.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/ui/canvas_group.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class ViewNavigator final : public platform::core::HasLifetime {
public:
    explicit ViewNavigator(platform::scene::Component& owner) : owner(&owner) {}

    platform::core::LifetimeRef GetLifetime() const override { return owner->GetLifetime(); }

    // ---- the set of views ----
    void SetViews(const std::vector<platform::scene::GameObject*>& found);
    std::vector<platform::scene::GameObject*> Views() const;
    platform::scene::GameObject* ActiveView() const { return activeView.Get(); }
    platform::scene::GameObject* PreviousView() const { return previousView.Get(); }
    void SetActiveView(platform::scene::GameObject* view) { activeView = view; }
    void SetPreviousView(platform::scene::GameObject* view) { previousView = view; }
    void ClearViews() {
        activeView.Reset();
        previousView.Reset();
    }
    void SetCanvasGroup(platform::ui::CanvasGroup* group) { canvasGroup = group; }
    platform::ui::CanvasGroup* CanvasGroup() const { return canvasGroup.Get(); }

    /// The view of that name: none, with the warning "View '{name}' is already open" when it is the shown
    /// view, or the error "View '{name}' not found" when the set has none (both straight to the engine
    /// log). Names compare exactly.
    platform::scene::GameObject* Lookup(std::string_view name) const;
    /// The first view of that name, without any logging.
    platform::scene::GameObject* Find(std::string_view name) const;
    /// The transition view of that name, through the lookup; a view without a transition logs the error
    /// "View '{name}' is not a transition view" and counts as missing.
    platform::scene::GameObject* LookupTransition(std::string_view name) const;
    static ITransitionView* TransitionOf(platform::scene::GameObject& view);

    /// At the owner's origin, in front of its siblings.
    static void PlaceAtOrigin(platform::scene::GameObject& view);
    static void PlaceInFront(platform::scene::GameObject& view);
    /// Shows the new view and calls its `OnViewOpen(args)`, remembers the shown view as the previous one,
    /// calls its `OnViewClose` and hides it, and makes the new view the shown one.
    void Swap(platform::scene::GameObject& next, const ViewArgsPtr& args);
    /// Calls the view's `OnViewOpen` / `OnViewClose` when it has one, reporting what they throw.
    static void CallOpen(platform::scene::GameObject& view, const ViewArgsPtr& args);
    static void CallClose(platform::scene::GameObject& view);

    // ---- the queue ----
    /// Queues a switch (a function starting it); the task completes once it has run.
    platform::core::Task<> Enqueue(std::function<platform::core::Task<>()> run);
    /// Puts the owner's opening sequence in front of what was queued so far and starts running the queue.
    platform::core::Task<> Begin(std::function<platform::core::Task<>()> opening);
    /// True while a switch runs.
    bool IsSwitching() const { return pumping; }

    // ---- the switches (each sends "Screen_Opened" for the view's name from the active scene) ----
    // A view name of none opens the previous view, its name taken when the switch runs.
    platform::core::Task<> OpenView(std::optional<std::string> viewName, ViewArgsPtr args);
    platform::core::Task<> OpenViewFade(std::optional<std::string> viewName, ViewArgsPtr args);
    platform::core::Task<> OpenViewTransition(std::optional<std::string> viewName, std::string transitionName,
                                              ViewArgsPtr args);
    /// The name of the previous view, or none with the error "No previous view to open" when no switch
    /// has happened yet.
    std::optional<std::string> PreviousViewName() const;

    /// The name of the transition view of the current location ("ArcticTransition").
    static std::string LocationTransitionName();
    /// The name of the scene active now.
    static std::string ActiveSceneName();

private:
    struct Pending {
        std::function<platform::core::Task<>()> run;
        platform::core::TaskCompletionSource<> done;
    };

    platform::core::Task<> Pump();
    platform::core::Task<> RunOpenView(std::string viewName, ViewArgsPtr args);
    platform::core::Task<> RunOpenViewFade(std::string viewName, ViewArgsPtr args);
    platform::core::Task<> RunOpenViewTransition(std::string viewName, std::string transitionName,
                                                 ViewArgsPtr args);
    /// The name itself, or for none the previous view's; none when there is no previous view.
    std::optional<std::string> Resolve(const std::optional<std::string>& viewName) const;

    platform::scene::Component* owner;
    std::vector<platform::scene::Handle<platform::scene::GameObject>> views;
    platform::scene::Handle<platform::scene::GameObject> activeView;
    platform::scene::Handle<platform::scene::GameObject> previousView;
    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    std::deque<Pending> queue;
    bool started = false;
    bool pumping = false;
};

}  // namespace Ostrevan
