/*
 * Compares the single-precision ray tests for triangles, quads, boxes, spheres and indexed
 * triangle lists with double-precision references and hand-worked cases. The random tests draw
 * shapes and rays from a fixed seed, compute the expected answer together with a margin or
 * distance, and skip cases so close to a boundary that rounding could decide them. The triangle
 * and box comparisons also demand a minimum number of compared cases and hits, so they cannot pass
 * by skipping nearly everything. Distances are multiples of the direction vector, which need not
 * have unit length.
 */
#include "engine/core/Triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

namespace {

// Double-precision vector for the references, so that their own rounding stays far below the
// tolerances used in the comparisons.
struct Vec3d {
    double x, y, z;
};

Vec3d toD(const Vector3& v)
{
    return { v.x, v.y, v.z };
}
Vec3d sub(const Vec3d& a, const Vec3d& b)
{
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}
double dotD(const Vec3d& a, const Vec3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3d crossD(const Vec3d& a, const Vec3d& b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

// Reference: the ray's distance to the triangle's plane, then barycentric coordinates, all
// in double precision. `margin` reports how far the hit lies from any boundary.
std::optional<double> referenceTriangleHit(
    const Triangle& tri, const Vector3& start, const Vector3& dir, double& margin)
{
    const Vec3d a = toD(tri.corner0), b = toD(tri.corner1), c = toD(tri.corner2);
    const Vec3d s = toD(start), d = toD(dir);
    // The normal is left unnormalised: its length is twice the triangle's area, and the divisions
    // below cancel that factor.
    const Vec3d n = crossD(sub(b, a), sub(c, a));
    const double denom = dotD(n, d);
    // The second value is the cosine of the angle between ray and normal, near 0 for a grazing
    // ray. The raw denominator is included as well, because a tiny triangle or a short direction
    // also makes the single-precision division unreliable.
    margin = std::min(std::fabs(denom), std::fabs(denom) / std::sqrt(dotD(n, n) * dotD(d, d)));
    if (denom == 0.0) {
        return std::nullopt;
    }
    // Solves n·(s + d·t − a) = 0 for t, which gives the point where the ray meets the plane.
    const double t = dotD(n, sub(a, s)) / denom;
    const Vec3d p { s.x + d.x * t, s.y + d.y * t, s.z + d.z * t };
    const double area = dotD(n, n);
    // u is the weight of corner1, v that of corner2 and w that of corner0. With p at corner1 the
    // cross product equals n, so u = 1 and the other two are 0.
    const double u = dotD(n, crossD(sub(p, a), sub(c, a))) / area;
    const double v = dotD(n, crossD(sub(b, a), sub(p, a))) / area;
    const double w = 1.0 - u - v;
    // A weight near 0 means the point is close to an edge, and t near 0 means the start is almost
    // on the plane. Either one makes the case too close to call.
    margin = std::min({ margin, std::fabs(u), std::fabs(v), std::fabs(w), std::fabs(t) });
    // Points exactly on an edge count as hits, while a distance of 1e-5 or less counts as a miss.
    if (u < 0 || v < 0 || w < 0 || t <= 1e-5) {
        return std::nullopt;
    }
    return t;
}

TEST(Triangle, RayHitsAgreeWithABruteForceReference)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    int compared = 0, hits = 0;
    for (int n = 0; n < 20000; ++n) {
        const Triangle tri({ coord(rng), coord(rng), coord(rng) }, { coord(rng), coord(rng), coord(rng) },
            { coord(rng), coord(rng), coord(rng) });
        const Vector3 start { coord(rng), coord(rng), coord(rng) };
        const Vector3 dir { coord(rng), coord(rng), coord(rng) };
        double margin = 0.0;
        const std::optional<double> expected = referenceTriangleHit(tri, start, dir, margin);
        if (margin < 1e-3) {
            continue; // too close to an edge or parallel for single precision to agree
        }
        ++compared;
        // 99 lies far outside the coordinate range, so the check in the miss branch notices if the
        // output point was written.
        Vector3 hit { 99.0f, 99.0f, 99.0f };
        const bool got = tri.intersectRay(hit, start, dir);
        ASSERT_EQ(got, expected.has_value()) << "case " << n;
        if (got) {
            ++hits;
            const double t = *expected;
            EXPECT_NEAR(hit.x, start.x + dir.x * t, 1e-3);
            EXPECT_NEAR(hit.y, start.y + dir.y * t, 1e-3);
            EXPECT_NEAR(hit.z, start.z + dir.z * t, 1e-3);
        } else {
            EXPECT_EQ(hit, (Vector3 { 99.0f, 99.0f, 99.0f }));
        }
    }
    // Without these floors a margin that rejected nearly every case, or a test that never hit,
    // would pass unnoticed.
    EXPECT_GT(compared, 10000);
    EXPECT_GT(hits, 500);
}

// Right triangle in the plane z = 0 with both legs of length 1; its hypotenuse is the line x + y =
// 1.
const Triangle unitTriangle({ 0.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f });

TEST(Triangle, RayAlongThePlaneMisses)
{
    Vector3 hit;
    // The ray lies in the triangle's own plane and crosses its area at y = 0.25, but it is
    // perpendicular to the normal, so there is no single crossing point to report.
    EXPECT_FALSE(unitTriangle.intersectRay(hit, { -1.0f, 0.25f, 0.0f }, { 1.0f, 0.0f, 0.0f }));
}

TEST(Triangle, RayThroughTheHypotenuseHits)
{
    Vector3 hit;
    // At (0.5, 0.5) the two outer corners weigh 0.5 each and the origin corner 0, so this pins the
    // border as part of the triangle.
    EXPECT_TRUE(unitTriangle.intersectRay(hit, { 0.5f, 0.5f, 1.0f }, { 0.0f, 0.0f, -1.0f }));
    EXPECT_EQ(hit, (Vector3 { 0.5f, 0.5f, 0.0f }));
}

TEST(Triangle, HitsCloserThanTheEpsilonMiss)
{
    Vector3 hit;
    // The three starts give distances of 1e-5, −1 and 1e-3: on the limit, behind the start, and
    // clearly in front. Only the last may hit.
    EXPECT_FALSE(unitTriangle.intersectRay(hit, { 0.25f, 0.25f, 1e-5f }, { 0.0f, 0.0f, -1.0f }));
    EXPECT_FALSE(unitTriangle.intersectRay(hit, { 0.25f, 0.25f, -1.0f }, { 0.0f, 0.0f, -1.0f }));
    EXPECT_TRUE(unitTriangle.intersectRay(hit, { 0.25f, 0.25f, 1e-3f }, { 0.0f, 0.0f, -1.0f }));
}

TEST(Triangle, QuadHitsItsFarCornerWhereTheTriangleMisses)
{
    const Vector3 corner { 0.0f, 0.0f, 0.0f }, e1 { 1.0f, 0.0f, 0.0f }, e2 { 0.0f, 1.0f, 0.0f };
    float t = 0.0f;
    // The quad accepts both edge coordinates from 0 to 1 independently, so (1, 1) is its far
    // corner. The triangle also needs their sum to be at most 1, and here it is 2.
    EXPECT_TRUE(intersectRayQuad(t, corner, e1, e2, { 1.0f, 1.0f, 2.0f }, { 0.0f, 0.0f, -1.0f }));
    EXPECT_EQ(t, 2.0f);
    Vector3 hit;
    EXPECT_FALSE(
        Triangle(corner, corner + e1, corner + e2).intersectRay(hit, { 1.0f, 1.0f, 2.0f }, { 0.0f, 0.0f, -1.0f }));
    // 1.5 along the first edge is outside. Unlike the hit point of a triangle test, the distance
    // is overwritten on a miss, with −1.
    EXPECT_FALSE(intersectRayQuad(t, corner, e1, e2, { 1.5f, 0.5f, 2.0f }, { 0.0f, 0.0f, -1.0f }));
    EXPECT_EQ(t, -1.0f);
}

// Reference slab test in double precision: entry and exit distances, or nothing.
std::optional<double> referenceBoxHit(
    const Vector3& min, const Vector3& max, const Vector3& s, const Vector3& d, double& margin)
{
    // The interval starts out practically unbounded, and each axis narrows it to the part of the
    // ray that lies between that axis's two faces.
    double tEnter = -1e300, tExit = 1e300;
    const double lo[3] = { min.x, min.y, min.z }, hi[3] = { max.x, max.y, max.z };
    const double st[3] = { s.x, s.y, s.z }, dir[3] = { d.x, d.y, d.z };
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to a face pair cannot be divided by its zero component. It misses if it
        // starts outside the pair; otherwise this axis sets no limit. The early return leaves the
        // caller's margin unchanged.
        if (dir[a] == 0.0) {
            if (st[a] < lo[a] || st[a] > hi[a]) {
                return std::nullopt;
            }
            continue;
        }
        double t0 = (lo[a] - st[a]) / dir[a];
        double t1 = (hi[a] - st[a]) / dir[a];
        // A negative direction reaches the high face first. For faces 0 and 1, start 3 and
        // direction −1, the values are 3 and 2 and have to be swapped.
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        tEnter = std::max(tEnter, t0);
        tExit = std::min(tExit, t1);
    }
    // Set before the miss check, so rays that barely pass an edge are skipped as well as rays that
    // barely clip it.
    margin = std::fabs(tExit - tEnter);
    if (tEnter > tExit) {
        return std::nullopt;
    }
    margin = std::min({ margin, std::fabs(tEnter), std::fabs(tExit) });
    // An entry in front of the start is the hit. If the start is inside the box the entry lies
    // behind it and the exit counts instead; if both lie behind, the box is missed.
    if (tEnter > 1e-5) {
        return tEnter;
    }
    if (tExit > 1e-5) {
        return tExit;
    }
    return std::nullopt;
}

TEST(Triangle, RayBoxHitsAgreeWithASlabReference)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> coord(-5.0f, 5.0f);
    std::uniform_real_distribution<float> size(0.5f, 4.0f);
    int compared = 0, hits = 0;
    for (int n = 0; n < 20000; ++n) {
        const Vector3 min { coord(rng), coord(rng), coord(rng) };
        // Sizes of at least 0.5 keep the random boxes from being flat or inverted; flat boxes have
        // their own cases further down.
        const Vector3 max = min + Vector3 { size(rng), size(rng), size(rng) };
        const Vector3 start { coord(rng) * 2.0f, coord(rng) * 2.0f, coord(rng) * 2.0f };
        // Aim at a point near the box so that about half of the rays hit.
        const Vector3 aim = min + Vector3 { coord(rng), coord(rng), coord(rng) } * 0.5f;
        // The factor runs from 0.5 to 1.5, so the aim point is not always at distance 1.
        const Vector3 dir = (aim - start) * (1.0f + 0.1f * coord(rng));
        double margin = 1.0;
        const std::optional<double> expected = referenceBoxHit(min, max, start, dir, margin);
        if (margin < 1e-3) {
            continue;
        }
        ++compared;
        float t = -7.0f;
        Vector3 point;
        const bool got = intersectRayBox(&t, &point, min, max, start, dir);
        ASSERT_EQ(got, expected.has_value()) << "case " << n;
        // Leaving out both outputs must not change the answer.
        EXPECT_EQ(intersectRayBox(nullptr, nullptr, min, max, start, dir), got);
        if (got) {
            ++hits;
            // The tolerance grows with the distance beyond 1, as single-precision error does. The
            // point is then checked against the returned t, so the two outputs have to agree with
            // each other.
            EXPECT_NEAR(t, *expected, 1e-3 * std::max(1.0, *expected));
            EXPECT_NEAR(point.x, start.x + dir.x * t, 1e-4);
        }
    }
    EXPECT_GT(compared, 15000);
    EXPECT_GT(hits, 1000);
}

