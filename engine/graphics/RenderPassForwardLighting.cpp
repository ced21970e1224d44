/*
 * Draws a frame of lit geometry either straight to the screen or through an offscreen target when
 * bloom or multisampling is on. Toggling an effect changes flags and resolve targets, and
 * prepareFrame then sizes and builds the attachments that render binds, so it has to run before
 * render. With bloom, the scene colour is extracted into one of two small textures, blurred back
 * and forth between them and blended with the scene on the screen. The depth texture is shared by
 * the multisampled and the plain scene framebuffer, so the scene targets are released together
 * once neither effect needs them.
 */
#include "engine/graphics/RenderPassForwardLighting.h"

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/ScreenshotCapture.h"
#include "engine/graphics/ShaderVocabulary.h"

namespace {

constexpr int postProcessShader = 6;
constexpr int postProcessFamily = 6;
constexpr int stageGenerateBloom = 8;
constexpr int stageFinalBlend = 11;
// Stride between attachment layouts in the variant number: layout 2 with variant 1 gives 2 * 64 +
// 1 = 129. A variant of 64 or more would run into the next layout's range.
constexpr int pipelinesPerLayout = 64;
constexpr int floatPositionVariant = 1;
constexpr std::uint32_t sampledTarget = TEXTURE_FLAG_SAMPLED | TEXTURE_FLAG_RENDER_TARGET;
// For attachments that no draw here samples: the multisampled colour is resolved instead, and the
// depth is not stored.
constexpr std::uint32_t renderOnlyTarget = TEXTURE_FLAG_RENDER_TARGET;

// Returned by reference so that setCaptureHook and render share one static, which is null until a
// hook is set.
RenderPassForwardLighting::CaptureHook& captureHook()
{
    static RenderPassForwardLighting::CaptureHook hook = nullptr;
    return hook;
}

CvFramebuffer* screen()
{
    return getScreenFramebuffer(0);
}

// The pipeline variant depends on the attachment layout of the framebuffer bound at the time of
// the call, so bind the target first. With nothing bound, layout 0 is used.
CvShaderPipeline* postPipeline(int stageBit)
{
    CvFramebuffer* current = getCurrentFramebuffer();
    const int layout = current != nullptr ? current->attachmentLayoutCode() : 0;
    ShaderKey key = ShaderKey::ofFamily(postProcessFamily);
    // Each stage is one bit of the key: stage 8 sets 0x100, stage 11 sets 0x800.
    key.w0 |= 1ull << stageBit;
    return builtinPipeline(postProcessShader, key, layout * pipelinesPerLayout + floatPositionVariant);
}

// Null when there is no factory or it makes no texture, so users of the result check it. Sizes
// below 1 are raised to 1 before the narrowing to 16 bits, so a screen reported as 0 by 0 still
// yields a 1 by 1 texture.
std::unique_ptr<CvTexture> makeTexture(std::uint32_t flags, std::uint8_t format, int width, int height)
{
    GraphicsFactory* factory = getGraphicsFactory();
    std::unique_ptr<CvTexture> texture = factory != nullptr ? factory->createTexture() : nullptr;
    if (texture != nullptr)
        texture->configure(flags, TEXTURE_KIND_2D, format, static_cast<std::uint16_t>(std::max(width, 1)),
            static_cast<std::uint16_t>(std::max(height, 1)), 1, 0);
    return texture;
}

std::unique_ptr<CvFramebuffer> makeFramebuffer(float r, float g, float b, float a)
{
    GraphicsFactory* factory = getGraphicsFactory();
    std::unique_ptr<CvFramebuffer> framebuffer = factory != nullptr ? factory->createFramebuffer() : nullptr;
    if (framebuffer != nullptr)
        framebuffer->setClearColor(r, g, b, a);
    return framebuffer;
}

} // namespace

// State for fullscreen draws: the default flags plus a full stencil write mask and an
// always-passing stencil compare, so stencil contents left by earlier draws cannot reject the
// quad.
PipelineStateRecord defaultFullscreenRecord()
{
    PipelineStateRecord record;
    record.state = RenderState::defaultPipelineFlags
        | (std::uint64_t { 255 } << PipelineState::STENCIL_WRITE_MASK_SHIFT)
        | (std::uint64_t { PipelineState::COMPARE_ALWAYS } << PipelineState::STENCIL_COMPARE_SHIFT);
    return record;
}

