/*
 * Renders a frame by filling a G-buffer from bucket 0, lighting it, adding fog and the remaining
 * buckets, and putting the result on screen with the overlay last. The constructor picks one of
 * two modes: single-pass, where lights read the bound G-buffer through framebuffer fetch, or
 * multi-pass, where they are drawn to the screen or to a reduced intermediate target. Setters
 * mostly just raise `rebuildTargets`; prepareFrame then reconfigures and builds the targets, so it
 * must precede render. Ambient occlusion and bloom run as stages in single-pass mode, each handing
 * its image to the next. Draws choose their pipeline by the layout of the bound framebuffer, so
 * binding comes before pipeline lookup.
 */
#include "engine/graphics/RenderPassDeferredLighting.h"

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderPassForwardLighting.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/ScreenshotCapture.h"
#include "engine/graphics/ShaderKey.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t sampledTarget = TEXTURE_FLAG_SAMPLED | TEXTURE_FLAG_RENDER_TARGET;
constexpr std::uint32_t renderOnlyTarget = TEXTURE_FLAG_RENDER_TARGET;
// Pipeline variants are numbered layout * 64 + variant, so layout 3 with the float-position
// variant is 193.
constexpr int pipelinesPerLayout = 64;
constexpr int floatPositionVariant = 1;
constexpr int materialShader = 0;
constexpr int postProcessShader = 6;
constexpr int postProcessFamily = 6;
constexpr int stageGenerateBloom = 8;
constexpr int stageFinalBlend = 11;
constexpr int bloomUseAlpha = 12;
constexpr int framebufferFetchMaterialBit = 59;
constexpr int useFboFetchBit = 8;
constexpr int depth24Bit = 9;
constexpr int ambientOcclusionBit = 15;
constexpr int bloomToAlphaBit = 23;
constexpr int shadowMappingMode = 2;
constexpr int volumetricMode = 1;

// Lets the static queries answer without a pass in hand. It names the most recently constructed
// pass until that pass is destroyed.
struct LiveState {
    RenderPassDeferredLighting* pass = nullptr;
    bool singlePass = false;
};

LiveState& live()
{
    static LiveState state;
    return state;
}

CvFramebuffer* screen()
{
    return getScreenFramebuffer(0);
}

// Reads the framebuffer bound at the time of the call, so a pipeline must be looked up after its
// target is bound. Gives 0 when none is bound.
int currentLayout()
{
    const CvFramebuffer* current = getCurrentFramebuffer();
    return current != nullptr ? current->attachmentLayoutCode() : 0;
}

// Null without a factory. The helpers below accept null textures and framebuffers, so setup can
// run through without a check at each call.
std::unique_ptr<CvTexture> createTexture()
{
    GraphicsFactory* factory = getGraphicsFactory();
    return factory != nullptr ? factory->createTexture() : nullptr;
}

// The one clear value goes to all four channels. The SSAO targets pass 1, so pixels their draws
// leave out read as 1 rather than 0.
std::unique_ptr<CvFramebuffer> createFramebuffer(const char* name, float clear)
{
    GraphicsFactory* factory = getGraphicsFactory();
    std::unique_ptr<CvFramebuffer> framebuffer = factory != nullptr ? factory->createFramebuffer() : nullptr;
    if (framebuffer != nullptr) {
        framebuffer->name = name;
        framebuffer->setClearColor(clear, clear, clear, clear);
    }
    return framebuffer;
}

void configure(CvTexture* texture, std::uint32_t flags, std::uint8_t format, std::array<std::uint16_t, 2> size)
{
    if (texture != nullptr)
        texture->configure(flags, TEXTURE_KIND_2D, format, size[0], size[1], 1, 1);
}

void resize(CvTexture* texture, std::array<std::uint16_t, 2> size)
{
    // Textures reporting zero mip levels are skipped. Which textures get configured depends on the
    // mode: gbuffer_[3], for one, is configured just for single-pass.
    if (texture != nullptr && texture->mipLevels() != 0)
        texture->resize(size[0], size[1]);
}

void build(CvFramebuffer* framebuffer)
{
    if (framebuffer != nullptr)
        framebuffer->buildAttachments();
}

// The result guards the draw that follows, so a missing framebuffer does not cause drawing into
// whichever target was bound before.
bool bind(CvFramebuffer* framebuffer)
{
    if (framebuffer == nullptr)
        return false;
    framebuffer->bind();
    return true;
}

} // namespace

RenderPassDeferredLighting* RenderPassDeferredLighting::livePass()
{
    return live().pass;
}

bool RenderPassDeferredLighting::singlePassActive()
{
    return live().pass != nullptr && live().singlePass;
}

