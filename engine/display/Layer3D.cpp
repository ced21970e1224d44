/*
 * Sorts what a 3D layer draws into one render queue per bucket and walks the layer's objects each
 * frame to prepare them. The constructor builds the queues with their depth and stencil state,
 * then gives them programs, state keys and a camera. Graphics events later recompute the keys, and
 * the objects below the layer resolve their programs again. renderQueues_ owns the queues while
 * buckets_, the render passes and the lookup only refer to them, so the destructor must take them
 * out of the passes before they are freed.
 */
#include "engine/display/Layer3D.h"

#include "engine/core/Functor.h"
#include "engine/display/Camera.h"
#include "engine/display/Light.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderPassDeferredLighting.h"
#include "engine/graphics/RenderQueueMaskedTopObjects.h"
#include "engine/graphics/RenderQueueObscuredObjects.h"
#include "engine/graphics/RenderQueueOrderedBatch.h"
#include "engine/graphics/RenderQueueSortedBatch.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"

#include <algorithm>

namespace {

using B = Layer3D::Bucket;
namespace P = PipelineState;

// Selects the queue class in makeQueue().
enum class QueueKind { unordered, ordered, sorted, obscured, maskedTop };

// Depth settings of a bucket.
enum class Depth { none, lessWrite, lessNoWrite, lessEqual, lessEqualNoWrite, obscured, topClear, top, topUiClear };

// One row of the creation table: name and mask go to the queue's constructor, and depth selects
// the state that applyDepth() sets.
struct BucketSpec {
    B bucket;
    const char* name;
    QueueKind kind;
    std::uint32_t mask;
    Depth depth;
};

// In creation order.
constexpr std::array<BucketSpec, Layer3D::bucketCount> creationOrder { {
    { B::bottom, "l3dBottom", QueueKind::ordered, 0x0001, Depth::none },
    { B::opaqueFirst, "l3dOpaqueFirst", QueueKind::unordered, 0x0200, Depth::lessWrite },
    { B::opaqueObscured, "l3dOpaqueObscured", QueueKind::obscured, 0x0400, Depth::obscured },
    { B::opaque, "l3dOpaque", QueueKind::unordered, 0x0000, Depth::lessWrite },
    { B::opaqueNoDepthWrite, "l3dOpaqueNoDepthWrite", QueueKind::unordered, 0x4000, Depth::lessNoWrite },
    { B::orderedOpaque, "l3dOrderedOpaque", QueueKind::sorted, 0x0004, Depth::lessWrite },
    { B::dlAfter, "l3dDlAfter", QueueKind::unordered, 0x0800, Depth::lessWrite },
    { B::manualShader, "l3dManualShader", QueueKind::unordered, 0x1000, Depth::lessWrite },
    { B::skybox, "l3dSkybox", QueueKind::ordered, 0x0008, Depth::lessEqual },
    { B::discreteAlpha, "l3dDiscreteAlpha", QueueKind::unordered, 0x0010, Depth::lessWrite },
    { B::discreteAlphaIgnoreLighting, "l3dDiscreteAlphaIgnoreLighting", QueueKind::unordered, 0x0810,
        Depth::lessWrite },
    { B::skyboxAlpha, "l3dSkyboxAlpha", QueueKind::ordered, 0x0028, Depth::lessEqualNoWrite },
    { B::alpha, "l3dAlpha", QueueKind::sorted, 0x0020, Depth::lessNoWrite },
    { B::topWithDepthSortedMasks, "l3dTopWithDepthSortedMasks", QueueKind::maskedTop, 0x2040, Depth::topClear },
    { B::top, "l3dTop", QueueKind::ordered, 0x0040, Depth::top },
    { B::topUi, "l3dTopUi", QueueKind::ordered, 0x0080, Depth::topUiClear },
} };

// The layer's own list: releasing, detaching from passes and resetting programs.
constexpr std::array<B, Layer3D::bucketCount> layerListOrder { B::bottom, B::opaqueFirst, B::opaqueObscured, B::opaque,
    B::opaqueNoDepthWrite, B::orderedOpaque, B::skybox, B::discreteAlpha, B::discreteAlphaIgnoreLighting,
    B::skyboxAlpha, B::alpha, B::topWithDepthSortedMasks, B::top, B::topUi, B::dlAfter, B::manualShader };

// Bucket resolution tries these in order (the opaque bucket first and again last).
constexpr std::array<B, Layer3D::lookupEntries> lookupOrder { B::opaque, B::topWithDepthSortedMasks, B::top, B::topUi,
    B::bottom, B::opaqueObscured, B::skyboxAlpha, B::skybox, B::alpha, B::opaqueNoDepthWrite, B::orderedOpaque,
    B::opaqueFirst, B::discreteAlphaIgnoreLighting, B::dlAfter, B::discreteAlpha, B::manualShader, B::opaque };

// The buckets the deferred geometry program draws and that take the lit key A.
constexpr std::array<B, 7> litBuckets { B::bottom, B::opaqueFirst, B::opaqueObscured, B::opaque, B::opaqueNoDepthWrite,
    B::orderedOpaque, B::discreteAlpha };
// The forward-drawn buckets that take key B (or the zero key under ambient occlusion).
constexpr std::array<B, 8> forwardBuckets { B::dlAfter, B::discreteAlphaIgnoreLighting, B::manualShader, B::skybox,
    B::skyboxAlpha, B::alpha, B::topWithDepthSortedMasks, B::top };

// Pass lists.
constexpr std::array<B, 6> sceneList { B::bottom, B::opaqueFirst, B::opaqueObscured, B::opaque, B::opaqueNoDepthWrite,
    B::orderedOpaque };
// discreteAlpha is left out here because submitRenderQueues() adds it to the scene list when the
// deferred renderer is active.
constexpr std::array<B, 6> deferredAfterLightsList { B::dlAfter, B::discreteAlphaIgnoreLighting, B::manualShader,
    B::skybox, B::skyboxAlpha, B::alpha };
constexpr std::array<B, 2> deferredTopList { B::topWithDepthSortedMasks, B::top };
// Together with sceneList and topUi this names each of the 16 buckets once: 6 + 9 + 1. A new
// bucket has to be entered in both the forward and the deferred lists, or it isn't submitted on
// one of the two paths.
constexpr std::array<B, 9> forwardRestList { B::dlAfter, B::manualShader, B::skybox, B::discreteAlpha,
    B::discreteAlphaIgnoreLighting, B::skyboxAlpha, B::alpha, B::topWithDepthSortedMasks, B::top };
// List numbers for RenderPass::addQueue(). Forward rendering uses only the first of these three,
// plus the overlay list.
constexpr int sceneListIndex = 0;
constexpr int afterLightsListIndex = 1;
constexpr int topListIndex = 2;

// Programs: the built-in default, and the deferred geometry program with its controller.
constexpr int defaultProgram = 0;
constexpr int deferredGeometryProgram = 1;

// Base key bits.
constexpr std::uint64_t keyReflectionsOn = 2;
// Set in addition to keyReflectionsOn, so the high level contributes 2 + 4 = 6.
constexpr std::uint64_t keyReflectionsHigh = 4;
constexpr std::uint64_t keyAmbientOcclusion = 8;
// The only bit here that goes into word w0 of a key; the others belong to w1.
constexpr std::uint64_t keyDeferredFull = 1ull << 59;
constexpr std::uint64_t keyDeferredTargets = 1ull << 4;
constexpr std::uint64_t keyShadowMapped = 1;
// This and the two values below are settings compared with fields of the graphics object, not key
// bits.
constexpr std::int32_t shadowModeMaps = 2;
constexpr std::int32_t reflectionsOn = 1;
constexpr std::int32_t reflectionsHigh = 2;

// The unordered kind leaves the switch for the last return, so a queue is made whatever the kind.
std::unique_ptr<RenderQueue> makeQueue(const BucketSpec& spec)
{
    switch (spec.kind) {
    case QueueKind::ordered:
        return std::make_unique<RenderQueueOrderedBatch>(spec.name, spec.mask);
    case QueueKind::sorted:
        return std::make_unique<RenderQueueSortedBatch>(spec.name, spec.mask);
    case QueueKind::obscured:
        return std::make_unique<RenderQueueObscuredObjects>(spec.name, spec.mask);
    case QueueKind::maskedTop:
        return std::make_unique<RenderQueueMaskedTopObjects>(spec.name, spec.mask);
    case QueueKind::unordered:
        break;
    }
    return std::make_unique<RenderQueueUnorderedBatch>(spec.name, spec.mask);
}

// The render-queue default word: depth off with "less", back faces, no culling, stencil off
// with "always", reference 0, write mask 255.
constexpr std::uint64_t defaultPipelineWord()
{
    return P::depthCompare(P::COMPARE_LESS) | P::CULL_BACK | P::stencilBytes(0, 0xFF, 0, P::COMPARE_ALWAYS);
}

// Keeps the same depth state in two forms, the separate fields and the packed word, which have to
// agree. Both packed values are rewritten from the defaults, so anything added to them must be
// added after this call.
void setDepth(RenderQueue& queue, bool test, std::uint8_t compare, bool write)
{
    queue.depthTest = test;
    queue.depthCompare = compare;
    queue.depthWrite = write;
    // Starts as the opposite of write; several cases in applyDepth() set it back to 0 although
    // depth writing stays off.
    queue.noDepthWrite = write ? 0 : 1;
    // The depth bits are cleared first because the new compare value is combined by OR and would
    // otherwise mix with the default one.
    std::uint64_t word = defaultPipelineWord() & ~(P::DEPTH_WRITE | P::DEPTH_TEST | P::DEPTH_COMPARE_MASK);
    word |= P::depthCompare(compare);
    if (test)
        word |= P::DEPTH_TEST;
    if (write)
        word |= P::DEPTH_WRITE;
    // The 64-bit word is split over two 32-bit fields: the low half here, and the bits from
    // STENCIL_REF_SHIFT upward in the next line.
    queue.pipelineWord = static_cast<std::uint32_t>(word);
    queue.pipelineStencil = static_cast<std::uint32_t>(word >> P::STENCIL_REF_SHIFT);
}

void applyDepth(RenderQueue& queue, Depth depth)
{
    switch (depth) {
    case Depth::lessWrite:
        setDepth(queue, true, P::COMPARE_LESS, true);
        queue.noDepthWrite = 0;
        return;
    case Depth::lessNoWrite:
        setDepth(queue, true, P::COMPARE_LESS, false);
        return;
    case Depth::lessEqual:
        setDepth(queue, true, P::COMPARE_LESS_EQUAL, false);
        // This flag is all that separates this case from lessEqualNoWrite.
        queue.noDepthWrite = 0;
        return;
    case Depth::lessEqualNoWrite:
        setDepth(queue, true, P::COMPARE_LESS_EQUAL, false);
        return;
    case Depth::obscured: {
        // Passes where the new depth is greater than the stored one, that is, where the object
        // lies behind what has been drawn.
        setDepth(queue, true, P::COMPARE_GREATER, false);
        queue.pipelineWord |= static_cast<std::uint32_t>(P::STENCIL_TEST
            | P::stencilOps(P::STENCIL_KEEP, P::STENCIL_KEEP, P::STENCIL_REPLACE, P::STENCIL_KEEP, P::STENCIL_KEEP,
                P::STENCIL_REPLACE));
        // setDepth() has left the default stencil reference 0 and write mask 0; the replace
        // operation needs a reference to write and a mask that lets it through.
        const std::uint64_t stencil = P::stencilBytes(Layer3D::obscuredStencilReference, 0xFF, 0xFF, P::COMPARE_ALWAYS);
        queue.pipelineStencil = static_cast<std::uint32_t>(stencil >> P::STENCIL_REF_SHIFT);
        queue.optionByte = Layer3D::obscuredOption;
        return;
    }
    case Depth::topClear:
        setDepth(queue, false, P::COMPARE_LESS, false);
        queue.noDepthWrite = 0;
        queue.maskReset = 1;
        // The masked queue alone gets this; otherwise the state equals that of topUiClear.
        queue.depthSortedMasks = true;
        return;
    case Depth::topUiClear:
        setDepth(queue, false, P::COMPARE_LESS, false);
        queue.noDepthWrite = 0;
        queue.maskReset = 1;
        return;
    // Both share the state set after the switch: no depth test, no depth write and no mask reset.
    case Depth::none:
    case Depth::top:
        break;
    }
    setDepth(queue, false, P::COMPARE_LESS, false);
    queue.noDepthWrite = 0;
}

bool deferredActive()
{
    return IGraphics::deferredRendererActive();
}

// Gives null without a graphics object and also when its pass is absent or of another type. The
// key code reads null as "no deferred pass".
RenderPassDeferredLighting* deferredPass(IGraphics* graphics)
{
    if (graphics == nullptr)
        return nullptr;
    return dynamic_cast<RenderPassDeferredLighting*>(graphics->getDeferredPass());
}

} // namespace

