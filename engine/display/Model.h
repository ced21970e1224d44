// Model: the display object that shows a named model resource in the 3D layer, with its
// quality variants, texture sets, per-mesh settings, render items and draw list.
#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/display/ModelMeshSettings.h"
#include "engine/graphics/ModelData.h"
#include "engine/graphics/ShadowVolumeBuilder.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BoneController;
class BoneControllerCollection;
class Camera;
class CvTexture;
class CvUniformBuffer;
class IGraphics;
class CorvaneModel;
class CorvaneModelCollection;
class CorvaneModelMaterial;
class RenderState;
class RenderItem;

// The unit scale of a bound variant is the collection's inverse file scale times its current
// model scale (the two factors), times the model's own modelScale; the content offset is
// minus the collection's base height (its `offset`). A mesh's stored coordinates thus appear
// in model units at the size its file was generated for.
class Model : public DisplayObject, public ModelDataListener {
public:
    // Quality levels and the collection slots they select.
    static constexpr std::int32_t qualityBase = 0;
    static constexpr std::int32_t qualityMedium = 1;
    static constexpr std::int32_t qualityLow = 2;
    // Byte positions of the mesh flags for setMeshFlag.
    static constexpr std::int32_t flagVisible = 5;
    static constexpr std::int32_t flagNoShadowCast = 6;
    static constexpr std::int32_t flagNoShadowReceive = 7;
    // Devices with more memory than this (MB) get two index slots per mesh item.
    static constexpr std::int32_t twoIndexSlotsMemory = 800;
    static constexpr std::int32_t memoryDefault = 512;
    // The scale is far from uniform when an axis ratio reaches these.
    static constexpr float nonUniformHigh = 1.33333f;
    static constexpr float nonUniformLow = 0.75f;
    // The flags-word bit and display-flag value a model starts with.
    static constexpr std::uint32_t modelFlag = 0x800;
    static constexpr std::int32_t modelDisplayFlag = 2;

    Model();
    explicit Model(const std::string& name);
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The inherited text, ":" and the model's name.
    std::string toString() const override;
    // A model shows its meshes' materials: images and image regions are not taken.
    void setImage(const std::string& name, float requestedWidth, float requestedHeight) override;
    void setImageRegion(float rx, float ry, float rw, float rh) override;

    // ---- Loading ----
    virtual void loadModel(const std::string& name);
    virtual void unloadModel();
    // The collection slot of the current quality (null when that slot is empty).
    virtual CorvaneModelCollection* getActiveModel() const;
    virtual void setQualityLevel(std::int32_t level);
    virtual void setTextureSet(std::int32_t index);
    virtual std::int32_t getTextureSetCount() const;
    virtual std::int32_t getTextureSet() const { return textureSet; }
    // A new model of that name with this model's display settings (and frame with copyFrame).
    virtual std::unique_ptr<Model> clone(const std::string& name, bool copyFrame);
    bool areReflectionsDisabled() const { return reflectionsDisabled; }
    const std::string& getName() const { return modelName; }
    std::int32_t getQuality() const { return quality; }
    std::int32_t getRequestedQuality() const { return requestedQuality; }
    CorvaneModelCollection* getBoundVariant() const { return activeVariant; }
    ModelData* getModelData() const { return modelData; }

    // ---- Per-mesh settings (keyed by mesh name, compared whole) ----
    virtual MeshSettings* getMeshSettings(const std::string& name);
    virtual bool setMeshFlag(const std::string& name, std::int32_t which, bool value);
    virtual void setAllMeshesVisible(bool visible);
    virtual void setMeshesVisibleByPrefix(const std::string& prefix, bool visible);
    virtual void setMeshVisible(const std::string& name, bool visible);
    virtual void setMeshCastsShadow(const std::string& name, bool value);
    virtual void setMeshReceivesShadow(const std::string& name, bool value);
    virtual void setMeshColor(const std::string& name, std::uint32_t colour);
    virtual bool hasMesh(const std::string& name) const;
    virtual bool isMeshDrawn(std::int32_t index) const;
    virtual void setDrawFlag(bool value);
    void setTexturesEnabled(bool enabled);
    bool areTexturesEnabled() const { return !texturesDisabled; }
    void setReflectionsDisabled(bool disabled);

