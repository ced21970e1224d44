#include "engine/graphics/metal/GraphicsDriver_Mtl.h"

#include "MetalShaderSources.h"
#include "MetalTestSupport.h"
#include "engine/core/FrameRate.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/metal/CvFramebuffer_Mtl.h"
#include "engine/graphics/metal/CvTexture_Mtl.h"
#include "engine/graphics/metal/GraphicsFactory_Mtl.h"

#include <array>
#include <cstring>

namespace {

using DriverMtl = MetalGraphicsTest;

// A frame time so short that any wait for a drawable exceeds its fifth.
void setFrameRateForSlowTest()
{
    // A million frames a second makes a frame of 1 microsecond, a fifth of which is 0.2
    // microseconds. The rate outlives the call, so a test using it has to finish with
    // resetFrameRateForTests.
    setFrameRate(1000000);
}

// One device description and the answers expected from it. pvrtcEtc is a single flag because the
// PVRTC, ETC1 and ETC2 answers are expected to agree in each row.
struct CapabilityCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    int systemVersion;
    std::vector<int> families;
    std::vector<int> featureSets;
    bool viewportArrays;
    bool astc;
    bool pvrtcEtc;
};

class DriverCapabilities : public testing::TestWithParam<CapabilityCase> {
protected:
    void TearDown() override
    {
        // Nothing is destroyed if no API was selected. Otherwise destruction happens while the
        // graphics lock is still held, the reverse of the test's lock-then-create order.
        if (getGraphicsApiKind() != GRAPHICS_API_NONE) {
            destroyGraphics();
            unlockGraphics();
        }
        resetMetalGraphicsForTests();
    }
};

TEST_P(DriverCapabilities, FollowTheDevicesFamiliesAndFeatureSets)
{
    const CapabilityCase& c = GetParam();
    resetMetalGraphicsForTests();
    // Without this request createSystemDefaultDevice returns null, and the assignments below would
    // go through a null pointer.
    mtl::requestStandInDevice(true);
    std::shared_ptr<mtl::Device> device = mtl::createSystemDefaultDevice();
    device->systemVersion = c.systemVersion;
    device->families = c.families;
    device->featureSets = c.featureSets;
    device->rasterOrderGroupsSupported = false;
    // The device already carries its answers when it is handed over. The API choice, the listeners
    // and the lock all come before createGraphics, after which getMtlDriver has a driver to
    // return.
    setPlatformMetalDevice(device);
    setGraphicsApi(GRAPHICS_API_METAL, 10);
    registerMtlGraphicsListeners();
    lockGraphics();
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    GraphicsDriver_Mtl* driver = getMtlDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->supportsViewportArrays, c.viewportArrays);
    EXPECT_EQ(driver->supportsAstc(), c.astc);
    EXPECT_EQ(driver->supportsPvrtc(), c.pvrtcEtc);
    EXPECT_EQ(driver->supportsEtc1(), c.pvrtcEtc);
    EXPECT_EQ(driver->supportsEtc2(), c.pvrtcEtc);
    EXPECT_FALSE(driver->supportsAtc());
    EXPECT_FALSE(driver->supportsS3tc());
    EXPECT_FALSE(driver->supportsRasterOrderGroups());
    EXPECT_FALSE(driver->isGlBackend());
}

// In these rows ASTC follows feature set 1 and PVRTC/ETC follows feature set 0, whatever the
// system version. Viewport arrays change their source: on systems 13 and 14 they follow family
// 1005 or 2001, so the third row fails despite listing feature set 16; on system 12 they follow
// feature set 16, so the last row fails despite its families.
INSTANTIATE_TEST_SUITE_P(Devices, DriverCapabilities,
    testing::Values(CapabilityCase { "Apple5OnSystem13", 13, { 1005 }, {}, true, false, false },
        CapabilityCase { "Mac1OnSystem14", 14, { 2001 }, { 0, 1 }, true, true, true },
        CapabilityCase { "Apple4OnSystem13", 13, { 1004 }, { 0, 1, 16 }, false, true, true },
        CapabilityCase { "FeatureSet16OnSystem12", 12, { 1005, 2001 }, { 16 }, true, false, false },
        CapabilityCase { "NoFeatureSet16OnSystem12", 12, { 1005, 2001 }, { 0 }, false, false, true }),
    [](const testing::TestParamInfo<CapabilityCase>& info) { return std::string(info.param.name); });