// The order matters: the camera exists before the queues that point to its render camera, and the
// buckets exist before programs are set and lookups registered.
Layer3D::Layer3D()
{
    className = "Layer3D";
    ownCamera_ = std::make_unique<Camera>(this);
    setCameraPointer(ownCamera_.get());
    ownCamera_->setPortraitFit(true);
    // The layer took the screen's size before it had a camera: the camera's viewport follows it
    // now, so that the view keeps the screen's aspect and projected points (labels, picks) land
    // where they are drawn. Without a screen size yet the camera keeps its default.
    if (width > 0.0f && height > 0.0f)
        setSize(width, height);
    visible = true;
    flags |= ObjectFlag::inLayer3D;
    createBuckets();
    resetQueuePrograms();
    // A layer without a slot (index 0) has no lookup entry: nothing resolves to its buckets.
    if (layerIndex() != fallbackIndex) {
        for (B entry : lookupOrder)
            registerRenderQueue(layerIndex(), bucket(entry));
    }
    // The queues keep a plain pointer into the camera, so setCamera() has to repeat this for a new
    // one.
    for (const std::unique_ptr<RenderQueue>& queue : renderQueues_)
        queue->camera = &ownCamera_->renderCamera();
    // Comes last, so that an event handler finds the queues complete.
    listen(true);
}

