/*
 * Checks how a renderable object turns a pipeline, vertex buffers and index buffers into GL state
 * and draws. A draw follows a fixed order: setPipeline() enables the vertex arrays,
 * bindVertexBuffer() points them at data, and drawArrays() or drawIndexed() issues the call. Tests
 * of the state caches use a shader that is not linked, with attributes at chosen locations, while
 * tests that read pixels or count draws compile a built-in flat colour shader. Shader caches are
 * shared between tests, so the fixture resets them around each one.
 */
#include "engine/graphics/gl/CvRenderableObject_Gl.h"

#include "GlTestSupport.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/gl/CvShader_Gl.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

#include <memory>

namespace {

namespace P = PipelineState;

constexpr std::uint64_t globalColorBit = 1u << 7;
// Bit 51 does not fit in 32 bits, so the 1 has to be widened before the shift.
constexpr std::uint64_t skipTransformBit = std::uint64_t { 1 } << 51;

// A shader that is never linked: the test gives it attributes at chosen locations.
class LocatedShader : public CvShader {
public:
    LocatedShader()
        : CvShader("Located", ShaderKey {})
    {
    }
    // Nothing is compiled, so no GL program stands behind this shader. It can serve for layouts
    // and array state, but not for drawing.
    void warmUp() override { }
    void compile() override { }
};

// build() does nothing because the tests create the vertex layout directly with
// buildVertexLayout().
class TestPipeline : public CvShaderPipeline {
public:
    void build() override { }
};

class RenderableGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        // The base SetUp() may skip or fail, and its return does not stop this function. Without
        // the check the shader reset would run although the fixture was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        resetShadersForTests();
    }
    void TearDown() override
    {
        // The caches are emptied before the base fixture is torn down, in the reverse order of
        // SetUp().
        resetShaderCacheForTests();
        resetShaderSourceCachesForTests();
        GlGraphicsTest::TearDown();
    }

    // A pipeline of `shader` with one float attribute per location.
    std::unique_ptr<TestPipeline> pipelineAt(LocatedShader& shader, std::initializer_list<int> locations)
    {
        // Attributes are added between beginAttributes() and endAttributes(), and the layout is
        // built only after that. The same attribute id is used for each location, since the
        // location is what these tests look at.
        shader.beginAttributes();
        for (const int location : locations)
            shader.addAttribute(vertexAttributeIdOf("textureCoordDiffuse"), location, "textureCoordDiffuse");
        shader.endAttributes();
        auto pipeline = std::make_unique<TestPipeline>();
        pipeline->buildVertexLayout(&shader);
        return pipeline;
    }

    static bool arrayEnabled(int location)
    {
        // Asks GL itself instead of the object's cache, so a cache that disagrees with the real
        // state is noticed. If the query fails, the initial 0 reads as disabled.
        GLint enabled = 0;
        glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled != 0;
    }

    std::unique_ptr<CvRenderableObject> renderable() { return getGraphicsFactory()->createRenderableObject(); }

    // FL_PBR with a skipped transform and the global colour, compiled.
    CvShader_Gl* flatColorShader()
    {
        // The cast gives null if the lookup returns no shader or one of another class. Callers
        // therefore check for null and also for compiled(), as a failed compile still returns the
        // shader.
        auto* shader = dynamic_cast<CvShader_Gl*>(builtinShaderVariant(0, { skipTransformBit | globalColorBit, 0 }));
        if (shader != nullptr)
            shader->compile();
        return shader;
    }

    // A quad over the whole target: four float positions, as a buffer.
    std::unique_ptr<CvBuffer> quadPositions()
    {
        std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STATIC);
        // The corners are ordered for a triangle strip. The same four vertices also work with the
        // indices 0, 1, 2, 2, 1, 3, which the indexed tests use.
        const float positions[12] = { -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0 };
        buffer->setData(sizeof positions, positions);
        return buffer;
    }

    // The linked program decides where the position attribute lives, so the tests look up its
    // location instead of assuming 0.
    static int positionLocation(const CvShader* shader)
    {
        const CvShader::Attribute& attribute = shader->attributesById()[0];
        return attribute.location;
    }
};

TEST_P(RenderableGl, BindingTheSameBufferOffsetAndFormatTwiceIssuesOneAttributePointer)
{
    LocatedShader shader;
    std::unique_ptr<TestPipeline> pipeline = pipelineAt(shader, { 0 });
    std::unique_ptr<CvRenderableObject> object = renderable();
    std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STATIC);
    buffer->setData(64, nullptr);
    object->setPipeline({}, pipeline.get());
    GlCallCounter counter;
    // The first bind sets the pointer and the second, with equal arguments, must be answered from
    // the cache. After that one thing changes at a time: first the offset from 8 to 16, then the
    // buffer with the offset left at 16.
    object->bindVertexBuffer(0, 0, buffer.get(), 8);
    object->bindVertexBuffer(0, 0, buffer.get(), 8);
    EXPECT_EQ(counter.count("glVertexAttribPointer"), 1);
    object->bindVertexBuffer(0, 0, buffer.get(), 16);
    EXPECT_EQ(counter.count("glVertexAttribPointer"), 2) << "a new offset binds again";
    std::unique_ptr<CvBuffer> other = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STATIC);
    other->setData(64, nullptr);
    object->bindVertexBuffer(0, 0, other.get(), 16);
    EXPECT_EQ(counter.count("glVertexAttribPointer"), 3) << "so does another buffer";
}