RenderPassDeferredLighting::RenderPassDeferredLighting()
    : RenderPass("RenderPassDeferredLighting")
{
    live().pass = this;
    const CvGraphicsDriver* driver = getGraphicsDriver();
    // Needs both the driver's permission and the device capability. It is decided once here, and
    // the target formats, attachments and light keys follow from it.
    singlePass_ = driver != nullptr && driver->allowFramebufferFetch && graphicsCapabilities().capFramebufferFetch;
    live().singlePass = singlePass_;
    rebuildTargets = true;
    // The G-buffer and depth textures are left unconfigured because their formats, flags and sizes
    // depend on the mode and the current settings. configureTargets fills them in on the first
    // prepareFrame, which `rebuildTargets` forces.
    for (std::unique_ptr<CvTexture>& texture : gbuffer_)
        texture = createTexture();
    depth_ = createTexture();
    downscaled_ = createTexture();
    // Size 0 is a placeholder that is replaced by configureTargets once the feature using the
    // texture is on.
    configure(downscaled_.get(), sampledTarget, TEXTURE_FORMAT_RGBA8, { 0, 0 });
    for (std::size_t i = 0; i < 2; ++i) {
        bloom_[i] = createTexture();
        configure(bloom_[i].get(), sampledTarget, TEXTURE_FORMAT_RGB8, { 0, 0 });
        ssao_[i] = createTexture();
        configure(ssao_[i].get(), sampledTarget, TEXTURE_FORMAT_R8, { 0, 0 });
    }
    gbufferFbo_ = createFramebuffer("gbufferfbo", 0);
    intermediateFbo_ = createFramebuffer("intermediateDownScaledFbo", 0);
    if (intermediateFbo_ != nullptr)
        intermediateFbo_->attachColor(0, downscaled_.get(), LOAD_CLEAR, STORE_STORE);
    dofFbo_ = createFramebuffer("dof1fbo", 0);
    if (dofFbo_ != nullptr)
        dofFbo_->attachColor(0, gbuffer_[2].get(), LOAD_CLEAR, STORE_STORE);
    for (std::size_t i = 0; i < 2; ++i) {
        bloomFbo_[i] = createFramebuffer("bloomfbo", 0);
        if (bloomFbo_[i] != nullptr)
            bloomFbo_[i]->attachColor(0, bloom_[i].get(), LOAD_CLEAR, STORE_STORE);
        ssaoBlurFbo_[i] = createFramebuffer("ssaoblurfbo", 1);
        if (ssaoBlurFbo_[i] != nullptr) {
            ssaoBlurFbo_[i]->attachColor(0, ssao_[i].get(), LOAD_CLEAR, STORE_STORE);
            ssaoBlurFbo_[i]->attachDepth(depth_.get(), LOAD_KEEP, STORE_DONT_CARE);
        }
    }
    unnamedFbo_ = createFramebuffer("unnamed", 0);
    if (unnamedFbo_ != nullptr)
        unnamedFbo_->attachColor(0, gbuffer_[2].get(), LOAD_CLEAR, STORE_STORE);
    ssaoMainFbo_ = createFramebuffer("ssaomainfbo", 1);
    if (ssaoMainFbo_ != nullptr) {
        ssaoMainFbo_->attachColor(0, ssao_[1].get(), LOAD_CLEAR, STORE_STORE);
        // Depth is kept on load because the G-buffer draw produced it, and stored afterwards
        // because the blur tests the stencil marks written by the main SSAO draw.
        ssaoMainFbo_->attachDepth(depth_.get(), LOAD_KEEP, STORE_STORE);
    }
    ssaoCompositionFbo_ = createFramebuffer("ssaocompositionfbo", 0);
    if (ssaoCompositionFbo_ != nullptr) {
        ssaoCompositionFbo_->attachColor(0, gbuffer_[1].get(), LOAD_CLEAR, STORE_STORE);
        ssaoCompositionFbo_->attachDepth(depth_.get(), LOAD_KEEP, STORE_DONT_CARE);
    }
}

RenderPassDeferredLighting::~RenderPassDeferredLighting()
{
    // A pass constructed later may have registered itself already. Clearing unconditionally would
    // make livePass forget that newer one.
    if (live().pass == this)
        live() = LiveState {};
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr)
        return;
    // Framebuffers are handed over before the textures attached to them. When there is no graphics
    // object, the early return leaves the unique_ptr members to destroy what they hold.
    for (std::unique_ptr<CvFramebuffer>* framebuffer :
        { &gbufferFbo_, &intermediateFbo_, &ssaoMainFbo_, &ssaoBlurFbo_[0], &ssaoBlurFbo_[1], &ssaoCompositionFbo_,
            &dofFbo_, &bloomFbo_[0], &bloomFbo_[1], &unnamedFbo_ })
        graphics->releaseFramebuffer(std::move(*framebuffer));
    for (std::unique_ptr<CvTexture>* texture : { &gbuffer_[0], &gbuffer_[1], &gbuffer_[2], &gbuffer_[3], &depth_,
             &downscaled_, &bloom_[0], &bloom_[1], &ssao_[0], &ssao_[1] })
        graphics->releaseTexture(std::move(*texture));
}

// Records the scale and leaves the work to the next prepareFrame, so several changes within one
// frame cost one rebuild. The comparison is with the last accepted value.
void RenderPassDeferredLighting::setResolutionScale(float scale)
{
    if (std::fabs(scale - resolutionScale_) < scaleTolerance)
        return;
    resolutionScale_ = scale;
    rebuildTargets = true;
}

