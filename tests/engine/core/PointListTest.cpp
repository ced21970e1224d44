/*
 * Checks an overlap test between convex quads and the edge normals it can use. A table of quads is
 * compared with one shared square spanning -1 to 1 on both axes. Contact along an edge or at a
 * corner counts as overlap, while an empty list overlaps nothing.
 */
#include "engine/core/PointList.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    PointList quad;
    bool overlaps;
};

TEST(PointListTest, OverlapWithTheUnitSquare)
{
    const Case cases[] = {
        { "inside", PointList(-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f), true },
        { "containing", PointList(-5, 5, -5, -5, 5, -5, 5, 5), true },
        { "right of it", PointList(1.1f, 1, 1.1f, -1, 3, -1, 3, 1), false },
        { "touching an edge", PointList(1, 1, 1, -1, 3, -1, 3, 1), true },
        { "touching a corner", PointList(1, 3, 1, 1, 3, 1, 3, 3), true },
        // Only the diamond's own edge separates it from the square's corner.
        { "diamond past the corner", PointList(2.0f, 3.3f, 0.7f, 2.0f, 2.0f, 0.7f, 3.3f, 2.0f), false },
        { "straddling", PointList(0.5f, 0.5f, 0.5f, -3, 3, -3, 3, 0.5f), true },
    };
    for (const Case& c : cases) {
        // Both call orders are checked because the separating edge may belong to either quad, as
        // with the diamond.
        EXPECT_EQ(c.quad.overlaps(unitSquareQuad()), c.overlaps) << c.name;
        EXPECT_EQ(unitSquareQuad().overlaps(c.quad), c.overlaps) << c.name;
    }
}

TEST(PointListTest, EmptyListsOverlapNothing)
{
    const PointList empty;
    EXPECT_EQ(empty.count, 0);
    EXPECT_FALSE(empty.overlaps(unitSquareQuad()));
    EXPECT_FALSE(unitSquareQuad().overlaps(empty));
}

TEST(PointListTest, NormalsPointOutwardsForCounterClockwiseCorners)
{
    const PointList& quad = unitSquareQuad();
    // The edge runs by (0, -2) and its normal is (dy, -dx) = (-2, 0), so normals keep the edge's
    // length.
    EXPECT_FLOAT_EQ(quad.normals[0].x, -2.0f); // left edge, going down
    EXPECT_FLOAT_EQ(quad.normals[0].y, 0.0f);
    EXPECT_FLOAT_EQ(quad.normals[1].x, 0.0f); // bottom edge
    EXPECT_FLOAT_EQ(quad.normals[1].y, -2.0f);
}

} // namespace
