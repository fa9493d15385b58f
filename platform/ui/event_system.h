#pragma once
// EventSystem: the static interface of pointer routing and hit testing in the current run context.

#include "platform/ui/pointer_event_data.h"
#include "platform/ui/ui_world.h"

namespace platform::ui {

class EventSystem {
public:
    EventSystem() = delete;

    /// Whether the pointer (the mouse -1, a touch by its finger id) is over a user-interface object:
    /// its latest hit this frame was a raycast target of a canvas (world colliders do not count).
    static bool IsPointerOverGameObject(int pointerId = MousePointerId);
    /// The topmost raycast target under a screen point, else the world object the world hit tester
    /// finds there.
    static RaycastResult Raycast(scene::Vector2 screenPoint);
    /// The seam through which world colliders take pointer events: the tester is asked only when no
    /// user-interface target is under the point. Replaces any earlier tester; it is ignored once its
    /// owner's lifetime has ended.
    static void SetWorldHitTester(WorldHitTester tester, core::LifetimeRef owner = {});
    /// Pixels a pointer must move from its press before a drag begins (10 unless set).
    static int PixelDragThreshold();
    static void SetPixelDragThreshold(int pixels);
    /// The pointer's current state, or null when it has none.
    static const PointerEventData* Pointer(int pointerId);
};

}  // namespace platform::ui
