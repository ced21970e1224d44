/*
 * Forwards the buffer operations to storage_, which holds the Metal buffer; setData and map share
 * its update call, and map passes no source so that the caller writes through the returned pointer
 * and then calls unmap.
 */
#include "engine/graphics/metal/CvIndexBuffer_Mtl.h"

#include <algorithm>

CvIndexBuffer_Mtl::CvIndexBuffer_Mtl(std::uint8_t usage)
    : CvIndexBuffer(usage)
{
    storage_.setUsage(usage);
}

CvIndexBuffer_Mtl::~CvIndexBuffer_Mtl()
{
    storage_.release();
}

bool CvIndexBuffer_Mtl::isCreated() const
{
    return storage_.current() != nullptr;
}

void CvIndexBuffer_Mtl::releaseGpuBuffer()
{
    cpuDirty = true;
    storage_.release();
}

void CvIndexBuffer_Mtl::setData(const void* bytes, std::int32_t size)
{
    // Clamped before the cast: -1 would otherwise become 4294967295 bytes.
    storage_.update(bytes, static_cast<std::uint32_t>(std::max(size, 0)), keepStorage);
    gpuSize = std::max(size, 0);
}

void* CvIndexBuffer_Mtl::map(std::int32_t size)
{
    void* pointer = storage_.update(nullptr, static_cast<std::uint32_t>(std::max(size, 0)), keepStorage);
    gpuSize = std::max(size, 0);
    return pointer;
}

void CvIndexBuffer_Mtl::unmap()
{
    storage_.unmap();
}
