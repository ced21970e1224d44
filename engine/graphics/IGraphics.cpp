/*
 * Runs the renderer's frame and owns what its parts share: the pass list, the shadow queues, the
 * per-frame buffers, the values shaders read and the lists of GPU objects awaiting deletion. setUp
 * builds the passes and then the options. Each frame, finalRender prepares the passes, writes the
 * camera records, sizes and fills the shared buffers, and only then draws. Shaders reach their
 * values through addresses that createUniformLinker hands out, so setters overwrite members in
 * place. Released objects stay queued until flushReleases deletes them under the graphics lock.
 */
#include "engine/graphics/IGraphics.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Stopwatch.h"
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
#include "engine/graphics/FrameGeometry.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/OptionSet.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderPassDeferredLighting.h"
#include "engine/graphics/RenderPassForwardLighting.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/RenderTextureData.h"
#include "engine/graphics/TextureData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// The uniform-block members among the built-in uniforms: block kind and byte offset.
struct BlockMember {
    std::uint8_t semantic;
    std::uint8_t blockKind;
    // Eight bits limit a member to the first 256 bytes of its block; the largest offset in the
    // table is 104.
    std::uint8_t offset;
};
// The BLOCK_GLOBAL offsets must agree with the record layout that writeCameraRecords fills: matrix
// at 0, position at 64, depth parameters at 80, time at 96 and the two gloss values at 100 and
// 104. Moving a field means changing both places.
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
    SEMANTIC_FOG_COLOR = 6,
    SEMANTIC_FOG_PARAMS = 7,
    SEMANTIC_LIGHT_MAP_MODIFIER = 16,
    SEMANTIC_CAMERA_DIRECTION = 21,
    SEMANTIC_CUBE_MAP_OFFSET_Y = 69,
    SEMANTIC_PIXEL_DIMS = 70,
    SEMANTIC_HALF_PIXEL_DIMS = 71,
    SEMANTIC_BLUR_WEIGHTS1 = 72,
    SEMANTIC_BLUR_WEIGHTS3 = 74,
    SEMANTIC_BLUR_OFFSETS1 = 75,
    SEMANTIC_BLUR_OFFSETS3 = 77,
    SEMANTIC_BLOOM_STRENGTH = 78,
    SEMANTIC_DOF_FOCUS = 79,
    SEMANTIC_DIR_TO_LIGHT = 84,
    SEMANTIC_LIGHT_COLOR = 85,
    SEMANTIC_LIGHT_STRENGTH = 86,
    SEMANTIC_LIGHT_FADE_PARAMS = 87,
    SEMANTIC_LIGHT_SPOT_PARAMS = 88,
    SEMANTIC_SHADOW_MAP_BIAS = 90,
    SEMANTIC_SSAO_RADIUS = 55,
    SEMANTIC_SSAO_INTENSITY = 56,
    SEMANTIC_SSAO_SCALE = 57,
    SEMANTIC_SSAO_BIAS = 58,
    SEMANTIC_SSAO_FADE_OUT = 59,
    SEMANTIC_CUSTOM_FIRST = 91,
    SEMANTIC_CUSTOM_LAST = 110,
    SEMANTIC_LIGHT_CATEGORY = 111,
    SEMANTIC_LIGHT_CATEGORIES = 112,
};

constexpr int blurVectorFloats = 4;
constexpr int customKinds = 4;

// The member of the custom values that a custom uniform code reads: N = 1..5 gives four
// codes (float, vec2, vec3, vec4) each.
const void* customValue(const IGraphics::ShaderValues& v, int semantic)
{
    // Code 96, for example, gives index 5, so n is 1 and the remainder 1 picks customVec2[1]. The
    // last code, 110, gives index 19 and so customVec4[4].
    const int index = semantic - SEMANTIC_CUSTOM_FIRST;
    const auto n = static_cast<std::size_t>(index / customKinds);
    switch (index % customKinds) {
    case 0:
        return &v.customFloat[n];
    case 1:
        return v.customVec2[n].data();
    case 2:
        return v.customVec3[n].data();
    default:
        return v.customVec4[n].data();
    }
}

// The bytes of the custom value that a custom uniform code reads.
std::size_t customValueBytes(int semantic)
{
    // The remainder is one less than the number of floats: code 98 gives 7 % 4 = 3, hence four
    // floats or 16 bytes.
    return sizeof(float) * static_cast<std::size_t>((semantic - SEMANTIC_CUSTOM_FIRST) % customKinds + 1);
}

// The quads of the quad buffer: near (z 0) and far (z 1), each four positions as a strip,
// then their texture coordinates (v flipped on OpenGL ES).
void writeQuads(float* out, bool flipV)
{
    // a is the v coordinate of the upper edge and b that of the lower one; flipping swaps 0 and 1
    // between them.
    const float a = flipV ? 1.0f : 0.0f;
    const float b = flipV ? 0.0f : 1.0f;
    for (int quad = 0; quad < 2; ++quad) {
        const float z = static_cast<float>(quad);
        const float positions[12] = { -1, 1, z, -1, -1, z, 1, 1, z, 1, -1, z };
        const float coords[8] = { 0, a, 0, b, 1, a, 1, b };
        std::memcpy(out, positions, sizeof positions);
        // Each quad takes 20 floats: 12 for positions, then 8 for coordinates. The coordinates
        // thus start 48 bytes into a quad and the far quad starts at byte 80, which the offsets
        // used by drawQuad and drawFullscreenQuad have to match.
        std::memcpy(out + 12, coords, sizeof coords);
        out += 20;
    }
}

// Two identity matrices in a row, because the transform block holds the transform at byte 0 and
// the normal matrix at byte 64.
constexpr float identityPair[32]
    = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// What a released block binding stood for.
enum : std::uint8_t { STANDS_FOR_NOTHING = 0, STANDS_FOR_VIEW_RECORDS = 1, STANDS_FOR_TRANSFORM = 2 };

} // namespace

// Returns the byte offset plus one, so that 0 is free to mean "not a block member" even though
// some members sit at offset 0. The camera position, code 19, gives 65 with BLOCK_GLOBAL; an
// unlisted code gives 0 and block kind 255.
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

namespace {

constexpr int noColorOutputVariant = 16;
constexpr int floatPositionVariant = 1;

// The stencil quads of the mask stack through built-in shader 0 with colour writes off. A quad
// that writes depth clears it: it lies on the far plane, so that what a clear sequence draws
// next is depth-tested against itself only; the others lie on the near plane.
void drawMaskQuad(CvFramebuffer* framebuffer, std::uint64_t stateWord, std::uint64_t keyWord0, std::uint64_t keyWord1)
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr || framebuffer == nullptr)
        return;
    const ShaderKey key { keyWord0, keyWord1 };
    // The last argument packs the framebuffer's layout code above six low bits for the variant.
    // Layout code 2 gives 2 * 64 + 1 + 16 = 145.
    CvShaderPipeline* pipeline = builtinPipeline(
        0, key, framebuffer->attachmentLayoutCode() * 64 + floatPositionVariant + noColorOutputVariant);
    if (pipeline == nullptr)
        return;
    PipelineStateRecord record;
    record.state = stateWord;
    const bool clearsDepth = (stateWord & PipelineState::DEPTH_WRITE) != 0;
    graphics->drawFullscreenQuad(clearsDepth ? IGraphics::QUAD_FAR : IGraphics::QUAD_NEAR, pipeline, record);
}

} // namespace

// Makes the shared objects that do not need the pass list; the passes come later, in setUp. The
// mask drawer and the two event listeners registered here point back at this object's code, and
// the destructor has to take them out again.
IGraphics::IGraphics()
{
    setMaskQuadDrawer(&drawMaskQuad);
    // Kept as a replaceable function so that replaceLightingPass can build the deferred pass
    // without naming its class.
    createDeferredPass = [] { return std::make_unique<RenderPassDeferredLighting>(); };
    // This scale serves only until the options are built: setUp hands it to the volumetric pass,
    // and buildOptionSets then overwrites the member with the scale of its default quality.
    volumetricShadowScale = graphicsDeviceFacts().tier < volumetricFullScaleTier ? lowTierVolumetricShadowScale : 0.5f;
    for (std::array<float, 16>& matrix : cascadeMatrices)
        matrix = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    setLightMapModifier(2.0f);
    shadowQueues_[0] = std::make_unique<RenderQueueUnorderedBatch>("shadow_map0", 0);
    shadowQueues_[1] = std::make_unique<RenderQueueUnorderedBatch>("shadow_map0_da", 0);
    if (CvGraphicsDriver* driver = getGraphicsDriver())
        driver->createSharedRenderable();
    createFrameResources();
    GlobalEvents::addEventListener(GlobalEvent::bootStaticTables, Functor(this, &IGraphics::setUpShadowMapQueues));
    GlobalEvents::addEventListener(GlobalEvent::graphicsReleased, Functor(this, &IGraphics::destroyShadowMapQueues));
}

