#pragma once
// The pointer notifications a component receives by implementing their interfaces. Each event goes to
// the nearest object, from the one hit up its ancestors, that has an active and enabled component
// handling that kind; every such component of that object receives it, in component order.
//
// Order of one gesture: enter (when the pointer comes over it), down, potential-drag, then once the
// pointer has moved past the drag threshold begin-drag and drag (each movement); on release up, click
// (when released over the object that took the down and no drag began), drop on the object under the
// pointer, end-drag on the dragged object; exit when the pointer leaves (a touch leaves on release).

#include "platform/ui/pointer_event_data.h"

namespace platform::ui {

class IPointerEnterHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;

protected:
    ~IPointerEnterHandler() = default;
};

class IPointerExitHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;

protected:
    ~IPointerExitHandler() = default;
};

class IPointerDownHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;

protected:
    ~IPointerDownHandler() = default;
};

class IPointerUpHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;

protected:
    ~IPointerUpHandler() = default;
};

class IPointerClickHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;

protected:
    ~IPointerClickHandler() = default;
};

/// Runs at the press on the object that would be dragged (before any movement).
class IInitializePotentialDragHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;

protected:
    ~IInitializePotentialDragHandler() = default;
};

/// May refuse the drag with eventData.CancelDrag().
class IBeginDragHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;

protected:
    ~IBeginDragHandler() = default;
};

/// An object is draggable when it (or an ancestor) has a drag handler.
class IDragHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;

protected:
    ~IDragHandler() = default;
};

class IEndDragHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;

protected:
    ~IEndDragHandler() = default;
};

class IDropHandler {
public:
    virtual void OnDrop(PointerEventData& eventData) = 0;

protected:
    ~IDropHandler() = default;
};

}  // namespace platform::ui
