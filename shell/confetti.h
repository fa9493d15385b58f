#pragma once
// Confetti: plays its object's animation state "Confetti".

#include "platform/anim/animator.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace Ostrevan {

class Confetti : public platform::scene::Component {
public:
    void Play();

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::anim::Animator> animator;
};

}  // namespace Ostrevan
