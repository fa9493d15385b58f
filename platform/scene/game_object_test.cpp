// Objects: end-of-frame destroy, finding by name, path and tag, and component queries.

#include "platform/scene/game_object.h"

#include "platform/scene/handle.h"
#include "platform/scene/scene_test_fixture.h"
#include "platform/scene/scene_world.h"

namespace platform::scene::testing {
namespace {

class Destroying : public SceneTest {};

TEST_F(Destroying, AnObjectStaysFindableUntilTheEndOfTheFrameThenDisablesDestroysAndIsRemoved) {
    // Frames of 5 ms keep a fixed step out of the two frames run here, so the expected trace holds
    // no FixedUpdate line.
    loop.SetFrameLength(core::Milliseconds(5));
    GameObject& a = GameObject::Create("A");
    Recorder& ra = AddRecorder(a, "a");
    GameObject& p = GameObject::Create("P");
    Recorder& rp = AddRecorder(p, "p");
    GameObject& c = GameObject::Create("C", p);
    AddRecorder(c, "c");
    loop.RunFrame();
    Take();

    // One handle each for the object, its component and its child, taken while all three are
    // alive, to show that destroying the object alone empties all of them.
    Handle<GameObject> object = &p;
    Handle<Recorder> component = &rp;
    Handle<GameObject> child = &c;
    bool foundLater = false;
    // A was created first, so its Update runs before P's turn. P and C therefore get neither
    // Update nor LateUpdate in this frame.
    ra.Actions["Update"] = [&] { Destroy(p); };
    // Evaluated between the Destroy call and the end of the frame: C is still found by name and
    // the handle still reads as set, yet IsDestroyed already answers true.
    ra.Actions["LateUpdate"] = [&] { foundLater = GameObject::Find("C") == &c && object && p.IsDestroyed(); };
    loop.RunFrame();
    EXPECT_TRUE(foundLater) << "a destroyed object stays in the tree until the end of the frame";
    // OnDisable goes through the whole subtree, parent before child, before the first OnDestroy
    // runs.
    EXPECT_EQ(Take(), (Lines{"a.Update", "a.LateUpdate", "p.OnDisable", "c.OnDisable", "p.OnDestroy",
                             "c.OnDestroy"}));
    // Inactive objects are included, so null here means P has left the tree and is not merely
    // disabled.
    EXPECT_EQ(GameObject::Find("P", true), nullptr);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(child);
    EXPECT_EQ(SceneWorld::Current().ObjectCount(), 1u);
}

TEST_F(Destroying, AComponentAloneIsRemovedAndItsObjectStays) {
    GameObject& a = GameObject::Create("A");
    Recorder& first = AddRecorder(a, "first");
    AddRecorder(a, "second");
    Take();
    Destroy(first);
    EXPECT_EQ(a.GetComponent<Recorder>(), &first) << "still there until the end of the frame";
    loop.RunFrame();
    // The component destroyed before its first frame gets no Start or Update, but it had run Awake
    // and OnEnable, so both closing hooks still follow.
    EXPECT_EQ(Take(), (Lines{"second.Start", "second.Update", "second.LateUpdate", "first.OnDisable",
                             "first.OnDestroy"}));
    ASSERT_NE(a.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(a.GetComponent<Recorder>()->Label(), "second");
    EXPECT_EQ(a.Components().size(), 2u);  // the transform and "second"
}

TEST_F(Destroying, OnlyHooksThatRanArePairedAtRemoval) {
    GameObject& never = GameObject::Create("Never", nullptr, false);
    AddRecorder(never, "never");  // never active: no Awake, so no OnDestroy
    GameObject& disabled = GameObject::Create("Disabled");
    AddRecorder(disabled, "disabled").SetEnabled(false);  // awake but not enabled: OnDestroy only
    // Drops the Awake and OnEnable lines of "disabled" and the OnDisable that SetEnabled(false)
    // caused, leaving only what removal adds.
    Take();
    Destroy(never);
    Destroy(disabled);
    Destroy(disabled);  // twice is once
    loop.RunFrame();
    EXPECT_EQ(Take(), Lines{"disabled.OnDestroy"});
    // A transform cannot be removed apart from its object, so Destroy rejects it.
    EXPECT_THROW(Destroy(GameObject::Create("T").GetTransform()), std::invalid_argument);
}

TEST_F(Destroying, ObjectsMadeUnderADyingObjectGoWithItWithoutHooks) {
    GameObject& p = GameObject::Create("P");
    Recorder& rp = AddRecorder(p, "p");
    // Runs while P is being removed. Adding a recorder to an active object normally runs Awake and
    // OnEnable at once, so the absence of "late" lines below shows that the dying parent
    // suppresses them.
    rp.Actions["OnDestroy"] = [&] { AddRecorder(GameObject::Create("Late", p), "late"); };
    Destroy(p);
    Take();
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("Late", true), nullptr);
}

// ---- finding ----

struct IMarker {
    // The virtual destructor makes the interface polymorphic, which the dynamic_cast from IMarker
    // to Component further down requires.
    virtual ~IMarker() = default;
};
struct Marked : Component, IMarker {};
struct Plain : Component {};

class Finding : public SceneTest {
public:
    void SetUp() override {
        root = &GameObject::Create("Root");
        a = &GameObject::Create("A", root);
        b = &GameObject::Create("B", a);
        c = &GameObject::Create("C", b);
        // Hidden is the only object created inactive. D below it is inactive only through its
        // parent, which makes it the probe for the includeInactive cases.
        hidden = &GameObject::Create("Hidden", root, false);
        d = &GameObject::Create("D", hidden);
        e = &GameObject::Create("E", root);
        a->SetTag("Enemy");
        d->SetTag("Enemy");
        e->SetTag("Enemy");
        c->AddComponent<Marked>();
        d->AddComponent<Marked>();
        e->AddComponent<Marked>();
        root->AddComponent<Plain>();
    }
    GameObject *root, *a, *b, *c, *hidden, *d, *e;
};

TEST_F(Finding, ByNameAndPathAmongActiveObjectsUnlessAsked) {
    struct Case {
        const char* query;
        bool includeInactive;
        // A pointer to a fixture member, resolved through `this` in the loop; a null one stands
        // for "nothing found".
        GameObject* Finding::*expected;
    };
    // A path without a leading slash may begin at any depth, so "B/C" matches below A. A leading
    // slash anchors it at a root: "/Root/A/B" finds B, while "/A" finds nothing because A is a
    // child of Root.
    const Case cases[] = {
        {"C", false, &Finding::c},     {"D", false, nullptr},        {"D", true, &Finding::d},
        {"A/B/C", false, &Finding::c}, {"B/C", false, &Finding::c},  {"/Root/A/B", false, &Finding::b},
        {"/A", false, nullptr},        {"Hidden/D", false, nullptr}, {"Hidden/D", true, &Finding::d},
        {"A/Missing", false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.query);
        GameObject* expected = k.expected ? this->*k.expected : nullptr;
        EXPECT_EQ(GameObject::Find(k.query, k.includeInactive), expected);
    }
    // Relative to an object, inactive children included.
    EXPECT_EQ(root->GetTransform().Find("Hidden/D"), &d->GetTransform());
    EXPECT_EQ(a->GetTransform().Find("B/C"), &c->GetTransform());
    EXPECT_EQ(a->GetTransform().Find("C"), nullptr) << "only direct children at each step";
}

TEST_F(Finding, ByTagAmongActiveObjectsUnlessAsked) {
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), a);
    // D carries the tag too but is left out because its parent is inactive; the next check adds it
    // between A and E, in tree order.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{a, e}));
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy", true), (std::vector<GameObject*>{a, d, e}));
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    // B was given no tag in SetUp, so this pins the default one.
    EXPECT_TRUE(b->CompareTag("Untagged"));
}

