/*
 * Checks how uniform buffers hand a block's bytes to shaders, both through GL buffer bindings and
 * member by member through linkers. The binding tests create a buffer through the graphics
 * factory, fill it with setData and only then call bindToBlocks, which takes block indices,
 * linkers, a callback that receives block and point pairs, and a byte offset into the data. Two
 * small linkers keep what they are given, so expectations compare plain floats. Other tests cover
 * repeated uploads and the clean-up done by the destructor. The suite runs on OpenGL ES 3 and ES
 * 2, and tests that need real uniform buffers skip themselves on ES 2.
 */
#include "engine/graphics/gl/CvUniformBuffer_Gl.h"

#include "GlTestSupport.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

using UniformBufferGl = GlGraphicsTest;

// Records the values a linker receives instead of sending them to GL.
class RecordingLinker : public CvShaderUniformLinker {
public:
    void setValue(const void* value, bool, void*) override
    {
        // Copied with memcpy because value points into raw bytes. Just the first four bytes are
        // kept, whatever the linker's count.
        float v = 0.0f;
        std::memcpy(&v, value, 4);
        values.push_back(v);
    }
    void reservedHook() override { ++hooks; }
    std::vector<float> values;
    int hooks = 0;
};

TEST_P(UniformBufferGl, Es3UploadsIdenticalBytesOnce)
{
    if (!es3())
        GTEST_SKIP() << "uniform buffers are emulated on OpenGL ES 2";
    std::unique_ptr<CvUniformBuffer> buffer = getGraphicsFactory()->createUniformBuffer(BLOCK_GLOBAL, 0);
    ASSERT_NE(dynamic_cast<CvUniformBuffer_Gl3*>(buffer.get()), nullptr);
    std::vector<std::uint8_t> bytes(108, 5);
    GlCallCounter counter;
    buffer->setData(bytes.data(), 108);
    buffer->setData(bytes.data(), 108);
    // The counter runs on over the whole test: the first setData makes two calls and the identical
    // second one adds none.
    EXPECT_EQ(counter.count("glBufferData"), 2) << "one orphaning and one upload";
    // One changed byte out of 108 is enough for another full upload, so the running total goes
    // from 2 to 4.
    bytes[3] = 6;
    buffer->setData(bytes.data(), 108);
    EXPECT_EQ(counter.count("glBufferData"), 4);
    EXPECT_EQ(buffer->size, 108);
}

TEST_P(UniformBufferGl, Es2FeedsBlockMembersFromTheCopyAtTheOffset)
{
    std::unique_ptr<CvUniformBuffer> buffer = getGraphicsFactory()->createUniformBuffer(BLOCK_GLOBAL, 0);
    std::vector<std::uint8_t> bytes(512, 0);
    const float time = 12.5f;
    // The value sits at 256, the offset later passed to bindToBlocks, plus 96, the member's place
    // within its block.
    std::memcpy(bytes.data() + 256 + 96, &time, 4);
    buffer->setData(bytes.data(), 512);
    RecordingLinker timeLinker;
    // source is the member's byte offset plus one, so 97 addresses byte 96.
    timeLinker.source = 97;
    timeLinker.blockKind = BLOCK_GLOBAL;
    RecordingLinker otherKind;
    otherKind.source = 1;
    otherKind.blockKind = BLOCK_LIGHT;
    RecordingLinker pastTheEnd;
    // Offset 255 plus the buffer offset 256 is byte 511 of 512, so even a single float would run
    // past the end.
    pastTheEnd.source = 256;
    pastTheEnd.blockKind = BLOCK_GLOBAL;
    pastTheEnd.setCount(4);
    std::vector<CvShaderUniformLinker*> linkers { &timeLinker, &otherKind, &pastTheEnd };
    auto* glBuffer = static_cast<CvUniformBuffer_Gl*>(buffer.get());
    glBuffer->bindToBlocks({}, linkers, nullptr, 256);
    ASSERT_EQ(timeLinker.values.size(), 1u);
    EXPECT_EQ(timeLinker.values[0], 12.5f);
    EXPECT_EQ(timeLinker.hooks, 1);
    EXPECT_TRUE(otherKind.values.empty());
    EXPECT_TRUE(pastTheEnd.values.empty()) << "a member beyond the copy is not read";
}

// Records the nine floats a 3 x 3 matrix linker receives.
class Matrix3Linker : public CvShaderUniformLinker {
public:
    void setValue(const void* value, bool, void*) override
    {
        values.assign(9, 0.0f);
        std::memcpy(values.data(), value, 9 * sizeof(float));
    }
    std::vector<float> values;
};

