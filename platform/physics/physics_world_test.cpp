// 2D physics on the fixed step: transforms taken before each step and written back after it, trigger
// overlaps for every body kind, collisions, silent ends on deactivation and unload, notifications after
// the step with the other collider, point queries, and determinism.

#include "platform/physics/physics_world.h"

#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/contact_handlers.h"
#include "platform/physics/polygon_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_test_fixture.h"

namespace platform::physics {
namespace {

using scene::GameObject;
using scene::Vector2;
using scene::Vector3;
using scene::testing::Lines;

/// Logs "<object> <notification> <other object>" with the step it came in, and its FixedUpdate.
class Contacts : public scene::Component, public ITriggerHandler, public ICollisionHandler {
public:
    explicit Contacts(Lines* log, bool logFixedUpdate = false) : log(log), logFixedUpdate(logFixedUpdate) {}
    std::function<void(Collider2D&)> OnEnter;

    void OnTriggerEnter2D(Collider2D& other) override {
        Note("enter", other);
        if (OnEnter) OnEnter(other);
    }
    void OnTriggerStay2D(Collider2D& other) override { Note("stay", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("exit", other); }
    void OnCollisionEnter2D(Collider2D& other) override { Note("hit", other); }
    void OnCollisionExit2D(Collider2D& other) override { Note("part", other); }

protected:
    void FixedUpdate() override {
        if (logFixedUpdate)
            log->push_back("fixed " + std::to_string(PhysicsWorld::Current().StepCount() + 1));
    }

private:
    void Note(const char* what, Collider2D& other) {
        const bool inFixed = core::RunContext::Current().Loop().CurrentPhase() == core::Phase::Fixed;
        log->push_back(Name() + " " + what + " " + other.Name() +
                       (inFixed ? "" : " (outside the fixed step)"));
    }
    Lines* log;
    bool logFixedUpdate;
};

class Physics : public scene::testing::SceneTest {
protected:
    Lines log;
    void SetUp() override { loop.SetFrameLength(core::MainLoop::FixedStep); }  // one step per frame

    GameObject& Box(const char* name, Vector2 at, Vector2 size, bool trigger, GameObject* parent = nullptr,
                    bool active = true) {
        GameObject& o = GameObject::Create(name, parent, false);
        o.GetTransform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.Size = size;
        box.IsTrigger = trigger;
        o.AddComponent<Contacts>(&log);
        if (active) o.SetActive(true);
        return o;
    }
    Rigidbody2D& Body(GameObject& o, RigidbodyType2D type) {
        auto& body = o.AddComponent<Rigidbody2D>();
        body.BodyType = type;
        return body;
    }
    Lines Take() { return std::exchange(log, {}); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) loop.RunFrame();
    }
};

TEST_F(Physics, MovingTeleportingOrActivatingIntoATriggerEntersAtTheNextStepForEveryBodyKind) {
    struct Case {
        const char* name;
        // The mover's body, and whether the zone carries a kinematic body instead (the mover having none).
        std::optional<RigidbodyType2D> moverBody;
        bool moverOnChildOfBody;
    };
    const Case cases[] = {
        {"dynamic", RigidbodyType2D::Dynamic, false},
        {"kinematic", RigidbodyType2D::Kinematic, false},
        {"static", RigidbodyType2D::Static, false},
        {"no body of its own (the zone has one)", std::nullopt, false},
        {"on a child of a kinematic body", RigidbodyType2D::Kinematic, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& zone = Box("Zone", {0, 0}, {2, 2}, true);
        if (!k.moverBody) Body(zone, RigidbodyType2D::Kinematic);
        GameObject* root = nullptr;
        GameObject* mover = nullptr;
        if (k.moverOnChildOfBody) {
            root = &GameObject::Create("Rig");
            root->GetTransform().SetPosition({10, 0});
            Body(*root, *k.moverBody);
            mover = &Box("Mover", {10, 0}, {1, 1}, false, root);
        } else {
            mover = &Box("Mover", {10, 0}, {1, 1}, false);
            if (k.moverBody) Body(*mover, *k.moverBody);
        }
        scene::Transform& moved = (root ? *root : *mover).GetTransform();
        Step(2);
        EXPECT_EQ(Take(), Lines{});

        moved.SetPosition({0.5f, 0});  // a transform write: a teleport
        EXPECT_EQ(Take(), Lines{}) << "nothing before the next step";
        Step();
        EXPECT_EQ(Take(),
                  (Lines{"Zone enter Mover", "Mover enter Zone", "Zone stay Mover", "Mover stay Zone"}));
        Step(2);
        EXPECT_EQ(Take(),
                  (Lines{"Zone stay Mover", "Mover stay Zone", "Zone stay Mover", "Mover stay Zone"}));

        // Moving a little each frame (as a tween does) until it leaves.
        for (int i = 0; i < 4; ++i) {
            moved.SetPosition({0.5f + 0.5f * static_cast<float>(i + 1), 0});
            Step();
        }
        const Lines moving = Take();
        ASSERT_FALSE(moving.empty());
        EXPECT_EQ(moving[moving.size() - 2], "Zone exit Mover");
        EXPECT_EQ(moving.back(), "Mover exit Zone");

        // Activating a collider that already stands inside.
        mover->SetActive(false);
        moved.SetPosition({0, 0.5f});
        Step();
        mover->SetActive(true);
        EXPECT_EQ(Take(), Lines{});
        Step();
        EXPECT_EQ(Take(),
                  (Lines{"Zone enter Mover", "Mover enter Zone", "Zone stay Mover", "Mover stay Zone"}));
        scene::Destroy(zone);
        scene::Destroy(root ? *root : *mover);
        Step();
        Take();
    }
}

TEST_F(Physics, ScenerySeesNoSceneryAndABodySeesNoneOfItsOwnColliders) {
    // Two colliders without bodies (a star lying in a grass area) never report to each other.
    Box("Grass", {0, 0}, {6, 6}, true);
    Box("Star", {1, 1}, {1, 1}, true);
    // A body whose two colliders overlap each other: no report between them either.
    GameObject& avatar = Box("Avatar", {10, 0}, {1, 1}, false);
    Body(avatar, RigidbodyType2D::Dynamic);
    Box("CollectionCollider", {10, 0}, {1, 1}, true, &avatar);
    Step(2);
    EXPECT_EQ(Take(), Lines{});
    avatar.GetTransform().SetPosition({1, 1});
    Step();
    const Lines lines = Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Grass enter Avatar"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Star enter CollectionCollider"), 1);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Grass enter Star"), std::string::npos);
        EXPECT_EQ(line.find("Avatar enter CollectionCollider"), std::string::npos);
    }
}