// Decides whether the first G-buffer texture uses the integer format. That takes single-pass mode
// together with either ambient occlusion or shadow mapping; prepareFrame compares the answer with
// the one it last built for.
bool RenderPassDeferredLighting::isActiveFor() const
{
    const IGraphics* graphics = getGraphics();
    return singlePass_ && graphics != nullptr
        && (graphics->ambientOcclusion || graphics->shadowMode == shadowMappingMode);
}

// True in multi-pass mode alone. Single-pass targets also follow the resolution scale, but they
// always reach the screen through a copy, so they need no intermediate target.
bool RenderPassDeferredLighting::downscaled() const
{
    return !singlePass_ && std::fabs(resolutionScale_ - 1.0f) >= unitScaleTolerance;
}

void RenderPassDeferredLighting::enableAmbientOcclusion()
{
    if (ambientOcclusionEnabled)
        return;
    ambientOcclusionEnabled = true;
    rebuildTargets = true;
}

void RenderPassDeferredLighting::disableAmbientOcclusion()
{
    if (!ambientOcclusionEnabled)
        return;
    ambientOcclusionEnabled = false;
    // A rebuild is needed in this direction too, because in single-pass mode the flags of
    // gbuffer_[2] and the store actions of normals and depth depend on ambient occlusion.
    rebuildTargets = true;
    for (const std::unique_ptr<CvTexture>& texture : ssao_) {
        if (texture != nullptr)
            texture->releaseGpuTexture();
    }
}

void RenderPassDeferredLighting::enableBloom()
{
    if (bloomEnabled)
        return;
    bloomEnabled = true;
    rebuildTargets = true;
}

void RenderPassDeferredLighting::disableBloom()
{
    if (!bloomEnabled)
        return;
    // No rebuild is requested, since configureTargets uses this flag for nothing but the bloom
    // textures, which are released right here.
    bloomEnabled = false;
    for (CvFramebuffer* framebuffer : { bloomFbo_[0].get(), bloomFbo_[1].get(), unnamedFbo_.get() }) {
        if (framebuffer != nullptr)
            framebuffer->releaseGpuObjects();
    }
    for (const std::unique_ptr<CvTexture>& texture : bloom_) {
        if (texture != nullptr)
            texture->releaseGpuTexture();
    }
}

// Frees the GPU side and keeps the wrapper objects and the pointers to them. prepareFrame relies
// on this: it releases, configures the same objects anew and then builds them.
void RenderPassDeferredLighting::releaseResources()
{
    for (CvFramebuffer* framebuffer :
        { gbufferFbo_.get(), intermediateFbo_.get(), ssaoMainFbo_.get(), ssaoBlurFbo_[0].get(), ssaoBlurFbo_[1].get(),
            ssaoCompositionFbo_.get(), dofFbo_.get(), bloomFbo_[0].get(), bloomFbo_[1].get(), unnamedFbo_.get() }) {
        if (framebuffer != nullptr)
            framebuffer->releaseGpuObjects();
    }
    for (CvTexture* texture : { gbuffer_[0].get(), gbuffer_[1].get(), gbuffer_[2].get(), gbuffer_[3].get(),
             bloom_[0].get(), bloom_[1].get(), ssao_[0].get(), ssao_[1].get(), depth_.get(), downscaled_.get() }) {
        if (texture != nullptr)
            texture->releaseGpuTexture();
    }
}

std::array<std::uint16_t, 2> RenderPassDeferredLighting::targetSize() const
{
    return scaledSize(1.0f);
}

// Truncates twice, first after the resolution scale and then after `factor`: a width of 1281 at
// scale 0.5 gives 640, and factor 0.5 then gives 320. The clamp keeps tiny results at 1 pixel and
// large ones within 16 bits.
std::array<std::uint16_t, 2> RenderPassDeferredLighting::scaledSize(float factor) const
{
    const std::array<std::int32_t, 2> size = getScreenSize();
    const auto w = static_cast<int>(static_cast<float>(size[0]) * resolutionScale_);
    const auto h = static_cast<int>(static_cast<float>(size[1]) * resolutionScale_);
    const auto fw = static_cast<int>(factor * static_cast<float>(w));
    const auto fh = static_cast<int>(factor * static_cast<float>(h));
    return { static_cast<std::uint16_t>(std::clamp(fw, 1, 65535)),
        static_cast<std::uint16_t>(std::clamp(fh, 1, 65535)) };
}