// Hand-worked ray-box cases. Each runs three ways: with both outputs (distance and point
// written on a hit, untouched on a miss), with the distance only (nothing written: the point
// output asks for the answer), and with neither.
TEST(Triangle, RayBoxCasesGiveTheirDistanceAndPointOnlyWhenThePointIsAskedFor)
{
    struct Case {
        const char* name;
        Vector3 min, max, start, dir;
        bool hit;
        float t;
        Vector3 point;
    };
    const Vector3 unit { 1, 1, 1 };
    const Vector3 flat { 1, 1, 0 };
    // In the first case the start is at x = 0.25 and the exit face at x = 1, which gives 0.75. In
    // the last, the ray runs within the plane of a box without thickness: that one face is
    // parallel to it, and the side faces have shrunk to lines.
    const Case cases[] = {
        { "from inside: the exit distance", {}, unit, { 0.25f, 0.5f, 0.5f }, { 1, 0, 0 }, true, 0.75f,
            { 1.0f, 0.5f, 0.5f } },
        { "parallel to a face pair: the others decide", {}, unit, { 0.5f, 0.5f, 3.0f }, { 0, 0, -1 }, true, 2.0f,
            { 0.5f, 0.5f, 1.0f } },
        { "pointing away", {}, unit, { 0.5f, 0.5f, 3.0f }, { 0, 0, 1 }, false, 0.0f, {} },
        { "a flat box acts as its one face", {}, flat, { 0.5f, 0.5f, 3.0f }, { 0, 0, -1 }, true, 3.0f,
            { 0.5f, 0.5f, 0.0f } },
        { "along a flat box: every face pair has no area", {}, flat, { -1.0f, 0.5f, 0.0f }, { 1, 0, 0 }, false, 0.0f,
            {} },
    };
    const Vector3 untouched { 5, 5, 5 };
    for (const Case& c : cases) {
        float t = 42.0f;
        Vector3 point = untouched;
        EXPECT_EQ(intersectRayBox(&t, &point, c.min, c.max, c.start, c.dir), c.hit) << c.name;
        EXPECT_EQ(t, c.hit ? c.t : 42.0f) << c.name;
        EXPECT_EQ(point, c.hit ? c.point : untouched) << c.name;

        float distanceOnly = 42.0f;
        EXPECT_EQ(intersectRayBox(&distanceOnly, nullptr, c.min, c.max, c.start, c.dir), c.hit) << c.name;
        EXPECT_EQ(distanceOnly, 42.0f) << c.name;
        EXPECT_EQ(intersectRayBox(nullptr, nullptr, c.min, c.max, c.start, c.dir), c.hit) << c.name;
    }
}

