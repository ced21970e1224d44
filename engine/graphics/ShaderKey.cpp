// The define tables of the three key layouts and the line generator.
#include "engine/graphics/ShaderKey.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"

#include <array>
#include <atomic>
#include <charconv>

namespace {

// One row of a family's table: `width` bits from `bit` of word `word`. A row with a second
// name lists both names when it fires. `flagOnly` rows give 1 for any non-zero field.
struct DefineRow {
    std::uint8_t word;
    std::uint8_t bit;
    std::uint8_t width;
    bool flagOnly;
    const char* name;
    const char* secondName;
};

constexpr DefineRow flag0(int bit, const char* name, const char* second = nullptr)
{
    return { 0, static_cast<std::uint8_t>(bit), 1, true, name, second };
}
constexpr DefineRow flag1(int bit, const char* name, const char* second = nullptr)
{
    return { 1, static_cast<std::uint8_t>(bit), 1, true, name, second };
}
// Unlike the flag rows, such a row passes its number on: a 4-bit field holding 3 yields the define
// with value 3.
constexpr DefineRow field(int word, int bit, int width, const char* name)
{
    return { static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(bit), static_cast<std::uint8_t>(width), false,
        name, nullptr };
}

// The order of the rows is the order of the generated defines. It is not the numbering used by
// shaderKeyField: index 1 there reads bit 4, while the row at position 1 here is bit 5. A bit that
// moves has to be changed in both places.
constexpr DefineRow materialRows[] = {
    field(0, 0, 4, "NUM_LIGHTS"),
    flag0(5, "LIGHTING_ENABLED"),
    flag0(4, "FOG_ENABLED"),
    flag0(7, "GLOBAL_COLOR"),
    flag0(6, "TEXTURE_ENABLED"),
    flag0(8, "VARYING_COLOR_ENABLED"),
    flag0(9, "LIGHT_MAP_ENABLED"),
    flag0(10, "NORMAL_MAP_ENABLED"),
    flag0(11, "SPECULAR_MAP_ENABLED"),
    flag0(12, "CUSTOM_STATE_1_ENABLED"),
    flag0(13, "CUSTOM_STATE_2_ENABLED"),
    flag0(14, "CUSTOM_STATE_3_ENABLED"),
    flag0(15, "CUSTOM_STATE_4_ENABLED"),
    flag0(16, "GLOSS_ADD_ENABLED"),
    flag0(17, "DIFFUSE_MODIFIER"),
    flag0(18, "GLOSS_MULTIPLY_ENABLED"),
    flag0(19, "FAST_PP_DIFFUSE"),
    flag0(20, "FAST_PP_SPECULAR"),
    flag0(21, "COLOR_BLEND_ENABLED"),
    flag0(22, "UNBOUND_VERTEX_LIGHT_ENABLED"),
    flag0(23, "SPECULAR_INTENSITY_ENABLED"),
    flag0(24, "REVERSE_DIFFUSE_ENABLED"),
    flag0(25, "POSITION_INTERPOLATE_ENABLED"),
    field(0, 26, 2, "NUM_DIFFUSE_MIXES"),
    flag0(28, "DIFFUSE_MIX_VARYING_TILING_ENABLED"),
    flag0(29, "REFLECTION_MAP_ENABLED"),
    flag0(30, "GLOSS_MAP_ENABLED"),
    flag0(31, "SPECULAR_MAP_AS_ALPHA_DIFFUSE"),
    flag0(32, "REFLECTION_USES_CUBE_TEXTURE"),
    flag0(33, "SPECULARITY_ENABLED"),
    flag0(34, "SHADOW_MAP_ENABLED", "DL_SHADOW_MAP_ENABLED"),
    flag0(35, "BOUND_VERTEX_LIGHT_ENABLED"),
    { 0, 36, 3, true, "ONE_SHADOW_CASCADE_ENABLED", nullptr },
    flag0(39, "SHADOW_MAP_SAMPLER_ENABLED"),
    flag0(40, "SHADOW_MAP_BLUR_ENABLED"),
    flag0(41, "BLACK_AND_WHITE_ENABLED"),
    flag0(42, "ETC_ALPHA_ENABLED"),
    flag0(43, "PIXEL_LIGHT_ENABLED"),
    flag0(44, "VERTEX_LIGHT_REVERSE_DIFFUSE_ENABLED"),
    flag0(45, "SHADOW_VOLUMETRIC_ENABLED", "DL_VOL_SHADOWS_ENABLED"),
    flag0(46, "SHADOW_VOLUMETRIC_VLIGHT_ENABLED"),
    flag0(47, "RENDERING_IN_VIEW_SPACE"),
    flag0(48, "DIRECTIONAL_FIELD_LIGHTS_ENABLED"),
    flag0(49, "TEXTURE_CUBE_MAP_ENABLED"),
    flag0(50, "TEXTURE_CUBE_MAP_OFFSETY_ENABLED"),
    flag0(51, "SKIP_TRANSFORM_ENABLED"),
    flag0(52, "DISCRETE_ALPHA_ENABLED"),
    flag0(53, "FLAT_COLOR_ENABLED"),
    flag0(54, "FRESNEL_ENABLED"),
    flag0(55, "COLOR_OVERLAY_ENABLED"),
    flag0(56, "DIFFUSE_TEXTURE_IS_ALPHA_ONLY"),
    flag0(57, "GLOSS_MAP_SEPARATE"),
    flag0(58, "UNIFORM_NORMAL_ENABLED"),
    flag0(59, "GBUFFER_DL_FBO_FETCH", "DL_USE_FBO_FETCH"),
    flag1(0, "GBUFFER_DL_24_BIT_DEPTH", "DL_24_BIT_DEPTH"),
    flag1(1, "GBUFFER_DL_WITH_REFLECTIONS"),
    flag1(2, "GBUFFER_DL_WITH_REFLECTION_FRESNEL"),
    flag1(3, "GBUFFER_DL_AMBIENT_OCCLUSION", "DL_AMBIENT_OCCLUSION_ENABLED"),
    flag1(4, "GBUFFER_DL_FBO_FETCH_PACKED"),
    flag1(5, "REFLECTION_USES_LOD"),
    field(1, 6, 2, "NUM_NORMAL_MAP_MIXES"),
    flag1(8, "SPOT_LIGHTS_ENABLED"),
    flag1(9, "PIXEL_SPOT_LIGHT_ENABLED"),
    flag1(10, "PIXEL_LIGHT_DIR_FIELD_ENABLED"),
    flag1(11, "UV_TILED_MIPMAP_INSET_ENABLED"),
    flag1(12, "LOCAL_TO_WORLD_TRANSFORM_ENABLED"),
    flag1(13, "BONES_ENABLED"),
    flag1(14, "SKIP_LINEAR_COLORSPACE_CONVERSION"),
    flag1(15, "TEXTURE_DIFFUSE_IS_ARRAY"),
    flag1(16, "DOING_DEFERRED_GBUFFER"),
    flag1(17, "RENDERING_TO_CASCADED_SHADOW_MAP"),
};

constexpr DefineRow postProcessRows[] = {
    field(0, 0, 8, "BLUR_KERNEL_RADIUS"),
    flag0(8, "STAGE_GENERATE_BLOOM"),
    flag0(9, "STAGE_BLUR_X"),
    flag0(10, "STAGE_BLUR_Y"),
    flag0(11, "STAGE_FINAL_BLEND"),
    flag0(12, "BLOOM_USE_ALPHA"),
    flag0(13, "DOF_ENABLED"),
    flag0(14, "DOF_LINEAR_DEPTH"),
};

// The deferred-light lines are listed in this order, not in the order of their bits.
constexpr DefineRow deferredLightRows[] = {
    flag0(0, "DL_INCLUDE_GLOBAL_AMBIENT"),
    flag0(3, "DL_POSITIONAL_LIGHT"),
    flag0(22, "DL_SPOT_LIGHT"),
    flag0(4, "DL_INCLUDE_REFLECTIONS"),
    flag0(5, "DL_REFLECTION_USES_CUBE_TEXTURE"),
    flag0(13, "DL_REFLECTIONS_ENABLED"),
    flag0(15, "DL_AMBIENT_OCCLUSION_ENABLED"),
    flag0(16, "DL_FOG_ENABLED"),
    flag0(17, "DL_SPECULARITY_ENABLED"),
    flag0(1, "DL_SHADOW_MAP_ENABLED"),
    flag0(2, "DL_VOL_SHADOWS_ENABLED"),
    flag0(18, "DL_SHADOW_MAP_CASCADE0"),
    flag0(19, "DL_SHADOW_MAP_CASCADE1"),
    flag0(20, "DL_SHADOW_MAP_CASCADE2"),
    flag0(21, "DL_SHADOW_MAP_CASCADE3"),
    flag0(24, "DL_DEPTH_SCALED_SHADOW_MAP_BIAS"),
    flag0(8, "DL_USE_FBO_FETCH"),
    flag0(9, "DL_24_BIT_DEPTH"),
    flag0(23, "DL_BLOOM_TO_ALPHA"),
    flag0(25, "DL_STEREOSCOPIC_SCREENTEXTURE_SAMPLE"),
};

std::uint32_t readBits(const ShaderKey& key, int word, int bit, int width)
{
    // The field is shifted down to bit 0 and masked to its width: with w0 = 0x25, bit 0 and width
    // 4 give 5, and bit 5 with width 1 gives 1. The 64-bit constant keeps the mask arithmetic in
    // the type of the word.
    const std::uint64_t w = word == 0 ? key.w0 : key.w1;
    return static_cast<std::uint32_t>((w >> bit) & ((std::uint64_t { 1 } << width) - 1));
}

template <std::size_t N>
void appendRows(const ShaderKey& key, const DefineRow (&rows)[N], std::vector<ShaderKeyDefine>& out)
{
    for (const DefineRow& row : rows) {
        const std::uint32_t value = readBits(key, row.word, row.bit, row.width);
        if (value == 0) {
            continue;
        }
        // A flagOnly row reduces a wider field to 1: bits 36 to 38 holding 2 still give
        // ONE_SHADOW_CASCADE_ENABLED the value 1. A zero field has been skipped above, so its name
        // stays undefined instead of being defined as 0.
        out.push_back({ row.name, row.flagOnly ? 1 : static_cast<std::int32_t>(value) });
        if (row.secondName != nullptr) {
            out.push_back({ row.secondName, 1 });
        }
    }
}

// Written once per process before any shader is built; read afterwards. Kept atomic so that
// a read on the render thread never races the one-time write on the main thread.
std::atomic<std::uint64_t> lightingMaskW0 { 0 };
std::atomic<std::uint64_t> lightingMaskW1 { 0 };

} // namespace

