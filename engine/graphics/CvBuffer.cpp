#include "engine/graphics/CvBuffer.h"

SlotRegistry<CvBuffer>& vertexBufferRegistry()
{
    static SlotRegistry<CvBuffer> registry;
    return registry;
}

CvBuffer::CvBuffer(std::uint8_t usageCode)
    : usage(usageCode)
{
    slot_ = vertexBufferRegistry().add(this).value_or(SlotRegistry<CvBuffer>::noSlot);
}

CvBuffer::~CvBuffer()
{
    vertexBufferRegistry().remove(slot_, this);
    slot_ = 0;
}
