#pragma once
// ScrollRect: a scroll view. Its Content (a rectangle under the Viewport, which is the scroll view's own
// rectangle unless set) moves with a drag on any of its children that does not take the drag itself,
// along the axes it scrolls, by the pointer's whole movement since the press (the point grabbed stays
// under the pointer), and stays clamped so it covers the viewport (content smaller than the
// viewport stays at the viewport's left and top edges). There is no inertia: the content stops when the
// pointer does.
//
// Normalised positions: horizontal 0 puts the content's left edge at the viewport's left edge and 1 its
// right edge at the right edge; vertical 0 is the bottom, 1 the top. They read 0 while the content is
// not larger than the viewport along that axis.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

class ScrollRect : public scene::Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    scene::Handle<RectTransform> Content;
    /// None: the scroll view's own rectangle.
    scene::Handle<RectTransform> Viewport;
    bool Horizontal = true;
    bool Vertical = true;

    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);

    /// The content's rectangle and the viewport's, in the viewport's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

private:
    RectTransform& ViewRect() const;
    /// Moves the content by an offset given in the viewport's local space.
    void MoveContent(Vector2 offset);
    void Clamp();

    bool dragging = false;
    Vector2 pointerStart;
    Vector3 contentStart;
};

}  // namespace platform::ui
