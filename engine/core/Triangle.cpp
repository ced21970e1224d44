/*
 * Tests rays against triangles, parallelograms, boxes and spheres, keeping no state between calls.
 * The single triangle and the indexed list share one distance routine and differ in their minimum
 * distance, while the parallelogram test repeats the same steps with its own bound on v. The box
 * test is split into three pairs of opposite faces and keeps the nearest hit. Inside the helpers a
 * negative distance means a miss; this is unambiguous because accepted hits lie above a small
 * positive minimum.
 */
#include "engine/core/Triangle.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr double parallelEpsilon = 1e-5;
constexpr double triangleMinimumDistance = 1e-5;
constexpr double listMinimumDistance = 1e-4;

// Does no bounds check: the index must already be known to be below the vertex count.
Vector3 vertexAt(const float* positions, std::uint16_t index)
{
    const float* p = positions + static_cast<std::size_t>(index) * 3;
    return { p[0], p[1], p[2] };
}

// The hit distance along the ray, or a negative value.
// Moeller-Trumbore on a corner and its two edges; the parallel and distance bounds are compared
// in double precision.
float rayTriangleDistance(const Vector3& a, const Vector3& e1, const Vector3& e2, const Vector3& start,
    const Vector3& direction, double minimumDistance)
{
    const Vector3 p = cross(direction, e2);
    const float det = dot(e1, p);
    // det nears zero as the ray turns parallel to the triangle's plane. Both signs pass, so front
    // and back faces are hit alike. It also scales with the edges and the direction: with edges of
    // 0.001 and a unit direction it is at most 1e-6, which counts as parallel.
    if (static_cast<double>(det) > -parallelEpsilon && static_cast<double>(det) < parallelEpsilon)
        return -1.0f;
    const float inv = 1.0f / det;
    const Vector3 s = start - a;
    // u and v are the hit's position along e1 and e2. For corner (0,0,0), edges (1,0,0) and
    // (0,1,0), start (0.25,0.25,-2) and direction (0,0,1), det is -1, u and v are both 0.25 and t
    // is 2.
    const float u = inv * dot(s, p);
    if (u < 0.0f || u > 1.0f)
        return -1.0f;
    const Vector3 q = cross(s, e1);
    const float v = inv * dot(direction, q);
    if (v < 0.0f || u + v > 1.0f)
        return -1.0f;
    const float t = inv * dot(e2, q);
    // A NaN distance fails the comparison and so becomes a miss.
    return static_cast<double>(t) > minimumDistance ? t : -1.0f;
}

} // namespace

Triangle::Triangle(const Vector3& c0, const Vector3& c1, const Vector3& c2)
    : corner0(c0)
    , corner1(c1)
    , corner2(c2)
    , edge1(c1 - c0)
    , edge2(c2 - c0)
{
}

bool Triangle::intersectRay(Vector3& hitOut, const Vector3& start, const Vector3& direction) const
{
    const float t = rayTriangleDistance(corner0, edge1, edge2, start, direction, triangleMinimumDistance);
    if (t < 0.0f)
        return false;
    hitOut = start + direction * t;
    return true;
}

bool intersectRayQuad(float& outT, const Vector3& corner, const Vector3& edge1, const Vector3& edge2,
    const Vector3& start, const Vector3& direction)
{
    outT = -1.0f;
    const Vector3 p = cross(direction, edge2);
    const float det = dot(edge1, p);
    if (det > -1e-5f && det < 1e-5f) {
        return false;
    }
    const float inv = 1.0f / det;
    const Vector3 s = start - corner;
    const float u = inv * dot(s, p);
    if (u < 0.0f || u > 1.0f) {
        return false;
    }
    const Vector3 q = cross(s, edge1);
    const float v = inv * dot(direction, q);
    // v is bounded on its own, not as u + v, which adds the half beyond the diagonal: u = v = 0.8
    // is a hit here, but a triangle with the same edges rejects it.
    if (v < 0.0f || v > 1.0f) {
        return false;
    }
    const float t = inv * dot(edge2, q);
    if (!(t > 1e-5f)) {
        return false;
    }
    outT = t;
    return true;
}

