#include "engine/graphics/CvGraphicsDriver.h"

#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"

#include <vector>

namespace {

// Linker sources up to this are block members; above it, addresses.
constexpr std::uintptr_t blockSourceLimit = 256;
// Computed built-in values by semantic code.
constexpr std::uint8_t semanticLightColors = 8;
constexpr std::uint8_t semanticShadowColor = 9;
constexpr std::uint8_t semanticLightParams = 10;

constexpr std::array<std::int32_t, uniformBlockKindCount> rawBlockSizes { 0, 108, 128, 48, 4352, 72 };
constexpr std::array<const char*, uniformBlockKindCount> blockKindNames { "Generic", "Global", "Transform", "Material",
    "Bones", "Light" };

std::unique_ptr<CvTexture>& emptyTexture()
{
    static std::unique_ptr<CvTexture> texture;
    return texture;
}

} // namespace

const char* uniformBlockKindName(int kind)
{
    if (kind < 0 || kind >= uniformBlockKindCount)
        return "";
    return blockKindNames[static_cast<std::size_t>(kind)];
}

std::int32_t rawBlockSize(int kind)
{
    if (kind < 1 || kind >= uniformBlockKindCount)
        return 0;
    return rawBlockSizes[static_cast<std::size_t>(kind)];
}

CvGraphicsDriver::CvGraphicsDriver()
{
    computeBlockSizes();
}

CvGraphicsDriver::~CvGraphicsDriver()
{
    // Back-end destructors run the common teardown; this catches a back-end that did not.
    destroyDeviceObjects();
}

void CvGraphicsDriver::createDeviceObjects()
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr)
        return;
    // Being the first objects of their kinds they take slot 0 of their registries, so no
    // buffer made later ever holds slot 0.
    slotZeroBuffer_ = factory->createBuffer(BUFFER_USAGE_STREAM);
    slotZeroIndexBuffer_ = factory->createIndexBuffer(BUFFER_USAGE_STREAM);
    slotZeroUniformBuffer_ = factory->createUniformBuffer(BLOCK_GENERIC, BUFFER_USAGE_DYNAMIC);
    defaultTexture_ = factory->createTexture();
    if (defaultTexture_ != nullptr)
        defaultTexture_->sharedDefault = true;
    defaultRenderable_ = factory->createRenderableObject();
    uniformBufferAlignment = 1;
    computeBlockSizes();
    allowSinglePassCascades = true;
    allowFramebufferFetch = true;
    viewportLocked = false;
    scissorLocked = false;
    drawCascadesInstanced = false;
    drawCascadesRepeated = false;
}

void CvGraphicsDriver::destroyDeviceObjects()
{
    if (deviceObjectsDestroyed_)
        return;
    deviceObjectsDestroyed_ = true;
    emptyTexture().reset();
    defaultTexture_.reset();
    releaseDeviceResources();
    destroyScreenFramebufferSet();
    defaultRenderable_.reset();
    slotZeroUniformBuffer_.reset();
    slotZeroIndexBuffer_.reset();
    slotZeroBuffer_.reset();
}

void CvGraphicsDriver::computeBlockSizes()
{
    const std::int32_t alignment = uniformBufferAlignment < 1 ? 1 : uniformBufferAlignment;
    for (int kind = 0; kind < uniformBlockKindCount; ++kind) {
        const std::int32_t raw = rawBlockSize(kind);
        blockSizes[static_cast<std::size_t>(kind)] = (raw + alignment - 1) / alignment * alignment;
    }
}

void CvGraphicsDriver::createScreenFramebuffers(int count, int colorFormat, int depthFormat)
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr)
        return;
    createScreenFramebufferSet(count);
    beginScreenFramebufferSetup();
    const std::array<std::int32_t, 2> size = getScreenSize();
    for (int i = 0; i < getScreenFramebufferCount(); ++i) {
        std::unique_ptr<CvTexture> color = factory->createTexture();
        color->configure(TEXTURE_FLAG_RENDER_TARGET, TEXTURE_KIND_2D, static_cast<std::uint8_t>(colorFormat),
            static_cast<std::uint16_t>(size[0]), static_cast<std::uint16_t>(size[1]), 1, 0);
        color->useAsDisplaySurface();
        std::unique_ptr<CvTexture> depth = factory->createTexture();
        depth->configure(TEXTURE_FLAG_RENDER_TARGET, TEXTURE_KIND_2D, static_cast<std::uint8_t>(depthFormat),
            color->width(), color->height(), 1, 0);
        depth->useAsDisplaySurface();
        CvFramebuffer* framebuffer = getScreenFramebuffer(i);
        framebuffer->attachColor(0, color.get(), LOAD_CLEAR, STORE_STORE);
        framebuffer->attachDepth(depth.get(), LOAD_CLEAR, STORE_DONT_CARE);
        adoptScreenTexture(std::move(color));
        adoptScreenTexture(std::move(depth));
    }
    validateScreenFramebufferSet();
}

