// MetalCommandBuffer: the stand-in's command queue, command buffers, render pass descriptors
// and the blit and render command encoders, each of which logs every call on its device.
#pragma once

#include "engine/platform/host/MetalDevice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mtl {

// A declaration is enough here, because the type is used only through a reference to a shared
// pointer.
class Drawable;

enum class LoadAction : std::uint8_t { DontCare, Load, Clear };
enum class StoreAction : std::uint8_t { DontCare, Store, MultisampleResolve };
enum class CullMode : std::uint8_t { None, Front, Back };
enum class Winding : std::uint8_t { Clockwise, CounterClockwise };
// Draw entries log these as numbers, Point 0 to TriangleStrip 4, so reordering them changes the
// log.
enum class PrimitiveType : std::uint8_t { Point, Line, LineStrip, Triangle, TriangleStrip };
enum class IndexType : std::uint8_t { UInt16, UInt32 };
const char* loadActionName(LoadAction action);
const char* storeActionName(StoreAction action);

// Shared ownership keeps the textures alive as long as the descriptor. A null texture marks the
// attachment as unused, and the pass entry then omits it.
struct RenderPassAttachment {
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Texture> resolveTexture;
    LoadAction loadAction = LoadAction::DontCare;
    StoreAction storeAction = StoreAction::DontCare;
};
struct RenderPassColorAttachment : RenderPassAttachment {
    // Red, green, blue and alpha; the default is opaque black. The value is logged whatever the
    // load action is, though it matters only for Clear.
    std::array<double, 4> clearColor { 0.0, 0.0, 0.0, 1.0 };
};
struct RenderPassDepthAttachment : RenderPassAttachment {
    // Matches the far end of the default viewport depth range below.
    double clearDepth = 1.0;
};
struct RenderPassStencilAttachment : RenderPassAttachment {
    std::uint32_t clearStencil = 0;
};

// A default descriptor has no textures and so describes an empty pass, logged with empty text.
struct RenderPassDescriptor {
    std::array<RenderPassColorAttachment, 8> colorAttachments {};
    RenderPassDepthAttachment depthAttachment;
    RenderPassStencilAttachment stencilAttachment;
    // Zero means that the pass is not layered, and no layer count is logged.
    std::uint32_t renderTargetArrayLength = 0;
};

// Doubles allow fractional origins and sizes, unlike the whole-number scissor rectangle.
struct Viewport {
    double originX = 0.0;
    double originY = 0.0;
    double width = 0.0;
    double height = 0.0;
    double znear = 0.0;
    double zfar = 1.0;
};
// The default has zero area, so width and height must be filled in for a useful rectangle.
struct ScissorRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A render command encoder: every call is logged with its arguments; inline bytes are
// copied at once, as the platform does.
class RenderCommandEncoder {
public:
    // The device is neither owned nor checked for null, so it must be valid and outlive the
    // encoder.
    explicit RenderCommandEncoder(Device* device);

    void setRenderPipelineState(const RenderPipelineState* state);
    void setCullMode(CullMode mode);
    void setFrontFacingWinding(Winding winding);
    void setDepthStencilState(const DepthStencilState* state);
    void setStencilReferenceValue(std::uint32_t value);
    void setViewport(const Viewport& viewport);
    void setViewports(const std::vector<Viewport>& viewports);
    void setScissorRect(const ScissorRect& rect);
    void setScissorRects(const std::vector<ScissorRect>& rects);
    void setFragmentTexture(const Texture* texture, std::uint32_t index);
    void setFragmentSamplerState(const SamplerState* sampler, std::uint32_t index);
    void setFragmentBuffer(const Buffer* buffer, std::uint32_t offset, std::uint32_t index);
    void setFragmentBufferOffset(std::uint32_t offset, std::uint32_t index);
    void setVertexBuffer(const Buffer* buffer, std::uint32_t offset, std::uint32_t index);
    void setVertexBufferOffset(std::uint32_t offset, std::uint32_t index);
    void setVertexBytes(const void* bytes, std::size_t length, std::uint32_t index);
    void setFragmentBytes(const void* bytes, std::size_t length, std::uint32_t index);
    void drawPrimitives(PrimitiveType type, std::uint32_t start, std::uint32_t count, std::uint32_t instances);
    void drawIndexedPrimitives(PrimitiveType type, std::uint32_t indexCount, IndexType indexType,
        const Buffer* indexBuffer, std::uint32_t indexOffset, std::uint32_t instances);
    void endEncoding();
    // Turns true at the end call and never goes back; another pass needs a new encoder.
    bool ended() const { return ended_; }

private:
    Device* device_;
    bool ended_ = false;
};

// Its copies change the destination at once, so later CPU reads see the new bytes before any
// commit.
class BlitCommandEncoder {
public:
    explicit BlitCommandEncoder(Device* device);
    // Copies the bytes (bounded by both buffers) and logs the copy.
    void copyFromBuffer(const Buffer& source, std::size_t sourceOffset, Buffer& destination,
        std::size_t destinationOffset, std::size_t size);
    void endEncoding();

private:
    Device* device_;
};

// It stores no commands of its own, only the device and a commit flag. Encoders get the device
// pointer directly and do not refer back to the buffer that made them.
class CommandBuffer {
public:
    explicit CommandBuffer(Device* device);
    // Logs the pass's attachments with their actions and clear values.
    std::unique_ptr<RenderCommandEncoder> renderCommandEncoder(const RenderPassDescriptor& descriptor);
    std::unique_ptr<BlitCommandEncoder> blitCommandEncoder();
    // Marks the drawable as presented and logs its texture.
    void presentDrawable(const std::shared_ptr<Drawable>& drawable);
    void commit();
    bool committed() const { return committed_; }

private:
    Device* device_;
    bool committed_ = false;
};

// The caller owns the buffers it receives; the queue keeps only a count, so a buffer may outlive
// the queue but not the device.
class CommandQueue {
public:
    explicit CommandQueue(Device* device);
    std::shared_ptr<CommandBuffer> commandBuffer();
    Device* device() const { return device_; }
    int commandBuffersMade() const { return made_; }

private:
    Device* device_;
    int made_ = 0;
};

} // namespace mtl
