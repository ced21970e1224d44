// Writing items into the frame buffers: indices with the base vertex (and reversed), world
// positions, packed normals and the default normal, colours with and without the item colour,
// short streams and the space the queue counted.
#include "engine/graphics/FrameGeometry.h"

#include "engine/graphics/CvShader.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/VertexStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Declares the given attribute ids at locations 0, 1, 2 and so on, in list order. The ids have to
// be added between beginAttributes() and endAttributes(). Both overrides are empty, so a test can
// pass this shader to writeVertexStreams without compiling anything.
class AttributeShader : public CvShader {
public:
    explicit AttributeShader(std::initializer_list<int> ids)
        : CvShader("FrameGeometryTest", ShaderKey {})
    {
        beginAttributes();
        int location = 0;
        for (int id : ids)
            addAttribute(id, location++, "");
        endAttributes();
    }
    void warmUp() override { }
    void compile() override { }
};

// These are shader attribute ids and also the indices into the per-attribute arrays of the cursor.
// The first argument of VertexStream::init uses another numbering: in these tests positions are 0
// in both, but normals are stream 1 for attribute 2 and colours are stream 4 for attribute 3.
constexpr int positionId = 0;
constexpr int normalId = 2;
constexpr int colorId = 3;
// Matrices are stored column by column, so a translation sits in elements 12 to 14.
constexpr std::array<float, 16> identity { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// A cursor over arrays of `vertices` vertices per attribute id.
struct Arrays {
    // Index slots start as 0xFFFF and vertex bytes as 0xEE, values the tests can tell apart from
    // written output. The cursor points into this object's own vectors, so a copied Arrays would
    // still write into the buffers of the original.
    explicit Arrays(int vertices, std::size_t indexCount = 0)
        : indices(indexCount, 0xFFFF)
    {
        // Each attribute gets its own buffer of vertices times its byte size, and its end pointer
        // is one past the last byte. That end is the limit the writer has to respect.
        for (int id = 0; id < 18; ++id) {
            bytes[static_cast<std::size_t>(id)].assign(
                static_cast<std::size_t>(vertices * RenderQueue::attributeBytes(id)), 0xEE);
            cursor.vertices[static_cast<std::size_t>(id)] = bytes[static_cast<std::size_t>(id)].data();
            cursor.vertexEnds[static_cast<std::size_t>(id)]
                = bytes[static_cast<std::size_t>(id)].data() + bytes[static_cast<std::size_t>(id)].size();
        }
        cursor.indices = indices.data();
        cursor.indexEnd = indices.data() + indices.size();
    }
    // A written position is three packed floats, so vertex 2 starts at byte 24. Copying with
    // memcpy reads floats out of a byte buffer without aliasing or alignment trouble.
    std::array<float, 3> position(int vertex) const
    {
        std::array<float, 3> out {};
        std::memcpy(out.data(), bytes[positionId].data() + 12 * vertex, 12);
        return out;
    }
    // Suits attributes written as four bytes per vertex, here normals and colours; other sizes
    // would be read at the wrong offset.
    std::array<std::uint8_t, 4> packed(int id, int vertex) const
    {
        std::array<std::uint8_t, 4> out {};
        std::memcpy(out.data(), bytes[static_cast<std::size_t>(id)].data() + 4 * vertex, 4);
        return out;
    }
    WriteCursor cursor;
    std::array<std::vector<std::uint8_t>, 18> bytes;
    std::vector<std::uint16_t> indices;
};

TEST(FrameGeometry, WritesTrianglesWithTheBaseVertexAndReversesThemWhenAsked)
{
    const std::uint16_t source[6] = { 0, 1, 2, 2, 1, 3 };
    Arrays arrays(0, 12);
    arrays.cursor.baseVertex = 40;
    // The last argument and the result count triangles, not indices. With base 40 the reversed
    // triangle 0, 1, 2 becomes 42, 41, 40. The cursor moves on by three, so the next call appends
    // 2, 1, 3 as 42, 41, 43.
    EXPECT_EQ(FrameGeometry::writeIndices(arrays.cursor, true, source, 1), 1);
    EXPECT_EQ(FrameGeometry::writeIndices(arrays.cursor, false, source + 3, 1), 1);
    EXPECT_EQ(std::vector<std::uint16_t>(arrays.indices.begin(), arrays.indices.begin() + 6),
        (std::vector<std::uint16_t> { 42, 41, 40, 42, 41, 43 }));
}

TEST(FrameGeometry, NeverWritesMoreIndicesThanTheQueueCounted)
{
    const std::uint16_t source[6] = { 0, 1, 2, 2, 1, 3 };
    Arrays arrays(0, 4);
    // The end is pulled back to three slots although four exist. The first triangle fits and the
    // second does not, so one is reported and the fourth slot must keep its 0xFFFF. A triangle is
    // written whole or not at all.
    arrays.cursor.indexEnd = arrays.indices.data() + 3;
    EXPECT_EQ(FrameGeometry::writeIndices(arrays.cursor, false, source, 2), 1);
    EXPECT_EQ(arrays.indices[3], 0xFFFF);
}

TEST(FrameGeometry, ASpriteWithTwoComponentPositionsAndAnIdentityMatrixWritesZeroDepth)
{
    AttributeShader program { positionId };
    VertexStream positions;
    // Only x and y are stored per vertex; the writer has to supply z as 0 instead of reading into
    // the next vertex, whose x is -5.
    positions.init(0, VERTEX_FLOAT, 2, 0, false);
    positions.append2f(3, 4);
    positions.append2f(-5, 6);
    VertexStream* streams[] = { &positions };
    RenderItem item;
    Arrays arrays(2);
    EXPECT_EQ(FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 1, item, identity, 0), 2);
    EXPECT_EQ(arrays.position(0), (std::array<float, 3> { 3, 4, 0 }));
    EXPECT_EQ(arrays.position(1), (std::array<float, 3> { -5, 6, 0 }));
}

