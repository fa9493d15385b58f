#pragma once
// Engine side of the physics layer: the per-component state the world keeps, with its Box2D objects.
// Private to platform_physics (Box2D stays inside the platform layer).

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/physics/rigidbody_2d.h"
#include "platform/physics/shape.h"

namespace platform::scene {
class GameObject;
}

namespace platform::physics::detail {

struct ColliderState {
    /// Non-zero while the collider is active; also its activation order.
    std::uint32_t serial = 0;

    // The body it belongs to, re-resolved when bodies come or go or its parent changes.
    Rigidbody2D* body = nullptr;
    const scene::GameObject* parentSeen = nullptr;
    std::uint64_t bodyGeneration = ~0ull;

    // The shape in the object's space and its Box2D forms (no skin radius: overlaps are exact).
    std::vector<float> key;
    scene::Vector2 scale;
    bool shapeBuilt = false;
    std::uint64_t shapeVersion = 0;
    LocalShape local;
    std::vector<b2PolygonShape> polygons;
    b2CircleShape circle;

    // Where it stands in the world at this step.
    b2Transform xf;
    /// World rotation in degrees, as the transform gives it.
    float angle = 0;
    b2AABB aabb;
    float z = 0;
    /// Its node in the world's tree of collider bounds (-1: none yet).
    int proxy = -1;
    bool trigger = false;

    // Solid colliders: fixtures on a rigid body's Box2D body, or on a static body of their own.
    b2Body* fixtureBody = nullptr;
    std::vector<b2Fixture*> fixtures;
    std::vector<float> fixtureKey;
    b2Body* ownBody = nullptr;
    float ownX = 0, ownY = 0, ownAngle = 0;
};

struct BodyState {
    b2Body* body = nullptr;
    /// The object's pose as the world last set or read it.
    float x = 0, y = 0, angle = 0;
    std::uint64_t movedAtStep = 0;
    bool massDirty = true;
    // Settings as last applied to Box2D.
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    bool fixedRotation = false;
    float mass = 1;
    float drag = 0;
    // Velocities kept while the body is inactive.
    scene::Vector2 velocity;
    float angularVelocity = 0;
};

}  // namespace platform::physics::detail