TEST(Triangle, SphereTestCoversTheWholeLine)
{
    // The centre is 5 along the line and 0.5 beside it, within the radius of 1. The second call
    // puts it behind the start and must still report a hit; the last has the line just touching
    // the sphere, which counts too.
    EXPECT_TRUE(rayHitsSphere({ 0, 0, 0 }, { 1, 0, 0 }, { 5, 0.5f, 0 }, 1.0f));
    EXPECT_TRUE(rayHitsSphere({ 0, 0, 0 }, { 1, 0, 0 }, { -5, 0.5f, 0 }, 1.0f));
    EXPECT_FALSE(rayHitsSphere({ 0, 0, 0 }, { 1, 0, 0 }, { 5, 1.5f, 0 }, 1.0f));
    EXPECT_TRUE(rayHitsSphere({ 0, 0, 0 }, { 1, 0, 0 }, { 5, 1.0f, 0 }, 1.0f));
}

TEST(Triangle, SphereTestAgreesWithDistanceToTheLine)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    std::uniform_real_distribution<float> radius(0.1f, 6.0f);
    for (int n = 0; n < 5000; ++n) {
        const Vector3 s { coord(rng), coord(rng), coord(rng) }, d { coord(rng), coord(rng), coord(rng) };
        const Vector3 c { coord(rng), coord(rng), coord(rng) };
        const float r = radius(rng);
        const Vec3d sc = sub(toD(c), toD(s));
        const Vec3d dd = toD(d);
        // The length of this cross product divided by the length of d is the distance from the
        // centre to the line. Cases within 0.01 of the radius are skipped.
        const Vec3d perp = crossD(sc, dd);
        const double distance = std::sqrt(dotD(perp, perp) / dotD(dd, dd));
        if (std::fabs(distance - r) < 1e-2) {
            continue;
        }
        EXPECT_EQ(rayHitsSphere(s, d, c, r), distance < r) << n;
    }
}

