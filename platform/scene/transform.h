#pragma once
// Transform: an object's place in the hierarchy and in space. Every GameObject has exactly one, always
// its first component; it cannot be disabled or destroyed on its own.
//
// Space: a local position, a local scale and a rotation about z in degrees, relative to the parent. The
// world transform composes parent first: world = parent.world * translate(local) * rotate(z) * scale.
// World rotation is the sum of the local rotations; LossyScale is the product of the local scales (exact
// without rotations under non-uniform scale, an approximation otherwise, as engines do).
//
// Hierarchy: children are ordered; the sibling index is the drawing and search order. SetParent keeps the
// world position, rotation and scale unless asked not to; it runs the activation hooks of objects whose
// active-in-hierarchy state changes before it returns.
//
// Extension point: a layer that needs a richer transform (the user interface's rect transform) derives
// from Transform and installs it with GameObject::AddComponent<Derived>() or UseTransform<Derived>(),
// which replaces the transform and copies its local values. The protected virtual notifications below
// run for every change, for objects being built too; they are engine-side and must not call game code.

#include <cstddef>
#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/vector.h"

namespace platform::scene {

/// A parent argument: an object, its transform, or none (the scene's root level).
class ParentRef {
public:
    ParentRef(std::nullptr_t = nullptr) {}                            // NOLINT: implicit by design
    ParentRef(GameObject* object) : object(object) {}                 // NOLINT
    ParentRef(GameObject& object) : object(&object) {}                // NOLINT
    ParentRef(const Transform* transform) : transform(transform) {}   // NOLINT
    ParentRef(const Transform& transform) : transform(&transform) {}  // NOLINT
    /// The parent object, or null for the root level.
    GameObject* Object() const;

private:
    GameObject* object = nullptr;
    const Transform* transform = nullptr;
};

class Transform : public Component {
public:
    Transform() = default;

    // ---- local space ----
    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 value);
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 value);
    /// Rotation about z in degrees, relative to the parent.
    float LocalRotation() const { return localRotation; }
    void SetLocalRotation(float degrees);

    // ---- world space ----
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    float Rotation() const;
    void SetRotation(float degrees);
    Vector3 LossyScale() const;
    /// A point from this transform's local space to world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // ---- hierarchy ----
    Transform* Parent() const;
    /// Moves the object under `parent` (none: the scene's root level), last among its new siblings.
    /// Throws std::invalid_argument when `parent` is the object itself or one of its descendants.
    void SetParent(ParentRef parent, bool worldPositionStays = true);
    Transform& Root() const;
    std::size_t ChildCount() const;
    Transform& GetChild(std::size_t index) const;
    /// A descendant by a name or a path of names ("A/B/C"), direct children at each step, inactive
    /// objects included; null when absent.
    Transform* Find(std::string_view path) const;
    /// True when this is `ancestor` or below it.
    bool IsChildOf(const Transform& ancestor) const;
    std::size_t GetSiblingIndex() const;
    /// Moves the object among its siblings (an index past the end means last).
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Last among its siblings: drawn on top of them ("to the front").
    void SetAsLastSibling();

protected:
    /// After the object moved to another parent (also for each descendant of a moved object).
    virtual void OnTransformParentChanged() {}
    /// After a child was added, removed or reordered.
    virtual void OnTransformChildrenChanged() {}
    /// After a local position, rotation or scale change.
    virtual void OnLocalTransformChanged() {}
    /// Takes over another transform's local values when this one replaces it on an object.
    virtual void CopyFrom(const Transform& other);

private:
    friend class GameObject;
    friend class SceneWorld;

    Vector3 localPosition;
    Vector3 localScale = Vector3::One();
    float localRotation = 0;
};

}  // namespace platform::scene
