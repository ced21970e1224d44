/*
 * Drives a renderable object over a recording Metal device and compares the encoder calls it
 * makes, kept as lines of text, with expected ones. The fixture opens a frame, binds a 1024 by 768
 * colour target, makes a vertex and an index buffer, and then clears the log so that a test sees
 * only its own calls. A pipeline is set before drawing or binding, because state, vertex layout
 * and draws all go through it. Reading the log is either callLines() for everything or calls(name)
 * for one kind of call.
 */
#include "engine/graphics/metal/CvRenderableObject_Mtl.h"

#include "MetalShaderSources.h"
#include "MetalTestSupport.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/metal/CvBuffer_Mtl.h"
#include "engine/graphics/metal/CvIndexBuffer_Mtl.h"
#include "engine/graphics/metal/CvShaderPipeline_Mtl.h"
#include "engine/graphics/metal/MetalDepthStencilCache.h"

namespace {

class RenderableMtl : public MetalGraphicsTest {
protected:
    void SetUp() override
    {
        MetalGraphicsTest::SetUp();
        // The cache is a singleton that outlives a test. States left in it would lower the number
        // of states made, which one test counts exactly.
        MetalDepthStencilCache::instance().reset();
        shader_ = sources_.compiled(texturedQuadSource);
        beginFrame();
        target_ = makeFramebuffer();
        // The height of 768 matters: the flipped scissor and the default viewport expected in the
        // tests are worked out from this size.
        target_->attachColor(0, makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 1024, 768), 1, 1);
        target_->bind();
        renderable_ = getGraphicsFactory()->createRenderableObject();
        vertices_ = getGraphicsFactory()->createBuffer(0);
        // The byte values are irrelevant, since the tests look at buffer ids, offsets and counts
        // and not at contents.
        const std::vector<std::uint8_t> bytes(64, 1);
        vertices_->setData(64, bytes.data());
        indices_ = getGraphicsFactory()->createIndexBuffer(0);
        indices_->setData(bytes.data(), 12);
        // Drops the calls made while setting up; otherwise the test that expects exactly six lines
        // would count them too.
        clearCalls();
    }
    void TearDown() override
    {
        // Released by hand because members would otherwise live until the fixture's destructor,
        // which runs after the base TearDown().
        renderable_.reset();
        vertices_.reset();
        indices_.reset();
        shader_.reset();
        MetalDepthStencilCache::instance().reset();
        MetalGraphicsTest::TearDown();
    }
    // The layout code sits above the flag bits, so one int selects the variant. The caller gets a
    // plain pointer and does not free it.
    CvShaderPipeline* pipeline(int flags = PipelineVariant::FLOAT_POSITIONS)
    {
        // Layout code 2: one RGBA8 colour target, no depth.
        return shader_->pipeline((2 << PipelineVariant::LAYOUT_SHIFT) | flags);
    }
    // The log names a buffer by its id, so the expected text is built from the live id and does
    // not depend on how many buffers were made before. The static cast relies on the factory
    // having made a Metal buffer.
    std::string bufferName(CvBuffer* buffer) const
    {
        return "buffer#" + std::to_string(static_cast<CvBuffer_Mtl*>(buffer)->metalBuffer()->id());
    }
    std::string indexName() const
    {
        return "buffer#" + std::to_string(static_cast<CvIndexBuffer_Mtl*>(indices_.get())->metalBuffer()->id());
    }

    MetalShaderSources sources_;
    std::unique_ptr<CvShader_Mtl> shader_;
    CvFramebuffer* target_ = nullptr;
    std::unique_ptr<CvRenderableObject> renderable_;
    std::unique_ptr<CvBuffer> vertices_;
    std::unique_ptr<CvIndexBuffer> indices_;
};

