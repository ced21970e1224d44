/*
 * Keeps each uniform buffer listed in a shared registry from construction to destruction, and
 * frees the client data attached to it when that is replaced or the buffer dies.
 */
#include "engine/graphics/CvUniformBuffer.h"

#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"

SlotRegistry<CvUniformBuffer>& uniformBufferRegistry()
{
    static LastingSlotRegistry<CvUniformBuffer> registry;
    return registry.get();
}

CvUniformBuffer::CvUniformBuffer(std::uint8_t kind, std::uint8_t usageCode)
    : blockKind(kind)
    , usage(usageCode)
{
    // When the registry gives no slot, the buffer still exists but carries noSlot.
    slot_ = uniformBufferRegistry().add(this).value_or(SlotRegistry<CvUniformBuffer>::noSlot);
}

CvUniformBuffer::~CvUniformBuffer()
{
    uniformBufferRegistry().remove(slot_, this);
    slot_ = 0;
    if (IGraphics* graphics = getGraphics())
        graphics->forgetUniformBuffer(this);
    freeClientData();
}

void CvUniformBuffer::setClientData(void* data, std::function<void(void*)> deleter)
{
    // Passing the current pointer again keeps the data alive and only swaps its deleter.
    if (data != clientData_)
        freeClientData();
    clientData_ = data;
    clientDataDeleter_ = std::move(deleter);
}

void CvUniformBuffer::freeClientData()
{
    if (clientData_ != nullptr && clientDataDeleter_)
        clientDataDeleter_(clientData_);
    clientData_ = nullptr;
    clientDataDeleter_ = nullptr;
}