// The mask drawer and the listeners go first, so no callback can reach an object that is partly
// torn down. The flush must come last: releasing only queues objects, and whatever the passes and
// the shared buffers put on the lists would otherwise not be deleted at this point.
IGraphics::~IGraphics()
{
    setMaskQuadDrawer(nullptr);
    GlobalEvents::removeListenersOf(this);
    passes_.clear();
    releaseFrameResources();
    flushReleases();
}

// Returns the per-frame shader inputs to neutral values and drops the plain pointers to the
// current layer, queue and camera, so that none is used after it has gone. Pixel lights are not
// touched here; clearPixelLights does that.
void IGraphics::resetFrameValues()
{
    ShaderValues& v = shaderValues;
    v.customFloat.fill(0.0f);
    for (auto& value : v.customVec2)
        value.fill(0.0f);
    for (auto& value : v.customVec3)
        value.fill(0.0f);
    for (auto& value : v.customVec4)
        value.fill(0.0f);
    v.textureCubeMapOffsetY = 0.0f;
    for (auto& tiling : v.mixTiling)
        tiling = { 1.0f, 1.0f };
    v.pointSize = 1.0f;
    currentLayer = nullptr;
    layer3D_ = nullptr;
    currentQueue = nullptr;
    currentCamera = nullptr;
}

// Returns a copy, so later option changes do not show in a block that was fetched earlier.
IGraphics::Settings IGraphics::getSettings() const
{
    Settings block;
    block.deferredLighting = deferredLighting;
    block.fogEnabled = fogEnabled;
    block.ambientOcclusion = ambientOcclusion;
    block.ssao = ssao;
    block.reflectionLevel = reflectionLevel;
    block.resolutionLevel = resolutionLevel;
    block.noNormalMaps = noNormalMaps;
    block.noReflectionMaps = noReflectionMaps;
    block.noSpecular = noSpecular;
    block.deferredPreferred = deferredPreferred;
    return block;
}

void IGraphics::setUp()
{
    // The shadow map compares on sampling wherever the driver has comparison samplers, so its
    // receivers must read it through one there.
    if (const CvGraphicsDriver* driver = getGraphicsDriver())
        shadowMapSamplerEnabled = driver->supportsShadowSamplers;
    // A list installed beforehand through setRenderPasses is kept as it is, and only an empty one
    // gets the standard passes.
    if (passes_.empty()) {
        auto volumetric = std::make_unique<RenderPassVolumetricShadows>();
        volumetric->setResolutionScale(volumetricShadowScale);
        passes_.push_back(std::move(volumetric));
        auto shadowMap = std::make_unique<RenderPassShadowMap>(shadowMapSize);
        for (int i = 0; i < 2; ++i) {
            // The queues can be missing, because destroyShadowMapQueues deletes them when the
            // graphics are released.
            if (RenderQueueUnorderedBatch* queue = shadowMapQueue(i))
                shadowMap->addQueue(i, queue);
        }
        passes_.push_back(std::move(shadowMap));
        // The lighting pass has to be the last one: mainRenderPass and replaceLightingPass take
        // the end of the list, and shadowPasses takes everything before it.
        passes_.push_back(std::make_unique<RenderPassForwardLighting>());
    }
    // Comes after the passes, because applying an option looks passes up by name and may replace
    // the last one.
    createOptions();
}

// Stores one cascade's values for two readers: the uniforms linked to these arrays, and
// writeViewRecords, which copies the matrix into a record of its own. An index out of range is
// ignored.
void IGraphics::setShadowCascade(int cascade, const std::array<float, 16>& matrix,
    const std::array<float, 3>& projection0, const std::array<float, 3>& projection1)
{
    if (cascade < 0 || cascade >= cascadeCount)
        return;
    const auto n = static_cast<std::size_t>(cascade);
    cascadeMatrices[n] = matrix;
    // The projection arrays are packed three floats per cascade, so cascade 2 fills elements 6 to
    // 8.
    std::copy(projection0.begin(), projection0.end(), cascadeProjectionScales.begin() + 3 * cascade);
    std::copy(projection1.begin(), projection1.end(), cascadeProjectionOffsets.begin() + 3 * cascade);
}

// Searches by actual type, unlike findRenderPass, which goes by class name, and gives null when a
// custom pass list has no such pass.
RenderPassShadowMap* IGraphics::shadowMapPass() const
{
    for (const std::unique_ptr<RenderPass>& pass : passes_) {
        if (auto* found = dynamic_cast<RenderPassShadowMap*>(pass.get()))
            return found;
    }
    return nullptr;
}

RenderPassVolumetricShadows* IGraphics::volumetricShadowsPass() const
{
    for (const std::unique_ptr<RenderPass>& pass : passes_) {
        if (auto* found = dynamic_cast<RenderPassVolumetricShadows*>(pass.get()))
            return found;
    }
    return nullptr;
}

CvTexture* IGraphics::getShadowMapTexture() const
{
    const RenderPassShadowMap* pass = shadowMapPass();
    return pass != nullptr ? pass->depthTexture() : nullptr;
}

// Serves both the first creation and the rebuilding after releaseFrameResources. Each object is
// checked for null before use, because the factory returns null for what the back-end does not
// provide.
void IGraphics::createFrameResources()
{
    GraphicsFactory* factory = getGraphicsFactory();
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (factory != nullptr) {
        quadBuffer_ = factory->createBuffer(BUFFER_USAGE_STATIC);
        if (quadBuffer_ != nullptr) {
            if (void* bytes = quadBuffer_->map(quadBufferBytes)) {
                std::memset(bytes, 0, quadBufferBytes);
                // Without a driver the coordinates are written the OpenGL way.
                writeQuads(static_cast<float*>(bytes), driver == nullptr || driver->isGlBackend());
                quadBuffer_->unmap();
            }
        }
        for (std::unique_ptr<CvRenderableObject>& renderable : quadRenderables_)
            renderable = factory->createRenderableObject();
        viewRecordBuffer_ = factory->createUniformBuffer(BLOCK_GLOBAL, BUFFER_USAGE_DYNAMIC);
        if (viewRecordBuffer_ != nullptr) {
            // Goes with the advanceRing call near the start of finalRender, which moves the ring
            // on once per frame.
            viewRecordBuffer_->setRingSize(3);
            // One zeroed record until the frame writes the cameras' records.
            const std::int32_t stride = driver != nullptr ? driver->blockSizes[BLOCK_GLOBAL] : 0;
            // Without a driver the stride is 0, and the block's raw size keeps the record from
            // being empty.
            const std::vector<std::uint8_t> zeros(
                static_cast<std::size_t>(std::max(stride, rawBlockSize(BLOCK_GLOBAL))));
            viewRecordBuffer_->setData(zeros.data(), static_cast<std::int32_t>(zeros.size()));
        }
        for (std::size_t slot = 0; slot < frameIndexBuffers_.size(); ++slot) {
            // Buffers that already exist are kept; only the slots emptied by a release are filled
            // again.
            if (frameIndexBuffers_[slot] == nullptr) {
                frameIndexBuffers_[slot] = factory->createIndexBuffer(BUFFER_USAGE_STREAM);
                if (frameIndexBuffers_[slot] != nullptr) {
                    frameIndexBuffers_[slot]->keepStorage = true;
                    // finalRender moves on to another slot each frame, so a buffer is mapped again
                    // only when the other slots have had their turn. That spacing is what allows
                    // mapping without asking for fresh storage.
                    frameIndexBuffers_[slot]->orphanOnMap = false;
                }
            }
            if (frameVertexBuffers_[slot] == nullptr) {
                frameVertexBuffers_[slot] = factory->createBuffer(BUFFER_USAGE_STREAM);
                if (frameVertexBuffers_[slot] != nullptr) {
                    frameVertexBuffers_[slot]->keepStorage = true;
                    frameVertexBuffers_[slot]->orphanOnMap = false;
                }
            }
        }
        transformBuffer_ = factory->createUniformBuffer(BLOCK_TRANSFORM, BUFFER_USAGE_STATIC);
        if (transformBuffer_ != nullptr) {
            auto copy = std::make_unique<float[]>(32);
            std::memcpy(copy.get(), identityPair, sizeof identityPair);
            // Ownership of the array passes to the buffer along with the function that frees it.
            // The array form of delete matches the array form of make_unique above.
            transformBuffer_->setClientData(copy.release(), [](void* data) { delete[] static_cast<float*>(data); });
            transformBuffer_->setData(transformBuffer_->clientData(), sizeof identityPair);
        }
    }
    // Bindings that named one of the two shared buffers before the release are pointed at the new
    // buffers. The others stay empty, and the note is cleared so that it is used once.
    for (std::size_t i = 0; i < blockBindings.size(); ++i) {
        if (standsFor_[i] == STANDS_FOR_VIEW_RECORDS)
            blockBindings[i].buffer = viewRecordBuffer_.get();
        else if (standsFor_[i] == STANDS_FOR_TRANSFORM)
            blockBindings[i].buffer = transformBuffer_.get();
        standsFor_[i] = STANDS_FOR_NOTHING;
    }
    resourcesReleased_ = false;
}