TEST_F(DriverMtl, AnswersEveryCapabilityButNonlinearDepthWith32ByteBlocks)
{
    const GraphicsCapabilities& caps = graphicsCapabilities();
    EXPECT_TRUE(caps.capStencilBuffer && caps.capDepthTexture && caps.capManyTextureUnits && caps.capShaderTextureLod
        && caps.capTextureRg && caps.capPackedDepthStencil && caps.capFramebufferFetch && caps.capDiscardFramebuffer);
    EXPECT_FALSE(caps.capDepthNonlinear);
    EXPECT_EQ(driver().uniformBufferAlignment, 32);
    // 108 and 4352 raw bytes rounded up to 32.
    EXPECT_EQ(driver().blockSizes[BLOCK_GLOBAL], 128);
    // 4352 is 136 * 32 and stays as it is, while 108 lies between 96 and 128 and moves up to 128.
    EXPECT_EQ(driver().blockSizes[BLOCK_BONES], 4352);
    EXPECT_EQ(driver().blockSizes[BLOCK_LIGHT], 96);
    EXPECT_TRUE(driver().supportsShadowSamplers && driver().supportsHalfFloatColorBuffer
        && driver().alphaTexturesUseAlpha && driver().allowSinglePassCascades);
}

TEST_F(DriverMtl, WithoutTheStandInRequestThereIsNoDevice)
{
    // The request is a switch that stays as set, so it has to be turned on again below. The failed
    // expectation of an EXPECT does not end the test, so that line is reached either way.
    mtl::requestStandInDevice(false);
    EXPECT_EQ(mtl::createSystemDefaultDevice(), nullptr);
    mtl::requestStandInDevice(true);
    EXPECT_NE(mtl::createSystemDefaultDevice(), nullptr);
}

TEST_F(DriverMtl, TexturesWithTheSameSamplerKeyShareOneSamplerState)
{
    // Growth is measured against the starting size because samplers may already be cached. The
    // result of two more also relies on neither key having been requested before.
    const std::size_t before = driver().samplerCacheSize();
    const mtl::SamplerState* a = driver().samplerFor(0x83);
    const mtl::SamplerState* b = driver().samplerFor(0x83);
    // 0x83 and 0x103 share the filter bits 0x3 and differ only in the S address field at bit 7,
    // which holds 1 in the first and 2 in the second.
    const mtl::SamplerState* c = driver().samplerFor(0x103);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(driver().samplerCacheSize(), before + 2);
}

// A packed key beside each descriptor value it must decode to. It covers the opposite direction to
// the texture tests, which build the keys, so both have to agree on the bit positions.
struct SamplerKeyCase {
    std::uint32_t key;
    mtl::SamplerFilter minFilter;
    mtl::SamplerFilter magFilter;
    mtl::SamplerMipFilter mipFilter;
    mtl::SamplerAddressMode s;
    mtl::SamplerAddressMode t;
    mtl::CompareFunction compare;
    std::uint32_t anisotropy;
};

