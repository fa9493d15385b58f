#pragma once
// Animator: an animation state machine on an object. Its controller (set with the scene) names the
// states, the integer parameters with their defaults and the transitions ("when parameter P equals V, go
// from state A, or from any state, to state B"), and gives each state its behaviours.
//
// The animator advances in the main loop's Animation phase while active and enabled: on its first frame
// it enters the default state (the first one unless named), later frames take a requested Play first,
// else the first transition whose condition holds and whose target is another state. Changing state runs
// the old state's OnStateExit behaviours and raises StateExited, then the new state's OnStateEnter and
// StateEntered. Each later frame in the same state runs its OnStateUpdate behaviours. Play of the current
// state restarts it (exit, then enter). SetInteger and Play take effect at the next advance. Deactivating
// the animator drops its state silently; when it is active again it enters the default state anew (or the
// state a Play asked for). Parameters keep their values.
//
// A behaviour belongs to one animator: each animator makes its own from the controller's factories, so
// a behaviour's fields live as long as the animator keeps it. A behaviour that throws goes to the
// exception report and the others still run. An unknown parameter or state logs a warning.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/lifetime.h"
#include "platform/scene/component.h"

namespace platform::anim {

class Animator;
class AnimationSystem;

/// Code attached to a state: notified, with the animator, when the state is entered, on each later frame
/// while it runs, and when it is left.
class StateBehaviour : public core::HasLifetime {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator& animator) { (void)animator; }
    virtual void OnStateUpdate(Animator& animator) { (void)animator; }
    virtual void OnStateExit(Animator& animator) { (void)animator; }
    /// The owning animator's lifetime.
    core::LifetimeRef GetLifetime() const override { return owner; }

private:
    friend class Animator;
    core::LifetimeRef owner;
};

struct AnimatorState {
    std::string Name;
    /// Makes one behaviour per animator.
    std::vector<std::function<std::unique_ptr<StateBehaviour>()>> Behaviours;

    /// Adds a behaviour of type B made from copies of `args`.
    template <class B, class... A>
    AnimatorState& AddBehaviour(A... args) {
        Behaviours.push_back([args...] { return std::make_unique<B>(args...); });
        return *this;
    }
};

struct AnimatorTransition {
    /// The state it leaves; empty for any state.
    std::string From;
    std::string Parameter;
    int Equals = 0;
    std::string To;
};

struct AnimatorController {
    std::vector<AnimatorState> States;
    /// The state entered first; empty for the first of States.
    std::string DefaultState;
    std::vector<std::pair<std::string, int>> Parameters;
    std::vector<AnimatorTransition> Transitions;

    AnimatorState& AddState(std::string name);
    void AddParameter(std::string name, int defaultValue = 0);
    /// From an empty name: from any state.
    void AddTransition(std::string from, std::string parameter, int equals, std::string to);
};

class Animator : public scene::Component {
public:
    /// Throws core::Exception when the controller has no state or a transition names an unknown state or
    /// parameter.
    explicit Animator(AnimatorController controller);
    ~Animator() override;

    void SetInteger(std::string_view parameter, int value);
    /// The parameter's value (0 and a warning when there is none of that name).
    int GetInteger(std::string_view parameter) const;
    /// Goes to the state at the next advance (restarting it when it is the current one).
    void Play(std::string_view state);
    /// The state entered last; empty before the first advance and while inactive.
    const std::string& CurrentState() const;
    bool IsInState(std::string_view state) const { return CurrentState() == state; }
    const AnimatorController& Controller() const { return controller; }

    core::Event<Animator&, const std::string&>& StateEntered() { return entered; }
    core::Event<Animator&, const std::string&>& StateExited() { return exited; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct StateInstance {
        const AnimatorState* data;
        std::vector<std::unique_ptr<StateBehaviour>> behaviours;
    };

    void Advance();
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    void Enter(int state);
    void Exit();
    template <class F>
    void ForBehaviours(int state, F&& call);

    AnimatorController controller;
    std::vector<StateInstance> states;
    std::vector<int> values;
    int current = -1;
    int requested = -1;
    bool registered = false;
    core::EventSource<Animator&, const std::string&> entered, exited;
};

}  // namespace platform::anim
