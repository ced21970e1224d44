/*
 * Loads a named model resource, picks one of its quality variants and turns that variant's meshes
 * into render items and draw entries. A change of model or quality ends in bindVariant, which sets
 * the scale, builds the items, lists the visible meshes and binds their materials, in that order,
 * because each step uses the results of earlier ones. Settings per mesh are kept by mesh name and
 * so outlast a switch of variant, while items and entries belong to the bound variant. Draw
 * entries hold plain pointers into the items, the settings and the collection, so the list has to
 * be rebuilt or cleared whenever the items or the variant change.
 */
#include "engine/display/Model.h"

#include "engine/core/Log.h"
#include "engine/display/BoneController.h"
#include "engine/graphics/CorvaneModel.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/CorvaneModelMaterial.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GeometryCache.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderItem.h"

#include <algorithm>
#include <cmath>

namespace {

// The item's state word: bit 0 carries the model's draw flag.
constexpr std::uint32_t drawFlagBit = 0x1;
// Index slots of a mesh item on small and large devices.
constexpr int oneIndexSlot = 1;
constexpr int twoIndexSlots = 2;

} // namespace

// One value shared by all models, returned by reference so that callers can also set it.
// buildRenderItems reads it when it builds, so a new value reaches a model at its next variant
// binding.
std::int32_t& Model::deviceMemoryMegabytes()
{
    static std::int32_t megabytes = memoryDefault;
    return megabytes;
}

Model::Model()
{
    className = "Model";
    kindCode = DisplayKind::model;
    animationSpeed = 1.0f;
    setWidth(0.0f);
    setHeight(0.0f);
    extentDepth = 0.0f;
    setDepthTestEnabled(true);
    flags |= modelFlag;
}

// Delegating first means that every default is in place before loadModel runs. An empty name
// leaves a model without data.
Model::Model(const std::string& name)
    : Model()
{
    if (!name.empty())
        loadModel(name);
}

Model::~Model()
{
    stopStaticListening();
    unloadModel();
}

// ---- Loading -------------------------------------------------------------------------------

void Model::loadModel(const std::string& name)
{
    // Loading the current name again is a no-op, so it neither restarts the animation nor resets
    // the mesh settings. An empty name unloads whatever is loaded.
    if (name == modelName)
        return;
    // Read before unloadModel, which stops the animation, so that a playing model can go on
    // playing with its new data.
    const bool wasPlaying = playing;
    unloadModel();
    if (name.empty())
        return;
    ModelData* data = ModelData::acquire(name);
    if (data == nullptr) {
        logMessage("Model::loadModel - no model resource named %s", name.c_str());
        // modelName stays empty after a failed load, so a later call with the same name tries the
        // lookup again instead of returning early.
        modelData = ModelData::emptyModelData();
        return;
    }
    modelData = data;
    modelName = name;
    textureSet = 0;
    gotoFrame(0.0f);
    // The two lists below hold pointers into meshSettings, so all three are emptied together;
    // otherwise they would point at destroyed settings.
    meshSettings.clear();
    sourceMeshSettings.clear();
    hitMeshSettings.clear();
    startFrame = 0;
    endFrame = 0;
    // Registered before the first build and taken back in unloadModel, which must run before this
    // object goes away.
    data->addListener(this);
    rebuildModel();
    if (wasPlaying) {
        playing = true;
        if (isAnimated())
            startAnimationUpdates();
    }
}

void Model::unloadModel()
{
    stopEnvironmentListening();
    stopAnimation();
    modelName.clear();
    unbindVariant();
    // The shared empty data is neither listened to nor released here; it just stands in so that
    // modelData has something to point at. For real data the listener goes first, while the model
    // still holds its reference.
    if (modelData != ModelData::emptyModelData()) {
        modelData->removeListener(this);
        modelData->release();
    }
    modelData = ModelData::emptyModelData();
}

CorvaneModelCollection* Model::getActiveModel() const
{
    if (modelData == nullptr || quality < 0 || quality >= static_cast<std::int32_t>(modelData->lodCollections.size()))
        return nullptr;
    return modelData->lodCollections[static_cast<std::size_t>(quality)];
}

