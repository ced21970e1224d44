/*
 * Shared half of the graphics driver: it owns the device-wide helper objects, frames each frame,
 * builds the screen framebuffers and feeds built-in uniforms to shaders, while back-ends fill in
 * the virtual hooks. A back-end constructor calls `createDeviceObjects` and its destructor
 * `destroyDeviceObjects`; the base destructor repeats the latter, which runs once only. Every
 * object comes from the graphics factory, and without a factory the creating functions return
 * early. For a draw, `applyBuiltinUniforms` walks the shader's linkers, picks a source for each
 * value and passes it through `sendBounded`, which guards against reading past that source.
 */
#include "engine/graphics/CvGraphicsDriver.h"

#include "engine/graphics/BuiltinUniformValues.h"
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
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Linker sources up to this are block members; above it, addresses.
constexpr std::uintptr_t blockSourceLimit = 256;

// Indexed by `UniformBlockKind`, as is the name table below, so a new kind needs an entry at the
// same position in both.
constexpr std::array<std::int32_t, uniformBlockKindCount> rawBlockSizes { 0, 108, 128, 48, 4352, 72 };
constexpr std::array<const char*, uniformBlockKindCount> blockKindNames { "Generic", "Global", "Transform", "Material",
    "Bones", "Light" };

// Returned by reference so that `getEmptyTexture` can fill the holder and `destroyDeviceObjects`
// can empty it; after a reset the next `getEmptyTexture` call makes a new texture.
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
    // Starts at 1, not 0: the generic kind has no fixed size and shares the result 0 with
    // out-of-range values.
    if (kind < 1 || kind >= uniformBlockKindCount)
        return 0;
    return rawBlockSizes[static_cast<std::size_t>(kind)];
}

CvGraphicsDriver::CvGraphicsDriver()
{
    // The alignment is still its initial 1 here, so `blockSizes` holds the raw sizes even if
    // `createDeviceObjects` later finds no factory.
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
    // Resets the alignment and, through the next call, the block sizes. A back-end that needs a
    // larger alignment has to set it after this function and call `computeBlockSizes` again.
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
    // Set before any release, so the second call from the base destructor returns at once.
    deviceObjectsDestroyed_ = true;
    emptyTexture().reset();
    defaultTexture_.reset();
    // A virtual call: from a back-end destructor it still reaches that back-end's override, but
    // from the base destructor it resolves to the version in this class.
    releaseDeviceResources();
    destroyScreenFramebufferSet();
    defaultRenderable_.reset();
    // The slot-0 buffers go last, in the reverse order of their creation, after everything
    // released above.
    slotZeroUniformBuffer_.reset();
    slotZeroIndexBuffer_.reset();
    slotZeroBuffer_.reset();
}

// Rounds each raw size up to a multiple of the alignment, treating an alignment below 1 as 1 to
// avoid dividing by zero. With alignment 256, 108 becomes (108 + 255) / 256 * 256 = 256, 4352
// stays 4352 because it is 17 * 256, and the generic 0 stays 0.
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
        // Takes its size from the colour texture so that both attachments of a framebuffer match.
        depth->configure(TEXTURE_FLAG_RENDER_TARGET, TEXTURE_KIND_2D, static_cast<std::uint8_t>(depthFormat),
            color->width(), color->height(), 1, 0);
        depth->useAsDisplaySurface();
        CvFramebuffer* framebuffer = getScreenFramebuffer(i);
        // The framebuffer keeps plain pointers, so attaching comes before the moves below, which
        // hand ownership to the screen set and leave `color` and `depth` null. Colour is stored
        // for presenting; depth is cleared on load and its contents need not survive the pass.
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
        // `sharedRenderable` is an owning raw pointer. The local owner passes it to the graphics
        // front object, or deletes it at the end of this scope when there is none. Nulling the
        // member lets `createSharedRenderable` make a new one.
        std::unique_ptr<CvRenderableObject> renderable(sharedRenderable);
        sharedRenderable = nullptr;
        if (IGraphics* graphics = getGraphics())
            graphics->releaseRenderable(std::move(renderable));
    }
    // Framebuffers refer to their textures by plain pointer, so their GPU objects are released
    // while those textures still exist.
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
    // Cleared before the resize, so no framebuffer counts as current while the set changes; the
    // back-end's hook then runs with the new sizes in place.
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
    // Presenting comes first, so the back-end can still see the current framebuffer.
    onPresent();
    setCurrentFramebuffer(nullptr);
}

