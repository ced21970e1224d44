#include "engine/graphics/IGraphics.h"

#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// The uniform-block members among the built-in uniforms: block kind and byte offset.
struct BlockMember {
    std::uint8_t semantic;
    std::uint8_t blockKind;
    std::uint8_t offset;
};
constexpr BlockMember blockMembers[] = {
    { 0, BLOCK_TRANSFORM, 0 }, // transformMatrix
    { 25, BLOCK_TRANSFORM, 64 }, // localToWorldNormalMatrix
    { 17, BLOCK_GLOBAL, 0 }, // cameraProjectionAndTransformMatrix
    { 19, BLOCK_GLOBAL, 64 }, // cameraWorldPosition
    { 22, BLOCK_GLOBAL, 80 }, // depthNonPerspectiveClipSpaceToNormalizedLinearParams
    { 53, BLOCK_GLOBAL, 96 }, // time
    { 29, BLOCK_GLOBAL, 100 }, // glossAdd
    { 30, BLOCK_GLOBAL, 104 }, // glossMultiply
    { 83, BLOCK_BONES, 0 }, // bones
};

// Semantic codes of the front-object values linked here.
enum : int {
    SEMANTIC_GLOBAL_COLOR = 2,
    SEMANTIC_GLOBAL_AMBIENT = 15,
    SEMANTIC_SPECULAR_INTENSITY = 26,
    SEMANTIC_GLOSSINESS = 27,
    SEMANTIC_GLOSSINESS_UNIFORM = 28,
    SEMANTIC_MIX1_TILING = 46,
    SEMANTIC_MIX5_TILING = 50,
    SEMANTIC_SHADOW_CASCADE_MATRICES = 60,
    SEMANTIC_SHADOW_PROJECTION1 = 63,
    SEMANTIC_SHADOW_PROJECTION2 = 64,
    SEMANTIC_PIXEL_LIGHT_COLORS = 66,
    SEMANTIC_PIXEL_LIGHT_PARAMS = 67,
    SEMANTIC_COLOR_OVERLAY = 80,
    SEMANTIC_UNIFORM_LOCAL_NORMAL = 81,
    SEMANTIC_UNIFORM_WORLD_NORMAL = 82,
};

// The quads of the quad buffer: near (z 0) and far (z 1), each four positions as a strip,
// then their texture coordinates (v flipped on OpenGL ES).
void writeQuads(float* out, bool flipV)
{
    const float a = flipV ? 1.0f : 0.0f;
    const float b = flipV ? 0.0f : 1.0f;
    for (int quad = 0; quad < 2; ++quad) {
        const float z = static_cast<float>(quad);
        const float positions[12] = { -1, 1, z, -1, -1, z, 1, 1, z, 1, -1, z };
        const float coords[8] = { 0, a, 0, b, 1, a, 1, b };
        std::memcpy(out, positions, sizeof positions);
        std::memcpy(out + 12, coords, sizeof coords);
        out += 20;
    }
}

constexpr float identityPair[32]
    = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// What a released block binding stood for.
enum : std::uint8_t { STANDS_FOR_NOTHING = 0, STANDS_FOR_VIEW_RECORDS = 1, STANDS_FOR_TRANSFORM = 2 };

} // namespace

std::uintptr_t builtinBlockSource(int semantic, std::uint8_t& blockKind)
{
    blockKind = 255;
    for (const BlockMember& member : blockMembers) {
        if (member.semantic == semantic) {
            blockKind = member.blockKind;
            return std::uintptr_t { member.offset } + 1;
        }
    }
    return 0;
}

IGraphics::IGraphics()
{
    if (CvGraphicsDriver* driver = getGraphicsDriver())
        driver->createSharedRenderable();
    createFrameResources();
}

IGraphics::~IGraphics()
{
    releaseFrameResources();
    flushReleases();
}

void IGraphics::resetFrameValues() { }

void IGraphics::setUp() { }