TEST_P(UniformBufferGl, Es2FeedsA3x3MatrixMemberFromItsPaddedColumns)
{
    // The transform block: the world matrix, then the normal matrix in the upper-left 3 x 3
    // of a 4 x 4 (columns of four floats), here a rotation about z by a quarter turn.
    std::unique_ptr<CvUniformBuffer> buffer = getGraphicsFactory()->createUniformBuffer(BLOCK_TRANSFORM, 0);
    // Each matrix takes 16 floats, or 64 bytes, so the block is 128 bytes long and the second
    // matrix starts at byte 64, which is source 65.
    const std::array<float, 32> block { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1, //
        0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    buffer->setData(block.data(), static_cast<std::int32_t>(sizeof block));
    Matrix3Linker normal;
    normal.setTypeCode(UNIFORM_MAT3);
    normal.source = 65;
    normal.blockKind = BLOCK_TRANSFORM;
    Matrix3Linker tooLate;
    tooLate.setTypeCode(UNIFORM_MAT3);
    // Source 85 is byte 84. Three padded columns of 16 bytes each would end at 132, beyond the 128
    // bytes of the block.
    tooLate.source = 85;
    tooLate.blockKind = BLOCK_TRANSFORM;
    std::vector<CvShaderUniformLinker*> linkers { &normal, &tooLate };
    static_cast<CvUniformBuffer_Gl*>(buffer.get())->bindToBlocks({}, linkers, nullptr, 0);
    // The fourth float of each column is dropped, which packs the twelve floats of three columns
    // into nine.
    EXPECT_EQ(normal.values, (std::vector<float> { 0, 1, 0, -1, 0, 0, 0, 0, 1 }));
    EXPECT_TRUE(tooLate.values.empty()) << "the third column would lie past the block";
}

TEST_P(UniformBufferGl, Es3BindsFurtherGlobalBlocksFromPointSeven)
{
    if (!es3())
        GTEST_SKIP() << "uniform buffers are emulated on OpenGL ES 2";
    std::unique_ptr<CvUniformBuffer> buffer = getGraphicsFactory()->createUniformBuffer(BLOCK_GLOBAL, 0);
    const std::int32_t stride = getGraphicsDriver()->blockSizes[BLOCK_GLOBAL];
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride * 3), 1);
    buffer->setData(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    std::vector<std::pair<int, int>> bindings;
    // These are block indices on the shader's side. Their order decides which stretch of data each
    // gets: 4 takes the first, 9 the second, one stride further on.
    const std::vector<int> blocks { 4, 9 };
    static_cast<CvUniformBuffer_Gl*>(buffer.get())
        ->bindToBlocks(
            blocks, {}, [&bindings](int block, int point) { bindings.emplace_back(block, point); }, 0);
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0], std::make_pair(4, 2));
    EXPECT_EQ(bindings[1], std::make_pair(9, 7));
    const auto& table = getGlDriver()->uniformBufferBindings;
    EXPECT_EQ(table[7].offset, stride);
    EXPECT_EQ(table[7].size, 108);
    EXPECT_EQ(table[2].offset, 0);
    EXPECT_EQ(CvUniformBuffer_Gl::bindingPoint(BLOCK_LIGHT, 1), 8);
    EXPECT_EQ(CvUniformBuffer_Gl::bindingPoint(BLOCK_BONES, 0), 5);
}

TEST_P(UniformBufferGl, DestroyingABufferClearsTheBlockBindingsThatNameIt)
{
    std::unique_ptr<CvUniformBuffer> buffer = getGraphicsFactory()->createUniformBuffer(BLOCK_TRANSFORM, 0);
    // The binding holds a plain pointer, which would dangle if the destructor left it in place.
    // The offset of 128 is nonzero so that its reset can be seen.
    getGraphics()->blockBindings[BLOCK_TRANSFORM] = { buffer.get(), 128 };
    buffer.reset();
    EXPECT_EQ(getGraphics()->blockBindings[BLOCK_TRANSFORM].buffer, nullptr);
    EXPECT_EQ(getGraphics()->blockBindings[BLOCK_TRANSFORM].offset, 0);
}

TEST_P(UniformBufferGl, FreesOwnedClientData)
{
    std::unique_ptr<CvUniformBuffer> buffer = getGraphicsFactory()->createUniformBuffer(BLOCK_MATERIAL, 0);
    int frees = 0;
    // The deleter captures frees by reference, and frees is declared after buffer, so it dies
    // first. Resetting the buffer inside the test lets the deleter run while the counter still
    // exists.
    buffer->setClientData(new std::uint8_t[48], [&frees](void* p) {
        delete[] static_cast<std::uint8_t*>(p);
        ++frees;
    });
    buffer.reset();
    EXPECT_EQ(frees, 1);
}

INSTANTIATE_TEST_SUITE_P(Contexts, UniformBufferGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
