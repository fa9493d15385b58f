#pragma once
// Rigidbody2D: a 2D physics body on an object. Dynamic bodies move under velocity, gravity and contacts
// and write their position and rotation back to their object after each fixed step; kinematic bodies move
// by their velocity only (and write back likewise) and push dynamic ones; static bodies stay where their
// object puts them. Every body first takes its object's world position and rotation before each step, so
// a transform write or a tween teleports it. The colliders of its object and of its descendants (those
// without a body of their own) belong to it. It is active while its component is active and enabled.
//
// Fields may change at any time and count from the next step. The world's gravity is zero unless set
// (PhysicsWorld::SetGravity); a dynamic body's mass is Mass, spread by its colliders' areas.

#include <memory>

#include "platform/scene/component.h"
#include "platform/scene/vector.h"

namespace platform::physics {

class PhysicsWorld;

namespace detail {
struct BodyState;
}  // namespace detail

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public scene::Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType = RigidbodyType2D::Dynamic;
    float GravityScale = 1;
    /// Contacts do not turn the body.
    bool FixedRotation = false;
    float Mass = 1;
    /// Slows the body's velocity over time (0: never).
    float LinearDrag = 0;

    /// World units per second.
    scene::Vector2 Velocity() const;
    void SetVelocity(scene::Vector2 velocity);
    /// Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<detail::BodyState> state;
};

}  // namespace platform::physics