// Events are cut off first so that no handler runs on a half-dismantled layer. The queues must
// leave the passes within this body, because the members that own them are destroyed right after
// it.
Layer3D::~Layer3D()
{
    listen(false);
    if (ownCamera_ != nullptr)
        ownCamera_->forgetLayer();
    clearCamera();
    ownCamera_.reset();
    removeRenderQueuesFromPasses();
}

// Queues are made in one order and stored in another: creationOrder governs construction,
// layerListOrder the list that is kept. The local array holds them in between.
void Layer3D::createBuckets()
{
    std::array<std::unique_ptr<RenderQueue>, bucketCount> made;
    for (const BucketSpec& spec : creationOrder) {
        std::unique_ptr<RenderQueue> queue = makeQueue(spec);
        applyDepth(*queue, spec.depth);
        // The sky box buckets are drawn over the depth of the scene drawn before them. A
        // sequence started at their first item would clear the stencil and, with it, the depth
        // to the far plane, and the sky would cover the scene; nothing in a 3D layer starts one.
        if (spec.bucket == B::skybox || spec.bucket == B::skyboxAlpha)
            queue->endSequence();
        // A plain pointer that stays valid through both moves, since moving a unique_ptr doesn't
        // move the queue itself.
        buckets_[static_cast<std::size_t>(spec.bucket)] = queue.get();
        made[static_cast<std::size_t>(spec.bucket)] = std::move(queue);
    }
    // layerListOrder must name every bucket exactly once. A missing one would be freed with the
    // local array and leave its pointer in buckets_ dangling; a repeated one would append an empty
    // entry.
    for (B entry : layerListOrder)
        renderQueues_.push_back(std::move(made[static_cast<std::size_t>(entry)]));
}

