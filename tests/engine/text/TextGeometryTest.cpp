/*
 * Checks how laid-out glyphs become indexed quads. Except for the direct index test, each test
 * makes one line of identical glyphs, calls build with the shadow on or off, then reads the
 * geometry's counts or the DrawRange from updateDrawRange. That range names where the indices come
 * from: the shared buffer, the geometry's own or the partial ones.
 */
#include "engine/text/TextGeometry.h"

#include "engine/text/FontGlyphSet.h"

#include <gtest/gtest.h>

namespace {

TEST(TextGeometryTest, QuadIndicesFollowTheirWindingOrder)
{
    struct Case {
        std::int32_t first;
        bool flipped;
        std::vector<std::uint16_t> indices;
    };
    // The flipped order is the plain six indices read backwards: 0 1 2 3 0 2 becomes 2 0 3 2 1 0,
    // here raised by the first vertex, 8.
    for (const Case& c : { Case { 0, false, { 0, 1, 2, 3, 0, 2, 4, 5, 6, 7, 4, 6 } },
             Case { 8, true, { 10, 8, 11, 10, 9, 8, 14, 12, 15, 14, 13, 12 } } }) {
        std::vector<std::uint16_t> out(12, 99);
        TextGeometry::fillQuadIndices(out.data(), 2, c.first, c.flipped);
        EXPECT_EQ(out, c.indices);
    }
}

// Lines of n drawn glyphs with an empty slot.
std::vector<LineRecord> glyphLines(int n, const GlyphSlot& slot)
{
    std::vector<LineRecord> lines(1);
    for (int i = 0; i < n; ++i) {
        GlyphRecord glyph;
        // Only the address is kept, so the caller's slot must outlive the returned lines.
        glyph.glyph = &slot;
        glyph.code = 'a';
        glyph.drawnHere = true;
        lines[0].glyphs.push_back(glyph);
    }
    return lines;
}

TEST(TextGeometryTest, PlainTextBeyondTheSharedBufferDrawsFromItsOwnIndices)
{
    const GlyphSlot slot;
    struct Case {
        int glyphs;
        bool shadow;
        IndexSource source;
    };
    // The shared buffer is given as 10 quads and a shadow doubles the need: 5 shadowed glyphs just
    // fit, 6 need 12.
    for (const Case& c : { Case { 10, false, IndexSource::shared }, Case { 6, true, IndexSource::own },
             Case { 11, false, IndexSource::own }, Case { 5, true, IndexSource::shared } }) {
        const std::vector<LineRecord> lines = glyphLines(c.glyphs, slot);
        TextGeometry geometry;
        GeometrySettings settings;
        settings.shadow.on = c.shadow;
        geometry.build(lines, 10.0f, settings);
        const DrawRange range = geometry.updateDrawRange(lines, false, c.shadow, false, 0.0f, 10);
        EXPECT_EQ(range.source, c.source) << c.glyphs;
        if (c.source == IndexSource::own) {
            EXPECT_EQ(geometry.indices.size(), static_cast<std::size_t>(geometry.allocatedQuads) * 6);
        }
    }
}

TEST(TextGeometryTest, NoFieldAddressesMoreQuadsThanSixteenBitIndicesReach)
{
    const GlyphSlot slot;
    struct Case {
        bool shadow;
        std::int32_t quads;
    };
    // Four vertices per quad let 65536 vertices hold 16384 quads. With a shadow each glyph needs
    // two, so 8192 glyphs remain of the 17000.
    for (const Case& c : { Case { false, 16384 }, Case { true, 8192 } }) {
        const std::vector<LineRecord> lines = glyphLines(17000, slot);
        TextGeometry geometry;
        GeometrySettings settings;
        settings.shadow.on = c.shadow;
        geometry.build(lines, 10.0f, settings);
        EXPECT_EQ(geometry.drawnQuads, c.quads);
        EXPECT_LE(geometry.allocatedQuads * 4, 65536);
    }
}

TEST(TextGeometryTest, APartialRevealWithShadowIndexesBothHalves)
{
    const GlyphSlot slot;
    const std::vector<LineRecord> lines = glyphLines(3, slot);
    TextGeometry geometry;
    GeometrySettings settings;
    settings.shadow.on = true;
    geometry.build(lines, 10.0f, settings);
    const DrawRange range = geometry.updateDrawRange(lines, false, true, true, 2.4f, 5000);
    EXPECT_EQ(range.source, IndexSource::partial);
    EXPECT_EQ(range.triangles, 8);
    // A reveal of 2.4 draws two whole glyphs. The second half starts at vertex 12, after all three
    // built glyphs (3 * 4), not after the two revealed ones.
    const std::vector<std::uint16_t> expected { 0, 1, 2, 3, 0, 2, 4, 5, 6, 7, 4, 6, 12, 13, 14, 15, 12, 14, 16, 17, 18,
        19, 16, 18 };
    EXPECT_EQ(geometry.partialIndices, expected);
}

} // namespace