void RenderPassDeferredLighting::configureTargets()
{
    const std::array<std::uint16_t, 2> size = targetSize();
    const bool ssao = ambientOcclusionEnabled;
    // In single-pass mode the lights read the G-buffer in place, so gbuffer_[0] is never sampled
    // and needs no sampled flag. gbuffer_[2] needs it just when the SSAO draw will sample it.
    if (singlePass_) {
        configure(
            gbuffer_[0].get(), renderOnlyTarget, packedGBuffer_ ? TEXTURE_FORMAT_RGBA8UI : TEXTURE_FORMAT_RGBA8, size);
        configure(gbuffer_[2].get(), ssao ? sampledTarget : renderOnlyTarget, TEXTURE_FORMAT_RGBA8, size);
        configure(gbuffer_[3].get(), sampledTarget, TEXTURE_FORMAT_RGBA8, size);
    } else {
        configure(gbuffer_[0].get(), sampledTarget, TEXTURE_FORMAT_RGBA8, size);
        configure(gbuffer_[2].get(), sampledTarget, TEXTURE_FORMAT_RGBA8, size);
    }
    configure(gbuffer_[1].get(), sampledTarget, TEXTURE_FORMAT_RGBA8, size);
    configure(depth_.get(), sampledTarget, TEXTURE_FORMAT_DEPTH24_STENCIL8, size);
    if (CvFramebuffer* fbo = gbufferFbo_.get()) {
        if (singlePass_) {
            // Attachment 3 holds the lit image and must be stored, as later stages sample it. The
            // first two can be discarded when the pass ends; normals and depth are stored only for
            // ambient occlusion, which reads them from a different framebuffer.
            fbo->attachColor(0, gbuffer_[0].get(), LOAD_CLEAR, STORE_DONT_CARE);
            fbo->attachColor(1, gbuffer_[1].get(), LOAD_CLEAR, STORE_DONT_CARE);
            fbo->attachColor(2, gbuffer_[2].get(), LOAD_CLEAR, ssao ? STORE_STORE : STORE_DONT_CARE);
            fbo->attachColor(3, gbuffer_[3].get(), LOAD_CLEAR, STORE_STORE);
            fbo->attachDepth(depth_.get(), LOAD_CLEAR, ssao ? STORE_STORE : STORE_DONT_CARE);
        } else {
            // Multi-pass lighting draws into another framebuffer, so the G-buffer contents have to
            // survive the switch.
            for (int i = 0; i < 3; ++i)
                fbo->attachColor(i, gbuffer_[static_cast<std::size_t>(i)].get(), LOAD_CLEAR, STORE_STORE);
            fbo->attachDepth(depth_.get(), LOAD_CLEAR, STORE_STORE);
        }
    }
    if (downscaled()) {
        configure(downscaled_.get(), sampledTarget, TEXTURE_FORMAT_RGBA8, size);
        if (intermediateFbo_ != nullptr) {
            intermediateFbo_->attachColor(0, downscaled_.get(), LOAD_CLEAR, STORE_STORE);
            // The depth from the G-buffer draw is kept, so that the fog quad and buckets 1 and 2
            // are tested against the scene's geometry.
            intermediateFbo_->attachDepth(depth_.get(), LOAD_KEEP, STORE_DONT_CARE);
        }
    }
    if (bloomEnabled) {
        for (const std::unique_ptr<CvTexture>& texture : bloom_)
            configure(texture.get(), sampledTarget, TEXTURE_FORMAT_RGB8, scaledSize(blurScale));
    }
    if (ssao) {
        for (const std::unique_ptr<CvTexture>& texture : ssao_)
            configure(texture.get(), sampledTarget, TEXTURE_FORMAT_R8, scaledSize(auxBlurScale));
    }
}

void RenderPassDeferredLighting::setViewportOverrides()
{
    const std::array<std::int32_t, 4> v = screenMetrics().screenViewport;
    // Truncates in the same two steps as scaledSize, so viewport and texture sizes round alike:
    // 1080 at resolution scale 0.75 is 810, and a factor of 0.5 gives 405.
    const auto scaled = [this](std::int32_t value, float factor) {
        return static_cast<std::int32_t>(
            factor * static_cast<float>(static_cast<std::int32_t>(static_cast<float>(value) * resolutionScale_)));
    };
    const std::array<std::int32_t, 2> corner { scaled(v[0], 1.0f), scaled(v[1], 1.0f) };
    const std::array<std::int32_t, 2> size { scaled(v[2], 1.0f), scaled(v[3], 1.0f) };
    for (CvFramebuffer* framebuffer :
        { gbufferFbo_.get(), intermediateFbo_.get(), dofFbo_.get(), ssaoCompositionFbo_.get() }) {
        if (framebuffer != nullptr)
            framebuffer->setViewportOverride(corner, size);
    }
    // The screen keeps the unscaled viewport. The resolution scale applies to the pass's own
    // targets, whose image is stretched over the screen when copied.
    setScreenViewportOverride({ v[0], v[1] }, { v[2], v[3] });
    const std::array<std::int32_t, 2> auxSize { scaled(v[2], auxBlurScale), scaled(v[3], auxBlurScale) };
    for (CvFramebuffer* framebuffer : { ssaoMainFbo_.get(), ssaoBlurFbo_[0].get(), ssaoBlurFbo_[1].get() }) {
        if (framebuffer != nullptr)
            framebuffer->setViewportOverride(corner, auxSize);
    }
}

void RenderPassDeferredLighting::resizeTargets()
{
    const std::array<std::uint16_t, 2> size = targetSize();
    for (CvTexture* texture :
        { gbuffer_[0].get(), gbuffer_[1].get(), gbuffer_[2].get(), gbuffer_[3].get(), depth_.get(), downscaled_.get() })
        resize(texture, size);
    // setBlurScale does not raise `rebuildTargets`, so a new blur scale reaches the bloom textures
    // through this call on the next frame.
    for (const std::unique_ptr<CvTexture>& texture : bloom_)
        resize(texture.get(), scaledSize(blurScale));
    for (const std::unique_ptr<CvTexture>& texture : ssao_)
        resize(texture.get(), scaledSize(auxBlurScale));
}