void bindTextureToSampler(CvShaderPipeline* pipeline, std::string_view sampler, CvTexture* texture)
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (driver == nullptr || pipeline == nullptr || pipeline->shader() == nullptr)
        return;
    CvShader* shader = pipeline->shader();
    // The shader is compiled on first use, before it is asked which texture unit the sampler has.
    // A negative unit means there is nothing to bind, and the call does nothing.
    if (!shader->compiled())
        shader->compile();
    const int unit = shader->textureIndexOfSamplerSlot(samplerSlotOfSemantic(uniformSemanticOf(sampler)));
    if (unit >= 0)
        driver->bindTexture(unit, texture);
}

namespace {

} // namespace

// Replaces any earlier hook; null turns the call in render off.
void RenderPassForwardLighting::setCaptureHook(CaptureHook hook)
{
    captureHook() = hook;
}

RenderPassForwardLighting::RenderPassForwardLighting()
    : RenderPass("RenderPassForwardLighting")
{
    const std::array<std::int32_t, 2> size = getScreenSize();
    // Gates multisampling: without it the multisampled framebuffer gets no attachments and
    // enableMultisample returns at once.
    es3_ = getGraphicsApiKind() == GRAPHICS_API_GLES && getGraphicsApiVersion() >= GRAPHICS_VERSION_GLES3;
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory != nullptr) {
        multisampleColor_ = factory->createTexture();
        if (multisampleColor_ != nullptr) {
            // Multisampling is switched on before configure. This texture stays multisampled for
            // good, whereas the depth texture is switched by enableMultisample and
            // disableMultisample.
            multisampleColor_->enableMultisample();
            multisampleColor_->configure(renderOnlyTarget, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8,
                static_cast<std::uint16_t>(std::max(size[0], 1)), static_cast<std::uint16_t>(std::max(size[1], 1)), 1,
                0);
        }
    }
    sceneColor_ = makeTexture(sampledTarget, TEXTURE_FORMAT_RGBA8, size[0], size[1]);
    depthTexture_ = makeTexture(renderOnlyTarget, TEXTURE_FORMAT_DEPTH24_STENCIL8, size[0], size[1]);
    multisampleFramebuffer_ = makeFramebuffer(0, 0, 0, 0);
    if (multisampleFramebuffer_ != nullptr && es3_) {
        multisampleFramebuffer_->attachColor(0, multisampleColor_.get(), LOAD_CLEAR, STORE_RESOLVE);
        multisampleFramebuffer_->attachDepth(depthTexture_.get(), LOAD_CLEAR, STORE_DONT_CARE);
        // The samples resolve into the screen until enableBloom redirects them to the scene
        // framebuffer.
        multisampleFramebuffer_->setResolveTarget(0, screen());
    }
    sceneFramebuffer_ = makeFramebuffer(0, 0, 0, 1);
    if (sceneFramebuffer_ != nullptr) {
        sceneFramebuffer_->attachColor(0, sceneColor_.get(), LOAD_CLEAR, STORE_STORE);
        sceneFramebuffer_->attachDepth(depthTexture_.get(), LOAD_CLEAR, STORE_DONT_CARE);
    }
    const std::array<std::uint16_t, 2> bloom = bloomSize();
    for (std::size_t i = 0; i < 2; ++i) {
        bloomTextures_[i] = makeTexture(sampledTarget, TEXTURE_FORMAT_RGB8, bloom[0], bloom[1]);
        bloomFramebuffers_[i] = makeFramebuffer(0, 0, 0, 1);
        if (bloomFramebuffers_[i] != nullptr)
            bloomFramebuffers_[i]->attachColor(0, bloomTextures_[i].get(), LOAD_CLEAR, STORE_STORE);
    }
}

// Ownership of the textures and framebuffers passes to the graphics object. Without one, the smart
// pointers destroy them as members.
RenderPassForwardLighting::~RenderPassForwardLighting()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr)
        return;
    graphics->releaseTexture(std::move(multisampleColor_));
    graphics->releaseTexture(std::move(sceneColor_));
    graphics->releaseTexture(std::move(depthTexture_));
    graphics->releaseFramebuffer(std::move(multisampleFramebuffer_));
    graphics->releaseFramebuffer(std::move(sceneFramebuffer_));
    for (std::size_t i = 0; i < 2; ++i) {
        graphics->releaseFramebuffer(std::move(bloomFramebuffers_[i]));
        graphics->releaseTexture(std::move(bloomTextures_[i]));
    }
}