// Moves the shared GPU objects to the release lists, which leaves the members null for
// createFrameResources to fill again. The passes give up their own resources first. Nothing is
// deleted until flushReleases runs.
void IGraphics::releaseFrameResources()
{
    resourcesReleased_ = true;
    for (const std::unique_ptr<RenderPass>& pass : passes_)
        pass->releaseResources();
    for (std::size_t slot = 0; slot < frameIndexBuffers_.size(); ++slot) {
        releaseIndexBuffer(std::move(frameIndexBuffers_[slot]));
        releaseVertexBuffer(std::move(frameVertexBuffers_[slot]));
    }
    releaseVertexBuffer(std::move(quadBuffer_));
    for (std::unique_ptr<CvRenderableObject>& renderable : quadRenderables_)
        releaseRenderable(std::move(renderable));
    for (std::size_t i = 0; i < blockBindings.size(); ++i) {
        BlockBinding& binding = blockBindings[i];
        // This must happen while the two buffers are still held, since they are recognised by
        // address and are moved away below. The null test comes first because an empty binding
        // would otherwise equal a view record buffer that is itself null.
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

// Gives a linker the place its uniform is read from. A block member gets its offset plus one,
// together with its block kind; a value of this object gets its address and size. The linker keeps
// a plain address, so the linked members must stay where they are for as long as it is in use.
// Null means that there is no factory or that it made no linker.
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
    std::size_t memberBytes = 0;
    // Takes the address of its argument, so it may only be given members; a temporary would leave
    // the linker with a dangling address.
    const auto link = [&member, &memberBytes](const auto& value) {
        member = &value;
        memberBytes = sizeof value;
    };
    const auto linkRange = [&member, &memberBytes](const void* value, std::size_t bytes) {
        member = value;
        memberBytes = bytes;
    };
    ShaderValues& v = shaderValues;
    switch (semantic) {
    case SEMANTIC_GLOBAL_COLOR:
        link(v.globalColor);
        break;
    case SEMANTIC_GLOBAL_AMBIENT:
        link(v.globalAmbient);
        break;
    case SEMANTIC_SPECULAR_INTENSITY:
        link(v.specularIntensity);
        break;
    case SEMANTIC_GLOSSINESS:
    case SEMANTIC_GLOSSINESS_UNIFORM:
        link(v.glossiness);
        break;
    case SEMANTIC_PIXEL_LIGHT_COLORS:
        link(v.mainPixelLightColors);
        break;
    case SEMANTIC_PIXEL_LIGHT_PARAMS:
        link(v.mainPixelLightParams);
        break;
    case SEMANTIC_COLOR_OVERLAY:
        link(v.colorOverlay);
        break;
    case SEMANTIC_UNIFORM_LOCAL_NORMAL:
        link(v.uniformLocalNormal);
        break;
    case SEMANTIC_UNIFORM_WORLD_NORMAL:
        link(v.uniformWorldNormal);
        break;
    case SEMANTIC_SHADOW_CASCADE_MATRICES:
        // The three cascade uniforms are arrays, so the count has to be raised from the linker's
        // initial 1.
        linker->setCount(cascadeCount);
        linkRange(cascadeMatrices.data(), sizeof cascadeMatrices);
        break;
    case SEMANTIC_SHADOW_PROJECTION1:
        linker->setCount(cascadeCount);
        link(cascadeProjectionScales);
        break;
    case SEMANTIC_SHADOW_PROJECTION2:
        linker->setCount(cascadeCount);
        link(cascadeProjectionOffsets);
        break;
    case SEMANTIC_FOG_COLOR:
        link(v.fogColor);
        break;
    case SEMANTIC_FOG_PARAMS:
        link(v.fogParams);
        break;
    case SEMANTIC_LIGHT_MAP_MODIFIER:
        link(v.lightMapModifier);
        break;
    case SEMANTIC_CAMERA_DIRECTION:
        link(v.cameraDirection);
        break;
    case SEMANTIC_CUBE_MAP_OFFSET_Y:
        link(v.textureCubeMapOffsetY);
        break;
    case SEMANTIC_PIXEL_DIMS:
        link(v.pixelDims);
        break;
    case SEMANTIC_HALF_PIXEL_DIMS:
        link(v.halfPixelDims);
        break;
    case SEMANTIC_BLOOM_STRENGTH:
        link(v.bloomStrength);
        break;
    case SEMANTIC_DOF_FOCUS:
        link(v.dofFocus);
        break;
    case SEMANTIC_DIR_TO_LIGHT:
        link(v.deferredLightPosition);
        break;
    case SEMANTIC_LIGHT_COLOR:
        link(v.deferredLightColor);
        break;
    case SEMANTIC_LIGHT_STRENGTH:
        link(v.deferredLightStrengths);
        break;
    case SEMANTIC_LIGHT_FADE_PARAMS:
        link(v.deferredLightFade);
        break;
    case SEMANTIC_LIGHT_SPOT_PARAMS:
        link(v.deferredLightSpot);
        break;
    case SEMANTIC_SHADOW_MAP_BIAS:
        link(v.shadowMapBias);
        break;
    case SEMANTIC_LIGHT_CATEGORY:
        link(v.lightCategory);
        break;
    case SEMANTIC_LIGHT_CATEGORIES:
        link(v.deferredLightCategories);
        break;
    case SEMANTIC_SSAO_RADIUS:
        link(v.ssaoRadius);
        break;
    case SEMANTIC_SSAO_INTENSITY:
        link(v.ssaoIntensity);
        break;
    case SEMANTIC_SSAO_SCALE:
        link(v.ssaoScale);
        break;
    case SEMANTIC_SSAO_BIAS:
        link(v.ssaoBias);
        break;
    case SEMANTIC_SSAO_FADE_OUT:
        link(v.ssaoFadeOut);
        break;
    default:
        if (semantic >= SEMANTIC_MIX1_TILING && semantic <= SEMANTIC_MIX5_TILING)
            link(v.mixTiling[static_cast<std::size_t>(semantic - SEMANTIC_MIX1_TILING)]);
        else if (semantic >= SEMANTIC_BLUR_WEIGHTS1 && semantic <= SEMANTIC_BLUR_WEIGHTS3) {
            // Each code starts one four-float vector further on: code 73 starts at float 4. The
            // size runs to the end of the array, not just over one vector, so a uniform spanning
            // several vectors stays within the stated bytes.
            const std::size_t first = blurVectorFloats * static_cast<std::size_t>(semantic - SEMANTIC_BLUR_WEIGHTS1);
            linkRange(v.blurWeights.data() + first, (v.blurWeights.size() - first) * sizeof(float));
        } else if (semantic >= SEMANTIC_BLUR_OFFSETS1 && semantic <= SEMANTIC_BLUR_OFFSETS3) {
            const std::size_t first = blurVectorFloats * static_cast<std::size_t>(semantic - SEMANTIC_BLUR_OFFSETS1);
            linkRange(v.blurOffsets.data() + first, (v.blurOffsets.size() - first) * sizeof(float));
        } else if (semantic >= SEMANTIC_CUSTOM_FIRST && semantic <= SEMANTIC_CUSTOM_LAST)
            linkRange(customValue(v, semantic), customValueBytes(semantic));
        break;
    }
    // Only a value of this object replaces the source set above. Block members keep their offset,
    // and a code that is neither keeps 0.
    if (member != nullptr) {
        linker->source = reinterpret_cast<std::uintptr_t>(member);
        linker->sourceBytes = memberBytes;
    }
    return linker;
}

// Resets the count only. The main light's values and the old entries remain in memory, and the
// next lights added overwrite the entries from the start.
void IGraphics::clearPixelLights()
{
    shaderValues.pixelLightCount = 0;
}

// The main light has its own slot, which each call overwrites without counting it. Other lights
// are appended until maxPixelLights is reached, after which they are dropped, so the order of
// calls decides which ones are kept.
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

std::int32_t IGraphics::viewRecordStride() const
{
    const CvGraphicsDriver* driver = getGraphicsDriver();
    return driver != nullptr ? driver->blockSizes[BLOCK_GLOBAL] : 0;
}

// Three records belong to each camera, and the cascade records follow those of the last camera.
// With two cameras and a stride of 256, the second record of camera 1 lies at (3 * 1 + 1) * 256 =
// 1024 and cascade 2 at (3 * 2 + 2) * 256 = 2048. An override other than -1 takes precedence over
// the camera.
std::int32_t IGraphics::currentViewRecordOffset(bool second) const
{
    const std::int32_t stride = viewRecordStride();
    if (viewRecordOverride != -1)
        return stride * (3 * viewRecordCameras + viewRecordOverride);
    std::int32_t index = currentCameraIndex;
    if (currentCamera != nullptr) {
        index = currentCamera->listPosition();
        if (index < 0) {
            // A camera outside the frame's list has no records: the first ones stand in.
            if (!loggedMissingCamera_)
                KM_LOG_ERROR("IGraphics::currentViewRecordOffset - the camera is not in the frame's list");
            // Remembered so that the message appears once and not on each lookup.
            loggedMissingCamera_ = true;
            return 0;
        }
    }
    return stride * (3 * index + (second ? 1 : 0));
}

// A null camera and one outside the list both get the records of the first camera, here without a
// message.
std::int32_t IGraphics::viewRecordOffset(const RenderCamera* camera) const
{
    const std::int32_t index = camera != nullptr ? std::max(camera->listPosition(), 0) : 0;
    return viewRecordStride() * 3 * index;
}

// The basis is the third of a camera's records, so with a stride of 256 camera 1 has it at (3 + 2)
// * 256 = 1280.
std::int32_t IGraphics::viewBasisOffset(const RenderCamera* camera) const
{
    const std::int32_t index = camera != nullptr ? std::max(camera->listPosition(), 0) : 0;
    return viewRecordStride() * (3 * index + 2);
}

// The camera count is stored because currentViewRecordOffset needs it to find where the cascade
// records begin. The storage only grows here, and a stride of 0, as without a driver, reserves
// nothing.
void IGraphics::reserveViewRecords(std::int32_t records, std::int32_t cameras)
{
    viewRecordCameras = cameras;
    const std::int32_t stride = viewRecordStride();
    const std::size_t bytes = static_cast<std::size_t>(std::max(records, 0)) * static_cast<std::size_t>(stride);
    if (viewRecordData_.size() < bytes)
        viewRecordData_.resize(bytes, 0);
}

namespace {

constexpr int recordMatrixBytes = 64;
constexpr int recordPositionOffset = 64;
constexpr int recordDepthOffset = 80;
constexpr int recordBasisTailOffset = 88;
constexpr int recordTimeOffset = 96;
constexpr int recordGlossAddOffset = 100;
constexpr int recordGlossMultiplyOffset = 104;

// Copies float by float with memcpy, since a byte address in a record carries no promise of float
// alignment.
void putFloats(std::uint8_t* at, std::initializer_list<float> values)
{
    for (float value : values) {
        std::memcpy(at, &value, sizeof value);
        at += sizeof value;
    }
}

// Fills one camera's three records, each a stride apart. The first holds the projection and
// transform matrix, the second the other matrix with the position set to the origin, and the
// third, in place of a matrix, the right and up vectors scaled by the half extents and the negated
// forward vector. Time and gloss go into all three, so a shader finds them whichever record is
// bound.
void writeCameraRecords(std::uint8_t* record, std::int32_t stride, const RenderCamera& camera, float hx, float hy,
    float time, float glossAdd, float glossMultiply)
{
    const float n = camera.nearDistance;
    const float f = camera.farDistance;
    const float p = camera.projectionP;
    const float q = camera.projectionQ;
    const float span = f - n;
    // The pair maps a depth c to c * depthA + depthB. With near 1, far 11, p -1.2 and q -2.2 both
    // come to about 0.083, which takes c = -1 to 0 and c = 11 to 1. A zero p or an empty depth
    // range gives 0 where the division would not be finite.
    const float depthA = p * span != 0.0f ? -1.0f / (p * span) : 0.0f;
    const float depthB = (p * span != 0.0f ? q / (p * span) : 0.0f) - (span != 0.0f ? n / span : 0.0f);
    const auto& pos = camera.worldPosition;
    for (int r = 0; r < 3; ++r) {
        std::uint8_t* at = record + static_cast<std::ptrdiff_t>(r) * stride;
        // Cleared before the fields are written, because the stride may be larger than they are
        // and the buffer is reused from frame to frame.
        std::memset(at, 0, static_cast<std::size_t>(stride));
        if (r == 0)
            std::memcpy(at, camera.projectionTransform.data(), recordMatrixBytes);
        else if (r == 1)
            std::memcpy(at, camera.secondMatrix.data(), recordMatrixBytes);
        else
            putFloats(at,
                { camera.right[0] * hx, camera.right[1] * hx, camera.right[2] * hx, 0, camera.up[0] * hy,
                    camera.up[1] * hy, camera.up[2] * hy, 0, -camera.forward[0], -camera.forward[1], -camera.forward[2],
                    0, 0, 0, 0, 0 });
        if (r == 1)
            putFloats(at + recordPositionOffset, { 0, 0, 0, 1 });
        else
            putFloats(at + recordPositionOffset, { pos[0], pos[1], pos[2], 1 });
        putFloats(at + recordDepthOffset, { depthA, depthB });
        if (r == 2)
            putFloats(at + recordBasisTailOffset, { 0, 0.5f });
        putFloats(at + recordTimeOffset, { time });
        putFloats(at + recordGlossAddOffset, { glossAdd });
        putFloats(at + recordGlossMultiplyOffset, { glossMultiply });
    }
}

} // namespace

// Rebuilds the records of the frame's cameras and of the cascades in one array and hands it to the
// uniform buffer. The camera list must be complete by now, since the offsets other methods compute
// come from list positions and from the count stored here.
void IGraphics::writeViewRecords()
{
    const std::vector<RenderCamera*>& cameras = cameraList();
    const auto count = static_cast<std::int32_t>(cameras.size());
    // Two cameras and four cascades need 3 * 2 + 4 = 10 records.
    reserveViewRecords(3 * count + cascadeCount, count);
    const std::int32_t stride = viewRecordStride();
    if (stride <= 0 || viewRecordData_.empty())
        return;
    // The world camera's view-plane half extents scale every camera's basis record.
    const RenderCamera* world = count > 0 ? cameras[0] : nullptr;
    const float hx = world != nullptr ? world->halfExtentX : 1.0f;
    const float hy = world != nullptr ? world->halfExtentY : 1.0f;
    for (std::int32_t i = 0; i < count; ++i) {
        // An empty list position is passed over but keeps its place, so the records of later
        // cameras do not shift.
        if (cameras[static_cast<std::size_t>(i)] == nullptr)
            continue;
        writeCameraRecords(viewRecordData_.data() + static_cast<std::ptrdiff_t>(3 * i) * stride, stride,
            *cameras[static_cast<std::size_t>(i)], hx, hy, time, glossAdd, glossMultiply);
    }
    for (int n = 0; n < cascadeCount; ++n) {
        std::uint8_t* at = viewRecordData_.data() + static_cast<std::ptrdiff_t>(3 * count + n) * stride;
        // A cascade record gets only the matrix, the time and the gloss values; its position and
        // depth parameters stay zero.
        std::memset(at, 0, static_cast<std::size_t>(stride));
        std::memcpy(at, cascadeMatrices[static_cast<std::size_t>(n)].data(), recordMatrixBytes);
        putFloats(at + recordTimeOffset, { time });
        putFloats(at + recordGlossAddOffset, { glossAdd });
        putFloats(at + recordGlossMultiplyOffset, { glossMultiply });
    }
    if (viewRecordBuffer_ != nullptr)
        viewRecordBuffer_->setData(viewRecordData_.data(), static_cast<std::int32_t>(viewRecordData_.size()));
}

// Directs drawing at one quarter of the shadow map and binds that cascade's record. With a map of
// 2048 each quarter is 1024 wide, and cascade 2 starts at (1024, 1024). An index out of range ends
// the override, so the camera's record is used again, and sets the viewport to the first quarter.
void IGraphics::makeCascadeCurrent(int cascade, CvShader* shader)
{
    const int half = shadowMapSize / 2;
    // Quadrants: cascade 0 at (0, 0), 1 at (0, h), 2 at (h, h), 3 at (h, 0).
    static constexpr int quadrantX[cascadeCount] = { 0, 0, 1, 1 };
    static constexpr int quadrantY[cascadeCount] = { 0, 1, 1, 0 };
    const int quadrant = cascade >= 0 && cascade < cascadeCount ? cascade : 0;
    if (CvGraphicsDriver* driver = getGraphicsDriver())
        driver->setViewport(quadrantX[quadrant] * half, quadrantY[quadrant] * half, half, half, 0.0f, 1.0f);
    // Has to be set before the binding below, because currentViewRecordOffset reads it.
    viewRecordOverride = cascade >= 0 && cascade < cascadeCount ? cascade : -1;
    BlockBinding& global = blockBindings[BLOCK_GLOBAL];
    global = { viewRecordBuffer_.get(), currentViewRecordOffset(false) };
    if (global.buffer != nullptr && shader != nullptr)
        global.buffer->bindToShader(shader, global.offset);
}

// Null objects are dropped here, so callers can pass on a member that was perhaps never created.
// The lock lets releases come from other threads while a flush is pending.
template <typename T> void IGraphics::append(ReleaseList<T>& list, std::unique_ptr<T> object)
{
    if (object == nullptr)
        return;
    std::lock_guard<Mutex> lock(list.mutex);
    list.objects.push_back(std::move(object));
}

template <typename T> void IGraphics::flush(ReleaseList<T>& list)
{
    // The lock is held while objects are deleted, and a destructor may come back through append to
    // the same list. Mutex therefore has to be of a kind that the same thread can lock again.
    std::lock_guard<Mutex> lock(list.mutex);
    // Deleting may release further objects of the same kind: take the list first.
    while (!list.objects.empty()) {
        std::vector<std::unique_ptr<T>> objects = std::move(list.objects);
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly before destructors can append to it. The outer loop then picks up what they
        // added.
        list.objects.clear();
        for (std::unique_ptr<T>& object : objects)
            object.reset();
    }
}

// Like the other release methods, this only takes ownership and queues the object; the deletion
// happens in the next flushReleases.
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

// Holds the graphics lock for all the deletions. Renderables and framebuffers go before textures,
// so a framebuffer queued together with its textures is deleted first. If a destructor queues an
// object on a list that has already been handled, that object waits for the next call.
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

// Locks one list after another, so while other threads are releasing objects the sum is not the
// state at a single moment.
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

// Bindings hold plain pointers, so this has to be called before a bound buffer is destroyed. The
// whole binding is reset, offset included.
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

// ---- values of the shaders ------------------------------------------------------------------------

namespace {

constexpr float byteScale = 1.0f / 255.0f;
constexpr float minLightMapStrength = 0.001f;
constexpr float fullLightMapStrength = 0.999f;
constexpr float linearFogMode = 0.0f;
constexpr float exponentialFogMode = 2.0f;
constexpr float squaredFogMode = 3.0f;

// Picks the byte that starts at the given bit and scales it to the range 0 to 1.
float byteAt(std::uint32_t value, int shift)
{
    return static_cast<float>((value >> shift) & 0xFFu) * byteScale;
}

} // namespace

// An unset hook counts as not quitting.
bool IGraphics::quitRequested()
{
    const GraphicsPlatformHooks& hooks = graphicsPlatformHooks();
    return hooks.isQuitting && hooks.isQuitting();
}

void IGraphics::setAmbientColor(float red, float green, float blue)
{
    shaderValues.globalAmbient = { red, green, blue };
}

void IGraphics::setGlobalColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float alpha)
{
    shaderValues.globalColor = { red * byteScale, green * byteScale, blue * byteScale, alpha };
}

