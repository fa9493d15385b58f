/*
 * Runs the pulse as a single tween that repeats without end.
 */
#include "shell/animated_image.h"

#include "platform/tween/tween.h"

namespace Ostrevan {

void AnimatedImage::Init() {
    // Both ends of the tween reuse the current z, so only x and y change.
    const float z = GetTransform().LocalScale().z;
    platform::tween::Tween::Scale(GetGameObject(), platform::scene::Vector3(1.2f, 1.2f, z), PulseSeconds)
        .SetFrom(platform::scene::Vector3(1, 1, z))
        .SetLoopPingPong(-1);
}

}  // namespace Ostrevan
