// The graphics front object, in the part the driver, the GPU objects, the draws and the profile
// need: the deferred release lists, the uniform-block bindings of the next draw, the frame's
// shared quad, view-record and identity-transform buffers, the per-draw built-in values, the
// shadow settings the draws read, the screen-size values and the user options.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Mutex.h"
#include "engine/core/WeakReference.h"
#include "engine/graphics/CvGraphicsDriver.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CvBuffer;
class CvFramebuffer;
class CvIndexBuffer;
class CvRenderableObject;
class CvShader;
class CvShaderPipeline;
class CvShaderUniformLinker;
class CvTexture;
class CvUniformBuffer;
class OptionSet;
class RenderCamera;
class RenderItem;
class RenderPass;
class RenderPassDeferredLighting;
class RenderPassShadowMap;
class RenderPassVolumetricShadows;
class RenderQueue;
class RenderQueueUnorderedBatch;
class TextureData;
class VertexStream;
struct BlurKernel;
struct PipelineStateRecord;

// The events the graphics object sends through its own dispatcher.
enum GraphicsObjectEvent : int {
    GRAPHICS_EVENT_ENVIRONMENT_CHANGED = 0,
    GRAPHICS_EVENT_SHADOWS_CHANGED = 1,
    GRAPHICS_EVENT_SHADOWS_REBUILT = 2,
    GRAPHICS_EVENT_FOG_CHANGED = 3,
    GRAPHICS_EVENT_RESOLUTION_CHANGED = 4,
    GRAPHICS_EVENT_LIGHTING_CHANGED = 5,
    GRAPHICS_EVENT_AMBIENT_OCCLUSION_CHANGED = 6,
    GRAPHICS_EVENT_LIGHTING_PATH_REPLACED = 7,
    GRAPHICS_EVENT_SSAO_CHANGED = 8,
};

// One instance, made by `createGraphics` once the driver exists; its own events (0 to 8)
// go through its dispatcher. GPU objects are never deleted directly: any thread hands them
// to a release list, and `flushReleases` deletes them on the render thread after the frame.
class IGraphics : public EventDispatcher {
public:
    // The buffer and byte offset the next draw binds for one uniform-block kind.
    struct BlockBinding {
        CvUniformBuffer* buffer = nullptr;
        std::int32_t offset = 0;
    };

    static constexpr int cascadeCount = 4;
    // Bytes of the quad buffer: the near and the far quad (positions, then texture
    // coordinates), then a zero tail that warm-up draws read.
    static constexpr int quadBufferBytes = 208;
    static constexpr int quadZeroTailOffset = 160;
    static constexpr int farQuadOffset = 80;
    static constexpr int quadTextureCoordOffset = 48;
    static constexpr int maxPixelLights = 8;
    static constexpr int pixelLightColorFloats = 9;
    static constexpr int pixelLightParamFloats = 16;
    static constexpr int tilingPairs = 5;
    static constexpr int blurEntries = 12;
    static constexpr int customValues = 5;