// Red is in the highest byte and alpha in the lowest: 0xFF800040 gives red 1, green about 0.50,
// blue 0 and alpha about 0.25.
void IGraphics::setGlobalColorPacked(std::uint32_t rgba)
{
    shaderValues.globalColor = { byteAt(rgba, 24), byteAt(rgba, 16), byteAt(rgba, 8), byteAt(rgba, 0) };
}

// The colour is stored multiplied by its alpha: 0xFF000080 gives red and alpha both about 0.50,
// with green and blue 0.
void IGraphics::setColorOverlay(std::uint32_t rgba)
{
    const float a = byteAt(rgba, 0);
    shaderValues.colorOverlay = { byteAt(rgba, 24) * a, byteAt(rgba, 16) * a, byteAt(rgba, 8) * a, a };
}

// Tells the owners and listeners only when fog goes on or off. Callers must pass the state from
// before their change and have updated fogEnabled already. A new colour or distance for active fog
// is signalled by fogChanged alone.
void IGraphics::notifyFogChange(bool wasOn)
{
    if (wasOn == fogEnabled)
        return;
    RenderOwner::forEachLive([](RenderOwner& owner) { owner.onFogSettingsChanged(); });
    dispatch(GRAPHICS_EVENT_FOG_CHANGED);
}