namespace {

float component(const Vector3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// The nearer of the two faces perpendicular to `axis` that the ray hits beyond the epsilon,
// or a negative value when it hits neither (or runs parallel to them).
float faceDistance(int axis, int axisU, int axisV, const Vector3& s, const Vector3& size, const Vector3& direction)
{
    const float d = component(direction, axis);
    const float su = component(size, axisU);
    const float sv = component(size, axisV);
    // Also skips flat boxes, so the fractions below never divide by zero.
    if (std::fabs(d * su * sv) < 1e-5f) {
        return -1.0f;
    }
    const float startU = component(s, axisU);
    const float startV = component(s, axisV);
    const float dirU = component(direction, axisU);
    const float dirV = component(direction, axisV);
    // Expresses the point at distance t as fractions of the face's two sides; borders count as
    // hits. s is relative to the box's minimum corner, so the faces start at 0.
    const auto onFace = [&](float t) {
        const float fu = (startU + dirU * t) / su;
        const float fv = (startV + dirV * t) / sv;
        return fu >= 0.0f && fu <= 1.0f && fv >= 0.0f && fv <= 1.0f;
    };
    float best = -1.0f;
    // The face at the minimum corner. For a box from 0 to 2, a start at -1 and a direction of 1,
    // tNear is 1 and tFar is 3; from 0.5 inside, tNear is -0.5 and is rejected, leaving the exit
    // at 1.5.
    const float tNear = -component(s, axis) / d;
    if (tNear > 1e-5f && onFace(tNear)) {
        best = tNear;
    }
    const float tFar = (component(size, axis) - component(s, axis)) / d;
    // With a negative direction the maximum face comes first, so the two must be compared: from 5
    // going -1 through the same box, tNear is 5 and tFar is 3.
    if (tFar > 1e-5f && onFace(tFar) && (best < 0.0f || tFar < best)) {
        best = tFar;
    }
    return best;
}

} // namespace

bool intersectRayBox(float* outT, Vector3* outPoint, const Vector3& min, const Vector3& max, const Vector3& start,
    const Vector3& direction)
{
    const Vector3 s = start - min;
    const Vector3 size = max - min;
    // The face pairs are tried in the order z, x, y.
    static constexpr int axes[3][3] = { { 2, 0, 1 }, { 0, 1, 2 }, { 1, 0, 2 } };
    float best = -1.0f;
    for (const auto& a : axes) {
        const float t = faceDistance(a[0], a[1], a[2], s, size, direction);
        if (t < 0.0f) {
            continue;
        }
        // Without a point to fill in, the nearest face does not matter, so the first hit settles
        // it.
        if (outPoint == nullptr) {
            return true;
        }
        if (best < 0.0f || t < best) {
            best = t;
        }
    }
    if (best < 0.0f) {
        return false;
    }
    // outPoint cannot be null here, because with a null pointer a hit has already returned inside
    // the loop.
    if (outT != nullptr) {
        *outT = best;
    }
    *outPoint = start + direction * best;
    return true;
}

bool rayHitsSphere(const Vector3& start, const Vector3& direction, const Vector3& centre, float radius)
{
    // Coefficients of the quadratic for where the line meets the sphere; real roots mean contact,
    // a tangent included. From (0,0,-5) along (0,0,1) with radius 1 at the origin, 100 - 96 = 4 is
    // a hit; from (2,0,-5), 100 - 112 = -12 is a miss.
    const float a = dot(direction, direction);
    const float b = 2.0f * dot(direction, start - centre);
    const float c = dot(centre, centre) + dot(start, start) - 2.0f * dot(start, centre) - radius * radius;
    return b * b - 4.0f * a * c >= 0.0f;
}

float intersectRayTriangleList(int firstIndex, int indexCount, const std::uint16_t* indices, const float* positions,
    int vertexCount, Vector3& hitOut, int& triangleOut, const Vector3& start, const Vector3& direction)
{
    // The index array's length is not known here: the caller must make sure it holds firstIndex +
    // indexCount entries.
    if (indices == nullptr || positions == nullptr || firstIndex < 0 || indexCount < 3 || vertexCount <= 0)
        return -1.0f;
    float nearest = -1.0f;
    int nearestTriangle = -1;
    const int triangles = indexCount / 3;
    for (int t = 0; t < triangles; ++t) {
        const std::uint16_t* tri = indices + firstIndex + static_cast<std::ptrdiff_t>(t) * 3;
        if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount)
            continue;
        const Vector3 a = vertexAt(positions, tri[0]);
        const float distance = rayTriangleDistance(
            a, vertexAt(positions, tri[1]) - a, vertexAt(positions, tri[2]) - a, start, direction, listMinimumDistance);
        // The strict comparison keeps the earlier triangle when two are equally near.
        if (distance >= 0.0f && (nearestTriangle < 0 || distance < nearest)) {
            nearest = distance;
            nearestTriangle = t;
        }
    }
    if (nearestTriangle < 0)
        return -1.0f;
    hitOut = start + direction * nearest;
    triangleOut = nearestTriangle;
    return nearest;
}