TEST(Triangle, TriangleListGivesTheNearestHitAndSkipsTrianglesPastThePositions)
{
    // Two squares facing +z at z = 0 and z = -2 (two triangles each), and a triangle whose last
    // index reaches past the positions, in front of both.
    const float positions[] = { -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, -1, -1, -2, 1, -1, -2, 1, 1, -2, -1, 1, -2 };
    // The far square is listed first, as triangles 0 and 1, so taking the first hit instead of the
    // nearest would fail. Index 8 is one past the last of the 8 positions, which makes triangle 4
    // the one to skip.
    const std::uint16_t indices[] = { 4, 5, 6, 4, 6, 7, 0, 1, 2, 0, 2, 3, 0, 1, 8 };
    struct Case {
        const char* what;
        int first;
        int count;
        Vector3 start;
        float distance;
        int triangle;
    };
    // Triangle numbers count from the first index given: starting at index 6, the near square's
    // second triangle is 1 and not 3. The far square is at 5 + 2 = 7. In the last case the start
    // is 0.00005 above the plane, which is still too near.
    const Case cases[] = {
        { "nearest square wins over the far one", 0, 15, { 0.5f, -0.5f, 5 }, 5.0f, 2 },
        { "its second triangle", 0, 15, { -0.5f, 0.5f, 5 }, 5.0f, 3 },
        { "only the far square listed", 0, 6, { 0.5f, -0.5f, 5 }, 7.0f, 0 },
        { "first index skips the far square", 6, 9, { -0.5f, 0.5f, 5 }, 5.0f, 1 },
        { "outside every square", 0, 15, { 3, 3, 5 }, -1.0f, -1 },
        { "start on the near square: too close to count", 6, 6, { 0.5f, -0.5f, 0.00005f }, -1.0f, -1 },
    };
    for (const Case& c : cases) {
        Vector3 hit { 9, 9, 9 };
        int triangle = -1;
        const float t
            = intersectRayTriangleList(c.first, c.count, indices, positions, 8, hit, triangle, c.start, { 0, 0, -1 });
        EXPECT_FLOAT_EQ(t, c.distance) << c.what;
        EXPECT_EQ(triangle, c.triangle) << c.what;
        if (c.triangle >= 0) {
            EXPECT_FLOAT_EQ(hit.z, c.start.z - c.distance) << c.what;
        } else {
            EXPECT_FLOAT_EQ(hit.x, 9.0f) << c.what << ": a miss leaves the point";
        }
    }
}