void IGraphics::setLinearFog(std::uint32_t rgb, float start, float end)
{
    const bool wasOn = fogEnabled;
    shaderValues.fogColor = { byteAt(rgb, 16), byteAt(rgb, 8), byteAt(rgb, 0), 1.0f };
    const float span = end - start;
    // The reciprocal is computed here once: start 10 and end 60 store 0.02. Equal distances store
    // 0 instead of dividing by zero.
    shaderValues.fogParams = { start, end, span != 0.0f ? 1.0f / span : linearFogMode };
    fogEnabled = true;
    fogChanged = true;
    notifyFogChange(wasOn);
}

void IGraphics::setExponentialFog(std::uint32_t rgb, bool squared, float density)
{
    const bool wasOn = fogEnabled;
    // Only the three colour components are written; the fourth keeps its value.
    shaderValues.fogColor[0] = byteAt(rgb, 16);
    shaderValues.fogColor[1] = byteAt(rgb, 8);
    shaderValues.fogColor[2] = byteAt(rgb, 0);
    // The first component tells the two curves apart, 2 for the plain and 3 for the squared one,
    // and the density follows it.
    shaderValues.fogParams = { squared ? squaredFogMode : exponentialFogMode, density, 0.0f };
    fogEnabled = true;
    fogChanged = true;
    notifyFogChange(wasOn);
}

void IGraphics::disableFog()
{
    if (!fogEnabled)
        return;
    fogEnabled = false;
    fogChanged = true;
    notifyFogChange(true);
}

// Holds one acquired texture at a time. The previous one is released before the new one is
// requested, an empty name just clears the map, and the change event goes out even if the new map
// cannot be had, because the old one is gone by then.
void IGraphics::setEnvironmentMap(std::string_view name)
{
    if (name == environmentMapName_)
        return;
    TextureData* held = environmentMap_.get();
    if (held != nullptr && held != emptyTextureData())
        held->release();
    environmentMap_.reset();
    environmentMapName_ = std::string(name);
    if (!name.empty()) {
        TextureData* acquired = TextureData::acquire(name);
        if (acquired == nullptr) {
            KM_LOG_ERROR("IGraphics::setEnvironmentMap - the cube map %s cannot be had", environmentMapName_.c_str());
            // The name is cleared on failure so that a later call with the same name tries again
            // and is not stopped by the comparison at the top.
            environmentMapName_.clear();
        } else {
            environmentMap_.set(acquired);
        }
    }
    dispatch(GRAPHICS_EVENT_ENVIRONMENT_CHANGED);
}

// Null means either that no map is set or that the map's data has no GPU texture at the moment.
CvTexture* IGraphics::getEnvironmentMap() const
{
    const TextureData* map = environmentMap_.get();
    return map != nullptr ? map->texture : nullptr;
}

