/*
 * Scrolls a content rectangle behind a viewport, by drag or by normalised position. Both
 * rectangles are compared in the viewport's local space, and the resulting offset is turned into a
 * world movement of the content. A drag records its start in OnBeginDrag, and OnDrag places the
 * content from that start and then clamps it.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/ui/rect_utility.h"

namespace platform::ui {

RectTransform& ScrollRect::ViewRect() const {
    if (RectTransform* v = Viewport.Get()) return *v;
    return RectTransform::Of(GetGameObject());
}

Rect ScrollRect::ViewBounds() const {
    return ViewRect().GetRect();
}

// Boxes the content's world corners after bringing each into the viewport's space, so a scaled or
// rotated content still gives an axis-aligned rectangle.
Rect ScrollRect::ContentBounds() const {
    const RectTransform* content = Content.Get();
    if (!content) return {};
    const RectTransform& view = ViewRect();
    // Inverted extremes, so the first corner replaces both of them.
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector2 p = view.InverseTransformPoint(corner).XY();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ScrollRect::MoveContent(Vector2 offset) {
    RectTransform* content = Content.Get();
    if (!content || (offset.x == 0 && offset.y == 0)) return;
    const RectTransform& view = ViewRect();
    // Subtracting the transformed origin cancels the viewport's translation and leaves only its
    // rotation and scale applied to the offset.
    const Vector3 worldOffset = view.TransformPoint(offset) - view.TransformPoint({0, 0, 0});
    content->SetPosition(content->Position() + worldOffset);
}

// Closes any gap between content and viewport edges, on both axes whatever Horizontal and Vertical
// say. With a viewport from -200 to 200 and wider content starting at -150, the offset is -50; if
// that content instead ended at 100, it would be +100.
void ScrollRect::Clamp() {
    const Rect c = ContentBounds(), v = ViewBounds();
    Vector2 offset;
    if (c.width <= v.width)
        offset.x = v.XMin() - c.XMin();
    else if (c.XMin() > v.XMin())
        offset.x = v.XMin() - c.XMin();
    else if (c.XMax() < v.XMax())
        offset.x = v.XMax() - c.XMax();
    if (c.height <= v.height)
        offset.y = v.YMax() - c.YMax();
    else if (c.YMax() < v.YMax())
        offset.y = v.YMax() - c.YMax();
    else if (c.YMin() > v.YMin())
        offset.y = v.YMin() - c.YMin();
    MoveContent(offset);
}

float ScrollRect::HorizontalNormalizedPosition() const {
    const Rect c = ContentBounds(), v = ViewBounds();
    // Also keeps the division below from having a zero divisor.
    if (c.width <= v.width) return 0;
    return (v.XMin() - c.XMin()) / (c.width - v.width);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    const Rect c = ContentBounds(), v = ViewBounds();
    // The wanted left edge of the content. For a viewport from -200 to 200, content 1200 wide and
    // value 0.5, it is -200 - 0.5 * 800 = -600.
    const float wanted =
        c.width <= v.width ? v.XMin() : v.XMin() - std::clamp(value, 0.f, 1.f) * (c.width - v.width);
    MoveContent({wanted - c.XMin(), 0});
}

float ScrollRect::VerticalNormalizedPosition() const {
    const Rect c = ContentBounds(), v = ViewBounds();
    if (c.height <= v.height) return 0;
    return (v.YMin() - c.YMin()) / (c.height - v.height);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    const Rect c = ContentBounds(), v = ViewBounds();
    // The wanted bottom edge of the content; content that fits is placed so that its top meets the
    // viewport's top.
    const float wanted = c.height <= v.height
                             ? v.YMax() - c.height
                             : v.YMin() - std::clamp(value, 0.f, 1.f) * (c.height - v.height);
    MoveContent({0, wanted - c.YMin()});
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    dragging = false;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* content = Content.Get();
    // Measured from the press, so movement made before the drag began still counts.
    const auto local = ScreenPointToLocalPointInRectangle(ViewRect(), eventData.PressPosition(),
                                                          eventData.PressEventCamera());
    if (!content || !local) return;
    dragging = true;
    pointerStart = *local;
    contentStart = content->Position();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* content = Content.Get();
    if (!dragging || !content) return;
    const auto local =
        ScreenPointToLocalPointInRectangle(ViewRect(), eventData.Position(), eventData.PressEventCamera());
    if (!local) return;
    // Taken from the start of the drag, not the last event, so clamping loses nothing: after
    // overshooting an edge by 50, the pointer must come back 50 before the content moves again.
    Vector2 moved = *local - pointerStart;
    if (!Horizontal) moved.x = 0;
    if (!Vertical) moved.y = 0;
    const RectTransform& view = ViewRect();
    const Vector3 worldMoved = view.TransformPoint(moved) - view.TransformPoint({0, 0, 0});
    content->SetPosition(contentStart + worldMoved);
    Clamp();
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging = false;
}

}  // namespace platform::ui