TEST_P(RenderableGl, EnabledArraysFollowTheReportedLocationsNotTheirCount)
{
    // One attribute at location 7: the cache and the enabled arrays must reach it.
    LocatedShader high;
    std::unique_ptr<TestPipeline> first = pipelineAt(high, { 7 });
    std::unique_ptr<CvRenderableObject> object = renderable();
    GlCallCounter counter;
    object->setPipeline({}, first.get());
    auto* glObject = static_cast<CvRenderableObject_Gl*>(object.get());
    // The cache is indexed by location, so location 7 needs at least 8 entries even though the
    // program has one attribute. Sizing it by the attribute count would give 1.
    ASSERT_GE(glObject->attributeCache().size(), 8u);
    EXPECT_TRUE(arrayEnabled(7));
    EXPECT_FALSE(arrayEnabled(0)) << "no array for a location the program does not use";
    std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STATIC);
    buffer->setData(64, nullptr);
    object->bindVertexBuffer(0, 7, buffer.get(), 0);
    EXPECT_EQ(counter.count("glVertexAttribPointer"), 1);

    // A pipeline with fewer (and other) attributes disables the surplus arrays.
    LocatedShader low;
    std::unique_ptr<TestPipeline> second = pipelineAt(low, { 2 });
    counter.clear();
    // Going from location 7 to location 2 costs exactly one disable and one enable. An array left
    // enabled at 7 would remain part of later draws without belonging to the program.
    object->setPipeline({}, second.get());
    EXPECT_FALSE(arrayEnabled(7));
    EXPECT_TRUE(arrayEnabled(2));
    EXPECT_EQ(counter.count("glDisableVertexAttribArray"), 1);
    EXPECT_EQ(counter.count("glEnableVertexAttribArray"), 1);
    counter.clear();
    object->setPipeline({}, second.get());
    // Setting the pipeline that is already current must not touch the arrays again.
    EXPECT_EQ(counter.count("glDisableVertexAttribArray") + counter.count("glEnableVertexAttribArray"), 0);
}

TEST_P(RenderableGl, ARepeatedDrawIssuesNoStateCall)
{
    CvShader_Gl* shader = flatColorShader();
    ASSERT_TRUE(shader != nullptr && shader->compiled());
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(8, 8), LOAD_CLEAR, STORE_STORE);
    framebuffer->buildAttachments();
    framebuffer->bind();
    std::unique_ptr<CvBuffer> positions = quadPositions();
    std::unique_ptr<CvRenderableObject> object = renderable();
    CvShaderPipeline* pipeline = shader->pipeline(PipelineVariant::FLOAT_POSITIONS);
    const PipelineStateRecord record { 0, P::stencilBytes(0, 0xFF, 0, P::COMPARE_ALWAYS) | P::CULL_BACK };
    // Submits everything anew, as a caller would for each draw. Leaving out the redundant calls is
    // the job of the object and the driver.
    auto draw = [&] {
        object->setPipeline(record, pipeline);
        object->bindVertexBuffer(0, positionLocation(shader), positions.get(), 0);
        object->drawArrays(PRIMITIVE_TRIANGLE_STRIP, 4);
    };
    // The first draw fills the caches and may cost any number of calls. It stays outside the
    // counter, so the total of 1 describes the repeated draw alone.
    draw();
    GlCallCounter counter;
    draw();
    EXPECT_EQ(counter.count("glDrawArrays"), 1);
    EXPECT_EQ(counter.total(), 1) << "only the draw itself";
}

TEST_P(RenderableGl, IndexTypeFiveDrawsThirtyTwoBitIndices)
{
    CvShader_Gl* shader = flatColorShader();
    ASSERT_TRUE(shader != nullptr && shader->compiled());
    // The colour is a shared shader value, not an argument of the draw, so it is set before
    // drawing.
    getGraphics()->shaderValues.globalColor = { 0, 1, 0, 1 };
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(8, 8), LOAD_CLEAR, STORE_STORE);
    framebuffer->setClearColor(0, 0, 0, 1);
    framebuffer->buildAttachments();
    framebuffer->bind();
    std::unique_ptr<CvBuffer> positions = quadPositions();
    std::unique_ptr<CvIndexBuffer> indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STATIC);
    // Read as 16-bit values these would be 0, 0, 1, 0, 2, 0: nothing would be drawn.
    const std::uint32_t values[6] = { 0, 1, 2, 2, 1, 3 };
    // Only the CPU copy is filled here. No upload is requested, so drawIndexed() has to bring the
    // indices to the GPU itself.
    std::memcpy(indices->allocCpuData(sizeof values, false), values, sizeof values);
    std::unique_ptr<CvRenderableObject> object = renderable();
    object->setPipeline({ 0, P::stencilBytes(0, 0xFF, 0, P::COMPARE_ALWAYS) }, shader->pipeline(1));
    object->bindVertexBuffer(0, positionLocation(shader), positions.get(), 0);
    object->drawIndexed(PRIMITIVE_TRIANGLES, INDEX_TYPE_32, 6, indices.get(), 0);
    const std::vector<std::uint8_t> pixels = readPixels(8, 8);
    // The two pixels lie in different triangles: (1, 1) in 0, 1, 2 and (6, 6) in 2, 1, 3. Both
    // must be green, so all six indices were read correctly.
    EXPECT_EQ(pixelAt(pixels, 8, 1, 1), (std::array<std::uint8_t, 4> { 0, 255, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 8, 6, 6), (std::array<std::uint8_t, 4> { 0, 255, 0, 255 }));
}

