/*
 * Checks a box stored as eight corners and six outward face normals. Setting it from two opposite
 * points fixes the numbering of both, and the later operations rely on that numbering: faces 0 to
 * 2 touch corner 0 and faces 3 to 5 touch corner 7. Recomputing normals, transforming and overlap
 * testing must all keep the normals pointing outward.
 */
#include "engine/core/BoxVolume.h"

#include "engine/core/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

BoxVolume box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    BoxVolume b;
    b.set(x0, y0, z0, x1, y1, z1);
    return b;
}

// In the corner index, bit 0 selects the far y, bit 1 the far x and bit 2 the far z. Corner 3 is
// therefore far in x and y: (1, 2, 0).
TEST(BoxVolume, SetNumbersCornersByCoordinateBits)
{
    const BoxVolume b = box(0, 0, 0, 1, 2, 3);
    EXPECT_EQ(b.corners[0], (Vector3 { 0, 0, 0 }));
    EXPECT_EQ(b.corners[1], (Vector3 { 0, 2, 0 }));
    EXPECT_EQ(b.corners[2], (Vector3 { 1, 0, 0 }));
    EXPECT_EQ(b.corners[3], (Vector3 { 1, 2, 0 }));
    EXPECT_EQ(b.corners[4], (Vector3 { 0, 0, 3 }));
    EXPECT_EQ(b.corners[7], (Vector3 { 1, 2, 3 }));
    EXPECT_EQ(b.normals[0], (Vector3 { 0, 0, -1 }));
    EXPECT_EQ(b.normals[3], (Vector3 { 1, 0, 0 }));
}

TEST(BoxVolume, ComputedNormalsPointOutwardInTheFaceOrder)
{
    BoxVolume b = box(0, 0, 0, 2, 3, 4);
    const BoxVolume unit = b;
    b.computeNormals();
    for (int f = 0; f < 6; ++f) {
        // Same direction as the unit normals, scaled by the face area.
        const Vector3 n = b.normals[f];
        const Vector3 u = unit.normals[f];
        const float len = std::sqrt(dot(n, n));
        EXPECT_GT(len, 0.0f);
        // As u has length 1, the dot product equals the length of n only if both point the same
        // way.
        EXPECT_NEAR(dot(n, u), len, 1e-5f) << f;
    }
}

TEST(BoxVolume, TransformKeepsNormalsOutward)
{
    BoxVolume b = box(-1, -1, -1, 1, 1, 1);
    Matrix4 m;
    eulerToMatrix4(m, 30.0f, 40.0f, 50.0f);
    // Element 12 holds the x translation, so the box centre moves to (10, 0, 0).
    m[12] = 10.0f;
    b.transform(m);
    const Vector3 centre { 10.0f, 0.0f, 0.0f };
    for (int f = 0; f < 6; ++f) {
        const Vector3& base = f < 3 ? b.corners[0] : b.corners[7];
        EXPECT_GT(dot(b.normals[f], base - centre), 0.0f) << f;
    }
}

struct OverlapCase {
    const char* what;
    BoxVolume other;
    bool overlaps;
};

TEST(BoxVolume, OverlapsOnlyWhenNoFacePlaneSeparates)
{
    const BoxVolume a = box(0, 0, 0, 1, 1, 1);
    const OverlapCase cases[] = {
        { "shares a face", box(1, 0, 0, 2, 1, 1), false },
        { "apart", box(3, 3, 3, 4, 4, 4), false },
        { "interpenetrates slightly", box(0.999f, 0, 0, 2, 1, 1), true },
        { "contains", box(-1, -1, -1, 2, 2, 2), true },
        { "inside", box(0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f), true },
        { "identical", box(0, 0, 0, 1, 1, 1), true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.overlaps(c.other), c.overlaps) << c.what;
        EXPECT_EQ(c.other.overlaps(a), c.overlaps) << c.what;
    }
}

} // namespace