// Products are truncated, then held at 1 or more: a scale of 0.25 would turn a width of 1170 into
// 292, and a width of 2 into 0, raised to 1.
std::array<std::uint16_t, 2> RenderPassForwardLighting::bloomSize() const
{
    const std::array<std::int32_t, 2> size = getScreenSize();
    const auto w = static_cast<int>(blurScale * static_cast<float>(size[0]));
    const auto h = static_cast<int>(blurScale * static_cast<float>(size[1]));
    return { static_cast<std::uint16_t>(std::max(w, 1)), static_cast<std::uint16_t>(std::max(h, 1)) };
}

void RenderPassForwardLighting::enableBloom()
{
    if (bloomEnabled)
        return;
    bloomEnabled = true;
    // Bloom samples the scene colour texture, so the resolve has to land there rather than on the
    // screen.
    if (multisampleFramebuffer_ != nullptr && es3_)
        multisampleFramebuffer_->setResolveTarget(0, sceneFramebuffer_.get());
    // No GPU work happens here; the next prepareFrame releases the old objects and builds the new
    // set.
    rebuildTargets = true;
}

void RenderPassForwardLighting::disableBloom()
{
    if (!bloomEnabled)
        return;
    // Cleared before releaseOffscreenTargets, which tests it; the same order holds in
    // disableMultisample.
    bloomEnabled = false;
    if (multisampleFramebuffer_ != nullptr && es3_)
        multisampleFramebuffer_->setResolveTarget(0, screen());
    if (sceneFramebuffer_ != nullptr)
        sceneFramebuffer_->releaseGpuObjects();
    for (std::size_t i = 0; i < 2; ++i) {
        if (bloomFramebuffers_[i] != nullptr)
            bloomFramebuffers_[i]->releaseGpuObjects();
        if (bloomTextures_[i] != nullptr)
            bloomTextures_[i]->releaseGpuTexture();
    }
    releaseOffscreenTargets();
}

void RenderPassForwardLighting::enableMultisample()
{
    if (!es3_ || multisampleEnabled)
        return;
    multisampleEnabled = true;
    // The depth texture is attached beside the multisampled colour, and attachments of one
    // framebuffer must agree in sample count. The rebuild requested below recreates it with the
    // new setting.
    if (depthTexture_ != nullptr)
        depthTexture_->enableMultisample();
    rebuildTargets = true;
}

void RenderPassForwardLighting::disableMultisample()
{
    if (!multisampleEnabled)
        return;
    multisampleEnabled = false;
    if (depthTexture_ != nullptr)
        depthTexture_->disableMultisample();
    if (multisampleFramebuffer_ != nullptr)
        multisampleFramebuffer_->releaseGpuObjects();
    releaseOffscreenTargets();
}

// Frees the shared scene targets only when both effects are off; turning off one must not take the
// colour and depth textures from the other.
void RenderPassForwardLighting::releaseOffscreenTargets()
{
    if (bloomEnabled || multisampleEnabled)
        return;
    releaseSceneTargets();
}

// Runs every frame from prepareFrame as well as on a resize, so the textures follow the screen
// size and blurScale. Returns the full size, held at 1 or more, for onScreenResize.
std::array<std::uint16_t, 2> RenderPassForwardLighting::resizeTargets()
{
    const std::array<std::int32_t, 2> size = getScreenSize();
    const auto w = static_cast<std::uint16_t>(std::max(size[0], 1));
    const auto h = static_cast<std::uint16_t>(std::max(size[1], 1));
    for (CvTexture* texture : { multisampleColor_.get(), depthTexture_.get(), sceneColor_.get() }) {
        if (texture != nullptr)
            texture->resize(w, h);
    }
    const std::array<std::uint16_t, 2> bloom = bloomSize();
    for (const std::unique_ptr<CvTexture>& texture : bloomTextures_) {
        if (texture != nullptr)
            texture->resize(bloom[0], bloom[1]);
    }
    return { w, h };
}

