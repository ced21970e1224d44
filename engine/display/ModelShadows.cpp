// The model's share in both shadow techniques: volumetric caster records and receiver
// items, shadow-map caster items, and the static volumetric casters.
#include "engine/core/Functor.h"
#include "engine/core/Matrix4.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Light.h"
#include "engine/display/Model.h"
#include "engine/display/ShadowCascadeSelection.h"
#include "engine/graphics/CorvaneModel.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/GeometryCache.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"

#include <algorithm>

namespace {

// Built-in programs of the auxiliary items: plain depth (receivers, masks) and shadow casting.
constexpr int depthProgram = 0;
constexpr int casterProgram = 3;
// Index slots of an item on small and large devices.
constexpr int oneIndexSlot = 1;
constexpr int twoIndexSlots = 2;
// The far distance of the out-of-view test of a caster record.
constexpr float casterViewFar = 1.0e9f;
// The record's position format: component type in the low bits, count above.
constexpr std::uint8_t shortComponents = 4;

} // namespace

// Either role is enough: a model that casts but does not receive still keeps its shadow data. When
// this is false, updateShadowsWith drops all of that data.
bool Model::shadowsApply(const IGraphics* graphics) const
{
    return activeVariant != nullptr && graphics != nullptr && graphics->shadowMode != 0
        && (flags & ObjectFlag::inLayer3D) != 0 && (castsShadows || receivesShadows);
}

// The flags and the view count are reset together with the lists. The build methods skip their
// work when these say it is done, so a stale value would leave empty lists taken for built ones.
void Model::releaseShadowData()
{
    shadowVolumeRecords.clear();
    for (auto& list : shadowMapCasters)
        list.clear();
    shadowMapViews = 0;
    shadowVolumesBuilt = false;
    shadowReceiversBuilt = false;
}

// ---- Receiving ------------------------------------------------------------------------------

void Model::setMainItemsReceiving(bool receiving, CvTexture* shadowMap, CvTexture* volumetric)
{
    for (std::size_t i = 0; i < meshItems.size(); ++i) {
        const MeshSettings* settings = i < sourceMeshSettings.size() ? sourceMeshSettings[i] : nullptr;
        // With an active variant, the lookup by mesh name replaces the settings found by index,
        // even when it yields null. The indexed settings stay in use for items beyond the
        // variant's mesh count, or when there is no variant.
        if (activeVariant != nullptr && i < activeVariant->modelCount())
            settings = getMeshSettings(activeVariant->model(i)->name);
        // A mesh without settings follows the model; settings can opt a mesh out but cannot opt it
        // in.
        const bool meshReceives = receiving && (settings == nullptr || !settings->noShadowReceive);
        RenderState& state = meshItems[i]->state;
        state.setReceivesShadows(meshReceives);
        // Both slots are written on each call. The caller passes null for the technique not in
        // use, so switching modes also unbinds the other mode's texture.
        state.setTexture(TextureSlot::SHADOW_MAP, meshReceives ? shadowMap : nullptr);
        state.setTexture(TextureSlot::SHADOW, meshReceives ? volumetric : nullptr);
    }
}

void Model::updateShadows()
{
    updateShadowsWith(getGraphics());
}

// Brings the shadow data in line with the current mode, then points the main items at that mode's
// texture. Mapped mode returns early; any other nonzero mode takes the volumetric path.
void Model::updateShadowsWith(const IGraphics* graphics)
{
    if (!shadowsApply(graphics)) {
        setMainItemsReceiving(false, nullptr, nullptr);
        releaseShadowData();
        return;
    }
    if (graphics->shadowMode == mappedShadowMode) {
        if (castsShadows)
            updateShadowMapCasters(false, graphics);
        setMainItemsReceiving(receivesShadows, graphics->getShadowMapTexture(), nullptr);
        return;
    }
    updateShadowVolumeData(false, graphics);
    RenderPassVolumetricShadows* pass = graphics->volumetricShadowsPass();
    setMainItemsReceiving(receivesShadows, nullptr, pass != nullptr ? pass->shadowTexture() : nullptr);
}