// Builds everything that depends on the loaded data and carries the animation, frame and quality
// over. It does nothing while there is no base collection.
void Model::rebuildModel()
{
    if (modelData == nullptr || modelData->baseCollection == nullptr)
        return;
    // The name and frame are saved before createSkeleton and the rebinding below, since
    // restartAnimation needs the state from before them.
    const BoneController* before = rootController();
    const std::string current = before != nullptr ? before->getCurrentAnimationName() : animationName;
    const float oldFrame = framePosition;
    if (hasSkeleton())
        createSkeleton();
    linkMeshSettings();
    const std::int32_t previous = requestedQuality;
    // setQualityLevel returns early when the level is unchanged, so the stored request is first
    // made to differ. With a previous level of 1 it becomes -1; with -1 it becomes -2. Either way
    // the call below goes through and rebinds.
    requestedQuality = requestedQuality == -1 ? -2 : -1;
    rebuilding = true;
    setQualityLevel(previous);
    rebuilding = false;
    sizeFromBounds();
    const CorvaneModelCollection* source
        = modelData->animationCollection != nullptr ? modelData->animationCollection : modelData->baseCollection.get();
    // Frames count from 0, so 30 frames give an end frame of 29. A collection without frames gives
    // 0 rather than -1.
    endFrame = static_cast<std::int16_t>(std::max(0, source->frameCount - 1));
    if (!hasSkeleton() && framePosition > static_cast<float>(endFrame))
        gotoFrame(static_cast<float>(endFrame));
    restartAnimation(current, oldFrame);
    if (BoneController* root = rootController()) {
        root->loop = stopAtEnd == 0;
        root->loopFadeTime = 0.0f;
    }
    // Attachments that were waiting for the model are placed now that the skeleton and the variant
    // are set up; clearing the flag keeps later rebuilds from placing them again.
    if (pendingAttachments) {
        for (const auto& [node, objects] : nodeAttachments) {
            for (DisplayObject* object : objects)
                placeAttachment(node, object);
        }
        updateAttachments();
        pendingAttachments = false;
    }
}

// Plays the animation again by name from its start and goes back to the frame it was at,
// clamped into its range.
void Model::restartAnimation(const std::string& name, float oldFrame)
{
    const bool skeletal = hasSkeleton();
    // A name the new data lacks stops at playing the empty name, whereas an empty name also
    // restores the frame. Skeletal models pass -1 instead of a frame number.
    if (name.empty() || !hasAnimation(name)) {
        playNamedAnimation("", 0.0f);
        if (name.empty())
            gotoFrame(skeletal ? -1.0f : oldFrame);
        return;
    }
    playNamedAnimation(name, 0.0f);
    // The start may lie above the end, and std::clamp needs its bounds in order. With start 40,
    // end 10 and an old frame of 50, the range is 10 to 40 and the model goes to 40.
    const auto low = static_cast<float>(std::min(startFrame, endFrame));
    const auto high = static_cast<float>(std::max(startFrame, endFrame));
    gotoFrame(skeletal ? -1.0f : std::clamp(oldFrame, low, high));
}

void Model::linkMeshSettings()
{
    auto link = [this](const CorvaneModelCollection* collection, std::vector<MeshSettings*>& out) {
        if (collection == nullptr)
            return;
        for (std::size_t i = 0; i < collection->modelCount(); ++i) {
            // settingsFor adds a missing entry, so each mesh gets settings here. Meshes with the
            // same name, also across the two collections, share one entry.
            MeshSettings* settings = &settingsFor(collection->model(i)->name);
            if (i < out.size())
                out[i] = settings;
            else
                out.push_back(settings);
        }
    };
    link(modelData->hitCollection.get(), hitMeshSettings);
    link(modelData->animationCollection != nullptr ? modelData->animationCollection : modelData->baseCollection.get(),
        sourceMeshSettings);
}

