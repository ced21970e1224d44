/*
 * Passes vertex data writes on to one storage object, either whole through setData or through a
 * pointer from map; negative byte counts become 0.
 */
#include "engine/graphics/metal/CvBuffer_Mtl.h"

#include <algorithm>

CvBuffer_Mtl::CvBuffer_Mtl(std::uint8_t usage)
    : CvBuffer(usage)
{
    storage_.setUsage(usage);
}

CvBuffer_Mtl::~CvBuffer_Mtl()
{
    storage_.release();
}

bool CvBuffer_Mtl::isCreated() const
{
    return storage_.current() != nullptr;
}

void* CvBuffer_Mtl::mapWithUsage(std::uint8_t newUsage, std::int32_t bytes)
{
    // The storage learns the new usage before map asks it for memory.
    if (newUsage != usage) {
        usage = newUsage;
        storage_.setUsage(newUsage);
    }
    return map(bytes);
}

void CvBuffer_Mtl::setData(std::int32_t bytes, const void* data)
{
    storage_.update(data, static_cast<std::uint32_t>(std::max(bytes, 0)), keepStorage);
    size = std::max(bytes, 0);
    mappedPointer = nullptr;
}

void* CvBuffer_Mtl::map(std::int32_t bytes)
{
    // Null data means that the caller fills the returned memory itself.
    mappedPointer = storage_.update(nullptr, static_cast<std::uint32_t>(std::max(bytes, 0)), keepStorage);
    return mappedPointer;
}

void CvBuffer_Mtl::unmap()
{
    storage_.unmap();
}
