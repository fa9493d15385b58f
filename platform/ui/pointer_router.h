#pragma once
// PointerRouter: turns the sampled pointers of each frame into pointer events (engine-side), in the Input
// phase after the devices were sampled. Touches are routed by finger id; the mouse (id -1, its left
// button) only in frames without touches, so a touch that a desktop also reports as the mouse is routed
// once. Rules (see event_handlers.h for the order of one gesture):
// - Each event goes to the nearest object, from the one hit up its ancestors, whose active and enabled
//   components handle that kind.
// - The press goes to the nearest down handler; the object that took it is that one, else the nearest
//   click handler. A click is a release over that same object with no drag begun.
// - A drag begins once the pointer has moved DragThreshold pixels from its press (at once without the
//   threshold), on the nearest drag handler; it cancels the click, and the press object (when it is not
//   the dragged one) gets its up right then. A begin-drag handler that calls CancelDrag() ends the
//   gesture: no drag, drop or end-drag follow.
// - On release: the movement sampled with it first (as a move would be), then up, click, then drop on
//   the object under the pointer, then end-drag on the dragged object. A cancelled touch gets up and
//   end-drag, no click and no drop.
// - Enter and exit follow the object under the pointer (the mouse always, a touch while it is down).
// - Handlers run after the router has read what it needs; one that throws goes to the exception report
//   and the next event still runs.

#include <map>
#include <memory>

#include "platform/ui/pointer_event_data.h"

namespace platform::ui {

class UiWorld;

class PointerRouter {
public:
    explicit PointerRouter(UiWorld& world) : world(world) {}

    void Process();
    /// Whether the pointer's latest hit was a user-interface object.
    bool IsPointerOverGameObject(int pointerId) const;
    /// The pointer's state, or null when it has none.
    const PointerEventData* Find(int pointerId) const;

    int DragThreshold = 10;

private:
    struct Pointer {
        PointerEventData data;
        bool leaving = false;
    };
    PointerEventData& Get(int pointerId);
    void Route(PointerEventData& data, scene::Vector2 position, bool pressed, bool released, bool canceled,
               bool touch);
    void Press(PointerEventData& data);
    void Drag(PointerEventData& data);
    void Release(PointerEventData& data, bool canceled);
    void Hover(PointerEventData& data, scene::GameObject* over);

    UiWorld& world;
    std::map<int, std::unique_ptr<Pointer>> pointers;
};

}  // namespace platform::ui
