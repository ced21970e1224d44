// The Metal uniform linker: one class for every uniform type; the value is laid out as the
// Metal shader expects and sent to the current encoder every time.
#pragma once

#include "engine/graphics/CvShaderUniformLinker.h"

#include <cstddef>
#include <cstdint>

class CvShaderUniformLinker_Mtl : public CvShaderUniformLinker {
public:
    // The repacking area: at most 36 vec3 or 12 mat3 elements.
    static constexpr std::size_t packBytes = 576;

    CvShaderUniformLinker_Mtl() = default;

    // vec3 elements take 16-byte slots and mat3 three 16-byte columns; other types go as
    // they are. Vertex stage (`stage` non-zero): vertex bytes at `location`; fragment stage:
    // fragment bytes unless `skipFragment`. Nothing without an encoder.
    void setValue(const void* value, bool skipFragment, void* encoderArgument) override;

    // The packed length of `count` elements of the type.
    static std::size_t packedLength(std::uint8_t typeCode, std::uint32_t count);
};