// ---- Building ahead of drawing ---------------------------------------------------------------

void Model::updateShadowVolumeData(bool force, const IGraphics* graphics)
{
    (void)graphics;
    // Clearing the flags makes both halves below rebuild. If there is no active variant yet, they
    // stay cleared and the build happens on a later call that has one.
    if (force) {
        shadowVolumesBuilt = false;
        shadowReceiversBuilt = false;
    }
    if (activeVariant == nullptr)
        return;
    const std::size_t meshes = activeVariant->modelCount();
    if (!castsShadows) {
        shadowVolumesBuilt = false;
        shadowVolumeRecords.clear();
    } else if (!shadowVolumesBuilt) {
        shadowVolumesBuilt = true;
        shadowVolumeRecords.assign(meshes, ShadowVolumeRecord {});
        // The frame table must be filled before the loop, because each record takes its frame
        // count and frame tables from these members.
        fillFrameTable();
        for (std::size_t i = 0; i < meshes; ++i)
            initShadowVolumeRecord(shadowVolumeRecords[i], i);
    }
    // Volumetric receivers share storage with the shadow-map casters: list 0 holds one depth item
    // per mesh, at the mesh's index.
    if (!receivesShadows) {
        for (auto& list : shadowMapCasters)
            list.clear();
        shadowReceiversBuilt = false;
    } else if (!shadowReceiversBuilt) {
        shadowReceiversBuilt = true;
        // The further views have no use in volumetric mode, so items left there by mapped mode are
        // dropped.
        for (std::size_t view = 1; view < maxShadowViews; ++view)
            shadowMapCasters[view].clear();
        resizeItemList(shadowMapCasters[0], meshes);
        for (std::size_t i = 0; i < meshes; ++i) {
            setupAuxItem(*shadowMapCasters[0][i], i, depthProgram);
            // The receiver lays the mesh's stored positions into the volume pass, the same
            // positions the caster records extrude, so a skinned model's own volume starts on
            // the surface it lays down and never darkens its sides facing the light.
            shadowMapCasters[0][i]->state.setBonesEnabled(false);
        }
    }
}

// The collection's frame table as the volumetric builder reads it.
void Model::fillFrameTable()
{
    // The tables are copied into members of the model, and the records are pointed at these
    // copies. Refill them together with the records, as updateShadowVolumeData does.
    shadowFrameTable.assign(activeVariant->frameToStored.begin(), activeVariant->frameToStored.end());
    shadowFrameNumbers.assign(activeVariant->storedFrameNumbers.begin(), activeVariant->storedFrameNumbers.end());
}

// Describes one mesh to the volumetric builder: positions, triangles with their neighbours, and
// the frame tables. The matrix, time and out-of-view flag set here are starting values that
// stampRecord or onStaticShadowCasters overwrites on submission.
void Model::initShadowVolumeRecord(ShadowVolumeRecord& record, std::size_t meshIndex)
{
    CorvaneModel& mesh = *activeVariant->model(meshIndex);
    if (!mesh.hasShadowData(volumetricShadowMode))
        mesh.ensureShadowData(volumetricShadowMode);
    // Starting from an empty record means a mesh without position data keeps the default position
    // fields instead of those of an earlier build.
    record = ShadowVolumeRecord {};
    const VertexStream* positions = mesh.shadowPositions.get();
    if (positions != nullptr && positions->data() != nullptr) {
        record.vertexCount = mesh.shadowVertexCount;
        record.elementSize = positions->elementSize();
        const std::uint8_t type
            = positions->type() == VERTEX_FLOAT ? ShadowVolumeRecord::floatComponents : shortComponents;
        // Packs type and count into one byte: three short components give 4 | (3 <<
        // componentCountShift).
        record.positionFormat
            = static_cast<std::uint8_t>(type | (positions->components() << ShadowVolumeRecord::componentCountShift));
        record.keyframeCount = positions->keyframeCount();
        // The range spans all keyframes, not just one: 100 vertices with an element size of 12 and
        // 5 keyframes give 6000. The cast comes first so that the product is computed as
        // std::size_t.
        record.positionData = { positions->data(),
            static_cast<std::size_t>(mesh.shadowVertexCount) * positions->elementSize() * positions->keyframeCount() };
        record.keyframeIndex = positions->keyframeMap();
    }
    // The smaller count wins so that both ranges stay within their arrays. With 30 indices and 27
    // neighbours, 9 triangles are used and each range covers 27 entries; an incomplete last
    // triangle is dropped by the division.
    const std::size_t triangles = std::min(mesh.shadowIndices.size() / 3, mesh.triangleNeighbours.size() / 3);
    record.triangleCount = static_cast<std::int32_t>(triangles);
    record.triangles = { mesh.shadowIndices.data(), triangles * 3 };
    record.neighbours = { mesh.triangleNeighbours.data(), triangles * 3 };
    record.faceNormals = mesh.faceNormals;
    record.frameCount = static_cast<std::int32_t>(shadowFrameTable.size());
    record.frameToStored = shadowFrameTable;
    record.storedFrameNumbers = shadowFrameNumbers;
    record.worldMatrix = world;
    record.animationTime = hasSkeleton() ? -1.0f : framePosition;
    record.outOfView = false;
}

