#pragma once
// StateDrivenCamera: lets an animator's states choose the virtual camera. Each instruction maps a state
// name to a virtual camera; when the animator enters a mapped state, that state's camera is enabled and
// the other mapped cameras are disabled, so the main camera takes the state's shot. States without an
// instruction leave the cameras as they are. It follows the animator while it is active and enabled, and
// applies the animator's current state when it becomes active.

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/scene/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace platform::anim {

class StateDrivenCamera : public scene::Component {
public:
    struct Instruction {
        std::string State;
        scene::Handle<scene::VirtualCamera> Camera;
    };

    /// The animator whose states choose the camera.
    scene::Handle<Animator> AnimatedTarget;
    std::vector<Instruction> Instructions;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleStateEntered(Animator& animator, const std::string& state);
    void Apply(const std::string& state);

    scene::Handle<Animator> subscribed;
};

}  // namespace platform::anim
