#pragma once
// RandomAnimationStartFrame: when its object is set up, plays `AnimationName` looping on track 0 of the
// object's skeletons (drawn in the world, in the user interface, or both) from one random whole second
// between 0 and 29, so objects that share an animation do not move in step.

#include <string>

#include "platform/anim/skeleton_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace Ostrevan {

class RandomAnimationStartFrame : public platform::scene::Component {
public:
    /// Set with the scene.
    std::string AnimationName;

    int RandomFrame() const { return randomFrame; }

protected:
    void Awake() override;

private:
    int randomFrame = 0;
    platform::scene::Handle<platform::anim::WorldSkeleton> worldSkeleton;
    platform::scene::Handle<platform::anim::UiSkeleton> uiSkeleton;
};

}  // namespace Ostrevan