void CvGraphicsDriver::releaseDeviceResources()
{
    if (sharedRenderable != nullptr) {
        std::unique_ptr<CvRenderableObject> renderable(sharedRenderable);
        sharedRenderable = nullptr;
        if (IGraphics* graphics = getGraphics())
            graphics->releaseRenderable(std::move(renderable));
    }
    releaseScreenGpuObjects();
    releaseScreenAttachmentTextures();
}

void CvGraphicsDriver::createSharedRenderable()
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr || sharedRenderable != nullptr)
        return;
    sharedRenderable = factory->createRenderableObject().release();
}

void CvGraphicsDriver::beginFrame()
{
    setCurrentFramebuffer(nullptr);
    const std::array<std::int32_t, 2> size = getScreenSize();
    resizeFramebufferSet(size[0], size[1]);
    onBeginFrame();
}

void CvGraphicsDriver::beginCommandBuffer()
{
    onBeginCommandBuffer();
}

void CvGraphicsDriver::endFrame()
{
    onPresent();
    setCurrentFramebuffer(nullptr);
}

void CvGraphicsDriver::warmUpShader(const std::string& name, const std::array<std::uint8_t, 16>& key)
{
    const ShaderKey shaderKey = shaderKeyFromBytes(key);
    const int index = builtinShaderIndex(name);
    CvShader* variant = index == -1 ? shaderVariantByName(name, shaderKey) : builtinShaderVariant(index, shaderKey);
    if (variant == nullptr || variant->warmedUp())
        return;
    variant->warmUp();
}

CvTexture* getEmptyTexture()
{
    std::unique_ptr<CvTexture>& texture = emptyTexture();
    if (texture == nullptr) {
        GraphicsFactory* factory = getGraphicsFactory();
        if (factory == nullptr)
            return nullptr;
        texture = factory->createTexture();
        texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 32, 32, 1, 0);
        texture->setFilterMode(FILTER_NEAREST);
        texture->setWrapMode(WRAP_CLAMP);
    }
    if (texture->mipLevels() == 0 || texture->uploadedLevels() == 0) {
        const std::vector<std::uint8_t> zeros(4096, 0);
        texture->setLevelData(zeros.data(), 0, 0, 0, static_cast<int>(zeros.size()));
    }
    return texture.get();
}

void CvGraphicsDriver::applyBuiltinUniforms(CvShader* shader, const CvShaderPipeline* pipeline, void* encoderArgument)
{
    if (shader == nullptr)
        return;
    const bool skipFragment = pipeline != nullptr && pipeline->depthOnly();
    IGraphics* graphics = getGraphics();
    for (CvShaderUniformLinker* linker : shader->uniformLinkers()) {
        if (linker == nullptr)
            continue;
        if (linker->source > blockSourceLimit) {
            linker->reservedHook();
            linker->setValue(reinterpret_cast<const void*>(linker->source), skipFragment, encoderArgument);
        }
        // Block members (1-256) are fed by their uniform buffers. Of the values computed per
        // draw (source 0) the light records are known here; the camera, shadow and screen
        // values come with the frame's camera and light set-up.
        else if (linker->source == 0 && graphics != nullptr) {
            switch (linker->semanticCode) {
            case semanticLightColors:
            case semanticShadowColor:
                linker->setValue(graphics->shaderValues.pixelLightColors.data(), skipFragment, encoderArgument);
                break;
            case semanticLightParams:
                linker->setValue(graphics->shaderValues.pixelLightParams.data(), skipFragment, encoderArgument);
                break;
            default:
                break;
            }
        }
    }
}