std::vector<ShaderKeyDefine> shaderKeyDefines(const ShaderKey& key)
{
    std::vector<ShaderKeyDefine> defines;
    defines.reserve(32);
    const int family = key.family();
    // The family picks the layout by which the same bits are read, so a bit has no meaning without
    // it. A family above 7 adds no rows, and its list holds just SHADER_VERSION, which comes last
    // for the other families too.
    if (family <= 5) {
        appendRows(key, materialRows, defines);
    } else if (family == 6) {
        appendRows(key, postProcessRows, defines);
    } else if (family == 7) {
        appendRows(key, deferredLightRows, defines);
    }
    defines.push_back({ "SHADER_VERSION", shaderSourceVersion });
    return defines;
}

std::string shaderKeyDefineText(const ShaderKey& key)
{
    std::string text;
    text.reserve(512);
    for (const ShaderKeyDefine& define : shaderKeyDefines(key)) {
        text += "#define ";
        text += define.name;
        if (define.value == 1) {
            text += " 1\n";
            continue;
        }
        // Sixteen characters are ample for a 32-bit integer, which needs at most 11 with its sign,
        // so the result of to_chars needs no error check.
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof(digits), define.value);
        text += ' ';
        text.append(digits, result.ptr);
        text += '\n';
    }
    return text;
}

