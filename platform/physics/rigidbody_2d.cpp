/*
 * Keeps both velocities in the component's own state and passes them on to the physics body while
 * one exists, so they can be set before there is a body and are read from the simulation
 * afterwards. Enabling and disabling enter and remove the component in the current physics world.
 */
#include "platform/physics/rigidbody_2d.h"

#include <numbers>

#include "platform/physics/internal.h"
#include "platform/physics/physics_world.h"

namespace platform::physics {

namespace {
constexpr float kDegrees = static_cast<float>(180.0 / std::numbers::pi);
}

Rigidbody2D::Rigidbody2D() : state(std::make_unique<detail::BodyState>()) {}

Rigidbody2D::~Rigidbody2D() = default;

scene::Vector2 Rigidbody2D::Velocity() const {
    if (!state->body) return state->velocity;
    const b2Vec2 v = state->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(scene::Vector2 velocity) {
    state->velocity = velocity;
    if (state->body) state->body->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::AngularVelocity() const {
    if (!state->body) return state->angularVelocity;
    // The body counts in radians, so the value is converted both here and in SetAngularVelocity.
    return state->body->GetAngularVelocity() * kDegrees;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    state->angularVelocity = degreesPerSecond;
    if (state->body) state->body->SetAngularVelocity(degreesPerSecond / kDegrees);
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void Rigidbody2D::OnDisable() {
    PhysicsWorld::Current().Unregister(*this);
}

}  // namespace platform::physics