// Keeps one caster item per mesh and shadow view. The lists are resized on each call, but the
// items are set up again only when forced or when the number of views has changed.
void Model::updateShadowMapCasters(bool force, const IGraphics* graphics)
{
    // No valid view count equals -1, so the comparison below cannot skip the setup.
    if (force)
        shadowMapViews = -1;
    if (activeVariant == nullptr)
        return;
    const bool casting = castsShadows && (flags & ObjectFlag::inLayer3D) != 0 && graphics != nullptr
        && graphics->shadowMode == mappedShadowMode;
    // When the model is not casting in mapped mode the count is 0, and the loop below then empties
    // the list of each view.
    const std::int32_t views = casting ? shadowViewCount : 0;
    const std::size_t meshes = activeVariant->modelCount();
    for (std::size_t view = 0; view < maxShadowViews; ++view) {
        if (static_cast<std::int32_t>(view) < views)
            resizeItemList(shadowMapCasters[view], meshes);
        else
            shadowMapCasters[view].clear();
    }
    if (!castsShadows || views == shadowMapViews)
        return;
    // This loop indexes the lists by view without a bound of its own, so shadowViewCount must not
    // exceed maxShadowViews.
    for (std::size_t view = 0; static_cast<std::int32_t>(view) < views; ++view) {
        for (std::size_t i = 0; i < meshes; ++i) {
            CorvaneModel& mesh = *activeVariant->model(i);
            if (!mesh.hasShadowData(mappedShadowMode))
                mesh.ensureShadowData(mappedShadowMode);
            setupAuxItem(*shadowMapCasters[view][i], i, casterProgram);
        }
    }
    // Stored after the setup, since submitShadowVolume uses this count to decide how many views to
    // queue.
    shadowMapViews = views;
}

void Model::resizeItemList(std::vector<std::unique_ptr<RenderItem>>& list, std::size_t count)
{
    // Surviving items keep their address when the list grows, because the list holds pointers;
    // shrinking destroys the items at the end. New slots start null and are filled below.
    list.resize(count);
    for (std::unique_ptr<RenderItem>& item : list) {
        if (item == nullptr)
            item = std::make_unique<RenderItem>();
    }
}