// Falls back to a finer variant when the wanted one is missing: low tries low, medium, then base;
// medium tries medium, then base. requestedQuality keeps what was asked for, while quality becomes
// the level really bound, so the two can differ.
void Model::setQualityLevel(std::int32_t level)
{
    if (level == requestedQuality)
        return;
    requestedQuality = level;
    quality = level;
    // With no data yet the level is still remembered, and rebuildModel applies it once a base
    // collection exists.
    if (modelData == nullptr || modelData->baseCollection == nullptr) {
        bindVariant(nullptr, level);
        return;
    }
    if (level == qualityLow && modelData->lowCollection != nullptr) {
        bindVariant(modelData->lowCollection.get(), qualityLow);
        return;
    }
    if (level == qualityLow || level == qualityMedium) {
        if (modelData->mediumCollection != nullptr)
            bindVariant(modelData->mediumCollection.get(), qualityMedium);
        else
            bindVariant(modelData->baseCollection.get(), qualityBase);
        return;
    }
    if (level == qualityBase)
        bindVariant(modelData->baseCollection.get(), qualityBase);
}

void Model::setTextureSet(std::int32_t index)
{
    if (index < 0)
        return;
    if (modelData == nullptr || modelData->baseCollection == nullptr) {
        textureSet = 0;
        return;
    }
    const std::int32_t count = std::max(1, getTextureSetCount());
    // Too high an index picks the last set: with 3 sets, 5 becomes 2. The count is raised to at
    // least 1 so that a model without sets gets index 0 and not -1.
    const std::int32_t chosen = std::min(index, count - 1);
    if (chosen == textureSet)
        return;
    textureSet = chosen;
    if (activeVariant == nullptr)
        return;
    for (std::size_t i = 0; i < meshItems.size() && i < activeVariant->modelCount(); ++i)
        bindMaterial(*meshItems[i], *activeVariant->model(i));
}

std::int32_t Model::getTextureSetCount() const
{
    if (modelData == nullptr || modelData->baseCollection == nullptr)
        return 0;
    return modelData->baseCollection->getTextureSetCount();
}

std::string Model::toString() const
{
    return DisplayObject::toString() + ":" + modelName;
}

// A model draws its meshes, so the image calls do nothing here.
void Model::setImage(const std::string&, float, float) { }

void Model::setImageRegion(float, float, float, float) { }

// The copy loads the given name, not this model's own, and belongs to the caller. Settings per
// mesh, the texture set and the quality level are not carried over here.
std::unique_ptr<Model> Model::clone(const std::string& name, bool copyFrame)
{
    auto copy = std::make_unique<Model>(name);
    copy->layerTracked = layerTracked;
    if (reflectionsDisabled)
        copy->setReflectionsDisabled(true);
    copy->lightExclusionMask = lightExclusionMask;
    copy->setCastsShadows(castsShadows, false);
    copy->setReceivesShadows(receivesShadows, false);
    if (!customShaderName.empty())
        copy->setShaderName(customShaderName);
    // The colour and width go in first, so that a border sprite made for the copy shows them.
    copy->borderColor = borderColor;
    copy->borderWidth = borderWidth;
    copy->setBorderEnabled(getBorder() != nullptr);
    if (copyFrame) {
        copy->gotoFrame(hasSkeleton() ? -1.0f : framePosition);
        copy->syncedToParent = true;
    }
    copy->playAnimation();
    return copy;
}

// ---- Variant binding -----------------------------------------------------------------------

void Model::bindVariant(CorvaneModelCollection* collection, std::int32_t level)
{
    // Set before the steps below, since applyContentScale, buildRenderItems and rebuildDrawList
    // work on activeVariant rather than on a parameter.
    quality = level;
    activeVariant = collection;
    if (collection != nullptr) {
        applyContentScale();
        buildRenderItems();
        rebuildDrawList();
        // buildRenderItems has just sized meshItems to the collection's model count, so one index
        // serves both.
        for (std::size_t i = 0; i < meshItems.size(); ++i)
            bindMaterial(*meshItems[i], *collection->model(i));
        return;
    }
    contentScale = 1.0f;
    inverseContentScale = 1.0f;
    contentOffsetValue = 0.0f;
    unitScale = 1.0f;
    flags &= ~ObjectFlag::contentOffset;
    // Items, the lookup by mesh and the entries go together, because the latter two point at the
    // first. Clearing the drawable flag at the end matches the now empty list.
    meshItems.clear();
    meshEntry.clear();
    drawEntries.clear();
    releaseShadowData();
    updateMaskItems(false);
    extraPassItems.clear();
    releaseSkeleton();
    flags &= ~ObjectFlag::drawable;
}

