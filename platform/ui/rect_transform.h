#pragma once
// RectTransform: the transform of a user-interface object, a rectangle placed relative to its parent's.
//
// - Anchors (AnchorMin, AnchorMax, 0 to 1 of the parent's rectangle) pick a reference area in the
//   parent; the rectangle's size is the area's size plus SizeDelta; its pivot (0 to 1 of itself) sits at
//   the anchor reference point (the anchors interpolated by the pivot) plus AnchoredPosition. The local
//   position is that pivot point in the parent's local space, so the transform's usual local position,
//   rotation and scale still apply; writing the local position moves the anchored position with it.
// - The rectangle in local space (GetRect) has its origin at the pivot.
// - When a rectangle's size or pivot changes, its children keep their anchored positions and size
//   deltas and move and resize with it. A re-parented rectangle keeps its local position and size.
// - A parent that is not a RectTransform counts as an empty rectangle at its origin.
// - An overlay canvas's world space is screen space, so a rectangle's world corners under one are
//   screen points.

#include <array>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/vector.h"

namespace platform::ui {

using scene::Vector2;
using scene::Vector3;

class UiWorld;

/// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    Vector2 Size() const { return {width, height}; }
    /// Minimum edges inclusive, maximum edges exclusive.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public scene::Transform {
public:
    RectTransform();

    /// The object's rect transform, replacing a plain transform (its local values kept) when needed.
    static RectTransform& Of(scene::GameObject& object);
    /// The object's rect transform, or null when it has a plain one.
    static RectTransform* Find(const scene::GameObject& object);

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    /// Anchors to the whole parent with no margins (a full-screen view).
    void Stretch();
    Vector2 Pivot() const { return pivot; }
    void SetPivot(Vector2 value);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 value);

    /// The rectangle's size: the anchor area plus the size delta.
    Vector2 Size() const { return size; }
    /// Sets the size delta so the rectangle has this size under the current anchors.
    void SetSize(Vector2 value);
    void SetWidth(float value) { SetSize({value, size.y}); }
    void SetHeight(float value) { SetSize({size.x, value}); }
    float Width() const { return size.x; }
    float Height() const { return size.y; }
    /// The rectangle in its own local space (origin at the pivot).
    Rect GetRect() const;
    /// World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    /// The world position of the rectangle's centre.
    Vector3 WorldCenter() const;

protected:
    void OnLocalTransformChanged() override;
    void OnTransformParentChanged() override;
    void OnTransformChildrenChanged() override;
    void CopyFrom(const scene::Transform& other) override;

private:
    /// The parent's rectangle in the parent's local space.
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parent) const;
    /// Recomputes the size and the local position from anchors, pivot, anchored position and size delta.
    void Refresh();
    /// The anchored position from the local position, after someone else moved the object.
    void SyncFromLocalPosition() const;
    void RectChanged();

    UiWorld* world;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    mutable Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    Vector2 size{100, 100};
    /// The local position last derived from the anchored values; a different one was written by others.
    mutable Vector2 derivedLocal;
    mutable bool synced = true;
    bool writing = false;
};

/// A new object with a rect transform under `parent` (none: a root).
scene::GameObject& CreateUiObject(std::string name, scene::ParentRef parent = nullptr, bool active = true);

}  // namespace platform::ui