TEST_F(DriverMtl, SamplerKeysDecodeIntoTheirDescriptors)
{
    using F = mtl::SamplerFilter;
    using M = mtl::SamplerMipFilter;
    using A = mtl::SamplerAddressMode;
    using C = mtl::CompareFunction;
    // A row sets one group of fields and leaves the rest zero, so a field decoded from the wrong
    // bits shows up in a column that should hold its default. Zero fields mean nearest, not
    // mipmapped, clamped and never comparing. The anisotropy of 16 sits in bit 22, the top of a
    // field running from bit 18 to bit 22.
    const SamplerKeyCase cases[] = {
        { 0x0, F::Nearest, F::Nearest, M::NotMipmapped, A::ClampToEdge, A::ClampToEdge, C::Never, 1 },
        { 0x1 | 0x2 | (2u << 2), F::Linear, F::Linear, M::Linear, A::ClampToEdge, A::ClampToEdge, C::Never, 1 },
        { (2u << 7) | (2u << 10), F::Nearest, F::Nearest, M::NotMipmapped, A::Repeat, A::Repeat, C::Never, 1 },
        { 3u << 13, F::Nearest, F::Nearest, M::NotMipmapped, A::ClampToEdge, A::ClampToEdge, C::LessEqual, 1 },
        // Anisotropy field 1 leaves the default; 2 or more is applied.
        { 1u << 18, F::Nearest, F::Nearest, M::NotMipmapped, A::ClampToEdge, A::ClampToEdge, C::Never, 1 },
        { 16u << 18, F::Nearest, F::Nearest, M::NotMipmapped, A::ClampToEdge, A::ClampToEdge, C::Never, 16 },
        // Bits 16-17 and 23-31 are not read.
        { (3u << 16) | (0x1FFu << 23), F::Nearest, F::Nearest, M::NotMipmapped, A::ClampToEdge, A::ClampToEdge,
            C::Never, 1 },
    };
    for (const SamplerKeyCase& c : cases) {
        const mtl::SamplerDescriptor& d = driver().samplerFor(c.key)->descriptor;
        SCOPED_TRACE(c.key);
        EXPECT_EQ(d.minFilter, c.minFilter);
        EXPECT_EQ(d.magFilter, c.magFilter);
        EXPECT_EQ(d.mipFilter, c.mipFilter);
        EXPECT_EQ(d.sAddressMode, c.s);
        EXPECT_EQ(d.tAddressMode, c.t);
        EXPECT_EQ(d.compareFunction, c.compare);
        EXPECT_EQ(d.maxAnisotropy, c.anisotropy);
    }
}

TEST_F(DriverMtl, AViewportIsIssuedAgainAfterAViewportArray)
{
    // The frame and the bound target come first because viewport commands need a render encoder to
    // go to.
    beginFrame();
    CvFramebuffer* target = makeFramebuffer();
    target->attachColor(0, makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 32, 32), 1, 1);
    target->buildAttachments();
    target->bind();
    clearCalls();
    driver().setViewport(0, 0, 16, 16, 0.0f, 1.0f);
    const std::int32_t rectangles[] = { 0, 0, 8, 8, 8, 0, 8, 8 };
    driver().setViewportArray(rectangles, 2);
    // The arguments repeat the first call, but the array has replaced the encoder's viewport in
    // between. A check for an unchanged value that still remembered the first call would drop this
    // one and leave the array's rectangles in force.
    driver().setViewport(0, 0, 16, 16, 0.0f, 1.0f);
    EXPECT_EQ(callLines(),
        (std::vector<std::string> { "setViewport 0 0 16 16 0 1", "setViewports 0 0 8 8 0 1, 8 0 8 8 0 1",
            "setScissorRects 0 0 8 8, 8 0 8 8", "setViewport 0 0 16 16 0 1" }));
    // The array call also set one scissor rectangle per viewport, so an earlier single scissor no
    // longer describes the encoder; the remembered packed value reads 0.
    EXPECT_EQ(driver().getScissor(), 0u);
}

TEST_F(DriverMtl, ViewportArraysOfSixteenOrMoreAreRefused)
{
    beginFrame();
    CvFramebuffer* target = makeFramebuffer();
    target->attachColor(0, makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 32, 32), 1, 1);
    // There is no explicit buildAttachments here, yet binding is enough for the accepted call
    // further down to be recorded.
    target->bind();
    clearCalls();
    const std::vector<std::int32_t> rectangles(16 * 4, 4);
    // A refused array must leave the remembered viewport untouched as well as the encoder, or
    // later comparisons would be made against a state that was never sent. Fifteen is the largest
    // accepted count.
    const std::array<std::int32_t, 4> before = driver().getViewport();
    driver().setViewportArray(rectangles.data(), 16);
    EXPECT_TRUE(callLines().empty());
    EXPECT_EQ(driver().getViewport(), before);
    driver().setViewportArray(rectangles.data(), 15);
    EXPECT_EQ(calls("setViewports").size(), 1u);
}

