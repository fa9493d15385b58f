#pragma once
// A polygon collider: Points (either winding, shifted by Offset) in the object's space. Any simple
// polygon works; a concave one, or one of more than eight points, is cut into triangles.

#include <vector>

#include "platform/physics/collider_2d.h"

namespace platform::physics {

class PolygonCollider2D final : public Collider2D {
public:
    std::vector<scene::Vector2> Points;

protected:
    void BuildShape(scene::Vector2 scale, detail::LocalShape& out) const override;
    void AppendShapeKey(std::vector<float>& key) const override;
};

}  // namespace platform::physics