    // The values the uniform linkers of per-draw built-in uniforms point at; render states
    // write them before each draw.
    struct ShaderValues {
        float glossiness = 1.0f;
        float specularIntensity = 1.0f;
        std::array<float, 3> globalAmbient { 0.2f, 0.2f, 0.2f };
        std::array<float, 4> globalColor { 1, 1, 1, 1 };
        std::array<float, 4> colorOverlay { 1, 1, 1, 1 };
        std::array<float, 3> uniformLocalNormal { 0, 1, 0 };
        std::array<float, 3> uniformWorldNormal { 0, 1, 0 };
        std::array<std::array<float, 2>, tilingPairs> mixTiling { { { 1, 1 }, { 1, 1 }, { 1, 1 }, { 1, 1 },
            { 1, 1 } } };
        std::int32_t pixelLightCount = 0;
        std::array<std::array<float, pixelLightColorFloats>, maxPixelLights> pixelLightColors {};
        std::array<std::array<float, pixelLightParamFloats>, maxPixelLights> pixelLightParams {};
        std::array<float, pixelLightColorFloats> mainPixelLightColors {};
        std::array<float, pixelLightParamFloats> mainPixelLightParams {};
        std::array<float, 4> fogColor { 0, 0, 0, 1 };
        std::array<float, 3> fogParams {};
        float lightMapModifier = 0.0f;
        std::array<float, blurEntries> blurWeights {};
        std::array<float, blurEntries> blurOffsets {};
        float bloomStrength = 0.0f;
        float dofFocus = 0.0f;
        std::array<float, 2> pixelDims {};
        std::array<float, 2> halfPixelDims {};
        float cameraDirection[3] = { 0, 0, -1 };
        // Five floats, vec2, vec3 and vec4 values the game writes; zeroed every frame.
        std::array<float, customValues> customFloat {};
        std::array<std::array<float, 2>, customValues> customVec2 {};
        std::array<std::array<float, 3>, customValues> customVec3 {};
        std::array<std::array<float, 4>, customValues> customVec4 {};
        float textureCubeMapOffsetY = 0.0f;
        float pointSize = 1.0f;
        // The deferred light being drawn: position (or direction, w 0), colour, the ambient,
        // diffuse and specular shares, the spot cone and the two fade factors.
        std::array<float, 4> deferredLightPosition {};
        std::array<float, 4> deferredLightColor {};
        std::array<float, 4> deferredLightStrengths {};
        std::array<float, 4> deferredLightSpot {};
        std::array<float, 2> deferredLightFade {};
        // The deferred light's categories: bits 0-15 and bits 16-31, each as a whole number.
        std::array<float, 2> deferredLightCategories { 1.0f, 0.0f };
        // The drawable's light category as the G-buffer keeps it: 0 lit by every light, n lit
        // only by the lights of category n - 1 (the lights a forward draw would choose).
        float lightCategory = 0.0f;
        // The shadow-map depth bias of the light pass being drawn.
        float shadowMapBias = defaultShadowMapBias;
        // The SSAO stage's radius, intensity, scale and bias, and the clip-space depths over
        // which the occlusion fades out.
        float ssaoRadius = 1.0f;
        float ssaoIntensity = 1.0f;
        float ssaoScale = 1.0f;
        float ssaoBias = 0.0f;
        std::array<float, 2> ssaoFadeOut { 1.0f, 1.0f };
    };
    static constexpr float defaultShadowMapBias = 0.0004f;

    // The four fullscreen-quad draws: near or far plane, with or without texture coordinates.
    enum QuadVariant : int { QUAD_NEAR = 0, QUAD_FAR = 1, QUAD_NEAR_TEXTURED = 2, QUAD_FAR_TEXTURED = 3 };
    static constexpr int frameSlotCount = 3;
    // Vertex bytes every frame maps beyond the passes' geometry: the two view-plane grids.
    static constexpr int reservedVertexBytes = 216;
    static constexpr int viewPlaneGridPoints = 9;
    static constexpr int viewPlaneGridBytes = viewPlaneGridPoints * 3 * static_cast<int>(sizeof(float));

    IGraphics();
    ~IGraphics() override;
    IGraphics(const IGraphics&) = delete;
    IGraphics& operator=(const IGraphics&) = delete;

    virtual void resetFrameValues();
    virtual void setUp();

