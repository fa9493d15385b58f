#pragma once
// HotspotSprites: the scene's store of popup pictures (one per location scene; a second logs "Multiple
// instances detected" and replaces the first). Each picture's name begins with the `Hotspot` member name
// of the hotspot it shows, so the pictures of `Video` include those named for `Video1` to `Video6`.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"
#include "state/enums.h"

namespace Ostrevan {

class HotspotSprites : public platform::scene::Component,
                       public platform::scene::SingleInstance<HotspotSprites> {
public:
    /// The sprite names, set with the scene.
    std::vector<std::string> Sprites;

    /// Every picture whose name begins with the hotspot's name, in list order; none without an instance.
    static std::vector<std::string> GetSprites(Hotspot hotspot);

protected:
    void Awake() override { RegisterInstance(*this); }
};

}  // namespace Ostrevan
