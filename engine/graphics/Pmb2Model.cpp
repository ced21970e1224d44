/*
 * Answers ray queries against a model's triangles, either from a prebuilt list of pick triangles
 * or straight from the index and position data. buildPickTriangles expands the indexed positions
 * into one record per triangle and keyframe, and releaseVertexData runs it before the streams it
 * reads are dropped. rayTest first tries the bounding sphere, then converts the ray into the units
 * of the stored positions and keeps the nearest hit. Stream 0 is the position stream throughout.
 */
#include "engine/graphics/Pmb2Model.h"

#include "engine/core/Triangle.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/resources/Pmb2File.h"

#include <cmath>
#include <cstring>

namespace {

// The determinant grows with the triangle's area, since the edges are not normalised. Edges of
// 0.005 by 0.005 at a right angle give at most 0.000025, so a triangle that small is missed from
// any angle.
constexpr float determinantEpsilon = 0.0001f;
constexpr float minimumDistance = 0.0001f;

// The Moller-Trumbore distance of the ray to the triangle, or -1.
float intersect(const Vector3& start, const Vector3& direction, const Vector3& a, const Vector3& e1, const Vector3& e2)
{
    const Vector3 p = cross(direction, e2);
    const float det = dot(e1, p);
    // Both signs of the determinant pass, so a triangle is hit from either side.
    if (std::fabs(det) <= determinantEpsilon)
        return -1.0f;
    const Vector3 s = start - a;
    const float u = dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return -1.0f;
    const Vector3 q = cross(s, e1);
    const float v = dot(direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return -1.0f;
    // With a at the origin, e1 (1,0,0), e2 (0,1,0), start (0.25,0.25,-5) and direction (0,0,1), u
    // and v are 0.25 and t is 5. Hits behind the start or nearly on it count as misses.
    const float t = dot(e2, q) / det;
    return t > minimumDistance ? t : -1.0f;
}

// The precondition of positionAt, which treats whatever is not float as three 16-bit integers and
// does not check the data pointer.
bool handledPositions(const VertexStream& stream)
{
    return stream.data() != nullptr && stream.components() >= 3
        && (stream.type() == pmb2::typeFloat || stream.type() == pmb2::typeInt16);
}

} // namespace

Vector3 Pmb2Model::positionAt(std::size_t keyframe, std::uint32_t vertex) const
{
    const VertexStream& stream = streams[0];
    // Keyframes lie one after another, each with count() elements. With 100 vertices of 12 bytes,
    // vertex 5 of keyframe 2 starts at byte (2 * 100 + 5) * 12 = 2460.
    const std::size_t element = (keyframe * stream.count() + vertex) * stream.elementSize();
    if (stream.type() == pmb2::typeFloat) {
        Vector3 p;
        std::memcpy(&p, stream.data() + element, 12);
        return p;
    }
    std::int16_t s[3];
    std::memcpy(s, stream.data() + element, 6);
    return Vector3 { float(s[0]), float(s[1]), float(s[2]) };
}

void Pmb2Model::buildPickTriangles()
{
    if (!pickTriangles.empty())
        return;
    const VertexStream& stream = streams[0];
    if ((indexType != pmb2::indexUInt8 && indexType != pmb2::indexUInt16) || !handledPositions(stream))
        return;
    const auto triangles = static_cast<std::size_t>(triangleCount);
    pickTriangles.reserve(triangles * stream.keyframeCount());
    // The keyframe is the outer loop because rayTest finds a record at keyframe * triangleCount +
    // triangle.
    for (std::size_t k = 0; k < stream.keyframeCount(); ++k) {
        for (std::size_t t = 0; t < triangles; ++t) {
            const Vector3 a = positionAt(k, indexAt(3 * t));
            const Vector3 e1 = positionAt(k, indexAt(3 * t + 1)) - a;
            const Vector3 e2 = positionAt(k, indexAt(3 * t + 2)) - a;
            const Vector3 normal { e1.z * e2.y - e1.y * e2.z, e1.x * e2.z - e1.z * e2.x, e1.y * e2.x - e1.x * e2.y };
            pickTriangles.push_back(PickTriangle { a, e1, e2, normal });
        }
    }
}

void Pmb2Model::releaseVertexData()
{
    if (!pickTriangles.empty())
        return;
    // Has to come before the streams are released, as it reads their data. For a format it does
    // not handle the list stays empty and the data is dropped all the same, after which rayTest
    // reports -1.
    buildPickTriangles();
    if (vertexBuffer != nullptr) {
        if (IGraphics* graphics = getGraphics())
            graphics->releaseVertexBuffer(std::move(vertexBuffer));
        // Empties the member when there is no graphics object to hand the buffer to.
        vertexBuffer.reset();
    }
    for (VertexStream& stream : streams) {
        geometry.removeStream(&stream);
        stream.releaseData();
        stream.setBuffer(nullptr, 0);
    }
}

float Pmb2Model::rayTest(Vector3* hit, std::int32_t* triangle, std::int32_t filter, float frame, const Vector3& start,
    const Vector3& direction, const Vector3& axisScale, float factor) const
{
    if (hit != nullptr)
        *hit = Vector3 {};
    if (triangle != nullptr)
        *triangle = -1;
    // Without pick triangles the test needs both the indices and the position data still in
    // memory.
    const bool canWalk = !indexData.empty() && streams[0].data() != nullptr;
    if (pickTriangles.empty() && !canWalk)
        return -1.0f;
    const bool all = filter < 0 || filter >= triangleCount;
    const std::int32_t stored = collection->frameIndexAt(frame);
    const std::array<float, 4> sphere = boundsSphere(stored, factor);
    // The sphere's centre is brought to the ray's side with axisScale, so this early rejection
    // uses the ray as it was passed in. The radius is not scaled by axisScale.
    const Vector3 centre { sphere[0] * axisScale.x, sphere[1] * axisScale.y, sphere[2] * axisScale.z };
    if (!rayHitsSphere(start, direction, centre, sphere[3]))
        return -1.0f;
    // Takes the start into stored units. With scale 100, currentScale 2 and factor 1, k is 50, so
    // a start.x of 3 with offset 10 and axisScale 1 becomes 160.
    const float k = collection->scale / (collection->currentScale * factor);
    const float offset = collection->offset;
    const Vector3 from { offset + start.x * axisScale.x * k, offset + start.y * axisScale.y * k,
        offset + start.z * axisScale.z * k };
    Vector3 along { direction.x * axisScale.x, direction.y * axisScale.y, direction.z * axisScale.z };
    const float length = std::sqrt(dot(along, along));
    // Unit length makes the distances come out in stored units. A zero direction stays zero, gives
    // a zero determinant and so misses each triangle.
    if (length > 0.0f)
        along = along * (1.0f / length);
    const auto& keyMap = streams[0].keyframeMap();
    // Several stored frames may share one keyframe through the map. An index outside the map, a
    // negative one included, falls back to keyframe 0.
    const std::size_t keyframe
        = static_cast<std::size_t>(stored) < keyMap.size() ? keyMap[static_cast<std::size_t>(stored)] : 0;
    float best = -1.0f;
    std::int32_t bestTriangle = -1;
    const auto first = all ? 0 : static_cast<std::size_t>(filter);
    const auto last = all ? static_cast<std::size_t>(triangleCount) : first + 1;
    if (!pickTriangles.empty()) {
        for (std::size_t t = first; t < last; ++t) {
            const PickTriangle& r = pickTriangles[keyframe * static_cast<std::size_t>(triangleCount) + t];
            const float d = intersect(from, along, r.vertex, r.edge1, r.edge2);
            // A negative best means no hit yet. On equal distances the lower triangle index stays.
            if (d >= 0.0f && (best < 0.0f || d < best)) {
                best = d;
                bestTriangle = static_cast<std::int32_t>(t);
            }
        }
    } else if (indexType == pmb2::indexUInt16 && handledPositions(streams[0])) {
        for (std::size_t t = first; t < last; ++t) {
            const Vector3 a = positionAt(keyframe, indexAt(3 * t));
            const float d = intersect(from, along, a, positionAt(keyframe, indexAt(3 * t + 1)) - a,
                positionAt(keyframe, indexAt(3 * t + 2)) - a);
            if (d < 0.0f)
                continue;
            // A caller that wants neither the point nor the triangle only learns that something
            // was hit, so the walk stops at the first hit and returns 1, which is not a distance.
            if (hit == nullptr && triangle == nullptr)
                return 1.0f;
            if (best < 0.0f || d < best) {
                best = d;
                bestTriangle = static_cast<std::int32_t>(t);
            }
        }
    } else {
        // The sphere was hit but the triangles cannot be read here, for example with 8-bit indices
        // and no pick triangles. The outputs keep their no-hit values.
        return untestedDistance;
    }
    if (best < 0.0f)
        return -1.0f;
    if (hit != nullptr) {
        // Undoes the offset and scale of the start's conversion: with inverseScale 0.01, 160 goes
        // back to (160 - 10) * 0.01 * 2 = 3. axisScale stays applied to the point, and the
        // returned distance stays in stored units.
        const float toModel = collection->inverseScale * collection->currentScale * factor;
        const Vector3 p = from + along * best;
        *hit = Vector3 { (p.x - offset) * toModel, (p.y - offset) * toModel, (p.z - offset) * toModel };
    }
    if (triangle != nullptr)
        *triangle = bestTriangle;
    return best;
}