void RenderPassDeferredLighting::prepareFrame()
{
    // Must come first: render reads the bucketVisible flags it computes.
    RenderPass::prepareFrame();
    // Ambient occlusion and the shadow mode are read from the graphics object, which can change
    // without a setter of this pass being called, so the wanted format is checked again each
    // frame. The check stands before the rebuild test so that a change takes effect in the same
    // frame.
    const bool wanted = isActiveFor();
    if (wanted != packedGBuffer_) {
        packedGBuffer_ = wanted;
        rebuildTargets = true;
    }
    if (rebuildTargets) {
        rebuildTargets = false;
        // The order matters: old GPU objects go first, then textures and attachments are described
        // anew, and the build calls below create framebuffers from that description.
        releaseResources();
        configureTargets();
        setViewportOverrides();
    } else {
        resizeTargets();
    }
    build(gbufferFbo_.get());
    // Optional framebuffers are built only while their feature is on, because configureTargets
    // leaves their textures unsized otherwise.
    if (downscaled())
        build(intermediateFbo_.get());
    if (bloomEnabled) {
        build(bloomFbo_[0].get());
        build(bloomFbo_[1].get());
    }
    if (ambientOcclusionEnabled) {
        for (CvFramebuffer* framebuffer :
            { ssaoMainFbo_.get(), ssaoBlurFbo_[0].get(), ssaoBlurFbo_[1].get(), ssaoCompositionFbo_.get() })
            build(framebuffer);
    }
    build(screen());
}

void RenderPassDeferredLighting::onScreenResize()
{
    // With a rebuild pending, the next prepareFrame sizes the textures from the new screen size
    // anyway.
    if (!rebuildTargets)
        resizeTargets();
    const std::array<std::int32_t, 2> size = getScreenSize();
    resizeFramebufferSet(size[0], size[1]);
    const std::array<std::int32_t, 4> v = screenMetrics().screenViewport;
    if (gbufferFbo_ != nullptr) {
        gbufferFbo_->setViewportOverride({ static_cast<std::int32_t>(static_cast<float>(v[0]) * resolutionScale_),
                                             static_cast<std::int32_t>(static_cast<float>(v[1]) * resolutionScale_) },
            { static_cast<std::int32_t>(static_cast<float>(v[2]) * resolutionScale_),
                static_cast<std::int32_t>(static_cast<float>(v[3]) * resolutionScale_) });
    }
}

// The volumetric pass runs just on request and in its own shadow mode. The shadow-map pass is
// rendered whenever it exists, whatever the mode.
void RenderPassDeferredLighting::renderShadowPasses(bool volumetricToo)
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr)
        return;
    if (volumetricToo && graphics->shadowMode == volumetricMode) {
        if (RenderPassVolumetricShadows* volumetric = graphics->volumetricShadowsPass())
            volumetric->render();
    }
    if (RenderPassShadowMap* shadowMap = graphics->shadowMapPass())
        shadowMap->render();
}

// Draws over whatever framebuffer is bound, so the caller binds the destination first. `texture`
// must not be attached to that destination.
void RenderPassDeferredLighting::copyToCurrent(CvTexture* texture)
{
    IGraphics* graphics = getGraphics();
    ShaderKey key;
    key.w0 |= (1ull << KeyBit::TEXTURE_ENABLED) | (1ull << KeyBit::SKIP_TRANSFORM_ENABLED);
    CvShaderPipeline* pipeline
        = builtinPipeline(materialShader, key, currentLayout() * pipelinesPerLayout + floatPositionVariant);
    if (graphics == nullptr || pipeline == nullptr)
        return;
    bindTextureToSampler(pipeline, "textureDiffuse", texture);
    graphics->drawFullscreenQuad(IGraphics::QUAD_NEAR_TEXTURED, pipeline, defaultFullscreenRecord());
}

void RenderPassDeferredLighting::drawLights()
{
    const IGraphics* graphics = getGraphics();
    // Pending mask work is flushed before the first light is drawn, and also when the hooks offer
    // no lights.
    if (CvFramebuffer* current = getCurrentFramebuffer())
        current->flushMasks();
    const SceneLightHooks& hooks = sceneLightHooks();
    if (graphics == nullptr || !hooks.layerLights)
        return;
    ShaderKey base;
    // These bits are shared by the frame's lights. Depth is requested for shadow mapping, and the
    // bloom bit makes the light shaders supply what bloomStage later extracts through alpha.
    if (singlePass_) {
        base.w0 |= 1ull << useFboFetchBit;
        if (graphics->shadowMode == shadowMappingMode)
            base.w0 |= 1ull << depth24Bit;
        if (bloomEnabled)
            base.w0 |= 1ull << bloomToAlphaBit;
    }
    if (graphics->ambientOcclusion)
        base.w0 |= 1ull << ambientOcclusionBit;
    const std::vector<MainLightView> lights = hooks.layerLights();
    // The cascade masks follow this frame's camera and shadow settings.
    for (const MainLightView& light : lights) {
        if (light.updateVolumes)
            light.updateVolumes();
    }
    bool first = true;
    // Multi-pass: the lights of kind 0 first, then the others, each group in list order.
    for (const int group : { 0, 1 }) {
        for (const MainLightView& light : lights) {
            // Kinds 1, 0, 2 in list order are drawn as 0, 1, 2 in multi-pass mode. Single-pass
            // mode takes the whole list in the first round.
            if (!singlePass_ && (light.kind == 0) != (group == 0))
                continue;
            // Without this stop, the second round would draw the single-pass lights again.
            if (singlePass_ && group == 1)
                break;
            if (light.drawDeferred)
                light.drawDeferred(base.w0, base.w1, first);
            // Cleared after the first light visited, even if it had no draw callback, so at most
            // one light is told that it is first.
            first = false;
        }
    }
}

