// The quad index buffer that every particle system (and the text fields) draws with, the
// quad limit, and the device values that size them.
#pragma once

#include <cstdint>
#include <vector>

class CvIndexBuffer;

namespace ParticleLimits {
inline constexpr std::int32_t defaultMaxQuads = 5000;
inline constexpr std::int32_t largeMaxQuads = 7500;
// Devices of this performance tier and above draw the larger number of quads.
inline constexpr std::int32_t largeQuadsTier = 3;
// Above this much memory (MB) a system keeps three vertex buffer sets, else two.
inline constexpr std::int32_t tripleBufferMemoryMegabytes = 600;
inline constexpr std::int32_t indicesPerQuad = 6;
inline constexpr std::int32_t verticesPerQuad = 4;
} // namespace ParticleLimits

// What the platform layer tells the particle systems about the device (set from above at
// start-up; the defaults are those of the platform's Device before it knows better).
struct ParticleDeviceClass {
    std::int32_t performanceTier = 1;
    std::int32_t memoryMegabytes = 512;
};
ParticleDeviceClass& particleDeviceClass();

// Quads drawn at most per system and frame (5000; 7500 from tier 3 once the graphics exist).
std::int32_t maxParticleQuads();
// The shared 16-bit index buffer, null while the graphics do not exist.
CvIndexBuffer* particleIndexBuffer();
// The indices of `quads` quads: 4k, 4k+1, 4k+2, 4k+3, 4k, 4k+2 for quad k.
std::vector<std::uint16_t> particleQuadIndices(std::int32_t quads);
// Builds the buffer (a buffer that exists is kept); sets the quad limit by the tier.
void onParticleGraphicsCreated();
// Releases the buffer when it exists.
void onParticleGraphicsReleased();
// Vertex buffer sets a particle system's render item keeps.
std::int32_t particleVertexBufferSets();
// Back to 5000 quads, no buffer, default device values. For tests.
void resetParticleIndexBufferForTests();