TEST_F(Finding, ComponentsInHierarchyOrderByInterface) {
    // Casts across from the interface to the component base to read a name, which here equals the
    // name of the object that carries it.
    auto names = [](const std::vector<IMarker*>& found) {
        std::vector<std::string> out;
        for (IMarker* m : found) out.push_back(dynamic_cast<Component*>(m)->Name());
        return out;
    };
    EXPECT_EQ(names(root->GetComponentsInChildren<IMarker>()), (Lines{"C", "E"}));
    EXPECT_EQ(names(root->GetComponentsInChildren<IMarker>(true)), (Lines{"C", "D", "E"}));
    // The search is depth first: C, three levels down, comes before E, a direct child of Root.
    EXPECT_EQ(dynamic_cast<Component*>(root->GetComponentInChildren<IMarker>())->Name(), "C");
    EXPECT_EQ(d->GetComponentInParent<Plain>(), root->GetComponent<Plain>())
        << "an inactive start is skipped";
    // D's own marker does not count while D is inactive in the hierarchy, and neither Hidden nor
    // Root has one. Including inactive objects makes D itself the match.
    EXPECT_EQ(d->GetComponentInParent<IMarker>(), nullptr);
    EXPECT_NE(d->GetComponentInParent<IMarker>(true), nullptr);
    EXPECT_EQ(FindObjectsOfType<Marked>().size(), 2u);
    EXPECT_EQ(FindObjectsOfType<Marked>(true).size(), 3u);
    EXPECT_EQ(FindObjectOfType<Plain>(), root->GetComponent<Plain>());
}

}  // namespace
}  // namespace platform::scene::testing
