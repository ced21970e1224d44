// The Metal graphics driver: the device and its command queue, the frame's command buffer and
// drawable, the sampler-state cache and the shadow copies of the encoder's viewport and scissor.
#pragma once

#include "engine/graphics/CvGraphicsDriver.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace mtl {
class CommandBuffer;
class CommandQueue;
class Device;
class Drawable;
class Layer;
struct SamplerState;
} // namespace mtl

class CvFramebuffer_Mtl;

// Made on graphics-context event 5 when the back-end kind is Metal, from the device the
// platform layer found (`setPlatformMetalDevice`). Runs on the thread that holds the graphics
// lock. Calls that need an encoder or a command buffer do nothing without one.
class GraphicsDriver_Mtl : public CvGraphicsDriver {
public:
    // The viewport corner stored after a viewport array: a value no caller uses, so that the
    // next `setViewport` is always issued.
    static constexpr std::int32_t viewportArrayMarkerX = 222222;
    static constexpr std::int32_t viewportArrayMarkerY = 333333;
    // Viewport arrays hold fewer than this many rectangles.
    static constexpr int maxViewports = 16;
    // A frame spending more than this part of the frame time waiting for its drawable sets
    // the platform's slow-clear flag.
    static constexpr float slowDrawableWaitFraction = 0.2f;

    explicit GraphicsDriver_Mtl(std::shared_ptr<mtl::Device> device);
    ~GraphicsDriver_Mtl() override;

    bool supportsAstc() const override { return astc; }
    bool supportsPvrtc() const override { return pvrtc; }
    bool supportsAtc() const override { return atc; }
    bool supportsS3tc() const override { return s3tc; }
    bool supportsEtc1() const override { return etc1; }
    bool supportsEtc2() const override { return etc2; }
    bool isGlBackend() const override { return false; }

    void detectCapabilities() override { }
    void setDepthRange(float nearValue, float farValue) override;
    // Fewer than 16 rectangles; more are refused with a logged error.
    void setViewportArray(const std::int32_t* rectangles, int count) override;
    void setViewport(int x, int y, int width, int height, float nearValue, float farValue) override;
    std::array<std::int32_t, 4> getViewport() const override { return viewport; }
    void setScissor(std::uint64_t packed) override;
    std::uint64_t getScissor() const override { return scissorRect; }
    // A missing or incomplete texture binds the empty texture.
    void bindTexture(int unit, CvTexture* texture) override;
    void setLineWidth(int) override { }
    void onResourcesReleased() override { }
    void warmUpShaders(const std::vector<ShaderWarmUpEntry>& list) override;
    // No read-back: `components` bytes of opaque red per pixel.
    void readPixels(int x, int y, int width, int height, int components, std::uint8_t* out) override;
    // Not available: an empty result and a logged error.
    std::vector<std::uint8_t> readTexturePixels(CvTexture* texture) override;
    void endRenderEncoding() override;
    void onBeginFrame() override;
    void onBeginCommandBuffer() override;
    // Ends the encoder, presents the drawable (when the frame has one) and commits.
    void onPresent() override;

    virtual bool supportsRasterOrderGroups() const { return supportsRasterOrderGroups_; }
    virtual void invalidateViewportCache() { viewport = { 0, 0, 0, 0 }; }
    virtual void invalidateScissorCache() { scissorRect = 0; }

    // The sampler state of a packed sampler key (made once per distinct key).
    const mtl::SamplerState* samplerFor(std::uint32_t key);
    // The frame's drawable, asked for once per frame; waits at most
    // `drawableWaitLimitSeconds`, then logs, sets the slow-clear flag and returns null.
    mtl::Drawable* currentDrawable();

    mtl::Device* device() const { return device_.get(); }
    mtl::CommandBuffer* commandBuffer() const { return commandBuffer_.get(); }
    mtl::CommandQueue* commandQueue() const { return commandQueue_.get(); }
    std::size_t samplerCacheSize() const { return samplerCache_.size(); }

    bool astc = false;
    bool pvrtc = false;
    bool atc = false;
    bool s3tc = false;
    bool etc1 = false;
    bool etc2 = false;
    std::array<std::int32_t, 4> viewport {};
    std::array<float, 2> depthRange { 0.0f, 1.0f };
    std::uint64_t scissorRect = 0;
    // 2 from every frame start: the screen framebuffer's activation paces on it.
    int framePacingState = 2;
    std::shared_ptr<mtl::Layer> layer;
    float drawableWaitLimitSeconds = 1.0f;

private:
    CvFramebuffer_Mtl* currentMetalFramebuffer() const;

    std::shared_ptr<mtl::Device> device_;
    std::unique_ptr<mtl::CommandQueue> commandQueue_;
    std::shared_ptr<mtl::CommandBuffer> commandBuffer_;
    std::shared_ptr<mtl::Drawable> drawable_;
    std::vector<std::pair<std::uint32_t, std::shared_ptr<mtl::SamplerState>>> samplerCache_;
    bool supportsRasterOrderGroups_ = false;
    bool drawableMissing_ = false;
};

// The driver when the active one is the Metal driver, else null.
GraphicsDriver_Mtl* getMtlDriver();

// The Metal device the platform layer found while choosing the back-end; the driver made on
// graphics-context event 5 keeps it. Null clears it.
void setPlatformMetalDevice(std::shared_ptr<mtl::Device> device);
const std::shared_ptr<mtl::Device>& platformMetalDevice();