void RenderPassDeferredLighting::drawFogBackground()
{
    IGraphics* graphics = getGraphics();
    const SceneLightHooks& hooks = sceneLightHooks();
    if (graphics == nullptr || !graphics->fogEnabled || graphics->currentLayer3D() == nullptr
        || (hooks.layerOverridesFog && hooks.layerOverridesFog()))
        return;
    const std::array<float, 4> fog = graphics->shaderValues.fogColor;
    // The fog colour is drawn opaque, whatever its own alpha. It goes through the shared shader
    // values and stays there after the draw.
    graphics->shaderValues.globalColor = { fog[0], fog[1], fog[2], 1.0f };
    ShaderKey key;
    key.w0 |= (1ull << KeyBit::GLOBAL_COLOR) | (1ull << KeyBit::SKIP_TRANSFORM_ENABLED);
    if (singlePass_)
        key.w0 |= 1ull << framebufferFetchMaterialBit;
    CvShaderPipeline* pipeline
        = builtinPipeline(materialShader, key, currentLayout() * pipelinesPerLayout + floatPositionVariant);
    if (pipeline == nullptr)
        return;
    // Less-or-equal without depth writes: the far quad shows only where nothing was drawn.
    constexpr std::uint64_t fogFlags = 0x4E;
    PipelineStateRecord record;
    // The stencil comparison always passes, which leaves depth alone to decide where fog appears.
    record.state = fogFlags | PipelineState::stencilBytes(0, 255, 0, PipelineState::COMPARE_ALWAYS);
    graphics->drawFullscreenQuad(IGraphics::QUAD_FAR, pipeline, record);
}

namespace {

constexpr double fullResolutionAux = 0.99;
constexpr std::uint8_t compareGreater = 4;
constexpr std::uint8_t stencilZero = 7;
// At full resolution the main SSAO draw marks the pixels covered by geometry (the far quad
// passes the greater test only there) with stencil 1 and computes only there.
PipelineStateRecord ssaoMainRecord(float auxScale)
{
    // Below full resolution the SSAO texture is smaller than the depth-stencil texture, so their
    // pixels no longer correspond and marking is given up: scale 1 marks, scale 0.5 draws over the
    // whole target.
    if (static_cast<double>(auxScale) < fullResolutionAux)
        return defaultFullscreenRecord();
    PipelineStateRecord record;
    record.state = PipelineState::DEPTH_TEST | PipelineState::depthCompare(compareGreater) | PipelineState::CULL_BACK
        | PipelineState::STENCIL_TEST
        | PipelineState::stencilOps(stencilZero, stencilZero, PipelineState::STENCIL_REPLACE, stencilZero, stencilZero,
            PipelineState::STENCIL_REPLACE)
        | PipelineState::stencilBytes(1, 255, 255, PipelineState::COMPARE_ALWAYS);
    return record;
}

// The blur then keeps to the marked pixels.
PipelineStateRecord ssaoBlurRecord(float auxScale)
{
    // Uses the same threshold as the main draw. If the two disagreed, the blur would test for
    // marks that were never written.
    if (static_cast<double>(auxScale) < fullResolutionAux)
        return defaultFullscreenRecord();
    PipelineStateRecord record;
    record.state = RenderState::defaultPipelineFlags | PipelineState::STENCIL_TEST
        | PipelineState::stencilBytes(1, 255, 255, PipelineState::COMPARE_EQUAL);
    return record;
}

} // namespace

namespace {

// The clip-space depth of view distance d for a perspective camera (projection terms p and q).
float clipDepthAt(const RenderCamera& camera, float d)
{
    // With p = -1 and q = -2, distance 1 maps to -1 and distance 4 to 0.5. Distance 0 yields 1
    // instead of a division by zero.
    return d != 0.0f ? (camera.projectionQ - d * camera.projectionP) / d : 1.0f;
}

} // namespace

// A 960 x 540 texture gives steps of 1/960 and 1/540 and half of each. A null or empty texture
// leaves the earlier values in place. The graphics object must exist, which render checks before
// any stage runs.
void RenderPassDeferredLighting::setTexelSize(const CvTexture* texture)
{
    if (texture == nullptr || texture->width() == 0 || texture->height() == 0)
        return;
    const float width = texture->width();
    const float height = texture->height();
    IGraphics::ShaderValues& v = getGraphics()->shaderValues;
    v.pixelDims = { 1.0f / width, 1.0f / height };
    v.halfPixelDims = { 0.5f / width, 0.5f / height };
}