TEST(Triangle, TriangleListRefusesMissingData)
{
    const float positions[] = { 0, 0, 0, 1, 0, 0, 0, 1, 0 };
    const std::uint16_t indices[] = { 0, 1, 2 };
    Vector3 hit;
    int triangle = -1;
    // Each call takes away one requirement: the indices, the positions, a complete set of three
    // indices, and enough positions for index 2. The last call has them all and hits at 1, which
    // shows that the ray itself was not the reason for the refusals.
    EXPECT_EQ(
        intersectRayTriangleList(0, 3, nullptr, positions, 3, hit, triangle, { 0.2f, 0.2f, 1 }, { 0, 0, -1 }), -1.0f);
    EXPECT_EQ(
        intersectRayTriangleList(0, 3, indices, nullptr, 3, hit, triangle, { 0.2f, 0.2f, 1 }, { 0, 0, -1 }), -1.0f);
    EXPECT_EQ(
        intersectRayTriangleList(0, 2, indices, positions, 3, hit, triangle, { 0.2f, 0.2f, 1 }, { 0, 0, -1 }), -1.0f);
    EXPECT_EQ(
        intersectRayTriangleList(0, 3, indices, positions, 2, hit, triangle, { 0.2f, 0.2f, 1 }, { 0, 0, -1 }), -1.0f);
    EXPECT_FLOAT_EQ(
        intersectRayTriangleList(0, 3, indices, positions, 3, hit, triangle, { 0.2f, 0.2f, 1 }, { 0, 0, -1 }), 1.0f);
}

} // namespace
