/*
 * Runs 2D physics at a fixed step: Box2D moves solid shapes and makes contacts, while trigger
 * overlaps are tested here with a bounds tree. Register and Unregister link components to engine
 * state, and Step carries data from transforms into Box2D, back out to transforms, and then into
 * pair lists. Overlaps and contacts are kept as sorted pairs of collider serials; comparing this
 * step's list with the previous one yields enters and exits. Bodies must be synced before
 * colliders and masses set after both, because fixtures are placed relative to body poses and
 * alter mass. Handlers run last, since they may add or remove the objects the earlier loops walk.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "platform/physics/collider_2d.h"
#include "platform/physics/contact_handlers.h"
#include "platform/physics/internal.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/game_object.h"

namespace platform::physics {

namespace {

using detail::BodyState;
using detail::ColliderState;
using scene::Vector2;

// Transforms work in degrees and Box2D in radians: multiply by this on the way in, divide on the
// way out.
constexpr float kRadians = static_cast<float>(std::numbers::pi / 180.0);
// Seconds per step: a body moving at 5 units per second advances 0.1 units in one.
constexpr float kStep = 0.02f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kFriction = 0.4f;

using PairKey = std::uint64_t;

// Gives the same key for both argument orders by putting the smaller serial in the high half:
// KeyOf(7, 3) and KeyOf(3, 7) are both (3 << 32) | 7. Sorting keys therefore sorts pairs by
// activation order.
PairKey KeyOf(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<PairKey>(a) << 32) | b;
}
std::uint32_t First(PairKey k) {
    return static_cast<std::uint32_t>(k >> 32);
}
std::uint32_t Second(PairKey k) {
    return static_cast<std::uint32_t>(k & 0xffffffffu);
}

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    // Reached only for a value outside the enumerators.
    return b2_dynamicBody;
}

b2Vec2 Rotate(b2Vec2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

/// Sorted `before` and `after`: keys only in `before` go to `gone`, keys only in `after` to `added`.
void Diff(const std::vector<PairKey>& before, const std::vector<PairKey>& after, std::vector<PairKey>& gone,
          std::vector<PairKey>& added) {
    gone.clear();
    added.clear();
    // Both inputs must be sorted or the result is meaningless. With before {A, B} and after {B,
    // C}, gone becomes {A} and added {C}.
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
}

// Forgets the pairs of one collider. A pair missing from the previous step's list cannot show up
// as gone in the next Diff, which is what makes a deactivation end silently. Erasing keeps the
// remaining keys sorted.
void Purge(std::vector<PairKey>& pairs, std::uint32_t serial) {
    std::erase_if(pairs, [serial](PairKey k) { return First(k) == serial || Second(k) == serial; });
}

}  // namespace

struct PhysicsWorld::Impl {
    // Gravity is zero until SetGravity is called.
    explicit Impl(core::RunContext& context) : loop(context.Loop()), world(b2Vec2(0, 0)) {}

    core::MainLoop& loop;
    core::Subscription hook;
    b2World world;
    std::uint64_t steps = 0;
    // Starts at 1 because serial 0 marks an inactive collider.
    std::uint32_t nextSerial = 1;
    // Goes up whenever a body is registered or unregistered, telling colliders that their cached
    // body may be out of date.
    std::uint64_t bodyGeneration = 0;

    // Neither list owns its components; Unregister must take a component out before it dies.
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;  // in activation order
    // Lets Notify turn a serial back into a collider and find out whether it is still active.
    std::unordered_map<std::uint32_t, Collider2D*> bySerial;

    std::vector<PairKey> triggerPairs, collisionPairs;  // the previous step's, sorted
    /// Bounds of every active collider, for finding trigger overlaps without testing every pair.
    b2DynamicTree tree;

    // Scratch kept between steps so a step allocates nothing once warm.
    std::vector<float> key;
    std::vector<PairKey> nextTriggers, nextCollisions, goneTriggers, newTriggers, goneCollisions,
        newCollisions;
    // Shared by BuildShape and CreateFixtures, which clear it before each polygon.
    std::vector<b2Vec2> points;

    // ---- per step ----
    void SyncBody(Rigidbody2D& rb);
    void SyncCollider(Collider2D& c);
    void Place(Collider2D& c);
    void BuildShape(Collider2D& c, Vector2 scale);
    void SyncFixtures(Collider2D& c);
    void CreateFixtures(Collider2D& c, b2Body* target, b2Vec2 offset, float angle);
    void DropFixtures(ColliderState& s);
    void DropOwnBody(ColliderState& s);
    void FixMass(Rigidbody2D& rb);
    void WriteBack(Rigidbody2D& rb);
    void FindTriggers();
    void FindCollisions();
    static bool Overlap(const ColliderState& a, const ColliderState& b);
    void Deliver();
    // Tells both sides of a pair: handlers on A's object hear about B, then handlers on B's object
    // hear about A.
    template <class Handler, class Call>
    void Notify(std::uint32_t serialA, std::uint32_t serialB, Call call);
    Rigidbody2D* Resolve(const Collider2D& c) const { return c.AttachedRigidbody(); }
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(core::RunContext& context) : impl(std::make_unique<Impl>(context)) {
    impl->world.SetAllowSleeping(true);
    impl->hook = impl->loop.AddHook(core::Phase::Fixed, HookOrder, [this] { Step(); });
}

// Defined here, where Impl is a complete type, as unique_ptr needs for deletion.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() {
    return core::RunContext::Current().Get<PhysicsWorld>();
}

Vector2 PhysicsWorld::Gravity() const {
    const b2Vec2 g = impl->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vector2 gravity) {
    impl->world.SetGravity({gravity.x, gravity.y});
}

// Step raises the count before doing anything else, so notification handlers see the current
// step's number, while FixedUpdate, which runs earlier, still sees the previous one.
std::uint64_t PhysicsWorld::StepCount() const {
    return impl->steps;
}

// Creates the Box2D body from the object's present pose and the velocities kept in the state. The
// settings and pose are recorded as applied, so the next SyncBody finds no difference unless
// something changes in between.
void PhysicsWorld::Register(Rigidbody2D& rb) {
    BodyState& s = *rb.state;
    if (s.body) return;
    const scene::Transform& t = rb.GetTransform();
    const scene::Vector3 p = t.Position();
    b2BodyDef def;
    def.type = ToBox2D(rb.BodyType);
    def.position = {p.x, p.y};
    def.angle = t.Rotation() * kRadians;
    def.fixedRotation = rb.FixedRotation;
    def.gravityScale = rb.GravityScale;
    def.linearDamping = rb.LinearDrag;
    def.linearVelocity = {s.velocity.x, s.velocity.y};
    def.angularVelocity = s.angularVelocity * kRadians;
    s.body = impl->world.CreateBody(&def);
    s.x = p.x;
    s.y = p.y;
    s.angle = t.Rotation();
    s.type = rb.BodyType;
    s.gravityScale = rb.GravityScale;
    s.fixedRotation = rb.FixedRotation;
    s.drag = rb.LinearDrag;
    s.mass = rb.Mass;
    // Fixtures are attached only in the next step, so the mass can't be worked out yet.
    s.massDirty = true;
    impl->bodies.push_back(&rb);
    ++impl->bodyGeneration;
}

void PhysicsWorld::Unregister(Rigidbody2D& rb) {
    BodyState& s = *rb.state;
    if (!s.body) return;
    // Velocities are saved before the Box2D body is destroyed, so that Register can restore them.
    const b2Vec2 v = s.body->GetLinearVelocity();
    s.velocity = {v.x, v.y};
    s.angularVelocity = s.body->GetAngularVelocity() / kRadians;
    // Fixtures on this body go with it; the colliders that held them attach elsewhere at the next step.
    // Their overlaps and contacts end with the body, silently, as a deactivated collider's do.
    for (Collider2D* c : impl->colliders) {
        ColliderState& cs = *c->state;
        if (cs.body == &rb) {
            Purge(impl->triggerPairs, cs.serial);
            Purge(impl->collisionPairs, cs.serial);
        }
        // Destroying a Box2D body destroys its fixtures too. The pointers are dropped here so that
        // DropFixtures never touches freed ones.
        if (cs.fixtureBody == s.body) {
            cs.fixtureBody = nullptr;
            cs.fixtures.clear();
            cs.fixtureKey.clear();
        }
    }
    impl->world.DestroyBody(s.body);
    s.body = nullptr;
    std::erase(impl->bodies, &rb);
    ++impl->bodyGeneration;
}

// Gives the collider a fresh serial on each activation, so pairs from an earlier activation don't
// match it and a renewed overlap counts as an enter. The impossible generation and the cleared
// shape flag force a full rebuild at the next step, which also creates its tree node.
void PhysicsWorld::Register(Collider2D& c) {
    ColliderState& s = *c.state;
    if (s.serial) return;
    s.serial = impl->nextSerial++;
    s.bodyGeneration = ~0ull;
    s.shapeBuilt = false;
    impl->colliders.push_back(&c);
    impl->bySerial[s.serial] = &c;
}

// Fixtures go before the collider's own static body, and the pairs are purged while the serial is
// still known. Setting the serial to 0 last makes a second call do nothing.
void PhysicsWorld::Unregister(Collider2D& c) {
    ColliderState& s = *c.state;
    if (!s.serial) return;
    impl->DropFixtures(s);
    impl->DropOwnBody(s);
    if (s.proxy >= 0) impl->tree.DestroyProxy(s.proxy);
    s.proxy = -1;
    Purge(impl->triggerPairs, s.serial);
    Purge(impl->collisionPairs, s.serial);
    impl->bySerial.erase(s.serial);
    std::erase(impl->colliders, &c);
    s.serial = 0;
    s.body = nullptr;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vector2 point) const {
    std::vector<Collider2D*> hits;
    for (Collider2D* c : impl->colliders)
        if (c->OverlapPoint(point)) hits.push_back(c);
    // Lowest z comes first; at equal z the higher serial, activated later, wins. Serials differ
    // between active colliders, so the order is fully decided.
    std::stable_sort(hits.begin(), hits.end(), [](Collider2D* a, Collider2D* b) {
        const float za = a->GetTransform().Position().z, zb = b->GetTransform().Position().z;
        if (za != zb) return za < zb;
        return a->state->serial > b->state->serial;
    });
    return hits;
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point) const {
    const auto hits = OverlapPointAll(point);
    return hits.empty() ? nullptr : hits.front();
}

void PhysicsWorld::Step() {
    Impl& w = *impl;
    ++w.steps;
    for (Rigidbody2D* rb : w.bodies) w.SyncBody(*rb);
    for (Collider2D* c : w.colliders) w.SyncCollider(*c);
    for (Rigidbody2D* rb : w.bodies) w.FixMass(*rb);

    w.world.Step(kStep, kVelocityIterations, kPositionIterations);

    for (Rigidbody2D* rb : w.bodies) w.WriteBack(*rb);
    // Colliders were placed before Box2D ran, so those whose body has just moved are placed again;
    // otherwise trigger tests would use their old positions.
    for (Collider2D* c : w.colliders) {
        const Rigidbody2D* body = c->state->body;
        if (body && body->state->movedAtStep == w.steps) w.Place(*c);
    }
    w.FindCollisions();
    w.FindTriggers();
    w.Deliver();
}

// ---- Impl: before the step ----

void PhysicsWorld::Impl::SyncBody(Rigidbody2D& rb) {
    BodyState& s = *rb.state;
    b2Body& b = *s.body;
    // Settings are compared with the values last applied, so Box2D is called only on a change.
    // Changing the type or fixed rotation makes Box2D recompute mass from the fixtures, hence the
    // dirty flag.
    if (rb.BodyType != s.type) {
        b.SetType(ToBox2D(rb.BodyType));
        s.type = rb.BodyType;
        s.massDirty = true;
    }
    if (rb.GravityScale != s.gravityScale) b.SetGravityScale(s.gravityScale = rb.GravityScale);
    if (rb.FixedRotation != s.fixedRotation) {
        b.SetFixedRotation(s.fixedRotation = rb.FixedRotation);
        s.massDirty = true;
    }
    if (rb.LinearDrag != s.drag) b.SetLinearDamping(s.drag = rb.LinearDrag);
    if (rb.Mass != s.mass) {
        s.mass = rb.Mass;
        s.massDirty = true;
    }
    const scene::Transform& t = rb.GetTransform();
    const scene::Vector3 p = t.Position();
    const float angle = t.Rotation();
    // WriteBack stores the pose exactly as the transform returns it, so a difference here means
    // something other than physics moved the object. The body is teleported with its velocity
    // intact.
    if (p.x != s.x || p.y != s.y || angle != s.angle) {
        b.SetTransform({p.x, p.y}, angle * kRadians);
        // SetTransform alone does not wake a sleeping body.
        if (s.type != RigidbodyType2D::Static) b.SetAwake(true);
        s.x = p.x;
        s.y = p.y;
        s.angle = angle;
    }
}

// Converts the collider's shape into the Box2D forms used for overlap tests. They stay in object
// space with the scale applied; position and rotation come from the transform that Place sets.
void PhysicsWorld::Impl::BuildShape(Collider2D& c, Vector2 scale) {
    ColliderState& s = *c.state;
    c.BuildShape(scale, s.local);
    s.polygons.clear();
    if (s.local.IsCircle) {
        s.circle.m_p = {s.local.Center.x, s.local.Center.y};
        s.circle.m_radius = s.local.Radius;
    } else {
        // Vertices is one flat list cut up by Counts: with counts {4, 3}, the first polygon takes
        // vertices 0 to 3 and the second 4 to 6. Box2D polygons are convex and hold 3 to 8
        // vertices by default, so each piece must fit that.
        std::size_t start = 0;
        for (int count : s.local.Counts) {
            points.clear();
            for (int i = 0; i < count; ++i) {
                const Vector2 v = s.local.Vertices[start + static_cast<std::size_t>(i)];
                points.push_back({v.x, v.y});
            }
            b2PolygonShape polygon;
            polygon.Set(points.data(), count);
            // Box2D gives polygons a thin skin by default, which would report overlaps slightly
            // before the shapes meet.
            polygon.m_radius = 0;
            s.polygons.push_back(polygon);
            start += static_cast<std::size_t>(count);
        }
    }
    s.scale = scale;
    s.shapeBuilt = true;
    // The version is part of the fixture key, so a new shape makes SyncFixtures rebuild the
    // fixtures.
    ++s.shapeVersion;
}

// Takes the object's current pose and updates the collider's bounds and tree node. Needs the shape
// to be built already.
void PhysicsWorld::Impl::Place(Collider2D& c) {
    ColliderState& s = *c.state;
    const scene::Transform& t = c.GetTransform();
    const scene::Vector3 p = t.Position();
    s.angle = t.Rotation();
    s.xf.Set({p.x, p.y}, s.angle * kRadians);
    s.z = p.z;
    bool first = true;
    // The first shape sets the box and later ones widen it, so the bounds cover all the pieces.
    auto grow = [&](const b2Shape& shape) {
        b2AABB box;
        shape.ComputeAABB(&box, s.xf, 0);
        if (first)
            s.aabb = box;
        else
            s.aabb.Combine(box);
        first = false;
    };
    if (s.local.IsCircle) {
        if (s.local.HasArea()) grow(s.circle);
    } else {
        for (const b2PolygonShape& polygon : s.polygons) grow(polygon);
    }
    // With no shape to measure, the bounds shrink to the object's position, so the tree still gets
    // a valid box.
    if (first) s.aabb.lowerBound = s.aabb.upperBound = s.xf.p;
    // The tree stores a raw pointer to the state, which FindTriggers reads back, so the node must
    // be destroyed before the state is.
    if (s.proxy < 0)
        s.proxy = tree.CreateProxy(s.aabb, &s);
    else
        tree.MoveProxy(s.proxy, s.aabb, b2Vec2(0, 0));
}

void PhysicsWorld::Impl::SyncCollider(Collider2D& c) {
    ColliderState& s = *c.state;
    const scene::GameObject& object = c.GetGameObject();
    const Vector2 scale = c.GetTransform().LossyScale().XY();
    key.clear();
    c.AppendShapeKey(key);
    // The key holds the shape's own numbers and the scale is compared separately; moving or
    // rotating an object therefore doesn't rebuild its shape.
    if (!s.shapeBuilt || key != s.key || !(scale == s.scale)) {
        s.key = key;
        BuildShape(c, scale);
    }
    Place(c);
    // Looking up the body is skipped until a body comes or goes or the object gets another parent.
    if (s.bodyGeneration != bodyGeneration || s.parentSeen != object.Parent()) {
        s.body = Resolve(c);
        s.bodyGeneration = bodyGeneration;
        s.parentSeen = object.Parent();
    }
    // The flag is copied so that the whole step uses one value; a handler that changes IsTrigger
    // affects the next step.
    s.trigger = c.IsTrigger;
    if (c.IsTrigger) {
        // Triggers have no fixtures, so Box2D makes no contacts for them; FindTriggers handles
        // them instead.
        DropFixtures(s);
        DropOwnBody(s);
    } else {
        SyncFixtures(c);
    }
}

// Puts a solid collider's fixtures on its rigid body, or on a private static body if it has none,
// and rebuilds them only when the target, shape or relative pose changes.
void PhysicsWorld::Impl::SyncFixtures(Collider2D& c) {
    ColliderState& s = *c.state;
    b2Body* target = nullptr;
    b2Vec2 offset{0, 0};
    float angle = 0;
    if (s.body) {
        DropOwnBody(s);
        const BodyState& body = *s.body->state;
        target = body.body;
        if (&s.body->GetGameObject() != &c.GetGameObject()) {
            // A collider on a descendant: its shape goes onto the body where it stands relative to it.
            const b2Vec2 d = s.xf.p - b2Vec2(body.x, body.y);
            // Turns the world offset into the body's own frame. With a body at (10, 0) rotated 90
            // degrees and a collider at (10, 2), d is (0, 2) and the offset becomes (2, 0).
            offset = Rotate(d, -body.angle * kRadians);
            angle = (s.angle - body.angle) * kRadians;
        }
    } else {
        if (!s.ownBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = s.xf.p;
            def.angle = s.angle * kRadians;
            s.ownBody = world.CreateBody(&def);
        } else if (s.ownX != s.xf.p.x || s.ownY != s.xf.p.y || s.ownAngle != s.angle) {
            s.ownBody->SetTransform(s.xf.p, s.angle * kRadians);
        }
        s.ownX = s.xf.p.x;
        s.ownY = s.xf.p.y;
        s.ownAngle = s.angle;
        target = s.ownBody;
    }
    // For a collider on the body's own object, or on its own static body, offset and angle are 0,
    // so moving it never rebuilds fixtures.
    const float fixtureKey[] = {static_cast<float>(s.shapeVersion), offset.x, offset.y, angle};
    const bool same = s.fixtureBody == target && s.fixtureKey.size() == 4 &&
                      std::equal(s.fixtureKey.begin(), s.fixtureKey.end(), fixtureKey);
    if (same) return;
    // Must come before CreateFixtures, which overwrites fixtureBody and appends to the fixture
    // list.
    DropFixtures(s);
    CreateFixtures(c, target, offset, angle);
    // Stored even when no fixture was made, so a circle without area isn't tried again each step.
    s.fixtureKey.assign(std::begin(fixtureKey), std::end(fixtureKey));
    if (s.body) s.body->state->massDirty = true;
}

void PhysicsWorld::Impl::CreateFixtures(Collider2D& c, b2Body* target, b2Vec2 offset, float angle) {
    ColliderState& s = *c.state;
    s.fixtureBody = target;
    b2FixtureDef def;
    // Equal density gives Box2D the mass distribution; FixMass then scales it to the body's Mass.
    def.density = 1;
    def.friction = kFriction;
    def.restitution = 0;
    // FindCollisions reads this serial to tell which collider a contact belongs to.
    def.userData.pointer = s.serial;
    // Moves a point from the collider's object space into the target body's space.
    auto place = [&](Vector2 v) { return offset + Rotate({v.x, v.y}, angle); };
    if (s.local.IsCircle) {
        if (!s.local.HasArea()) return;
        b2CircleShape circle;
        circle.m_p = place(s.local.Center);
        circle.m_radius = s.local.Radius;
        def.shape = &circle;
        s.fixtures.push_back(target->CreateFixture(&def));
        return;
    }
    std::size_t start = 0;
    for (int count : s.local.Counts) {
        points.clear();
        for (int i = 0; i < count; ++i)
            points.push_back(place(s.local.Vertices[start + static_cast<std::size_t>(i)]));
        b2PolygonShape polygon;
        polygon.Set(points.data(), count);
        def.shape = &polygon;
        s.fixtures.push_back(target->CreateFixture(&def));
        start += static_cast<std::size_t>(count);
    }
}

void PhysicsWorld::Impl::DropFixtures(ColliderState& s) {
    if (s.fixtureBody)
        for (b2Fixture* f : s.fixtures) s.fixtureBody->DestroyFixture(f);
    s.fixtures.clear();
    s.fixtureBody = nullptr;
    s.fixtureKey.clear();
}

void PhysicsWorld::Impl::DropOwnBody(ColliderState& s) {
    if (!s.ownBody) return;
    // The fixtures die with the body, so they are only forgotten here, not destroyed one by one.
    if (s.fixtureBody == s.ownBody) {
        s.fixtures.clear();
        s.fixtureBody = nullptr;
        s.fixtureKey.clear();
    }
    world.DestroyBody(s.ownBody);
    s.ownBody = nullptr;
}

// Gives a dynamic body the mass it asks for while keeping the balance of its fixtures. If they add
// up to mass 2 and Mass is 6, the inertia is multiplied by 3 and the centre stays put.
void PhysicsWorld::Impl::FixMass(Rigidbody2D& rb) {
    BodyState& s = *rb.state;
    if (!s.massDirty) return;
    // Cleared even for non-dynamic bodies, because SyncBody sets it again if the type changes.
    s.massDirty = false;
    if (s.type != RigidbodyType2D::Dynamic) return;
    b2Body& b = *s.body;
    b.ResetMassData();
    b2MassData data;
    b.GetMassData(&data);
    // Box2D needs a positive mass, so zero or negative values become 0.0001.
    const float mass = std::max(rb.Mass, 1e-4f);
    // Without any fixture mass there is nothing to scale, so the body gets no rotational inertia
    // and is centred on its origin.
    if (data.mass > 0) {
        data.I *= mass / data.mass;
    } else {
        data.I = 0;
        data.center = {0, 0};
    }
    data.mass = mass;
    b.SetMassData(&data);
}

// ---- Impl: after the step ----

void PhysicsWorld::Impl::WriteBack(Rigidbody2D& rb) {
    BodyState& s = *rb.state;
    // Box2D doesn't move static or sleeping bodies, so their transforms are left alone.
    if (s.type == RigidbodyType2D::Static || !s.body->IsAwake()) return;
    const b2Vec2 p = s.body->GetPosition();
    const float angle = s.body->GetAngle() / kRadians;
    if (p.x == s.x && p.y == s.y && angle == s.angle) return;
    scene::Transform& t = rb.GetTransform();
    // Physics has no depth, so the object keeps its own z.
    t.SetPosition({p.x, p.y, t.Position().z});
    if (angle != s.angle) t.SetRotation(angle);
    // Keep what the transform reads back, so the next step sees no teleport.
    const scene::Vector3 back = t.Position();
    s.x = back.x;
    s.y = back.y;
    s.angle = t.Rotation();
    // Step looks for this mark to decide which colliders to place again.
    s.movedAtStep = steps;
}

void PhysicsWorld::Impl::FindCollisions() {
    nextCollisions.clear();
    for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
        // The contact list also holds pairs whose bounds overlap but whose shapes don't touch.
        if (!contact->IsTouching() || !contact->IsEnabled()) continue;
        const auto a = static_cast<std::uint32_t>(contact->GetFixtureA()->GetUserData().pointer);
        const auto b = static_cast<std::uint32_t>(contact->GetFixtureB()->GetUserData().pointer);
        if (a && b && a != b) nextCollisions.push_back(KeyOf(a, b));
    }
    std::sort(nextCollisions.begin(), nextCollisions.end());
    // A collider made of several polygons can have several contacts with the same neighbour; they
    // count as one pair.
    nextCollisions.erase(std::unique(nextCollisions.begin(), nextCollisions.end()), nextCollisions.end());
    Diff(collisionPairs, nextCollisions, goneCollisions, newCollisions);
    // The current pairs become the ones the next step compares with, and the old buffer is reused
    // as scratch.
    collisionPairs.swap(nextCollisions);
}

// Compares the pieces of both colliders and stops at the first overlapping combination. A circle
// without area overlaps nothing.
bool PhysicsWorld::Impl::Overlap(const ColliderState& a, const ColliderState& b) {
    auto each = [](const ColliderState& s, auto&& visit) {
        if (s.local.IsCircle) {
            if (s.local.HasArea()) return visit(static_cast<const b2Shape&>(s.circle));
            return false;
        }
        for (const b2PolygonShape& p : s.polygons)
            if (visit(static_cast<const b2Shape&>(p))) return true;
        return false;
    };
    return each(a, [&](const b2Shape& sa) {
        return each(b, [&](const b2Shape& sb) { return b2TestOverlap(&sa, 0, &sb, 0, a.xf, b.xf); });
    });
}

void PhysicsWorld::Impl::FindTriggers() {
    nextTriggers.clear();
    struct Query {
        Impl* world;
        const ColliderState* trigger;
        // The tree calls this for nodes whose stored bounds meet the query box; returning true
        // continues the search.
        bool QueryCallback(int proxy) {
            const auto* other = static_cast<const ColliderState*>(world->tree.GetUserData(proxy));
            const ColliderState& t = *trigger;
            if (other == trigger || !other->local.HasArea()) return true;
            // With triggers 3 and 5 overlapping, the query of 3 records the pair and the query of
            // 5 skips it, so the list needs no removal of duplicates.
            if (other->trigger && other->serial < t.serial)
                return true;                                   // that pair is found from the other side
            if (!t.body && !other->body) return true;          // scenery never reports to scenery
            if (t.body && t.body == other->body) return true;  // nor a body to itself
            // The tree keeps enlarged bounds to make small moves cheap, so the real ones are
            // checked before the costlier shape test.
            if (!b2TestOverlap(t.aabb, other->aabb)) return true;
            if (Overlap(t, *other)) world->nextTriggers.push_back(KeyOf(t.serial, other->serial));
            return true;
        }
    };
    for (Collider2D* c : colliders) {
        const ColliderState& s = *c->state;
        // Only triggers search, so two solid colliders never form a trigger pair.
        if (!s.trigger || !s.local.HasArea()) continue;
        Query query{this, &s};
        tree.Query(&query, s.aabb);
    }
    std::sort(nextTriggers.begin(), nextTriggers.end());
    Diff(triggerPairs, nextTriggers, goneTriggers, newTriggers);
    triggerPairs.swap(nextTriggers);
}

// ---- Impl: notifications ----

template <class Handler, class Call>
void PhysicsWorld::Impl::Notify(std::uint32_t serialA, std::uint32_t serialB, Call call) {
    // Gives null once the collider has been deactivated, so no stale pointer is used.
    auto find = [this](std::uint32_t serial) -> Collider2D* {
        auto it = bySerial.find(serial);
        return it == bySerial.end() ? nullptr : it->second;
    };
    // Side 0 is the lower serial, so the collider activated first is told first.
    for (int side = 0; side < 2; ++side) {
        Collider2D* self = find(side == 0 ? serialA : serialB);
        Collider2D* other = find(side == 0 ? serialB : serialA);
        if (!self || !other) return;
        for (Handler* handler : self->GetGameObject().template GetComponents<Handler>()) {
            // The handler interfaces don't derive from Component, so the cast crosses over to the
            // component to read its state. This happens just before each call because an earlier
            // handler may have disabled it.
            auto* component = dynamic_cast<scene::Component*>(handler);
            if (!component || !component->IsActiveAndEnabled() || component->IsDestroyed()) continue;
            // A handler may have deactivated either collider: the rest of this pair is then skipped.
            if (!find(serialA) || !find(serialB)) return;
            try {
                call(*handler, *other);
            } catch (...) {
                // The exception is reported and the loop goes on, so one failing handler doesn't
                // silence the others.
                loop.Report(std::current_exception());
            }
        }
    }
}

void PhysicsWorld::Impl::Deliver() {
    // New triggers need no check of their own: FindTriggers has already made triggerPairs the
    // current list, which contains them.
    if (goneCollisions.empty() && goneTriggers.empty() && newCollisions.empty() && triggerPairs.empty())
        return;
    // Copies: handlers may activate or deactivate colliders, which edits the pair lists.
    const std::vector<PairKey> collisionExits = goneCollisions, triggerExits = goneTriggers,
                               collisionEnters = newCollisions, triggerEnters = newTriggers,
                               triggerStays = triggerPairs;
    // Exits go out before enters, so an object crossing from one trigger into another in a single
    // step leaves the first before entering the second.
    for (PairKey k : collisionExits)
        Notify<ICollisionHandler>(First(k), Second(k),
                                  [](ICollisionHandler& h, Collider2D& o) { h.OnCollisionExit2D(o); });
    for (PairKey k : triggerExits)
        Notify<ITriggerHandler>(First(k), Second(k),
                                [](ITriggerHandler& h, Collider2D& o) { h.OnTriggerExit2D(o); });
    for (PairKey k : collisionEnters)
        Notify<ICollisionHandler>(First(k), Second(k),
                                  [](ICollisionHandler& h, Collider2D& o) { h.OnCollisionEnter2D(o); });
    for (PairKey k : triggerEnters)
        Notify<ITriggerHandler>(First(k), Second(k),
                                [](ITriggerHandler& h, Collider2D& o) { h.OnTriggerEnter2D(o); });
    // This list includes the pairs that began in this step, so a new overlap gets its enter and
    // then a stay.
    for (PairKey k : triggerStays)
        Notify<ITriggerHandler>(First(k), Second(k),
                                [](ITriggerHandler& h, Collider2D& o) { h.OnTriggerStay2D(o); });
}

}  // namespace platform::physics