void RenderPassDeferredLighting::writeAmbientOcclusionValues(const RenderCamera& camera) const
{
    IGraphics::ShaderValues& v = getGraphics()->shaderValues;
    v.ssaoRadius = ssaoParameters[0];
    v.ssaoIntensity = ssaoParameters[1];
    v.ssaoScale = ssaoParameters[2];
    v.ssaoBias = ssaoParameters[3];
    // The fade limits are set as view distances and depend on the camera's projection once
    // converted, so they are written again for each frame's camera.
    v.ssaoFadeOut = { clipDepthAt(camera, ssaoFadeStart), clipDepthAt(camera, ssaoFadeEnd) };
    // The main SSAO draw steps over texels of the depth texture.
    setTexelSize(depth_.get());
}

// Computes occlusion, blurs it and multiplies nothing in place: the composed image goes to a
// separate texture. True tells renderSinglePassRest to continue from gbuffer_[1] and that bucket 1
// is already drawn; false means neither happened.
bool RenderPassDeferredLighting::ambientOcclusionStage()
{
    const std::vector<RenderQueue*>& main = bucket(0);
    // Without a camera in bucket 0 there is nothing to occlude: the lit image stays the source.
    if (main.empty() || main.front() == nullptr || main.front()->camera == nullptr)
        return false;
    if (IGraphics::quitRequested())
        return false;
    IGraphics* graphics = getGraphics();
    constexpr int ssaoShader = 4;
    constexpr int ssaoFamily = 4;
    constexpr int gbufferFetchBit = 59;
    constexpr int compositionBit = KeyBit::CUSTOM_STATE_1_ENABLED;
    ShaderKey key = ShaderKey::ofFamily(ssaoFamily);
    if (singlePass_)
        key.w0 |= 1ull << gbufferFetchBit;
    RenderCamera* previous = graphics->currentCamera;
    // The scene camera is current for the main SSAO draw alone. The blur and composition quads run
    // with the previous camera restored.
    graphics->setCurrentCamera(main.front()->camera);
    writeAmbientOcclusionValues(*main.front()->camera);
    if (bind(ssaoMainFbo_.get())) {
        CvShaderPipeline* pipeline
            = builtinPipeline(ssaoShader, key, currentLayout() * pipelinesPerLayout + floatPositionVariant);
        bindTextureToSampler(pipeline, "textureNormalMap", gbuffer_[2].get());
        bindTextureToSampler(pipeline, "textureDepthMap", depth_.get());
        if (pipeline != nullptr)
            graphics->drawFullscreenQuad(IGraphics::QUAD_FAR_TEXTURED, pipeline, ssaoMainRecord(auxBlurScale));
    }
    graphics->setCurrentCamera(previous);
    // The main draw stepped over depth texels; the blur steps over the SSAO texture, which may be
    // smaller.
    setTexelSize(ssao_[1].get());
    // The blur goes from ssao_[1] to ssao_[0] and back, so the result ends where the main draw put
    // it. Composition can therefore sample ssao_[1] even when the kernel has no taps and the blur
    // is skipped.
    if (auxBlurKernel.taps > 0 && bind(ssaoBlurFbo_[0].get())) {
        graphics->drawBlurQuad(ssao_[1].get(), auxBlurKernel, ssaoBlurRecord(auxBlurScale), true);
        if (bind(ssaoBlurFbo_[1].get()))
            graphics->drawBlurQuad(ssao_[0].get(), auxBlurKernel, ssaoBlurRecord(auxBlurScale), false);
    }
    if (bind(ssaoCompositionFbo_.get())) {
        key.w0 |= 1ull << compositionBit;
        CvShaderPipeline* pipeline
            = builtinPipeline(ssaoShader, key, currentLayout() * pipelinesPerLayout + floatPositionVariant);
        // The lit image in gbuffer_[3] is combined into gbuffer_[1], because a texture cannot be
        // sampled while it is being drawn to. The old contents of gbuffer_[1] are no longer needed
        // once the lights are done.
        bindTextureToSampler(pipeline, "textureDiffuse", gbuffer_[3].get());
        bindTextureToSampler(pipeline, "textureLightMap", ssao_[1].get());
        if (pipeline != nullptr)
            graphics->drawFullscreenQuad(IGraphics::QUAD_NEAR_TEXTURED, pipeline, defaultFullscreenRecord());
        // Bucket 1 is drawn after the occlusion has been applied, so its items are not darkened by
        // it.
        renderQueues(ssaoCompositionFbo_.get(), 1, 1);
    }
    return true;
}