TEST(FrameGeometry, PositionsAreTransformedByTheWorldMatrix)
{
    AttributeShader program { positionId };
    VertexStream positions;
    positions.init(0, VERTEX_FLOAT, 3, 0, false);
    positions.append3f(1, 2, 3);
    VertexStream* streams[] = { &positions };
    RenderItem item;
    Arrays arrays(1);
    // Scale 2, then move by (10, 20, 30).
    const std::array<float, 16> world { 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1 };
    FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 1, item, world, 0);
    // Each axis is doubled and then moved: 2 * 1 + 10 = 12, 2 * 2 + 20 = 24 and 2 * 3 + 30 = 36.
    // Moving before scaling would give 22 for x.
    EXPECT_EQ(arrays.position(0), (std::array<float, 3> { 12, 24, 36 }));
}

TEST(FrameGeometry, EveryPositionOfALongStreamIsTransformedAsTheScalarSumAndNothingPastItIsWritten)
{
    AttributeShader program { positionId };
    // Rotation, shear, scale and translation in every entry, so each lane and axis differs.
    const std::array<float, 16> world { 0.8f, -0.6f, 0.1f, 0, 0.6f, 0.8f, -0.3f, 0, 0.25f, 0.5f, 1.5f, 0, -7.5f, 3.25f,
        11.0f, 1 };
    // Lengths 1 to 19 fall on both sides of multiples of four, eight and sixteen, so a transform
    // that works in batches is tested on its full batches as well as on every kind of remainder.
    for (int count = 1; count <= 19; ++count) {
        SCOPED_TRACE(count);
        VertexStream positions;
        positions.init(0, VERTEX_FLOAT, 3, 0, false);
        for (int i = 0; i < count; ++i)
            positions.append3f(
                0.1f * static_cast<float>(i) + 1.3f, -2.7f * static_cast<float>(i), 0.37f * static_cast<float>(i * i));
        VertexStream* streams[] = { &positions };
        RenderItem item;
        // One vertex more than the stream holds leaves 12 spare bytes after the output, where a
        // write of a whole batch past the end would show.
        Arrays arrays(count + 1);
        ASSERT_EQ(FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 1, item, world, 0), count);
        for (int i = 0; i < count; ++i) {
            const float x = 0.1f * static_cast<float>(i) + 1.3f;
            const float y = -2.7f * static_cast<float>(i);
            const float z = 0.37f * static_cast<float>(i * i);
            std::array<float, 3> expected {};
            // The comparison below is exact, so the order of the additions matters: x, y, z, then
            // the translation. Summing in another order, or fusing a multiply with an add, can
            // round differently and fail although the result is numerically close.
            for (std::size_t r = 0; r < 3; ++r) {
                float sum = world[r] * x;
                sum += world[4 + r] * y;
                sum += world[8 + r] * z;
                sum += world[12 + r];
                expected[r] = sum;
            }
            EXPECT_EQ(arrays.position(i), expected) << "vertex " << i;
        }
        // With a count of 1 this checks bytes 12 to 23, which must still hold the initial fill.
        for (std::size_t b = static_cast<std::size_t>(count) * 12; b < arrays.bytes[positionId].size(); ++b)
            EXPECT_EQ(arrays.bytes[positionId][b], 0xEE) << "byte " << b;
    }
}