void Layer3D::listen(bool on)
{
    struct Binding {
        int event;
        void (Layer3D::*method)(Event*);
    };
    // Serves both adding and removing, so an event entered here is also unregistered.
    static constexpr std::array<Binding, 4> bindings { {
        { GRAPHICS_EVENT_LIGHTING_PATH_REPLACED, &Layer3D::onDeferredRendererCreated },
        { GRAPHICS_EVENT_AMBIENT_OCCLUSION_CHANGED, &Layer3D::onAmbientOcclusionChanged },
        { GRAPHICS_EVENT_SHADOWS_CHANGED, &Layer3D::onShadowModeChanged },
        { GRAPHICS_EVENT_LIGHTING_CHANGED, &Layer3D::onLightingChanged },
    } };
    // Removal goes by the object remembered at registration. If there was no graphics object then,
    // that is null and removal does nothing.
    IGraphics* graphics = on ? getGraphics() : listenedGraphics_;
    // The graphics object may have been replaced since: only the live one is told.
    if (!on && graphics != getGraphics())
        graphics = nullptr;
    if (graphics != nullptr) {
        for (const Binding& binding : bindings) {
            if (on)
                graphics->addEventListener(binding.event, Functor(this, binding.method));
            else
                graphics->removeEventListener(binding.event, Functor(this, binding.method));
        }
    }
    listenedGraphics_ = on ? graphics : nullptr;
}