// Turns a strength x into 1 / x - 1: 0.5 gives 1 and 0.25 gives 3. The lower bound of 0.001 keeps
// the result finite, at 999 at most. Strengths above 0.999 give 0, which includes the 2.0 set by
// the constructor, while lightMapStrength keeps the strength itself.
void IGraphics::setLightMapModifier(float value)
{
    const float x = std::max(value, minLightMapStrength);
    lightMapStrength = x;
    shaderValues.lightMapModifier = x <= fullLightMapStrength ? 1.0f / x - 1.0f : 0.0f;
}

void IGraphics::setBlurKernel(const float* weights, const float* offsets, int count, float radius)
{
    // The radius alone identifies a kernel here. New weights passed with an unchanged radius are
    // not taken over, so different kernels need different radii.
    if (radius == blurKernelRadius)
        return;
    blurKernelRadius = radius;
    // A count beyond the arrays is cut to blurEntries, and a negative one copies nothing.
    const int copied = std::clamp(count, 0, blurEntries);
    // Entries past the kernel are zero, so a shorter kernel never reads an older one's taps.
    shaderValues.blurWeights.fill(0.0f);
    shaderValues.blurOffsets.fill(0.0f);
    if (weights != nullptr)
        std::copy_n(weights, copied, shaderValues.blurWeights.begin());
    if (offsets != nullptr)
        std::copy_n(offsets, copied, shaderValues.blurOffsets.begin());
}

void IGraphics::setBlurKernel(const BlurKernel& kernel)
{
    // The smaller of the two sizes is passed on, so neither array is read past its end.
    setBlurKernel(kernel.weights.data(), kernel.offsets.data(),
        static_cast<int>(std::min(kernel.weights.size(), kernel.offsets.size())), kernel.radius);
}

// ---- the frame ----------------------------------------------------------------------------------

void IGraphics::setCurrentCamera(RenderCamera* camera)
{
    // The pointer is stored even when there is no record buffer; only the binding is skipped then.
    // The binding is noted here and not yet given to a shader.
    currentCamera = camera;
    if (viewRecordBuffer_ == nullptr)
        return;
    // While a shadow cascade is being drawn its record stays bound: the queues drawn into
    // the map still name their layer's camera.
    const std::int32_t offset = viewRecordOverride != -1 ? currentViewRecordOffset(false) : viewRecordOffset(camera);
    blockBindings[BLOCK_GLOBAL] = { viewRecordBuffer_.get(), offset };
}

// The answer changes when finalRender moves to the next slot, so the pointer is good for the
// current frame only.
CvIndexBuffer* IGraphics::getFrameIndexBuffer() const
{
    return frameIndexBuffers_[static_cast<std::size_t>(frameSlot_)].get();
}

CvBuffer* IGraphics::getFrameVertexBuffer() const
{
    return frameVertexBuffers_[static_cast<std::size_t>(frameSlot_)].get();
}

RenderPass* IGraphics::mainRenderPass() const
{
    return passes_.empty() ? nullptr : passes_.back().get();
}

std::vector<RenderPass*> IGraphics::shadowPasses() const
{
    std::vector<RenderPass*> list;
    // Written as i + 1 < size because size - 1 would wrap to a huge number for an empty list.
    for (std::size_t i = 0; i + 1 < passes_.size(); ++i)
        list.push_back(passes_[i].get());
    return list;
}

// Destroys the previous passes. The lighting pass must be the last of the new list, as
// mainRenderPass takes whatever stands there.
void IGraphics::setRenderPasses(std::vector<std::unique_ptr<RenderPass>> passes)
{
    passes_ = std::move(passes);
}

RenderQueueUnorderedBatch* IGraphics::shadowMapQueue(int index) const
{
    return index >= 0 && index < 2 ? shadowQueues_[static_cast<std::size_t>(index)].get() : nullptr;
}

void IGraphics::setUpShadowMapQueues(Event* /*event*/)
{
    constexpr std::uint32_t depthWriteTestLess = 7;
    constexpr std::uint32_t lowBits = 0x1F;
    for (const std::unique_ptr<RenderQueueUnorderedBatch>& queue : shadowQueues_) {
        if (queue == nullptr)
            continue;
        queue->pipelineGroup = 1;
        // Replaces the low five bits and keeps the rest: a word of 0x3E becomes 0x20 | 7 = 0x27.
        queue->pipelineWord = (queue->pipelineWord & ~lowBits) | depthWriteTestLess;
        queue->setProgram(0, 0);
    }
}

void IGraphics::destroyShadowMapQueues(Event* /*event*/)
{
    // The passes hold the queues by plain pointer, so the queues are taken out of them before the
    // loop below deletes them.
    for (RenderPass* pass : shadowPasses()) {
        for (const std::unique_ptr<RenderQueueUnorderedBatch>& queue : shadowQueues_)
            pass->removeQueue(queue.get());
    }
    for (std::unique_ptr<RenderQueueUnorderedBatch>& queue : shadowQueues_)
        queue.reset();
}

// Passes changed settings on to the parts that keep copies of them. The owners are visited only
// when a factor differs from the one last seen, which spares a walk over all of them in an
// ordinary frame.
void IGraphics::update(float deltaSeconds)
{
    time += deltaSeconds;
    // Wraps at -2, so it never takes -1 ("never").
    frameCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(frameCounter) + 1u);
    // The unsigned addition above carries the counter past the largest positive value without
    // signed overflow; it then climbs through the negative numbers until this test sends it back
    // to 0.
    if (frameCounter == -2)
        frameCounter = 0;
    if (specularFactor != seenSpecularFactor) {
        seenSpecularFactor = specularFactor;
        const float factor = specularFactor;
        RenderOwner::forEachLive([factor](RenderOwner& owner) { owner.updateSpecular(factor); });
    }
    if (glossMultiply != seenGlossMultiply || glossAdd != seenGlossAdd) {
        seenGlossMultiply = glossMultiply;
        seenGlossAdd = glossAdd;
        const float multiply = glossMultiply;
        const float add = glossAdd;
        RenderOwner::forEachLive([multiply, add](RenderOwner& owner) { owner.setGlossFactors(multiply, add); });
    }
    // However often the flag was raised since the last update, the caches are reset and the event
    // is sent once. The caches go first, so listeners do not meet old shadow data.
    if (shadowsInvalidated) {
        if (RenderPassVolumetricShadows* volumetric = volumetricShadowsPass())
            volumetric->resetCaches();
        dispatch(GRAPHICS_EVENT_SHADOWS_REBUILT);
        shadowsInvalidated = false;
    }
}

// Maps the frame's two shared buffers, lets the passes write into them one after another, and
// unmaps them before anything is drawn. The byte counts must come from countGeometry calls on the
// same passes in the same frame, since they fix the size of the mapping.
void IGraphics::writeFrameGeometry(std::int32_t indexBytes, std::int32_t vertexBytes)
{
    CvIndexBuffer* indices = getFrameIndexBuffer();
    CvBuffer* vertices = getFrameVertexBuffer();
    // The extra bytes at the end hold the view-plane grids, so the vertex buffer is mapped even
    // when the passes have no vertices.
    const std::int32_t mappedVertexBytes = vertexBytes + reservedVertexBytes;
    lastMappedVertexBytes_ = mappedVertexBytes;
    auto* indexBase
        = indices != nullptr && indexBytes >= 1 ? static_cast<std::uint8_t*>(indices->map(indexBytes)) : nullptr;
    if (indices != nullptr && indexBytes >= 1 && indexBase == nullptr)
        KM_LOG_ERROR("finalRender index buffer returned zero, force crash");
    auto* vertexBase = vertices != nullptr ? static_cast<std::uint8_t*>(vertices->map(mappedVertexBytes)) : nullptr;
    if (vertices != nullptr && vertexBase == nullptr)
        KM_LOG_ERROR("finalRender vertex buffer returned zero, force crash");
    // A missing map leaves the shared-buffer records unwritten: they draw nothing this frame.
    std::uint8_t* writeIndices = vertexBase != nullptr ? indexBase : nullptr;
    // Vertices are written if the indices could be mapped or none were needed. With indexBytes 0
    // they therefore still go in, while a failed index map suppresses both.
    std::uint8_t* writeVertices = indexBase != nullptr || indexBytes == 0 ? vertexBase : nullptr;
    std::int32_t indexOffset = 0;
    std::int32_t vertexOffset = 0;
    // The two offsets are passed on from pass to pass, so each one continues where the one before
    // stopped. The passes run in the same order as for the counting in finalRender.
    for (RenderPass* pass : frameTexturePasses_)
        pass->writeGeometry(indices, vertices, indexOffset, vertexOffset, writeIndices, writeVertices);
    for (const std::unique_ptr<RenderPass>& pass : passes_)
        pass->writeGeometry(indices, vertices, indexOffset, vertexOffset, writeIndices, writeVertices);
    if (vertexBase != nullptr) {
        // Zeroed first, so the place of a camera that does not exist holds zeros and not old data.
        std::memset(vertexBase + vertexBytes, 0, reservedVertexBytes);
        writeViewPlaneGrids(vertexBase + vertexBytes);
    }
    if (indexBase != nullptr)
        indices->unmap();
    if (vertexBase != nullptr)
        vertices->unmap();
}