TEST(FrameGeometry, AMissingNormalStreamIsReplacedByTheDefaultNormal)
{
    AttributeShader program { positionId, normalId };
    VertexStream positions;
    positions.init(0, VERTEX_FLOAT, 3, 0, false);
    positions.append3f(0, 0, 0);
    VertexStream normals;
    normals.init(1, VERTEX_INT8, 3, 0, true);
    // The normal stream is passed in but holds no vertices, and that counts as missing. The
    // default it gets is +y with length 126, which differs from the 125 used for normals that come
    // from a stream.
    VertexStream* streams[] = { &positions, &normals };
    RenderItem item;
    Arrays arrays(1);
    FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 2, item, identity, 0);
    EXPECT_EQ(arrays.packed(normalId, 0), (std::array<std::uint8_t, 4> { 0, 126, 0, 0 }));
}

TEST(FrameGeometry, NormalsAreTurnedByTheNormalMatrixAndScaledTo125)
{
    AttributeShader program { positionId, normalId };
    VertexStream positions;
    positions.init(0, VERTEX_FLOAT, 3, 0, false);
    positions.append3f(0, 0, 0);
    VertexStream normals;
    normals.init(1, VERTEX_INT8, 3, 0, true);
    normals.append3b(127, 0, 0);
    VertexStream* streams[] = { &positions, &normals };
    RenderItem item;
    Arrays arrays(1);
    // A quarter turn about z: x goes to y.
    const std::array<float, 16> turn { 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 2, item, turn, 0);
    // The stored 127 is a full-length x normal. The turn takes it to +y, and it is written with
    // length 125, so neither the input bytes nor the default normal's 126 could pass here.
    EXPECT_EQ(arrays.packed(normalId, 0), (std::array<std::uint8_t, 4> { 0, 125, 0, 0 }));
}

TEST(FrameGeometry, ShortPositionsAndByteNormalsAreReadAtTheirOwnElementSize)
{
    // Model files keep positions as three 16-bit values (6 bytes) and normals as three bytes:
    // a stream's own data is packed at that size, not padded to four bytes.
    AttributeShader program { positionId, normalId };
    const std::int16_t stored[4][3] = { { 100, -200, 300 }, { -4, 5, 6 }, { 7000, 0, -8 }, { 1, 2, 3 } };
    const std::int8_t facing[4][3] = { { 127, 0, 0 }, { 0, 127, 0 }, { 0, 0, 127 }, { 0, 0, -127 } };
    VertexStream positions;
    // Given a count of 4, allocate() reserves the storage and the data is copied in directly,
    // where the other tests start at 0 and append. The copies rely on tight packing: 24 bytes of
    // positions and 12 of normals, with vertex 1 at bytes 6 and 3.
    positions.init(0, VERTEX_INT16, 3, 4, false);
    ASSERT_TRUE(positions.allocate());
    std::memcpy(positions.data(), stored, sizeof stored);
    VertexStream normals;
    normals.init(1, VERTEX_INT8, 3, 4, true);
    ASSERT_TRUE(normals.allocate());
    std::memcpy(normals.data(), facing, sizeof facing);
    VertexStream* streams[] = { &positions, &normals };
    RenderItem item;
    Arrays arrays(4);
    ASSERT_EQ(FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 2, item, identity, 0), 4);
    // Negative components are kept as two's complement bytes, so -125 is stored as 131. The fourth
    // byte of a packed normal is 0.
    const std::array<std::uint8_t, 4> packedNormals[4]
        = { { 125, 0, 0, 0 }, { 0, 125, 0, 0 }, { 0, 0, 125, 0 }, { 0, 0, static_cast<std::uint8_t>(-125), 0 } };
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        const auto& p = stored[v];
        // The 16-bit values are converted to floats without being normalised: 7000 stays 7000.0.
        EXPECT_EQ(arrays.position(v),
            (std::array<float, 3> { static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]) }));
        EXPECT_EQ(arrays.packed(normalId, v), packedNormals[v]);
    }
}

TEST(FrameGeometry, AGeometryWithoutColoursTakesTheItemColourInEveryVertex)
{
    AttributeShader program { positionId, colorId };
    VertexStream positions;
    positions.init(0, VERTEX_FLOAT, 3, 0, false);
    positions.append3f(0, 0, 0);
    positions.append3f(1, 0, 0);
    VertexStream* streams[] = { &positions };
    RenderItem item;
    item.state.color = static_cast<std::int32_t>(0x11223344u);
    Arrays arrays(2);
    FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 1, item, identity, 0);
    // The colour's highest byte comes first in memory, so 0x11223344 is written as 11 22 33 44
    // whatever the byte order of the machine. Vertex 1 is checked to show that the fill goes
    // beyond the first vertex.
    EXPECT_EQ(arrays.packed(colorId, 1), (std::array<std::uint8_t, 4> { 0x11, 0x22, 0x33, 0x44 }));
}