// Alpha-tested and skinned meshes draw their full data (with the texture, or with bones);
// every other mesh draws its position-only shadow mesh.
void Model::setupAuxItem(RenderItem& item, std::size_t meshIndex, int program)
{
    CorvaneModel& mesh = *activeVariant->model(meshIndex);
    const int slots = deviceMemoryMegabytes() > twoIndexSlotsMemory ? twoIndexSlots : oneIndexSlot;
    const std::int32_t sets = mesh.renderStates.setCount();
    // The texture set is capped at the last one the mesh has: set 5 on a mesh with 3 sets reads
    // state 2. A mesh with no sets has no material and counts as not alpha-tested.
    const RenderState* material = sets > 0 ? &mesh.renderStates.state(0, std::min(textureSet, sets - 1)) : nullptr;
    const bool alphaTested = material != nullptr && (material->classFlags & ClassFlag::DISCRETE_ALPHA) != 0;
    // An empty shadow index list also selects the full data, so callers that want the lighter
    // shadow mesh have to ensure the shadow data first.
    const bool fullMesh = alphaTested || hasSkeleton() || mesh.shadowIndices.empty();
    // Items are reused across rebuilds, so the state is initialised before any of the setters
    // below.
    item.state.init();
    if (fullMesh) {
        item.setGeometry(slots, &mesh.geometry, &mesh.indexRange, nullptr, false, 0);
        // The limit counts indices, three per triangle: 200 triangles give 600.
        item.batchLimit = mesh.triangleCount * 3;
    } else {
        item.setGeometry(slots, &mesh.shadowGeometry, &mesh.shadowIndexRange, nullptr, false, 0);
        item.batchLimit = mesh.shadowTriangleCount * 3;
    }
    if (alphaTested) {
        item.state.setTexture(TextureSlot::DIFFUSE, material->textures[TextureSlot::DIFFUSE]);
        item.state.setTextureEnabled(true);
        // submitShadowVolume reads this flag back from the caster item to choose between the
        // alpha-tested and the opaque queue.
        item.state.addClassFlags(ClassFlag::DISCRETE_ALPHA);
    } else if (hasSkeleton()) {
        item.state.setBonesEnabled(true);
    }
    item.owner = this;
    // Keyed streams of the mesh show the model's frame.
    if (GeometryCache* cache = item.cache.get())
        cache->frameSource = &framePosition;
    item.state.setCustomShader(program, 0);
    item.state.setShaderType(layer != nullptr ? layer->layerIndex() : 0);
}

// ---- Per-frame submission ---------------------------------------------------------------------

std::size_t Model::entryMeshIndex(const ModelDrawEntry& entry) const
{
    // The mesh's own index addresses the records, caster lists and mask items, so it has to match
    // the mesh's position in the active variant. An entry without a mesh maps to 0.
    return entry.mesh != nullptr ? static_cast<std::size_t>(entry.mesh->index) : 0;
}

// Handles the volumetric technique in two independent parts: the mesh's record goes to the dynamic
// casters, and its depth item goes to the pass's depth queue. The caller must have set
// currentEntry.
void Model::submitShadowCaster(RenderItem* item)
{
    IGraphics* graphics = getGraphics();
    RenderPassVolumetricShadows* pass = graphics != nullptr ? graphics->volumetricShadowsPass() : nullptr;
    if (item == nullptr || currentEntry == nullptr || pass == nullptr)
        return;
    const std::size_t index = entryMeshIndex(*currentEntry);
    const MeshSettings* settings = currentEntry->settings;
    // Alpha-tested meshes cast no volume, but they can still receive below.
    const bool skipCaster = !castsShadows || (settings != nullptr && settings->noShadowCast)
        || (item->state.classFlags & ClassFlag::DISCRETE_ALPHA) != 0;
    if (!skipCaster) {
        // Returning here loses no receiver, because a culled entry is turned away by the receiving
        // part as well.
        if (currentEntry->culled && graphics->shadowCastersInViewOnly)
            return;
        // Static casters are skipped because onStaticShadowCasters puts their records in the
        // pass's static list instead.
        if (index < shadowVolumeRecords.size() && !isStaticCaster()) {
            ShadowVolumeRecord& record = shadowVolumeRecords[index];
            stampRecord(record, *currentEntry);
            ShadowCasterList::pushFront(&record, pass->dynamicCasters);
        }
    }
    const bool receiverReady = shadowReceiversBuilt && index < shadowMapCasters[0].size();
    if (currentEntry->culled || !receiverReady || !receivesShadows || !item->state.feature(Feature::RECEIVES_SHADOWS))
        return;
    RenderItem& receiver = *shadowMapCasters[0][index];
    // List 0 serves casters in mapped mode and receivers here, so each submission sets the flag
    // for its own role.
    receiver.state.setShadowVolumeCaster(false);
    if (RenderQueueUnorderedBatch* depth = pass->depthQueue())
        depth->addItem(&receiver);
}

