/*
 * Checks how a variant number, made of a layout code and flags, becomes a Metal render pipeline
 * descriptor. A test compiles a source, picks the variant, builds it and reads the descriptor from
 * the resulting state. The first build decides the outcome: ensureBuilt() returns the state or
 * null, and later calls do not try again. The format tables are also tested directly through
 * static functions that need no device.
 */
#include "engine/graphics/metal/CvShaderPipeline_Mtl.h"

#include "MetalShaderSources.h"
#include "MetalTestSupport.h"

namespace {

// These bits belong to the first word of the shader key. Together they give an alpha-tested
// variant, which needs its fragment function even when only depth is written.
constexpr std::uint64_t textureEnabledBit = 1ull << 6;
constexpr std::uint64_t discreteAlphaBit = 1ull << 52;

class PipelineMtl : public MetalGraphicsTest {
protected:
    // Selects the variant without building it, so a test calls build() or ensureBuilt() before it
    // reads state().
    CvShaderPipeline_Mtl* pipeline(CvShader* shader, int layoutCode, int flags)
    {
        return static_cast<CvShaderPipeline_Mtl*>(
            shader->pipeline((layoutCode << PipelineVariant::LAYOUT_SHIFT) | flags));
    }
    MetalShaderSources sources;
};

// The two attributes have a buffer each, at 10 plus their index, which is where the renderable
// object binds them. Strides equal the element sizes: three floats are 12 bytes, two are 8.
// Without FLOAT_POSITIONS, the four-component position is read as shorts.
TEST_F(PipelineMtl, EveryVariantIsAMetalPipelineWithTheVertexLayout)
{
    auto shader = sources.compiled(texturedQuadSource);
    ASSERT_TRUE(shader->compiled());
    CvShaderPipeline_Mtl* floats = pipeline(shader.get(), 2, PipelineVariant::FLOAT_POSITIONS);
    ASSERT_NE(floats, nullptr);
    ASSERT_EQ(floats->layout().size(), 2u);
    EXPECT_EQ(floats->elementSizes(), (std::vector<std::uint16_t> { 12, 8 }));
    floats->build();
    const mtl::VertexDescriptor& v = floats->state()->descriptor.vertexDescriptor;
    EXPECT_EQ(v.attributes[0].format, mtl::VertexFormat::Float3);
    EXPECT_EQ(v.attributes[0].bufferIndex, 10u);
    EXPECT_EQ(v.layouts[10].stride, 12u);
    EXPECT_EQ(v.attributes[1].format, mtl::VertexFormat::Float2);
    EXPECT_EQ(v.attributes[1].bufferIndex, 11u);
    EXPECT_EQ(v.layouts[11].stride, 8u);
    CvShaderPipeline_Mtl* shorts = pipeline(shader.get(), 2, PipelineVariant::FOUR_POSITION_COMPONENTS);
    shorts->build();
    EXPECT_EQ(shorts->state()->descriptor.vertexDescriptor.attributes[0].format, mtl::VertexFormat::Short4);
}

TEST_F(PipelineMtl, VertexFormatsFollowTypeCountAndNormalisation)
{
    using F = mtl::VertexFormat;
    // Going by the cases, types 0 and 1 are signed and unsigned bytes, 2 and 3 signed and unsigned
    // shorts, and 6 float. Type 4, a float with no components and a single unnormalised unsigned
    // byte give Invalid instead of a near match.
    const struct {
        std::uint8_t type;
        std::uint8_t components;
        bool normalised;
        F format;
    } cases[] = { { 0, 3, true, F::Char3Normalized }, { 0, 3, false, F::Char3 }, { 1, 4, true, F::UChar4Normalized },
        { 1, 4, false, F::UChar4 }, { 2, 2, true, F::Short2Normalized }, { 3, 4, true, F::UShort4Normalized },
        { 6, 1, false, F::Float }, { 6, 4, false, F::Float4 }, { 6, 0, false, F::Invalid }, { 1, 1, false, F::Invalid },
        { 4, 2, false, F::Invalid } };
    // The codes are cast to int for the failure message, because a uint8_t would be printed as a
    // character.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<F>(CvShaderPipeline_Mtl::vertexFormatOf(c.type, c.components, c.normalised)), c.format)
            << int(c.type) << " " << int(c.components);
}

// Layout code 0 has a depth attachment without stencil or colour. With no colour to write, the
// fragment function can be left out, unless it may discard fragments and so change which depths
// are stored.
TEST_F(PipelineMtl, ADepthOnlyPipelineHasOnlyADepthAttachmentAndNoFragmentFunction)
{
    auto shader = sources.compiled(texturedQuadSource);
    CvShaderPipeline_Mtl* depthOnly = pipeline(shader.get(), 0, PipelineVariant::NO_COLOR_OUTPUT);
    ASSERT_NE(depthOnly->ensureBuilt(), nullptr);
    const mtl::RenderPipelineDescriptor& d = depthOnly->state()->descriptor;
    EXPECT_EQ(d.colorAttachments[0].pixelFormat, mtl::PixelFormat::Invalid);
    EXPECT_EQ(d.depthAttachmentPixelFormat, mtl::PixelFormat::Depth32Float);
    EXPECT_EQ(d.stencilAttachmentPixelFormat, mtl::PixelFormat::Invalid);
    EXPECT_EQ(d.fragmentFunction, nullptr);
    EXPECT_NE(d.vertexFunction, nullptr);
    // Alpha-tested casters keep it.
    auto tested = sources.compiled(texturedQuadSource, ShaderKey { textureEnabledBit | discreteAlphaBit, 0 });
    EXPECT_NE(pipeline(tested.get(), 0, PipelineVariant::NO_COLOR_OUTPUT)->ensureBuilt()->descriptor.fragmentFunction,
        nullptr);
    // The texture bit alone does not keep the function: without the alpha test the stored depth
    // does not depend on the texture.
    auto textured = sources.compiled(texturedQuadSource, ShaderKey { textureEnabledBit, 0 });
    EXPECT_EQ(pipeline(textured.get(), 0, PipelineVariant::NO_COLOR_OUTPUT)->ensureBuilt()->descriptor.fragmentFunction,
        nullptr);
}

TEST_F(PipelineMtl, AttachmentFormatsFollowTheLayoutCode)
{
    using P = mtl::PixelFormat;
    // Depth and stencil share one combined format here, so both fields must name it.
    const auto five = CvShaderPipeline_Mtl::attachmentFormatsOf(5);
    EXPECT_EQ(five.colors[0], P::BGRA8Unorm);
    EXPECT_EQ(five.depth, P::Depth32Float_Stencil8);
    EXPECT_EQ(five.stencil, P::Depth32Float_Stencil8);
    const auto nine = CvShaderPipeline_Mtl::attachmentFormatsOf(9);
    EXPECT_EQ(nine.colors, (std::array<P, 4> { P::RGBA8Uint, P::RGBA8Unorm, P::RG16Float, P::RGBA8Unorm }));
    // Layout 11 fills three colours; the unused fourth stays Invalid, which in Metal means no
    // attachment.
    const auto eleven = CvShaderPipeline_Mtl::attachmentFormatsOf(11);
    EXPECT_EQ(eleven.colors, (std::array<P, 4> { P::RGBA8Unorm, P::RGBA8Unorm, P::RG16Float, P::Invalid }));
    for (int code : { 2, 3, 12, 13 })
        EXPECT_EQ(CvShaderPipeline_Mtl::attachmentFormatsOf(code).depth, P::Invalid) << code;
    EXPECT_EQ(CvShaderPipeline_Mtl::attachmentFormatsOf(1).colors[0], P::R8Unorm);
    EXPECT_EQ(CvShaderPipeline_Mtl::attachmentFormatsOf(12).colors[0], P::Invalid);
}

TEST_F(PipelineMtl, BlendingIsSetOnTheTargetAttachmentByMode)
{
    using B = mtl::BlendFactor;
    using O = mtl::BlendOperation;
    auto shader = sources.compiled(texturedQuadSource);
    // The source factor is the source alpha in all three modes. Mode 2 subtracts the source from
    // what is there: with 0.8 in the target, a source of 0.5 and alpha 0.4, the result is 0.8 -
    // 0.5 * 0.4 = 0.6.
    const struct {
        int mode;
        B destination;
        O operation;
    } cases[] = { { 0, B::OneMinusSourceAlpha, O::Add }, { 1, B::One, O::Add }, { 2, B::One, O::ReverseSubtract } };
    for (const auto& c : cases) {
        const int flags = PipelineVariant::BLENDING | (c.mode << PipelineVariant::BLEND_MODE_SHIFT);
        // The reference points into the state's descriptor, so it relies on the shader keeping
        // that pipeline alive.
        const mtl::RenderPipelineColorAttachment& a
            = pipeline(shader.get(), 2, flags)->ensureBuilt()->descriptor.colorAttachments[0];
        EXPECT_TRUE(a.blendingEnabled);
        EXPECT_EQ(a.sourceRgbBlendFactor, B::SourceAlpha);
        EXPECT_EQ(a.destinationRgbBlendFactor, c.destination);
        EXPECT_EQ(a.destinationAlphaBlendFactor, c.destination);
        EXPECT_EQ(a.rgbBlendOperation, c.operation);
    }
    // Mode 3 has no factors of its own. Blending is on, but One and Zero simply replace the target
    // with the source.
    const mtl::RenderPipelineColorAttachment& defaults
        = pipeline(shader.get(), 2, PipelineVariant::BLENDING | (3 << PipelineVariant::BLEND_MODE_SHIFT))
              ->ensureBuilt()
              ->descriptor.colorAttachments[0];
    EXPECT_TRUE(defaults.blendingEnabled);
    EXPECT_EQ(defaults.sourceRgbBlendFactor, B::One);
    EXPECT_EQ(defaults.destinationRgbBlendFactor, B::Zero);
    // The deferred layouts blend on attachment 3.
    const auto& deferred = pipeline(shader.get(), 6, PipelineVariant::BLENDING)->ensureBuilt()->descriptor;
    // One flag, one attachment: in layout 6 the first colour is written unblended although
    // BLENDING was asked for.
    EXPECT_FALSE(deferred.colorAttachments[0].blendingEnabled);
    EXPECT_TRUE(deferred.colorAttachments[3].blendingEnabled);
}

// Three ways to fail, each giving null. Reserved codes and a mismatched output type are turned
// down before the device is asked, so the single refusal counted at the end comes from the shader
// without a vertex function.
TEST_F(PipelineMtl, ReservedOrUnservedLayoutsAndFailedBuildsAreTriedOnce)
{
    auto shader = sources.compiled(texturedQuadSource);
    for (int code : { 14, 15 }) {
        CvShaderPipeline_Mtl* reserved = pipeline(shader.get(), code, 0);
        EXPECT_EQ(reserved->ensureBuilt(), nullptr);
        // A null state therefore does not mean that the build is still to come; buildAttempted()
        // tells the two apart.
        EXPECT_TRUE(reserved->buildAttempted());
    }
    // A uint4 colour output cannot serve an RGBA8 unorm layout.
    auto integer = sources.compiled("struct FragmentOut {\n    uint4 data [[color0]];\n};\n"
                                    "Interpolated vertexFunction()\n{\n}\nFragmentOut fragmentFunction()\n{\n}\n");
    EXPECT_EQ(pipeline(integer.get(), 2, 0)->ensureBuilt(), nullptr);
    EXPECT_EQ(device().pipelineStatesMade(), 0);
    // A shader without a vertex function: the device refuses the state, once.
    auto noVertex = sources.compiled("FragmentOut fragmentFunction()\n{\n}\n");
    CvShaderPipeline_Mtl* refused = pipeline(noVertex.get(), 2, 0);
    EXPECT_EQ(refused->ensureBuilt(), nullptr);
    EXPECT_EQ(refused->ensureBuilt(), nullptr);
    // Calling build() directly does not get round the single attempt either, and the refusal count
    // stays at 1.
    refused->build();
    EXPECT_EQ(device().pipelineStatesRefused(), 1);
}

} // namespace
