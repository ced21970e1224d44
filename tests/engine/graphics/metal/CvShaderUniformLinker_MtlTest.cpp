/*
 * Checks the bytes that uniform linkers pass to the render encoder. A linker is made for a type,
 * count and stage, given a value, and the recorded call is read back with its size, index and
 * contents. Stage 0 sends fragment bytes and stage 1 vertex bytes. The fixture opens a frame and
 * binds a target first, because without an encoder nothing is sent.
 */
#include "engine/graphics/metal/CvShaderUniformLinker_Mtl.h"

#include "MetalTestSupport.h"
#include "engine/graphics/GraphicsFactory.h"

#include <array>
#include <cstring>

namespace {

class LinkerMtl : public MetalGraphicsTest {
protected:
    void SetUp() override
    {
        MetalGraphicsTest::SetUp();
        beginFrame();
        CvFramebuffer* target = makeFramebuffer();
        target->attachColor(0, makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 8, 8), 1, 1);
        target->bind();
        clearCalls();
    }

    // The location is fixed at 3, which is the last number in the expected calls. Count, stage and
    // location must be in place before setValue(), as they decide the call it makes.
    std::unique_ptr<CvShaderUniformLinker> linker(std::uint8_t type, std::uint32_t count, std::uint8_t stage)
    {
        auto made = getGraphicsFactory()->createShaderUniformLinker(type);
        made->setTypeCode(type);
        made->setCount(count);
        made->stage = stage;
        made->location = 3;
        return made;
    }
};

TEST_F(LinkerMtl, EveryTypeCodeGetsTheMetalClass)
{
    // The temporary linker lives until the end of the full expression, so the raw pointer is still
    // valid while it is cast and compared.
    for (std::uint8_t type = 0; type <= 11; ++type)
        EXPECT_NE(dynamic_cast<CvShaderUniformLinker_Mtl*>(getGraphicsFactory()->createShaderUniformLinker(type).get()),
            nullptr);
}

// A float3 column takes 16 bytes in Metal, so nine packed floats (36 bytes) are spread over twelve
// (48 bytes). Sent unpadded, the second column would start one float too early.
TEST_F(LinkerMtl, AMat3IsSentAs48BytesWithZeroPads)
{
    std::array<float, 9> matrix {};
    for (std::size_t i = 0; i < matrix.size(); ++i)
        matrix[i] = static_cast<float>(i + 1);
    linker(UNIFORM_MAT3, 1, 1)->setValue(matrix.data(), false, nullptr);
    const std::vector<mtl::MetalCall> sent = calls("setVertexBytes");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arguments, "48 3");
    ASSERT_EQ(sent[0].bytes.size(), 48u);
    std::array<float, 12> columns {};
    std::memcpy(columns.data(), sent[0].bytes.data(), 48);
    EXPECT_EQ(columns, (std::array<float, 12> { 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0 }));
}

// The same widening applies to arrays: two vectors make 2 * 16 = 32 bytes, with a zero after each.
TEST_F(LinkerMtl, Vec3ElementsTake16ByteSlots)
{
    const std::array<float, 6> vectors { 1, 2, 3, 4, 5, 6 };
    linker(UNIFORM_VEC3, 2, 0)->setValue(vectors.data(), false, nullptr);
    const std::vector<mtl::MetalCall> sent = calls("setFragmentBytes");
    ASSERT_EQ(sent.size(), 1u);
    std::array<float, 8> slots {};
    ASSERT_EQ(sent[0].bytes.size(), 32u);
    std::memcpy(slots.data(), sent[0].bytes.data(), 32);
    EXPECT_EQ(slots, (std::array<float, 8> { 1, 2, 3, 0, 4, 5, 6, 0 }));
}

// Equal values are not filtered out. Bytes set on an encoder end with it, so a skipped value could
// be absent from the next encoder.
TEST_F(LinkerMtl, OtherTypesGoUnchangedAndEveryTimeEvenWhenEqual)
{
    const std::array<float, 16> value {};
    auto made = linker(UNIFORM_MAT4, 1, 1);
    made->setValue(value.data(), false, nullptr);
    made->setValue(value.data(), false, nullptr);
    EXPECT_EQ(callLines(), (std::vector<std::string> { "setVertexBytes 64 3", "setVertexBytes 64 3" }));
}

struct StageCase {
    std::uint8_t stage;
    bool skipFragment;
    // Null stands for a case in which no call may be made.
    const char* expected;
};

TEST_F(LinkerMtl, TheSkipFragmentFlagSilencesOnlyFragmentLinkers)
{
    const StageCase cases[] = {
        { 0, false, "setFragmentBytes 16 3" },
        { 0, true, nullptr },
        { 1, false, "setVertexBytes 16 3" },
        { 1, true, "setVertexBytes 16 3" },
    };
    const std::array<float, 4> value { 1, 2, 3, 4 };
    for (const StageCase& c : cases) {
        clearCalls();
        linker(UNIFORM_VEC4, 1, c.stage)->setValue(value.data(), c.skipFragment, nullptr);
        // Packs the case into one number for failure messages: 11 is the vertex stage with the
        // skip flag on.
        SCOPED_TRACE(c.stage * 10 + c.skipFragment);
        EXPECT_EQ(
            callLines(), c.expected == nullptr ? std::vector<std::string> {} : std::vector<std::string> { c.expected });
    }
}

// The limit is on the padded size: 36 vectors make 576 bytes and are sent, 37 would make 592 and
// the whole array is dropped, not cut short. The data holds 37 vectors, so both calls could read
// their full count.
TEST_F(LinkerMtl, OversizedVec3ArraysAndMissingEncodersSendNothing)
{
    std::vector<float> many(37 * 3, 1.0f);
    linker(UNIFORM_VEC3, 37, 1)->setValue(many.data(), false, nullptr);
    linker(UNIFORM_VEC3, 36, 1)->setValue(many.data(), false, nullptr);
    EXPECT_EQ(callLines(), (std::vector<std::string> { "setVertexBytes 576 3" }));
    driver().endRenderEncoding();
    clearCalls();
    linker(UNIFORM_VEC4, 1, 1)->setValue(many.data(), false, nullptr);
    EXPECT_TRUE(callLines().empty());
}

} // namespace
