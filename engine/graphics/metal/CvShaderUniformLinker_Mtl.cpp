/*
 * Sends one uniform value to the open encoder as inline bytes, repacking it first where the tight
 * source layout differs from the padded one. packedLength decides the size sent, and setValue
 * copies three-component data through a zeroed local array before choosing the stage.
 */
#include "engine/graphics/metal/CvShaderUniformLinker_Mtl.h"

#include "engine/core/Log.h"
#include "engine/graphics/metal/CvFramebuffer_Mtl.h"

#include <array>
#include <cstring>

namespace {

constexpr std::size_t slotBytes = 16;
constexpr std::size_t vec3Bytes = 12;
constexpr std::size_t mat3Columns = 3;

} // namespace

std::size_t CvShaderUniformLinker_Mtl::packedLength(std::uint8_t typeCode, std::uint32_t count)
{
    switch (typeCode) {
    case UNIFORM_VEC3:
        return slotBytes * count;
    case UNIFORM_MAT3:
        return slotBytes * mat3Columns * count;
    default:
        return uniformElementSize(typeCode) * count;
    }
}

void CvShaderUniformLinker_Mtl::setValue(const void* value, bool skipFragment, void*)
{
    auto* framebuffer = dynamic_cast<CvFramebuffer_Mtl*>(getCurrentFramebuffer());
    if (value == nullptr || framebuffer == nullptr || framebuffer->encoder() == nullptr)
        return;
    // Only the fragment stage (0) can be skipped; vertex linkers ignore the flag.
    if (stage == 0 && skipFragment)
        return;
    const std::size_t length = packedLength(typeCode(), count());
    const void* data = value;
    std::array<std::uint8_t, packBytes> packed {};
    if (typeCode() == UNIFORM_VEC3 || typeCode() == UNIFORM_MAT3) {
        // Checked before copying, since the array has a fixed size: 37 vec3 would need 592 bytes,
        // and nothing is sent.
        if (length > packBytes) {
            logMessage("CvShaderUniformLinker_Mtl::setValue - %u elements do not fit the %zu-byte packing area",
                count(), packBytes);
            return;
        }
        // Each 12-byte vector (or matrix column) goes into a 16-byte slot with a zero pad.
        const std::size_t vectors = length / slotBytes;
        // One mat3 has length 48, so 3 vectors: source bytes 0, 12 and 24 go to 0, 16 and 32.
        const auto* source = static_cast<const std::uint8_t*>(value);
        for (std::size_t i = 0; i < vectors; ++i)
            std::memcpy(packed.data() + i * slotBytes, source + i * vec3Bytes, vec3Bytes);
        data = packed.data();
    }
    if (stage != 0)
        framebuffer->setVertexBytes(data, length, location);
    else
        framebuffer->setFragmentBytes(data, length, location);
}
