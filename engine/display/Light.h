// Light: a scene light of one of four kinds - its colour, strengths and fade distances, the
// categories of objects it may light, flicker, fades, following a display object, the colour
// and geometry records it hands the shaders each frame, the reach test, the main-light choice
// and the shader-key bits - with the process-wide light lists.
//
// Kinds: 0 directional, 1 point, 2 spot, 3 bounded directional (a directional light confined
// to an area spanned by the axes A, B, C built from rotationX and rotationY).
//
// Each light keeps a `LightEntry` registered in the graphics light table under its id; the
// render-state code reads the records from there.
//
// Threads: the game thread (flicker draws from the cosmetic generator A only).
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Vector3.h"
#include "engine/core/WeakReference.h"
#include "engine/graphics/LightTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Camera;
class CvTexture;
class CvBuffer;
class CvUniformBuffer;
class DisplayObject;
class Layer;

namespace LightKind {
inline constexpr std::int32_t directional = 0;
inline constexpr std::int32_t point = 1;
inline constexpr std::int32_t spot = 2;
inline constexpr std::int32_t boundedDirectional = 3;
} // namespace LightKind

// Bits of shader-key word 0 that the light sets.
namespace LightKeyBit {
inline constexpr std::uint64_t shadowMapped = 1ull << 1;
inline constexpr std::uint64_t shadowVolume = 1ull << 2;
inline constexpr std::uint64_t positional = 1ull << 3;
inline constexpr std::uint64_t deferredLight = 0x20000;
inline constexpr std::uint64_t spotCone = 0x400000;
// The deferred light shaders' family in the top four bits.
inline constexpr std::uint64_t family = 7ull << 60;
} // namespace LightKeyBit

// One shadow cascade (the single map uses the first): light-space bounds, the shadow view,
// projection and their product with the depth remapped to 0..1, and the scale and offset
// triples the shaders read.
struct ShadowCascade {
    using Matrix = std::array<float, 16>;
    static constexpr Matrix identity { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

    float width = 0.0f, height = 0.0f, depth = 0.0f;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    float left = 0.0f, bottom = 0.0f, nearBound = 0.0f, right = 0.0f, top = 0.0f, farBound = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    float eyeDistance = 0.0f;
    Matrix view = identity;
    Matrix projection = identity;
    Matrix viewProjection = identity;
    std::array<float, 3> scale { 1, 1, 1 };
    std::array<float, 3> offset { 0, 0, 0 };
    bool trapezoid = false;
    float nearFaceArea = 0.0f;
};

// What the deferred lighting shaders read of one light: P0-P2 and 1 (0 for a directional
// light), the colour, the ambient, diffuse and specular shares, the spot cone (zeros but for
// spot lights) and the two attenuation factors.
struct DeferredLightRecord {
    std::array<float, 4> position {};
    std::array<float, 4> color {};
    std::array<float, 4> strengths {};
    std::array<float, 4> spot {};
    std::array<float, 2> attenuation {};
};

class Light : public EventDispatcher {
public:
    static constexpr float minimumBrightness = 0.01f;
    static constexpr std::int32_t idSlots = 32000;
    static constexpr std::int32_t lastFreeId = 31998;
    // Handed out when every other id is taken; shared by all such lights.
    static constexpr std::int32_t sharedId = 31999;
    // The tween group of brightness fades on the default animator.
    static constexpr std::uint8_t fadeGroup = 2;
    static constexpr float defaultFadeStart = 100.0f;
    static constexpr float defaultFadeEnd = 200.0f;
    // The gap kept between fade distances that meet.
    static constexpr float minimumFadeGap = 0.1f;
    // S3 of a light without a spot cone.
    static constexpr float noCone = -100.0f;
    static constexpr float minimumSpotHalfAngle = 0.1f;
    static constexpr std::uint8_t highestCategory = 31;

    explicit Light(std::int32_t kind = LightKind::directional);
    ~Light() override;
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    // A light attached to a layer leaves it and is deleted at once.
    void destroy(bool deferred) override;
    std::string toString() const override;
    void applyData(Data* node) override;

