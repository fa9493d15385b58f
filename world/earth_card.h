#pragma once
// EarthCard: the small turning globe on the cutscene's back-to-globe card. Every physics step while shown
// its map strip ("Mask/Content") moves `Speed` local units to the right and wraps by one picture width
// ("Image1") past either half-width; each pin (a child of the strip's "Pins") keeps its full size within
// 0.95 of the mask's world radius, shrinks linearly in squared distance to nothing at the rim and is hidden
// at and beyond it. From its first frame its "Haze" breathes without end. Nothing calls it.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace Ostrevan {

class EarthCard : public platform::scene::Component {
public:
    /// Set with the scene: the strip's movement per physics step.
    float Speed = 1;
    /// The smallest scale of the card.
    static constexpr float MinScale = 0.6f;

    /// The larger of the screen's scale (`Utils::GetScale(0)`) and 0.6, on all axes.
    void SetScale();

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    platform::scene::Handle<platform::scene::Transform> content;
    float imageWidth = 0;
    float maskRadius = 0;
    /// "Pins" and everything under it, in tree order.
    std::vector<platform::scene::Handle<platform::scene::Transform>> pins;
};

}  // namespace Ostrevan
