// The render pass base: four buckets of render queues handed over by the layers, the frame
// protocol (prepare, count, write, upload, render, recycle) over them, and the blur settings
// the lighting passes share.
#pragma once

#include "engine/graphics/BlurKernel.h"

#include <array>
#include <cstdint>
#include <vector>

class CvBuffer;
class CvFramebuffer;
class CvIndexBuffer;
class RenderQueue;

class RenderPass {
public:
    static constexpr int bucketCount = 4;
    static constexpr int overlayBucket = 3;

    RenderPass();
    virtual ~RenderPass() = default;
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    virtual void enableAmbientOcclusion() { }
    virtual void disableAmbientOcclusion() { }
    // Clamped to 0.1-1; changes under 0.01 are ignored.
    virtual void setAuxBlurScale(float scale);
    // The shadow-map edge (shadow-map pass) and the render-target scale (volumetric-shadow and
    // deferred passes); other passes ignore them.
    virtual void setMapSize(std::int32_t size) { (void)size; }
    virtual void setResolutionScale(float scale) { (void)scale; }
    virtual void enableBloom() { }
    virtual void disableBloom() { }
    virtual void setBlurRadius(float radius);
    // Clamped to 0.1-1; changes under 0.01 are ignored.
    virtual void setBlurScale(float scale);
    virtual void enableMultisample() { }
    virtual void disableMultisample() { }
    virtual bool hasVisibleQueues() const { return hasVisibleMain || hasVisibleOverlay; }
    virtual bool isActive() const { return true; }
    virtual void prepareFrame();
    // Adds the queues' merged geometry to the running counts.
    virtual void countGeometry(std::int32_t& vertexBytes, std::int32_t& indexBytes);
    virtual void writeGeometry(CvIndexBuffer* indexBuffer, CvBuffer* vertexBuffer, std::int32_t& indexOffset,
        std::int32_t& vertexOffset, std::uint8_t* indexBase, std::uint8_t* vertexBase);
    virtual void uploadGeometry();
    virtual void render() { }
    virtual void recycleQueueRecords() { }
    void addQueue(int bucket, RenderQueue* queue);
    // Position 0 or less: first; any other: last.
    void insertQueue(int bucket, RenderQueue* queue, int position);
    // Removes every occurrence from all buckets.
    void removeQueue(RenderQueue* queue);
    virtual void releaseResources() { }
    virtual void onScreenResize() { }
    // Draws `count` buckets from `first` (-1, -1: all), passing an empty queue's mask reset
    // on to the next non-empty queue of its bucket.
    virtual void renderQueues(CvFramebuffer* framebuffer, int first, int count);

    const std::vector<RenderQueue*>& bucket(int index) const { return buckets_[static_cast<std::size_t>(index)]; }
    const char* className() const { return className_; }

    bool rebuildTargets = true;
    bool hasVisibleMain = false;
    bool hasVisibleOverlay = false;
    bool bloomEnabled = false;
    bool multisampleEnabled = false;
    bool ambientOcclusionEnabled = false;
    std::int8_t bloomBlurIterations = 1;
    float bloomStrength = 4.0f;
    float blurScale = 0.5f;
    float blurRadius = 20.0f;
    BlurKernel blurKernel;
    std::array<float, 4> ssaoParameters { 6.0f, 1.0f, 1.0f, 0.3f };
    float auxBlurScale = 1.0f;
    float auxBlurRadius = 0.0f;
    BlurKernel auxBlurKernel;
    float ssaoFadeStart = 1250.0f;
    float ssaoFadeEnd = 1500.0f;
    std::array<bool, bucketCount> bucketVisible {};

protected:
    explicit RenderPass(const char* className);

private:
    const char* className_ = "RenderPass";
    std::array<std::vector<RenderQueue*>, bucketCount> buckets_;
};
