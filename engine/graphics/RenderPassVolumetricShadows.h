// The volumetric-shadows pass: stencil shadow volumes of the main light, extruded on the
// processor from the casters' shadow meshes, resolved into a one-channel shadow texture.
#pragma once

#include "engine/graphics/RenderPass.h"
#include "engine/graphics/ShadowVolumeBuilder.h"

#include <array>
#include <memory>
#include <vector>

class CvBuffer;
class CvFramebuffer;
class CvIndexBuffer;
class CvTexture;
class RenderCamera;
class RenderQueueUnorderedBatch;
struct MainLightView;

// A ring of volume buffers: the static volumes keep one slot, the dynamic ones rotate over
// four so that a buffer written this frame is not one the device may still read.
struct ShadowVolumeBufferRing {
    std::vector<std::unique_ptr<CvIndexBuffer>> indexBuffers;
    std::vector<std::unique_ptr<CvBuffer>> vertexBuffers;
    std::int32_t currentSlot = 0;
    std::int32_t triangleCount = 0;
    std::int32_t vertexCount = 0;
    std::int32_t triangleLimit = 0;
    std::int32_t vertexLimit = 0;
    void* mappedVertices = nullptr;
    void* mappedIndices = nullptr;
    std::int32_t slotCount = 0;
    std::uint8_t usage = 0;

    void init(std::int32_t slots, std::uint8_t bufferUsage);
    // Moves to the next slot (creating its buffers when it has none); counts and limits 0.
    void advance();
    // Hands every slot's buffers to the release lists; the counts stay.
    void release();
    bool hasBuffers() const;
    bool hasVolumes() const { return triangleCount != 0 && vertexCount != 0; }
};

// Active in shadow mode 1 with a scale of at least 0.2 and a main light. Render thread only,
// under the graphics lock; the caster lists are emptied at the end of every frame.
class RenderPassVolumetricShadows : public RenderPass {
public:
    static constexpr int volumetricMode = 1;
    static constexpr float minimumScale = 0.2f;
    static constexpr std::int32_t dynamicSlots = 4;

    RenderPassVolumetricShadows();
    ~RenderPassVolumetricShadows() override;

    // s = min(s, 1); changes under 0.01 are ignored; no lower clamp.
    void setResolutionScale(float scale);
    float resolutionScale() const { return resolutionScale_; }
    // The static volumes are dropped (rebuilt from the next static casters).
    void resetCaches();
    // Empties the depth queue and both caster lists.
    void endFrame();
    // Target size for a drawing area: trunc(scale x width), trunc(scale x height).
    static std::array<std::int32_t, 2> targetSize(float scale, std::int32_t width, std::int32_t height);

    bool isActive() const override;
    void prepareFrame() override;
    void render() override;
    void releaseResources() override;

    RenderQueueUnorderedBatch* depthQueue() const { return depthQueue_.get(); }
    CvTexture* shadowTexture() const { return shadowTexture_.get(); }
    CvFramebuffer* framebuffer() const { return framebuffer_.get(); }
    const ShadowVolumeBufferRing& staticRing() const { return staticRing_; }
    const ShadowVolumeBufferRing& dynamicRing() const { return dynamicRing_; }
    // The volumes last built into a ring (CPU copies, for checks and tests).
    const std::vector<float>& builtVertices(bool dynamic) const { return built_[dynamic ? 1 : 0].vertices; }
    const std::vector<std::uint16_t>& builtIndices(bool dynamic) const { return built_[dynamic ? 1 : 0].indices; }

    ShadowVolumeRecord* staticCasters = nullptr;
    ShadowVolumeRecord* dynamicCasters = nullptr;

private:
    struct BuiltVolume {
        std::vector<float> vertices;
        std::vector<std::uint16_t> indices;
    };
    void buildVolumes(const MainLightView& light);
    void buildRingVolumes(const MainLightView& light, const ShadowVolumeRecord* first, ShadowVolumeBufferRing& ring);
    void drawVolumes(const MainLightView& light);
    void drawRing(ShadowVolumeBufferRing& ring, bool staticRing, std::int32_t lightKind);
    void drawShadowFade();

    std::unique_ptr<RenderQueueUnorderedBatch> depthQueue_;
    RenderCamera* camera_ = nullptr;
    std::unique_ptr<CvTexture> shadowTexture_;
    std::unique_ptr<CvTexture> depthStencilTexture_;
    std::unique_ptr<CvFramebuffer> framebuffer_;
    ShadowVolumeBufferRing staticRing_;
    ShadowVolumeBufferRing dynamicRing_;
    std::int32_t cachedLightKind_ = -1;
    std::array<float, 3> cachedLightVector_ {};
    float resolutionScale_ = 1.0f;
    ShadowVolumeBuilder builder_;
    std::array<BuiltVolume, 2> built_;
};
