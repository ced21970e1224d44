// LightVolumeGeometry: the shared geometry the deferred light passes mark their stencil masks
// with - a sphere for point lights, a cone for spot lights, a full-screen grid and the box
// indices of cascade volumes - built once per graphics context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CvBuffer;
class CvIndexBuffer;
class CvRenderableObject;

namespace LightVolumeLayout {
// The sphere's radius: 1 / cos 18 degrees, so its flat faces enclose the unit sphere.
inline constexpr float radius = 1.0514622f;
inline constexpr std::int32_t indexBufferBytes = 1476;
inline constexpr std::int32_t vertexBufferBytes = 1548;
inline constexpr std::int32_t sphereIndexOffset = 0;
inline constexpr std::int32_t sphereIndexCount = 540;
inline constexpr std::int32_t sphereVertexCount = 92;
inline constexpr std::int32_t coneIndexOffset = 1080;
inline constexpr std::int32_t coneIndexCount = 120;
inline constexpr std::int32_t coneVertexOffset = 1104;
inline constexpr std::int32_t coneVertexCount = 22;
inline constexpr std::int32_t gridIndexOffset = 1320;
inline constexpr std::int32_t gridIndexCount = 24;
inline constexpr std::int32_t gridVertexOffset = 1368;
inline constexpr std::int32_t gridTexCoordOffset = 1476;
inline constexpr std::int32_t gridVertexCount = 9;
inline constexpr std::int32_t boxIndexOffset = 1368;
// Two faces of a box (the near and far quad of a slab), then the whole box.
inline constexpr std::int32_t boxFaceIndexCount = 18;
inline constexpr std::int32_t boxIndexCount = 36;
inline constexpr std::int32_t quadIndexCount = 6;
// A light's cascade volume buffer: four quads, then four boxes of eight corners (576 bytes
// written, 48 unused), then per box the cap that closes it just inside the camera's far plane
// (a fan of up to six corners).
inline constexpr std::int32_t cascadeQuadBytes = 48;
inline constexpr std::int32_t cascadeBoxOffset = 192;
inline constexpr std::int32_t cascadeBoxBytes = 96;
inline constexpr std::int32_t cascadeCapOffset = 624;
inline constexpr std::int32_t cascadeCapCorners = 6;
inline constexpr std::int32_t cascadeCapBytes = cascadeCapCorners * 12;
inline constexpr std::int32_t cascadeBufferBytes = cascadeCapOffset + 4 * cascadeCapBytes;
} // namespace LightVolumeLayout

// Threads: built and released on the thread that holds the graphics lock.
class LightVolumeGeometry {
public:
    // The bytes of the two shared buffers (16-bit indices; float positions, then the grid's
    // texture coordinates).
    static std::vector<std::uint8_t> indexBytes();
    static std::vector<std::uint8_t> vertexBytes();

    // Builds the buffers and the two renderable objects (point, then spot volumes) through
    // the graphics factory; nothing without one.
    static void create();
    // Hands everything to the graphics object's deferred release.
    static void release();
    static CvIndexBuffer* indexBuffer();
    static CvBuffer* vertexBuffer();
    static CvRenderableObject* pointRenderable();
    static CvRenderableObject* spotRenderable();
    static bool isCreated() { return indexBuffer() != nullptr; }
};
