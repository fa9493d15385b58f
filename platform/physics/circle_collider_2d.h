#pragma once
// A circle collider: Radius in the object's space, centred on Offset; the object's larger scale applies.

#include "platform/physics/collider_2d.h"

namespace platform::physics {

class CircleCollider2D final : public Collider2D {
public:
    float Radius = 0.5f;

protected:
    void BuildShape(scene::Vector2 scale, detail::LocalShape& out) const override;
    void AppendShapeKey(std::vector<float>& key) const override;
};

}  // namespace platform::physics