// Takes ownership of the camera and deletes the previous one. Passing the current camera must
// return early, since reset() with the same pointer would delete the camera still in use.
void Layer3D::setCamera(Camera* camera)
{
    if (camera == nullptr || camera == ownCamera_.get())
        return;
    if (ownCamera_ != nullptr)
        ownCamera_->forgetLayer();
    ownCamera_.reset(camera);
    setCameraPointer(camera);
    camera->setPortraitFit(true);
    // The render camera the queues pointed to went away with the old camera.
    for (const std::unique_ptr<RenderQueue>& queue : renderQueues_)
        queue->camera = &camera->renderCamera();
}

// All queues first go back to the default program, so the lit buckets lose the geometry program
// when the deferred renderer is no longer active. The keys follow, and with them the objects'
// programs.
void Layer3D::resetQueuePrograms()
{
    for (const std::unique_ptr<RenderQueue>& queue : renderQueues_)
        queue->setProgram(defaultProgram, defaultProgram);
    if (deferredActive()) {
        for (B entry : litBuckets)
            bucket(entry)->setProgram(deferredGeometryProgram, deferredGeometryProgram);
    }
    updateRenderQueueKeys();
}

// Computes two keys from the graphics settings: one for the buckets of the lit list, one for the
// forward-drawn ones. Without a graphics object both keep their initial value.
Layer3D::BaseKeys Layer3D::baseKeys(const IGraphics* graphics, const RenderPassDeferredLighting* pass)
{
    BaseKeys keys;
    if (graphics == nullptr)
        return keys;
    if (graphics->ambientOcclusion)
        keys.lit.w1 |= keyAmbientOcclusion;
    if (graphics->reflectionLevel == reflectionsOn || graphics->reflectionLevel == reflectionsHigh)
        keys.lit.w1 |= keyReflectionsOn;
    if (graphics->reflectionLevel == reflectionsHigh)
        keys.lit.w1 |= keyReflectionsHigh;
    // Without a single-pass deferred pass, the lit key carries only the occlusion and reflection
    // bits and the forward key stays as it was.
    if (pass == nullptr || !pass->singlePass())
        return keys;
    keys.lit.w0 |= keyDeferredFull;
    keys.forward.w0 |= keyDeferredFull;
    keys.lit.w1 &= ~keyDeferredTargets;
    // With ambient occlusion, high reflections, an active pass and mapped shadows, the lit w1
    // becomes 8 + 2 + 4 + 16 + 1 = 31, while the forward w1 is just 16. Both w0 hold bit 59.
    if (pass->isActiveFor()) {
        keys.lit.w1 |= keyDeferredTargets;
        keys.forward.w1 |= keyDeferredTargets;
    }
    if (graphics->shadowMode == shadowModeMaps)
        keys.lit.w1 |= keyShadowMapped;
    return keys;
}

// The topUi bucket is in neither list, so its key isn't touched here.
void Layer3D::updateRenderQueueKeys()
{
    IGraphics* graphics = getGraphics();
    RenderPassDeferredLighting* pass = deferredActive() ? deferredPass(graphics) : nullptr;
    const BaseKeys keys = baseKeys(graphics, pass);
    for (B entry : litBuckets)
        bucket(entry)->setStateKey(keys.lit);
    const bool occlusionStage = pass != nullptr && pass->ambientOcclusionEnabled;
    // While the pass runs with ambient occlusion, the forward buckets get an empty key instead of
    // the computed one.
    for (B entry : forwardBuckets)
        bucket(entry)->setStateKey(occlusionStage ? ShaderKey {} : keys.forward);
    // The objects chose their programs under the old keys, so they have to choose again.
    reresolveSubtree();
}

// Follows the thread from the layer's first descendant to the object after its last one. In an
// empty layer lastDescendant is the layer itself, so start and end coincide and nothing is
// visited.
void Layer3D::reresolveSubtree()
{
    DisplayObject* end = lastDescendant->threadNext;
    for (DisplayObject* object = threadNext; object != nullptr && object != end; object = object->threadNext) {
        // A running total over all calls; it isn't reset here.
        reresolvedStates_ += object->reresolvePrograms();
    }
}

