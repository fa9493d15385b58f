#pragma once
// Engine side: a collider's shape in its own object's space with the object's scale applied, as a circle
// or as convex pieces (a concave or large polygon is cut into triangles). Pieces without area are left
// out, so a collider scaled to nothing touches nothing.

#include <span>
#include <vector>

#include "platform/scene/vector.h"

namespace platform::physics::detail {

struct LocalShape {
    bool IsCircle = false;
    scene::Vector2 Center;
    float Radius = 0;
    /// Convex pieces, counter-clockwise: Counts[i] vertices each, one after another in Vertices.
    std::vector<scene::Vector2> Vertices;
    std::vector<int> Counts;

    void Clear();
    bool HasArea() const { return IsCircle ? Radius > 0 : !Counts.empty(); }
    void SetCircle(scene::Vector2 center, float radius);
    /// A rectangle of `size` centred on `center`.
    void AddBox(scene::Vector2 center, scene::Vector2 size);
    /// Any simple polygon (either winding).
    void AddPolygon(std::span<const scene::Vector2> points);
    /// True when the point (in the same space) lies inside or on the edge.
    bool Contains(scene::Vector2 point) const;
};

/// The most vertices one convex piece may have.
constexpr int kMaxPieceVertices = 8;

}  // namespace platform::physics::detail
