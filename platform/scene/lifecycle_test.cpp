// The component lifecycle: hook order, execution order, synchronous activation, phase snapshots and the
// containment of exceptions.

#include <stdexcept>

#include "platform/core/error.h"
#include "platform/scene/scene_test_fixture.h"

namespace platform::scene::testing {
namespace {

class Lifecycle : public SceneTest {};

TEST_F(Lifecycle, HooksRunInEngineOrderAcrossFrames) {
    loop.SetFrameLength(core::Milliseconds(20));  // one fixed step per frame
    GameObject& a = GameObject::Create("A");
    AddRecorder(a, "a");
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}))
        << "Awake and OnEnable run before AddComponent returns";

    loop.RunFrame();
    // Start comes before the first fixed step and only once, so the second frame's trace begins
    // with FixedUpdate.
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

struct Early : Recorder {
    using Recorder::Recorder;
    // An order carried by the type itself. Lower runs first, so this component precedes the plain
    // recorders although it sits deepest in the tree.
    static constexpr int DefaultExecutionOrder = -100;
};
struct Late : Recorder {
    using Recorder::Recorder;
};

TEST_F(Lifecycle, PhasesRunByExecutionOrderThenDepthFirstTreeOrder) {
    // Late declares no order of its own; registering 50 for this run puts it after the plain
    // recorders, although it is the first component added to Root.
    SetExecutionOrder<Late>(50);
    // Built through a scene because no hook runs inside a builder: Awake is then ordered over the
    // whole tree. Outside one, each AddComponent on an active object would run Awake at once, in
    // creation order.
    SceneManager::RegisterScene("Order", [this](Scene&) {
        GameObject& root = GameObject::Create("Root");
        root.AddComponent<Late>(&trace, "late");
        AddRecorder(root, "root");
        GameObject& c1 = GameObject::Create("C1", root);
        AddRecorder(c1, "c1");
        GameObject::Create("G", c1).AddComponent<Early>(&trace, "early");
        AddRecorder(GameObject::Create("C2", root), "c2");
        AddRecorder(GameObject::Create("Second"), "second");
    });
    SceneManager::LoadScene("Order");
    // The load happens at the end of this frame, so the trace holds Awake and OnEnable but no
    // Start yet.
    loop.RunFrame();
    const Lines expected{"early", "root", "c1", "c2", "second", "late"};
    // Only filters the trace by hook and does not empty it, so several hooks can be checked after
    // one run; Take is what clears it.
    EXPECT_EQ(Only("Awake"), expected);
    EXPECT_EQ(Only("OnEnable"), expected);
    Take();
    loop.RunFrame();
    EXPECT_EQ(Only("Start"), expected);
    EXPECT_EQ(Only("Update"), expected);
    EXPECT_EQ(Only("LateUpdate"), expected);
}

TEST_F(Lifecycle, SetActiveAndEnabledRunTheirHooksBeforeReturning) {
    GameObject& parent = GameObject::Create("P");
    AddRecorder(GameObject::Create("X", parent), "x");
    AddRecorder(GameObject::Create("Y", parent), "y");
    loop.RunFrame();
    Take();

    parent.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"x.OnDisable", "y.OnDisable"}));
    // Child 0 is X, which was never switched off itself and is inactive only through its parent.
    EXPECT_FALSE(parent.Child(0).ActiveInHierarchy());
    loop.RunFrame();
    EXPECT_EQ(Take(), Lines{}) << "an inactive object gets no frame hooks";
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"x.OnEnable", "y.OnEnable"})) << "Awake runs only once";

    // A component that is disabled when its object first activates gets Awake only; enabling it later
    // runs OnEnable at once and Start in the next frame.
    GameObject& z = GameObject::Create("Z", parent, false);
    Recorder& rz = AddRecorder(z, "z");
    // Disabled while its object is still inactive, so no hook has run yet and the trace stays
    // empty.
    rz.SetEnabled(false);
    EXPECT_EQ(Take(), Lines{});
    z.SetActive(true);
    EXPECT_EQ(Take(), Lines{"z.Awake"});
    loop.RunFrame();
    EXPECT_EQ(Only("Update"), (Lines{"x", "y"}));
    Take();
    rz.SetEnabled(true);
    EXPECT_EQ(Take(), Lines{"z.OnEnable"});
    loop.RunFrame();
    // X and Y had their Start in the first frame and do not get it again after being disabled and
    // enabled.
    EXPECT_EQ(Only("Start"), Lines{"z"});
    EXPECT_EQ(Only("Update"), (Lines{"x", "y", "z"}));
}