// Drops only the GPU side, framebuffers before the textures attached to them. The objects and
// their attachment setup stay, ready to be built again.
void RenderPassForwardLighting::releaseSceneTargets()
{
    for (CvFramebuffer* framebuffer : { multisampleFramebuffer_.get(), sceneFramebuffer_.get() }) {
        if (framebuffer != nullptr)
            framebuffer->releaseGpuObjects();
    }
    for (CvTexture* texture : { multisampleColor_.get(), sceneColor_.get(), depthTexture_.get() }) {
        if (texture != nullptr)
            texture->releaseGpuTexture();
    }
}

void RenderPassForwardLighting::releaseResources()
{
    releaseSceneTargets();
    for (std::size_t i = 0; i < 2; ++i) {
        if (bloomFramebuffers_[i] != nullptr)
            bloomFramebuffers_[i]->releaseGpuObjects();
        if (bloomTextures_[i] != nullptr)
            bloomTextures_[i]->releaseGpuTexture();
    }
}

void RenderPassForwardLighting::prepareFrame()
{
    RenderPass::prepareFrame();
    // Old objects go before the resize and the build below; releasing later would throw away what
    // this frame is about to draw into.
    if (rebuildTargets) {
        rebuildTargets = false;
        releaseResources();
    }
    resizeTargets();
    // Multisampling takes precedence, matching the target that render picks.
    if (multisampleEnabled && multisampleFramebuffer_ != nullptr)
        multisampleFramebuffer_->buildAttachments();
    else if (bloomEnabled && sceneFramebuffer_ != nullptr)
        sceneFramebuffer_->buildAttachments();
    if (bloomEnabled) {
        for (const std::unique_ptr<CvFramebuffer>& framebuffer : bloomFramebuffers_) {
            if (framebuffer != nullptr)
                framebuffer->buildAttachments();
        }
    }
    if (CvFramebuffer* target = screen())
        target->buildAttachments();
}

// Fog colour is used only while fog is on and a 3D layer is current, so the background matches the
// fogged distance; otherwise opaque black.
std::array<float, 4> RenderPassForwardLighting::clearColor() const
{
    const IGraphics* graphics = getGraphics();
    if (graphics != nullptr && graphics->fogEnabled && graphics->currentLayer3D() != nullptr)
        return graphics->shaderValues.fogColor;
    return { 0, 0, 0, 1 };
}

void RenderPassForwardLighting::advanceBloom()
{
    bloomIndex = static_cast<std::int8_t>(bloomIndex + 1 > 1 ? 0 : bloomIndex + 1);
}

// bloomIndex names the texture written last. Starting from 0, the extract goes to 1, the first
// blur reads 1 and writes 0, the second reads 0 and writes 1. The number of blurs is even, so the
// result ends in the texture that held the extract, where blendBloom finds it.
void RenderPassForwardLighting::bloomStage()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr)
        return;
    advanceBloom();
    CvFramebuffer* target = bloomFramebuffers_[static_cast<std::size_t>(bloomIndex)].get();
    if (target == nullptr)
        return;
    // Bound before postPipeline, which reads the layout of the current framebuffer.
    target->bind();
    CvShaderPipeline* extract = postPipeline(stageGenerateBloom);
    bindTextureToSampler(extract, "textureDiffuse", sceneColor_.get());
    if (extract != nullptr)
        graphics->drawFullscreenQuad(IGraphics::QUAD_NEAR_TEXTURED, extract, defaultFullscreenRecord());
    const std::array<std::uint16_t, 2> size = bloomSize();
    // Texel steps for the blur, taken from the small bloom size and not the screen: a width of 256
    // gives 1/256 and 0.5/256.
    graphics->shaderValues.pixelDims = { 1.0f / static_cast<float>(size[0]), 1.0f / static_cast<float>(size[1]) };
    graphics->shaderValues.halfPixelDims = { 0.5f / static_cast<float>(size[0]), 0.5f / static_cast<float>(size[1]) };
    for (int i = 0; i < 2 * bloomBlurIterations; ++i) {
        CvTexture* source = bloomTextures_[static_cast<std::size_t>(bloomIndex)].get();
        // The source is taken before the index moves on, so a pass does not read the texture it
        // writes.
        advanceBloom();
        CvFramebuffer* next = bloomFramebuffers_[static_cast<std::size_t>(bloomIndex)].get();
        if (next == nullptr || source == nullptr)
            return;
        next->bind();
        // The last argument alternates, true on even passes and false on odd ones, so each
        // iteration is a pair of passes.
        graphics->drawBlurQuad(source, blurKernel, defaultFullscreenRecord(), i % 2 == 0);
    }
}