// Needs the full reset because the lit buckets change program as well as key. The other three
// handlers only recompute keys.
void Layer3D::onDeferredRendererCreated(Event* /*event*/)
{
    // Held until the handler returns, so it covers the queues as well as the walk over the
    // objects.
    GraphicsLock lock;
    resetQueuePrograms();
}

void Layer3D::onAmbientOcclusionChanged(Event* /*event*/)
{
    GraphicsLock lock;
    updateRenderQueueKeys();
}

void Layer3D::onShadowModeChanged(Event* /*event*/)
{
    GraphicsLock lock;
    updateRenderQueueKeys();
}

void Layer3D::onLightingChanged(Event* /*event*/)
{
    GraphicsLock lock;
    updateRenderQueueKeys();
}

// Each bucket is added once on either path; only the list it goes to depends on the renderer. In
// the deferred case the count is 6 + 1 + 6 + 2 + 1 = 16.
void Layer3D::submitRenderQueues(RenderPass* pass)
{
    if (pass == nullptr)
        return;
    const auto add = [this, pass](int list, const auto& entries) {
        for (B entry : entries)
            pass->addQueue(list, bucket(entry));
    };
    add(sceneListIndex, sceneList);
    if (deferredActive()) {
        // It is one of the lit buckets drawn by the geometry program, so it belongs with the scene
        // and not after the lights.
        pass->addQueue(sceneListIndex, bucket(B::discreteAlpha));
        add(afterLightsListIndex, deferredAfterLightsList);
        add(topListIndex, deferredTopList);
    } else {
        add(sceneListIndex, forwardRestList);
    }
    // Kept apart from the other lists on both paths.
    pass->addQueue(RenderPass::overlayBucket, bucket(B::topUi));
}

// The layer doesn't record which passes took its queues, so each queue is removed from each pass,
// including those that never had it.
void Layer3D::removeRenderQueuesFromPasses()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr)
        return;
    for (const std::unique_ptr<RenderPass>& pass : graphics->renderPasses()) {
        for (const std::unique_ptr<RenderQueue>& queue : renderQueues_)
            pass->removeQueue(queue.get());
    }
    // Passes that render into textures are kept in a separate list and would otherwise go on
    // pointing to the queues.
    for (RenderPass* pass : graphics->textureRenderPasses) {
        for (const std::unique_ptr<RenderQueue>& queue : renderQueues_)
            pass->removeQueue(queue.get());
    }
}

void Layer3D::renderLayer()
{
    IGraphics* graphics = getGraphics();
    // Recorded before the checks below, so the frame number advances even when the layer draws
    // nothing.
    if (graphics != nullptr)
        lastRenderedFrame = graphics->frameCounter;
    // Written as a negated "greater than" so that an alpha that is not a number also stops here.
    // The two thread tests catch a layer without children.
    if (renderEnableCount < 1 || !(alpha > minimumDrawnAlpha) || threadNext == nullptr || lastDescendant == this
        || ownCamera_ == nullptr)
        return;
    Camera& camera = *ownCamera_;
    if (graphics != nullptr && graphics->shadowMode == shadowModeMaps) {
        const bool cascaded = graphics->shadowMapCascaded;
        // Cascaded maps use half the size for each cascade: a setting of 2048 gives 1024.
        const std::int32_t mapSize = cascaded ? graphics->shadowMapSize / 2 : graphics->shadowMapSize;
        // Loops over a copy, so a change to the list of casters during the updates can't break the
        // iteration.
        for (Light* light : std::vector<Light*>(Light::shadowCasters())) {
            if (light->getKind() == LightKind::directional)
                light->updateShadowCascades(camera, cascaded, mapSize);
        }
    }
    if (graphics != nullptr)
        graphics->setCurrentCamera(&camera.renderCamera());
    camera.update();
    if (graphics != nullptr)
        graphics->setCurrentLayer3D(this);
    // Taken after camera.update() and before any object is prepared, so the walk below runs with
    // this frame's view volume in place.
    currentViewVolume() = camera.getWorldVolume();
    activateFrameLights();
    DisplayObject* end = lastInChain->chainNext;
    for (DisplayObject* object = chainNext; object != nullptr && object != end;) {
        // A result of 0 skips the object together with everything chained below it. If A holds B
        // and C and is followed by D, a 0 from A leads straight to D; any other result leads to B.
        // The next object is looked up only after prepareRender() has run.
        DisplayObject* next = object->prepareRender() == 0 ? object->lastInChain->chainNext : object->chainNext;
        object = next;
    }
}