    // ---- Material and settings hooks ----
    void applyLayerShaderType() override;
    void refreshFogAndShadows() override;
    // Each drawn mesh's specular intensity: its material's times the intensity.
    void updateSpecular(float intensity) override;
    // Gloss off below a factor of 0.01; else the material's gloss map, and multiply and add
    // where they differ from 1 and 0.
    void setGlossFactors(float factor, float add) override;
    void applyMaterialQuality() override;
    // The object's scissor reaches the mesh items too.
    void applyScissor() override;
    void setSpecularDisabled(bool disabled);
    void setSpecularMapDisabled(bool disabled);
    void setNormalMapsDisabled(bool disabled);
    // Runs the binding steps again on every mesh item.
    void rebindMaterials();

    // ---- Display settings ----
    void updateCombinedAlpha() override;
    void updateCombinedAlphaAsRoot() override;
    bool isNonUniformScale() const { return nonUniformScale; }
    float getUnitScale() const { return unitScale; }
    void setModelScaleFactor(float factor);

    // ---- Per-frame culling and queueing ----
    int prepareRender() override;
    void render() override;
    bool updateRenderItem(RenderItem* item) override;
    // The object's own items and its mesh items.
    std::int32_t reresolvePrograms() override;
    void enqueueRenderItem(RenderItem* item) override;
    // ---- Shadows ----
    static constexpr std::int32_t volumetricShadowMode = 1;
    static constexpr std::int32_t mappedShadowMode = 2;
    // Shadow views whose caster lists may exist, and the views the graphics object reports.
    static constexpr std::size_t maxShadowViews = 4;
    static constexpr std::int32_t shadowViewCount = 1;
    // Receiving and casting for the graphics object's shadow mode: the main items' shadow
    // textures, the volumetric records and receiver items, the shadow-map caster items.
    void updateShadows() override;
    // updateShadows against a given graphics front (null: no shadows).
    void updateShadowsWith(const IGraphics* graphics);
    // The volumetric record of the current entry's mesh onto the pass's caster list, and its
    // receiver item into the pass's depth queue.
    virtual void submitShadowCaster(RenderItem* item);
    // The current entry's shadow-map caster items into the caster queues.
    virtual void submitShadowVolume(RenderItem* item);
    std::int32_t getShadowData() override;
    // A static caster pushes its records only when the graphics object rebuilds its shadows
    // (its event 2), and no dynamic record while it is not animated.
    void setStaticShadowCaster(bool on);
    bool isStaticShadowCaster() const { return staticShadowCaster; }
    bool areShadowVolumesBuilt() const { return shadowVolumesBuilt; }
    bool areShadowReceiversBuilt() const { return shadowReceiversBuilt; }
    std::int32_t getShadowMapViews() const { return shadowMapViews; }
    const std::vector<ShadowVolumeRecord>& getShadowVolumeRecords() const { return shadowVolumeRecords; }
    const std::vector<std::unique_ptr<RenderItem>>& shadowMapCasterItems(std::size_t view) const
    {
        return shadowMapCasters[view];
    }
    void setCurrentEntry(ModelDrawEntry* entry) { currentEntry = entry; }
    // Drawing into the stencil buffer: one depth item per mesh while the object is a mask.
    void updateMaskRenderStates() override;
    // Draws the mask item of every entry in view at once (built first when the object is no
    // mask); nothing for a model culled as a whole this frame or out of the draw chain.
    void renderImmediate() override;
    std::size_t maskItemCount() const { return maskItems.size(); }
    // The extra pass: one item per mesh while it is on, drawn where other geometry hides the
    // mesh (the obscured-objects bucket); released when it goes off or the variant goes.
    void updateExtraPass() override;
    const std::vector<std::unique_ptr<RenderItem>>& extraPassRenderItems() const { return extraPassItems; }
    // Fills each draw entry's sphere and box from the mesh bounds at the frame position.
    void refreshEntryBounds();

