// The Metal framebuffer: a render pass descriptor from the attachments (the frame's drawable
// for the display surface), one render command encoder per bind, and the encoder services
// that skip values equal to the ones already set on that encoder.
#pragma once

#include "engine/graphics/CvFramebuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mtl {
class Buffer;
class RenderCommandEncoder;
class Texture;
struct DepthStencilState;
struct RenderPipelineState;
struct SamplerState;
enum class CullMode : std::uint8_t;
} // namespace mtl

// Every service does nothing while no encoder is open (a bind without a command buffer, or a
// screen bind in a frame without a drawable, opens none).
class CvFramebuffer_Mtl : public CvFramebuffer {
public:
    CvFramebuffer_Mtl();
    ~CvFramebuffer_Mtl() override;

    void buildAttachments() override;
    void releaseGpuObjects() override;
    // Ends the current framebuffer's encoder and opens this one's (keepContents has no
    // effect: keeping contents is load action 2).
    void bindImpl(bool keepContents) override;
    virtual void markAttachmentsDirty() { dirty_ = true; }

    void setRenderPipelineState(const mtl::RenderPipelineState* state);
    void setCullMode(mtl::CullMode mode);
    // Cull mode none, only when culling is on.
    void disableCulling();
    void setDepthStencilState(const mtl::DepthStencilState* state);
    void setStencilReference(std::uint32_t value);
    void setFragmentTexture(const mtl::Texture* texture, int index);
    void setFragmentSamplerState(const mtl::SamplerState* sampler, int index);
    // Same buffer at a new offset: only the offset call.
    void setFragmentBuffer(const mtl::Buffer* buffer, std::int32_t offset, int index);
    void setVertexBuffer(const mtl::Buffer* buffer, std::int32_t offset, int index);
    // Inline data, copied at once; the cached buffer at that index is forgotten.
    void setVertexBytes(const void* bytes, std::size_t length, int index);
    void setFragmentBytes(const void* bytes, std::size_t length, int index);
    // Ends the encoder, resets the caches and clears the current framebuffer.
    void endEncoding();
    void resetEncoderState();

    mtl::RenderCommandEncoder* encoder() const { return encoder_.get(); }

private:
    struct BufferBinding {
        const mtl::Buffer* buffer = nullptr;
        std::int32_t offset = 0;
    };
    template <typename T> static T& slot(std::vector<T>& cache, int index)
    {
        if (cache.size() <= static_cast<std::size_t>(index))
            cache.resize(static_cast<std::size_t>(index) + 1);
        return cache[static_cast<std::size_t>(index)];
    }

    std::unique_ptr<mtl::RenderCommandEncoder> encoder_;
    const mtl::RenderPipelineState* pipelineState_ = nullptr;
    int cullMode_ = -1;
    int winding_ = -1;
    const mtl::DepthStencilState* depthStencilState_ = nullptr;
    std::int64_t stencilReference_ = -1;
    std::vector<const mtl::Texture*> fragmentTextures_;
    std::vector<const mtl::SamplerState*> fragmentSamplers_;
    std::vector<BufferBinding> fragmentBuffers_;
    std::vector<BufferBinding> vertexBuffers_;
};
