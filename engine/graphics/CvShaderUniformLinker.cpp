/*
 * Keeps a uniform's value cache sized to its element count times the bytes of its type. Changing
 * either one replaces the cache with a zeroed block, so the last value sent is forgotten.
 */
#include "engine/graphics/CvShaderUniformLinker.h"

#include <array>

std::size_t uniformElementSize(std::uint8_t typeCode)
{
    static constexpr std::array<std::size_t, 11> sizes { 4, 4, 8, 12, 16, 4, 4, 36, 64, 4, 4 };
    return typeCode < sizes.size() ? sizes[typeCode] : 4;
}

CvShaderUniformLinker::CvShaderUniformLinker() = default;

void CvShaderUniformLinker::setCount(std::uint32_t count)
{
    count_ = count == 0 ? 1 : count;
    allocateCache();
}

void CvShaderUniformLinker::setTypeCode(std::uint8_t typeCode)
{
    typeCode_ = typeCode;
    allocateCache();
}

void CvShaderUniformLinker::allocateCache()
{
    cacheSize_ = static_cast<std::size_t>(count_) * uniformElementSize(typeCode_);
    valueCache_ = std::make_unique<std::uint8_t[]>(cacheSize_);
}

std::uint8_t* CvShaderUniformLinker::ensureCache(std::size_t bytes)
{
    // Growing discards the old bytes and invalidates pointers obtained earlier; a sufficient cache
    // is returned with its contents intact.
    if (cacheSize_ < bytes) {
        cacheSize_ = bytes;
        valueCache_ = std::make_unique<std::uint8_t[]>(bytes);
    }
    return valueCache_.get();
}
