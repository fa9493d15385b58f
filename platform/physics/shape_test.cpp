// Collider shapes in their object's space: rectangles, circles, and polygons of any winding cut into
// convex pieces; shapes without area touch nothing.

#include "platform/physics/shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace platform::physics::detail {
namespace {

using scene::Vector2;

TEST(ColliderShapes, PolygonsOfEitherWindingAndConcaveOnesContainExactlyTheirInside) {
    // An L: the square (0,0)-(2,2) without its top-right quarter, given clockwise.
    const Vector2 l[] = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    LocalShape shape;
    shape.AddPolygon(l);
    ASSERT_TRUE(shape.HasArea());
    for (int count : shape.Counts) EXPECT_LE(count, kMaxPieceVertices);
    struct Case {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {{{0.5f, 0.5f}, true},  {{0.5f, 1.5f}, true},  {{1.5f, 0.5f}, true},
                          {{1.5f, 1.5f}, false}, {{2.5f, 0.5f}, false}, {{1, 1}, true} /* on the edge */};
    for (const Case& k : cases) EXPECT_EQ(shape.Contains(k.point), k.inside) << k.point.x << "," << k.point.y;

    // A convex polygon of more than eight points is cut into pieces of at most eight.
    std::vector<Vector2> circle;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 12;
        circle.push_back({std::cos(a), std::sin(a)});
    }
    LocalShape round;
    round.AddPolygon(circle);
    ASSERT_GT(round.Counts.size(), 1u);
    for (int count : round.Counts) EXPECT_LE(count, kMaxPieceVertices);
    EXPECT_TRUE(round.Contains({0.9f, 0}));
    EXPECT_TRUE(round.Contains({0, 0}));
    EXPECT_FALSE(round.Contains({0.9f, 0.9f}));
}

TEST(ColliderShapes, ShapesWithoutAreaTouchNothing) {
    LocalShape shape;
    shape.AddBox({1, 1}, {0, 0});
    EXPECT_FALSE(shape.HasArea());
    EXPECT_FALSE(shape.Contains({1, 1}));
    const Vector2 line[] = {{0, 0}, {1, 1}, {2, 2}};
    shape.Clear();
    shape.AddPolygon(line);
    EXPECT_FALSE(shape.HasArea());
    shape.SetCircle({0, 0}, 0);
    EXPECT_FALSE(shape.HasArea());
    EXPECT_FALSE(shape.Contains({0, 0}));
    shape.SetCircle({0, 0}, 1);
    EXPECT_TRUE(shape.Contains({0.6f, 0.6f}));
}

}  // namespace
}  // namespace platform::physics::detail
