// The Metal shader pipeline: the render pipeline state of one pipeline variant, built from the
// shader's two functions, the vertex layout, the blend settings and the attachment formats.
#pragma once

#include "engine/graphics/CvShaderPipeline.h"

#include <array>
#include <cstdint>
#include <memory>

namespace mtl {
struct RenderPipelineState;
enum class PixelFormat : std::uint32_t;
} // namespace mtl

class CvShaderPipeline_Mtl : public CvShaderPipeline {
public:
    // Colour attachment 3 carries the blending of the deferred layouts 6 to 9.
    static constexpr int deferredBlendAttachment = 3;

    CvShaderPipeline_Mtl() = default;
    ~CvShaderPipeline_Mtl() override;

    // Builds the render pipeline state once; the reserved layout codes 14 and 15, a layout
    // the shader cannot serve and a failed creation leave it without one, and it is not
    // tried again (a failure is logged once).
    void build() override;
    // Builds on first use; null when the pipeline has no state (its draws are skipped).
    const mtl::RenderPipelineState* ensureBuilt();

    const mtl::RenderPipelineState* state() const { return state_.get(); }
    bool buildAttempted() const { return buildAttempted_; }
    int layoutCode() const;

    struct AttachmentFormats {
        std::array<mtl::PixelFormat, 4> colors;
        mtl::PixelFormat depth;
        mtl::PixelFormat stencil;
    };
    // The attachment formats a framebuffer of the layout code has.
    static AttachmentFormats attachmentFormatsOf(int layoutCode);
    // The Metal vertex format of a layout entry's type, component count and normalisation.
    static std::uint32_t vertexFormatOf(std::uint8_t type, std::uint8_t components, bool normalised);

private:
    std::shared_ptr<mtl::RenderPipelineState> state_;
    bool buildAttempted_ = false;
};