    void setPosition(float px, float py, float pz);
    void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // End becomes start + 1 when it is not greater than start.
    void setFadeDistances(float start, float end);
    void scaleFadeDistances(float factor);
    void setKind(std::int32_t newKind);
    void activate() { on = true; }
    void deactivate() { on = false; }
    void setLayer(Layer* newLayer) { layer = newLayer; }
    Layer* getLayer() const { return layer; }
    void detach();
    void setFlicker(
        float onMin, float onMax, std::int32_t countMin, std::int32_t countMax, float pauseMin, float pauseMax);

    virtual void fadeIn(float duration, float delay);
    virtual void fadeOut(bool removeWhenDone, float duration, float delay);
    virtual void destroyAfter(float seconds);
    virtual void onFadeOutDone(Event* event);
    virtual void remove();
    virtual void follow(
        DisplayObject* target, bool removeWithTarget, bool followVisibility, float ox, float oy, float oz);
    virtual void followNode(DisplayObject* target, const std::string& nodeName, bool removeWithTarget,
        bool followVisibility, float ox, float oy, float oz);
    virtual void updateFollow();

    // The frame's step; true when the light joins the layer's active chain.
    bool updateFrame();
    void updateColorValues();
    void updateGeometryRecord();
    // The record in a space given by a row-vector matrix with a uniform scale.
    void updateGeometryRecordInSpace(const std::array<float, 16>& matrix, float scale);
    void updateGeometryRecordInView(const Camera& camera);
    // cos(outer half angle) and 1 / (cos(inner) - cos(outer)).
    std::pair<float, float> getSpotCone() const;
    // Whether the light reaches a sphere; writes the sort value and distance.
    bool reachesPoint(const Vector3& point, float radius, float scale);
    void updateShaderKeyFlags();
    void setCastsShadows(bool castsShadows);
    bool castsShadows() const { return castsShadows_; }
    // (direction, 0) for kinds 0 and 3, (position, 1) for kinds 1 and 2.
    std::array<float, 4> updateShadowProjection();

    // ---- Shadow cascades ----
    static constexpr std::int32_t cascadeCount = 4;
    // Depth beyond the slice added on the light's side of the fit.
    static constexpr float shadowDepthMargin = 3000.0f;
    // The shadow eye sits this far beyond the far bound.
    static constexpr float shadowEyeGap = 10.0f;
    // Fits the single map or the four cascades to the camera's view (the map size is unused).
    virtual void updateShadowCascades(Camera& camera, bool cascaded, std::int32_t mapSize);
    // Whether a point (with a margin; negative asks for a sphere wholly inside) lies within a
    // cascade's light-space extents.
    virtual bool isInCascade(std::int32_t index, float px, float py, float pz, float margin) const;
    std::pair<float, float> getCascadeRange(std::int32_t index) const;
    std::array<float, 4> getCascadeFarDistances() const;
    // Reads the "shadowmap_proj" option (1: trapezoid fit); unset, the graphics object's
    // setting is read. Test fixtures install their own reader and reset it.
    static std::function<bool()>& trapezoidOptionReader();
    // Null while the light casts no shadows.
    const ShadowCascade* cascade(std::int32_t index) const;
    const std::array<float, 16>& lightBasis() const { return lightBasis_; }
    void updateLightBasis();

    // ---- Deferred light volumes ----
    static constexpr std::int32_t cascadedPassCount = 5;
    // The volume key's bits: word 0 marks vertices already in clip space and the full
    // shading mode; word 1 the light-volume program and the screen-space buffer.
    static constexpr std::uint64_t clipSpaceVerticesBit = 1ull << 51;
    static constexpr std::uint64_t fullShadingBit = 1ull << 59;
    static constexpr std::uint64_t volumeProgramBit = 1ull << 12;
    static constexpr std::uint64_t screenSpaceBufferBit = 1ull << 4;
    // Bias of a single shadow map in the deferred path.
    static constexpr float deferredShadowBias = 3e-6f;

