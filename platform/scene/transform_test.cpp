// Transforms: world space through parents, re-parenting, sibling order and replacement by a derived
// transform.

#include "platform/scene/transform.h"

#include "platform/scene/handle.h"
#include "platform/scene/scene_test_fixture.h"

namespace platform::scene::testing {
namespace {

class Transforms : public SceneTest {};

// These are local values, so the resulting world placement also depends on the parents of the
// object.
void Place(GameObject& o, Vector3 position, float rotation, Vector3 scale) {
    Transform& t = o.GetTransform();
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
}

// Each case is checked three ways: local to world, world back to local, and a world position
// written and read again.
TEST_F(Transforms, WorldPositionComposesParentTranslationRotationAndScale) {
    struct Case {
        const char* name;
        Vector3 parentPosition;
        float parentRotation;
        Vector3 parentScale;
        Vector3 childLocal;
        Vector3 expectedWorld;
    };
    // In the last row the child's (1,1,0) is scaled to (2,1,0), turned by 90 degrees to (-1,2,0)
    // and moved by 10 to (9,2,0). Rotating before scaling would end at (8,1,0), so this row pins
    // the order.
    const Case cases[] = {
        {"translation", {10, 5, 1}, 0, Vector3::One(), {1, 2, 3}, {11, 7, 4}},
        {"scale", {0, 0, 0}, 0, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        {"rotation", {0, 0, 0}, 90, Vector3::One(), {1, 0, 0}, {0, 1, 0}},
        {"all three, scale before rotation", {10, 0, 0}, 90, {2, 1, 1}, {1, 1, 0}, {9, 2, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& parent = GameObject::Create("Parent");
        GameObject& child = GameObject::Create("Child", parent);
        Place(parent, k.parentPosition, k.parentRotation, k.parentScale);
        child.GetTransform().SetLocalPosition(k.childLocal);
        const Vector3 world = child.GetTransform().Position();
        EXPECT_TRUE(Approximately(world, k.expectedWorld)) << world.x << "," << world.y << "," << world.z;
        EXPECT_TRUE(Approximately(parent.GetTransform().InverseTransformPoint(world), k.childLocal));
        // The setter has to undo the parent's transform. In the last case, world (3,4,0) less the
        // parent position is (-7,4,0), turned back it is (4,7,0), and divided by the scale it
        // gives local (2,7,0).
        child.GetTransform().SetPosition({3, 4, 0});
        EXPECT_TRUE(Approximately(child.GetTransform().Position(), {3, 4, 0}));
    }
    // A three-level chain: rotations add up, scales multiply.
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B", a);
    GameObject& c = GameObject::Create("C", b);
    Place(a, {0, 0, 0}, 90, {2, 2, 1});
    Place(b, {1, 0, 0}, 90, {1, 1, 1});
    Place(c, {1, 0, 0}, 0, {3, 3, 1});
    // In b, c's (1,0,0) turns to (0,1,0) and shifts to (1,1,0). In a, that doubles to (2,2,0) and
    // turns to (-2,2,0).
    EXPECT_TRUE(Approximately(c.GetTransform().Position(), {-2, 2, 0}));
    EXPECT_FLOAT_EQ(c.GetTransform().Rotation(), 180);
    EXPECT_EQ(c.GetTransform().LossyScale(), (Vector3{6, 6, 1}));
}

TEST_F(Transforms, SetParentKeepsTheWorldPlacementUnlessAskedNotTo) {
    GameObject& from = GameObject::Create("From");
    GameObject& to = GameObject::Create("To");
    GameObject& item = GameObject::Create("Item", from);
    Place(from, {5, 5, 0}, 30, {2, 2, 1});
    Place(to, {-3, 7, 0}, -45, {0.5f, 4, 1});
    Place(item, {1, 2, 0}, 10, {1, 1, 1});
    Transform& t = item.GetTransform();
    // World values are taken before the move as the reference. The rotation is 30 + 10 = 40
    // degrees, so under the parent at -45 the local rotation has to become 85.
    const Vector3 position = t.Position();
    const float rotation = t.Rotation();

    t.SetParent(&to.GetTransform());
    EXPECT_EQ(t.Parent(), &to.GetTransform());
    EXPECT_TRUE(Approximately(t.Position(), position));
    EXPECT_FLOAT_EQ(t.Rotation(), rotation);
    EXPECT_EQ(from.ChildCount(), 0u);

    const Vector3 local = t.LocalPosition();
    // With false the local values stay untouched, so the object jumps in world space instead.
    item.SetParent(from, false);
    EXPECT_EQ(t.LocalPosition(), local);
    item.SetParent(nullptr);
    // A root object has no parent transform to apply, so its local and world positions must agree.
    EXPECT_TRUE(Approximately(t.Position(), t.LocalPosition()));
    // The three roots are From, To and the Item that has just been detached.
    EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), 3u);

    GameObject& inner = GameObject::Create("Inner", item);
    // A move below its own child or itself would close a loop in the hierarchy, so both must
    // throw.
    EXPECT_THROW(item.SetParent(inner), std::invalid_argument);
    EXPECT_THROW(item.SetParent(item), std::invalid_argument);
}

TEST_F(Transforms, MovingUnderAnInactiveParentDisablesAtOnce) {
    GameObject& hidden = GameObject::Create("Hidden", nullptr, false);
    GameObject& item = GameObject::Create("Item");
    AddRecorder(item, "item");
    // Drops the lines logged during setup, so the next check sees just what the move causes.
    Take();
    item.SetParent(hidden);
    // No frame runs between the move and this check, which proves that the hook ran inside
    // SetParent.
    EXPECT_EQ(Take(), Lines{"item.OnDisable"});
    item.SetParent(nullptr);
    EXPECT_EQ(Take(), Lines{"item.OnEnable"});
}

TEST_F(Transforms, SiblingOrderIsTheTreeOrderOfTheNextPhase) {
    loop.SetFrameLength(core::Milliseconds(5));
    GameObject& list = GameObject::Create("List");
    for (const char* name : {"a", "b", "c"}) AddRecorder(GameObject::Create(name, list), name);
    loop.RunFrame();
    Take();

    list.Child(0).GetTransform().SetAsLastSibling();  // b c a
    EXPECT_EQ(list.Child(2).Name(), "a");
    list.Child(2).GetTransform().SetAsFirstSibling();  // a b c
    list.Child(0).GetTransform().SetSiblingIndex(1);   // b a c
    EXPECT_EQ(list.Child(1).GetTransform().GetSiblingIndex(), 1u);
    // Index 99 is far past the three children; c is already last, so the order must not change.
    list.Child(2).GetTransform().SetSiblingIndex(99);  // b a c (past the end: last)
    loop.RunFrame();
    // The updates must follow the new sibling order, not the order a, b, c in which the objects
    // were created.
    EXPECT_EQ(Only("Update"), (Lines{"b", "a", "c"}));
}

// Counts the hierarchy notifications, so a test can tell how often each one was sent.
class Rect : public Transform {
public:
    int parentChanges = 0;
    int childrenChanges = 0;

protected:
    void OnTransformParentChanged() override { ++parentChanges; }
    void OnTransformChildrenChanged() override { ++childrenChanges; }
};

TEST_F(Transforms, ADerivedTransformReplacesThePlainOneAndHearsHierarchyChanges) {
    GameObject& panel = GameObject::Create("Panel");
    panel.GetTransform().SetLocalPosition({4, 5, 6});
    Handle<Transform> old = &panel.GetTransform();
    Rect& rect = panel.AddComponent<Rect>();
    EXPECT_EQ(&panel.GetTransform(), &rect);
    EXPECT_EQ(panel.Components().front().get(), &rect);
    EXPECT_EQ(rect.LocalPosition(), (Vector3{4, 5, 6}));
    // UseTransform returns the Rect that is already installed, so its counters and its address
    // survive the call.
    EXPECT_EQ(&panel.UseTransform<Rect>(), &rect) << "already one: kept";
    GameObject& child = GameObject::Create("Child", panel);
    child.UseTransform<Rect>();
    child.SetParent(nullptr);
    child.SetParent(panel);
    // The three changes are the child's creation under the panel, its move to the root and its
    // return.
    EXPECT_EQ(rect.childrenChanges, 3);
    // Two and not three: the child got its Rect after it was created under the panel, so just the
    // two moves are counted.
    EXPECT_EQ(dynamic_cast<Rect&>(child.GetTransform()).parentChanges, 2);
    loop.RunFrame();
    EXPECT_FALSE(old) << "the replaced transform is gone";
}

}  // namespace
}  // namespace platform::scene::testing
