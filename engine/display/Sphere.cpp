/*
 * Generates a sphere's vertices and triangles from its segment count, ring count and radius, and
 * keeps them in step when those fields change. The constructor clamps the counts and builds once;
 * prepareGeometry later compares the fields with the built copies and either returns, scales the
 * existing vertices or builds again. build writes vertices from the bottom pole upwards and
 * derives the triangle indices from that order, so the two halves must change together.
 */
#include "engine/display/Sphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>

Sphere::Sphere(std::int32_t segmentCount, std::int32_t ringCount, float sphereRadius)
    : builtRadius(sphereRadius)
    , radius(sphereRadius)
    , segments(std::max(segmentCount, minimumSegments))
    , rings(std::max(ringCount, minimumRings))
{
    className = "Sphere";
    builtSegments = static_cast<float>(segments);
    builtRings = static_cast<float>(rings);
    build(false);
}

void Sphere::build(bool keep)
{
    const std::int32_t s = segments;
    const std::int32_t n = rings;
    const float r = radius;
    touchStreams();
    // Each inner ring has s + 1 vertices and each pole one: 4 segments and 3 rings give 2 x 5 + 2
    // = 12 vertices and 8 + 8 = 16 triangles.
    if (!keep)
        reserveGeometry(std::max(n - 2, 0) * s * 2 + 2 * s, std::max(n - 1, 0) * (s + 1) + 2, true);
    const std::array<float, 4> white { 255.0f, 255.0f, 255.0f, 1.0f };
    for (std::int32_t i = 0; i <= n; ++i) {
        const float theta = static_cast<float>(i) / static_cast<float>(n) * std::numbers::pi_v<float>;
        const float y = -r * std::cos(theta);
        // A ring repeats its first position at j = s so that u can reach 1 there instead of
        // running back to 0; a pole gets a single vertex.
        const std::int32_t last = (i == 0 || i == n) ? 0 : s;
        for (std::int32_t j = 0; j <= last; ++j) {
            const float phi = static_cast<float>(j) * 2.0f / static_cast<float>(s) * std::numbers::pi_v<float>;
            const Vector3 p { r * std::sin(theta) * std::sin(phi), y, r * std::sin(theta) * std::cos(phi) };
            // Radius 0 would divide by zero, so the normal falls back to straight up.
            const Vector3 normal = r != 0.0f ? p * (1.0f / r) : Vector3 { 0, 1, 0 };
            const std::array<float, 2> uv { static_cast<float>(j) / static_cast<float>(s),
                static_cast<float>(i) / static_cast<float>(n) };
            addVertex(p, &normal, nullptr, nullptr, &uv, &white);
        }
    }
    const auto v = [](std::int32_t value) { return static_cast<std::uint16_t>(value); };
    // The bottom cap is stored (0, j + 2, j + 1) so that it faces outwards like the bands and
    // the top cap (stored (0, j + 1, j + 2) it would face into the sphere).
    for (std::int32_t j = 0; j < s; ++j)
        addTriangle(0, v(j + 1), v(j + 2));
    for (std::int32_t k = 0; k <= n - 3; ++k) {
        // Vertex 0 is the pole, so ring k really starts at first + 1; the quad indices add that 1.
        const std::int32_t first = k * (s + 1);
        const std::int32_t next = first + s + 1;
        for (std::int32_t j = 0; j < s; ++j)
            addQuad(v(first + j + 1), v(first + j + 2), v(next + j + 2), v(next + j + 1));
    }
    const std::int32_t top = vertexCount() - 1;
    const std::int32_t lastRing = top - s - 1;
    for (std::int32_t j = 0; j < s; ++j)
        addTriangle(v(lastRing + j + 1), v(lastRing + j), v(top));
    computeBounds();
    computeBoundingSphere();
    boundsDirty = false;
    updateDrawable();
}

void Sphere::computeBounds()
{
    setBounds({ -radius, -radius, -radius }, { radius, radius, radius });
}

void Sphere::computeBoundingSphere()
{
    boundingCentre = {};
    boundingRadius = radius;
}

void Sphere::prepareGeometry()
{
    if (geometryLocked)
        return;
    if (static_cast<float>(segments) == builtSegments && static_cast<float>(rings) == builtRings) {
        if (radius == builtRadius)
            return;
        if (radius <= 0.0f)
            radius = minimumRadius;
        // A sphere built at radius 0 has every vertex at the centre, which no scaling sizes:
        // it is built again below.
        if (builtRadius > 0.0f) {
            // Uniform scaling leaves normals, texture coordinates and indices valid, so only
            // positions change: built at 2 and now 3 gives factor 1.5.
            const float factor = radius / builtRadius;
            for (std::int32_t i = 0; i < vertexCount(); ++i)
                setVertexPosition(i, vertexPosition(i) * factor);
            boundsDirty = true;
            positions.touch();
            builtRadius = radius;
            return;
        }
    }
    segments = std::max(segments, minimumSegments);
    rings = std::max(rings, minimumRings);
    builtSegments = static_cast<float>(segments);
    builtRings = static_cast<float>(rings);
    builtRadius = radius;
    build(false);
    neighboursDirty = true;
    faceNormalsDirty = true;
}