// Writes nine points, 27 floats, as three rows from y1 down to y0 with x running from x0 to x1 in
// each. The plane lies one forward vector behind the stored position. The middle row and column
// are always at 0, so they are midway only if the given limits are symmetric.
void IGraphics::computeViewPlaneGrid(const RenderCamera& camera, float* out, float x0, float x1, float y0, float y1)
{
    const std::array<float, 3>& p = camera.worldPosition;
    const std::array<float, 3>& f = camera.forward;
    const std::array<float, 3> base { p[0] - f[0], p[1] - f[1], p[2] - f[2] };
    for (const float y : { y1, 0.0f, y0 }) {
        for (const float x : { x0, 0.0f, x1 }) {
            for (std::size_t c = 0; c < 3; ++c)
                *out++ = base[c] + x * camera.right[c] + y * camera.up[c];
        }
    }
}

// The address moves on only after a grid has been written, so if the world layer has no camera,
// the grid of the screen layer's camera takes the first place.
void IGraphics::writeViewPlaneGrids(std::uint8_t* at) const
{
    const GraphicsHostHooks& hooks = graphicsHostHooks();
    std::array<float, viewPlaneGridPoints * 3> grid {};
    for (const std::function<RenderCamera*()>* cameraOf : { &hooks.worldLayerCamera, &hooks.screenLayerCamera }) {
        // The hook itself may be unset, which is tested before it is called.
        const RenderCamera* camera = *cameraOf ? (*cameraOf)() : nullptr;
        if (camera == nullptr)
            continue;
        const float hx = camera->halfExtentX;
        const float hy = camera->halfExtentY;
        computeViewPlaneGrid(*camera, grid.data(), -hx, hx, -hy, hy);
        // The mapped bytes need not be aligned for floats.
        std::memcpy(at, grid.data(), viewPlaneGridBytes);
        at += viewPlaneGridBytes;
    }
}

// Covers the screen in black while a view size transition is running. A start of -1 means that no
// blackout has begun; the first frame with the flag set notes the time, and once more than two
// seconds have passed the method clears the flag itself.
void IGraphics::drawBlackout()
{
    constexpr double blackoutSeconds = 2.0;
    constexpr std::uint32_t opaqueBlack = 255;
    constexpr std::uint64_t blackoutWord = 0x5E;
    if (!viewSizeTransition) {
        blackoutStart_ = -1.0;
        return;
    }
    const TimeValue clock = Stopwatch::now();
    const double now = static_cast<double>(clock.seconds) + static_cast<double>(clock.microseconds) * 1e-6;
    if (blackoutStart_ < 0.0)
        blackoutStart_ = now;
    if (now - blackoutStart_ > blackoutSeconds) {
        viewSizeTransition = false;
        blackoutStart_ = -1.0;
        return;
    }
    CvFramebuffer* target = getCurrentFramebuffer();
    // The packed value 255 has only the alpha byte set, so the colour is black with alpha 1. It
    // remains the global colour after the draw.
    setGlobalColorPacked(opaqueBlack);
    ShaderKey key;
    key.w0 |= (1ull << KeyBit::SKIP_TRANSFORM_ENABLED) | (1ull << KeyBit::GLOBAL_COLOR);
    const int layout = target != nullptr ? target->attachmentLayoutCode() : 0;
    CvShaderPipeline* pipeline = builtinPipeline(0, key, layout * 64 + 1);
    PipelineStateRecord record;
    record.state = blackoutWord | (std::uint64_t { 255 } << PipelineState::STENCIL_WRITE_MASK_SHIFT)
        | (std::uint64_t { PipelineState::COMPARE_ALWAYS } << PipelineState::STENCIL_COMPARE_SHIFT);
    if (pipeline != nullptr)
        drawFullscreenQuad(QUAD_NEAR, pipeline, record);
}

// Draws one frame. The stages depend on each other: preparing comes before the records and the
// counting, counting before mapping, and writing and uploading before the command buffer in which
// the passes render.
void IGraphics::finalRender()
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (driver != nullptr)
        driver->beginFrame();
    // Must precede the first write to the buffer in this frame, which writeViewRecords makes
    // below.
    if (viewRecordBuffer_ != nullptr)
        viewRecordBuffer_->advanceRing();
    // Collected once and kept for the whole frame, so counting, writing, uploading and rendering
    // visit the same passes in the same order even if the active set changes meanwhile.
    frameTexturePasses_ = RenderTextureData::activeRenderPasses();
    frameTexturePasses_.insert(frameTexturePasses_.end(), textureRenderPasses.begin(), textureRenderPasses.end());
    for (RenderPass* pass : frameTexturePasses_)
        pass->prepareFrame();
    for (const std::unique_ptr<RenderPass>& pass : passes_)
        pass->prepareFrame();
    // Written after the preparation, so that cameras or cascade matrices the passes set there are
    // included.
    writeViewRecords();
    std::int32_t indexBytes = 0;
    std::int32_t vertexBytes = 0;
    for (RenderPass* pass : frameTexturePasses_)
        pass->countGeometry(vertexBytes, indexBytes);
    for (const std::unique_ptr<RenderPass>& pass : passes_)
        pass->countGeometry(vertexBytes, indexBytes);
    // Indices are 16 bits wide, so 600 index bytes are 300 indices. The counts are reset once
    // rendering is done.
    frameGeometryCounts = { 0, reservedVertexBytes, indexBytes / 2, vertexBytes };
    writeFrameGeometry(indexBytes, vertexBytes);
    for (RenderPass* pass : frameTexturePasses_)
        pass->uploadGeometry();
    for (const std::unique_ptr<RenderPass>& pass : passes_)
        pass->uploadGeometry();
    if (driver != nullptr)
        driver->beginCommandBuffer();
    for (RenderPass* pass : frameTexturePasses_)
        pass->render();
    // Only the lighting pass is rendered directly here; the shadow passes ahead of it in the list
    // get no render call from this method.
    if (RenderPass* lighting = mainRenderPass())
        lighting->render();
    // The batches are moved out first, so one that is requested during the warm-up waits for the
    // next frame and does not alter the list being walked.
    const std::vector<std::int32_t> batches = std::move(pendingWarmUpBatches);
    pendingWarmUpBatches.clear();
    for (const std::int32_t batch : batches)
        warmUpShaderBatch(batch);
    for (RenderPass* pass : frameTexturePasses_)
        pass->recycleQueueRecords();
    RenderTextureData::finishAllRenders();
    // The list holds plain pointers to passes owned elsewhere, so it is emptied as soon as the
    // frame is done with them.
    frameTexturePasses_.clear();
    for (const std::unique_ptr<RenderPass>& pass : passes_)
        pass->recycleQueueRecords();
    frameGeometryCounts = {};
    drawBlackout();
    // When the program is quitting, only the driver's end of frame is left out; the slot still
    // moves on and the camera list is still cleared.
    if (driver != nullptr && !quitRequested())
        driver->endFrame();
    frameSlot_ = (frameSlot_ + 1) % frameSlotCount;
    clearCameraList();
}

// The shadow queues keep their contents through finalRender and are emptied here, so this belongs
// after it.
void IGraphics::endFrame()
{
    if (RenderPassVolumetricShadows* volumetric = volumetricShadowsPass())
        volumetric->endFrame();
    for (const std::unique_ptr<RenderQueueUnorderedBatch>& queue : shadowQueues_) {
        if (queue != nullptr)
            queue->clear();
    }
}

// ---- frame geometry -------------------------------------------------------------------------------

std::int32_t IGraphics::writeIndices(
    RenderQueue* queue, bool reverse, const std::uint16_t* source, std::int32_t triangles)
{
    // Without a write cursor there is no target, and the result 0 says that nothing was written.
    if (queue == nullptr || queue->writeCursor() == nullptr)
        return 0;
    return FrameGeometry::writeIndices(*queue->writeCursor(), reverse, source, triangles);
}

