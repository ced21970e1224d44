// The 128-bit shader key that names a shader variant, and the "#define" lines it stands for.
//
// A key is two little-endian 64-bit words (W0 = bits 0-63, W1 = bits 64-127). W0 bits 60-63
// hold the family: 0-5 the material shader of every drawable, 6 the post-processing passes,
// 7 the deferred-light pass, 8-15 no layout. Each family has its own table of switches and
// small counts; `shaderKeyDefines` walks the table of the key's family in its fixed order
// and lists one define per set switch (or non-zero count), then always SHADER_VERSION 10.
// Bits outside a family's table are carried (they still tell variants apart) but give no line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShaderKey {
    std::uint64_t w0 = 0;
    std::uint64_t w1 = 0;

    // The family number of W0 bits 60-63.
    constexpr int family() const { return static_cast<int>(w0 >> 60); }
    // True when nothing but the family bits is set (W0 bits 0-59 and all of W1 zero).
    constexpr bool isFamilyOnly() const { return (w0 & 0x0FFFFFFFFFFFFFFFull) == 0 && w1 == 0; }
    constexpr bool bit0(int bit) const { return ((w0 >> bit) & 1u) != 0; }
    constexpr bool bit1(int bit) const { return ((w1 >> bit) & 1u) != 0; }

    // The key of a family with no other bit set.
    static constexpr ShaderKey ofFamily(int family) { return { static_cast<std::uint64_t>(family) << 60, 0 }; }

    friend constexpr bool operator==(const ShaderKey&, const ShaderKey&) = default;
    // Variants are ordered by W0, then W1, both unsigned.
    friend constexpr bool operator<(const ShaderKey& a, const ShaderKey& b)
    {
        return a.w0 != b.w0 ? a.w0 < b.w0 : a.w1 < b.w1;
    }
};

// Bit numbers of the material family that the shader-state controllers write (per word).
namespace KeyBit {
// W0
constexpr int NUM_LIGHTS = 0; // 4-bit field
constexpr int FOG_ENABLED = 4;
constexpr int LIGHTING_ENABLED = 5;
constexpr int TEXTURE_ENABLED = 6;
constexpr int GLOBAL_COLOR = 7;
constexpr int VARYING_COLOR_ENABLED = 8;
constexpr int LIGHT_MAP_ENABLED = 9;
constexpr int NORMAL_MAP_ENABLED = 10;
constexpr int SPECULAR_MAP_ENABLED = 11;
constexpr int CUSTOM_STATE_1_ENABLED = 12;
constexpr int GLOSS_ADD_ENABLED = 16;
constexpr int GLOSS_MULTIPLY_ENABLED = 18;
constexpr int SPECULAR_INTENSITY_ENABLED = 23;
constexpr int REVERSE_DIFFUSE_ENABLED = 24;
constexpr int NUM_DIFFUSE_MIXES = 26; // 2-bit field
constexpr int DIFFUSE_MIX_VARYING_TILING_ENABLED = 28;
constexpr int REFLECTION_MAP_ENABLED = 29;
constexpr int GLOSS_MAP_ENABLED = 30;
constexpr int SPECULAR_MAP_AS_ALPHA_DIFFUSE = 31;
constexpr int REFLECTION_USES_CUBE_TEXTURE = 32;
constexpr int SPECULARITY_ENABLED = 33;
constexpr int SHADOW_MAP_ENABLED = 34;
constexpr int ONE_SHADOW_CASCADE = 36; // 3-bit field
constexpr int SHADOW_MAP_SAMPLER_ENABLED = 39;
constexpr int SHADOW_MAP_BLUR_ENABLED = 40;
constexpr int BLACK_AND_WHITE_ENABLED = 41;
constexpr int ETC_ALPHA_ENABLED = 42;
constexpr int PIXEL_LIGHT_ENABLED = 43;
constexpr int VERTEX_LIGHT_REVERSE_DIFFUSE_ENABLED = 44;
constexpr int SHADOW_VOLUMETRIC_ENABLED = 45;
constexpr int SHADOW_VOLUMETRIC_VLIGHT_ENABLED = 46;
constexpr int DIRECTIONAL_FIELD_LIGHTS_ENABLED = 48;
constexpr int TEXTURE_CUBE_MAP_ENABLED = 49;
constexpr int TEXTURE_CUBE_MAP_OFFSETY_ENABLED = 50;
constexpr int SKIP_TRANSFORM_ENABLED = 51;
constexpr int DISCRETE_ALPHA_ENABLED = 52;
constexpr int COLOR_OVERLAY_ENABLED = 55;
constexpr int DIFFUSE_TEXTURE_IS_ALPHA_ONLY = 56;
constexpr int GLOSS_MAP_SEPARATE = 57;
constexpr int UNIFORM_NORMAL_ENABLED = 58;
constexpr int FAMILY = 60; // 4-bit field
// W1
constexpr int REFLECTION_USES_LOD = 5;
constexpr int NUM_NORMAL_MAP_MIXES = 6; // 2-bit field
constexpr int SPOT_LIGHTS_ENABLED = 8;
constexpr int PIXEL_SPOT_LIGHT_ENABLED = 9;
constexpr int PIXEL_LIGHT_DIR_FIELD_ENABLED = 10;
constexpr int UV_TILED_MIPMAP_INSET_ENABLED = 11;
constexpr int LOCAL_TO_WORLD_TRANSFORM_ENABLED = 12;
constexpr int BONES_ENABLED = 13;
constexpr int DOING_DEFERRED_GBUFFER = 16;
constexpr int RENDERING_TO_CASCADED_SHADOW_MAP = 17;

constexpr std::uint64_t FAMILY_MASK = 0xFull << FAMILY;
constexpr std::uint64_t bit(int n)
{
    return std::uint64_t { 1 } << n;
}
} // namespace KeyBit

// One define of a key: the name (a constant text, never copied) and its value.
struct ShaderKeyDefine {
    const char* name;
    std::int32_t value;
};

// The value of SHADER_VERSION, the last define of every key.
inline constexpr std::int32_t shaderSourceVersion = 10;

// The ordered defines of a key (see the file comment). Pure.
std::vector<ShaderKeyDefine> shaderKeyDefines(const ShaderKey& key);

// One line "#define NAME VALUE\n" per define of `shaderKeyDefines`, in its order, nothing else.
std::string shaderKeyDefineText(const ShaderKey& key);

// The value of one key field by field index, as the snippet registry reads it: family 0-5
// index 0 = W0 0-3, 1-22 = W0 4-25, 23 = W0 26-27, 24-31 = W0 28-35, 32 = W0 36-38,
// 33-53 = W0 39-59, 54-58 = W1 0-4, 59 = 0, 60 = W1 5, 61 = W1 6-7, 62-71 = W1 8-17;
// family 6: 0 = W0 0-7, 1-7 = W0 8-14; family 7: 0-19 = the deferred-light switches in the
// order of their define lines; anything else 0.
std::uint32_t shaderKeyField(const ShaderKey& key, int fieldIndex);

// The material-family bits that only mean something while lighting is on. Zero until
// `setLightingKeyMaskOnce` runs (at the application object's creation, GlobalEvent::applicationCreated).
ShaderKey lightingKeyMask();
// Sets the lighting mask to its bits when it is still zero; a second call changes nothing.
void setLightingKeyMaskOnce();
// Puts the mask back to zero. For tests.
void resetLightingKeyMaskForTests();
