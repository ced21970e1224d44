/*
 * Builds the side wall of a cylinder or cone as a strip of quads and later adapts it to changed
 * sizes. Vertices are stored in pairs, the upper ring at even indices and the lower ring at odd
 * ones, and the in-place edits rely on that order. A changed segment count needs a full build,
 * while a changed radius or height only moves existing vertices. The built fields remember the
 * sizes behind the current vertices, and prepareGeometry compares against them.
 */
#include "engine/display/Tube.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float degreesToRadians = 0.01745329f;
constexpr float fullCircle = 360.0f;

} // namespace

Tube::Tube(std::int32_t segmentCount, bool deferBuild, float upper, float lower, float tubeHeight, float repeat,
    float upperBase, float upperShift, float lowerCoordinate)
    : uRepeat(repeat)
    , upperVBase(upperBase)
    , upperRadius(std::max(upper, minimumSize))
    , lowerRadius(std::max(lower, minimumSize))
    , segments(std::max(segmentCount, minimumSegments))
    , upperVShift(upperShift)
    , lowerV(lowerCoordinate)
{
    className = "Tube";
    builtUpperRadius = upperRadius;
    builtLowerRadius = lowerRadius;
    setHeight(std::max(tubeHeight, minimumSize));
    builtHeight = height;
    // With a deferred build, -1 can never equal a segment count, so the first prepareGeometry
    // makes the mesh.
    builtSegments = deferBuild ? -1.0f : static_cast<float>(segments);
    if (!deferBuild)
        build(false);
}

void Tube::addPair(float degrees, float u)
{
    const float c = std::cos(degrees * degreesToRadians);
    const float s = std::sin(degrees * degreesToRadians);
    const Vector3 normal { c, 0, s };
    const std::array<float, 2> upperUv { u, upperVBase - upperVShift };
    const std::array<float, 2> lowerUv { u, lowerV };
    addVertex({ upperRadius * c, height, upperRadius * s }, &normal, nullptr, nullptr, &upperUv, nullptr);
    addVertex({ lowerRadius * c, 0.0f, lowerRadius * s }, &normal, nullptr, nullptr, &lowerUv, nullptr);
}

void Tube::build(bool keep)
{
    touchStreams();
    const bool full = arcDegrees >= fullCircleDegrees;
    // A partial arc counts the whole steps inside it plus one: 100 degrees with 8 segments gives
    // 2.2 + 1, cut to 3 quads that start at 0, 45 and 90 and close at 100.
    const std::int32_t pairs
        = full ? segments : static_cast<std::int32_t>(arcDegrees / fullCircle * static_cast<float>(segments) + 1.0f);
    if (arcDegrees <= 0.0f || pairs < 1) {
        reserveGeometry(0, 0, true);
        updateDrawable();
        return;
    }
    if (!keep)
        reserveGeometry(2 * pairs, 2 * pairs + 2, true);
    for (std::int32_t i = 0; i < pairs; ++i) {
        const float degrees = std::min(static_cast<float>(i) * fullCircle / static_cast<float>(segments), arcDegrees);
        addPair(degrees, degrees / fullCircle * uRepeat);
        // The quad names the next pair, v + 2 and v + 3, before it is added; the following pass or
        // the closing pair supplies it. The 16-bit indices hold up to 32767 quads.
        const auto v = static_cast<std::uint16_t>(2 * i);
        addQuad(
            v, static_cast<std::uint16_t>(v + 2), static_cast<std::uint16_t>(v + 3), static_cast<std::uint16_t>(v + 1));
    }
    // The seam gets its own pair at the position of the first one, because u must be uRepeat here
    // and 0 there.
    if (full)
        addPair(0.0f, uRepeat);
    else
        addPair(arcDegrees, arcDegrees / fullCircle * uRepeat);
    computeBounds();
    computeBoundingSphere();
    boundsDirty = false;
    updateDrawable();
}

void Tube::computeBounds()
{
    const float m = std::max(upperRadius, lowerRadius);
    boundsMin = { -m, 0.0f, -m };
    boundsMax = { m, height, m };
    setWidth(2.0f * m);
    extentDepth = 2.0f * m;
}

void Tube::computeBoundingSphere()
{
    const float m = std::max(upperRadius, lowerRadius);
    const float half = height * 0.5f;
    boundingCentre = { 0.0f, half, 0.0f };
    // Reaches from the middle of the axis to the wider rim: height 6 and radius 4 give 5.
    boundingRadius = std::sqrt(half * half + m * m);
}

void Tube::scaleRing(std::int32_t firstVertex, float factor)
{
    for (std::int32_t i = firstVertex; i < vertexCount(); i += 2) {
        const Vector3 p = vertexPosition(i);
        setVertexPosition(i, { p.x * factor, p.y, p.z * factor });
    }
}

void Tube::prepareGeometry()
{
    if (static_cast<float>(segments) != builtSegments || vertexCount() == 0) {
        segments = std::max(segments, minimumSegments);
        build(false);
        neighboursDirty = true;
        faceNormalsDirty = true;
        builtSegments = static_cast<float>(segments);
        builtUpperRadius = upperRadius;
        builtLowerRadius = lowerRadius;
        builtHeight = height;
        return;
    }
    bool changed = false;
    if (upperRadius != builtUpperRadius) {
        // A radius of 0 would collapse the ring for good: its x and z would become 0 and the next
        // factor would divide by 0.
        upperRadius = upperRadius <= 0.0f ? minimumSize : upperRadius;
        scaleRing(0, upperRadius / builtUpperRadius);
        builtUpperRadius = upperRadius;
        changed = true;
    }
    if (lowerRadius != builtLowerRadius) {
        lowerRadius = lowerRadius <= 0.0f ? minimumSize : lowerRadius;
        scaleRing(1, lowerRadius / builtLowerRadius);
        builtLowerRadius = lowerRadius;
        changed = true;
    }
    if (height != builtHeight) {
        if (height <= 0.0f)
            setHeight(minimumSize);
        // Only the even vertices move, since the lower ring lies at y = 0 whatever the height.
        for (std::int32_t i = 0; i < vertexCount(); i += 2) {
            const Vector3 p = vertexPosition(i);
            setVertexPosition(i, { p.x, height, p.z });
        }
        builtHeight = height;
        changed = true;
    }
    if (changed) {
        boundsDirty = true;
        positions.touch();
    }
}
