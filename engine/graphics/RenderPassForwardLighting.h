// The forward lighting pass: the scene drawn into the screen, optionally through a
// multisampled target (OpenGL ES 3) and a bloom stage, then the overlays on top.
#pragma once

#include "engine/graphics/RenderPass.h"

#include <array>
#include <memory>
#include <string_view>

class CvFramebuffer;
class CvShaderPipeline;
class CvTexture;
struct PipelineStateRecord;

// The default state record of fullscreen draws: no scissor, flags 0x44, stencil 0, 255, 0, 7.
PipelineStateRecord defaultFullscreenRecord();
// Binds a texture to the unit the pipeline's shader gives the named sampler.
void bindTextureToSampler(CvShaderPipeline* pipeline, std::string_view sampler, CvTexture* texture);

class RenderPassForwardLighting : public RenderPass {
public:
    static constexpr int multisampleCount = 4;
    // Called where the frame is captured for a screenshot (after the scene and the bloom,
    // before the overlays).
    using CaptureHook = void (*)();
    static void setCaptureHook(CaptureHook hook);

    RenderPassForwardLighting();
    ~RenderPassForwardLighting() override;

    void enableBloom() override;
    void disableBloom() override;
    void enableMultisample() override;
    void disableMultisample() override;
    void releaseResources() override;
    void prepareFrame() override;
    void render() override;
    void onScreenResize() override;

    // Releases the off-screen targets when neither bloom nor multisampling uses them.
    void releaseOffscreenTargets();

    CvTexture* sceneColor() const { return sceneColor_.get(); }
    CvTexture* bloomTexture(int index) const { return bloomTextures_[static_cast<std::size_t>(index)].get(); }
    CvFramebuffer* multisampleFramebuffer() const { return multisampleFramebuffer_.get(); }
    CvFramebuffer* sceneFramebuffer() const { return sceneFramebuffer_.get(); }
    std::int8_t bloomIndex = 0;

private:
    std::array<std::uint16_t, 2> bloomSize() const;
    // Gives the scene targets the screen size and the bloom targets their scaled size;
    // returns the screen size.
    std::array<std::uint16_t, 2> resizeTargets();
    void releaseSceneTargets();
    void advanceBloom();
    void bloomStage();
    void blendBloom();
    // The screen's clear colour: the fog colour while fog is on and a 3D layer is drawn.
    std::array<float, 4> clearColor() const;

    std::unique_ptr<CvTexture> multisampleColor_;
    std::unique_ptr<CvTexture> sceneColor_;
    std::unique_ptr<CvTexture> depthTexture_;
    std::unique_ptr<CvFramebuffer> multisampleFramebuffer_;
    std::unique_ptr<CvFramebuffer> sceneFramebuffer_;
    std::array<std::unique_ptr<CvTexture>, 2> bloomTextures_;
    std::array<std::unique_ptr<CvFramebuffer>, 2> bloomFramebuffers_;
    bool es3_ = false;
};