std::uint32_t shaderKeyField(const ShaderKey& key, int index)
{
    const int family = key.family();
    if (index < 0) {
        return 0;
    }
    // The indices number fields, not bits, so the distance between index and bit grows after a
    // field of several bits. Index 22 is bit 25, 23 is the pair 26 and 27, and 24 is bit 28; 32 is
    // the triple from 36 to 38, and 33 is bit 39. From 54 on the second word is read, 54 being its
    // bit 0 and 71 its bit 17. Index 59 has no field and gives 0.
    if (family <= 5) {
        if (index == 0)
            return readBits(key, 0, 0, 4);
        if (index <= 22)
            return readBits(key, 0, index + 3, 1);
        if (index == 23)
            return readBits(key, 0, 26, 2);
        if (index <= 31)
            return readBits(key, 0, index + 4, 1);
        if (index == 32)
            return readBits(key, 0, 36, 3);
        if (index <= 53)
            return readBits(key, 0, index + 6, 1);
        if (index <= 58)
            return readBits(key, 1, index - 54, 1);
        if (index == 59)
            return 0;
        if (index == 60)
            return readBits(key, 1, 5, 1);
        if (index == 61)
            return readBits(key, 1, 6, 2);
        if (index <= 71)
            return readBits(key, 1, index - 54, 1);
        return 0;
    }
    if (family == 6) {
        if (index == 0)
            return readBits(key, 0, 0, 8);
        if (index <= 7)
            return readBits(key, 0, index + 7, 1);
        return 0;
    }
    if (family == 7 && index < static_cast<int>(std::size(deferredLightRows))) {
        // Here the index is the position in deferredLightRows: index 2 reads bit 22. Reordering
        // that table therefore changes which field a registered snippet depends on, as well as the
        // order of the defines. Word 0 and width 1 can be fixed because the rows of this table are
        // single flags of the first word.
        return readBits(key, 0, deferredLightRows[index].bit, 1);
    }
    return 0;
}