TEST(FrameGeometry, TheGlobalColourFeatureMultipliesVertexColoursByTheItemColour)
{
    AttributeShader program { positionId, colorId };
    VertexStream positions;
    positions.init(0, VERTEX_FLOAT, 3, 0, false);
    positions.append3f(0, 0, 0);
    VertexStream colors;
    colors.init(4, VERTEX_UINT8, 4, 0, true);
    colors.append4b(255, 255, 255, 255);
    VertexStream* streams[] = { &positions, &colors };
    RenderItem item;
    item.state.color = static_cast<std::int32_t>(0xFF8000FFu);
    item.state.setFeature(Feature::GLOBAL_COLOR, true);
    Arrays arrays(1);
    FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 2, item, identity, 0);
    // The expected bytes match a product divided by 256 and cut down: 255 * 255 / 256 gives 254
    // and 255 * 128 / 256 gives 127. White times full colour therefore ends at 254, not 255.
    EXPECT_EQ(arrays.packed(colorId, 0), (std::array<std::uint8_t, 4> { 254, 127, 0, 254 }));
}

TEST(FrameGeometry, AStreamShorterThanTheFirstIsReadOnlyToItsOwnEnd)
{
    AttributeShader program { positionId, colorId };
    VertexStream positions;
    positions.init(0, VERTEX_FLOAT, 3, 0, false);
    for (int i = 0; i < 3; ++i)
        positions.append3f(0, 0, 0);
    VertexStream colors;
    colors.init(4, VERTEX_UINT8, 4, 0, true);
    colors.append4b(9, 9, 9, 9);
    VertexStream* streams[] = { &positions, &colors };
    RenderItem item;
    Arrays arrays(3);
    // The first stream sets the vertex count, so three vertices are written although there is only
    // one colour. Vertex 2 gets zeros, neither a repeat of the last colour nor the 0xEE left from
    // setup.
    EXPECT_EQ(FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 2, item, identity, 0), 3);
    EXPECT_EQ(arrays.packed(colorId, 0), (std::array<std::uint8_t, 4> { 9, 9, 9, 9 }));
    EXPECT_EQ(arrays.packed(colorId, 2), (std::array<std::uint8_t, 4> { 0, 0, 0, 0 }));
}

TEST(FrameGeometry, NeverWritesMoreVerticesThanTheQueueCounted)
{
    AttributeShader program { positionId };
    VertexStream positions;
    positions.init(0, VERTEX_FLOAT, 3, 0, false);
    for (int i = 0; i < 5; ++i)
        positions.append3f(1, 1, 1);
    VertexStream* streams[] = { &positions };
    RenderItem item;
    Arrays arrays(2);
    // Five vertices are offered with room for two. The result is the number actually written, and
    // the cursor stops exactly at its end.
    EXPECT_EQ(FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 1, item, identity, 0), 2);
    EXPECT_EQ(arrays.cursor.vertices[positionId], arrays.cursor.vertexEnds[positionId]);
}

TEST(FrameGeometry, PositionsOfAnotherTypeAreWrittenAsZeros)
{
    AttributeShader program { positionId };
    VertexStream positions;
    positions.init(0, VERTEX_UINT8, 3, 0, false);
    positions.append3b(5, 6, 7);
    VertexStream* streams[] = { &positions };
    RenderItem item;
    Arrays arrays(1);
    FrameGeometry::writeVertexStreams(arrays.cursor, &program, streams, 1, item, identity, 0);
    // Byte positions are not converted, yet their space is still filled: the zeros replace both
    // the 5, 6, 7 of the stream and the initial 0xEE bytes.
    EXPECT_EQ(arrays.position(0), (std::array<float, 3> { 0, 0, 0 }));
}

TEST(FrameGeometry, AMirroringMatrixHasANegativeDeterminant)
{
    const std::array<float, 16> mirror { -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    // Flipping one axis gives -1 and the identity gives +1. A negative sign means the matrix turns
    // triangle winding around, which writing the indices in reverse order can undo.
    EXPECT_LT(FrameGeometry::determinant3(mirror), 0.0f);
    EXPECT_GT(FrameGeometry::determinant3(identity), 0.0f);
}

} // namespace
