// The texture pass: draws its four buckets into a texture resource's colour texture and can
// save the result as PNG and BMP files in the documents folder.
#pragma once

#include "engine/graphics/RenderPass.h"

#include <memory>
#include <string>

class CvTexture;

class RenderPassTexture : public RenderPass {
public:
    static constexpr const char* framebufferName = "rendertexturefbo";

    // `target` is not owned; the pass makes a depth texture of its size and the framebuffer.
    explicit RenderPassTexture(CvTexture* target);
    ~RenderPassTexture() override;

    void prepareFrame() override;
    // Clears the target, draws every bucket when something is visible, then writes the files.
    void render() override;
    void releaseResources() override;

    CvTexture* target() const { return target_; }
    CvTexture* depthTexture() const { return depthTexture_.get(); }
    CvFramebuffer* framebuffer() const { return framebuffer_.get(); }

    // Empty: no file is written.
    std::string pngPath;
    std::string bmpPath;

private:
    void writeFiles();

    CvTexture* target_ = nullptr;
    std::unique_ptr<CvTexture> depthTexture_;
    std::unique_ptr<CvFramebuffer> framebuffer_;
};
