/*
 * Turns sampled touches, or the mouse, into handler calls on scene objects. Process hands a
 * pointer to Route, which stores the raycast result in that pointer's data and then runs Hover,
 * Press, Drag and Release as the pointer goes down, moves or comes up. Press picks the objects
 * that take the up and the drag, and the later steps work from those stored choices. The helpers
 * at the top find handlers by walking up the parents, and catch what a handler throws so that
 * routing goes on.
 */
#include "platform/ui/pointer_router.h"

#include <exception>
#include <vector>

#include "platform/core/run_context.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/ui_world.h"

namespace platform::ui {

namespace {

/// The nearest object at or above `from` with an active and enabled component of kind H.
template <class H>
scene::GameObject* NearestHandler(scene::GameObject* from) {
    for (scene::GameObject* o = from; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return o;
    return nullptr;
}

/// Calls every active and enabled handler of kind H on `target`; a throwing one is reported.
template <class H>
bool Execute(scene::GameObject* target, void (H::*method)(PointerEventData&), PointerEventData& data) {
    if (!target) return false;
    // Handlers are collected before the first call, since a handler may change the component list
    // being walked. The enabled state is tested just before the call, so one that an earlier
    // handler disables is passed over.
    std::vector<scene::Component*> handlers;
    for (const auto& c : target->Components())
        if (dynamic_cast<H*>(c.get())) handlers.push_back(c.get());
    bool any = false;
    for (scene::Component* c : handlers) {
        if (!c->IsActiveAndEnabled()) continue;
        any = true;
        try {
            (dynamic_cast<H*>(c)->*method)(data);
        } catch (...) {
            core::RunContext::Current().Exceptions().Report(std::current_exception());
        }
    }
    return any;
}

/// Sends the event to the nearest handler above `from`; the object that handled it, or null.
template <class H>
scene::GameObject* ExecuteHierarchy(scene::GameObject* from, void (H::*method)(PointerEventData&),
                                    PointerEventData& data) {
    scene::GameObject* target = NearestHandler<H>(from);
    if (target) Execute(target, method, data);
    return target;
}

CanvasCamera CameraOf(const RaycastResult& hit) {
    const CanvasCamera* camera = hit.HitCanvas ? hit.HitCanvas->EventCamera() : nullptr;
    return camera ? *camera : CanvasCamera{};
}

}  // namespace

PointerEventData& PointerRouter::Get(int pointerId) {
    auto& slot = pointers[pointerId];
    if (!slot) {
        slot = std::make_unique<Pointer>();
        slot->data.pointerId = pointerId;
    }
    return slot->data;
}

const PointerEventData* PointerRouter::Find(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it == pointers.end() ? nullptr : &it->second->data;
}

bool PointerRouter::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = Find(pointerId);
    return data && data->currentIsUi && data->current.Get();
}

void PointerRouter::Process() {
    // An ended touch stays listed until the next call, so its last state can still be looked up
    // after the release. A finger id used again then starts with fresh data.
    std::erase_if(pointers, [](const auto& p) { return p.second->leaving; });
    auto& input = input::InputSystem::Current();
    const std::vector<input::Touch> touches = input.Touches();
    for (const input::Touch& t : touches) {
        const bool over = t.phase == input::TouchPhase::Ended || t.phase == input::TouchPhase::Canceled;
        PointerEventData& data = Get(t.fingerId);
        Route(data, t.position, t.phase == input::TouchPhase::Began, over,
              t.phase == input::TouchPhase::Canceled, true);
        if (over) pointers[t.fingerId]->leaving = true;
    }
    if (touches.empty() && input.MousePresent()) {
        PointerEventData& data = Get(MousePointerId);
        Route(data, input.RawMousePosition(), input.MousePressedThisFrame(0), input.MouseReleasedThisFrame(0),
              false, false);
    }
}

void PointerRouter::Route(PointerEventData& data, scene::Vector2 position, bool pressed, bool released,
                          bool canceled, bool touch) {
    // A press has no earlier point to measure from. Since Drag ignores a zero delta, a press and
    // its movement must arrive in separate calls to become a drag.
    data.delta = pressed ? scene::Vector2{} : position - data.position;
    data.position = position;
    const RaycastResult hit = world.Raycast(position);
    data.current = hit.Object;
    data.currentWorld = hit.WorldPosition;
    data.currentIsWorld = hit.IsWorld;
    data.currentIsUi = hit.IsUi();
    // Must run before Hover, which overwrites enter, so that enter handlers find the new camera in
    // place.
    if (data.enter.Get() != hit.Object) data.enterCamera = CameraOf(hit);

    if (pressed) {
        Hover(data, hit.Object);
        data.pressCamera = CameraOf(hit);
        Press(data);
    } else if (!released) {
        Hover(data, hit.Object);
        if (data.pressed) Drag(data);
    }
    if (released && data.pressed) {
        // The movement sampled with the release comes first, so a fast flick drags as a slow one does.
        if (!canceled) {
            Hover(data, hit.Object);
            Drag(data);
        }
        Release(data, canceled);
        // A lifted finger is over nothing and gets its exit here, while the mouse goes on
        // hovering.
        Hover(data, touch ? nullptr : hit.Object);
    }
}

void PointerRouter::Press(PointerEventData& data) {
    data.pressed = true;
    data.eligibleForClick = true;
    data.dragging = false;
    data.UseDragThreshold = true;
    data.pressPosition = data.position;
    data.pressHit = data.current;
    scene::GameObject* over = data.current.Get();
    scene::GameObject* taken = ExecuteHierarchy(over, &IPointerDownHandler::OnPointerDown, data);
    // With no down handler, the click handler is stored without being called, so that Release can
    // compare it with its own click target.
    if (!taken) taken = NearestHandler<IPointerClickHandler>(over);
    data.press = taken;
    data.drag = NearestHandler<IDragHandler>(over);
    Execute(data.drag.Get(), &IInitializePotentialDragHandler::OnInitializePotentialDrag, data);
}

void PointerRouter::Drag(PointerEventData& data) {
    if (data.delta == scene::Vector2{}) return;
    if (!data.dragging) {
        if (!data.drag.Get()) return;
        const scene::Vector2 moved = data.position - data.pressPosition;
        const auto threshold = static_cast<float>(DragThreshold);
        // Squares are compared, measured from the press and not from the last move: at a threshold
        // of 10, a move of (6, 0) gives 36 < 100 and waits, while (12, 0) gives 144 and begins the
        // drag.
        if (data.UseDragThreshold && moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
        data.dragging = true;
        data.eligibleForClick = false;
        Execute(data.drag.Get(), &IBeginDragHandler::OnBeginDrag, data);
        // Resetting press keeps Release from sending a second up. An object that takes both press
        // and drag keeps its up for the release, unless its begin handler cancels the drag: drag
        // is then empty, the two differ, and the up goes out here.
        if (data.press.Get() && data.press.Get() != data.drag.Get()) {
            Execute(data.press.Get(), &IPointerUpHandler::OnPointerUp, data);
            data.press.Reset();
        }
    }
    // Also runs for the move that began the drag. After CancelDrag the target is null and Execute
    // does nothing, while dragging stays true so that begin is not sent again.
    Execute(data.drag.Get(), &IDragHandler::OnDrag, data);
}

void PointerRouter::Release(PointerEventData& data, bool canceled) {
    scene::GameObject* over = data.current.Get();
    Execute(data.press.Get(), &IPointerUpHandler::OnPointerUp, data);
    scene::GameObject* clickTarget = NearestHandler<IPointerClickHandler>(over);
    // A press taken by a down handler below the click handler gives no click, because the two
    // objects differ.
    if (!canceled && data.eligibleForClick && data.press.Get() && data.press.Get() == clickTarget)
        Execute(clickTarget, &IPointerClickHandler::OnPointerClick, data);
    if (data.dragging && data.drag.Get()) {
        if (!canceled) ExecuteHierarchy(over, &IDropHandler::OnDrop, data);
        Execute(data.drag.Get(), &IEndDragHandler::OnEndDrag, data);
    }
    // Cleared after the events, so that up, drop and end handlers still read the gesture's state.
    data.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.press.Reset();
    data.drag.Reset();
}

void PointerRouter::Hover(PointerEventData& data, scene::GameObject* over) {
    scene::GameObject* old = data.enter.Get();
    if (old == over) return;
    scene::GameObject* oldExit = NearestHandler<IPointerExitHandler>(old);
    scene::GameObject* oldEnter = NearestHandler<IPointerEnterHandler>(old);
    scene::GameObject* newExit = NearestHandler<IPointerExitHandler>(over);
    scene::GameObject* newEnter = NearestHandler<IPointerEnterHandler>(over);
    // Stored before the calls, with the four targets already found. Moving between two children of
    // one handler finds the same target twice, so it gets neither exit nor enter.
    data.enter = over;
    if (oldExit && oldExit != newExit) Execute(oldExit, &IPointerExitHandler::OnPointerExit, data);
    if (newEnter && newEnter != oldEnter) Execute(newEnter, &IPointerEnterHandler::OnPointerEnter, data);
}

}  // namespace platform::ui
