#include "engine/core/ViewRecord.h"

#include "engine/core/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ViewRecord, SetBoxRaisesThinExtentsButKeepsTheBounds)
{
    ViewRecord r;
    r.setBox(0, 0, 0, 0, 5, 5);
    EXPECT_EQ(r.extentX, 0.1f);
    EXPECT_EQ(r.extentY, 5.0f);
    for (const int i : { 2, 3, 6, 7 }) {
        EXPECT_EQ(r.corners[i].x, 0.1f) << i;
    }
    for (const int i : { 0, 1, 4, 5 }) {
        EXPECT_EQ(r.corners[i].x, 0.0f) << i;
    }
    EXPECT_EQ(r.maxX, 0.0f);
    EXPECT_EQ(r.volume, 0.1f * 5.0f * 5.0f);
    EXPECT_NEAR(r.volume, 2.5f, 1e-6f);
}

TEST(ViewRecord, BoxesInsideAndOutsideTheViewAreTold)
{
    ViewRecord r;
    r.setBox(-10, -10, -10, 10, 10, 10);
    const Matrix4 id = Matrix4::identity();
    EXPECT_TRUE(r.intersectsBox(id, -1, -1, -1, 1, 1, 1));
    EXPECT_TRUE(r.intersectsBox(id, 9, 9, 9, 12, 12, 12));
    EXPECT_FALSE(r.intersectsBox(id, 11, -1, -1, 12, 1, 1));
    EXPECT_FALSE(r.intersectsBox(id, -1, -13, -1, 1, -11, 1));
    Matrix4 far = id;
    far[14] = 50.0f;
    EXPECT_FALSE(r.intersectsBox(far, -1, -1, -1, 1, 1, 1));
    // A view record that surrounds a large box: only the box's planes can separate it.
    ViewRecord small;
    small.setBox(100, 100, 100, 101, 101, 101);
    EXPECT_FALSE(small.intersectsBox(id, -1, -1, -1, 1, 1, 1));
}

TEST(ViewRecord, FrustumMovedToWorldSpaceCullsByItsTransformedPlanes)
{
    // A frustum in view space looking down -z from near 1 to far 10 with half-extents 1 at
    // distance 1, built in the camera's corner order.
    ViewRecord r;
    r.setBox(-1, -1, -10, 1, 1, -1);
    const float n = 1.0f, f = 10.0f;
    for (int i = 0; i < 8; ++i) {
        const bool nearPlane = (i & 4) != 0;
        const float d = nearPlane ? n : f;
        r.corners[i] = { (i & 2) ? d : -d, (i & 1) ? d : -d, -d };
    }
    r.computeNormals();
    Matrix4 camera = Matrix4::identity();
    camera[12] = 100.0f; // the camera stands at x = 100
    r.transform(camera);
    const Matrix4 id = Matrix4::identity();
    EXPECT_TRUE(r.intersectsBox(id, 99.5f, -0.5f, -5.5f, 100.5f, 0.5f, -4.5f));
    EXPECT_FALSE(r.intersectsBox(id, 99.5f, -0.5f, 4.5f, 100.5f, 0.5f, 5.5f)); // behind
    EXPECT_FALSE(r.intersectsBox(id, -0.5f, -0.5f, -5.5f, 0.5f, 0.5f, -4.5f)); // where it was
    EXPECT_FALSE(r.intersectsBox(id, 107.0f, -0.5f, -5.5f, 108.0f, 0.5f, -4.5f)); // right of it
    EXPECT_TRUE(r.intersectsBox(id, 107.0f, -0.5f, -9.5f, 108.0f, 0.5f, -8.5f)); // wider far away
}

TEST(ViewRecord, SingularTransformFallsBackToNormalsFromTheCorners)
{
    ViewRecord r;
    r.setBox(0, 0, 0, 1, 1, 1);
    Matrix4 flat = Matrix4::identity();
    flat[10] = 0.0f;
    testing::internal::CaptureStdout();
    r.transform(flat);
    testing::internal::GetCapturedStdout();
    for (const auto& n : r.normals) {
        EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
    }
}

} // namespace