    // --- quality options (GraphicsOptions.cpp) -------------------------------------------
    // The registry: one set per option key, in key order. Operations taking a key do nothing
    // (and return null) for a key without a set.
    using OptionRegistry = std::map<std::string, std::unique_ptr<OptionSet>>;
    // Builds the sets by the device facts, applies the boot-up settings and the stored
    // preferences, then `applyOptions`. Called by `setUp`.
    void createOptions();
    virtual void showAllOptions();
    virtual void showShadowOptions();
    virtual void hideAllOptions();
    virtual void hideShadowOptions();
    virtual OptionSet* showOption(const std::string& key);
    virtual OptionSet* hideOption(const std::string& key);
    virtual OptionSet* findOption(const std::string& key) const;
    // The existing set of the key, or a new registered one.
    virtual OptionSet* addOption(const std::string& key, const std::string& label);
    virtual OptionSet* addOptionWithTextId(const std::string& key, std::int32_t labelId);
    // Chooses the set's current (default) entry again.
    virtual void revertOption(const std::string& key);
    // Chooses the entry of the value name; an unlisted name chooses the default entry.
    virtual void selectOptionValue(const std::string& key, const std::string& value);
    // An index outside the list chooses the default entry.
    virtual void selectOptionIndex(const std::string& key, std::int32_t index);
    // Applies presets, then every changed set; saves the choices, switches the lighting path
    // and announces a new resolution (GlobalEvent::graphicsSettingsChanged, then event 4).
    virtual void applyOptions();
    // The visible sets by display label.
    virtual std::map<std::string, OptionSet*> getVisibleOptions() const;
    // The keys the player's profile saves: every set of the registry.
    virtual std::vector<std::string> getSavedOptions() const;
    virtual float getResolutionScale(int level) const;
    const OptionRegistry& optionRegistry() const { return options_; }
    // Whether the device can draw mapped shadows, and volumetric ones.
    static bool mappedShadowsPossible();
    static bool volumetricShadowsPossible();
    void invalidateShadows() { shadowsInvalidated = true; }
    bool shadowsInvalidated = false;

    // --- lighting path (GraphicsOptions.cpp) ----------------------------------------------
    virtual bool isDeferredSupported() const;
    virtual void setDeferredPreferred(bool preferred);
    // Replaces the lighting pass by the deferred one (when supported and a maker is set) and
    // sends event 7; returns the lighting pass, or null when nothing was switched to.
    virtual RenderPass* useDeferredRenderer();
    virtual void useForwardRenderer();
    // The lighting pass while the deferred renderer is active, else null.
    RenderPass* getDeferredPass() const;
    // The deferred renderer flag; process-wide, it outlives the graphics object.
    static bool deferredRendererActive();
    static void resetDeferredRendererForTests();
    // Makes the deferred lighting pass (the real one unless replaced, as tests do); without a
    // maker the deferred path cannot be switched to.
    std::function<std::unique_ptr<RenderPass>()> createDeferredPass;

    // --- shader warm-up and debug listing (GraphicsWarmUp.cpp) -----------------------------
    using WarmUpEntry = ShaderWarmUpEntry;
    static constexpr int warmUpBatchCount = 10;
    virtual void addWarmUpShader(const std::string& name, const std::array<std::uint8_t, 16>& key);
    virtual void warmUpShaders();
    virtual void warmUpShader(const WarmUpEntry& entry);
    // Warms every entry whose position modulo 10 is `batch` (clamped to 0..9).
    virtual void warmUpShaderBatch(int batch);
    // Queues a batch for the end of the next frame.
    void requestWarmUpBatch(int batch) { pendingWarmUpBatches.push_back(batch); }
    // The graphics banner and the warm-up listing, on standard output.
    virtual void printDebugInfo();
    // The banner text `printDebugInfo` writes before the listing.
    static std::string debugInfoBanner();
    std::vector<WarmUpEntry> warmUpList;
    std::vector<std::int32_t> pendingWarmUpBatches;

    virtual void createFrameResources();
    virtual void releaseFrameResources();

    // Makes the uniform linker of a reflected built-in uniform (through the factory) and
    // points it at its value: a block member ("Global", "Transform", "Bones" at offset + 1,
    // the block kind reported in `blockKind`), a member of this object (`shaderValues`), or
    // nothing (source 0: computed per draw or not fed). Null without a factory.
    virtual std::unique_ptr<CvShaderUniformLinker> createUniformLinker(
        int semantic, int typeCode, std::uint8_t& blockKind);

