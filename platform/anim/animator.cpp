/*
 * Runs a state machine whose states and parameters are looked up by name but held as indices. The
 * constructor checks every name the transitions use, so the frame code can index with lookup
 * results unchecked. Play and SetInteger only store a request or a value; Advance, called by the
 * animation pass, acts on them through Exit and Enter, which run behaviours before raising the
 * event. The index -1 means no current state or no request, and exceptions from behaviours or
 * event handlers are reported instead of ending the frame.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animation_system.h"
#include "platform/core/error.h"
#include "platform/core/run_context.h"

namespace platform::anim {

namespace {

// Must be called inside a catch block, since std::current_exception is null elsewhere.
void ReportFailure() {
    core::RunContext::Current().Loop().Report(std::current_exception());
}

void Warn(const std::string& text) {
    core::RunContext::Current().Log().Warning(text);
}

}  // namespace

AnimatorState& AnimatorController::AddState(std::string name) {
    States.push_back({std::move(name), {}});
    // The reference points into the vector, so the next AddState may invalidate it.
    return States.back();
}

void AnimatorController::AddParameter(std::string name, int defaultValue) {
    Parameters.emplace_back(std::move(name), defaultValue);
}

void AnimatorController::AddTransition(std::string from, std::string parameter, int equals, std::string to) {
    Transitions.push_back({std::move(from), std::move(parameter), equals, std::move(to)});
}

Animator::Animator(AnimatorController controllerArg) : controller(std::move(controllerArg)) {
    if (controller.States.empty()) throw core::Exception("Animator: the controller has no state");
    if (!controller.DefaultState.empty() && FindState(controller.DefaultState) < 0)
        throw core::Exception("Animator: unknown default state '" + controller.DefaultState + "'");
    for (const AnimatorTransition& t : controller.Transitions) {
        if (!t.From.empty() && FindState(t.From) < 0)
            throw core::Exception("Animator: a transition leaves the unknown state '" + t.From + "'");
        if (FindState(t.To) < 0)
            throw core::Exception("Animator: a transition leads to the unknown state '" + t.To + "'");
        if (FindParameter(t.Parameter) < 0)
            throw core::Exception("Animator: a transition tests the unknown parameter '" + t.Parameter + "'");
    }
    // Keeps values in the order of Parameters, so one index from FindParameter serves both.
    for (const auto& parameter : controller.Parameters) values.push_back(parameter.second);
    for (const AnimatorState& state : controller.States) {
        StateInstance instance{&state, {}};
        for (const auto& make : state.Behaviours) {
            std::unique_ptr<StateBehaviour> behaviour = make();
            // Set before the behaviour is stored, so GetLifetime answers with this animator's
            // lifetime by the time a state callback runs.
            behaviour->owner = GetLifetime();
            instance.behaviours.push_back(std::move(behaviour));
        }
        states.push_back(std::move(instance));
    }
}

Animator::~Animator() = default;

int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < controller.States.size(); ++i)
        if (controller.States[i].Name == name) return static_cast<int>(i);
    return -1;
}

int Animator::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < controller.Parameters.size(); ++i)
        if (controller.Parameters[i].first == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetInteger(std::string_view parameter, int value) {
    const int index = FindParameter(parameter);
    if (index < 0) {
        Warn("Animator: parameter '" + std::string(parameter) + "' does not exist");
        return;
    }
    values[static_cast<std::size_t>(index)] = value;
}

int Animator::GetInteger(std::string_view parameter) const {
    const int index = FindParameter(parameter);
    if (index < 0) {
        Warn("Animator: parameter '" + std::string(parameter) + "' does not exist");
        return 0;
    }
    return values[static_cast<std::size_t>(index)];
}

void Animator::Play(std::string_view state) {
    const int index = FindState(state);
    if (index < 0) {
        Warn("Animator: state '" + std::string(state) + "' could not be found");
        return;
    }
    // A second Play before the next advance replaces the first; an unknown name leaves an earlier
    // request standing.
    requested = index;
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return current < 0 ? none : controller.States[static_cast<std::size_t>(current)].Name;
}

void Animator::OnEnable() {
    // Leaves requested alone, so a Play made while inactive decides the state entered first.
    current = -1;
    AnimationSystem::Current().Register(*this);
}

void Animator::OnDisable() {
    current = -1;
    AnimationSystem::Current().Unregister(*this);
}

template <class F>
void Animator::ForBehaviours(int state, F&& call) {
    for (const auto& behaviour : states[static_cast<std::size_t>(state)].behaviours) {
        try {
            call(*behaviour);
        } catch (...) {
            ReportFailure();
        }
    }
}

void Animator::Enter(int state) {
    // Set before the callbacks, so CurrentState already names the new state inside OnStateEnter.
    current = state;
    ForBehaviours(state, [this](StateBehaviour& b) { b.OnStateEnter(*this); });
    try {
        entered.Raise(*this, controller.States[static_cast<std::size_t>(state)].Name);
    } catch (...) {
        ReportFailure();
    }
}

void Animator::Exit() {
    // Kept in a local because a behaviour may deactivate the animator, which sets current to -1
    // and would spoil the index used below.
    const int leaving = current;
    ForBehaviours(leaving, [this](StateBehaviour& b) { b.OnStateExit(*this); });
    try {
        exited.Raise(*this, controller.States[static_cast<std::size_t>(leaving)].Name);
    } catch (...) {
        ReportFailure();
    }
    if (current == leaving) current = -1;
}

void Animator::Advance() {
    if (current < 0) {
        int target = requested >= 0 ? requested : FindState(controller.DefaultState);
        // An empty DefaultState normally matches no state, so the lookup gives -1 and index 0 is
        // entered.
        if (target < 0) target = 0;
        // Cleared before Enter, so a Play made by an enter callback survives until the next frame.
        requested = -1;
        Enter(target);
        return;
    }
    int target = -1;
    if (requested >= 0) {
        target = requested;
        requested = -1;
    } else {
        for (const AnimatorTransition& t : controller.Transitions) {
            if (!t.From.empty() && FindState(t.From) != current) continue;
            if (values[static_cast<std::size_t>(FindParameter(t.Parameter))] != t.Equals) continue;
            const int to = FindState(t.To);
            // Without this test, a transition from any state would restart its target every frame
            // while its condition holds; the search goes on to later transitions instead.
            if (to == current) continue;
            target = to;
            break;
        }
    }
    if (target >= 0) {
        Exit();
        // An exit notification may have deactivated the animator, which then enters nothing.
        if (!registered) return;
        Enter(target);
        return;
    }
    const int running = current;
    ForBehaviours(running, [this](StateBehaviour& b) { b.OnStateUpdate(*this); });
}

}  // namespace platform::anim
