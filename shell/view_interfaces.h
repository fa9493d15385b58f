#pragma once
// The view contract shared by every screen: a view is an object of its navigator found by its object
// name; a component on it may implement `IViewOpen` (called each time the view becomes the shown view,
// after it was made visible and before the old view is closed) and `IViewClose` (called on the shown view
// before it is hidden for another). A transition view implements `ITransitionView`: `Before` covers the
// screen, `After` uncovers it, each a task that completes when its animation ends.

#include "platform/core/task.h"
#include "shell/view_args.h"

namespace Ostrevan {

class IViewOpen {
public:
    /// `args` is exactly what the opener passed: none when it passed none.
    virtual void OnViewOpen(ViewArgsPtr args) = 0;

protected:
    ~IViewOpen() = default;
};

class IViewClose {
public:
    virtual void OnViewClose() = 0;

protected:
    ~IViewClose() = default;
};

class ITransitionView {
public:
    /// Completes when the screen is covered.
    virtual platform::core::Task<> Before() = 0;
    /// Completes when the screen is uncovered.
    virtual platform::core::Task<> After() = 0;

protected:
    ~ITransitionView() = default;
};

}  // namespace Ostrevan