    // Pixel lights of the next draw: a ninth one is dropped.
    void clearPixelLights();
    void addPixelLight(const float* colors, const float* params, bool main);

    // The byte offset of the view record the next draw binds for "Global": the cascade
    // record while `viewRecordOverride` is set, else the current camera's first (or, with
    // `second`, its second) record.
    std::int32_t currentViewRecordOffset(bool second) const;
    // Writes the frame's view records (three per listed camera, then four cascade records)
    // and uploads them.
    void writeViewRecords();
    // Grows the record storage to `records` records of the "Global" stride.
    void reserveViewRecords(std::int32_t records, std::int32_t cameras);
    std::int32_t viewRecordOffset(const RenderCamera* camera) const;
    std::int32_t viewBasisOffset(const RenderCamera* camera) const;
    // The record storage (CPU copy of the view-record buffer).
    const std::vector<std::uint8_t>& viewRecordData() const { return viewRecordData_; }
    std::int32_t viewRecordStride() const;
    // Shadow cascade matrices (column-major) and projection vectors.
    std::array<std::array<float, 16>, 4> cascadeMatrices {};
    // Makes a cascade of the shadow map current for the following draws: the driver's
    // viewport becomes its quadrant, `viewRecordOverride` the cascade and the "Global"
    // binding its record (bound to the shader when one is given). -1 drops the override.
    void makeCascadeCurrent(int cascade, CvShader* shader);

