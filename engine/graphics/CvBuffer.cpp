/*
 * Gives each vertex buffer a registry slot and a generation number at construction, and takes it
 * out of the registry at destruction.
 */
#include "engine/graphics/CvBuffer.h"

SlotRegistry<CvBuffer>& vertexBufferRegistry()
{
    static LastingSlotRegistry<CvBuffer> registry;
    return registry.get();
}

CvBuffer::CvBuffer(std::uint8_t usageCode)
    : usage(usageCode)
{
    slot_ = vertexBufferRegistry().add(this).value_or(SlotRegistry<CvBuffer>::noSlot);
    // Render thread only, like every buffer operation; 0 is never handed out.
    static std::uint32_t nextGeneration = 0;
    generation_ = ++nextGeneration;
    // Steps past 0 when the 32-bit counter wraps around.
    if (generation_ == 0)
        generation_ = ++nextGeneration;
}

CvBuffer::~CvBuffer()
{
    vertexBufferRegistry().remove(slot_, this);
    slot_ = 0;
}