// The record's frame and out-of-view flag for this frame.
void Model::stampRecord(ShadowVolumeRecord& record, const ModelDrawEntry& entry) const
{
    record.animationTime = hasSkeleton() ? -1.0f : framePosition;
    record.worldMatrix = world;
    record.outOfView = false;
    // An entry in view needs no sphere test, so its flag stays false; the same holds below when
    // the layer has no camera.
    if (!entry.culled)
        return;
    Camera* camera = layerCamera();
    if (camera == nullptr)
        return;
    const std::array<float, 3> centre = entryCentreLocal(entry);
    // The very large far distance replaces the one used for culling. An entry culled merely for
    // lying beyond the fog or far distance is therefore not marked out of view.
    record.outOfView = camera->isSphereOutside(
        world.data(), centre[0], centre[1], centre[2], entry.sphereRadius * combinedScale, casterViewFar);
}

// Handles the shadow-map technique: queues the mesh's caster item once for each view that was set
// up. Nothing is queued without a main light.
void Model::submitShadowVolume(RenderItem* item)
{
    IGraphics* graphics = getGraphics();
    if (item == nullptr || currentEntry == nullptr || graphics == nullptr || !castsShadows)
        return;
    const MeshSettings* settings = currentEntry->settings;
    if ((settings != nullptr && settings->noShadowCast) || Light::findMainLight() == nullptr || shadowMapViews <= 0)
        return;
    const std::size_t index = entryMeshIndex(*currentEntry);
    for (std::size_t view = 0; static_cast<std::int32_t>(view) < shadowMapViews; ++view) {
        if (index >= shadowMapCasters[view].size())
            continue;
        RenderItem& caster = *shadowMapCasters[view][index];
        caster.state.setShadowVolumeCaster(true);
        const bool alphaTested = (caster.state.classFlags & ClassFlag::DISCRETE_ALPHA) != 0;
        if (RenderQueueUnorderedBatch* queue
            = graphics->shadowMapQueue(alphaTested ? IGraphics::alphaTestedCasterQueue : IGraphics::opaqueCasterQueue))
            queue->addItem(&caster);
    }
}

// Lets a culled mesh still cast, since its shadow can fall into view while the mesh itself does
// not. The shadowCastersInViewOnly setting turns this off.
void Model::submitEntryShadowCaster(ModelDrawEntry& entry)
{
    if (!shadowVolumesBuilt && shadowMapViews == 0)
        return;
    if (getGraphics() != nullptr && getGraphics()->shadowCastersInViewOnly)
        return;
    // Both submit methods below work on currentEntry, so it has to be set before either is called.
    currentEntry = &entry;
    if (shadowVolumesBuilt)
        submitShadowCaster(entry.item);
    else if (shadowMapViews != 0)
        submitShadowVolume(entry.item);
}

std::int32_t Model::getShadowData()
{
    Camera* camera = layerCamera();
    if (camera == nullptr || currentEntry == nullptr)
        return 0;
    const std::array<float, 3> local = entryCentreLocal(*currentEntry);
    const float point[4] = { local[0], local[1], local[2], 1.0f };
    float centre[4] = {};
    transformVector4(centre, point, world.data());
    return selectShadowCascade(*camera, { centre[0], centre[1], centre[2] }, currentEntry->sphereRadius);
}

// ---- Static volumetric casters ----------------------------------------------------------------

void Model::setStaticShadowCaster(bool on)
{
    // Returning on an unchanged value keeps the listener from being added twice.
    if (on == staticShadowCaster)
        return;
    staticShadowCaster = on;
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr)
        return;
    if (on) {
        graphics->addEventListener(GRAPHICS_EVENT_SHADOWS_REBUILT, Functor(this, &Model::onStaticShadowCasters));
        staticListened = graphics;
    } else {
        stopStaticListening();
    }
    // Needed in both directions, as the model's records move between the static and the dynamic
    // casters.
    graphics->invalidateShadows();
}

