// Animation state machines: the default state, transitions on an integer parameter, Play, per-state
// enter, update and exit notifications, behaviours per animator, and states choosing the camera.

#include "platform/anim/animator.h"

#include <stdexcept>

#include "platform/anim/state_driven_camera.h"
#include "platform/scene/camera.h"
#include "platform/scene/scene_test_fixture.h"

namespace platform::anim {
namespace {

using scene::GameObject;
using scene::testing::Lines;

/// Logs "<tag>.enter", "<tag>.update <n>" and "<tag>.exit"; the count is this behaviour's own.
class Probe : public StateBehaviour {
public:
    Probe(std::vector<std::string>* log, std::string tag) : log(log), tag(std::move(tag)) {}
    void OnStateEnter(Animator& a) override {
        // The count goes up before it is printed, so the first entry into Map logs as "Director
        // Map.enter 1".
        log->push_back(a.Name() + " " + tag + ".enter " + std::to_string(++enters));
    }
    void OnStateUpdate(Animator&) override { log->push_back(tag + ".update"); }
    void OnStateExit(Animator&) override { log->push_back(tag + ".exit"); }

private:
    std::vector<std::string>* log;
    std::string tag;
    int enters = 0;
};

// Throws on enter to show that one failing behaviour stops neither the state change nor the
// behaviours listed after it.
class Failing : public StateBehaviour {
public:
    void OnStateEnter(Animator&) override { throw std::runtime_error("behaviour failed"); }
};

// Logs the animator's events into the same list as the probes, so the tests can check that
// behaviours run before the event of the same change.
struct Listener {
    std::vector<std::string>* log;
    void Entered(Animator&, const std::string& state) { log->push_back("entered " + state); }
    void Exited(Animator&, const std::string& state) { log->push_back("exited " + state); }
};

class Animators : public scene::testing::SceneTest {
protected:
    Lines log;
    Listener listener{&log};

    /// The director's machine: four states driven by the parameter "State".
    AnimatorController SceneStates() {
        AnimatorController c;
        const char* names[] = {"Exploring", "Map", "Intro", "Modal"};
        c.AddParameter("State", 0);
        for (int i = 0; i < 4; ++i) {
            c.AddState(names[i]).AddBehaviour<Probe>(&log, std::string(names[i]));
            // An empty source state means from any state, so State = 1 leads to Map wherever the
            // machine is. FrogUp gets no transition and can only be reached through Play.
            c.AddTransition("", "State", i, names[i]);
        }
        // Failing comes first, so a logged FrogUp entry proves that the loop went on after the
        // throw.
        c.AddState("FrogUp").AddBehaviour<Failing>().AddBehaviour<Probe>(&log, std::string("FrogUp"));
        return c;
    }
    Animator& Make(const char* name) {
        auto& animator = GameObject::Create(name).AddComponent<Animator>(SceneStates());
        animator.StateEntered().Add(&listener, &Listener::Entered);
        animator.StateExited().Add(&listener, &Listener::Exited);
        return animator;
    }
    // Empties the log as it returns it, so each check sees only the lines since the previous Take.
    Lines Take() { return std::exchange(log, {}); }
};

TEST_F(Animators, EnterTheDefaultStateThenFollowTheIntegerParameter) {
    Animator& director = Make("Director");
    // Nothing is entered on creation; the first frame does that.
    EXPECT_EQ(director.CurrentState(), "");
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"Director Exploring.enter 1", "entered Exploring"}));
    // State is still 0, whose transition leads to the current state, so it is skipped and the
    // update callbacks run.
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"Exploring.update"}));

    director.SetInteger("State", 1);
    EXPECT_EQ(director.GetInteger("State"), 1);
    EXPECT_EQ(director.CurrentState(), "Exploring") << "the change waits for the animation phase";
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"Exploring.exit", "exited Exploring", "Director Map.enter 1", "entered Map"}));
    EXPECT_TRUE(director.IsInState("Map"));
    director.SetInteger("State", 1);
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"Map.update"})) << "no transition into the state it is in";
    director.SetInteger("State", 0);
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"Map.exit", "exited Map", "Director Exploring.enter 2", "entered Exploring"}));

    // Speed was never declared: the write is dropped with a warning and the read gives 0.
    director.SetInteger("Speed", 3);
    EXPECT_EQ(director.GetInteger("Speed"), 0);
    EXPECT_TRUE(context.Log().Contains("Animator: parameter 'Speed' does not exist"));
}