void IGraphics::createFrameResources()
{
    GraphicsFactory* factory = getGraphicsFactory();
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (factory != nullptr) {
        quadBuffer_ = factory->createBuffer(BUFFER_USAGE_STATIC);
        if (quadBuffer_ != nullptr) {
            if (void* bytes = quadBuffer_->map(quadBufferBytes)) {
                std::memset(bytes, 0, quadBufferBytes);
                writeQuads(static_cast<float*>(bytes), driver == nullptr || driver->isGlBackend());
                quadBuffer_->unmap();
            }
        }
        for (std::unique_ptr<CvRenderableObject>& renderable : quadRenderables_)
            renderable = factory->createRenderableObject();
        viewRecordBuffer_ = factory->createUniformBuffer(BLOCK_GLOBAL, BUFFER_USAGE_DYNAMIC);
        if (viewRecordBuffer_ != nullptr) {
            viewRecordBuffer_->setRingSize(3);
            // One zeroed record until the frame writes the cameras' records.
            const std::int32_t stride = driver != nullptr ? driver->blockSizes[BLOCK_GLOBAL] : 0;
            const std::vector<std::uint8_t> zeros(
                static_cast<std::size_t>(std::max(stride, rawBlockSize(BLOCK_GLOBAL))));
            viewRecordBuffer_->setData(zeros.data(), static_cast<std::int32_t>(zeros.size()));
        }
        transformBuffer_ = factory->createUniformBuffer(BLOCK_TRANSFORM, BUFFER_USAGE_STATIC);
        if (transformBuffer_ != nullptr) {
            auto copy = std::make_unique<float[]>(32);
            std::memcpy(copy.get(), identityPair, sizeof identityPair);
            transformBuffer_->setClientData(copy.release(), [](void* data) { delete[] static_cast<float*>(data); });
            transformBuffer_->setData(transformBuffer_->clientData(), sizeof identityPair);
        }
    }
    for (std::size_t i = 0; i < blockBindings.size(); ++i) {
        if (standsFor_[i] == STANDS_FOR_VIEW_RECORDS)
            blockBindings[i].buffer = viewRecordBuffer_.get();
        else if (standsFor_[i] == STANDS_FOR_TRANSFORM)
            blockBindings[i].buffer = transformBuffer_.get();
        standsFor_[i] = STANDS_FOR_NOTHING;
    }
    resourcesReleased_ = false;
}

void IGraphics::releaseFrameResources()
{
    resourcesReleased_ = true;
    releaseVertexBuffer(std::move(quadBuffer_));
    for (std::unique_ptr<CvRenderableObject>& renderable : quadRenderables_)
        releaseRenderable(std::move(renderable));
    for (std::size_t i = 0; i < blockBindings.size(); ++i) {
        BlockBinding& binding = blockBindings[i];
        standsFor_[i] = binding.buffer == nullptr       ? STANDS_FOR_NOTHING
            : binding.buffer == viewRecordBuffer_.get() ? STANDS_FOR_VIEW_RECORDS
            : binding.buffer == transformBuffer_.get()  ? STANDS_FOR_TRANSFORM
                                                        : STANDS_FOR_NOTHING;
        binding = {};
    }
    releaseUniformBuffer(std::move(viewRecordBuffer_));
    releaseUniformBuffer(std::move(transformBuffer_));
    if (CvGraphicsDriver* driver = getGraphicsDriver())
        driver->onResourcesReleased();
}

CvRenderableObject* IGraphics::quadRenderable(int index) const
{
    return index >= 0 && index < 2 ? quadRenderables_[static_cast<std::size_t>(index)].get() : nullptr;
}

std::unique_ptr<CvShaderUniformLinker> IGraphics::createUniformLinker(
    int semantic, int typeCode, std::uint8_t& blockKind)
{
    blockKind = 255;
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr)
        return nullptr;
    std::unique_ptr<CvShaderUniformLinker> linker
        = factory->createShaderUniformLinker(static_cast<std::uint8_t>(typeCode));
    if (linker == nullptr)
        return nullptr;
    linker->source = builtinBlockSource(semantic, blockKind);
    const void* member = nullptr;
    ShaderValues& v = shaderValues;
    switch (semantic) {
    case SEMANTIC_GLOBAL_COLOR:
        member = v.globalColor.data();
        break;
    case SEMANTIC_GLOBAL_AMBIENT:
        member = v.globalAmbient.data();
        break;
    case SEMANTIC_SPECULAR_INTENSITY:
        member = &v.specularIntensity;
        break;
    case SEMANTIC_GLOSSINESS:
    case SEMANTIC_GLOSSINESS_UNIFORM:
        member = &v.glossiness;
        break;
    case SEMANTIC_PIXEL_LIGHT_COLORS:
        member = v.mainPixelLightColors.data();
        break;
    case SEMANTIC_PIXEL_LIGHT_PARAMS:
        member = v.mainPixelLightParams.data();
        break;
    case SEMANTIC_COLOR_OVERLAY:
        member = v.colorOverlay.data();
        break;
    case SEMANTIC_UNIFORM_LOCAL_NORMAL:
        member = v.uniformLocalNormal.data();
        break;
    case SEMANTIC_UNIFORM_WORLD_NORMAL:
        member = v.uniformWorldNormal.data();
        break;
    case SEMANTIC_SHADOW_CASCADE_MATRICES:
    case SEMANTIC_SHADOW_PROJECTION1:
    case SEMANTIC_SHADOW_PROJECTION2:
        linker->setCount(cascadeCount);
        break;
    default:
        if (semantic >= SEMANTIC_MIX1_TILING && semantic <= SEMANTIC_MIX5_TILING)
            member = v.mixTiling[static_cast<std::size_t>(semantic - SEMANTIC_MIX1_TILING)].data();
        break;
    }
    if (member != nullptr)
        linker->source = reinterpret_cast<std::uintptr_t>(member);
    return linker;
}

void IGraphics::clearPixelLights()
{
    shaderValues.pixelLightCount = 0;
}