    // The frame's records of a light on the deferred path (nothing for a light that is off).
    static void prepareDeferredData(Light& light);
    // Whether the deferred path draws the light this frame: on and bright enough, and for point
    // and spot lights a sphere of the fade end that the camera (to its far distance) sees.
    bool isDrawnDeferred(const Camera& camera) const;
    // Fills the deferred light record (also used for the main light).
    static void writeDeferredUniforms(const Light& light, DeferredLightRecord& record);
    // The passes of the light on the deferred path: one per cascade plus the rest for a
    // shadow-casting directional light with cascaded maps, else one.
    std::int32_t deferredPassCount(std::int32_t shadowMode, bool cascaded) const;
    // The depth and stencil part of the pipeline word with which a pass marks the light's
    // mask at a mask level; 0 when the pass draws unmasked.
    std::uint64_t volumeStencilWord(
        std::int32_t pass, bool lastPass, std::int32_t shadowMode, bool cascaded, std::int32_t maskLevel) const;
    // The word of the lighting draw: inside the marked mask, or unmasked.
    static std::uint64_t lightingStencilWord(bool masked, std::int32_t maskLevel);
    // Local-to-world matrix of the point sphere or the spot cone.
    std::array<float, 16> lightVolumeMatrix() const;
    // The bytes of the cascade quads, boxes and far caps for the camera; writes each cascade's
    // near-face area and the corner count of its cap.
    std::vector<std::uint8_t> cascadeVolumeBytes(const Camera& camera);
    // Corners of the cap that closes cascade box `index` where it reaches past the camera's far
    // plane (0: the box lies within the far plane).
    std::int32_t cascadeCapCornerCount(std::int32_t index) const;
    // Draws the light in the deferred lighting pass: one full-screen grid per pass, masked by
    // the pass's volume. `gbuffer` and `fourth` are the sampled G-buffer colours and depth
    // (null where the pass reads them through framebuffer fetch); the mode word's low byte is
    // set in the full shading mode, its second byte when the packed screen buffer is in use.
    static void drawDeferred(Light& light, const std::array<CvTexture*, 3>& gbuffer, CvTexture* fourth,
        const std::array<std::uint64_t, 2>& passKey, bool firstLight, std::uint32_t mode);
    // Marks the light's stencil mask for a pass; false when the light draws unmasked.
    static bool drawVolume(Light& light, std::int32_t pass, bool lastPass, std::array<std::uint64_t, 2> volumeKey);
    // Refills (or releases) the light's one cascade volume buffer for this frame.
    static void updateCascadeVolumes(Light& light);
    // Hands the light's cascade and volume buffers to the deferred release.
    void releaseVolumeBuffers();
    bool hasCascadeVolumeBuffer() const { return cascadeVolumeBuffer_ != nullptr; }
    // Builds the shared volume geometry (graphics event 6, GlobalEvent::graphicsRestored) and releases it
    // with every light's buffers (global events 30 and 7).
    static void onGraphicsCreated(int type);
    static void onGraphicsRestored(Event* event);
    static void onGraphicsLost(Event* event);
    static void onGraphicsReleased(Event* event);

    // The light the shadow passes light with, or null.
    static Light* findMainLight();
    static const std::vector<Light*>& allLights();
    static const std::vector<Light*>& shadowCasters();
    static const std::vector<Light*>& followingLights();
    static Light* lightById(std::int32_t id);
    // Follow step of every following light (GlobalEvent::layersUpdated).
    static void updateFollowingLights(Event* event);
    // Registers the light unit's listeners once (graphics event 6, global events 32, 30, 7
    // and the per-frame follow on 20).
    static void registerLightUnit();
    // Empties the lists. For tests.
    static void resetLightsForTests();

    const std::array<float, 9>& colorRecord() const { return entry_.colors; }
    const std::array<float, 16>& geometryRecord() const { return entry_.params; }
    std::int32_t getId() const { return id_; }
    std::int32_t getKind() const { return kind; }
    float getFadeStart() const { return fadeStart; }
    float getFadeEnd() const { return fadeEnd; }
    bool isDimmed() const { return flickerDimmed; }
    const std::vector<std::int32_t>& dimFrames() const { return flickerDimList; }
    std::int32_t flickerPhaseLength() const { return flickerLength; }

