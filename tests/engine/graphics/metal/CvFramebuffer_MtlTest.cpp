/*
 * Checks the Metal framebuffer by the calls it leaves in the device's log, compared as exact text.
 * A test opens a frame, binds a framebuffer so that a render pass and its encoder begin, clears
 * the log and then looks at what the next calls add. Covered are the pass description, the change
 * from one encoder to the next, the skipping of repeated state and uniform buffers bound through a
 * shader's block table. The order matters throughout: without an open frame a bind makes no
 * encoder and later state calls log nothing.
 */
#include "engine/graphics/metal/CvFramebuffer_Mtl.h"

#include "MetalTestSupport.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/metal/CvTexture_Mtl.h"
#include "engine/graphics/metal/CvUniformBuffer_Mtl.h"

namespace {

class FramebufferMtl : public MetalGraphicsTest {
protected:
    // Returns a 16 by 8 target whose encoder is open. The log is cleared last, so a test sees only
    // the calls it makes itself.
    CvFramebuffer_Mtl* boundTarget()
    {
        beginFrame();
        auto* target = static_cast<CvFramebuffer_Mtl*>(makeFramebuffer());
        target->attachColor(0, makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 16, 8), 1, 1);
        target->bind();
        clearCalls();
        return target;
    }
};

// Builds the name the log prints for a texture. The argument must be a Metal texture that already
// has its device texture, as both the cast and the id depend on it.
std::string textureName(CvTexture* texture)
{
    return "texture#" + std::to_string(static_cast<CvTexture_Mtl*>(texture)->metalTexture()->id());
}

TEST_F(FramebufferMtl, ABindBeginsAPassWithTheAttachmentsActionsAndClearValues)
{
    beginFrame();
    CvTexture* color0 = makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 16, 8);
    CvTexture* color2 = makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 12, 16, 8);
    CvTexture* depth = makeTexture(TEXTURE_FLAG_RENDER_TARGET, TEXTURE_FORMAT_DEPTH24_STENCIL8, 16, 8);
    CvFramebuffer* target = makeFramebuffer();
    target->attachColor(0, color0, LOAD_KEEP, STORE_STORE);
    // Slot 1 is left empty on purpose: the pass must list colour 0 and colour 2 under their own
    // numbers, without closing the gap.
    target->attachColor(2, color2, LOAD_CLEAR, STORE_DONT_CARE);
    target->attachDepth(depth, LOAD_CLEAR, STORE_DONT_CARE);
    target->setClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    target->buildAttachments();
    target->bind();
    const std::vector<std::string> lines = callLines();
    ASSERT_GE(lines.size(), 3u);
    // The clear colour is printed for colour 0 too, although its contents are loaded. The one
    // depth-stencil texture appears twice, with the same actions but clear values of 1 for depth
    // and 0 for stencil.
    EXPECT_EQ(lines[0],
        "beginRenderPass color0 " + textureName(color0) + " load Load store Store clear 0.25 0.5 0.75 1; color2 "
            + textureName(color2) + " load Clear store DontCare clear 0.25 0.5 0.75 1; depth " + textureName(depth)
            + " load Clear store DontCare clear 1; stencil " + textureName(depth)
            + " load Clear store DontCare clear 0; ");
    EXPECT_EQ(lines[1], "setFrontFacingWinding CounterClockwise");
    EXPECT_EQ(lines[2], "setViewport 0 0 16 8 0 1");
    EXPECT_EQ(getCurrentFramebuffer(), target);
}

TEST_F(FramebufferMtl, BindingAnotherFramebufferEndsTheFirstEncoder)
{
    CvFramebuffer_Mtl* first = boundTarget();
    auto* second = static_cast<CvFramebuffer_Mtl*>(makeFramebuffer());
    second->attachColor(0, makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 4, 4), 1, 1);
    second->bind();
    // A Metal command buffer can have one open encoder at a time, so the first must end before the
    // second pass begins; that is why endEncoding leads the log.
    EXPECT_EQ(first->encoder(), nullptr);
    EXPECT_NE(second->encoder(), nullptr);
    EXPECT_EQ(callLines().front(), "endEncoding");
}

TEST_F(FramebufferMtl, WithoutACommandBufferABindOpensNoEncoder)
{
    // Requested before the log is cleared, so that any calls made in creating it are not counted
    // below.
    getEmptyTexture();
    clearCalls();
    CvFramebuffer* target = makeFramebuffer();
    target->attachColor(0, makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 4, 4), 1, 1);
    target->bind();
    EXPECT_EQ(static_cast<CvFramebuffer_Mtl*>(target)->encoder(), nullptr);
    // With no encoder open, the stencil value and the texture bind must be dropped quietly instead
    // of reaching a null encoder.
    static_cast<CvFramebuffer_Mtl*>(target)->setStencilReference(3);
    driver().bindTexture(0, nullptr);
    EXPECT_TRUE(callLines().empty());
}

