/*
 * Listens to the animator's StateEntered while enabled and passes each state name to Apply, which
 * switches the mapped cameras in two passes.
 */
#include "platform/anim/state_driven_camera.h"

#include <algorithm>

namespace platform::anim {

void StateDrivenCamera::OnEnable() {
    if (Animator* animator = AnimatedTarget.Get()) {
        animator->StateEntered().Add(this, &StateDrivenCamera::HandleStateEntered);
        subscribed = animator;
        // A state entered before the subscription would otherwise go unnoticed until the next
        // change.
        if (!animator->CurrentState().empty()) Apply(animator->CurrentState());
    }
}

void StateDrivenCamera::OnDisable() {
    // Uses the remembered animator, because AnimatedTarget may have been pointed at another one
    // since OnEnable.
    if (Animator* animator = subscribed.Get())
        animator->StateEntered().Remove(this, &StateDrivenCamera::HandleStateEntered);
    subscribed.Reset();
}

void StateDrivenCamera::HandleStateEntered(Animator& animator, const std::string& state) {
    (void)animator;
    Apply(state);
}

void StateDrivenCamera::Apply(const std::string& state) {
    const bool mapped = std::any_of(Instructions.begin(), Instructions.end(),
                                    [&](const Instruction& i) { return i.State == state; });
    // Without this return, an unmapped state would switch off every mapped camera in the first
    // pass.
    if (!mapped) return;
    // Disable first, then enable, so a camera mapped to several states stays on when one of them is entered.
    for (const Instruction& i : Instructions)
        if (i.State != state)
            if (scene::VirtualCamera* camera = i.Camera.Get()) camera->SetEnabled(false);
    for (const Instruction& i : Instructions)
        if (i.State == state)
            if (scene::VirtualCamera* camera = i.Camera.Get()) camera->SetEnabled(true);
}

}  // namespace platform::anim
