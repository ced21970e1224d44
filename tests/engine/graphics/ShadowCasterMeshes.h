// Caster meshes for the shadow-volume tests and benchmarks: a mesh that holds every array a
// caster record views, its face normals and neighbours worked out from the geometry, and the
// closed cube.
#pragma once

#include "engine/graphics/ShadowVolumeBuilder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// Everything a record views; the record is made from it on demand.
struct CasterMesh {
    static constexpr std::uint8_t shortPositions = (3 << ShadowVolumeRecord::componentCountShift) | 4;

    std::vector<std::int16_t> positions;
    std::vector<std::uint16_t> triangles;
    std::vector<std::int8_t> normals;
    std::vector<std::int32_t> neighbours;
    std::vector<std::uint16_t> keyframeIndex;
    std::vector<std::int32_t> frameToStored;
    std::vector<float> storedFrames;
    std::int32_t vertexCount = 0;
    std::uint16_t keyframes = 1;
    std::int32_t frameCount = 0;

    // The record points into this mesh's vectors, so the mesh must outlive it. A change that moves
    // or resizes a vector calls for a new record, which is why the tests change the mesh first and
    // call this afterwards.
    ShadowVolumeRecord record() const
    {
        ShadowVolumeRecord r;
        r.vertexCount = vertexCount;
        // Three 16-bit components of 2 bytes each, tightly packed.
        r.elementSize = 6;
        r.positionFormat = shortPositions;
        r.positionData = { reinterpret_cast<const std::uint8_t*>(positions.data()), positions.size() * 2 };
        r.keyframeCount = keyframes;
        r.keyframeIndex = keyframeIndex;
        r.frameCount = frameCount;
        r.frameToStored = frameToStored;
        r.storedFrameNumbers = storedFrames;
        r.triangleCount = static_cast<std::int32_t>(triangles.size() / 3);
        r.triangles = triangles;
        r.faceNormals = normals;
        r.neighbours = neighbours;
        return r;
    }

    // Reads from the start of positions, so with several keyframes the first one decides the
    // result.
    std::array<float, 3> corner(std::uint16_t v) const
    {
        return { static_cast<float>(positions[v * 3u]), static_cast<float>(positions[v * 3u + 1]),
            static_cast<float>(positions[v * 3u + 2]) };
    }

    // The unnormalised normal of triangle t by its winding.
    std::array<float, 3> faceDirection(std::size_t t) const
    {
        // Cross product of the edges a-b and a-c; swapping b and c turns the result round.
        const auto a = corner(triangles[t * 3]);
        const auto b = corner(triangles[t * 3 + 1]);
        const auto c = corner(triangles[t * 3 + 2]);
        const std::array<float, 3> u { b[0] - a[0], b[1] - a[1], b[2] - a[2] };
        const std::array<float, 3> w { c[0] - a[0], c[1] - a[1], c[2] - a[2] };
        return { u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0] };
    }

    // Face normals (one keyframe) as signed bytes and the neighbours across shared edges.
    void finish()
    {
        const std::size_t count = triangles.size() / 3;
        normals.clear();
        // Keyed by directed edge, from corner to corner, with the owning triangle as the value.
        std::map<std::pair<int, int>, int> edges;
        for (std::size_t t = 0; t < count; ++t) {
            const std::array<float, 3> n = faceDirection(t);
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // Scales the unit normal to the range -127 to 127; (0, 10000, 0) becomes (0, 127, 0).
            // The division needs a triangle with a non-zero area.
            for (const float value : n)
                normals.push_back(static_cast<std::int8_t>(std::lround(value / length * 127.0f)));
            for (std::size_t e = 0; e < 3; ++e)
                edges[{ triangles[t * 3 + e], triangles[t * 3 + (e + 1) % 3] }] = static_cast<int>(t);
        }
        // An edge without a partner keeps -1, the mark of an open edge.
        neighbours.assign(count * 3, -1);
        for (std::size_t t = 0; t < count; ++t) {
            for (std::size_t e = 0; e < 3; ++e) {
                // Two triangles with the same turning run along their common edge in opposite
                // directions, so the neighbour is found under the reversed key. Inconsistent
                // winding would leave closed edges marked as open.
                const auto found = edges.find({ triangles[t * 3 + (e + 1) % 3], triangles[t * 3 + e] });
                if (found != edges.end())
                    neighbours[t * 3 + e] = found->second;
            }
        }
    }
};

// The closed cube of edge 2 x half around the origin, every triangle turned outward.
inline CasterMesh cubeCaster(std::int16_t half)
{
    CasterMesh mesh;
    mesh.vertexCount = 8;
    // Bits 0, 1 and 2 of the corner number choose the sign of x, y and z: corner 5 is (half,
    // -half, half).
    for (int v = 0; v < 8; ++v) {
        for (int axis = 0; axis < 3; ++axis)
            mesh.positions.push_back(static_cast<std::int16_t>((v >> axis) & 1 ? half : -half));
    }
    // Corners go round the rim of each face, so the split along the diagonal f[0]-f[2] gives two
    // triangles that cover it.
    const std::array<std::array<std::uint16_t, 4>, 6> faces { { { 0, 2, 3, 1 }, { 4, 5, 7, 6 }, { 0, 1, 5, 4 },
        { 2, 6, 7, 3 }, { 0, 4, 6, 2 }, { 1, 3, 7, 5 } } };
    for (const auto& f : faces) {
        for (const std::uint16_t v : { f[0], f[1], f[2], f[0], f[2], f[3] })
            mesh.triangles.push_back(v);
    }
    for (std::size_t t = 0; t < mesh.triangles.size() / 3; ++t) {
        const std::array<float, 3> n = mesh.faceDirection(t);
        const auto a = mesh.corner(mesh.triangles[t * 3]);
        // The cube surrounds the origin, so an outward normal has a positive dot product with a
        // corner of its face. A negative half mirrors the corners, and the swap then turns the
        // triangles outward again.
        if (n[0] * a[0] + n[1] * a[1] + n[2] * a[2] < 0)
            std::swap(mesh.triangles[t * 3 + 1], mesh.triangles[t * 3 + 2]);
    }
    // Must come after the turning, because both the normals and the directed edges depend on the
    // final winding.
    mesh.finish();
    return mesh;
}