void IGraphics::addPixelLight(const float* colors, const float* params, bool main)
{
    if (colors == nullptr || params == nullptr)
        return;
    ShaderValues& v = shaderValues;
    if (main) {
        std::copy_n(colors, pixelLightColorFloats, v.mainPixelLightColors.begin());
        std::copy_n(params, pixelLightParamFloats, v.mainPixelLightParams.begin());
        return;
    }
    if (v.pixelLightCount >= maxPixelLights)
        return;
    const auto at = static_cast<std::size_t>(v.pixelLightCount++);
    std::copy_n(colors, pixelLightColorFloats, v.pixelLightColors[at].begin());
    std::copy_n(params, pixelLightParamFloats, v.pixelLightParams[at].begin());
}

std::int32_t IGraphics::currentViewRecordOffset(bool second) const
{
    const CvGraphicsDriver* driver = getGraphicsDriver();
    const std::int32_t stride = driver != nullptr ? driver->blockSizes[BLOCK_GLOBAL] : 0;
    if (viewRecordOverride != -1)
        return stride * (3 * viewRecordCameras + viewRecordOverride);
    return stride * (3 * currentCameraIndex + (second ? 1 : 0));
}

void IGraphics::makeCascadeCurrent(int cascade, CvShader* shader)
{
    const int half = shadowMapSize / 2;
    // Quadrants: cascade 0 at (0, 0), 1 at (0, h), 2 at (h, h), 3 at (h, 0).
    static constexpr int quadrantX[cascadeCount] = { 0, 0, 1, 1 };
    static constexpr int quadrantY[cascadeCount] = { 0, 1, 1, 0 };
    const int quadrant = cascade >= 0 && cascade < cascadeCount ? cascade : 0;
    if (CvGraphicsDriver* driver = getGraphicsDriver())
        driver->setViewport(quadrantX[quadrant] * half, quadrantY[quadrant] * half, half, half, 0.0f, 1.0f);
    viewRecordOverride = cascade >= 0 && cascade < cascadeCount ? cascade : -1;
    BlockBinding& global = blockBindings[BLOCK_GLOBAL];
    global = { viewRecordBuffer_.get(), currentViewRecordOffset(false) };
    if (global.buffer != nullptr && shader != nullptr)
        global.buffer->bindToShader(shader, global.offset);
}

template <typename T> void IGraphics::append(ReleaseList<T>& list, std::unique_ptr<T> object)
{
    if (object == nullptr)
        return;
    std::lock_guard<Mutex> lock(list.mutex);
    list.objects.push_back(std::move(object));
}

template <typename T> void IGraphics::flush(ReleaseList<T>& list)
{
    std::lock_guard<Mutex> lock(list.mutex);
    // Deleting may release further objects of the same kind: take the list first.
    while (!list.objects.empty()) {
        std::vector<std::unique_ptr<T>> objects = std::move(list.objects);
        list.objects.clear();
        for (std::unique_ptr<T>& object : objects)
            object.reset();
    }
}

void IGraphics::releaseTexture(std::unique_ptr<CvTexture> object)
{
    append(textures_, std::move(object));
}

void IGraphics::releaseRenderable(std::unique_ptr<CvRenderableObject> object)
{
    append(renderables_, std::move(object));
}

void IGraphics::releaseIndexBuffer(std::unique_ptr<CvIndexBuffer> object)
{
    append(indexBuffers_, std::move(object));
}

void IGraphics::releaseUniformBuffer(std::unique_ptr<CvUniformBuffer> object)
{
    append(uniformBuffers_, std::move(object));
}

void IGraphics::releaseVertexBuffer(std::unique_ptr<CvBuffer> object)
{
    append(vertexBuffers_, std::move(object));
}

void IGraphics::releaseFramebuffer(std::unique_ptr<CvFramebuffer> object)
{
    append(framebuffers_, std::move(object));
}

void IGraphics::releasePipeline(std::unique_ptr<CvShaderPipeline> object)
{
    append(pipelines_, std::move(object));
}

void IGraphics::flushReleases()
{
    GraphicsLock lock;
    flush(vertexBuffers_);
    flush(indexBuffers_);
    flush(uniformBuffers_);
    flush(renderables_);
    flush(framebuffers_);
    flush(textures_);
    flush(pipelines_);
}

std::size_t IGraphics::pendingReleaseCount() const
{
    std::size_t count = 0;
    auto add = [&count](const auto& list) {
        std::lock_guard<Mutex> lock(list.mutex);
        count += list.objects.size();
    };
    add(vertexBuffers_);
    add(indexBuffers_);
    add(uniformBuffers_);
    add(renderables_);
    add(textures_);
    add(framebuffers_);
    add(pipelines_);
    return count;
}

void IGraphics::forgetUniformBuffer(const CvUniformBuffer* buffer)
{
    for (BlockBinding& binding : blockBindings) {
        if (binding.buffer == buffer)
            binding = {};
    }
}

void IGraphics::setScreenSizeValues(float invWidth, float invHeight, float halfInvWidth, float halfInvHeight)
{
    screenSizeValues_ = { invWidth, invHeight, halfInvWidth, halfInvHeight };
}
