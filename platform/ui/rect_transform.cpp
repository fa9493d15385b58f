/*
 * Turns anchors, pivot, anchored position and size delta into a size and a local position, and
 * works the anchored position back out when the local position was written from elsewhere. A
 * setter syncs from the local position first, then changes its value, then calls Refresh, which
 * goes on to child rectangles when the size changed. derivedLocal and synced record which local
 * position the anchored position belongs to, and writing marks the class's own local writes.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/ui_world.h"

namespace platform::ui {

RectTransform::RectTransform() : world(&UiWorld::Current()) {}

RectTransform& RectTransform::Of(scene::GameObject& object) {
    return object.UseTransform<RectTransform>();
}

RectTransform* RectTransform::Find(const scene::GameObject& object) {
    return dynamic_cast<RectTransform*>(&object.GetTransform());
}

Rect RectTransform::ParentRect() const {
    const auto* parent = dynamic_cast<const RectTransform*>(Parent());
    return parent ? parent->GetRect() : Rect{};
}

// With a parent rectangle from (-200, -100) sized 400x200 and both anchors at (1, 1), this gives
// (200, 100), the top-right corner, whatever the pivot.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    return {parent.x + parent.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
            parent.y + parent.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}

void RectTransform::SyncFromLocalPosition() const {
    const Vector2 local = LocalPosition().XY();
    // An unchanged local position means the stored anchored position still holds, so it is not
    // recomputed and picks up no rounding.
    if (synced && local == derivedLocal) return;
    anchoredPosition = local - AnchorReference(ParentRect());
    derivedLocal = local;
    synced = true;
}

void RectTransform::Refresh() {
    SyncFromLocalPosition();
    const Rect parent = ParentRect();
    const Vector2 newSize{parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                          parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    const Vector2 target = AnchorReference(parent) + anchoredPosition;
    const bool resized = newSize != size;
    size = newSize;
    // Recorded even when no write follows, so a later sync does not take this position for an
    // outside change.
    derivedLocal = target;
    const Vector3 local = LocalPosition();
    if (local.x != target.x || local.y != target.y) {
        writing = true;
        SetLocalPosition({target.x, target.y, local.z});
        writing = false;
    }
    // Children are placed against this size and pivot, so a mere move needs no refresh of them.
    if (resized) RectChanged();
}

void RectTransform::RectChanged() {
    world->Invalidate();
    // A child goes on to its own children only if its size changed too; plain transforms are
    // passed over.
    for (std::size_t i = 0; i < ChildCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(&GetChild(i))) child->Refresh();
}

void RectTransform::SetAnchorMin(Vector2 value) {
    SetAnchors(value, anchorMax);
}

void RectTransform::SetAnchorMax(Vector2 value) {
    SetAnchors(anchorMin, value);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Must come before the anchors change, or a pending outside move would be measured against the
    // new reference point.
    SyncFromLocalPosition();
    anchorMin = min;
    anchorMax = max;
    Refresh();
}

void RectTransform::Stretch() {
    SyncFromLocalPosition();
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
    Refresh();
}

void RectTransform::SetPivot(Vector2 value) {
    SyncFromLocalPosition();
    pivot = value;
    Refresh();
    // The size does not depend on the pivot, so Refresh alone would not reach the children.
    RectChanged();  // the children's parent rectangle moved against its origin
}

Vector2 RectTransform::AnchoredPosition() const {
    SyncFromLocalPosition();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    SyncFromLocalPosition();
    anchoredPosition = value;
    Refresh();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    SyncFromLocalPosition();
    sizeDelta = value;
    Refresh();
}

void RectTransform::SetSize(Vector2 value) {
    const Rect parent = ParentRect();
    // For a parent 400 wide and anchors 0 to 1, a wanted width of 380 becomes a delta of -20.
    SetSizeDelta({value.x - parent.width * (anchorMax.x - anchorMin.x),
                  value.y - parent.height * (anchorMax.y - anchorMin.y)});
}

Rect RectTransform::GetRect() const {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetRect();
    return {TransformPoint({r.XMin(), r.YMin(), 0}), TransformPoint({r.XMin(), r.YMax(), 0}),
            TransformPoint({r.XMax(), r.YMax(), 0}), TransformPoint({r.XMax(), r.YMin(), 0})};
}

Vector3 RectTransform::WorldCenter() const {
    const Vector2 c = GetRect().Center();
    return TransformPoint({c.x, c.y, 0});
}

void RectTransform::OnLocalTransformChanged() {
    // Comes before the writing check, so moves made by Refresh invalidate the world as well.
    world->Invalidate();
    if (writing) return;
    SyncFromLocalPosition();
}

void RectTransform::OnTransformParentChanged() {
    // Keep the local position and the size under the new parent's rectangle.
    const Rect parent = ParentRect();
    sizeDelta = {size.x - parent.width * (anchorMax.x - anchorMin.x),
                 size.y - parent.height * (anchorMax.y - anchorMin.y)};
    // The local position may equal derivedLocal although the reference point is now another one,
    // so the sync has to be forced.
    synced = false;
    SyncFromLocalPosition();
    world->Invalidate();
}

void RectTransform::OnTransformChildrenChanged() {
    world->Invalidate();
}

void RectTransform::CopyFrom(const scene::Transform& other) {
    scene::Transform::CopyFrom(other);
    if (const auto* rect = dynamic_cast<const RectTransform*>(&other)) {
        anchorMin = rect->anchorMin;
        anchorMax = rect->anchorMax;
        pivot = rect->pivot;
        anchoredPosition = rect->anchoredPosition;
        sizeDelta = rect->sizeDelta;
        size = rect->size;
        derivedLocal = rect->derivedLocal;
        synced = rect->synced;
    } else {
        synced = false;  // the anchored position follows from the local position once attached
    }
}

scene::GameObject& CreateUiObject(std::string name, scene::ParentRef parent, bool active) {
    scene::GameObject& object = scene::GameObject::Create(std::move(name), parent, active);
    // Moves the new object to its parent's anchor reference: under an 800x400 parent with pivot
    // (0, 0) that is local (400, 200).
    RectTransform::Of(object).SetAnchoredPosition({0, 0});
    return object;
}

}  // namespace platform::ui
