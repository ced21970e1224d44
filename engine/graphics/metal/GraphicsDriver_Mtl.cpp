/*
 * Runs the Metal side of a frame: onBeginCommandBuffer opens a command buffer, currentDrawable
 * fetches the screen image on demand, and onPresent closes, presents and commits the work. State
 * calls reach the GPU through the encoder of the current framebuffer, looked up anew each time.
 * Viewport and scissor are shadowed here so that repeated values are not sent again. Sampler
 * states are built from the keys that CvTexture_Mtl packs, and kept until the driver is destroyed.
 */
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"

#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/Stopwatch.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/metal/CvFramebuffer_Mtl.h"
#include "engine/graphics/metal/CvTexture_Mtl.h"
#include "engine/graphics/metal/MetalDepthStencilCache.h"
#include "engine/platform/host/MetalCommandBuffer.h"
#include "engine/platform/host/MetalDevice.h"
#include "engine/platform/host/MetalLayer.h"

#include <thread>

namespace {

// GPU families and feature sets the capability answers ask about.
constexpr int familyMac1 = 2001;
constexpr int familyApple5 = 1005;
constexpr int featureSetFamily5v1 = 16;
constexpr int featureSetFamily2v1 = 1;
constexpr int featureSetFamily1v1 = 0;
constexpr int firstSystemWithFamilies = 13;
constexpr std::int32_t metalUniformBufferAlignment = 32;

// The function-local static is built on first use, so the platform layer may store a device
// however early it runs.
std::shared_ptr<mtl::Device>& platformDevice()
{
    static std::shared_ptr<mtl::Device> device;
    return device;
}

// The shifts mirror the sampler constants in CvTexture_Mtl and must change together with them. Key
// 2315 decodes to linear min and mag, mip filter 2 and address mode 2 for S and T; R stays 0, as
// updateSamplerKey sets no R bits.
mtl::SamplerDescriptor samplerDescriptorOf(std::uint32_t key)
{
    mtl::SamplerDescriptor descriptor;
    descriptor.minFilter = (key & 1u) != 0 ? mtl::SamplerFilter::Linear : mtl::SamplerFilter::Nearest;
    descriptor.magFilter = (key & 2u) != 0 ? mtl::SamplerFilter::Linear : mtl::SamplerFilter::Nearest;
    descriptor.mipFilter = static_cast<mtl::SamplerMipFilter>((key >> 2) & 3u);
    descriptor.rAddressMode = static_cast<mtl::SamplerAddressMode>((key >> 4) & 7u);
    descriptor.sAddressMode = static_cast<mtl::SamplerAddressMode>((key >> 7) & 7u);
    descriptor.tAddressMode = static_cast<mtl::SamplerAddressMode>((key >> 10) & 7u);
    descriptor.compareFunction = static_cast<mtl::CompareFunction>((key >> 13) & 7u);
    const std::uint32_t anisotropy = (key >> 18) & 31u;
    // A key without anisotropy holds 0 here, and then the descriptor keeps its default, since 0
    // would not be a valid maximum.
    if (anisotropy >= 2)
        descriptor.maxAnisotropy = anisotropy;
    return descriptor;
}

} // namespace

void setPlatformMetalDevice(std::shared_ptr<mtl::Device> device)
{
    // Replacing or clearing this pointer leaves a running driver unaffected, as the driver holds
    // its own reference.
    platformDevice() = std::move(device);
}

const std::shared_ptr<mtl::Device>& platformMetalDevice()
{
    return platformDevice();
}

GraphicsDriver_Mtl* getMtlDriver()
{
    return dynamic_cast<GraphicsDriver_Mtl*>(getGraphicsDriver());
}

GraphicsDriver_Mtl::GraphicsDriver_Mtl(std::shared_ptr<mtl::Device> device)
    : device_(std::move(device))
{
    // The device is used without a test, so the constructor must be given a non-null one.
    commandQueue_ = device_->newCommandQueue();
    // Depth-stencil states belong to the device they were made on.
    MetalDepthStencilCache::instance().reset();
    createDeviceObjects();
    depthRange = { 0.0f, 1.0f };
    allowSinglePassCascades = true;
    // GPU family queries exist only from system version 13 on; older systems are asked about a
    // feature set instead.
    supportsViewportArrays = device_->systemVersion >= firstSystemWithFamilies
        ? (device_->supportsFamily(familyMac1) || device_->supportsFamily(familyApple5))
        : device_->supportsFeatureSet(featureSetFamily5v1);
    supportsRasterOrderGroups_ = device_->rasterOrderGroupsSupported;
    astc = device_->supportsFeatureSet(featureSetFamily2v1);
    pvrtc = device_->supportsFeatureSet(featureSetFamily1v1);
    // ETC support is not queried separately but follows the answer for PVRTC.
    etc1 = pvrtc;
    etc2 = pvrtc;
    atc = false;
    s3tc = false;
    GraphicsCapabilities& caps = graphicsCapabilities();
    // The capability record is shared, so it is reset first; otherwise answers set earlier would
    // remain in fields not assigned below.
    caps = GraphicsCapabilities {};
    caps.capStencilBuffer = true;
    caps.capDepthTexture = true;
    caps.capManyTextureUnits = true;
    caps.capShaderTextureLod = true;
    caps.capTextureRg = true;
    caps.capPackedDepthStencil = true;
    caps.capFramebufferFetch = true;
    caps.capDiscardFramebuffer = true;
    caps.capDepthNonlinear = false;
    supportsShadowSamplers = true;
    supportsHalfFloatColorBuffer = true;
    alphaTexturesUseAlpha = true;
    uniformBufferAlignment = metalUniformBufferAlignment;
    computeBlockSizes();
}