TEST_F(Animators, PlayRestartsAStateAndDeactivationDropsItSilently) {
    Animator& frog = Make("FrogEyes");
    loop.RunFrame();
    Take();
    frog.Play("FrogUp");
    loop.RunFrame();
    // The failing behaviour goes to the exception report; the state's other behaviour still runs.
    EXPECT_EQ(Take(),
              (Lines{"Exploring.exit", "exited Exploring", "FrogEyes FrogUp.enter 1", "entered FrogUp"}));
    ASSERT_EQ(context.Exceptions().Entries().size(), 1u);
    EXPECT_NE(context.Exceptions().Entries()[0].find("behaviour failed"), std::string::npos);
    // Play wins over a transition that holds ("State" is 0), and playing the current state restarts it.
    frog.Play("FrogUp");
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"FrogUp.exit", "exited FrogUp", "FrogEyes FrogUp.enter 2", "entered FrogUp"}));
    // With no Play pending, the transition for State = 0 holds and its target is not the current
    // state, so the machine leaves FrogUp.
    loop.RunFrame();
    EXPECT_EQ(Take(),
              (Lines{"FrogUp.exit", "exited FrogUp", "FrogEyes Exploring.enter 2", "entered Exploring"}))
        << "then the parameter's transition applies again";

    // The unknown name stores no request, which is why the later activation still enters the
    // default state.
    frog.Play("Jump");
    EXPECT_TRUE(context.Log().Contains("Animator: state 'Jump' could not be found"));
    frog.GetGameObject().SetActive(false);
    loop.RunFor(core::Seconds(1));
    EXPECT_EQ(Take(), Lines{}) << "no exit when deactivated";
    EXPECT_EQ(frog.CurrentState(), "");
    // Values outlast deactivation, but the first frame after it enters the default state without
    // testing transitions. So Exploring comes first, and State = 2 leads to Intro one frame later.
    frog.SetInteger("State", 2);
    frog.GetGameObject().SetActive(true);
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"FrogEyes Exploring.enter 3", "entered Exploring"})) << "the default state anew";
    loop.RunFrame();
    EXPECT_EQ(Take(),
              (Lines{"Exploring.exit", "exited Exploring", "FrogEyes Intro.enter 1", "entered Intro"}));
}

TEST_F(Animators, EachAnimatorKeepsItsOwnBehavioursAndAControllerIsCheckedWhenBuilt) {
    Make("A");
    Make("B");
    loop.RunFrame();
    // Both counts are 1 because each animator made its own probe; A comes before B because it
    // registered first.
    EXPECT_EQ(Take(), (Lines{"A Exploring.enter 1", "entered Exploring", "B Exploring.enter 1",
                             "entered Exploring"}));

    AnimatorController bad = SceneStates();
    // The parameter is the only unknown here: Map exists and an empty source is accepted.
    bad.AddTransition("", "Mode", 1, "Map");
    EXPECT_THROW(GameObject::Create("Bad").AddComponent<Animator>(bad), core::Exception);
    AnimatorController unknownState = SceneStates();
    unknownState.AddTransition("Map", "State", 1, "Cutscene");
    EXPECT_THROW(GameObject::Create("Bad2").AddComponent<Animator>(unknownState), core::Exception);
    // A controller with no state fails before the other checks, as there would be nothing to
    // enter.
    EXPECT_THROW(GameObject::Create("Bad3").AddComponent<Animator>(AnimatorController{}), core::Exception);
}

// Follows the state machine into the cameras: changing State should change what the main camera
// shows within the same frame.
TEST_F(Animators, StatesChooseTheVirtualCameraTheMainCameraTakes) {
    GameObject& mainObject = GameObject::Create("Main Camera");
    mainObject.SetTag("MainCamera");
    scene::Camera& main = mainObject.AddComponent<scene::Camera>();
    auto makeCamera = [](const char* name, float size) -> scene::VirtualCamera& {
        auto& camera = GameObject::Create(name).AddComponent<scene::VirtualCamera>();
        camera.OrthographicSize = size;
        return camera;
    };
    // The sizes 15, 56.25 and 10 are exact as floats, so the checks below can compare with plain
    // equality.
    scene::VirtualCamera& exploring = makeCamera("ExploringCamera", 15);
    scene::VirtualCamera& map = makeCamera("MapCamera", 56.25f);
    scene::VirtualCamera& intro = makeCamera("IntroCamera", 10);
    Animator& director = Make("Director");
    // Created inactive so that the target and the instructions are in place before the component
    // is enabled.
    GameObject& rig = GameObject::Create("CameraRig", nullptr, false);
    auto& states = rig.AddComponent<StateDrivenCamera>();
    states.AnimatedTarget = &director;
    states.Instructions = {{"Exploring", &exploring}, {"Map", &map}, {"Intro", &intro}};
    rig.SetActive(true);

    loop.RunFrame();
    EXPECT_EQ(main.OrthographicSize, 15);
    EXPECT_FALSE(map.Enabled());
    director.SetInteger("State", 1);
    loop.RunFrame();
    EXPECT_EQ(main.OrthographicSize, 56.25f) << "the state's camera is live in the same frame";
    EXPECT_TRUE(map.IsLive());
    director.SetInteger("State", 3);  // Modal: no camera of its own, the map stays
    loop.RunFrame();
    EXPECT_EQ(main.OrthographicSize, 56.25f);
    // Leaves Modal for Intro, so the map camera kept through Modal is now replaced.
    director.SetInteger("State", 2);
    loop.RunFrame();
    EXPECT_EQ(main.OrthographicSize, 10);
    EXPECT_FALSE(exploring.Enabled());
    EXPECT_FALSE(map.Enabled());
}

}  // namespace
}  // namespace platform::anim
