#pragma once
// PointerEventData: one pointer's state as its handlers see it: its id (the mouse is -1, touches are
// their finger ids), where it is and was pressed, what it hit, and the objects that took its press and
// its drag. The same object is handed to every event of one gesture.

#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/vector.h"
#include "platform/ui/canvas_camera.h"

namespace platform::ui {

class Canvas;
class PointerRouter;

/// The pointer id of the mouse.
inline constexpr int MousePointerId = -1;

/// What a pointer hit: a user-interface object (topmost first) or, below every canvas, a world collider.
struct RaycastResult {
    scene::GameObject* Object = nullptr;
    /// The hit point in the hit canvas's world space (a collider's world point for a world hit).
    scene::Vector3 WorldPosition;
    scene::Vector2 ScreenPosition;
    /// The hit canvas (null for a world hit or no hit).
    const Canvas* HitCanvas = nullptr;
    bool IsWorld = false;

    bool IsValid() const { return Object != nullptr; }
    bool IsUi() const { return Object != nullptr && !IsWorld; }
};

class PointerEventData {
public:
    int PointerId() const { return pointerId; }
    /// Screen point now, its movement since the last event, and where it went down.
    scene::Vector2 Position() const { return position; }
    scene::Vector2 Delta() const { return delta; }
    scene::Vector2 PressPosition() const { return pressPosition; }

    /// The object under the pointer now (null over nothing), and where it was hit.
    scene::GameObject* CurrentRaycastObject() const { return current.Get(); }
    scene::Vector3 CurrentRaycastWorldPosition() const { return currentWorld; }
    bool CurrentRaycastIsWorld() const { return currentIsWorld; }
    /// The object the pointer was over when it went down.
    scene::GameObject* PressRaycastObject() const { return pressHit.Get(); }
    /// The object that took the press (a down handler, else a click handler), the drag's object, and
    /// the object the pointer is over for enter and exit.
    scene::GameObject* PointerPress() const { return press.Get(); }
    scene::GameObject* PointerDrag() const { return drag.Get(); }
    scene::GameObject* PointerEnter() const { return enter.Get(); }

    /// The camera of the canvas hit at the press (null for an overlay canvas): the one to convert this
    /// gesture's screen points with.
    const CanvasCamera* PressEventCamera() const { return pressCamera.IsSet() ? &pressCamera : nullptr; }
    /// The camera of the canvas under the pointer now.
    const CanvasCamera* EnterEventCamera() const { return enterCamera.IsSet() ? &enterCamera : nullptr; }

    bool Dragging() const { return dragging; }
    bool EligibleForClick() const { return eligibleForClick; }

    /// Set by a potential-drag handler: false starts the drag at the first movement.
    bool UseDragThreshold = true;

    /// Called in a begin-drag handler to refuse the drag: the gesture then has no drag, drop or end-drag
    /// (and no click).
    void CancelDrag() { drag.Reset(); }

private:
    friend class PointerRouter;

    int pointerId = MousePointerId;
    scene::Vector2 position;
    scene::Vector2 delta;
    scene::Vector2 pressPosition;
    scene::Handle<scene::GameObject> current;
    scene::Vector3 currentWorld;
    bool currentIsWorld = false;
    bool currentIsUi = false;
    scene::Handle<scene::GameObject> pressHit;
    scene::Handle<scene::GameObject> press;
    scene::Handle<scene::GameObject> drag;
    scene::Handle<scene::GameObject> enter;
    CanvasCamera pressCamera;
    CanvasCamera enterCamera;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
};

}  // namespace platform::ui