GraphicsDriver_Mtl::~GraphicsDriver_Mtl()
{
    samplerCache_.clear();
    destroyDeviceObjects();
}

CvFramebuffer_Mtl* GraphicsDriver_Mtl::currentMetalFramebuffer() const
{
    return dynamic_cast<CvFramebuffer_Mtl*>(getCurrentFramebuffer());
}

// Sends the stored rectangle again with the new range, so a locked viewport also holds back a
// depth range change.
void GraphicsDriver_Mtl::setDepthRange(float nearValue, float farValue)
{
    setViewport(viewport[0], viewport[1], viewport[2], viewport[3], nearValue, farValue);
}

void GraphicsDriver_Mtl::setViewport(int x, int y, int width, int height, float nearValue, float farValue)
{
    if (viewportLocked)
        return;
    const std::array<std::int32_t, 4> wanted { x, y, width, height };
    if (wanted == viewport && depthRange[0] == nearValue && depthRange[1] == farValue)
        return;
    // The shadow is updated even when no encoder is open. A later identical call then sends
    // nothing unless invalidateViewportCache has run in between.
    viewport = wanted;
    depthRange = { nearValue, farValue };
    if (CvFramebuffer_Mtl* framebuffer = currentMetalFramebuffer(); framebuffer && framebuffer->encoder())
        framebuffer->encoder()->setViewport(
            { static_cast<double>(x), static_cast<double>(y), static_cast<double>(width), static_cast<double>(height),
                static_cast<double>(nearValue), static_cast<double>(farValue) });
}

void GraphicsDriver_Mtl::setViewportArray(const std::int32_t* rectangles, int count)
{
    // With maxViewports at 16, 15 rectangles pass and 16 are refused. Null is accepted only
    // together with a count of 0.
    if (count >= maxViewports || count < 0 || (rectangles == nullptr && count > 0)) {
        logMessage(
            "GraphicsDriver_Mtl::setViewportArray - %d rectangles refused (at most %d)", count, maxViewports - 1);
        return;
    }
    std::vector<mtl::Viewport> viewports;
    std::vector<mtl::ScissorRect> scissors;
    for (int i = 0; i < count; ++i) {
        const std::int32_t* r = rectangles + static_cast<std::ptrdiff_t>(i) * 4;
        // Each rectangle is four integers, x, y, width and height, and serves as both viewport and
        // scissor. The depth range is fixed at 0 to 1, whatever depthRange holds.
        viewports.push_back({ static_cast<double>(r[0]), static_cast<double>(r[1]), static_cast<double>(r[2]),
            static_cast<double>(r[3]), 0.0, 1.0 });
        scissors.push_back({ static_cast<std::uint32_t>(r[0]), static_cast<std::uint32_t>(r[1]),
            static_cast<std::uint32_t>(r[2]), static_cast<std::uint32_t>(r[3]) });
    }
    if (CvFramebuffer_Mtl* framebuffer = currentMetalFramebuffer(); framebuffer && framebuffer->encoder()) {
        framebuffer->encoder()->setViewports(viewports);
        framebuffer->encoder()->setScissorRects(scissors);
    }
    viewport[0] = viewportArrayMarkerX;
    viewport[1] = viewportArrayMarkerY;
    // The encoder now has several scissors, so the shadow no longer describes it; with 0 stored,
    // the next non-zero setScissor is sent.
    scissorRect = 0;
}

void GraphicsDriver_Mtl::setScissor(std::uint64_t packed)
{
    if (scissorLocked || packed == scissorRect)
        return;
    scissorRect = packed;
    const ScissorFields r = unpackScissor(packed);
    if (CvFramebuffer_Mtl* framebuffer = currentMetalFramebuffer(); framebuffer && framebuffer->encoder())
        framebuffer->encoder()->setScissorRect({ static_cast<std::uint32_t>(static_cast<std::int32_t>(r.x)),
            static_cast<std::uint32_t>(static_cast<std::int32_t>(r.y)), r.width, r.height });
}