TEST_F(RenderableMtl, SetPipelineAppliesTheRecordsStateToTheEncoder)
{
    PipelineStateRecord record;
    record.state = PipelineState::CULL | PipelineState::CULL_BACK | PipelineState::SCISSOR_TEST
        | PipelineState::NEARLY_FAR_DEPTH | PipelineState::DEPTH_TEST | PipelineState::depthCompare(3)
        | PipelineState::stencilBytes(9, 0xFF, 0xFF, PipelineState::COMPARE_ALWAYS);
    // The record counts y from the bottom edge while Metal counts from the top, so the rectangle
    // is flipped: 768 - 10 - 20 = 738.
    record.scissor = packScissor(5, 10, 100, 20);
    renderable_->setPipeline(record, pipeline());
    const std::vector<std::string> lines = callLines();
    ASSERT_EQ(lines.size(), 6u);
    // A rfind() at position 0 is a prefix test. Only the shader name is pinned; the rest of the
    // line may vary.
    EXPECT_EQ(lines[0].rfind("setRenderPipelineState " + shader_->name() + " ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "setCullMode Back");
    EXPECT_EQ(lines[2].rfind("setDepthStencilState ", 0), 0u);
    EXPECT_EQ(lines[3], "setStencilReferenceValue 9");
    // NEARLY_FAR_DEPTH shows up as the far end 0.99999 in place of 1.
    EXPECT_EQ(lines[4], "setViewport 0 0 1024 768 0 0.99999");
    // y = 10, height 20 on 768 pixels: 738 from the top.
    EXPECT_EQ(lines[5], "setScissorRect 5 738 100 20");
}

// CULL without CULL_BACK culls front faces. The full-size scissor has to be sent explicitly,
// because a Metal encoder keeps the last rectangle it was given and a smaller one would go on
// clipping.
TEST_F(RenderableMtl, WithoutTheScissorTestTheScissorIsTheViewport)
{
    PipelineStateRecord record;
    record.state = PipelineState::CULL;
    renderable_->setPipeline(record, pipeline());
    const std::vector<std::string> lines = callLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "setCullMode Front"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "setScissorRect 0 0 1024 768"), lines.end());
}

TEST_F(RenderableMtl, EqualDepthStencilKeysShareOneState)
{
    // Five words but two depth-stencil keys: 0x3 appears three times, once with CULL, and 0x1
    // twice, once with SCISSOR_TEST. Neither of those two bits belongs to the key, so two states
    // are made.
    const std::uint64_t words[] = { 0x3, 0x3 | PipelineState::CULL, 0x1, 0x3, 0x1 | PipelineState::SCISSOR_TEST };
    for (std::uint64_t word : words)
        renderable_->setPipeline({ 0, word }, pipeline());
    EXPECT_EQ(device().depthStencilStatesMade(), 2);
}

// Layout buffers start at Metal index 10, so index 1 lands on 11 and index 0 on 10. The second
// identical bind sends nothing, while the same buffer at another index is a new binding.
TEST_F(RenderableMtl, VertexBuffersBindByTheLayoutsBufferIndex)
{
    renderable_->setPipeline({}, pipeline());
    clearCalls();
    renderable_->bindVertexBuffer(1, 1, vertices_.get(), 16);
    renderable_->bindVertexBuffer(1, 1, vertices_.get(), 16);
    renderable_->bindVertexBuffer(0, 0, vertices_.get(), 0);
    EXPECT_EQ(callLines(),
        (std::vector<std::string> { "setVertexBuffer " + bufferName(vertices_.get()) + " 16 11",
            "setVertexBuffer " + bufferName(vertices_.get()) + " 0 10" }));
}

