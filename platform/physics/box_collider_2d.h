#pragma once
// A rectangle collider: Size in the object's space, centred on Offset.

#include "platform/physics/collider_2d.h"

namespace platform::physics {

class BoxCollider2D final : public Collider2D {
public:
    scene::Vector2 Size{1, 1};

protected:
    void BuildShape(scene::Vector2 scale, detail::LocalShape& out) const override;
    void AppendShapeKey(std::vector<float>& key) const override;
};

}  // namespace platform::physics
