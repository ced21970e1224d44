/*
 * Builds shader keys bit by bit and checks the define lines and field values read from them. A key
 * is two 64-bit words, and the top four bits of the first select a family that has its own table
 * of fields. The tests use family 0 for materials, 6 for post-processing and 7 for deferred
 * lights. Lines come out in table order, zero fields are left out, and the version line closes the
 * list even when nothing else is set.
 */
#include "engine/graphics/ShaderKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> defineNames(const ShaderKey& key)
{
    std::vector<std::string> names;
    for (const ShaderKeyDefine& define : shaderKeyDefines(key)) {
        names.emplace_back(define.name);
    }
    return names;
}

ShaderKey keyWithW0(int family, std::uint64_t bits)
{
    // The family is widened to 64 bits before the shift, because shifting an int by 60 is
    // undefined.
    return { (std::uint64_t(family) << 60) | bits, 0 };
}

TEST(ShaderKey, AllZeroKeyYieldsOnlyTheVersionLine)
{
    EXPECT_EQ(shaderKeyDefineText({}), "#define SHADER_VERSION 10\n");
}

TEST(ShaderKey, LightCountAndLightingComeFirstInTableOrder)
{
    // The light count sits in the lowest four bits and lighting is bit 5, so this key holds 3
    // lights with lighting on.
    const ShaderKey key = keyWithW0(0, 3 | (1u << 5));
    EXPECT_EQ(
        shaderKeyDefineText(key), "#define NUM_LIGHTS 3\n#define LIGHTING_ENABLED 1\n#define SHADER_VERSION 10\n");
}

TEST(ShaderKey, ShadowCascadeFieldGivesOneWhateverItsValue)
{
    // Bit 37 is the middle of the field in bits 36-38, so the field reads 2, yet the define must
    // carry 1.
    const ShaderKey key = keyWithW0(0, std::uint64_t { 1 } << 37);
    const auto defines = shaderKeyDefines(key);
    ASSERT_EQ(defines.size(), 2u);
    EXPECT_STREQ(defines[0].name, "ONE_SHADOW_CASCADE_ENABLED");
    EXPECT_EQ(defines[0].value, 1);
}