// Extracts the bright parts of `source` into a small texture, blurs them and blends the result
// with `source` onto the screen. It leaves the screen bound, which the caller relies on for bucket
// 2.
void RenderPassDeferredLighting::bloomStage(CvTexture* source)
{
    IGraphics* graphics = getGraphics();
    const auto postPipeline = [](std::uint64_t bits) {
        ShaderKey key = ShaderKey::ofFamily(postProcessFamily);
        key.w0 |= bits;
        return builtinPipeline(postProcessShader, key, currentLayout() * pipelinesPerLayout + floatPositionVariant);
    };
    if (bind(bloomFbo_[0].get())) {
        CvShaderPipeline* extract = postPipeline((1ull << stageGenerateBloom) | (1ull << bloomUseAlpha));
        bindTextureToSampler(extract, "textureDiffuse", source);
        if (extract != nullptr)
            graphics->drawFullscreenQuad(IGraphics::QUAD_NEAR_TEXTURED, extract, defaultFullscreenRecord());
    }
    // The blur steps over texels of the bloom textures.
    setTexelSize(bloom_[0].get());
    // Two blur draws, one per direction, go from bloom_[0] to bloom_[1] and back, so the final
    // blend samples bloom_[0].
    if (bind(bloomFbo_[1].get()))
        graphics->drawBlurQuad(bloom_[0].get(), blurKernel, defaultFullscreenRecord(), true);
    if (bind(bloomFbo_[0].get()))
        graphics->drawBlurQuad(bloom_[1].get(), blurKernel, defaultFullscreenRecord(), false);
    // A quit can be requested while the frame is under way, so it is tested after the screen is
    // bound and before anything is drawn to it.
    if (!bind(screen()) || IGraphics::quitRequested())
        return;
    graphics->shaderValues.bloomStrength = bloomStrength;
    CvShaderPipeline* blend = postPipeline(1ull << stageFinalBlend);
    bindTextureToSampler(blend, "textureDiffuse", bloom_[0].get());
    bindTextureToSampler(blend, "textureMix2", source);
    if (blend != nullptr)
        graphics->drawFullscreenQuad(IGraphics::QUAD_NEAR_TEXTURED, blend, defaultFullscreenRecord());
}

// Draws one frame from the buckets that prepareFrame marked visible. Lights and fog have no target
// parameter: they go to whatever is bound when they are called, so the order of binds decides
// where the lit image lands.
void RenderPassDeferredLighting::render()
{
    if (getGraphics() == nullptr || screen() == nullptr)
        return;
    const bool down = downscaled();
    // At full size the shadow passes run before any scene drawing. With a reduced target the
    // shadow-map pass waits until the G-buffer is filled, and the volumetric pass is left out.
    if (!down)
        renderShadowPasses(true);
    // With nothing but overlay content, the G-buffer, lights and copies are skipped, and the
    // overlay goes straight to the screen.
    if (!bucketVisible[0] && !bucketVisible[1] && !bucketVisible[2]) {
        screen()->bind();
        if (IGraphics::quitRequested())
            return;
        captureScreenshotIfRequested();
        renderQueues(screen(), overlayBucket, 1);
        return;
    }
    bind(gbufferFbo_.get());
    renderQueues(gbufferFbo_.get(), 0, 1);
    if (!singlePass_ && down) {
        renderShadowPasses(false);
        // Bound after the shadow passes, which draw in between, so that the lights land in the
        // reduced target.
        bind(intermediateFbo_.get());
    } else if (!singlePass_) {
        // Multi-pass at full size lights the screen directly. In single-pass mode neither branch
        // runs and the G-buffer stays bound, as framebuffer fetch requires.
        screen()->bindKeepingContents();
        if (IGraphics::quitRequested())
            return;
    }
    drawLights();
    drawFogBackground();
    if (!singlePass_ && down) {
        renderQueues(intermediateFbo_.get(), 1, 1);
        renderQueues(intermediateFbo_.get(), 2, 1);
        screen()->bind();
        if (IGraphics::quitRequested())
            return;
        // Buckets 1 and 2 are already in the reduced image at this point, so they are scaled up
        // with it. The overlay is drawn later at full resolution.
        copyToCurrent(downscaled_.get());
    } else if (!singlePass_) {
        renderQueues(screen(), 1, 1);
        renderQueues(screen(), 2, 1);
    } else if (!renderSinglePassRest()) {
        return;
    }
    // Taken before the overlay is drawn, so a screenshot shows the scene without it.
    captureScreenshotIfRequested();
    renderQueues(screen(), overlayBucket, 1);
}

// Finishes a single-pass frame from the lit image to the screen. False means a quit was requested,
// and render then stops before the screenshot and the overlay.
bool RenderPassDeferredLighting::renderSinglePassRest()
{
    CvTexture* source = gbuffer_[3].get();
    bool composed = false;
    if (ambientOcclusionEnabled)
        composed = ambientOcclusionStage();
    if (composed) {
        source = gbuffer_[1].get();
    } else {
        // Without composition the G-buffer framebuffer is still bound, so bucket 1 is added
        // directly to the lit image.
        renderQueues(gbufferFbo_.get(), 1, 1);
    }
    if (!bloomEnabled) {
        // Bucket 2 joins the lit image before the copy while the G-buffer is still bound. After
        // composition another framebuffer has taken its place, so the bucket is drawn on the
        // screen following the copy.
        if (!composed)
            renderQueues(gbufferFbo_.get(), 2, 1);
        screen()->bind();
        if (IGraphics::quitRequested())
            return false;
        copyToCurrent(source);
        if (composed)
            renderQueues(screen(), 2, 1);
        return true;
    }
    bloomStage(source);
    // bloomStage returns nothing and may have stopped early, so the quit request is tested again
    // here.
    if (IGraphics::quitRequested())
        return false;
    // Drawn after the blend, so bucket 2 items do not contribute to the bloom.
    renderQueues(screen(), 2, 1);
    return true;
}
