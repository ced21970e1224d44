/*
 * Keeps the one index buffer that quads are drawn with, plus the quad limit and device values
 * behind it, in a single process-wide state. Device values have to be filled in before the
 * graphics-created hook runs, because that hook picks the limit from the tier and then fills the
 * buffer with exactly that many quads. The release hook drops the buffer but keeps the limit and
 * the device values, so the next creation builds from them again.
 */
#include "engine/effects/ParticleIndexBuffer.h"

#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"

#include <memory>
#include <utility>

namespace {

struct IndexBufferState {
    std::int32_t maxQuads = ParticleLimits::defaultMaxQuads;
    std::unique_ptr<CvIndexBuffer> buffer;
    ParticleDeviceClass device;
};

IndexBufferState& state()
{
    // Never destroyed: the buffer belongs to a graphics object that may be gone at exit.
    static IndexBufferState* shared = new IndexBufferState();
    return *shared;
}

} // namespace

ParticleDeviceClass& particleDeviceClass()
{
    return state().device;
}

std::int32_t maxParticleQuads()
{
    return state().maxQuads;
}

CvIndexBuffer* particleIndexBuffer()
{
    return state().buffer.get();
}

std::vector<std::uint16_t> particleQuadIndices(std::int32_t quads)
{
    std::vector<std::uint16_t> indices;
    if (quads <= 0)
        return indices;
    indices.reserve(static_cast<std::size_t>(quads) * ParticleLimits::indicesPerQuad);
    for (std::int32_t k = 0; k < quads; ++k) {
        // The cast to 16 bits holds up to 16384 quads (65536 vertices); the largest limit, 7500
        // quads, ends at vertex 29999.
        const auto base = static_cast<std::uint16_t>(k * ParticleLimits::verticesPerQuad);
        for (std::uint16_t offset : { 0, 1, 2, 3, 0, 2 })
            indices.push_back(static_cast<std::uint16_t>(base + offset));
    }
    return indices;
}

void onParticleGraphicsCreated()
{
    IndexBufferState& s = state();
    if (s.device.performanceTier >= ParticleLimits::largeQuadsTier)
        s.maxQuads = ParticleLimits::largeMaxQuads;
    if (s.buffer != nullptr)
        return;
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr)
        return;
    s.buffer = factory->createIndexBuffer(BUFFER_USAGE_STATIC);
    if (s.buffer == nullptr)
        return;
    const std::vector<std::uint16_t> indices = particleQuadIndices(s.maxQuads);
    s.buffer->setData(indices.data(), static_cast<std::int32_t>(indices.size() * sizeof(std::uint16_t)));
}

void onParticleGraphicsReleased()
{
    IndexBufferState& s = state();
    if (s.buffer == nullptr)
        return;
    if (IGraphics* graphics = getGraphics())
        graphics->releaseIndexBuffer(std::move(s.buffer));
    // Leaves the pointer null on both paths, with or without a graphics object, so the next
    // creation builds a new buffer.
    s.buffer.reset();
}

std::int32_t particleVertexBufferSets()
{
    return state().device.memoryMegabytes > ParticleLimits::tripleBufferMemoryMegabytes ? 3 : 2;
}

void resetParticleIndexBufferForTests()
{
    onParticleGraphicsReleased();
    state().maxQuads = ParticleLimits::defaultMaxQuads;
    state().device = ParticleDeviceClass {};
}