TEST_P(RenderableGl, CascadeRepetitionReachesEachQuadrantOncePerDraw)
{
    CvShader_Gl* shader = flatColorShader();
    ASSERT_TRUE(shader != nullptr && shader->compiled());
    IGraphics* graphics = getGraphics();
    CvGraphicsDriver* driver = getGraphicsDriver();
    driver->drawCascadesRepeated = true;
    graphics->shadowMapCascaded = true;
    // A shadow map of 16 splits into four cascades of 8x8, one in each quadrant of the 16x16
    // target. With drawCascadesRepeated on, a single drawIndexed() is expected to visit all four.
    graphics->shadowMapSize = 16;
    graphics->shaderValues.globalColor = { 1, 1, 1, 0.25f };
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(16, 16), LOAD_CLEAR, STORE_STORE);
    framebuffer->setClearColor(0, 0, 0, 1);
    framebuffer->buildAttachments();
    framebuffer->bind();
    // Makes cascade 0 current before drawing. Each draw moves the viewport through the quadrants
    // and must then restore this one, as the checks in the loop require.
    graphics->makeCascadeCurrent(0, nullptr);
    std::unique_ptr<CvBuffer> positions = quadPositions();
    std::unique_ptr<CvIndexBuffer> indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STATIC);
    const std::uint16_t values[6] = { 0, 1, 2, 2, 1, 3 };
    std::memcpy(indices->allocCpuData(sizeof values, false), values, sizeof values);
    std::unique_ptr<CvRenderableObject> object = renderable();
    // Additive blending (mode 1): each time a quadrant is reached it gains a quarter.
    const int additive = 1 | PipelineVariant::BLENDING | (1 << PipelineVariant::BLEND_MODE_SHIFT);
    GlCallCounter counter;
    for (int draw = 0; draw < 2; ++draw) {
        object->setPipeline({ 0, P::stencilBytes(0, 0xFF, 0, P::COMPARE_ALWAYS) }, shader->pipeline(additive));
        object->bindVertexBuffer(0, positionLocation(shader), positions.get(), 0);
        object->drawIndexed(PRIMITIVE_TRIANGLES, INDEX_TYPE_16, 6, indices.get(), 0);
        EXPECT_EQ(graphics->viewRecordOverride, 0) << "the cascade current before the draw is current again";
        EXPECT_EQ(driver->getViewport(), (std::array<std::int32_t, 4> { 0, 0, 8, 8 }));
    }
    // Two draws times four cascades make eight calls.
    EXPECT_EQ(counter.count("glDrawElements"), 8);
    const std::vector<std::uint8_t> pixels = readPixels(16, 16);
    // One pixel is taken from each quadrant. White with alpha 0.25 adds about 64 each time, so two
    // draws give 128. A quadrant reached twice per draw would be near 255, and one that was missed
    // would stay 0.
    for (auto [x, y] : { std::pair { 3, 3 }, std::pair { 3, 12 }, std::pair { 12, 12 }, std::pair { 12, 3 } })
        EXPECT_NEAR(pixelAt(pixels, 16, x, y)[0], 128, 2) << "quadrant at " << x << "," << y;
    // The flag sits on the driver, not on the fixture, so the test switches it off again when it
    // is done.
    driver->drawCascadesRepeated = false;
}

TEST_P(RenderableGl, AWarmUpIssuesItsTwoDummyDrawsOnce)
{
    auto* shader = dynamic_cast<CvShader_Gl*>(builtinShaderVariant(0, { skipTransformBit | globalColorBit, 0 }));
    ASSERT_NE(shader, nullptr);
    shader->compile();
    // Compiling comes before the counter, so the two draws counted belong to warmUp() alone.
    GlCallCounter counter;
    shader->warmUp();
    EXPECT_EQ(counter.count("glDrawArrays"), 2);
    EXPECT_TRUE(shader->warmedUp());
    // The dummy draws need a transform block. Afterwards the binding must be the graphics object's
    // own transform buffer, so that later draws do not read a leftover one.
    EXPECT_EQ(getGraphics()->blockBindings[BLOCK_TRANSFORM].buffer, getGraphics()->transformBuffer());
    counter.clear();
    // A shader that is already warmed up returns without drawing, so repeated calls cost no draws.
    shader->warmUp();
    EXPECT_EQ(counter.count("glDrawArrays"), 0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderableGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
