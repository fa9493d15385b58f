#pragma once
// AnimatedImage: `Init` starts a slow pulse of its object: scale (x and y) from 1 to 1.2 and back, 30 s
// each way, for as long as the object lives.

#include "platform/scene/component.h"

namespace Ostrevan {

class AnimatedImage : public platform::scene::Component {
public:
    static constexpr float PulseSeconds = 30;
    void Init();
};

}  // namespace Ostrevan