void Model::applyContentScale()
{
    if (activeVariant == nullptr)
        return;
    // For example, an inverse scale of 0.25, a current scale of 2 and a model scale of 4 give a
    // unit scale of 2 and an inverse content scale of 0.5.
    unitScale = activeVariant->inverseScale * activeVariant->currentScale * modelScale;
    contentScale = unitScale;
    // Zero would make the division below infinite, and an infinite or NaN product would spread
    // into the drawing scale, so both content scales fall back to 1. unitScale itself keeps the
    // computed value.
    if (unitScale == 0.0f || !std::isfinite(unitScale)) {
        logMessage(
            "Model::applyContentScale - the unit scale of %s is 0; the content scale stays 1", modelName.c_str());
        contentScale = 1.0f;
        inverseContentScale = 1.0f;
    } else {
        inverseContentScale = 1.0f / unitScale;
    }
    contentOffsetValue = -activeVariant->offset;
    flags |= ObjectFlag::contentOffset;
    drawingScale = contentScale * combinedScale;
}

// The factor is stored even when no variant is bound, and then takes effect at the next binding.
void Model::setModelScaleFactor(float factor)
{
    modelScale = factor;
    applyContentScale();
}

void Model::buildRenderItems()
{
    const std::size_t count = activeVariant->modelCount();
    meshItems.resize(count);
    // Memory exactly at the limit still counts as small and gets one slot.
    const int slots = deviceMemoryMegabytes() > twoIndexSlotsMemory ? twoIndexSlots : oneIndexSlot;
    for (std::size_t i = 0; i < count; ++i) {
        CorvaneModel* mesh = activeVariant->model(i);
        // Items left from the previous variant are reused; resize has dropped surplus ones and
        // added null ones for new meshes. The geometry and limits are therefore set again for each
        // item.
        if (meshItems[i] == nullptr)
            meshItems[i] = std::make_unique<RenderItem>();
        RenderItem& item = *meshItems[i];
        item.setGeometry(slots, &mesh->geometry, &mesh->indexRange, nullptr, false, 0);
        item.owner = this;
        // Keyed streams of the mesh show the model's frame (the merged draws read it through
        // the owner instead).
        if (GeometryCache* cache = item.cache.get())
            cache->frameSource = &framePosition;
        // Three indices per triangle, so a mesh of 100 triangles gives 300.
        item.batchLimit = mesh->triangleCount * 3;
        item.sortKey = 0.0f;
    }
    if (hasExtraPass())
        updateExtraPass();
    // Caster items and records are built ahead of drawing.
    const IGraphics* graphics = getGraphics();
    if (!shadowsApply(graphics))
        return;
    if (graphics->shadowMode == volumetricShadowMode)
        updateShadowVolumeData(true, graphics);
    else if (graphics->shadowMode == mappedShadowMode)
        updateShadowMapCasters(true, graphics);
}