TEST(ShaderKey, TwoNameBitsListBothNamesMaterialNameFirst)
{
    struct Case {
        ShaderKey key;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        { keyWithW0(0, std::uint64_t { 1 } << 34),
            { "SHADOW_MAP_ENABLED", "DL_SHADOW_MAP_ENABLED", "SHADER_VERSION" } },
        { keyWithW0(0, std::uint64_t { 1 } << 45),
            { "SHADOW_VOLUMETRIC_ENABLED", "DL_VOL_SHADOWS_ENABLED", "SHADER_VERSION" } },
        { keyWithW0(0, std::uint64_t { 1 } << 59), { "GBUFFER_DL_FBO_FETCH", "DL_USE_FBO_FETCH", "SHADER_VERSION" } },
        { { 0, 1 }, { "GBUFFER_DL_24_BIT_DEPTH", "DL_24_BIT_DEPTH", "SHADER_VERSION" } },
        { { 0, 8 }, { "GBUFFER_DL_AMBIENT_OCCLUSION", "DL_AMBIENT_OCCLUSION_ENABLED", "SHADER_VERSION" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defineNames(c.key), c.names);
    }
}

TEST(ShaderKey, FieldRowsCarryTheirValue)
{
    // Each number is placed at the start of its field: 2 at bit 26 of the first word and 3 at bit
    // 6 of the second.
    const ShaderKey key { (std::uint64_t { 2 } << 26), std::uint64_t { 3 } << 6 };
    EXPECT_EQ(shaderKeyDefineText(key),
        "#define NUM_DIFFUSE_MIXES 2\n#define NUM_NORMAL_MAP_MIXES 3\n#define SHADER_VERSION 10\n");
}

TEST(ShaderKey, PostProcessingRadiusIsListedOnlyWhenNotZero)
{
    // The radius fills the low eight bits. Bit 9 alone leaves it 0, so no radius line appears,
    // while 255 is its largest value.
    EXPECT_EQ(shaderKeyDefineText(keyWithW0(6, 1u << 9)), "#define STAGE_BLUR_X 1\n#define SHADER_VERSION 10\n");
    EXPECT_EQ(shaderKeyDefineText(keyWithW0(6, 255 | (1u << 14))),
        "#define BLUR_KERNEL_RADIUS 255\n#define DOF_LINEAR_DEPTH 1\n#define SHADER_VERSION 10\n");
}

TEST(ShaderKey, DeferredLightLinesFollowTheirTableOrderNotTheBitOrder)
{
    // Bit 22 belongs to index 2 of this family's table, so its line comes third.
    const ShaderKey key = keyWithW0(7, 1u | 2u | (1u << 22));
    EXPECT_EQ(defineNames(key),
        (std::vector<std::string> {
            "DL_INCLUDE_GLOBAL_AMBIENT", "DL_SPOT_LIGHT", "DL_SHADOW_MAP_ENABLED", "SHADER_VERSION" }));
}

TEST(ShaderKey, BitsOutsideTheLayoutChangeNoLine)
{
    // Sets bits 24-63 of the second word, which no material field reads. Family 8 below has no
    // table at all, so even its low bits give no line.
    EXPECT_EQ(shaderKeyDefineText({ 0, ~std::uint64_t { 0 } << 24 }), "#define SHADER_VERSION 10\n");
    EXPECT_EQ(shaderKeyDefineText({ (std::uint64_t { 8 } << 60) | 0xFFF, ~std::uint64_t { 0 } }),
        "#define SHADER_VERSION 10\n");
    EXPECT_EQ(shaderKeyDefineText(keyWithW0(6, std::uint64_t { 1 } << 40)), "#define SHADER_VERSION 10\n");
}

TEST(ShaderKey, EveryMaterialBitGivesItsOwnLines)
{
    // Every single material bit of W0 0-59 and W1 0-17 gives at least one line besides the
    // version, and no two bits give the same first name.
    std::vector<std::string> seen;
    for (int word = 0; word < 2; ++word) {
        for (int bit = 0; bit < (word == 0 ? 60 : 18); ++bit) {
            ShaderKey key;
            (word == 0 ? key.w0 : key.w1) = std::uint64_t { 1 } << bit;
            const auto defines = shaderKeyDefines(key);
            ASSERT_GE(defines.size(), 2u) << word << ":" << bit;
            seen.emplace_back(defines[0].name);
        }
    }
    // Fields spanning several bits (lights 0-3, mixes 26-27, cascade 36-38, normal mixes W1
    // 6-7) repeat their name once per bit; the rest are distinct.
    std::sort(seen.begin(), seen.end());
    // Sorting first is required, as unique only joins equal neighbours. Of the 60 + 18 = 78 bits,
    // a field of n bits repeats its name n - 1 times, which leaves 71 names.
    const auto distinct = std::unique(seen.begin(), seen.end()) - seen.begin();
    EXPECT_EQ(distinct, 78 - 3 - 1 - 2 - 1);
}

TEST(ShaderKey, FieldIndexReadsTheDocumentedBits)
{
    EXPECT_EQ(shaderKeyField(keyWithW0(0, 1u << 12), 9), 1u); // CUSTOM_STATE_1_ENABLED
    EXPECT_EQ(shaderKeyField(keyWithW0(0, 1u << 12), 8), 0u);
    // The shift by four clears the family bits, so the key stays in family 0 while all its other
    // bits are set.
    EXPECT_EQ(shaderKeyField({ ~std::uint64_t { 0 } >> 4, ~std::uint64_t { 0 } }, 59), 0u);
    EXPECT_EQ(shaderKeyField(keyWithW0(0, 7), 0), 7u);
    EXPECT_EQ(shaderKeyField(keyWithW0(0, std::uint64_t { 6 } << 36), 32), 6u);
    EXPECT_EQ(shaderKeyField({ 0, 1u << 5 }, 60), 1u);
    EXPECT_EQ(shaderKeyField({ 0, 2u << 6 }, 61), 2u);
    EXPECT_EQ(shaderKeyField({ 0, 1u << 17 }, 71), 1u);
    // Index 71 is the last material field. An index past it, a negative one or a family without a
    // table reads 0 instead of going outside a table.
    EXPECT_EQ(shaderKeyField({ 0, 1u << 17 }, 72), 0u);
    EXPECT_EQ(shaderKeyField(keyWithW0(6, 200), 0), 200u);
    EXPECT_EQ(shaderKeyField(keyWithW0(6, 1u << 14), 7), 1u);
    EXPECT_EQ(shaderKeyField(keyWithW0(7, 1u << 22), 2), 1u);
    EXPECT_EQ(shaderKeyField(keyWithW0(7, 1u << 25), 19), 1u);
    EXPECT_EQ(shaderKeyField(keyWithW0(9, 0xFFFF), 0), 0u);
    EXPECT_EQ(shaderKeyField(keyWithW0(0, 0xF), -1), 0u);
}

TEST(ShaderKey, LightingMaskIsSetOnceAndHoldsNoFamilyBits)
{
    resetLightingKeyMaskForTests();
    EXPECT_EQ(lightingKeyMask(), ShaderKey {});
    setLightingKeyMaskOnce();
    const ShaderKey mask = lightingKeyMask();
    EXPECT_EQ(mask.w0 >> 60, 0u);
    EXPECT_TRUE(mask.bit0(0) && mask.bit0(3) && mask.bit0(58) && mask.bit0(38));
    EXPECT_FALSE(mask.bit0(5) || mask.bit0(4) || mask.bit0(51));
    EXPECT_EQ(mask.w1, (1u << 5) | (1u << 8) | (1u << 9) | (1u << 10));
    // A second call has to leave the mask unchanged. The closing reset matters because the mask is
    // global and would otherwise stay filled for later tests.
    setLightingKeyMaskOnce();
    EXPECT_EQ(lightingKeyMask(), mask);
    resetLightingKeyMaskForTests();
}

TEST(ShaderKey, VariantsOrderByFirstWordThenSecond)
{
    EXPECT_TRUE((ShaderKey { 1, 9 } < ShaderKey { 2, 0 }));
    EXPECT_TRUE((ShaderKey { 1, 0 } < ShaderKey { 1, 1 }));
    // Shows that the words compare as unsigned: read as signed, all ones would be -1 and sort
    // before 1.
    EXPECT_FALSE((ShaderKey { ~std::uint64_t { 0 }, 0 } < ShaderKey { 1, 0 }));
    EXPECT_TRUE(ShaderKey::ofFamily(5).isFamilyOnly());
    EXPECT_FALSE((ShaderKey { 0, 1 }.isFamilyOnly()));
}

} // namespace