    // ---- Frame animation and nodes ----
    // Frames per second of frame animations.
    static constexpr float framesPerSecond = 30.0f;
    struct QueuedAnimation {
        std::string name;
        bool loop = false;
        float position = 0.0f;
    };
    void applyFrame(float newFrame, float oldFrame) override;
    bool hasSkeleton() const override;
    // With bones, or with a mesh whose positions or normals change from frame to frame.
    bool isAnimated() const override;
    virtual void playNamedAnimation(const std::string& name, float position);
    virtual void playNamedAnimationLooped(const std::string& name, bool loop, float position);
    virtual void queueAnimation(const std::string& name, bool loop, float position);
    virtual void queueAnimationDefaultLoop(const std::string& name, float position);
    virtual void clearAnimationQueue();
    // The first animation in name order whose range holds the frame (frame models only).
    virtual std::string getAnimationAtFrame(float frame) const;
    virtual bool hasAnimation(const std::string& name) const;
    virtual std::uint32_t getAnimationFrames(const std::string& name) const;
    virtual float getAnimationDuration(const std::string& name) const;
    virtual float getCurrentAnimationRange() const;
    virtual std::string getCurrentAnimation() const;
    virtual float getCurrentFrame() const { return framePosition; }
    // The number of animations waiting to play.
    std::int32_t getQueuedAnimationCount() const;
    const std::string& getAnimationName() const { return animationName; }
    // Finishing a frame range: the next queued animation, else stop or loop.
    void finishFrameRange();
    // The box of the visible meshes of the animation source at the frame position, in model
    // units; false (the corners untouched) without an animation source.
    virtual bool getBoundingBox(std::array<float, 3>& minimum, std::array<float, 3>& maximum) const;
    virtual bool hasNode(const std::string& name) const;
    virtual std::array<float, 3> getNodePosition(const std::string& name, bool world);
    // Position and rotation triple of the node (angles for frame models, the node's turned
    // direction for skeletal ones), in layer space with `world`.
    virtual void getNodeTransform(
        const std::string& name, std::array<float, 3>& position, std::array<float, 3>& rotation, bool world);
    virtual std::vector<std::string> getNodeNames() const;
    // The node's position in layer space; false for a name that is no node.
    bool getNodeWorldPosition(const std::string& nodeName, Vector3& out) override;
    // The node's matrix at the current pose (skeletal models); the identity for a name that
    // is neither a node nor a bone (no table is read for it) and for frame models.
    virtual std::array<float, 16> getNodeMatrix(const std::string& name) const;
    // The same at the model's rest pose: frame 0 of a frame model, every bone of a skeletal one
    // unturned with its root at the origin. The frames drawn never move them, so the lockstep
    // simulation reads these, never the posed ones.
    std::array<float, 3> getRestNodePosition(const std::string& name, bool world);
    std::array<float, 16> getRestNodeMatrix(const std::string& name) const;

    // ---- Attachments ----
    // Carries a child (or a parentless object, which becomes one) on a node; an object with
    // another parent is left alone. Placed at once, or once the model data has loaded.
    virtual void attachToNode(const std::string& name, DisplayObject* object);
    virtual void detachFromNode(DisplayObject* object);
    // Destroys every object attached to the node.
    virtual void detachAllFromNode(const std::string& name);
    virtual bool isAttachedToNode(const std::string& name, const DisplayObject* object) const;
    virtual bool isAttached(const DisplayObject* object) const { return isAttachedToNode("", object); }
    virtual std::string getAttachmentNode(const DisplayObject* object) const;
    virtual void applyAttachmentMatrix(DisplayObject* object, const std::array<float, 16>& matrix, std::uint32_t flags);
    virtual void updateAttachments();
    DisplayObject* removeChild(DisplayObject* child) override;
    void removeAllChildren() override;
    void destroyAllChildren() override;
    bool hasPendingAttachments() const { return pendingAttachments; }

