// The atlas of a font whose glyph renders as a column of rows with no width: FreeType gives
// such a bitmap no pixel buffer at all, and the glyph is placed without copying from it.
#include "engine/text/FontData.h"

#include "FontTestSupport.h"
#include "engine/text/FontGlyphSet.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t lineCode = 'I';

void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFFu);
}

void put16s(std::vector<std::uint8_t>& out, std::initializer_list<std::uint32_t> values)
{
    for (std::uint32_t v : values)
        put16(out, v);
}

// A TrueType font of two glyphs: the empty one and, for "I", one contour of two points on
// the line x = 0 from y = 0 to 700 (of 1000 units per em): 0 pixels wide, many rows tall.
// Table check sums are left 0; FreeType does not check them.
std::vector<std::uint8_t> zeroWidthLineFont()
{
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> tables;
    std::vector<std::uint8_t> cmap;
    put16s(cmap, { 0, 1, 3, 1 });
    put32(cmap, 12);
    // Format 4: one segment for the code, and the closing one.
    put16s(cmap, { 4, 32, 0, 4, 4, 1, 0, lineCode, 0xFFFF, 0, lineCode, 0xFFFF, (1 - lineCode) & 0xFFFFu, 1, 0, 0 });
    tables.emplace_back("cmap", cmap);
    std::vector<std::uint8_t> glyf;
    put16s(glyf, { 1, 0, 0, 0, 700, 1, 0 });
    glyf.insert(glyf.end(), { 1, 1 });
    put16s(glyf, { 0, 0, 0, 700 });
    tables.emplace_back("glyf", glyf);
    std::vector<std::uint8_t> head;
    put32(head, 0x00010000u);
    put32(head, 0x00010000u);
    put32(head, 0);
    put32(head, 0x5F0F3CF5u);
    put16s(head, { 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 700, 0, 8, 2, 0, 0 });
    tables.emplace_back("head", head);
    std::vector<std::uint8_t> hhea;
    put32(hhea, 0x00010000u);
    put16s(hhea, { 800, 0x10000u - 200, 0, 500, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2 });
    tables.emplace_back("hhea", hhea);
    std::vector<std::uint8_t> hmtx;
    put16s(hmtx, { 500, 0, 500, 0 });
    tables.emplace_back("hmtx", hmtx);
    std::vector<std::uint8_t> loca;
    put16s(loca, { 0, 0, static_cast<std::uint32_t>(glyf.size() / 2) });
    tables.emplace_back("loca", loca);
    std::vector<std::uint8_t> maxp;
    put32(maxp, 0x00010000u);
    put16s(maxp, { 2, 2, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0 });
    tables.emplace_back("maxp", maxp);

    std::vector<std::uint8_t> font;
    put32(font, 0x00010000u);
    put16s(font,
        { static_cast<std::uint32_t>(tables.size()), 64, 2, static_cast<std::uint32_t>(tables.size()) * 16 - 64 });
    std::vector<std::uint8_t> body;
    const std::size_t bodyStart = 12 + 16 * tables.size();
    for (const auto& [tag, bytes] : tables) {
        font.insert(font.end(), tag, tag + 4);
        put32(font, 0);
        put32(font, static_cast<std::uint32_t>(bodyStart + body.size()));
        put32(font, static_cast<std::uint32_t>(bytes.size()));
        body.insert(body.end(), bytes.begin(), bytes.end());
        body.resize((body.size() + 3) / 4 * 4, 0);
    }
    font.insert(font.end(), body.begin(), body.end());
    return font;
}

using FontDataTest = FontFixture;

TEST_F(FontDataTest, AGlyphWithRowsButNoWidthIsPlacedWithoutPixels)
{
    FontLibrary::instance().fileReader = [](const std::string& name) {
        return name == "Line.ttf" ? zeroWidthLineFont() : std::vector<std::uint8_t> {};
    };
    FontData* font = getFont("Line.ttf", 20);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->ready);
    const GlyphSlot* line = font->glyphs().find(lineCode);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->present);
    EXPECT_EQ(line->width, 0.0f);
    EXPECT_GT(line->height, 0.0f);
    EXPECT_TRUE(std::all_of(font->atlasPixels.begin(), font->atlasPixels.end(), [](std::uint8_t p) { return p == 0; }));
}

} // namespace
