#include "engine/core/Triangle.h"

#include <cmath>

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
    const Vector3 p = cross(direction, edge2);
    const float det = dot(edge1, p);
    // The parallel and distance bounds are compared in double precision.
    if (static_cast<double>(det) > -1e-5 && static_cast<double>(det) < 1e-5) {
        return false;
    }
    const float inv = 1.0f / det;
    const Vector3 s = start - corner0;
    const float u = inv * dot(s, p);
    if (u < 0.0f || u > 1.0f) {
        return false;
    }
    const Vector3 q = cross(s, edge1);
    const float v = inv * dot(direction, q);
    if (v < 0.0f || u + v > 1.0f) {
        return false;
    }
    const float t = inv * dot(edge2, q);
    if (!(static_cast<double>(t) > 1e-5)) {
        return false;
    }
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
    const auto onFace = [&](float t) {
        const float fu = (startU + dirU * t) / su;
        const float fv = (startV + dirV * t) / sv;
        return fu >= 0.0f && fu <= 1.0f && fv >= 0.0f && fv <= 1.0f;
    };
    float best = -1.0f;
    const float tNear = -component(s, axis) / d;
    if (tNear > 1e-5f && onFace(tNear)) {
        best = tNear;
    }
    const float tFar = (component(size, axis) - component(s, axis)) / d;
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
    if (outT != nullptr) {
        *outT = best;
    }
    *outPoint = start + direction * best;
    return true;
}

bool rayHitsSphere(const Vector3& start, const Vector3& direction, const Vector3& centre, float radius)
{
    const float a = dot(direction, direction);
    const float b = 2.0f * dot(direction, start - centre);
    const float c = dot(centre, centre) + dot(start, start) - 2.0f * dot(start, centre) - radius * radius;
    return b * b - 4.0f * a * c >= 0.0f;
}
