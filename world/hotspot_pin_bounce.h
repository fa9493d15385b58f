#pragma once
// HotspotPinBounce: bobs its object from its world y on its first frame to 10 units above and back, 1 s
// each way, forever (no easing curve).

#include "platform/scene/component.h"

namespace Ostrevan {

class HotspotPinBounce : public platform::scene::Component {
public:
    static constexpr float Rise = 10;
    static constexpr float Seconds = 1;

protected:
    void Start() override;
};

}  // namespace Ostrevan
