/*
 * Checks how a pipeline turns a shader's attributes into a vertex layout. The test registers
 * attributes by name and location, sets the variant flags, calls buildVertexLayout and reads back
 * the entries and element sizes. The flags must be set before that call, as they choose the format
 * of the positions.
 */
#include "engine/graphics/CvShaderPipeline.h"

#include "engine/graphics/CvShader.h"
#include "engine/graphics/VertexStream.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// A shader that is never compiled: the test hands it its attributes.
class AttributeShader : public CvShader {
public:
    AttributeShader()
        : CvShader("LayoutTest", ShaderKey {})
    {
    }
    void warmUp() override { }
    void compile() override { }
};

// build stays empty because the tests call buildVertexLayout themselves and need no GPU object.
class TestPipeline : public CvShaderPipeline {
public:
    void build() override { }
};

// One attribute with its variant flags, followed by the format expected for it. The element size
// is given apart from type and components because padding can make it larger than their product.
struct LayoutCase {
    std::string_view attribute;
    std::uint16_t variant;
    std::uint8_t type;
    std::uint8_t components;
    bool normalised;
    std::uint16_t elementSize;
};

class ShaderPipelineLayout : public testing::TestWithParam<LayoutCase> { };

TEST_P(ShaderPipelineLayout, GivesTheAttributeItsChannelsFormat)
{
    const LayoutCase& c = GetParam();
    AttributeShader shader;
    shader.beginAttributes();
    // The location of 3 differs from the attribute's position, 0, so the buffer index of 13 shows
    // that it follows the location.
    shader.addAttribute(vertexAttributeIdOf(c.attribute), 3, c.attribute);
    shader.endAttributes();
    TestPipeline pipeline;
    pipeline.variantFlags = c.variant;
    pipeline.buildVertexLayout(&shader);
    ASSERT_EQ(pipeline.attributeCount(), 1);
    const VertexLayoutEntry& entry = pipeline.layout()[0];
    EXPECT_EQ(pipeline.shader(), &shader);
    EXPECT_EQ(entry.type, c.type);
    EXPECT_EQ(entry.components, c.components);
    EXPECT_EQ(entry.normalised != 0, c.normalised);
    EXPECT_EQ(entry.bufferIndex, 13) << "location 3 + 10";
    EXPECT_EQ(entry.offset, 0);
    EXPECT_EQ(pipeline.elementSizes()[0], c.elementSize);
    // The packed format repeats the facts of the entry, so unpacking it must give the same values.
    EXPECT_EQ(AttributeFormat::stride(entry.format), c.elementSize);
    EXPECT_EQ(AttributeFormat::type(entry.format), c.type);
    EXPECT_EQ(AttributeFormat::components(entry.format), c.components);
    EXPECT_EQ(AttributeFormat::normalised(entry.format), c.normalised);
    // The SET bit marks a filled entry even where the rest says little, as for custom_att_3 with 0
    // components and size 0.
    EXPECT_NE(entry.format & AttributeFormat::SET, 0);
}

constexpr std::uint16_t floats = PipelineVariant::FLOAT_POSITIONS;
constexpr std::uint16_t four = PipelineVariant::FOUR_POSITION_COMPONENTS;

// Positions depend on the variant: three floats take 12 bytes, four take 16, and without flags
// three 16-bit values take 6 bytes padded to 8. Normals and tangents are padded in the same way,
// from 3 bytes to 4. The custom attributes differ by name: custom_att_1 gets one float and
// custom_att_3 gets no components.
INSTANTIATE_TEST_SUITE_P(Channels, ShaderPipelineLayout,
    testing::Values(LayoutCase { "position", floats, VERTEX_FLOAT, 3, false, 12 },
        LayoutCase { "position", floats | four, VERTEX_FLOAT, 4, false, 16 },
        LayoutCase { "position", 0, VERTEX_INT16, 3, false, 8 }, LayoutCase { "normal", 0, VERTEX_INT8, 3, true, 4 },
        LayoutCase { "tangent", 0, VERTEX_INT8, 3, true, 4 }, LayoutCase { "color", 0, VERTEX_UINT8, 4, true, 4 },
        LayoutCase { "textureCoordDiffuse", 0, VERTEX_FLOAT, 2, false, 8 },
        LayoutCase { "textureCoordMixMask", 0, VERTEX_FLOAT, 2, false, 8 },
        LayoutCase { "custom_att_1", 0, VERTEX_FLOAT, 1, false, 4 },
        LayoutCase { "custom_att_3", 0, VERTEX_FLOAT, 0, false, 0 },
        LayoutCase { "positionWorld", 0, VERTEX_FLOAT, 3, false, 12 },
        LayoutCase { "textureCoordMod", 0, VERTEX_INT16, 2, true, 4 },
        LayoutCase { "boneWeights", 0, VERTEX_UINT16, 4, true, 8 },
        LayoutCase { "boneIndices", 0, VERTEX_UINT8, 4, false, 4 }));

TEST(ShaderPipeline, GivesEachAttributeItsOwnBufferSlotInAttributeOrder)
{
    AttributeShader shader;
    shader.beginAttributes();
    shader.addAttribute(vertexAttributeIdOf("position"), 0, "position");
    shader.addAttribute(vertexAttributeIdOf("textureCoordDiffuse"), 1, "textureCoordDiffuse");
    shader.endAttributes();
    TestPipeline pipeline;
    // Float positions make the first element 12 bytes; two floats of texture coordinates make the
    // second 8. The attributes are not interleaved, so locations 0 and 1 read from buffers 10 and
    // 11.
    pipeline.variantFlags = floats;
    pipeline.buildVertexLayout(&shader);
    ASSERT_EQ(pipeline.attributeCount(), 2);
    EXPECT_EQ(pipeline.layout()[0].bufferIndex, 10);
    EXPECT_EQ(pipeline.layout()[1].bufferIndex, 11);
    EXPECT_EQ(pipeline.elementSizes()[0], 12);
    EXPECT_EQ(pipeline.elementSizes()[1], 8);
}

} // namespace
