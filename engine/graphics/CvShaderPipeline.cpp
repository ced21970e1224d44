/*
 * Translates a shader's active attributes into a vertex layout for one pipeline variant. Each
 * attribute's stream channel selects a component type and count, from which the padded element
 * size and the packed format word follow. The layout and the element sizes are parallel vectors,
 * filled in attribute order. The variant flags must be set before the layout is built, since they
 * decide the position format.
 */
#include "engine/graphics/CvShaderPipeline.h"

#include "engine/graphics/CvShader.h"
#include "engine/graphics/VertexStream.h"

namespace {

struct ChannelFormat {
    std::uint8_t type;
    std::uint8_t components;
    bool normalised;
};

// The format of an attribute by the vertex stream channel it reads. Position depends on the
// variant bits; channels 8-10 and any unknown one have no components.
ChannelFormat channelFormat(int channel, std::uint16_t variant)
{
    switch (channel) {
    case 0:
        return { (variant & PipelineVariant::FLOAT_POSITIONS) != 0 ? VERTEX_FLOAT : VERTEX_INT16,
            static_cast<std::uint8_t>((variant & PipelineVariant::FOUR_POSITION_COMPONENTS) != 0 ? 4 : 3), false };
    case 1:
    case 2:
    case 3:
        return { VERTEX_INT8, 3, true };
    case 4:
        return { VERTEX_UINT8, 4, true };
    case 5:
    case 6:
    case 11:
        return { VERTEX_FLOAT, 2, false };
    case 7:
        return { VERTEX_FLOAT, 1, false };
    case 12:
    case 13:
        return { VERTEX_FLOAT, 3, false };
    case 14:
        return { VERTEX_INT16, 2, true };
    case 15:
        return { VERTEX_UINT16, 4, true };
    case 16:
        return { VERTEX_UINT8, 4, false };
    default:
        return { VERTEX_FLOAT, 0, false };
    }
}

} // namespace

void CvShaderPipeline::buildVertexLayout(CvShader* shader)
{
    shader_ = shader;
    // Emptied before the null test, so a null shader leaves no entries from an earlier one.
    layout_.clear();
    elementSizes_.clear();
    if (shader == nullptr)
        return;
    const int count = std::min<int>(shader->attributeCount(), CvShader::maxActiveAttributes);
    layout_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CvShader::Attribute& attribute = shader->activeAttributes()[static_cast<std::size_t>(i)];
        const ChannelFormat format = channelFormat(attribute.streamChannel, variantFlags);
        const int bytes = vertexTypeSize(format.type) * format.components;
        // Rounds up to a multiple of 4: three 16-bit position components take 6 bytes, and (6 + 3)
        // & ~3 gives 8. A channel without components gets size 0 but still receives an entry.
        const auto elementSize = static_cast<std::uint16_t>((bytes + 3) & ~3);
        VertexLayoutEntry entry;
        entry.type = format.type;
        entry.components = format.components;
        entry.bufferIndex = static_cast<std::uint8_t>(attribute.location + bufferIndexBase);
        entry.normalised = format.normalised ? 1 : 0;
        // The size has only the 7 bits above bit 8, so it must stay below 128; four floats need
        // 16.
        entry.format = AttributeFormat::pack(format.type, format.components, format.normalised, elementSize);
        layout_.push_back(entry);
        elementSizes_.push_back(elementSize);
    }
}