    // ---- Picking ----
    virtual void setHitVolume(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    virtual void clearHitVolume() { hasHitVolume = false; }
    virtual bool hasHitModel() const;
    // The layer-space distance of the nearest hit along the ray (1 for any hit), -1 without
    // one. Triangle -1 tests every triangle; `onlyMesh` null tests every mesh.
    virtual float hitTestRay(const Vector3& start, const Vector3& direction, Vector3& hitPoint, bool anyHit,
        const CorvaneModel* onlyMesh, std::int32_t triangle, bool useBaseModel);
    float hitTestDistance(HitRecord* hit, const Ray& ray, bool recursive, bool anyHit, float px, float py) override;
    int hitTest(InputEvent* record, bool recursive, float px, float py) override;
    float intersectRay(
        const Vector3& start, const Vector3& direction, Vector3* hitPoint, int rayFlags, bool recursive) override;
    const CorvaneModel* getLastHitMesh() const { return lastHitMesh; }
    std::int32_t getLastHitTriangle() const { return lastHitTriangle; }

    // ---- Skeletal animation ----
    // Bone matrices the palette fills: one uniform block of this many matrices.
    static constexpr std::size_t paletteMatrices = 68;
    // The first controller of the root of the skeleton chain; null for frame models.
    BoneController* rootController() const;
    float advanceAnimation(bool playSounds, float dt) override;
    void setStopAtEnd(std::int16_t value) override;
    // Follows the nearest skeletal ancestor and refreshes the bone palette once per frame
    // counter value.
    void updateSkeleton() override;
    bool hasBones() const override { return hasSkeleton() && boneMatrices != nullptr; }
    CvUniformBuffer* boneUniformBuffer() override;
    float animationFrame() const override { return hasSkeleton() ? -1.0f : framePosition; }
    BoneControllerCollection* getParentSkeleton() const { return parentSkeleton; }

    // The drawn meshes, in mesh order.
    const std::vector<ModelDrawEntry>& getDrawEntries() const { return drawEntries; }
    const std::vector<std::unique_ptr<RenderItem>>& meshRenderItems() const { return meshItems; }

    // The device memory (MB) the item setup reads; the platform layer sets it.
    static std::int32_t& deviceMemoryMegabytes();
    static void resetForTest() { deviceMemoryMegabytes() = memoryDefault; }

    // ---- Resource notices ----
    void onModelDataLoaded() override { rebuildModel(); }
    void onModelDataUnloaded() override { unbindVariant(); }

private:
    struct RayQuery {
        Vector3 start;
        Vector3 direction;
        const CorvaneModel* onlyMesh = nullptr;
        std::int32_t triangle = 0;
    };
    float layerDistance(const Vector3& start, const Vector3& local, Vector3& hitPoint);
    float hitTestBoxes(const RayQuery& query, bool anyHit, Vector3& local);
    float meshRayTest(const CorvaneModel& mesh, const RayQuery& query, Vector3* point, std::int32_t* hitTriangle) const;
    float hitTestTrianglesAny(const CorvaneModelCollection& tested, const RayQuery& query);
    float hitTestTrianglesNearest(
        const CorvaneModelCollection& tested, bool useBaseModel, const RayQuery& query, Vector3& local);
    static std::int32_t attachmentIndex(const CorvaneModelCollection& source, const std::string& name);
    bool boneTransformOf(
        const std::string& name, bool withNodeTrack, std::array<float, 16>& out, bool atRest = false) const;
    void nodePose(const std::string& name, std::array<float, 3>& position, std::array<float, 3>& rotation,
        bool atRest = false) const;
    std::array<float, 3> nodePosition(const std::string& name, bool world, bool atRest);
    std::array<float, 16> nodeMatrix(const std::string& name, bool atRest) const;
    void placeAttachment(const std::string& name, DisplayObject* object);
    static void placeByAngles(DisplayObject* object, const std::array<float, 3>& position,
        const std::array<float, 3>& rotation, std::uint32_t inLayer);
    void releaseShadowData();
    bool shadowsApply(const IGraphics* graphics) const;
    void setMainItemsReceiving(bool receiving, CvTexture* shadowMap, CvTexture* volumetric);
    void updateShadowVolumeData(bool force, const IGraphics* graphics);
    void updateShadowMapCasters(bool force, const IGraphics* graphics);
    void fillFrameTable();
    void initShadowVolumeRecord(ShadowVolumeRecord& record, std::size_t meshIndex);
    static void resizeItemList(std::vector<std::unique_ptr<RenderItem>>& list, std::size_t count);
    void setupAuxItem(RenderItem& item, std::size_t meshIndex, int program);
    void setupExtraPassItem(RenderItem& item, std::size_t meshIndex);
    void submitExtraPassItem(std::size_t meshIndex);
    std::size_t entryMeshIndex(const ModelDrawEntry& entry) const;
    void stampRecord(ShadowVolumeRecord& record, const ModelDrawEntry& entry) const;
    void submitEntryShadowCaster(ModelDrawEntry& entry);
    void submitEntryShadows(RenderItem* item);
    void stopStaticListening();
    // Reflecting meshes show the graphics front's environment map and follow its changes.
    void onEnvironmentMapChanged(Event* event);
    void stopEnvironmentListening();
    void applyEnvironmentMap(RenderState& state, const IGraphics* graphics);
    void applyLightingLevel(RenderState& state, const IGraphics* graphics);
    void applyMeshScissor(RenderState& state) const;
    void updateMaskItems(bool force);
    bool isStaticCaster() const;
    void onStaticShadowCasters(Event* event);
    void createSkeleton();
    void releaseSkeleton();
    void restartAnimation(const std::string& name, float oldFrame);
    void rebuildModel();
    void linkMeshSettings();
    void bindVariant(CorvaneModelCollection* collection, std::int32_t level);
    void unbindVariant() { bindVariant(nullptr, quality); }
    void applyContentScale();
    void buildRenderItems();
    void rebuildDrawList();
    void bindMaterial(RenderItem& item, const CorvaneModel& mesh);
    void applyRenderSettings(RenderItem& item, const CorvaneModel& mesh);
    const CorvaneModelMaterial* materialOf(const CorvaneModel& mesh) const;
    bool materialHas(const CorvaneModel& mesh, int map) const;
    void applyShadowTextures(RenderItem& item, const CorvaneModel& mesh, const IGraphics* graphics);
    void applyMaterialSwitches(RenderState& state, const IGraphics* graphics);
    void applyGloss(RenderState& state, const CorvaneModel& mesh, float factor, float add);
    void applyObjectFlags(RenderItem& item);
    MeshSettings& settingsFor(const std::string& name);
    bool computeNonUniformScale() const;
    void refreshScaleState();
    bool isEntryOutside(const ModelDrawEntry& entry, const Camera* camera, float farDistance) const;
    bool isEntryOutsideScissor(const ModelDrawEntry& entry, const Camera& camera, bool& decided) const;
    std::array<float, 3> entryCentreLocal(const ModelDrawEntry& entry) const;
    // The eight corners of the entry's box in world space, in the corner order of view volumes.
    std::array<Vector3, 8> entryBoxCorners(const ModelDrawEntry& entry) const;
    void queueEntry(ModelDrawEntry& entry);

    ModelData* modelData = ModelData::emptyModelData();
    std::int32_t textureSet = 0;
    std::int32_t requestedQuality = 0;
    std::int32_t quality = 0;
    std::map<std::string, MeshSettings> meshSettings;
    std::string modelName;
    std::vector<std::unique_ptr<RenderItem>> meshItems;
    std::vector<ModelDrawEntry*> meshEntry;
    std::vector<ModelDrawEntry> drawEntries;
    std::vector<MeshSettings*> sourceMeshSettings;
    std::vector<MeshSettings*> hitMeshSettings;
    CorvaneModelCollection* animationSourceCollection() const;
    // The mesh's box at a stored frame slot; false when the mesh has none there.
    static bool meshBoxAt(
        const CorvaneModel& mesh, std::int32_t slot, std::array<float, 3>& minimum, std::array<float, 3>& maximum);
    void sizeFromBounds();
    std::vector<QueuedAnimation> animationQueue;
    std::string animationName;
    CorvaneModelCollection* activeVariant = nullptr;
    ModelDrawEntry* currentEntry = nullptr;
    bool nonUniformScale = false;
    bool drawFlag = false;
    bool rebuilding = false;
    float modelScale = 1.0f;
    float unitScale = 1.0f;
    bool reflectionsDisabled = false;
    bool texturesDisabled = false;
    bool specularDisabled = false;
    bool specularMapDisabled = false;
    bool normalMapsDisabled = false;
    std::map<std::string, std::vector<DisplayObject*>> nodeAttachments;
    // Looked up only, never walked.
    std::map<const DisplayObject*, std::string> attachmentNodes;
    bool pendingAttachments = false;
    const CorvaneModel* lastHitMesh = nullptr;
    std::int32_t lastHitTriangle = -1;
    bool hasHitVolume = false;
    std::array<float, 6> hitVolume {};
    std::vector<ShadowVolumeRecord> shadowVolumeRecords;
    std::array<std::vector<std::unique_ptr<RenderItem>>, maxShadowViews> shadowMapCasters;
    std::vector<std::unique_ptr<RenderItem>> maskItems;
    std::vector<std::unique_ptr<RenderItem>> extraPassItems;
    std::int32_t shadowMapViews = 0;
    bool shadowVolumesBuilt = false;
    bool shadowReceiversBuilt = false;
    std::vector<std::int32_t> shadowFrameTable;
    std::vector<float> shadowFrameNumbers;
    bool staticShadowCaster = false;
    IGraphics* staticListened = nullptr;
    // The graphics front whose environment-map event the model listens to, or null.
    IGraphics* environmentListened = nullptr;
    BoneControllerCollection* parentSkeleton = nullptr;
    std::int32_t lastSkeletonFrame = 0;
    // False until the first palette: frame counter 0 must still compute one.
    bool paletteComputed = false;
    std::unique_ptr<CvUniformBuffer> boneBuffer;
    std::vector<std::array<float, 16>> paletteScratch;
    bool boneBufferStale = true;
};
