// The shader uniform linker: one free-standing uniform of a compiled shader, the place its
// value comes from, and the last value sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Uniform type codes.
enum UniformTypeCode : std::uint8_t {
    UNIFORM_FLOAT = 0,
    UNIFORM_INT = 1,
    UNIFORM_VEC2 = 2,
    UNIFORM_VEC3 = 3,
    UNIFORM_VEC4 = 4,
    UNIFORM_SAMPLER_2D = 5,
    UNIFORM_SAMPLER_2D_ARRAY = 6,
    UNIFORM_MAT3 = 7,
    UNIFORM_MAT4 = 8,
    UNIFORM_SAMPLER_CUBE = 9,
    UNIFORM_SAMPLER_2D_SHADOW = 10,
};
// Bytes of one element of the type in the value cache (4 for codes outside the table).
std::size_t uniformElementSize(std::uint8_t typeCode);

// `source` 0: the value is computed per draw (or never set); 1..256: the uniform is a
// member of a uniform block and its value sits at byte `source - 1` of the block's data;
// any larger value: the address of the value in memory. Created by the factory; the shader
// fills the fields. Used on the drawing thread under the graphics lock.
class CvShaderUniformLinker {
public:
    virtual ~CvShaderUniformLinker() = default;
    CvShaderUniformLinker(const CvShaderUniformLinker&) = delete;
    CvShaderUniformLinker& operator=(const CvShaderUniformLinker&) = delete;

    // Empty; called before each pointer- or block-sourced update.
    virtual void reservedHook() { }
    // `value` points to `count` elements laid out as in the cache. The OpenGL ES linkers
    // compare with the cache and issue the GL call only on a difference.
    virtual void setValue(const void* value, bool skipFragment, void* encoderArgument) = 0;

    // Sets the array length and gives the linker a zeroed cache of that many elements.
    void setCount(std::uint32_t count);
    // Sets the type code and re-makes the zeroed cache for it.
    void setTypeCode(std::uint8_t typeCode);
    std::size_t cacheSize() const { return cacheSize_; }
    const std::uint8_t* valueCache() const { return valueCache_.get(); }

    std::uintptr_t source = 0;
    // For a memory source: how many bytes at that address belong to the value. The driver
    // never hands the linker more; the elements past them go as zeros.
    std::size_t sourceBytes = 0;
    std::int32_t location = 0;
    std::uint8_t semanticCode = 255;
    std::uint8_t blockKind = 255;
    std::uint8_t stage = 1;
    std::uint32_t count() const { return count_; }
    std::uint8_t typeCode() const { return typeCode_; }

protected:
    CvShaderUniformLinker();
    // The cache, made (zeroed) at least `bytes` long when it is shorter.
    std::uint8_t* ensureCache(std::size_t bytes);

private:
    void allocateCache();

    std::unique_ptr<std::uint8_t[]> valueCache_;
    std::size_t cacheSize_ = 0;
    std::uint32_t count_ = 1;
    std::uint8_t typeCode_ = 11;
};