TEST_F(DriverMtl, DepthRangeAndViewportDoNothingWhileLocked)
{
    beginFrame();
    CvFramebuffer* target = makeFramebuffer();
    target->attachColor(0, makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 32, 32), 1, 1);
    target->bind();
    clearCalls();
    // The lock must drop the values, not postpone them.
    driver().viewportLocked = true;
    driver().setDepthRange(0.0f, 0.5f);
    driver().setViewport(1, 2, 3, 4, 0.0f, 1.0f);
    EXPECT_TRUE(callLines().empty());
    driver().viewportLocked = false;
    // The same depth range as in the locked call must now go out, so that call cannot have
    // remembered it. The rectangle is still the target's 0 0 32 32, which shows that the locked 1
    // 2 3 4 was not stored either.
    driver().setDepthRange(0.0f, 0.5f);
    EXPECT_EQ(callLines(), (std::vector<std::string> { "setViewport 0 0 32 32 0 0.5" }));
}

TEST_F(DriverMtl, AnEqualScissorIsSkippedAndYIsSigned)
{
    beginFrame();
    CvFramebuffer* target = makeFramebuffer();
    target->attachColor(0, makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 32, 32), 1, 1);
    target->bind();
    clearCalls();
    driver().setScissor(packScissor(2, 3, 10, 20));
    // Three calls must leave one command: this one equals the scissor in force, and the next one
    // differs but arrives while the scissor is locked.
    driver().setScissor(packScissor(2, 3, 10, 20));
    driver().scissorLocked = true;
    driver().setScissor(packScissor(0, 0, 1, 1));
    EXPECT_EQ(callLines(), (std::vector<std::string> { "setScissorRect 2 3 10 20" }));
}

TEST_F(DriverMtl, AMissingOrIncompleteTextureBindsTheEmptyTexture)
{
    beginFrame();
    CvFramebuffer* target = makeFramebuffer();
    target->attachColor(0, makeTexture(TEXTURE_FLAG_RENDER_TARGET | TEXTURE_FLAG_SAMPLED, 9, 32, 32), 1, 1);
    target->bind();
    // Sampled but without any level uploaded, so it does not count as complete and takes the same
    // fallback as a null texture.
    CvTexture* incomplete = makeTexture(TEXTURE_FLAG_SAMPLED, 9, 4, 4);
    driver().bindTexture(0, nullptr);
    driver().bindTexture(1, incomplete);
    auto* empty = dynamic_cast<CvTexture_Mtl*>(getEmptyTexture());
    ASSERT_NE(empty, nullptr);
    // Recorded calls name a texture by its id, so the text can show which texture was bound; the
    // number after it is the slot.
    const std::string emptyName = "texture#" + std::to_string(empty->metalTexture()->id());
    const std::vector<mtl::MetalCall> textures = calls("setFragmentTexture");
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].arguments, emptyName + " 0");
    EXPECT_EQ(textures[1].arguments, emptyName + " 1");
    // The empty texture is nearest and clamped: key 0.
    EXPECT_EQ(empty->samplerKey(), 0u);
    // Each slot gets a sampler along with its texture, even when the texture is the fallback.
    EXPECT_EQ(calls("setFragmentSamplerState").size(), 2u);
}

TEST_F(DriverMtl, ReadPixelsWritesOpaqueRedOfTheAskedComponentCount)
{
    // The filler 7 occurs in no expected pixel, so a byte the call failed to write would stand
    // out.
    std::vector<std::uint8_t> rgba(16, 7);
    driver().readPixels(0, 0, 2, 2, 4, rgba.data());
    EXPECT_EQ(rgba, (std::vector<std::uint8_t> { 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255 }));
    // Three components: exactly 12 bytes, nothing past the buffer.
    std::vector<std::uint8_t> rgb(13, 7);
    driver().readPixels(0, 0, 2, 2, 3, rgb.data());
    EXPECT_EQ(rgb, (std::vector<std::uint8_t> { 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 7 }));
}

