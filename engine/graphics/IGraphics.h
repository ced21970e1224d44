// The graphics front object, in the part the driver, the GPU objects, the draws and the profile
// need: the deferred release lists, the uniform-block bindings of the next draw, the frame's
// shared quad, view-record and identity-transform buffers, the per-draw built-in values, the
// shadow settings the draws read, the screen-size values and the user options.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Mutex.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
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
    };

    IGraphics();
    ~IGraphics() override;
    IGraphics(const IGraphics&) = delete;
    IGraphics& operator=(const IGraphics&) = delete;

    virtual void resetFrameValues();
    virtual void setUp();

    // --- user options ------------------------------------------------------------------------
    // Until the options table exists there are no options: selecting records nothing, no
    // option is saved, applying changes nothing.
    virtual void selectOptionValue(const std::string& name, const std::string& text)
    {
        (void)name;
        (void)text;
    }
    // The names of the options the player's profile saves.
    virtual std::vector<std::string> getSavedOptions() { return {}; }
    virtual void applyOptions() { }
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
    // Makes a cascade of the shadow map current for the following draws: the driver's
    // viewport becomes its quadrant, `viewRecordOverride` the cascade and the "Global"
    // binding its record (bound to the shader when one is given). -1 drops the override.
    void makeCascadeCurrent(int cascade, CvShader* shader);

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
    // Game-wide material factors.
    float specularFactor = 1.0f;
    float glossMultiply = 1.0f;
    float glossAdd = 0.0f;
    // Shadow settings the key building and the draws read.
    std::int32_t shadowMode = 0;
    bool shadowMapCascaded = false;
    std::int32_t shadowMapSize = 1024;
    bool shadowMapBlur1 = false;
    bool shadowMapBlur2 = false;
    // Whether shadow maps are sampled through a comparison sampler.
    bool shadowMapSamplerEnabled = false;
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

private:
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
};

// Where a built-in uniform that is a uniform-block member lives: its block kind in
// `blockKind` and the byte offset + 1; 0 (kind 255) for every other uniform.
std::uintptr_t builtinBlockSource(int semantic, std::uint8_t& blockKind);
