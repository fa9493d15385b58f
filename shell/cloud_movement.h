#pragma once
// CloudMovement: when the scene starts, moves its object's world x to `TargetXPosition` over `speed`
// seconds, starting again from the starting x each time it arrives, for as long as the object lives.

#include "platform/scene/component.h"

namespace Ostrevan {

class CloudMovement : public platform::scene::Component {
public:
    /// Set with the scene.
    float TargetXPosition = 0;
    /// Seconds of one crossing.
    float speed = 300;

protected:
    void Start() override;
};

}  // namespace Ostrevan
