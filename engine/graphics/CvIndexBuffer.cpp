/*
 * Keeps an optional byte copy of index data in CPU memory and passes it to the back-end's setData
 * only when it is marked dirty. Calls that replace or shorten the copy set cpuDirty; uploadIfDirty
 * clears it and may then free the copy. The bytes must come from the malloc family, because the
 * copy's deleter calls std::free. Each buffer also registers itself on construction and leaves the
 * registry on destruction.
 */
#include "engine/graphics/CvIndexBuffer.h"

#include <cstring>

SlotRegistry<CvIndexBuffer>& indexBufferRegistry()
{
    static LastingSlotRegistry<CvIndexBuffer> registry;
    return registry.get();
}

CvIndexBuffer::CvIndexBuffer(std::uint8_t usageCode)
    : usage(usageCode)
{
    slot_ = indexBufferRegistry().add(this).value_or(SlotRegistry<CvIndexBuffer>::noSlot);
}

CvIndexBuffer::~CvIndexBuffer()
{
    releaseCpuData();
    indexBufferRegistry().remove(slot_, this);
    slot_ = 0;
}

void CvIndexBuffer::uploadIfDirty()
{
    if (!cpuDirty)
        return;
    setData(cpuData_.get(), static_cast<std::int32_t>(cpuLength_));
    cpuDirty = false;
    if (freeCpuAfterUpload && cpuData_ != nullptr) {
        cpuData_.reset();
        cpuLength_ = 0;
    }
}

std::uint8_t* CvIndexBuffer::allocCpuData(std::uint32_t size, bool freeAfterUpload)
{
    // calloc: a fresh copy holds no stale bytes from a previous owner of the memory.
    cpuData_.reset(static_cast<std::uint8_t*>(std::calloc(size == 0 ? 1 : size, 1)));
    // A failed allocation records length 0, so the length never promises bytes that are not there.
    cpuLength_ = cpuData_ != nullptr ? size : 0;
    cpuDirty = true;
    freeCpuAfterUpload = freeAfterUpload;
    return cpuData_.get();
}

void CvIndexBuffer::adoptCpuData(std::uint8_t* bytes, std::uint32_t size, bool freeAfterUpload)
{
    cpuData_.reset(bytes);
    cpuLength_ = bytes != nullptr ? size : 0;
    cpuDirty = true;
    freeCpuAfterUpload = freeAfterUpload;
}

std::uint8_t* CvIndexBuffer::reserveCpuData(std::uint32_t size, bool freeAfterUpload, bool keepContents)
{
    // On this path the dirty flag, the free flag and the length all stay as they were.
    if (cpuData_ != nullptr && cpuLength_ >= size)
        return cpuData_.get();
    auto* bytes = static_cast<std::uint8_t*>(std::calloc(size == 0 ? 1 : size, 1));
    // The old copy is still intact when the allocation fails.
    if (bytes == nullptr)
        return nullptr;
    if (keepContents && cpuData_ != nullptr)
        std::memcpy(bytes, cpuData_.get(), cpuLength_);
    cpuData_.reset(bytes);
    cpuLength_ = size;
    cpuDirty = true;
    freeCpuAfterUpload = freeAfterUpload;
    return bytes;
}

void CvIndexBuffer::eraseCpuRange(std::uint32_t offset, std::int32_t count)
{
    if (count <= 0 || cpuData_ == nullptr || offset >= cpuLength_)
        return;
    std::uint32_t erased = static_cast<std::uint32_t>(count);
    // With length 12, offset 8 and count 10, only 4 bytes go and 8 remain. Comparing against the
    // difference avoids overflow in offset + count.
    if (erased > cpuLength_ - offset)
        erased = cpuLength_ - offset;
    std::memmove(cpuData_.get() + offset, cpuData_.get() + offset + erased, cpuLength_ - offset - erased);
    cpuLength_ -= erased;
    cpuDirty = true;
}

void CvIndexBuffer::releaseCpuData()
{
    cpuData_.reset();
    cpuLength_ = 0;
}
