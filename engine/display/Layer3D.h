// Layer3D: the world layer of a screen (a 3D scene) - its perspective camera, its sixteen
// render buckets with their depth and stencil settings, and the per-frame preparation.
#pragma once

#include "engine/core/ViewRecord.h"
#include "engine/display/Layer.h"
#include "engine/graphics/ShaderKey.h"

#include <array>
#include <cstdint>
#include <memory>

class Camera;
class Event;
class IGraphics;
class RenderPassDeferredLighting;
class RenderQueue;

// The layer owns its camera and buckets. It listens to the graphics object's path and option
// events and rebuilds the buckets' keys under the graphics lock, since the render thread may be
// drawing the same render states.
class Layer3D : public Layer {
public:
    // The buckets in declared order; the index of a bucket in `bucket`.
    enum class Bucket : int {
        bottom = 0,
        opaqueFirst,
        opaqueObscured,
        opaque,
        opaqueNoDepthWrite,
        orderedOpaque,
        skybox,
        skyboxAlpha,
        discreteAlpha,
        discreteAlphaIgnoreLighting,
        alpha,
        topWithDepthSortedMasks,
        top,
        topUi,
        dlAfter,
        manualShader,
    };
    static constexpr int bucketCount = 16;
    static constexpr int lookupEntries = bucketCount + 1;
    // The option byte of the obscured-objects bucket.
    static constexpr std::uint8_t obscuredOption = 1;
    static constexpr std::uint8_t obscuredStencilReference = 255;
    // The alpha a layer needs before it prepares a frame.
    static constexpr float minimumDrawnAlpha = 0.001f;

    Layer3D();
    ~Layer3D() override;
    Layer3D(const Layer3D&) = delete;
    Layer3D& operator=(const Layer3D&) = delete;

    void submitRenderQueues(RenderPass* pass) override;
    void removeRenderQueuesFromPasses() override;
    void renderLayer() override;

    // Takes ownership; the previous camera is destroyed unless it is the same object.
    virtual void setCamera(Camera* camera);
    virtual void updateRenderQueueKeys();
    virtual void onDeferredRendererCreated(Event* event);
    virtual void onAmbientOcclusionChanged(Event* event);
    virtual void onShadowModeChanged(Event* event);
    virtual void onLightingChanged(Event* event);
    void resetQueuePrograms();

    // The two base keys: A for the lit geometry buckets, B for the forward-drawn ones, from the
    // options of `graphics` (none: zero keys) and the deferred pass, when the path is deferred.
    struct BaseKeys {
        ShaderKey lit;
        ShaderKey forward;
    };
    static BaseKeys baseKeys(const IGraphics* graphics, const RenderPassDeferredLighting* deferredPass);

    RenderQueue* bucket(Bucket which) const { return buckets_[static_cast<std::size_t>(which)]; }
    // How often `updateRenderQueueKeys` re-resolved render states (for tests of the listeners).
    std::int32_t reresolvedStates() const { return reresolvedStates_; }

private:
    void createBuckets();
    void listen(bool on);
    void reresolveSubtree();

    std::unique_ptr<Camera> ownCamera_;
    std::array<RenderQueue*, bucketCount> buckets_ {};
    IGraphics* listenedGraphics_ = nullptr;
    std::int32_t reresolvedStates_ = 0;
};