    float x = 0.0f, y = 0.0f, z = 0.0f;
    float rotationX = 0.0f, rotationY = 0.0f;
    std::int32_t priority = 0;
    std::uint32_t categories = 1;
    std::array<std::uint8_t, 3> color { 255, 255, 255 };
    float brightness = 1.0f;
    float ambientStrength = 0.2f;
    float diffuseStrength = 1.0f;
    float specularStrength = 1.0f;
    float width = 0.0f;
    float dirX = 0.0f, dirY = 1.0f, dirZ = 0.0f;
    float spotInnerAngle = 20.0f;
    float spotOuterAngle = 21.0f;
    std::array<std::uint64_t, 2> shaderKey { LightKeyBit::family | LightKeyBit::deferredLight, 0 };
    std::string shaderName;
    bool on = false;
    float sortValue = 0.0f;
    float distance = 0.0f;
    std::array<Vector3, 3> areaAxes {};
    float flickerFadeStart = 0.0f;
    float flickerFadeEnd = 100.0f;
    std::int32_t flickerMode = 0;

private:
    void runFlickerStep();
    // The fade distances the geometry record uses this frame.
    std::pair<float, float> activeFadeDistances() const;
    void writeRecord(const Vector3& position, const Vector3& direction, const Vector3& areaC, float fadeScale);
    void leaveFollowList();
    void onGraphicsSettingsChanged(Event* event);

    void buildCascade(std::int32_t index, Camera& camera, float n, float f, float a, float b, float k);
    void fitCascade(std::int32_t index, Camera& camera, float n, float f, float a, float b, float k);
    // The eight slice corners at distances sn and sf (near first) in world space.
    std::array<Vector3, 8> sliceCorners(Camera& camera, float sn, float sf, bool flipRight) const;
    Vector3 toLightSpace(const Vector3& p) const;
    // The trapezoid's four corners in light space, or false when the view does not allow it.
    bool fitTrapezoid(Camera& camera, float sn, float sf, float focus, std::array<std::array<float, 2>, 4>& out) const;
    // The projection onto the grown near quadrilateral; false keeps the previous one.
    bool fitParallelogram(Camera& camera, float sn, float sf, std::array<float, 16>& out) const;
    void updateCascadeTriples();
    // One lighting draw of a deferred pass over the full-screen grid.
    void drawLightingPass(std::int32_t pass, bool last, bool masked, const std::array<CvTexture*, 3>& gbuffer,
        CvTexture* fourth, const std::array<std::uint64_t, 2>& passKey, bool firstLight, bool full);

    std::unique_ptr<CvBuffer> cascadeVolumeBuffer_;
    std::array<std::int32_t, cascadeCount> cascadeCapCorners_ {};
    std::unique_ptr<CvUniformBuffer> volumeUniformBuffer_;
    std::array<float, 16> lightBasis_ = ShadowCascade::identity;
    Vector3 cachedDirection_ { -999.0f, -999.0f, -999.0f };
    std::array<std::pair<float, float>, cascadeCount> cascadeRanges_ {};
    std::unique_ptr<std::array<ShadowCascade, cascadeCount>> shadowData_;

    LightEntry entry_;
    std::int32_t id_ = 0;
    std::int32_t kind = LightKind::directional;
    Layer* layer = nullptr;
    float fadeStart = defaultFadeStart;
    float fadeEnd = defaultFadeEnd;
    Vector3 followOffset {};
    std::string followNodeName;
    WeakReference followTarget;
    bool removeWithTarget = true;
    bool followVisibility = true;
    bool inFollowList = false;
    std::int32_t flickerCounter = 0;
    std::int32_t flickerLength = 0;
    std::int32_t flickerPhase = 0;
    std::vector<std::int32_t> flickerDimList;
    bool flickerDimmed = false;
    std::array<std::int32_t, 6> flickerTiming {};
    bool castsShadows_ = false;
    float rememberedBrightness = 1.0f;
};
