/*
 * Pins the numbers that ShaderVocabulary gives to attribute names, uniform names, block type names
 * and sampler semantics. The lookups are plain functions without shared state, so the tests can
 * run in any order. Names pass through a lookup and come back as a fixed number or as the lookup's
 * own "unknown" constant, while samplerSlotOfSemantic takes a semantic code and answers -1 when it
 * has no slot.
 */
#include "engine/graphics/ShaderVocabulary.h"

#include <gtest/gtest.h>

namespace {

TEST(ShaderVocabulary, AttributeNamesCompareUpToABracket)
{
    EXPECT_EQ(vertexAttributeIdOf("position"), 0);
    EXPECT_EQ(vertexAttributeIdOf("position[0]"), 0);
    EXPECT_EQ(vertexAttributeIdOf("positionNext"), 1);
    EXPECT_EQ(vertexAttributeIdOf("tangent"), 7);
    EXPECT_EQ(vertexAttributeIdOf("custom_att_4"), 11);
    EXPECT_EQ(vertexAttributeIdOf("boneIndices"), 17);
    // A longer name must not match by its beginning: "positions" is unknown although "position" is
    // 0, and "positionNext" has an id of its own.
    EXPECT_EQ(vertexAttributeIdOf("positions"), unknownVertexAttribute);
    EXPECT_EQ(vertexAttributeIdOf(""), unknownVertexAttribute);
    EXPECT_EQ(vertexAttributeDescriptors[4].strideBytes, 8);
    EXPECT_EQ(vertexAttributeDescriptors[6].streamChannel, 3);
    EXPECT_EQ(vertexAttributeDescriptors[17].streamChannel, 16);
}

TEST(ShaderVocabulary, SemanticCodesFollowTheNameTable)
{
    struct Case {
        const char* name;
        int code;
    };
    // An index in brackets does not shift the code: "bones[67]" is plain 83. The custom rows fit
    // 91 + 4 * (first - 1) + (second - 1), so custom_uni_5_4f is 91 + 16 + 3 = 110.
    const Case cases[] = {
        { "transformMatrix", 0 },
        { "globalColor", 2 },
        { "lightColors[2]", 8 },
        { "lightParams", 10 },
        { "cameraProjectionAndTransformMatrix", 17 },
        { "textureShadowMap", 32 },
        { "textureShadow", 45 },
        { "time", 53 },
        { "shadowMapCascadedMatrices[0]", 60 },
        { "shadowMapProjection2Vectors", 64 },
        { "windowToNormalized", 68 },
        { "bones[67]", 83 },
        { "shadowMapBias", 90 },
        { "custom_uni_1_1f", 91 },
        { "custom_uni_2_1f", 95 },
        { "custom_uni_5_4f", 110 },
        { "customUniform", unknownUniformSemantic },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uniformSemanticOf(c.name), c.code) << c.name;
    }
}

TEST(ShaderVocabulary, BlockKindsCompareTheWholeTypeName)
{
    EXPECT_EQ(uniformBlockKindOf("Generic"), 0);
    EXPECT_EQ(uniformBlockKindOf("Transform"), 2);
    EXPECT_EQ(uniformBlockKindOf("Light"), 5);
    // Unlike the attribute and uniform lookups, a bracket is not cut off here.
    EXPECT_EQ(uniformBlockKindOf("Global[0]"), notAUniformBlock);
    EXPECT_EQ(uniformBlockKindOf("float4"), notAUniformBlock);
}

TEST(ShaderVocabulary, SamplerSlotsFollowTheTextureKinds)
{
    EXPECT_EQ(samplerSlotOfSemantic(4), 0);
    EXPECT_EQ(samplerSlotOfSemantic(5), 1);
    EXPECT_EQ(samplerSlotOfSemantic(45), 13);
    EXPECT_EQ(samplerSlotOfSemantic(14), 14);
    EXPECT_EQ(samplerSlotOfSemantic(43), 18);
    EXPECT_EQ(samplerSlotOfSemantic(2), -1);
    EXPECT_EQ(samplerSlotOfSemantic(111), -1);
}

} // namespace
