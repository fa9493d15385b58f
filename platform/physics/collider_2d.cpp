/*
 * Ties a collider to the scene: enabling and disabling it register and unregister it with the
 * current physics world, while body lookups and point tests read the object's hierarchy and
 * transform afresh on each call.
 */
#include "platform/physics/collider_2d.h"

#include <cmath>
#include <numbers>

#include "platform/physics/internal.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"

namespace platform::physics {

Collider2D::Collider2D() : state(std::make_unique<detail::ColliderState>()) {}

Collider2D::~Collider2D() = default;

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    // Starts at the collider's own object, so the nearest enabled body wins; disabled ones are
    // passed over.
    for (const scene::GameObject* o = &GetGameObject(); o; o = o->Parent())
        for (Rigidbody2D* body : o->GetComponents<Rigidbody2D>())
            if (body->IsActiveAndEnabled()) return body;
    return nullptr;
}

bool Collider2D::OverlapPoint(scene::Vector2 point) const {
    if (!state->serial) return false;
    const scene::Transform& t = GetTransform();
    detail::LocalShape shape;
    BuildShape(t.LossyScale().XY(), shape);
    const scene::Vector2 d = point - t.Position().XY();
    // Negated to undo the object's rotation: at 90 degrees, an offset of (0, 1) becomes (1, 0).
    // Scale is not undone here, because BuildShape has already received it.
    const double r = -static_cast<double>(t.Rotation()) * std::numbers::pi / 180.0;
    const scene::Vector2 local{static_cast<float>(std::cos(r) * d.x - std::sin(r) * d.y),
                               static_cast<float>(std::sin(r) * d.x + std::cos(r) * d.y)};
    return shape.Contains(local);
}

void Collider2D::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void Collider2D::OnDisable() {
    PhysicsWorld::Current().Unregister(*this);
}

}  // namespace platform::physics