void CvGraphicsDriver::warmUpShader(const std::string& name, const std::array<std::uint8_t, 16>& key)
{
    const ShaderKey shaderKey = shaderKeyFromBytes(key);
    const int index = builtinShaderIndex(name);
    // Index -1 means the name is not a built-in shader, and the variant is then looked up by name.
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
    // Checked on every call, not only after creation, so a texture without uploaded levels gets
    // its zeros again. The 4096 bytes are 32 * 32 texels of 4 bytes.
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
    // A depth-only pipeline has no use for fragment values; the linkers are told so through this
    // flag. A null pipeline counts as a full one.
    const bool skipFragment = pipeline != nullptr && pipeline->depthOnly();
    IGraphics* graphics = getGraphics();
    // Filled by the first linker that needs a computed value and reused for the rest of this draw,
    // so shaders without such values skip the gathering.
    std::optional<BuiltinDrawInputs> inputs;
    std::optional<BuiltinUniformValues> computed;
    for (CvShaderUniformLinker* linker : shader->uniformLinkers()) {
        if (linker == nullptr)
            continue;
        // `source` doubles as an address or a small code: 257 and up is read as a pointer with
        // `sourceBytes` readable bytes, while 256 itself still counts as a block member.
        if (linker->source > blockSourceLimit) {
            linker->reservedHook();
            sendBounded(*linker, reinterpret_cast<const void*>(linker->source), linker->sourceBytes, skipFragment,
                encoderArgument);
        }
        // Block members (1-256) are fed by their uniform buffers; values computed per draw
        // have source 0.
        else if (linker->source == 0 && graphics != nullptr) {
            const IGraphics::ShaderValues& values = graphics->shaderValues;
            // Only the records of the lights added for this draw are sent; a shader with room
            // for more lights gets zero records for the rest.
            const auto lights
                = static_cast<std::size_t>(std::clamp(values.pixelLightCount, 0, IGraphics::maxPixelLights));
            switch (linker->semanticCode) {
            case BuiltinCode::LIGHT_COLORS:
            case BuiltinCode::SHADOW_COLOR:
                sendBounded(*linker, values.pixelLightColors.data(), lights * sizeof values.pixelLightColors[0],
                    skipFragment, encoderArgument);
                break;
            case BuiltinCode::LIGHT_PARAMS:
                sendBounded(*linker, values.pixelLightParams.data(), lights * sizeof values.pixelLightParams[0],
                    skipFragment, encoderArgument);
                break;
            default: {
                if (!inputs.has_value()) {
                    inputs.emplace(gatherDrawInputs(*shader, *graphics));
                    computed.emplace(*inputs);
                }
                std::array<float, BuiltinUniformValues::maxFloats> scratch {};
                const int floats = computed->compute(linker->semanticCode, scratch.data());
                // A result of 0 floats means nothing was computed for this code, and the linker is
                // left untouched.
                if (floats > 0)
                    sendBounded(*linker, scratch.data(), static_cast<std::size_t>(floats) * sizeof(float), skipFragment,
                        encoderArgument);
                break;
            }
            }
        }
    }
}

BuiltinDrawInputs CvGraphicsDriver::gatherDrawInputs(const CvShader& shader, const IGraphics& graphics)
{
    BuiltinDrawInputs inputs;
    inputs.camera = graphics.currentCamera;
    // The record is copied only when it lies wholly inside the buffer's client copy; otherwise
    // `inputs` keeps its initial transform.
    const IGraphics::BlockBinding& transform = graphics.blockBindings[BLOCK_TRANSFORM];
    if (transform.buffer != nullptr && transform.buffer->clientData() != nullptr && transform.offset >= 0
        && transform.offset + BuiltinDrawInputs::transformRecordBytes <= transform.buffer->size)
        std::memcpy(inputs.transformRecord.data(),
            static_cast<const std::uint8_t*>(transform.buffer->clientData()) + transform.offset,
            BuiltinDrawInputs::transformRecordBytes);
    inputs.pointSize = graphics.shaderValues.pointSize;
    inputs.contentScale = screenMetrics().contentScale;
    inputs.viewport = screenMetrics().screenViewport;
    inputs.cascadeMatrices = graphics.cascadeMatrices;
    inputs.cascadeOverride = graphics.cascadeOverride;
    constexpr std::uint64_t cascadeFieldMask = 0x7;
    // Three bits of the key, so the value lies in 0 to 7.
    inputs.keyCascade = static_cast<std::int32_t>((shader.key().w0 >> KeyBit::ONE_SHADOW_CASCADE) & cascadeFieldMask);
    inputs.usesProjectionVectors = shader.hasSemantic(BuiltinCode::SHADOW_PROJECTION_VECTORS);
    inputs.cascadedMap = graphics.shadowMapCascaded;
    // The hook is optional; when it is not installed, `hasMainLight` keeps its initial value.
    if (const auto& splits = graphicsHostHooks().mainLightSplits)
        inputs.hasMainLight = splits(inputs.splitDistances);
    return inputs;
}

void CvGraphicsDriver::sendBounded(
    CvShaderUniformLinker& linker, const void* value, std::size_t available, bool skipFragment, void* encoderArgument)
{
    // For example, 4 elements of 16 bytes need 64 bytes. If only 32 are available, those are
    // copied and the other 32 go out as zeros; with 64 or more, `value` is passed directly without
    // a copy.
    const std::size_t needed = static_cast<std::size_t>(linker.count()) * uniformElementSize(linker.typeCode());
    if (available >= needed) {
        linker.setValue(value, skipFragment, encoderArgument);
        return;
    }
    // `assign` zeroes the whole area each time, so nothing from an earlier short value leaks into
    // this one, and the member vector keeps its capacity between draws.
    uniformScratch_.assign(needed, 0);
    if (available > 0)
        std::memcpy(uniformScratch_.data(), value, available);
    linker.setValue(uniformScratch_.data(), skipFragment, encoderArgument);
}