void Model::stopStaticListening()
{
    // The listener is removed only while the remembered graphics object is still the current one.
    // Otherwise the pointer is just dropped and never dereferenced.
    if (staticListened != nullptr && staticListened == getGraphics())
        staticListened->removeEventListener(
            GRAPHICS_EVENT_SHADOWS_REBUILT, Functor(this, &Model::onStaticShadowCasters));
    staticListened = nullptr;
}

// An animated model counts as dynamic even with the flag set, so its records are submitted per
// frame.
bool Model::isStaticCaster() const
{
    return staticShadowCaster && !isAnimated();
}

void Model::onStaticShadowCasters(Event* event)
{
    (void)event;
    IGraphics* graphics = getGraphics();
    RenderPassVolumetricShadows* pass = graphics != nullptr ? graphics->volumetricShadowsPass() : nullptr;
    // The pass can be non-null only when graphics is, so testing it first makes reading the shadow
    // mode valid.
    if (pass == nullptr || graphics->shadowMode != volumetricShadowMode || !isStaticCaster())
        return;
    updateShadowVolumeData(false, graphics);
    // The records copy the world matrix below, so it has to be current before the loop.
    updateWorldTransform();
    for (ModelDrawEntry& entry : drawEntries) {
        const std::size_t index = entryMeshIndex(entry);
        if (index >= shadowVolumeRecords.size() || (entry.settings != nullptr && entry.settings->noShadowCast))
            continue;
        // Entries are added whether culled or not and are marked as in view, because this list
        // does not follow the camera from frame to frame.
        ShadowVolumeRecord& record = shadowVolumeRecords[index];
        record.animationTime = -1.0f;
        record.worldMatrix = world;
        record.outOfView = false;
        ShadowCasterList::pushFront(&record, pass->staticCasters);
    }
}

// ---- Drawing as a stencil mask ------------------------------------------------------------------

void Model::updateMaskRenderStates()
{
    updateMaskItems(false);
}

void Model::updateMaskItems(bool force)
{
    // Without a mask id the items are released, unless the call is forced; renderImmediate forces
    // it to draw a model that has no id.
    if (activeVariant == nullptr || (getMaskId() == 0 && !force)) {
        maskItems.clear();
        return;
    }
    const std::size_t meshes = activeVariant->modelCount();
    resizeItemList(maskItems, meshes);
    for (std::size_t i = 0; i < meshes; ++i) {
        CorvaneModel& mesh = *activeVariant->model(i);
        // This must come before setupAuxItem, which falls back to the full mesh when the shadow
        // indices are empty.
        if (!mesh.hasShadowData(mappedShadowMode))
            mesh.ensureShadowData(mappedShadowMode);
        setupAuxItem(*maskItems[i], i, depthProgram);
    }
}

void Model::renderImmediate()
{
    const std::int32_t frame = currentDisplayFrame();
    // The comparison is unsigned, so a cullFrame of -1 becomes 4294967295 and is never below the
    // frame number: a model marked culled that way stays culled. An ordinary cullFrame of 41 no
    // longer counts at frame 42.
    const bool culledThisFrame = culled && static_cast<std::uint32_t>(cullFrame) >= static_cast<std::uint32_t>(frame);
    if (culledThisFrame || (flags & ObjectFlag::inDrawChain) == 0 || activeVariant == nullptr)
        return;
    // A model with a mask id rebuilds its items here only if their number differs from the mesh
    // count; one without an id rebuilds them on each call.
    if (getMaskId() == 0 || maskItems.size() != activeVariant->modelCount())
        updateMaskItems(true);
    // prepareRender returns before its own call to this for a mask that hides itself, so the
    // buffer is ensured here too.
    ensureWorldBuffer();
    for (const ModelDrawEntry& entry : drawEntries) {
        const std::size_t index = entryMeshIndex(entry);
        if (!entry.culled && index < maskItems.size())
            drawRenderItem(nullptr, maskItems[index].get());
    }
}
