/*
 * Checks the parts of the graphics driver that are plain functions: names and raw sizes of uniform
 * block kinds, and the packing of scissor rectangles. Valid kinds run from 0 to
 * uniformBlockKindCount - 1.
 */
#include "engine/graphics/CvGraphicsDriver.h"

#include "engine/graphics/ShaderComposition.h"
#include "engine/graphics/ShaderVocabulary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(GraphicsDriver, BlockKindNamesReadBackAsTheirKindsAndOtherKindsHaveNone)
{
    for (int kind = 0; kind < uniformBlockKindCount; ++kind)
        EXPECT_EQ(uniformBlockKindOf(uniformBlockKindName(kind)), kind) << kind;
    // The count itself is the first invalid kind. Invalid kinds give an empty string, not null, so
    // a caller can compare the result directly.
    EXPECT_STREQ(uniformBlockKindName(uniformBlockKindCount), "");
    EXPECT_STREQ(uniformBlockKindName(-1), "");
}

TEST(GraphicsDriver, TheBonesBlockHoldsOneMatrixForEveryBoneTheShadersMayUse)
{
    // The limit is read from the text the shaders receive, which ties the block size to it. With
    // 68 bones of 64 bytes the block takes 4352 bytes.
    const std::string preamble = shaderPreamble({});
    const std::string marker = "#define MAX_NUMBER_OF_BONES ";
    const std::size_t at = preamble.find(marker);
    ASSERT_NE(at, std::string::npos);
    const int bones = std::atoi(preamble.c_str() + at + marker.size());
    const int matrixBytes = 16 * static_cast<int>(sizeof(float));
    EXPECT_EQ(rawBlockSize(uniformBlockKindOf("Bones")), bones * matrixBytes);
}

TEST(GraphicsDriver, OnlyTheSharedBlocksHaveARawSizeAndEachHoldsWholeFloats)
{
    EXPECT_EQ(rawBlockSize(uniformBlockKindOf("Generic")), 0) << "a generic block is sized by its shader";
    for (const char* name : { "Global", "Transform", "Material", "Bones", "Light" }) {
        const std::int32_t size = rawBlockSize(uniformBlockKindOf(name));
        EXPECT_GT(size, 0) << name;
        EXPECT_EQ(size % static_cast<std::int32_t>(sizeof(float)), 0) << name;
    }
    EXPECT_EQ(rawBlockSize(uniformBlockKindCount), 0);
    EXPECT_EQ(rawBlockSize(-1), 0);
}

TEST(GraphicsDriver, PacksScissorRectangles)
{
    // Each value takes 16 bits, with x lowest: -1 becomes FFFF, followed upwards by 0002, 0003 and
    // 0004.
    EXPECT_EQ(packScissor(-1, 2, 3, 4), 0x000400030002FFFFull);
}

} // namespace
