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
    storage_.allowLarger = keepStorage;
    if (newUsage != usage) {
        usage = newUsage;
        storage_.setUsage(newUsage);
    }
    return map(bytes);
}

void CvBuffer_Mtl::setData(std::int32_t bytes, const void* data)
{
    storage_.allowLarger = keepStorage;
    storage_.update(data, static_cast<std::uint32_t>(std::max(bytes, 0)));
    size = std::max(bytes, 0);
    mappedPointer = nullptr;
}

void* CvBuffer_Mtl::map(std::int32_t bytes)
{
    storage_.allowLarger = keepStorage;
    mappedPointer = storage_.update(nullptr, static_cast<std::uint32_t>(std::max(bytes, 0)));
    return mappedPointer;
}

void CvBuffer_Mtl::unmap()
{
    storage_.allowLarger = keepStorage;
    storage_.unmap();
}
