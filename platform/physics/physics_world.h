#pragma once
// PhysicsWorld: the per-run 2D physics (RunContext::Get). It adds itself to the main loop's fixed step
// after the components' FixedUpdate, so each fixed step runs FixedUpdate, then this step, then this
// step's notifications. A step:
//   1. every body and collider takes its object's world transform (position, rotation, scale);
//   2. Box2D steps the solid colliders (dynamic bodies against anything; two non-dynamic bodies make no
//      contact), and dynamic and kinematic bodies write their transforms back;
//   3. collisions are read from the touching contacts, and trigger overlaps are computed by this layer
//      from the colliders' shapes, for every body kind: a pair of colliders counts when at least one is a
//      trigger, at least one belongs to a rigid body (of any type) and they do not belong to the same
//      body (two colliders without bodies are scenery and never report to each other);
//   4. the change from the previous step is delivered, after the step: collision exits, trigger exits,
//      collision enters, trigger enters, then a trigger stay for every overlapping pair (the pair's first
//      step included); pairs in the order the colliders became active. Each side's object is told with
//      the other collider; a side deactivated by an earlier handler is skipped.
// Moving, teleporting or activating a collider into an overlap thus gives an enter at the next step. An
// overlap or contact that ends because a collider (or its body) was deactivated, destroyed or unloaded
// ends silently. A handler that throws goes to the exception report; the others still run.
//
// Determinism: the same scene and inputs give the same results, step for step.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/run_context.h"
#include "platform/scene/vector.h"

namespace platform::physics {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld {
public:
    /// The hook's order in the Fixed phase (the scene's FixedUpdate runs at 0).
    static constexpr int HookOrder = 100;

    explicit PhysicsWorld(core::RunContext& context);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Current();

    scene::Vector2 Gravity() const;
    void SetGravity(scene::Vector2 gravity);
    std::uint64_t StepCount() const;

    /// Every active collider containing the world point (triggers included), nearest to the camera first
    /// (lowest world z), then the one activated last.
    std::vector<Collider2D*> OverlapPointAll(scene::Vector2 point) const;
    /// The first of OverlapPointAll, or null.
    Collider2D* OverlapPoint(scene::Vector2 point) const;

    /// One fixed step (the hook's body).
    void Step();

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    struct Impl;

    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);

    std::unique_ptr<Impl> impl;
};

}  // namespace platform::physics