void Model::rebuildDrawList()
{
    drawEntries.clear();
    // Runs parallel to meshItems, with null for a hidden mesh. If the second of three meshes is
    // hidden, drawEntries holds two entries and meshEntry holds the first, null and the second.
    meshEntry.assign(meshItems.size(), nullptr);
    if (activeVariant == nullptr) {
        flags &= ~ObjectFlag::drawable;
        return;
    }
    // Entries are filled first and pointed at afterwards, so growth never moves a pointed-at entry.
    drawEntries.reserve(meshItems.size());
    for (std::size_t i = 0; i < meshItems.size(); ++i) {
        CorvaneModel* mesh = activeVariant->model(i);
        MeshSettings& settings = settingsFor(mesh->name);
        if (!settings.visible)
            continue;
        ModelDrawEntry entry;
        entry.mesh = mesh;
        entry.material = activeVariant->materialAt(mesh->materialIndex);
        entry.item = meshItems[i].get();
        entry.settings = &settings;
        drawEntries.push_back(entry);
        meshEntry[i] = &drawEntries.back();
    }
    // A model whose meshes are all hidden is marked as not drawable, and showing one again
    // restores the flag through this same rebuild.
    if (drawEntries.empty())
        flags &= ~ObjectFlag::drawable;
    else
        flags |= ObjectFlag::drawable;
    refreshEntryBounds();
}

void Model::bindMaterial(RenderItem& item, const CorvaneModel& mesh)
{
    const std::int32_t sets = mesh.renderStates.setCount();
    // Meshes may have fewer texture sets than the model's chosen index, so each clamps for itself:
    // with 2 sets and index 3 it uses set 1. The item's own layer tag is passed along with the
    // shared state. A mesh without sets keeps the state its item already has.
    if (sets > 0)
        item.state.copyFrom(mesh.renderStates.state(0, std::min(textureSet, sets - 1)), item.state.layerTag());
    applyRenderSettings(item, mesh);
}

// ---- Per-mesh settings ---------------------------------------------------------------------

MeshSettings& Model::settingsFor(const std::string& name)
{
    return meshSettings[name];
}

MeshSettings* Model::getMeshSettings(const std::string& name)
{
    const auto found = meshSettings.find(name);
    return found == meshSettings.end() ? nullptr : &found->second;
}

// Returns true when the value really changed, which lets callers skip a costly rebuild. The name
// need not match a mesh: its entry is made anyway and stays until a load clears the settings.
bool Model::setMeshFlag(const std::string& name, std::int32_t which, bool value)
{
    MeshSettings& settings = settingsFor(name);
    bool* flag = nullptr;
    switch (which) {
    case flagVisible:
        flag = &settings.visible;
        break;
    case flagNoShadowCast:
        flag = &settings.noShadowCast;
        break;
    case flagNoShadowReceive:
        flag = &settings.noShadowReceive;
        break;
    default:
        logMessage("Model::setMeshFlag - unknown mesh flag %d", which);
        return false;
    }
    if (*flag == value)
        return false;
    *flag = value;
    return true;
}

void Model::setAllMeshesVisible(bool visible)
{
    if (activeVariant == nullptr)
        return;
    bool changed = false;
    // The call stands left of the || on purpose. The other way round, evaluation would stop after
    // the first change and leave the remaining meshes untouched.
    for (std::size_t i = 0; i < activeVariant->modelCount(); ++i)
        changed = setMeshFlag(activeVariant->model(i)->name, flagVisible, visible) || changed;
    if (changed)
        rebuildDrawList();
}

// Searches the stored settings rather than the bound variant, so it also reaches meshes of other
// collections that have an entry.
void Model::setMeshesVisibleByPrefix(const std::string& prefix, bool visible)
{
    bool changed = false;
    for (auto& [name, settings] : meshSettings) {
        if (name.starts_with(prefix) && settings.visible != visible) {
            settings.visible = visible;
            changed = true;
        }
    }
    // rebuildDrawList can add settings through settingsFor, so it has to wait until the loop over
    // that map has ended.
    if (changed)
        rebuildDrawList();
}

void Model::setMeshVisible(const std::string& name, bool visible)
{
    if (setMeshFlag(name, flagVisible, visible))
        rebuildDrawList();
}

void Model::setMeshCastsShadow(const std::string& name, bool value)
{
    setMeshFlag(name, flagNoShadowCast, value);
}

void Model::setMeshReceivesShadow(const std::string& name, bool value)
{
    if (setMeshFlag(name, flagNoShadowReceive, value))
        updateShadows();
}