ShaderKey lightingKeyMask()
{
    // The first word is loaded before the second, the reverse of the order in which
    // setLightingKeyMaskOnce stores them. A reader that sees the first word filled is thereby sure
    // to see the second one as well.
    return { lightingMaskW0.load(std::memory_order_acquire), lightingMaskW1.load(std::memory_order_acquire) };
}

void setLightingKeyMaskOnce()
{
    // The test and the stores are not one atomic step, but the values are constants, so two
    // overlapping calls would write the same mask.
    if (lightingMaskW0.load() != 0 || lightingMaskW1.load() != 0) {
        return;
    }
    // These are bit positions, and fields of several bits must be listed whole: read against
    // materialRows, 0 to 3 cover NUM_LIGHTS and 36 to 38 the shadow cascade field. The second list
    // gives 32 + 256 + 512 + 1024 = 0x720.
    constexpr int w0Bits[] = { 0, 1, 2, 3, 10, 11, 17, 19, 20, 22, 23, 24, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40,
        43, 44, 45, 46, 48, 57, 58 };
    constexpr int w1Bits[] = { 5, 8, 9, 10 };
    std::uint64_t w0 = 0;
    std::uint64_t w1 = 0;
    for (int bit : w0Bits) {
        // The shifted one must be 64 bits wide, since positions reach 58 and an int could not hold
        // them.
        w0 |= std::uint64_t { 1 } << bit;
    }
    for (int bit : w1Bits) {
        w1 |= std::uint64_t { 1 } << bit;
    }
    // The second word goes first and the first word, which is never 0 once built, is released
    // last; swapping the two stores would let lightingKeyMask pair a filled first word with an
    // empty second one.
    lightingMaskW1.store(w1, std::memory_order_release);
    lightingMaskW0.store(w0, std::memory_order_release);
}

void resetLightingKeyMaskForTests()
{
    lightingMaskW0.store(0);
    lightingMaskW1.store(0);
}

namespace {

// GlobalEvent::applicationCreated: the application object has been created.
void onApplicationCreated(Event* /*event*/)
{
    setLightingKeyMaskOnce();
}

} // namespace

// Registers the listener that fills the mask when the application object is created. Until
// setLightingKeyMaskOnce has run, lightingKeyMask returns two zero words; a repeated event changes
// nothing, as the mask is then already set.
INITIALIZER(ShaderKeyLightingMask,
    { GlobalEvents::addEventListener(GlobalEvent::applicationCreated, Functor(&onApplicationCreated)); }, {})
