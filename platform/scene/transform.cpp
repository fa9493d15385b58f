/*
 * Converts points, positions, rotations and scales between local and world space, and passes
 * hierarchy changes on to GameObject and SceneWorld. Only local values are stored; world values
 * are worked out on each call by walking the parents, so their cost grows with depth. World
 * setters first convert into the parent's space and then use the local setters, which report the
 * change through OnLocalTransformChanged.
 */
#include "platform/scene/transform.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene_world.h"

namespace platform::scene {

namespace {

// Turns x and y about the z axis and leaves z alone: (1, 0) by 90 degrees gives (0, 1). Zero
// degrees returns the point untouched, without rounding.
Vector3 Rotate(Vector3 p, float degrees) {
    if (degrees == 0) return p;
    const double r = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {static_cast<float>(c * p.x - s * p.y), static_cast<float>(s * p.x + c * p.y), p.z};
}

// A zero scale flattens its axis, so the original coordinate can't be recovered; 0 keeps
// infinities and NaN out of the result.
float SafeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}

/// Parent space from this transform's local space.
Vector3 FromLocal(const Transform& t, Vector3 p) {
    // The order is scale, rotate, move. With scale 2, rotation 90 and position (5, 0), the point
    // (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    return Rotate(Scale(p, t.LocalScale()), t.LocalRotation()) + t.LocalPosition();
}

/// This transform's local space from its parent's space.
Vector3 ToLocal(const Transform& t, Vector3 p) {
    // Undoes FromLocal in reverse order, so both must change together.
    const Vector3 r = Rotate(p - t.LocalPosition(), -t.LocalRotation());
    const Vector3 s = t.LocalScale();
    return {SafeDivide(r.x, s.x), SafeDivide(r.y, s.y), SafeDivide(r.z, s.z)};
}

}  // namespace

// The object wins when both are set; with neither, the result is null, meaning no parent.
GameObject* ParentRef::Object() const {
    if (object) return object;
    if (transform) return &transform->GetGameObject();
    return nullptr;
}

void Transform::SetLocalPosition(Vector3 value) {
    localPosition = value;
    OnLocalTransformChanged();
}

void Transform::SetLocalScale(Vector3 value) {
    localScale = value;
    OnLocalTransformChanged();
}

void Transform::SetLocalRotation(float degrees) {
    localRotation = degrees;
    OnLocalTransformChanged();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->Parent()) p = FromLocal(*t, p);
    return p;
}

// The outermost space must be undone first, but parents can only be walked upwards, so the chain
// is collected and then read backwards.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t; t = t->Parent()) chain.push_back(t);
    Vector3 p = world;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = ToLocal(**it, p);
    return p;
}

// Starts at the parent because a transform's own scale and rotation don't move its origin.
Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

// If an ancestor has a zero scale, that axis comes back as 0 and Position() may then differ from
// the value given.
void Transform::SetPosition(Vector3 world) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

// The sum is not wrapped: 350 under a parent at 20 reads 370.
float Transform::Rotation() const {
    float sum = 0;
    for (const Transform* t = this; t; t = t->Parent()) sum += t->localRotation;
    return sum;
}

void Transform::SetRotation(float degrees) {
    const Transform* parent = Parent();
    SetLocalRotation(parent ? degrees - parent->Rotation() : degrees);
}

// Rotations are ignored, so a child turned 90 degrees under a parent scaled (2, 1) still reports
// (2, 1) if its own scale is one.
Vector3 Transform::LossyScale() const {
    Vector3 s = Vector3::One();
    for (const Transform* t = this; t; t = t->Parent()) s = Scale(s, t->localScale);
    return s;
}

Transform* Transform::Parent() const {
    GameObject* p = GetGameObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(ParentRef parent, bool worldPositionStays) {
    GetGameObject().SetParent(parent, worldPositionStays);
}

Transform& Transform::Root() const {
    const GameObject* o = &GetGameObject();
    while (o->Parent()) o = o->Parent();
    return o->GetTransform();
}

std::size_t Transform::ChildCount() const {
    return GetGameObject().ChildCount();
}

Transform& Transform::GetChild(std::size_t index) const {
    return GetGameObject().Child(index).GetTransform();
}

// Takes the first child with a matching name at each level and never backtracks: if two children
// are named A and only the second holds B, "A/B" gives null. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* current = &GetGameObject();
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Leading, trailing and doubled slashes are skipped, so "/A//B/" finds the same as "A/B".
        if (segment.empty()) continue;
        const GameObject* next = nullptr;
        for (std::size_t i = 0; i < current->ChildCount() && !next; ++i)
            if (current->Child(i).Name() == segment) next = &current->Child(i);
        if (!next) return nullptr;
        current = next;
    }
    return &current->GetTransform();
}

// The walk begins at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

std::size_t Transform::GetSiblingIndex() const {
    const GameObject& self = GetGameObject();
    const auto& siblings = self.Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &self) return i;
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
    GameObject& self = GetGameObject();
    self.world->SetSiblingIndex(self, index);
}

void Transform::SetAsLastSibling() {
    GameObject& self = GetGameObject();
    // The count includes this object, so the index passed is one past the last slot.
    self.world->SetSiblingIndex(self, self.Siblings().size());
}

// Writes the fields directly, so OnLocalTransformChanged isn't called; parent and children stay as
// they are.
void Transform::CopyFrom(const Transform& other) {
    localPosition = other.localPosition;
    localScale = other.localScale;
    localRotation = other.localRotation;
}

}  // namespace platform::scene