// A name without settings is ignored and gets no entry. hasColour records that a colour was given,
// so any value, 0 included, can be told from none.
void Model::setMeshColor(const std::string& name, std::uint32_t colour)
{
    MeshSettings* settings = getMeshSettings(name);
    if (settings == nullptr)
        return;
    settings->colour = colour;
    settings->hasColour = true;
}

// Looks in the base collection, so the answer does not depend on the quality level bound at the
// moment.
bool Model::hasMesh(const std::string& name) const
{
    if (modelData == nullptr || modelData->baseCollection == nullptr)
        return false;
    const CorvaneModelCollection& base = *modelData->baseCollection;
    for (std::size_t i = 0; i < base.modelCount(); ++i) {
        if (base.model(i)->name == name)
            return true;
    }
    return false;
}

bool Model::isMeshDrawn(std::int32_t index) const
{
    if (culled)
        return true;
    if (index < 0 || static_cast<std::size_t>(index) >= meshEntry.size()
        || meshEntry[static_cast<std::size_t>(index)] == nullptr)
        return false;
    // Cull mode 0 is the per-mesh culling that sets the entries' flags.
    return cullMode == 0 && meshEntry[static_cast<std::size_t>(index)]->culled;
}

void Model::setDrawFlag(bool value)
{
    forSubtree([value](DisplayObject* object) {
        // The subtree can hold other kinds of display object; this test is what makes the
        // static_cast below valid.
        if (object->kindCode != DisplayKind::model)
            return;
        auto* model = static_cast<Model*>(object);
        model->drawFlag = value;
        for (const std::unique_ptr<RenderItem>& item : model->meshItems) {
            if (value)
                item->queueWord |= drawFlagBit;
            else
                item->queueWord &= ~drawFlagBit;
        }
    });
}

void Model::setTexturesEnabled(bool enabled)
{
    texturesDisabled = !enabled;
    if (activeVariant == nullptr)
        return;
    for (std::size_t i = 0; i < meshItems.size(); ++i) {
        const CorvaneModelMaterial* material = activeVariant->materialAt(activeVariant->model(i)->materialIndex);
        const bool hasDiffuse = material != nullptr && material->maps[CorvaneModelMaterialMap::diffuse].present();
        // Enabling needs a diffuse map as well, so untextured meshes stay off when textures are
        // switched back on.
        meshItems[i]->state.setTextureEnabled(enabled && hasDiffuse);
    }
}

void Model::setReflectionsDisabled(bool disabled)
{
    // Stored before the early return, so the choice is kept while no variant is bound.
    reflectionsDisabled = disabled;
    if (activeVariant == nullptr)
        return;
    for (std::size_t i = 0; i < meshItems.size(); ++i) {
        const CorvaneModelMaterial* material = activeVariant->materialAt(activeVariant->model(i)->materialIndex);
        const bool hasReflection = material != nullptr && material->maps[CorvaneModelMaterialMap::reflection].present();
        meshItems[i]->state.setReflectionMapEnabled(!disabled && hasReflection);
    }
}

// ---- Display settings ----------------------------------------------------------------------

bool Model::computeNonUniformScale() const
{
    auto far = [](float a, float b) {
        // Avoids dividing by zero: two zero scales count as equal, and zero against anything else
        // as non-uniform.
        if (b == 0.0f)
            return a != 0.0f;
        // The sign is dropped, so a mirrored axis compares like a plain one: 2 and -2 give a ratio
        // of 1.
        const float ratio = std::fabs(a / b);
        return ratio >= nonUniformHigh || ratio <= nonUniformLow;
    };
    return far(scaleX, scaleY) || far(scaleX, scaleZ) || far(scaleY, scaleZ);
}

void Model::refreshScaleState()
{
    nonUniformScale = computeNonUniformScale();
    applyContentScale();
}

void Model::updateCombinedAlpha()
{
    // The base class goes first because refreshScaleState works out drawingScale from
    // combinedScale, and must see the value that update leaves.
    DisplayObject::updateCombinedAlpha();
    refreshScaleState();
}

void Model::updateCombinedAlphaAsRoot()
{
    DisplayObject::updateCombinedAlphaAsRoot();
    refreshScaleState();
}