    // ---- values of the shaders ----
    void setAmbientColor(float red, float green, float blue);
    // Red, green and blue bytes and an alpha.
    void setGlobalColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float alpha);
    // 0xRRGGBBAA.
    void setGlobalColorPacked(std::uint32_t rgba);
    // 0xRRGGBBAA, stored premultiplied.
    void setColorOverlay(std::uint32_t rgba);
    // Colour 0xRRGGBB. Equal start and end give a zero scale instead of a division by zero.
    void setLinearFog(std::uint32_t rgb, float start, float end);
    void setExponentialFog(std::uint32_t rgb, bool squared, float density);
    void disableFog();
    bool isFogEnabled() const { return fogEnabled; }
    void setLightMapModifier(float value);
    // Copies at most 12 entries of the kernel when its radius differs from the last one.
    void setBlurKernel(const float* weights, const float* offsets, int count, float radius);
    void setBlurKernel(const BlurKernel& kernel);
    // The reflection cube map that reflecting surfaces show: a new name releases the map held
    // before and acquires its texture resource (a failed acquisition leaves no map and an
    // empty name); every change sends GRAPHICS_EVENT_ENVIRONMENT_CHANGED, the clearing one
    // too, so that no surface keeps showing a released map. The same name again does nothing.
    void setEnvironmentMap(std::string_view name);
    const std::string& environmentMapName() const { return environmentMapName_; }
    // The map's GPU texture, or null without a map.
    CvTexture* getEnvironmentMap() const;
    bool hasEnvironmentMap() const { return environmentMap_.get() != nullptr; }

    // ---- the frame ----
    // Whether the program is stopping (the platform's hook): the lighting pass then draws
    // nothing more and the frame is not presented.
    static bool quitRequested();
    // Game thread, once per frame: time, frame counter, the game-wide factors.
    void update(float deltaSeconds);
    // Render thread: prepares, counts, writes, uploads and draws every pass, then presents.
    void finalRender();
    // After the layers released their queues: clears the shadow-map queues.
    void endFrame();
    // Also points the "Global" block binding at the camera's view record, so the draws that
    // follow see that camera (a camera outside the frame's list gets the first record);
    // while `viewRecordOverride` names a cascade, that cascade's record stays bound.
    void setCurrentCamera(RenderCamera* camera);
    void setCurrentLayer3D(const void* layer)
    {
        currentLayer = layer;
        layer3D_ = layer;
    }
    // The 3D layer of the frame (set by `setCurrentLayer3D`), or null.
    const void* currentLayer3D() const { return layer3D_; }
    // The passes the lighting pass draws first (every listed pass but the lighting pass).
    std::vector<RenderPass*> shadowPasses() const;
    void setCurrentLayer2D(const void* layer) { currentLayer = layer; }
    // The index and vertex buffers of the current frame slot.
    CvIndexBuffer* getFrameIndexBuffer() const;
    CvBuffer* getFrameVertexBuffer() const;
    std::int32_t frameSlot() const { return frameSlot_; }
    // The passes in frame order (the lighting pass last); not owned by the caller.
    const std::vector<std::unique_ptr<RenderPass>>& renderPasses() const { return passes_; }
    // The pass the layers hand their queues to: the lighting pass.
    RenderPass* mainRenderPass() const;
    // The first listed pass of a class ("RenderPassShadowMap", ...), or null.
    RenderPass* findRenderPass(std::string_view className) const;
    static constexpr const char* shadowMapPassName = "RenderPassShadowMap";
    static constexpr const char* volumetricShadowsPassName = "RenderPassVolumetricShadows";
    // Replaces the pass list (tests and the set-up).
    void setRenderPasses(std::vector<std::unique_ptr<RenderPass>> passes);
    // Further passes drawn before the list, after the render textures' own passes.
    std::vector<RenderPass*> textureRenderPasses;
    // Frame counts: reserved index count and vertex bytes while the frame is written, then
    // the passes' index and vertex bytes; 0 outside `finalRender`.
    std::array<std::int32_t, 4> frameGeometryCounts {};
    // The frame's vertex bytes mapped last (the passes' bytes plus the reserved ones).
    std::int32_t lastMappedVertexBytes() const { return lastMappedVertexBytes_; }
    // Nine world-space points (x, y, z each) over the camera's view rectangle x0..x1 by
    // y0..y1 at the base point B = position - forward: B + x right + y up for y = y1, 0, y0
    // (outer) and x = x0, 0, x1 (inner).
    static void computeViewPlaneGrid(const RenderCamera& camera, float* out, float x0, float x1, float y0, float y1);
    // Writes the world layer camera's grid over its whole view plane at `at`, then the screen
    // layer camera's behind it (at `at` when there is no world camera); reserved bytes left
    // over stay as they are.
    void writeViewPlaneGrids(std::uint8_t* at) const;

    // ---- shadow passes ----
    // Cascade n's matrix and projection vectors, read by the shadow uniforms.
    void setShadowCascade(int cascade, const std::array<float, 16>& matrix, const std::array<float, 3>& projection0,
        const std::array<float, 3>& projection1);
    // Per cascade, the scale (vectors 1) and the offset (vectors 2) that take a point's place
    // in cascade 0's map tile to its place in that cascade's tile, packed three floats each.
    std::array<float, 3 * cascadeCount> cascadeProjectionScales {};
    std::array<float, 3 * cascadeCount> cascadeProjectionOffsets {};
    // The passes of the list (null when absent).
    RenderPassShadowMap* shadowMapPass() const;
    RenderPassVolumetricShadows* volumetricShadowsPass() const;
    // The shadow-map pass's depth texture, or null.
    CvTexture* getShadowMapTexture() const;

    // ---- screenshots ----
    // The pending request: target size in pixels, crop in UI units (truncated).
    struct ScreenshotRequest {
        bool requested = false;
        std::int32_t targetWidth = 0;
        std::int32_t targetHeight = 0;
        std::int32_t cropX = 0;
        std::int32_t cropY = 0;
        std::int32_t cropWidth = 0;
        std::int32_t cropHeight = 0;
    };
    // Stores the request; it stays requested only when the target and crop aspect ratios agree
    // within 0.01. A zero or negative size is refused with a logged error.
    virtual void requestScreenshot(
        int targetWidth, int targetHeight, float cropX, float cropY, float cropWidth, float cropHeight);
    // GlobalEvent::updateEvent listener: sends the pixels ("pixels", "width", "height") as a
    // graphics-context event 3, frees them, clears the request and stops listening. Nothing
    // without pixels.
    virtual void onScreenshotReady(Event* event);
    // Called by the capture: keeps the RGB pixels and listens to GlobalEvent::updateEvent.
    void storeScreenshot(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height);
    const std::vector<std::uint8_t>& screenshotPixels() const { return screenshotPixels_; }
    // Width and height of the kept pixels.
    std::array<std::int32_t, 2> screenshotSize() const { return screenshotSize_; }
    ScreenshotRequest screenshotRequest;

    // ---- frame geometry ----
    // Copies triangles into the writing queue's cursor (see FrameGeometry); returns them.
    std::int32_t writeIndices(RenderQueue* queue, bool reverse, const std::uint16_t* source, std::int32_t triangles);
    // Appends the item's vertices in world space; returns the vertices written.
    std::int32_t writeVertexStreams(const CvShader* program, VertexStream* const* streams, int streamCount,
        RenderQueue* queue, const RenderItem& item, float frame);

    // ---- fullscreen draws ----
    void drawQuad(CvRenderableObject* renderable, CvShaderPipeline* pipeline, const PipelineStateRecord& record,
        bool textured, int byteOffset);
    void drawFullscreenQuad(int variant, CvShaderPipeline* pipeline, const PipelineStateRecord& record);
    // One direction of a separable blur of `source` with the kernel.
    void drawBlurQuad(CvTexture* source, const BlurKernel& kernel, const PipelineStateRecord& record, bool horizontal);

    // A rectangle in UI points to framebuffer pixels (x, y, width, height; width 65535 when
    // empty) for the framebuffer and UI sizes, the viewport offset and the rotation angle.
    static std::array<std::uint16_t, 4> toScissorRect(float x, float y, float w, float h, float framebufferWidth,
        float framebufferHeight, float uiWidth, float uiHeight, float viewportX, float viewportY, float rotation);

    CvBuffer* quadBuffer() const { return quadBuffer_.get(); }
    CvUniformBuffer* viewRecordBuffer() const { return viewRecordBuffer_.get(); }
    CvUniformBuffer* transformBuffer() const { return transformBuffer_.get(); }
    CvRenderableObject* quadRenderable(int index) const;

    // Deferred release, one operation per kind; null objects are ignored. Any thread.
    void releaseTexture(std::unique_ptr<CvTexture> object);
    void releaseRenderable(std::unique_ptr<CvRenderableObject> object);
    void releaseIndexBuffer(std::unique_ptr<CvIndexBuffer> object);
    void releaseUniformBuffer(std::unique_ptr<CvUniformBuffer> object);
    void releaseVertexBuffer(std::unique_ptr<CvBuffer> object);
    void releaseFramebuffer(std::unique_ptr<CvFramebuffer> object);
    void releasePipeline(std::unique_ptr<CvShaderPipeline> object);
    // Deletes every released object: vertex buffers, index buffers, uniform buffers,
    // renderables, framebuffers, textures, pipelines; each list in insertion order.
    void flushReleases();
    // Objects waiting in the release lists (all kinds).
    std::size_t pendingReleaseCount() const;

    std::array<BlockBinding, 6> blockBindings {};
    // Clears every block binding that names the buffer (called by its destructor).
    void forgetUniformBuffer(const CvUniformBuffer* buffer);

    // 1/w, 1/h, 0.5/w, 0.5/h of the framebuffer last activated.
    void setScreenSizeValues(float invWidth, float invHeight, float halfInvWidth, float halfInvHeight);
    std::array<float, 4> screenSizeValues() const { return screenSizeValues_; }

    bool resourcesReleased() const { return resourcesReleased_; }

    ShaderValues shaderValues;
    // The lighting level (`fullLightingLevel` draws every material map; another level drops
    // the normal and gloss maps of lit surfaces and scales their specular intensity by
    // `specularFactor`) and the lighting option word that goes with it (its bit 0 counts at
    // the full level).
    static constexpr std::int32_t fullLightingLevel = 1;
    std::int32_t lightingLevel = fullLightingLevel;
    std::uint32_t lightingOptions = 0;
    // Game-wide material factors.
    float specularFactor = 1.0f;
    float glossMultiply = 1.0f;
    float glossAdd = 0.0f;
    // Shadow settings the key building and the draws read.
    std::int32_t shadowMode = 0;
    // Set: only meshes in view cast shadows (culled meshes submit no caster).
    bool shadowCastersInViewOnly = false;
    bool shadowMapCascaded = false;
    std::int32_t shadowMapSize = 1024;
    bool shadowMapBlur1 = false;
    bool shadowMapBlur2 = false;
    bool shadowMapTrapezoidal = false;
    // Starts by the device tier (see the constructor); 0.5 once the options exist.
    float volumetricShadowScale = 0.5f;
    static constexpr std::int32_t volumetricFullScaleTier = 3;
    static constexpr float lowTierVolumetricShadowScale = 0.2f;
    // Quality settings the options drive (read by models, textures and passes).
    bool deferredLighting = true;
    bool lowQualityMaterials = false;
    bool noNormalMaps = false;
    bool noReflectionMaps = false;
    bool noSpecular = false;
    bool ambientOcclusion = true;
    bool ssao = false;
    std::int32_t reflectionLevel = 2;
    std::int32_t resolutionLevel = 1;
    bool deferredPreferred = false;
    // The settings block handed to passes, cameras and display objects, read-only: a
    // snapshot of the quality settings above with the two fixed flags that are always set.
    struct Settings {
        bool alwaysOn0 = true;
        bool deferredLighting = true;
        bool alwaysOn2 = true;
        bool fogEnabled = false;
        bool ambientOcclusion = true;
        bool ssao = false;
        std::int32_t reflectionLevel = 2;
        std::int32_t resolutionLevel = 1;
        bool noNormalMaps = false;
        bool noReflectionMaps = false;
        bool noSpecular = false;
        bool deferredPreferred = false;
    };
    Settings getSettings() const;
    // Level 0, 1 or 2 of the render-resolution scale of a level (0 low, 1 medium, 2 high): B = 2.75 on phones,
    // on tablets 4 when `highTierTablet` else 3; D = min(B / uiScale, 1); 0.5 D, 0.75 D, D.
    static float resolutionScale(int level, bool tablet, bool highTierTablet, float uiScale);
    // Whether shadow maps are sampled through a comparison sampler.
    bool shadowMapSamplerEnabled = false;
    // 0, or the cascade number (1-4) the computed single-cascade shadow matrices use instead
    // of the shader key's cascade field (set around single-cascade draws).
    std::int32_t cascadeOverride = 0;
    // -1, or the cascade record (0-3) that draws bind instead of the camera's record.
    std::int32_t viewRecordOverride = -1;
    // Cameras of the frame's view records, and the index of the camera being drawn.
    std::int32_t viewRecordCameras = 0;
    std::int32_t currentCameraIndex = 0;
    // Moved once a frame; never -1 ("never").
    std::int32_t frameCounter = 0;
    // While a mask is drawn into the stencil: keep the stencil on a failed depth test (only
    // where the framebuffer's mask is active) instead of replacing it.
    bool maskStencilKeepsOnDepthFail = false;
    // The blend towards the next keyframe of the item being drawn.
    float animationBlend = 0.0f;
    // Set around the dummy draws of a shader warm-up.
    bool warmUpDraw = false;
    std::string environmentMapName_;
    WeakPointer<TextureData> environmentMap_;
    // Fog state; `fogChanged` is set by every fog setter.
    bool fogEnabled = false;
    bool fogChanged = false;
    float lightMapStrength = 1.0f;
    float blurKernelRadius = -1.0f;
    // Seconds of the frames so far.
    float time = 0.0f;
    // The float the lights multiply into their colours; nothing brightens unless it is set.
    float lightIntensityFactor = 1.0f;
    // The queue and camera being drawn, and the layer whose queues are drawn.
    RenderQueue* currentQueue = nullptr;
    RenderCamera* currentCamera = nullptr;
    // The deferred light pass being drawn, counted from 1; 0 while no light pass runs.
    std::int32_t currentLightPass = 0;
    const void* currentLayer = nullptr;
    // Set by the platform while the view changes size: the frame is covered in black.
    bool viewSizeTransition = false;
    // The last factors handed to the display objects.
    float seenSpecularFactor = -1.0f;
    float seenGlossMultiply = 1.0f;
    float seenGlossAdd = 0.0f;
    // Shadow-map queues (unordered, mask 0): casters drawn opaque, then alpha-tested ones.
    static constexpr int opaqueCasterQueue = 0;
    static constexpr int alphaTestedCasterQueue = 1;
    RenderQueueUnorderedBatch* shadowMapQueue(int index) const;

