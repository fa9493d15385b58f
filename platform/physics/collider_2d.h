#pragma once
// Collider2D: the base of the 2D colliders (box, circle, polygon). A collider belongs to the rigid body on
// its own object or on its nearest ancestor (an active and enabled one), else to no body. A trigger
// collider reports overlaps and pushes nothing; a solid collider is stepped by the physics engine. Every
// collider takes its object's world position, rotation and scale before each fixed step (transform
// writes and tweens included); its fields (trigger flag, offset, size) may change at any time and count
// from the next step. A collider is active while its component is active and enabled.
//
// Notifications go to the components of the collider's own object (ITriggerHandler, ICollisionHandler),
// so a pick-up collider on a child object is told apart from its parent's.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/vector.h"

namespace platform::physics {

class PhysicsWorld;
class Rigidbody2D;

namespace detail {
struct ColliderState;
struct LocalShape;
}  // namespace detail

class Collider2D : public scene::Component {
public:
    Collider2D();
    ~Collider2D() override;

    /// Reports overlaps instead of colliding.
    bool IsTrigger = false;
    /// The shape's centre in the object's space (before its scale).
    scene::Vector2 Offset;

    /// The rigid body this collider belongs to, or null.
    Rigidbody2D* AttachedRigidbody() const;
    /// True when the world point lies inside the collider as its transform stands now (false while the
    /// collider is inactive).
    bool OverlapPoint(scene::Vector2 point) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Writes the shape in the object's space with `scale` applied.
    virtual void BuildShape(scene::Vector2 scale, detail::LocalShape& out) const = 0;
    /// Appends the numbers the shape is built from (a change of them rebuilds it).
    virtual void AppendShapeKey(std::vector<float>& key) const = 0;

private:
    friend class PhysicsWorld;
    std::unique_ptr<detail::ColliderState> state;
};

}  // namespace platform::physics