void GraphicsDriver_Mtl::bindTexture(int unit, CvTexture* texture)
{
    // The swap happens before the sampler lookup, so the empty texture is bound with its own
    // sampler key and not with that of the texture it replaces.
    if (texture == nullptr || texture->mipLevels() == 0 || texture->uploadedLevels() == 0)
        texture = getEmptyTexture();
    auto* metal = dynamic_cast<CvTexture_Mtl*>(texture);
    CvFramebuffer_Mtl* framebuffer = currentMetalFramebuffer();
    if (metal == nullptr || framebuffer == nullptr)
        return;
    const mtl::SamplerState* sampler = samplerFor(metal->samplerKey());
    framebuffer->setFragmentTexture(metal->metalTexture(), unit);
    framebuffer->setFragmentSamplerState(sampler, unit);
}

// A linear search over the distinct keys met so far. The returned pointer stays valid when the
// vector grows, because the vector moves only the shared pointers and not the states they own.
const mtl::SamplerState* GraphicsDriver_Mtl::samplerFor(std::uint32_t key)
{
    for (const auto& [cachedKey, state] : samplerCache_) {
        if (cachedKey == key)
            return state.get();
    }
    samplerCache_.emplace_back(key, device_->newSamplerState(samplerDescriptorOf(key)));
    return samplerCache_.back().second.get();
}

mtl::Drawable* GraphicsDriver_Mtl::currentDrawable()
{
    Stopwatch stopwatch;
    if (drawable_ == nullptr && !drawableMissing_ && layer != nullptr) {
        // The layer is asked at least once, even with a wait limit of 0, and then again until it
        // answers or the limit passes.
        for (;;) {
            drawable_ = layer->nextDrawable();
            if (drawable_ != nullptr || stopwatch.getElapsedSeconds() >= drawableWaitLimitSeconds)
                break;
            std::this_thread::yield();
        }
        if (drawable_ == nullptr) {
            // Asked once per frame: the frame goes on without a screen and is not presented.
            drawableMissing_ = true;
            logMessage("GraphicsDriver_Mtl::currentDrawable - no drawable after %.2f s, the frame is not presented",
                static_cast<double>(drawableWaitLimitSeconds));
        }
    }
    // At a frame time of 16.7 ms the threshold is about 3.3 ms. Calls that find the drawable
    // already held return at once and normally stay below it.
    if (stopwatch.getElapsedSeconds() > slowDrawableWaitFraction * frameTime()) {
        if (const auto& onSlowClear = graphicsPlatformHooks().onSlowClear)
            onSlowClear();
    }
    // The driver keeps ownership, so the pointer must not be used after onPresent, which releases
    // the drawable.
    return drawable_.get();
}

void GraphicsDriver_Mtl::warmUpShaders(const std::vector<ShaderWarmUpEntry>& list)
{
    GraphicsLock lock;
    for (const ShaderWarmUpEntry& entry : list)
        warmUpShader(entry.name, entry.key);
}

void GraphicsDriver_Mtl::readPixels(int, int, int width, int height, int components, std::uint8_t* out)
{
    // The upper bound of 4 matches the colour table below. The caller's buffer must hold width *
    // height * components bytes; 2x1 pixels with 3 components yield 255, 0, 0, 255, 0, 0.
    if (out == nullptr || width <= 0 || height <= 0 || components < 1 || components > 4)
        return;
    constexpr std::uint8_t opaqueRed[4] = { 255, 0, 0, 255 };
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < components; ++c)
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = opaqueRed[c];
    }
}

std::vector<std::uint8_t> GraphicsDriver_Mtl::readTexturePixels(CvTexture*)
{
    logMessage("GraphicsDriver_Mtl::readTexturePixels - texture read-back is not available on Metal");
    return {};
}

// Metal allows one open encoder per command buffer, so this has to run before other work is
// encoded into the same buffer.
void GraphicsDriver_Mtl::endRenderEncoding()
{
    if (CvFramebuffer_Mtl* framebuffer = currentMetalFramebuffer())
        framebuffer->endEncoding();
}

void GraphicsDriver_Mtl::onBeginFrame()
{
    framePacingState = 2;
}

void GraphicsDriver_Mtl::onBeginCommandBuffer()
{
    // Must run before anything is encoded for the frame, since encoders are made from this command
    // buffer.
    commandBuffer_ = commandQueue_->commandBuffer();
}

void GraphicsDriver_Mtl::onPresent()
{
    // The order is fixed by Metal: encoding must end before the commit, and the present must be
    // scheduled before it too.
    if (CvFramebuffer_Mtl* framebuffer = currentMetalFramebuffer())
        framebuffer->endEncoding();
    if (commandBuffer_ != nullptr) {
        if (drawable_ != nullptr)
            commandBuffer_->presentDrawable(drawable_);
        commandBuffer_->commit();
    }
    // Released even if nothing was committed, so the next frame starts with no stale drawable and
    // may ask the layer again.
    commandBuffer_.reset();
    drawable_.reset();
    drawableMissing_ = false;
}
