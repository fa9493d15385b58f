#pragma once
// SpineSlotColour: recolours chosen slots of the skeletons on its own object (the user-interface one, then
// the world one, either may be absent) once, when the scene starts.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "state/color.h"

namespace platform::anim {
class UiSkeleton;
class WorldSkeleton;
}  // namespace platform::anim

namespace Ostrevan {

struct CustomSlotColour {
    std::string SlotName;
    Color32 SlotColour;
};

class SpineSlotColour : public platform::scene::Component {
public:
    /// Set with the scene.
    std::vector<CustomSlotColour> Slots;

protected:
    void Awake() override;
    void Start() override;

private:
    void InitSlotColours();

    platform::anim::UiSkeleton* uiSkeleton = nullptr;
    platform::anim::WorldSkeleton* worldSkeleton = nullptr;
};

}  // namespace Ostrevan