TEST_F(Lifecycle, APhaseCallsComponentsAsTheyStoodWhenItBegan) {
    loop.SetFrameLength(core::Milliseconds(5));  // no fixed step in these frames
    GameObject& a = GameObject::Create("A");
    Recorder& ra = AddRecorder(a, "a");
    GameObject& b = GameObject::Create("B");
    AddRecorder(b, "b");
    GameObject& c = GameObject::Create("C", nullptr, false);
    AddRecorder(c, "c");
    GameObject& d = GameObject::Create("D");
    AddRecorder(d, "d");
    loop.RunFrame();
    Take();

    // A comes first in tree order, so everything done here happens before the turns of B, C and D
    // in the same Update phase.
    ra.Actions["Update"] = [&] {
        b.SetActive(false);  // before its turn: skipped
        c.SetActive(true);   // activated during the phase: Start next frame, no Update now
        Destroy(d);          // destroyed before its turn: skipped, removed at the end of the frame
        AddRecorder(GameObject::Create("E"), "e");
    };
    loop.RunFrame();
    // Only A reaches LateUpdate: B is inactive, D is marked destroyed, and C and E have not had
    // their Start.
    EXPECT_EQ(Take(), (Lines{"a.Update", "b.OnDisable", "c.Awake", "c.OnEnable", "e.Awake", "e.OnEnable",
                             "a.LateUpdate", "d.OnDisable", "d.OnDestroy"}))
        << "no frame hook before Start; d is removed at the end of the frame";
    // Clear this before the next frame: the action refers to D, which has been removed, and would
    // also create another E.
    ra.Actions.clear();
    loop.RunFrame();
    EXPECT_EQ(Only("Start"), (Lines{"c", "e"}));
    EXPECT_EQ(Only("Update"), (Lines{"a", "c", "e"}));
}

TEST_F(Lifecycle, AnExceptionFromAHookIsReportedAndTheComponentKeepsItsLaterHooks) {
    GameObject& a = GameObject::Create("A", nullptr, false);
    Recorder& ra = AddRecorder(a, "a");
    ra.Actions["Awake"] = [] { throw core::ApplicationError("awake failed"); };
    ra.Actions["Update"] = [] { throw std::runtime_error("update failed"); };
    AddRecorder(GameObject::Create("B"), "b");
    // B was enabled when its recorder was added, before A became active, hence "b" before "a" for
    // OnEnable. In the frame phases tree order applies and A comes first.
    a.SetActive(true);
    // A still gets OnEnable after its Awake threw.
    EXPECT_EQ(Only("OnEnable"), (Lines{"b", "a"}));
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(Only("Update"), (Lines{"a", "b", "a", "b"}));
    EXPECT_EQ(Only("LateUpdate"), (Lines{"a", "b", "a", "b"}));
    const auto& reported = context.Exceptions().Entries();
    // One report from Awake and one from Update in each of the two frames. The last entry
    // therefore shows that the first failed Update did not stop later ones.
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_NE(reported[0].find("awake failed"), std::string::npos);
    EXPECT_NE(reported[2].find("update failed"), std::string::npos);
}

TEST_F(Lifecycle, ApplicationPauseReachesActiveAndEnabledComponentsOnly) {
    AddRecorder(GameObject::Create("On"), "on");
    AddRecorder(GameObject::Create("Off", nullptr, false), "inactive");
    AddRecorder(GameObject::Create("Disabled"), "disabled").SetEnabled(false);
    // Drops the hooks run while setting up, including the OnDisable of "disabled", so only pause
    // lines remain.
    Take();
    SceneManager::SendApplicationPause(true);
    SceneManager::SendApplicationPause(false);
    EXPECT_EQ(Take(), (Lines{"on.Pause", "on.Resume"}));
}

}  // namespace
}  // namespace platform::scene::testing
