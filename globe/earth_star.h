#pragma once
// EarthStar: a star of the globe screen's background. On its first frame it shrinks to 0.7 at alpha 0.6,
// then, after a random 0 to 2 s, swells to full size and alpha over 1 s and back, for ever.

#include "platform/scene/component.h"

namespace Ostrevan {

class EarthStar : public platform::scene::Component {
public:
    static constexpr float MaxDelaySeconds = 2;
    static constexpr float RestScale = 0.7f;
    static constexpr float RestAlpha = 0.6f;
    static constexpr float TwinkleSeconds = 1;

protected:
    void Start() override;
};

}  // namespace Ostrevan