TEST_F(FramebufferMtl, EncoderServicesSkipValuesEqualToTheOnesSet)
{
    CvFramebuffer_Mtl* target = boundTarget();
    auto buffer = device().newBuffer(64, 0);
    auto other = device().newBuffer(64, 0);
    target->setStencilReference(3);
    target->setStencilReference(3);
    target->setCullMode(mtl::CullMode::Back);
    target->setCullMode(mtl::CullMode::Back);
    target->disableCulling();
    target->disableCulling();
    // Four binds give three calls: the repeat is skipped, a new offset in the same buffer sends
    // the offset alone, and another buffer at the same offset needs a full bind.
    target->setVertexBuffer(buffer.get(), 0, 1);
    target->setVertexBuffer(buffer.get(), 0, 1);
    target->setVertexBuffer(buffer.get(), 32, 1);
    target->setVertexBuffer(other.get(), 32, 1);
    target->setFragmentBuffer(buffer.get(), 16, 0);
    target->setFragmentBuffer(buffer.get(), 48, 0);
    // Inline bytes make the next buffer bind a full one again.
    target->setFragmentBytes("abcd", 4, 0);
    target->setFragmentBuffer(buffer.get(), 48, 0);
    const std::string b = "buffer#" + std::to_string(buffer->id());
    const std::string o = "buffer#" + std::to_string(other->id());
    EXPECT_EQ(callLines(),
        (std::vector<std::string> { "setStencilReferenceValue 3", "setCullMode Back", "setCullMode None",
            "setVertexBuffer " + b + " 0 1", "setVertexBufferOffset 32 1", "setVertexBuffer " + o + " 32 1",
            "setFragmentBuffer " + b + " 16 0", "setFragmentBufferOffset 48 0", "setFragmentBytes 4 0",
            "setFragmentBuffer " + b + " 48 0" }));
}

TEST_F(FramebufferMtl, ANewEncoderForgetsTheCachedState)
{
    CvFramebuffer_Mtl* target = boundTarget();
    target->setStencilReference(5);
    // Binding the same target again starts a new encoder, which knows nothing of the old one's
    // state. If the cached 5 survived, the next call would be skipped and the new encoder would
    // keep its default reference.
    target->bind();
    clearCalls();
    target->setStencilReference(5);
    EXPECT_EQ(callLines(), (std::vector<std::string> { "setStencilReferenceValue 5" }));
}

// A shader whose reflection put the "Global" block at vertex argument 2 and fragment argument 0.
class BlockShader : public CvShader {
public:
    // Fills the block table by hand between the begin and end calls, in place of reflection; the
    // empty overrides below mean that nothing is compiled.
    BlockShader()
        : CvShader("BlockShader", ShaderKey {})
    {
        beginUniformBlocks();
        addUniformBlock(BLOCK_GLOBAL, 0, 2, true);
        addUniformBlock(BLOCK_GLOBAL, 0, 0, false);
        endUniformBlocks();
    }
    void warmUp() override { }
    void compile() override { }
};

TEST_F(FramebufferMtl, AUniformBufferBindsToBothStagesAndMovesByOffset)
{
    boundTarget();
    BlockShader shader;
    CvUniformBuffer_Mtl uniforms(BLOCK_GLOBAL, 0);
    // Gives the buffer its storage before the first bind, with room for the offset of 128 used
    // below.
    uniforms.map(256);
    uniforms.bindToShader(&shader, 0);
    // The storage is unchanged since the first bind, so both stages should get an offset-only
    // call.
    uniforms.bindToShader(&shader, 128);
    const std::string b = "buffer#" + std::to_string(uniforms.storage().current()->id());
    EXPECT_EQ(callLines(),
        (std::vector<std::string> { "setVertexBuffer " + b + " 0 2", "setFragmentBuffer " + b + " 0 0",
            "setVertexBufferOffset 128 2", "setFragmentBufferOffset 128 0" }));
    // The shader declares no block of this kind, so binding the buffer must leave the encoder
    // untouched.
    CvUniformBuffer_Mtl transforms(BLOCK_TRANSFORM, 0);
    transforms.map(128);
    clearCalls();
    transforms.bindToShader(&shader, 0);
    EXPECT_TRUE(callLines().empty());
}

} // namespace
