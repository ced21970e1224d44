// The deferred lighting pass: the scene's bucket 0 drawn into a G-buffer, the lights of the 3D
// layer accumulated over it, optional ambient occlusion and bloom, then the remaining buckets,
// the capture and the overlays; in single-pass mode (framebuffer fetch) or multi-pass mode.
#pragma once

#include "engine/graphics/RenderPass.h"

#include <array>
#include <memory>

class CvFramebuffer;
class CvTexture;
class RenderCamera;

// Render thread only, under the graphics lock. One live pass at a time (the process-wide
// pointer and single-pass flag are written by the constructor and destructor only).
class RenderPassDeferredLighting : public RenderPass {
public:
    static constexpr int gbufferCount = 4;
    // A change counts from one hundredth, allowing for the rounding of values such as
    // 0.76 - 0.75 in single precision.
    static constexpr float scaleTolerance = 0.01f - 1e-5f;
    static constexpr float unitScaleTolerance = 0.001f;

    RenderPassDeferredLighting();
    ~RenderPassDeferredLighting() override;

    // The live pass, or null; whether the live pass runs in single-pass mode.
    static RenderPassDeferredLighting* livePass();
    static bool singlePassActive();

    // Changes of 0.01 or more are stored and rebuild the targets at the next frame; no clamp.
    void setResolutionScale(float scale);
    float resolutionScale() const { return resolutionScale_; }
    virtual void requestRebuild() { rebuildTargets = true; }
    // Single-pass and (ambient occlusion on or shadow mapping): the packed G-buffer layout.
    bool isActiveFor() const;
    bool singlePass() const { return singlePass_; }
    bool packedGBuffer() const { return packedGBuffer_; }
    // The multi-pass lit image goes through the down-scaled intermediate.
    bool downscaled() const;

    void enableAmbientOcclusion() override;
    void disableAmbientOcclusion() override;
    void enableBloom() override;
    void disableBloom() override;
    void prepareFrame() override;
    void render() override;
    void releaseResources() override;
    void onScreenResize() override;

    CvTexture* gbufferTexture(int index) const { return gbuffer_[static_cast<std::size_t>(index)].get(); }
    CvTexture* depthTexture() const { return depth_.get(); }
    CvTexture* downscaledTexture() const { return downscaled_.get(); }
    CvTexture* bloomTexture(int index) const { return bloom_[static_cast<std::size_t>(index)].get(); }
    CvTexture* ssaoTexture(int index) const { return ssao_[static_cast<std::size_t>(index)].get(); }
    CvFramebuffer* gbufferFramebuffer() const { return gbufferFbo_.get(); }
    CvFramebuffer* intermediateFramebuffer() const { return intermediateFbo_.get(); }
    CvFramebuffer* ssaoCompositionFramebuffer() const { return ssaoCompositionFbo_.get(); }

private:
    std::array<std::uint16_t, 2> targetSize() const;
    std::array<std::uint16_t, 2> scaledSize(float factor) const;
    void configureTargets();
    void setViewportOverrides();
    void resizeTargets();
    void drawLights();
    void drawFogBackground();
    // The SSAO stage; false when bucket 0 has no camera (the lit image stays the source).
    bool ambientOcclusionStage();
    // The SSAO values of the shaders: the pass's four parameters and the fade-out depths of
    // the camera of bucket 0, and the depth texture's texel size.
    void writeAmbientOcclusionValues(const RenderCamera& camera) const;
    // pixelDims and halfPixelDims for draws that step over the texels of `texture`.
    static void setTexelSize(const CvTexture* texture);
    void bloomStage(CvTexture* source);
    void copyToCurrent(CvTexture* texture);
    void renderShadowPasses(bool volumetricToo);
    // Single-pass after the lights: SSAO, bucket 1, bloom or the copy, bucket 2; false after a
    // quit check stopped the frame.
    bool renderSinglePassRest();

    bool singlePass_ = false;
    bool packedGBuffer_ = false;
    float resolutionScale_ = 1.0f;
    std::array<std::unique_ptr<CvTexture>, gbufferCount> gbuffer_;
    std::unique_ptr<CvTexture> depth_;
    std::unique_ptr<CvTexture> downscaled_;
    std::array<std::unique_ptr<CvTexture>, 2> bloom_;
    std::array<std::unique_ptr<CvTexture>, 2> ssao_;
    std::unique_ptr<CvFramebuffer> gbufferFbo_;
    std::unique_ptr<CvFramebuffer> intermediateFbo_;
    std::unique_ptr<CvFramebuffer> ssaoMainFbo_;
    std::array<std::unique_ptr<CvFramebuffer>, 2> ssaoBlurFbo_;
    std::unique_ptr<CvFramebuffer> ssaoCompositionFbo_;
    std::unique_ptr<CvFramebuffer> dofFbo_;
    std::array<std::unique_ptr<CvFramebuffer>, 2> bloomFbo_;
    std::unique_ptr<CvFramebuffer> unnamedFbo_;
};