std::int32_t IGraphics::writeVertexStreams(const CvShader* program, VertexStream* const* streams, int streamCount,
    RenderQueue* queue, const RenderItem& item, float frame)
{
    if (queue == nullptr || queue->writeCursor() == nullptr)
        return 0;
    // Stands in for items without an owner, so that there is a world matrix to read. It is made
    // once, on the first call.
    static const RenderOwner neutral;
    const RenderOwner& owner = item.owner != nullptr ? *item.owner : neutral;
    return FrameGeometry::writeVertexStreams(
        *queue->writeCursor(), program, streams, streamCount, item, owner.worldMatrix(), frame);
}

// ---- fullscreen draws -----------------------------------------------------------------------------

void IGraphics::drawQuad(CvRenderableObject* renderable, CvShaderPipeline* pipeline, const PipelineStateRecord& record,
    bool textured, int byteOffset)
{
    // Any missing part skips the draw silently, so callers can pass on a pipeline or renderable
    // without testing it.
    if (renderable == nullptr || pipeline == nullptr || pipeline->shader() == nullptr || quadBuffer_ == nullptr)
        return;
    CvShader* shader = pipeline->shader();
    // Compiled on first use and before the attribute lookups below, which ask the shader where its
    // inputs are.
    if (!shader->compiled())
        shader->compile();
    renderable->setPipeline(record, pipeline);
    constexpr int positionId = 0;
    constexpr int textureCoordId = 4;
    const std::int32_t positionOrder = shader->attributeOrder(positionId);
    // A negative order means that the shader has no such input, and the buffer is then not bound
    // for it.
    if (positionOrder >= 0) {
        renderable->bindVertexBuffer(positionOrder, shader->attributesById()[positionId].location, quadBuffer_.get(),
            static_cast<std::uint64_t>(byteOffset));
    }
    const std::int32_t coordOrder = shader->attributeOrder(textureCoordId);
    if (textured && coordOrder >= 0) {
        renderable->bindVertexBuffer(coordOrder, shader->attributesById()[textureCoordId].location, quadBuffer_.get(),
            static_cast<std::uint64_t>(byteOffset + quadTextureCoordOffset));
    }
    // Four vertices as a strip make the two triangles of the quad.
    renderable->drawArrays(IndexRange::triangleStrip, 4);
}

// The plain and the textured variant of a depth share one renderable; they differ in whether
// drawQuad binds the texture coordinates.
void IGraphics::drawFullscreenQuad(int variant, CvShaderPipeline* pipeline, const PipelineStateRecord& record)
{
    const bool far = variant == QUAD_FAR || variant == QUAD_FAR_TEXTURED;
    const bool textured = variant == QUAD_NEAR_TEXTURED || variant == QUAD_FAR_TEXTURED;
    drawQuad(quadRenderable(far ? 1 : 0), pipeline, record, textured, far ? farQuadOffset : 0);
}

// Draws one direction of a two-step blur into the current framebuffer. The kernel is loaded first,
// and a kernel with the radius already in use costs nothing.
void IGraphics::drawBlurQuad(
    CvTexture* source, const BlurKernel& kernel, const PipelineStateRecord& record, bool horizontal)
{
    constexpr int blurShader = 6;
    constexpr int stageBlurX = 9;
    constexpr int stageBlurY = 10;
    constexpr std::uint64_t radiusMask = 0xFF;
    setBlurKernel(kernel);
    ShaderKey key = ShaderKey::ofFamily(6);
    // The low eight bits hold the number of taps and the bits above them the direction. A
    // horizontal blur with 9 taps adds 0x200 and 9, which makes 0x209. A negative number of taps
    // counts as 0.
    key.w0 |= (1ull << (horizontal ? stageBlurX : stageBlurY))
        | (static_cast<std::uint64_t>(std::max(kernel.taps, 0)) & radiusMask);
    CvFramebuffer* target = getCurrentFramebuffer();
    const int layout = target != nullptr ? target->attachmentLayoutCode() : 0;
    CvShaderPipeline* pipeline = builtinPipeline(blurShader, key, layout * 64 + 1);
    if (pipeline == nullptr)
        return;
    bindTextureToSampler(pipeline, "textureDiffuse", source);
    drawFullscreenQuad(QUAD_NEAR_TEXTURED, pipeline, record);
}

// ---- scissor rectangles ---------------------------------------------------------------------------

std::array<std::uint16_t, 4> IGraphics::toScissorRect(
    float x, float y, float w, float h, float fw, float fh, float uw, float uh, float vx, float vy, float rotation)
{
    constexpr float rotationTolerance = 0.01f;
    // This value marks a side whose rectangle lies wholly outside; the limits applied further down
    // leave it as it is.
    constexpr std::int64_t empty = 65535;
    auto nearest = [](float v) { return static_cast<std::int64_t>(std::round(v)); };
    std::int64_t X = 0;
    std::int64_t Y = 0;
    std::int64_t W = 0;
    std::int64_t H = 0;
    // At a quarter turn the axes change places, so y and h are scaled to the framebuffer's width
    // and x and w to its height. With a 1000 x 2000 framebuffer, a 200 x 100 interface and x 20, y
    // 10, w 50, h 30, the result is X 100, Y 1300, W 300 and H 500 before the offsets vx and vy
    // are added.
    if (std::fabs(rotation - 90.0f) < rotationTolerance) {
        X = nearest(fw / uh * y + vx);
        Y = nearest(fh / uw * (uw - x - w) + vy);
        W = nearest(fw / uh * h);
        H = nearest(fh / uw * w);
    } else if (std::fabs(rotation + 90.0f) < rotationTolerance) {
        // The opposite turn mirrors the other axis: the same numbers give X 600 and Y 200, with
        // the size unchanged.
        X = nearest(fw / uh * (uh - h - y) + vx);
        Y = nearest(fh / uw * x + vy);
        W = nearest(fw / uh * h);
        H = nearest(fh / uw * w);
    } else {
        X = nearest(fw / uw * x + vx);
        Y = nearest(fh / uh * y + vy);
        W = nearest(fw / uw * w);
        H = nearest(fh / uh * h);
    }
    const auto FW = static_cast<std::int64_t>(fw);
    const auto FH = static_cast<std::int64_t>(fh);
    if (X < 0) {
        // The part left of the framebuffer is cut off: X -30 with W 100 becomes X 0 with W 70.
        // With X at -100 nothing is left and the side is marked.
        if (-X >= W)
            W = empty;
        else
            W += X;
        X = 0;
    } else if (X > FW) {
        W = empty;
    }
    if (Y > FH) {
        H = empty;
    } else if (Y < 0) {
        if (-Y >= H) {
            H = empty;
        } else {
            H += Y;
        }
        Y = 0;
        if (H == 0)
            Y = 0;
    }
    // Cuts what sticks out on the right: for a width of 1000 and X 900, a W of 200 becomes 100. An
    // X exactly at the edge gives 0, not the marker.
    if (W != empty)
        W = std::min(W, std::max<std::int64_t>(FW - X, 0));
    if (H != empty)
        H = std::min(H, std::max<std::int64_t>(FH - Y, 0));
    // Limited before the cast, because a larger value would wrap round in 16 bits.
    auto clamp16 = [](std::int64_t v) { return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 65535)); };
    return { clamp16(X), clamp16(Y), clamp16(W), clamp16(H) };
}

// Lowers the render resolution on dense screens by capping the effective scale at a base for the
// device class. A phone with a uiScale of 5.5 gets 2.75 / 5.5 = 0.5, which makes 0.25 at level 0
// and 0.375 at level 1. The cap at 1 means it never renders above full size, and a uiScale of 0 or
// less counts as 1.
float IGraphics::resolutionScale(int level, bool tablet, bool highTierTablet, float uiScale)
{
    constexpr float phoneBase = 2.75f;
    constexpr float tabletBase = 3.0f;
    constexpr float highTabletBase = 4.0f;
    constexpr float lowFactor = 0.5f;
    constexpr float mediumFactor = 0.75f;
    const float base = !tablet ? phoneBase : (highTierTablet ? highTabletBase : tabletBase);
    const float d = uiScale > 0.0f ? std::min(base / uiScale, 1.0f) : 1.0f;
    if (level == 0)
        return lowFactor * d;
    if (level == 1)
        return mediumFactor * d;
    // Any level other than 0 and 1 gets the full scale.
    return d;
}