TEST_F(Physics, AnOverlapEndedByDeactivationDestructionOrUnloadEndsSilently) {
    struct Case {
        const char* name;
        std::function<void(GameObject& mover)> end;
        Lines remaining;  // a destroyed one stands until the end of the frame
    };
    const Case cases[] = {
        {"object deactivated", [](GameObject& m) { m.SetActive(false); }, {}},
        {"collider disabled", [](GameObject& m) { m.GetComponent<Collider2D>()->SetEnabled(false); }, {}},
        {"body disabled", [](GameObject& m) { m.GetComponent<Rigidbody2D>()->SetEnabled(false); }, {}},
        {"object destroyed", [](GameObject& m) { scene::Destroy(m); }, {"Zone stay Mover"}},
        {"collider destroyed",
         [](GameObject& m) { scene::Destroy(*m.GetComponent<Collider2D>()); },
         {"Zone stay Mover", "Mover stay Zone"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& zone = Box("Zone", {0, 0}, {2, 2}, true);
        GameObject& mover = Box("Mover", {0, 0}, {1, 1}, false);
        Body(mover, RigidbodyType2D::Kinematic);
        const scene::Handle<GameObject> moverHandle(&mover);  // reads empty once the mover is removed
        Step();
        ASSERT_EQ(Take().size(), 4u);
        k.end(mover);
        Step(3);
        EXPECT_EQ(Take(), k.remaining);
        scene::Destroy(zone);
        if (GameObject* m = moverHandle.Get()) scene::Destroy(*m);
        Step();
        Take();
    }

    // A scene load: every old object goes without a notification.
    scene::SceneManager::RegisterScene("Location", [this](scene::Scene&) {
        Body(Box("Avatar", {0, 0}, {1, 1}, false), RigidbodyType2D::Dynamic);
        Box("Zone", {0, 0}, {2, 2}, true);
        Box("Wall", {0.9f, 0}, {1, 4}, false);
    });
    scene::SceneManager::RegisterScene("Activity", [](scene::Scene&) { GameObject::Create("View"); });
    scene::SceneManager::LoadScene("Location");
    Step(3);
    EXPECT_FALSE(Take().empty());
    scene::SceneManager::LoadScene("Activity");
    Step();  // the load happens at the end of this frame, after its step
    for (const std::string& line : Take())
        EXPECT_TRUE(line.find(" exit ") == std::string::npos && line.find(" part ") == std::string::npos)
            << line;
    Step(3);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(Physics, ABodyMovingFromOneTriggerIntoAnotherInOneStepExitsBeforeItEnters) {
    Box("Pond", {0, 0}, {2, 2}, true);
    Box("Meadow", {10, 0}, {2, 2}, true);
    GameObject& mover = Box("Mover", {0, 0}, {1, 1}, false);
    Body(mover, RigidbodyType2D::Kinematic);
    Step();
    Take();
    mover.GetTransform().SetPosition({10, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"Pond exit Mover", "Mover exit Pond", "Meadow enter Mover", "Mover enter Meadow",
                             "Meadow stay Mover", "Mover stay Meadow"}));
}

TEST_F(Physics, NotificationsComeAfterTheStepAndNameTheOtherColliderOnItsOwnObject) {
    // The explorer: a dynamic body with a solid collider, and a trigger child for picking things up.
    GameObject& avatar = GameObject::Create("Avatar", nullptr, false);
    avatar.GetTransform().SetPosition({-5, 0});
    Body(avatar, RigidbodyType2D::Dynamic).FixedRotation = true;
    avatar.AddComponent<CircleCollider2D>().Radius = 0.5f;
    avatar.AddComponent<Contacts>(&log, true);
    GameObject& pickup = GameObject::Create("CollectionCollider", avatar, false);
    auto& pickupCollider = pickup.AddComponent<CircleCollider2D>();
    pickupCollider.Radius = 0.25f;
    pickupCollider.IsTrigger = true;
    pickupCollider.Offset = {0.5f, 0};
    pickup.AddComponent<Contacts>(&log);
    pickup.SetActive(true);
    avatar.SetActive(true);
    Box("Star", {0, 0}, {0.5f, 0.5f}, true);
    Step();
    Take();

    // A component that moves the avatar in FixedUpdate: the move counts in the same step.
    avatar.GetTransform().SetPosition({-0.875f, 0});  // the pick-up reaches the star, the body does not
    Step();
    EXPECT_EQ(Take(), (Lines{"fixed 2", "CollectionCollider enter Star", "Star enter CollectionCollider",
                             "CollectionCollider stay Star", "Star stay CollectionCollider"}));
    avatar.GetTransform().SetPosition({-0.5f, 0});  // now the body too
    Step();
    EXPECT_EQ(Take(),
              (Lines{"fixed 3", "Avatar enter Star", "Star enter Avatar", "Avatar stay Star",
                     "Star stay Avatar", "CollectionCollider stay Star", "Star stay CollectionCollider"}));

    // A handler that deactivates the other side: that side is not told; a throwing handler is reported.
    avatar.GetTransform().SetPosition({-5, 0});
    Step();
    Take();
    Box("Gem", {-5, 3}, {0.5f, 0.5f}, true);
    pickup.GetComponent<Contacts>()->OnEnter = [](Collider2D& other) {
        other.GetGameObject().SetActive(false);
        throw std::runtime_error("pickup failed");
    };
    pickup.GetTransform().SetPosition({-5.5f, 3});
    Step();
    EXPECT_EQ(Take(), (Lines{"fixed 5", "CollectionCollider enter Gem"}));
    ASSERT_EQ(context.Exceptions().Entries().size(), 1u);
    EXPECT_NE(context.Exceptions().Entries()[0].find("pickup failed"), std::string::npos);
}

TEST_F(Physics, BodiesMoveByVelocityWriteBackAndCollideWithSolidColliders) {
    GameObject& ball = Box("Ball", {0, 0}, {1, 1}, false);
    Rigidbody2D& body = Body(ball, RigidbodyType2D::Dynamic);
    body.FixedRotation = true;
    body.SetVelocity({5, 0});
    GameObject& ghost = Box("Ghost", {0, 5}, {1, 1}, false);
    Body(ghost, RigidbodyType2D::Kinematic).SetVelocity({5, 0});
    Box("Wall", {4, 0}, {1, 10}, false);  // scenery: no body

    Step(10);  // 0.2 s at 5 units per second
    EXPECT_NEAR(ball.GetTransform().Position().x, 1.0f, 1e-3);
    EXPECT_NEAR(ghost.GetTransform().Position().x, 1.0f, 1e-3);
    EXPECT_EQ(Take(), Lines{});

    // The dynamic ball hits the wall and stops at it; the kinematic ghost passes through without a contact.
    Step(40);
    EXPECT_EQ(Take(), (Lines{"Ball hit Wall", "Wall hit Ball"}));
    EXPECT_NEAR(ball.GetTransform().Position().x, 3.0f, 0.05f);
    EXPECT_NEAR(ghost.GetTransform().Position().x, 5.0f, 1e-3) << "through the wall's place unhindered";
    body.SetVelocity({-5, 0});
    Step(3);
    EXPECT_EQ(Take(), (Lines{"Ball part Wall", "Wall part Ball"}));

    // Moving a parent carries a body along at the next step.
    GameObject& cart = GameObject::Create("Cart");
    ball.SetParent(cart);
    body.SetVelocity({0, 0});
    const Vector3 before = ball.GetTransform().Position();
    cart.GetTransform().SetPosition({0, -20});
    Step();
    EXPECT_NEAR(ball.GetTransform().Position().y, before.y - 20, 1e-3);
    EXPECT_NEAR(body.Velocity().x, 0, 1e-6);
}

TEST_F(Physics, PointQueriesSeeCollidersAsTheyStandNow) {
    GameObject& diamond = Box("Diamond", {0, 0}, {2, 2}, false);
    diamond.GetTransform().SetLocalRotation(45);
    GameObject& coin = GameObject::Create("Coin");
    coin.GetTransform().SetPosition({5, 0, -1});
    coin.GetTransform().SetLocalScale({2, 1, 1});
    coin.AddComponent<CircleCollider2D>().Radius = 1;  // the larger scale applies: radius 2
    GameObject& ell = GameObject::Create("Ell");
    ell.GetTransform().SetPosition({5, 0, 0});
    ell.AddComponent<PolygonCollider2D>().Points = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    struct Case {
        Vector2 point;
        std::vector<std::string> hits;  // nearest (lowest z) first
    };
    const Case cases[] = {
        {{0, 1.3f}, {"Diamond"}},  // inside the rotated square's top corner
        {{0.9f, 0.9f}, {}},        // inside the unrotated square, outside the diamond
        {{6.5f, 0.5f}, {"Coin", "Ell"}},
        {{6.2f, 1.2f}, {"Coin"}},  // the Ell's missing quarter
        {{8.5f, 0}, {}},
    };
    PhysicsWorld& world = PhysicsWorld::Current();
    for (const Case& k : cases) {
        std::vector<std::string> names;
        for (Collider2D* c : world.OverlapPointAll(k.point)) names.push_back(c->Name());
        EXPECT_EQ(names, k.hits) << k.point.x << "," << k.point.y;
    }
    EXPECT_EQ(world.OverlapPoint({6.5f, 0.5f})->Name(), "Coin");
    coin.SetActive(false);
    EXPECT_EQ(world.OverlapPoint({6.5f, 0.5f})->Name(), "Ell");
    EXPECT_FALSE(coin.GetComponent<Collider2D>()->OverlapPoint({5, 0}));
}

/// A pile of bodies in a closed box; the hash of every position and angle after the steps.
std::uint64_t RunPile(int steps) {
    core::RunContext context;
    context.Loop().SetFrameLength(core::MainLoop::FixedStep);
    PhysicsWorld::Current().SetGravity({0, -9.81f});
    auto wall = [](Vector2 at, Vector2 size) {
        GameObject& o = GameObject::Create("Wall");
        o.GetTransform().SetPosition(at);
        o.AddComponent<BoxCollider2D>().Size = size;
    };
    wall({0, -10}, {22, 1});
    wall({0, 10}, {22, 1});
    wall({-10.5f, 0}, {1, 20});
    wall({10.5f, 0}, {1, 20});
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 24; ++i) {
        GameObject& o = GameObject::Create("Body");
        o.GetTransform().SetPosition(
            {-8 + static_cast<float>(i % 8) * 2.1f, -4 + static_cast<float>(i / 8) * 2.5f});
        o.GetTransform().SetLocalRotation(static_cast<float>(i) * 7);
        if (i % 2)
            o.AddComponent<CircleCollider2D>().Radius = 0.6f;
        else
            o.AddComponent<BoxCollider2D>().Size = {1, 0.8f};
        o.AddComponent<Rigidbody2D>().SetVelocity({static_cast<float>(i % 5) - 2, static_cast<float>(i % 3)});
        bodies.push_back(&o);
    }
    for (int i = 0; i < steps; ++i) context.Loop().RunFrame();
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int b = 0; b < 4; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xff)) * 1099511628211ull;
    };
    for (GameObject* o : bodies) {
        const Vector3 p = o->GetTransform().Position();
        mix(p.x);
        mix(p.y);
        mix(o->GetTransform().Rotation());
    }
    return hash;
}

TEST(PhysicsDeterminism, TheSameSceneGivesTheSameResultStepForStep) {
    const std::uint64_t first = RunPile(300);
    EXPECT_EQ(RunPile(300), first);
    EXPECT_NE(RunPile(299), first);
    EXPECT_EQ(first, 13272891241936031013ull) << "golden hash: the same on every build of this code";
}

}  // namespace
}  // namespace platform::physics