private:
    OptionSet* registerOptionSet(std::unique_ptr<OptionSet> set);
    void buildOptionSets();
    void applyOptionValue(const std::string& key, const std::string& value);
    void applyLightingValue(const std::string& value);
    void replaceLightingPass(bool deferred);
    OptionRegistry options_;
    template <typename T> struct ReleaseList {
        mutable Mutex mutex;
        std::vector<std::unique_ptr<T>> objects;
    };
    template <typename T> static void append(ReleaseList<T>& list, std::unique_ptr<T> object);
    template <typename T> static void flush(ReleaseList<T>& list);

    ReleaseList<CvBuffer> vertexBuffers_;
    ReleaseList<CvIndexBuffer> indexBuffers_;
    ReleaseList<CvUniformBuffer> uniformBuffers_;
    ReleaseList<CvRenderableObject> renderables_;
    ReleaseList<CvTexture> textures_;
    ReleaseList<CvFramebuffer> framebuffers_;
    ReleaseList<CvShaderPipeline> pipelines_;
    std::array<float, 4> screenSizeValues_ {};
    bool resourcesReleased_ = false;
    std::unique_ptr<CvBuffer> quadBuffer_;
    std::array<std::unique_ptr<CvRenderableObject>, 2> quadRenderables_;
    std::unique_ptr<CvUniformBuffer> viewRecordBuffer_;
    std::unique_ptr<CvUniformBuffer> transformBuffer_;
    // Bindings that stood for the view-record or transform buffer when it was released;
    // the next buffers take their place.
    std::array<std::uint8_t, 6> standsFor_ {};
    std::array<std::unique_ptr<CvIndexBuffer>, frameSlotCount> frameIndexBuffers_;
    std::array<std::unique_ptr<CvBuffer>, frameSlotCount> frameVertexBuffers_;
    std::int32_t frameSlot_ = 0;
    std::int32_t lastMappedVertexBytes_ = 0;
    std::vector<std::unique_ptr<RenderPass>> passes_;
    // The texture passes of the frame being drawn.
    std::vector<RenderPass*> frameTexturePasses_;
    std::array<std::unique_ptr<RenderQueueUnorderedBatch>, 2> shadowQueues_;
    mutable bool loggedMissingCamera_ = false;
    std::vector<std::uint8_t> viewRecordData_;
    const void* layer3D_ = nullptr;
    double blackoutStart_ = -1.0;
    std::vector<std::uint8_t> screenshotPixels_;
    std::array<std::int32_t, 2> screenshotSize_ {};
    void writeFrameGeometry(std::int32_t indexBytes, std::int32_t vertexBytes);
    void setUpShadowMapQueues(Event* event);
    void destroyShadowMapQueues(Event* event);
    void notifyFogChange(bool wasOn);
    void drawBlackout();
};

// Where a built-in uniform that is a uniform-block member lives: its block kind in
// `blockKind` and the byte offset + 1; 0 (kind 255) for every other uniform.
std::uintptr_t builtinBlockSource(int semantic, std::uint8_t& blockKind);