// Draws into whatever framebuffer is bound; render binds the screen first. Must follow bloomStage,
// which leaves bloomIndex on the finished blur.
void RenderPassForwardLighting::blendBloom()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr)
        return;
    graphics->shaderValues.bloomStrength = bloomStrength;
    CvShaderPipeline* blend = postPipeline(stageFinalBlend);
    if (blend == nullptr)
        return;
    bindTextureToSampler(blend, "textureDiffuse", bloomTextures_[static_cast<std::size_t>(bloomIndex)].get());
    bindTextureToSampler(blend, "textureMix2", sceneColor_.get());
    graphics->drawFullscreenQuad(IGraphics::QUAD_NEAR_TEXTURED, blend, defaultFullscreenRecord());
}

void RenderPassForwardLighting::render()
{
    IGraphics* graphics = getGraphics();
    if (graphics != nullptr) {
        // Shadow passes run before the scene's target is bound, since they render to targets of
        // their own and the scene comes after them.
        for (RenderPass* shadowPass : graphics->shadowPasses())
            shadowPass->render();
    }
    const std::array<float, 4> color = clearColor();
    // Stays false when no effect is on, hasVisibleMain is false or the target is missing; the
    // queues are then drawn straight to the screen below.
    bool sceneDrawn = false;
    if (hasVisibleMain && (bloomEnabled || multisampleEnabled)) {
        CvFramebuffer* target = multisampleEnabled ? multisampleFramebuffer_.get() : sceneFramebuffer_.get();
        if (target != nullptr) {
            target->setClearColor(color[0], color[1], color[2], color[3]);
            target->bind();
            renderQueues(target, 0, 3);
            sceneDrawn = true;
            if (bloomEnabled)
                bloomStage();
        }
    }
    CvFramebuffer* target = screen();
    if (target == nullptr)
        return;
    target->setClearColor(color[0], color[1], color[2], color[3]);
    // With multisampling alone the scene is resolved into the screen as the multisampled
    // target is left: the screen's colour is kept for this bind instead of cleared.
    if (sceneDrawn && multisampleEnabled && !bloomEnabled) {
        // The load action is changed for this one bind and then put back, so later frames clear
        // the screen as configured.
        const std::uint8_t load = target->colorLoadAction(0);
        target->setColorLoadAction(0, LOAD_KEEP);
        target->bindKeepingContents();
        target->setColorLoadAction(0, load);
    } else {
        target->bind();
    }
    // A quit request ends the frame here, before the blend, the capture and the last queue.
    if (IGraphics::quitRequested())
        return;
    if (!sceneDrawn)
        renderQueues(target, 0, 3);
    if (hasVisibleMain && bloomEnabled && sceneDrawn)
        blendBloom();
    // The capture and the hook come after the scene and bloom but before the queue starting at 3,
    // so what that queue draws is not yet on the screen.
    captureScreenshotIfRequested();
    if (captureHook() != nullptr)
        captureHook()();
    renderQueues(target, 3, 1);
}

// Textures are resized first, then the screen framebuffers, and then both scene framebuffers and
// the screen get the same viewport, given as origin and extent. The bloom framebuffers are left
// out because their size comes from blurScale.
void RenderPassForwardLighting::onScreenResize()
{
    const std::array<std::uint16_t, 2> size = resizeTargets();
    resizeFramebufferSet(size[0], size[1]);
    const std::array<std::int32_t, 4> viewport = screenMetrics().screenViewport;
    for (CvFramebuffer* framebuffer : { multisampleFramebuffer_.get(), sceneFramebuffer_.get() }) {
        if (framebuffer != nullptr)
            framebuffer->setViewportOverride({ viewport[0], viewport[1] }, { viewport[2], viewport[3] });
    }
    setScreenViewportOverride({ viewport[0], viewport[1] }, { viewport[2], viewport[3] });
}
