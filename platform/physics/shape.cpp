/*
 * Turns collider outlines into a circle or a list of convex counter-clockwise pieces, and tests
 * points against them. AddPolygon does the main work: it cleans the outline, makes it
 * counter-clockwise, then keeps it whole or cuts triangles from it. Contains relies on that
 * winding, since it takes the left side of each edge as inside. AddBox and AddPolygon append
 * pieces, so a reused shape needs Clear first.
 */
#include "platform/physics/shape.h"

#include <algorithm>
#include <cmath>

namespace platform::physics::detail {

namespace {

using scene::Vector2;

/// Points closer than this are one point (the physics engine welds them the same way).
constexpr float kWeld = 0.0025f;
constexpr float kMinArea = 1e-5f;

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

float SignedArea(std::span<const Vector2> p) {
    float sum = 0;
    // The shoelace sum, positive for counter-clockwise outlines; the modulo joins the last point
    // to the first.
    for (std::size_t i = 0; i < p.size(); ++i) sum += Cross(p[i], p[(i + 1) % p.size()]);
    return sum / 2;
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Edges count as inside, so a vertex that only touches a candidate ear still blocks it.
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

}  // namespace

void LocalShape::Clear() {
    IsCircle = false;
    Center = {};
    Radius = 0;
    Vertices.clear();
    Counts.clear();
}

void LocalShape::SetCircle(Vector2 center, float radius) {
    Clear();
    IsCircle = true;
    Center = center;
    // A NaN, infinite or negative radius becomes 0, which HasArea and Contains treat as nothing.
    Radius = radius > 0 && std::isfinite(radius) ? radius : 0;
}

void LocalShape::AddBox(Vector2 center, Vector2 size) {
    const float hx = std::fabs(size.x) / 2, hy = std::fabs(size.y) / 2;
    const Vector2 corners[] = {{center.x - hx, center.y - hy},
                               {center.x + hx, center.y - hy},
                               {center.x + hx, center.y + hy},
                               {center.x - hx, center.y + hy}};
    AddPolygon(corners);
}

void LocalShape::AddPolygon(std::span<const Vector2> input) {
    IsCircle = false;
    // Weld near points and drop non-finite ones.
    std::vector<Vector2> p;
    for (const Vector2& v : input) {
        // One non-finite coordinate rejects the whole outline, and nothing is appended.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
        if (!p.empty() && (v - p.back()).Magnitude() < kWeld) continue;
        p.push_back(v);
    }
    while (p.size() > 1 && (p.front() - p.back()).Magnitude() < kWeld) p.pop_back();
    if (p.size() < 3) return;
    const float area = SignedArea(p);
    if (std::fabs(area) < kMinArea) return;
    // From here on a left turn is a convex corner, whichever way the points were given.
    if (area < 0) std::reverse(p.begin(), p.end());

    auto emit = [this](std::span<const Vector2> piece) {
        // Slivers are left out, so Counts holds only pieces with area.
        if (std::fabs(SignedArea(piece)) < kMinArea) return;
        Vertices.insert(Vertices.end(), piece.begin(), piece.end());
        Counts.push_back(static_cast<int>(piece.size()));
    };
    const std::size_t n = p.size();
    bool convex = n <= static_cast<std::size_t>(kMaxPieceVertices);
    // Straight corners (cross 0) pass; one right turn is enough to need cutting. In an L with its
    // inner corner at (1,1), the edges (-1,0) and (0,1) there give -1.
    for (std::size_t i = 0; convex && i < n; ++i)
        if (Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) < 0) convex = false;
    if (convex) {
        emit(p);
        return;
    }
    // Ear clipping: cut off a convex corner whose triangle holds no other vertex, until three are left.
    std::vector<std::size_t> ring(n);
    for (std::size_t i = 0; i < n; ++i) ring[i] = i;
    while (ring.size() > 3) {
        bool cut = false;
        const std::size_t m = ring.size();
        for (std::size_t i = 0; i < m && !cut; ++i) {
            const Vector2 a = p[ring[(i + m - 1) % m]], b = p[ring[i]], c = p[ring[(i + 1) % m]];
            // A reflex or straight corner is no ear.
            if (Cross(b - a, c - b) <= 0) continue;
            bool empty = true;
            for (std::size_t j = 0; j < m && empty; ++j) {
                const std::size_t k = ring[j];
                if (k == ring[(i + m - 1) % m] || k == ring[i] || k == ring[(i + 1) % m]) continue;
                if (InTriangle(p[k], a, b, c)) empty = false;
            }
            if (!empty) continue;
            const Vector2 triangle[] = {a, b, c};
            emit(triangle);
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        if (!cut) return;  // not a simple polygon: keep the pieces found so far
    }
    const Vector2 last[] = {p[ring[0]], p[ring[1]], p[ring[2]]};
    emit(last);
}

bool LocalShape::Contains(Vector2 point) const {
    if (IsCircle) return Radius > 0 && (point - Center).Magnitude() <= Radius;
    std::size_t start = 0;
    for (int count : Counts) {
        bool inside = true;
        for (int i = 0; i < count && inside; ++i) {
            const Vector2 a = Vertices[start + static_cast<std::size_t>(i)];
            const Vector2 b = Vertices[start + static_cast<std::size_t>((i + 1) % count)];
            // On the right of one edge means outside this piece; a point on the edge gives 0 and
            // stays inside.
            if (Cross(b - a, point - a) < 0) inside = false;
        }
        if (inside) return true;
        start += static_cast<std::size_t>(count);
    }
    return false;
}

}  // namespace platform::physics::detail
