// The shader pipeline: one of the 1024 variants of a compiled shader, with the vertex layout
// of its attributes and the variant bits that choose it.
#pragma once

#include <cstdint>
#include <vector>

class CvShader;

// The pipeline (variant) index: bit 0 float positions (else 16-bit integers), bit 1
// blending, bits 2-3 the blend mode, bit 4 no colour output, bit 5 four position components,
// bits 6-9 the framebuffer attachment layout code.
namespace PipelineVariant {
constexpr std::uint16_t FLOAT_POSITIONS = 1u << 0;
constexpr std::uint16_t BLENDING = 1u << 1;
constexpr int BLEND_MODE_SHIFT = 2;
constexpr std::uint16_t BLEND_MODE_MASK = 3u << BLEND_MODE_SHIFT;
constexpr std::uint16_t NO_COLOR_OUTPUT = 1u << 4;
constexpr std::uint16_t FOUR_POSITION_COMPONENTS = 1u << 5;
constexpr int LAYOUT_SHIFT = 6;
constexpr std::uint16_t LAYOUT_MASK = 15u << LAYOUT_SHIFT;
// The fill mode field of a render state lands at bit 2 (times 4), the pipeline group at
// bit 4 (times 16).
constexpr int FILL_MODE_SHIFT = 2;
constexpr int GROUP_SHIFT = 4;
constexpr int count = 1024;
} // namespace PipelineVariant

// Packed attribute format: bits 0-3 component type, 4-6 component count, bit 7 normalised,
// bit 8 set, bits 9-15 the element size (the attribute's stride).
namespace AttributeFormat {
constexpr std::uint16_t TYPE_MASK = 0x0F;
constexpr int COUNT_SHIFT = 4;
constexpr std::uint16_t COUNT_MASK = 7u << COUNT_SHIFT;
constexpr std::uint16_t NORMALISED = 1u << 7;
constexpr std::uint16_t SET = 1u << 8;
constexpr int STRIDE_SHIFT = 9;

constexpr std::uint16_t pack(std::uint8_t type, std::uint8_t components, bool normalised, std::uint16_t elementSize)
{
    return static_cast<std::uint16_t>(
        (components << COUNT_SHIFT) | type | (normalised ? NORMALISED : 0) | (elementSize << STRIDE_SHIFT) | SET);
}
constexpr std::uint8_t type(std::uint16_t format)
{
    return static_cast<std::uint8_t>(format & TYPE_MASK);
}
constexpr std::uint8_t components(std::uint16_t format)
{
    return static_cast<std::uint8_t>((format & COUNT_MASK) >> COUNT_SHIFT);
}
constexpr bool normalised(std::uint16_t format)
{
    return (format & NORMALISED) != 0;
}
constexpr std::uint16_t stride(std::uint16_t format)
{
    return static_cast<std::uint16_t>(format >> STRIDE_SHIFT);
}
} // namespace AttributeFormat

// One active attribute of the shader: how its data is laid out. Each attribute has its own
// buffer slot (location + 10) and its element size as stride.
struct VertexLayoutEntry {
    std::uint8_t type = 0;
    std::uint8_t components = 0;
    std::uint8_t offset = 0;
    std::uint8_t bufferIndex = 0;
    std::uint8_t normalised = 0;
    std::uint16_t format = 0;
};

// Every compiled shader owns 1024, made through the factory. On OpenGL ES the program, blend
// state and colour mask are applied by the renderable object, so `build` does nothing there.
// Used on the render thread.
class CvShaderPipeline {
public:
    // The buffer slot of an attribute is its location plus this.
    static constexpr int bufferIndexBase = 10;

    virtual ~CvShaderPipeline() = default;
    CvShaderPipeline(const CvShaderPipeline&) = delete;
    CvShaderPipeline& operator=(const CvShaderPipeline&) = delete;

    virtual void build() = 0;

    // Stores the shader and fills one layout entry per active attribute by its stream
    // channel (see the channel table in the source file).
    void buildVertexLayout(CvShader* shader);

    std::uint16_t variantFlags = 0;
    CvShader* shader() const { return shader_; }
    std::uint16_t attributeCount() const { return static_cast<std::uint16_t>(layout_.size()); }
    const std::vector<VertexLayoutEntry>& layout() const { return layout_; }
    // The element size of each entry (padded to a multiple of 4).
    const std::vector<std::uint16_t>& elementSizes() const { return elementSizes_; }
    bool blending() const { return (variantFlags & PipelineVariant::BLENDING) != 0; }
    std::uint8_t blendMode() const
    {
        return static_cast<std::uint8_t>(
            (variantFlags & PipelineVariant::BLEND_MODE_MASK) >> PipelineVariant::BLEND_MODE_SHIFT);
    }
    bool depthOnly() const { return (variantFlags & PipelineVariant::NO_COLOR_OUTPUT) != 0; }

protected:
    CvShaderPipeline() = default;

private:
    CvShader* shader_ = nullptr;
    std::vector<VertexLayoutEntry> layout_;
    std::vector<std::uint16_t> elementSizes_;
};