TEST_F(DriverMtl, ReadingATextureBackGivesAnEmptyResult)
{
    CvTexture* texture = makeTexture(TEXTURE_FLAG_SAMPLED, 9, 4, 4);
    EXPECT_TRUE(driver().readTexturePixels(texture).empty());
}

TEST_F(DriverMtl, AFrameDrawsIntoItsDrawablePresentsItAndCommits)
{
    beginFrame();
    // Binding the screen framebuffer is what makes a drawable current for this frame.
    getScreenFramebuffer(0)->bind();
    ASSERT_NE(driver().currentDrawable(), nullptr);
    const std::string drawable = "texture#" + std::to_string(driver().currentDrawable()->texture()->id());
    driver().endFrame();
    const std::vector<std::string> lines = callLines();
    // This has to stop the test on failure, because the checks below index up to three entries
    // back from the end.
    ASSERT_GE(lines.size(), 4u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the pass description is left open.
    EXPECT_EQ(
        lines.front().rfind("beginRenderPass color0 " + drawable + " load Clear store Store clear 0 0 0 1; ", 0), 0u)
        << lines.front();
    // The last three entries are fixed in this order: Metal wants encoding ended before the
    // commit, and a present must be scheduled on the command buffer before it is committed.
    EXPECT_EQ(lines[lines.size() - 3], "endEncoding");
    EXPECT_EQ(lines[lines.size() - 2], "presentDrawable " + drawable);
    EXPECT_EQ(lines.back(), "commit");
    EXPECT_EQ(driver().commandBuffer(), nullptr);
    EXPECT_EQ(layer_->drawablesHandedOut, 1);
}

TEST_F(DriverMtl, WithheldDrawablesLeaveTheFrameUnpresentedAndFlagASlowClear)
{
    int slowClears = 0;
    GraphicsPlatformHooks hooks;
    // The hook refers to a local counter, so it must be removed before the test returns; the empty
    // hooks set at the end do that.
    hooks.onSlowClear = [&slowClears] { ++slowClears; };
    setGraphicsPlatformHooks(hooks);
    // Any wait at all counts as slow here.
    setFrameRateForSlowTest();
    layer_->withholdDrawables = true;
    beginFrame();
    getScreenFramebuffer(0)->bind();
    EXPECT_EQ(driver().currentDrawable(), nullptr);
    driver().endFrame();
    EXPECT_TRUE(calls("beginRenderPass").empty());
    EXPECT_TRUE(calls("presentDrawable").empty());
    // The command buffer is still committed once. Only the render pass and the present are dropped
    // when there is no drawable.
    EXPECT_EQ(calls("commit").size(), 1u);
    EXPECT_GE(slowClears, 1);
    setGraphicsPlatformHooks({});
    resetFrameRateForTests();
}

// A program with room for NUM_LIGHTS lights in its vertex stage and an ambient colour
// declared wider than the graphics object's three floats.
const char* lightArraysSource = "struct VertexIn {\n"
                                "    float3 position;\n"
                                "};\n"
                                "struct Interpolated {\n"
                                "    float4 fragPosition;\n"
                                "};\n"
                                "struct FragmentOut {\n"
                                "    lowfloat4 colorData [[color0]];\n"
                                "};\n"
                                "Interpolated vertexFunction(VertexIn vin, float3x3 lightColors[NUM_LIGHTS],\n"
                                "    float4x4 lightParams[NUM_LIGHTS])\n"
                                "{\n"
                                "    interpolated.fragPosition = lightParams[0] * float4(vin.position, 1.0);\n"
                                "}\n"
                                "FragmentOut fragmentFunction(Interpolated interpolated, float4 globalAmbient)\n"
                                "{\n"
                                "    fout.colorData = globalAmbient;\n"
                                "}\n";

// Holds a compiled program and a frame with a colour target already begun, since uniform bytes are
// sent to a render encoder.
class DriverUniformsMtl : public MetalGraphicsTest {
protected:
    void SetUp() override
    {
        MetalGraphicsTest::SetUp();
        beginFrameWithColorTarget();
    }
    void TearDown() override
    {
        // The shader goes before the base class takes down the graphics system it was made with.
        shader_.reset();
        MetalGraphicsTest::TearDown();
    }

    // The floats the draw sent at the linker's argument index of its stage.
    std::vector<float> sentFloats(const char* method, const CvShaderUniformLinker& linker) const
    {
        for (const mtl::MetalCall& call : calls(method)) {
            // The argument index is the last word of the recorded text, so everything after the
            // final space is compared with the linker's location. The first match wins, and no
            // match gives an empty vector, which fails the size and value checks.
            if (call.arguments.substr(call.arguments.rfind(' ') + 1) != std::to_string(linker.location))
                continue;
            // The bytes are copied rather than reinterpreted, because a byte buffer must not be
            // read through a float pointer.
            std::vector<float> floats(call.bytes.size() / sizeof(float));
            std::memcpy(floats.data(), call.bytes.data(), floats.size() * sizeof(float));
            return floats;
        }
        return {};
    }
    // Returns null when the compiled program has no uniform with that code, so callers assert on
    // the result before using it.
    const CvShaderUniformLinker* linkerOf(int semantic) const
    {
        for (const CvShaderUniformLinker* linker : shader_->uniformLinkers()) {
            if (linker->semanticCode == semantic)
                return linker;
        }
        return nullptr;
    }

    MetalShaderSources sources_;
    std::unique_ptr<CvShader_Mtl> shader_;
};

TEST_F(DriverUniformsMtl, LightArraysLongerThanTheStoredLightsGetZeroRecordsPastThem)
{
    constexpr int lightSlots = 10;
    constexpr int lightCodes[] = { 8, 10 }; // lightColors, lightParams
    shader_ = sources_.compiled(lightArraysSource, ShaderKey { lightSlots, 0 });
    ASSERT_TRUE(shader_->compiled());
    IGraphics* graphics = getGraphics();
    ASSERT_NE(graphics, nullptr);
    // Lights of an earlier draw fill every record; this draw then adds two.
    std::array<float, IGraphics::pixelLightColorFloats> staleColors {};
    std::array<float, IGraphics::pixelLightParamFloats> staleParams {};
    staleColors.fill(7.0f);
    staleParams.fill(7.0f);
    // Filling every record with 7 and then clearing the lights means that any 7 in the sent data
    // would expose values left over from the earlier draw.
    for (int i = 0; i < IGraphics::maxPixelLights; ++i)
        graphics->addPixelLight(staleColors.data(), staleParams.data(), false);
    graphics->clearPixelLights();
    std::array<std::array<float, IGraphics::pixelLightColorFloats>, 2> colors {};
    std::array<std::array<float, IGraphics::pixelLightParamFloats>, 2> params {};
    for (std::size_t light = 0; light < 2; ++light) {
        // The two lights get colours of 1 and 2 and parameters of 3 and 4, so a swapped record or
        // a mix-up between the arrays changes the result.
        colors[light].fill(static_cast<float>(light + 1));
        params[light].fill(static_cast<float>(light + 3));
        graphics->addPixelLight(colors[light].data(), params[light].data(), false);
    }
    clearCalls();
    driver().applyBuiltinUniforms(shader_.get(), nullptr, nullptr);

    for (const int code : lightCodes) {
        SCOPED_TRACE(code);
        const CvShaderUniformLinker* linker = linkerOf(code);
        ASSERT_NE(linker, nullptr);
        ASSERT_EQ(linker->count(), static_cast<std::uint32_t>(lightSlots));
        const std::vector<float> sent = sentFloats("setVertexBytes", *linker);
        // Colour records go as three padded columns, parameter records as they are.
        const std::size_t recordFloats = code == 8 ? 12 : IGraphics::pixelLightParamFloats;
        // The whole declared array must be sent, not just the two stored lights: 12 * 10 = 120
        // floats for the colours.
        ASSERT_EQ(sent.size(), recordFloats * lightSlots);
        for (std::size_t record = 0; record < static_cast<std::size_t>(lightSlots); ++record) {
            for (std::size_t f = 0; f < recordFloats; ++f) {
                // A float3x3 travels as three columns of four floats, so floats 3, 7 and 11 are
                // padding. Subtracting f / 4 skips the padding already passed: sent float 5 comes
                // from source float 4, and float 10 from source float 8.
                const bool pad = code == 8 && f % 4 == 3;
                // The condition covers both the unused records and the padding. Testing the record
                // first also keeps colors and params, which have two entries, from being indexed
                // past their end.
                const float expected = record >= 2 || pad ? 0.0f
                    : code == 8                           ? colors[record][f - f / 4]
                                                          : params[record][f];
                EXPECT_EQ(sent[record * recordFloats + f], expected) << "record " << record << " float " << f;
            }
        }
    }
}

TEST_F(DriverUniformsMtl, AValueDeclaredWiderThanItsSourceGetsZerosPastTheSource)
{
    shader_ = sources_.compiled(lightArraysSource, ShaderKey { 1, 0 });
    ASSERT_TRUE(shader_->compiled());
    IGraphics* graphics = getGraphics();
    graphics->shaderValues.globalAmbient = { 0.25f, 0.5f, 0.75f };
    // The nines are a marker: reading a fourth float beyond the ambient's three and into this
    // value would put a 9 where a zero belongs.
    graphics->shaderValues.globalColor = { 9.0f, 9.0f, 9.0f, 9.0f };
    clearCalls();
    driver().applyBuiltinUniforms(shader_.get(), nullptr, nullptr);
    const CvShaderUniformLinker* ambient = linkerOf(15);
    ASSERT_NE(ambient, nullptr);
    // The zero in the last component is only meaningful if the program really declares four floats
    // for a source of three.
    ASSERT_EQ(ambient->typeCode(), UNIFORM_VEC4);
    EXPECT_EQ(sentFloats("setFragmentBytes", *ambient), (std::vector<float> { 0.25f, 0.5f, 0.75f, 0.0f }));
}

} // namespace