TEST_F(RenderableMtl, IndexTypeCodesChooseTheIndexWidthAndCascadesDrawFourInstances)
{
    renderable_->setPipeline({}, pipeline());
    clearCalls();
    renderable_->drawIndexed(PRIMITIVE_TRIANGLES, INDEX_TYPE_32, 6, indices_.get(), 0);
    renderable_->drawIndexed(PRIMITIVE_TRIANGLE_STRIP, INDEX_TYPE_16, 4, indices_.get(), 4);
    driver().drawCascadesInstanced = true;
    renderable_->drawIndexed(PRIMITIVE_TRIANGLES, INDEX_TYPE_16, 6, indices_.get(), 0);
    // The arguments read: primitive, index count, index width, buffer, byte offset, instance
    // count. The driver flag changes only the last one, from 1 to 4.
    const std::vector<mtl::MetalCall> draws = calls("drawIndexedPrimitives");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].arguments, "3 6 UInt32 " + indexName() + " 0 1");
    EXPECT_EQ(draws[1].arguments, "4 4 UInt16 " + indexName() + " 4 1");
    EXPECT_EQ(draws[2].arguments, "3 6 UInt16 " + indexName() + " 0 4");
}

TEST_F(RenderableMtl, PrimitiveCodesMapToMetalPrimitives)
{
    renderable_->setPipeline({}, pipeline());
    clearCalls();
    // Metal has no line loop or triangle fan, so codes 2 and 6 both come out as primitive 3, like
    // the plain triangles of code 4.
    for (int code = 0; code <= 6; ++code)
        renderable_->drawArrays(code, 3);
    std::vector<std::string> types;
    for (const mtl::MetalCall& call : calls("drawPrimitives"))
        types.push_back(call.arguments.substr(0, 1));
    // Point, line, (loop) triangle, line strip, triangle, triangle strip, (fan) triangle.
    EXPECT_EQ(types, (std::vector<std::string> { "0", "1", "3", "2", "3", "4", "3" }));
}

TEST_F(RenderableMtl, ShadowCascadesAreRepeatedIntoTheOtherQuadrants)
{
    IGraphics* graphics = getGraphics();
    graphics->shadowMapCascaded = true;
    graphics->shadowMapSize = 1024;
    driver().drawCascadesRepeated = true;
    renderable_->setPipeline({}, pipeline());
    // Made current before the log is cleared, so that any viewport set here is not counted among
    // those of the draw.
    graphics->makeCascadeCurrent(0, shader_.get());
    clearCalls();
    renderable_->drawIndexed(PRIMITIVE_TRIANGLES, INDEX_TYPE_16, 6, indices_.get(), 0);
    EXPECT_EQ(calls("drawIndexedPrimitives").size(), 4u);
    std::vector<std::string> viewports;
    for (const mtl::MetalCall& call : calls("setViewport"))
        viewports.push_back(call.arguments);
    // Half of the 1024 map is 512, so the four viewports cover its four quadrants and the last one
    // set is the quadrant at the origin.
    EXPECT_EQ(viewports,
        (std::vector<std::string> {
            "0 512 512 512 0 1", "512 512 512 512 0 1", "512 0 512 512 0 1", "0 0 512 512 0 1" }));
    graphics->shadowMapCascaded = false;
    driver().drawCascadesRepeated = false;
}

// Covers two reasons for drawing nothing. The first shader has no vertex function, and two draws
// cause one refusal, so a failed state is not requested again. The second pipeline is valid, but
// the encoder has ended, so both the draw and the binding are dropped.
TEST_F(RenderableMtl, APipelineWithoutStateOrAnEncoderDrawsNothing)
{
    auto noVertex = sources_.compiled("FragmentOut fragmentFunction()\n{\n}\n");
    renderable_->setPipeline({}, noVertex->pipeline(2 << PipelineVariant::LAYOUT_SHIFT));
    renderable_->drawArrays(PRIMITIVE_TRIANGLES, 3);
    renderable_->drawArrays(PRIMITIVE_TRIANGLES, 3);
    EXPECT_TRUE(calls("drawPrimitives").empty());
    EXPECT_EQ(device().pipelineStatesRefused(), 1);
    renderable_->setPipeline({}, pipeline());
    driver().endRenderEncoding();
    clearCalls();
    renderable_->drawIndexed(PRIMITIVE_TRIANGLES, INDEX_TYPE_16, 6, indices_.get(), 0);
    renderable_->bindVertexBuffer(0, 0, vertices_.get(), 0);
    EXPECT_TRUE(callLines().empty());
}

} // namespace
