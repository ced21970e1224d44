/*
 * Holds the GPU memory of a buffer as a small ring of Metal buffers, with the current slot chosen
 * by ringIndex. Shared storage is written directly by the CPU, while private storage is first
 * filled as a shared staging buffer and then copied across by the GPU. A caller that gets a
 * pointer from update for private storage must write its data and then call unmap before moving
 * the ring on, because copyToPrivate works on the current slot.
 */
#include "engine/graphics/metal/MetalBufferStorage.h"

#include "engine/core/Log.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/platform/host/MetalCommandBuffer.h"
#include "engine/platform/host/MetalDevice.h"

#include <algorithm>
#include <cstring>

void MetalBufferStorage::release()
{
    for (auto& buffer : buffers)
        buffer.reset();
    sizes.fill(0);
}

void MetalBufferStorage::setUsage(std::uint8_t usage)
{
    // Existing copies were made with the old storage mode, so they are dropped before the options
    // change.
    release();
    resourceOptions = usage == BUFFER_USAGE_STATIC ? mtl::RESOURCE_STORAGE_PRIVATE : mtl::RESOURCE_STORAGE_SHARED;
}

void* MetalBufferStorage::update(const void* bytes, std::uint32_t length, bool allowLarger)
{
    if (length == 0) {
        release();
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(ringIndex);
    std::shared_ptr<mtl::Buffer>& buffer = buffers[index];
    const bool isPrivate = resourceOptions == mtl::RESOURCE_STORAGE_PRIVATE;
    // Private storage is excluded because the CPU cannot write into it. With allowLarger, 100
    // bytes fit a 256-byte copy, whose recorded size stays 256.
    if (!isPrivate && buffer != nullptr && (sizes[index] == length || (allowLarger && sizes[index] >= length))) {
        if (bytes != nullptr)
            std::memcpy(buffer->contents(), bytes, length);
        return buffer->contents();
    }
    // The old copy goes before the device check, so a failure leaves an empty slot of size 0
    // instead of stale data.
    buffer.reset();
    sizes[index] = 0;
    GraphicsDriver_Mtl* driver = getMtlDriver();
    if (driver == nullptr || driver->device() == nullptr) {
        logMessage("MetalBufferStorage::update - no Metal device, %u bytes not stored", length);
        return nullptr;
    }
    mtl::Device* device = driver->device();
    sizes[index] = length;
    if (isPrivate) {
        // Private storage is filled through a shared staging copy.
        buffer = bytes != nullptr ? device->newBuffer(bytes, length, mtl::RESOURCE_STORAGE_SHARED)
                                  : device->newBuffer(length, mtl::RESOURCE_STORAGE_SHARED);
        // The staging buffer stays current until the caller has written it and unmap runs the
        // copy.
        if (bytes == nullptr)
            return buffer->contents();
        copyToPrivate();
        return nullptr;
    }
    if (bytes != nullptr) {
        buffer = device->newBuffer(bytes, length, resourceOptions);
        return nullptr;
    }
    buffer = device->newBuffer(length, resourceOptions);
    return buffer->contents();
}

void MetalBufferStorage::unmap()
{
    if (resourceOptions == mtl::RESOURCE_STORAGE_PRIVATE)
        copyToPrivate();
}

void MetalBufferStorage::copyToPrivate()
{
    const auto index = static_cast<std::size_t>(ringIndex);
    std::shared_ptr<mtl::Buffer>& staging = buffers[index];
    GraphicsDriver_Mtl* driver = getMtlDriver();
    // Only a shared staging copy is copied; a private copy is already in place.
    if (staging == nullptr || staging->isPrivate() || driver == nullptr)
        return;
    std::shared_ptr<mtl::Buffer> target = driver->device()->newBuffer(sizes[index], mtl::RESOURCE_STORAGE_PRIVATE);
    std::shared_ptr<mtl::CommandBuffer> own;
    mtl::CommandBuffer* commands = driver->commandBuffer();
    if (commands == nullptr) {
        // Outside a frame: a command buffer of its own, committed at once.
        own = driver->commandQueue()->commandBuffer();
        commands = own.get();
    }
    // Inside a frame the copy is only recorded here and runs with the frame's commands. The
    // encoder must be ended before its command buffer is committed or takes another encoder.
    std::unique_ptr<mtl::BlitCommandEncoder> blit = commands->blitCommandEncoder();
    blit->copyFromBuffer(*staging, 0, *target, 0, sizes[index]);
    blit->endEncoding();
    if (own != nullptr)
        own->commit();
    staging = std::move(target);
}

void MetalBufferStorage::setRingCount(int count)
{
    ringCount = static_cast<std::int16_t>(std::clamp(count, 0, maxCopies));
    // The lower bound of 1 keeps slot 0 valid for a count of 0. With index 2 and a new count of 2,
    // the index returns to 0.
    if (ringIndex >= std::max<std::int16_t>(ringCount, 1))
        ringIndex = 0;
}

void MetalBufferStorage::advanceRing()
{
    // With a count of 3 the index runs 0, 1, 2, 0; with 0 or 1 it stays at 0.
    ringIndex = static_cast<std::int16_t>(ringIndex + 1 < ringCount ? ringIndex + 1 : 0);
}