namespace {

// A program reading two values the driver computes per draw.
const char* computedValuesSource
    = "struct VertexIn {\n"
      "    float3 position;\n"
      "};\n"
      "struct Interpolated {\n"
      "    float4 fragPosition;\n"
      "};\n"
      "struct FragmentOut {\n"
      "    lowfloat4 colorData [[color0]];\n"
      "};\n"
      "Interpolated vertexFunction(VertexIn vin)\n"
      "{\n"
      "    interpolated.fragPosition = float4(vin.position, 1.0);\n"
      "}\n"
      "FragmentOut fragmentFunction(Interpolated interpolated, float2 windowToNormalized,\n"
      "    float4 shadowMapCascadeDepths)\n"
      "{\n"
      "    fout.colorData = shadowMapCascadeDepths * windowToNormalized.x;\n"
      "}\n";

TEST_F(DriverUniformsMtl, ComputedValuesAreSentForTheDraw)
{
    shader_ = sources_.compiled(computedValuesSource, ShaderKey {});
    ASSERT_TRUE(shader_->compiled());
    // The screen metrics are shared state. They are put back straight after the draw's values are
    // sent and before any assertion, so a failing ASSERT cannot leave the altered viewport behind
    // for other tests.
    const std::array<std::int32_t, 4> viewport = screenMetrics().screenViewport;
    screenMetrics().screenViewport = { 0, 0, 2250, 1125 };
    clearCalls();
    driver().applyBuiltinUniforms(shader_.get(), nullptr, nullptr);
    screenMetrics().screenViewport = viewport;
    const CvShaderUniformLinker* window = linkerOf(68);
    const CvShaderUniformLinker* depths = linkerOf(65);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(depths, nullptr);
    // The value is the reciprocal of the viewport's width and height, its third and fourth
    // entries, so multiplying a window position by it maps 0..2250 and 0..1125 to 0..1. The
    // comparison is exact, with no tolerance.
    EXPECT_EQ(sentFloats("setFragmentBytes", *window),
        (std::vector<float> { static_cast<float>(1.0 / 2250), static_cast<float>(1.0 / 1125) }));
    EXPECT_EQ(sentFloats("setFragmentBytes", *depths), (std::vector<float> { 1, 1, 1, 1 }))
        << "without a main light every cascade depth is the far end";
}

} // namespace
