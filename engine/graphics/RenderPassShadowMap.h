// The shadow-map pass: the depth of the shadow casters seen from the main light, drawn into
// one square depth texture with one cascade or four cascades in its quadrants.
#pragma once

#include "engine/graphics/RenderPass.h"

#include <array>
#include <memory>

class CvFramebuffer;
class CvTexture;

// Active only in shadow mode 2; in any other mode each frame releases its GPU objects. Its
// buckets 0 and 1 hold the graphics object's two shadow-map queues. Render thread only.
class RenderPassShadowMap : public RenderPass {
public:
    static constexpr int shadowMappingMode = 2;
    static constexpr int cascadeCount = 4;

    explicit RenderPassShadowMap(std::int32_t size);
    ~RenderPassShadowMap() override;

    // The edge of one cascade's quadrant: trunc(size x 0.5).
    static int quadrantSize(std::int32_t size);
    // Corner and size (x, y, w, h) of cascade n's quadrant: 0 at (0, 0), 1 at (0, h), 2 at
    // (h, h), 3 at (h, 0).
    static std::array<std::int32_t, 4> quadrant(std::int32_t size, int cascade);

    // Nothing for the current size; else the framebuffer's GPU objects go and the texture is
    // resized in place.
    void setMapSize(std::int32_t size);
    std::int32_t mapSize() const { return mapSize_; }
    CvTexture* depthTexture() const { return depthTexture_.get(); }
    CvFramebuffer* framebuffer() const { return framebuffer_.get(); }

    bool hasVisibleQueues() const override;
    bool isActive() const override { return hasVisibleQueues(); }
    void prepareFrame() override;
    void render() override;
    void renderQueues(CvFramebuffer* framebuffer, int first, int count) override;
    void recycleQueueRecords() override;
    void releaseResources() override;

private:
    void renderCascadesInOnePass(RenderQueue* first, RenderQueue* second);
    void releaseBucketRecords();

    std::int32_t mapSize_ = 0;
    std::unique_ptr<CvTexture> depthTexture_;
    std::unique_ptr<CvFramebuffer> framebuffer_;
};
