// The three collider shapes.

#include <algorithm>
#include <cmath>

#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/polygon_collider_2d.h"
#include "platform/physics/shape.h"

namespace platform::physics {

using scene::Vector2;

namespace {
Vector2 Scaled(Vector2 v, Vector2 s) {
    return {v.x * s.x, v.y * s.y};
}
}  // namespace

void BoxCollider2D::BuildShape(Vector2 scale, detail::LocalShape& out) const {
    // AddBox appends, so the previous shape has to go first.
    out.Clear();
    out.AddBox(Scaled(Offset, scale), Scaled(Size, scale));
}

void BoxCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.insert(key.end(), {Offset.x, Offset.y, Size.x, Size.y});
}

void CircleCollider2D::BuildShape(Vector2 scale, detail::LocalShape& out) const {
    // A circle cannot become an ellipse, so the larger factor counts: Radius 1 at scale (2, -3)
    // becomes 3. The absolute values keep mirroring from giving a negative radius.
    out.SetCircle(Scaled(Offset, scale), Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

void CircleCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.insert(key.end(), {Offset.x, Offset.y, Radius});
}

void PolygonCollider2D::BuildShape(Vector2 scale, detail::LocalShape& out) const {
    out.Clear();
    std::vector<Vector2> points;
    points.reserve(Points.size());
    // The offset is added first so that it scales too: point 1 with offset 1 at scale 2 lands at
    // 4.
    for (const Vector2& p : Points) points.push_back(Scaled(p + Offset, scale));
    out.AddPolygon(points);
}

void PolygonCollider2D::AppendShapeKey(std::vector<float>& key) const {
    // The key holds unscaled values; the scale reaches BuildShape separately.
    key.insert(key.end(), {Offset.x, Offset.y, static_cast<float>(Points.size())});
    for (const Vector2& p : Points) key.insert(key.end(), {p.x, p.y});
}

}  // namespace platform::physics
