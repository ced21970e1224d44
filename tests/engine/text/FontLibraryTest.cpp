/*
 * Exercises the font code with real FreeType faces, from packing single glyphs to sharing, growing
 * and unloading whole atlases. Most tests use FontFixture and call free functions such as getFont,
 * findFont and addDynamicGlyphs, which work on the shared FontLibrary instance, and then inspect
 * the FontData and its glyph slots. Sizes of one family share the atlas of the largest, so the
 * order in which a test loads sizes matters. Expected values come from FreeType itself or from
 * ratios between fonts, where fixed numbers would depend on the font file.
 */
#include "engine/text/FontLibrary.h"

#include "engine/text/AtlasPacker.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextStyle.h"
#include "tests/engine/text/FontTestSupport.h"

#include <ft2build.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include FT_FREETYPE_H

namespace {

// The two lists run in parallel: corners[i] is expected for sizes[i], so they must have the same
// length. A corner is the place of the bitmap itself, inside its margin.
struct PlaceCase {
    const char* what;
    std::int32_t margin;
    std::int32_t limit;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::pair<int, int>> corners;
    std::int32_t height;
};

class AtlasPackerCases : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(AtlasPackerCases, PlacesGlyphsOnShelvesWithTheirMargins)
{
    const PlaceCase& c = GetParam();
    AtlasPacker packer(c.margin, c.limit);
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
        // Glyphs must be placed in list order, because each place depends on the shelf that the
        // earlier ones left.
        const auto corner = packer.place(c.sizes[i].first, c.sizes[i].second);
        EXPECT_EQ(corner, c.corners[i]) << c.what << " glyph " << i;
    }
    EXPECT_EQ(packer.height, c.height) << c.what;
}

// A glyph takes its width plus two margins, so with margin 1 the second starts at 1 + 10 + 2 = 13.
// A glyph that would exactly reach the limit, 10 + 20 = 30, opens a new shelf. With margin 2 the
// third glyph does not fit after x = 30 and goes to y = 2 + 10 + 4 = 16. The final height is the
// last shelf's y plus its tallest glyph and two margins: 1 + 8 + 2 = 11, 4 + 6 = 10 and 16 + 5 + 4
// = 25.
INSTANTIATE_TEST_SUITE_P(Shelves, AtlasPackerCases,
    ::testing::Values(PlaceCase { "one shelf", 1, 100, { { 10, 5 }, { 20, 8 } }, { { 1, 1 }, { 13, 1 } }, 11 },
        PlaceCase { "exact fit opens a new shelf", 0, 30, { { 10, 4 }, { 20, 6 } }, { { 0, 0 }, { 0, 4 } }, 10 },
        PlaceCase { "margin 2 on every side", 2, 40, { { 10, 10 }, { 10, 3 }, { 20, 5 } },
            { { 2, 2 }, { 16, 2 }, { 2, 16 } }, 25 }));

// Kerning of two characters straight from FreeType at the face's size, in twentieths.
int freeTypeKerningTwentieths(const std::string& path, int size, FT_ULong left, FT_ULong right)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face is opened only if the library started. The value returned on failure is positive,
    // so the caller's check for negative kerning fails instead of comparing nonsense.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        return 9999;
    }
    // FreeType takes the size in 1/64 points, hence the factor 64. At 163 dots per inch, size 20
    // is about 45 pixels. The resolution must match that of the engine's faces, or the two
    // kernings would differ.
    FT_Set_Char_Size(face, size * 64, size * 64, 163, 163);
    FT_Vector delta {};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &delta);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // delta.x is in 1/64 pixels: -128 is -2 pixels and gives -40. The cast cuts towards zero.
    return static_cast<int>(static_cast<float>(delta.x) / 64.0f * 20.0f);
}

using FontLibraryTest = FontFixture;

TEST_F(FontLibraryTest, GetFontRefusesAnEmptyNameAndSizesOfZeroOrLess)
{
    EXPECT_EQ(getFont("", 20), nullptr);
    EXPECT_EQ(getFont("Arial.ttf", 0), nullptr);
    EXPECT_EQ(getFont("Arial.ttf", -3), nullptr);
    // The refused requests must not leave a font behind either.
    EXPECT_EQ(findFont("Arial.ttf", 20), nullptr);
}

TEST_F(FontLibraryTest, AFontThatCannotBeReadIsNotGiven)
{
    EXPECT_EQ(getFont("Missing.ttf", 12), nullptr);
    // A failed load leaves no empty family in the library.
    EXPECT_EQ(FontLibrary::instance().findFamily("Missing.ttf"), nullptr);
}

TEST_F(FontLibraryTest, StoresTheKerningOfAAndVInTheSlotOfVAtIndex33)
{
    FontData* font = getFont("Arial.ttf", 20);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->ready);
    const GlyphSlot* v = font->glyphs().find('V');
    ASSERT_NE(v, nullptr);
    const int expected = freeTypeKerningTwentieths(testFontFiles().at("Arial.ttf"), 20, 'A', 'V');
    // Makes sure that the font really kerns this pair; otherwise the next check could pass by
    // comparing 0 with 0.
    EXPECT_LT(expected, 0);
    // Kerning is stored with the right-hand glyph and indexed by the left-hand character minus 32,
    // so 'A' (65) is at 33 and the space at 0.
    EXPECT_EQ(v->kerning['A' - 32], expected);
    EXPECT_EQ(v->kerning[0], 0);
}

TEST_F(FontLibraryTest, TheAtlasRectangleIncludesTheMarginOfTheScreenScale)
{
    // Set before the font is loaded, because the margins become part of the atlas when it is
    // packed.
    scale = 2.0f;
    FontData* font = getFont("Arial.ttf", 10);
    ASSERT_NE(font, nullptr);
    const GlyphSlot* a = font->glyphs().find('A');
    ASSERT_TRUE(a != nullptr && a->present);
    const float w = static_cast<float>(font->atlasWidth);
    // The space is placed first (empty, with its margins); "!" follows it after two margins
    // of 2 pixels, its rectangle starting one margin before its bitmap.
    EXPECT_FLOAT_EQ(font->glyphs().find(' ')->u, 0.0f);
    const GlyphSlot* mark = font->glyphs().find('!');
    EXPECT_FLOAT_EQ(mark->u * w, 4.0f);
    EXPECT_FLOAT_EQ(mark->v, 0.0f);
    // Width at scale 2 is half the bitmap: du covers bitmap + 2 x 2 pixels.
    EXPECT_FLOAT_EQ(a->du * w, a->width * 2.0f + 4.0f);
    EXPECT_EQ(font->atlasWidth, AtlasPacker::standardWidth);
}

TEST_F(FontLibraryTest, AnAtlasTallerThan4096IsPackedAgain4096WideWithoutPowerOfTwoHeight)
{
    FontData* font = getFont("Arial.ttf", 300);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->atlasWidth, AtlasPacker::wideWidth);
    EXPECT_GT(font->atlasHeight, 0);
    // n & (n - 1) is 0 for a power of two: 4096 & 4095 is 0, but 4100 & 4099 is 4096. It is 0 for
    // a height of 0 as well, which the check above excludes.
    EXPECT_NE(font->atlasHeight & (font->atlasHeight - 1), 0);
    EXPECT_TRUE(font->glyphs().isPresent('W'));
}

TEST_F(FontLibraryTest, AnAtlasAboveTheTextureLimitIsCappedAndTheGlyphsBeyondAreNotPresent)
{
    // The limit must be in place before the font is loaded, since it is the packing that is
    // capped.
    FontLibrary::instance().maxAtlasSize = 1024;
    FontData* font = getFont("Arial.ttf", 200);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->atlasWidth, 1024);
    EXPECT_EQ(font->atlasHeight, 1024);
    // '!' still fits into the capped atlas while '~', the last printable ASCII character, no
    // longer does.
    EXPECT_TRUE(font->glyphs().isPresent('!'));
    EXPECT_FALSE(font->glyphs().isPresent('~'));
}

TEST_F(FontLibraryTest, ALargerSecondSizeTakesOverTheAtlasAndTheSmallerDrawsFromItScaled)
{
    FontData* small = getFont("Arial.ttf", 10);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->ownsAtlas);
    FontData* large = getFont("Arial.ttf", 20);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(large->ownsAtlas);
    // The first font object stays valid when it loses its atlas; it now points to the larger font
    // and scales its glyphs by 10 / 20.
    EXPECT_FALSE(small->ownsAtlas);
    EXPECT_EQ(small->atlasSource, large);
    EXPECT_FLOAT_EQ(small->glyphScale, 0.5f);
    EXPECT_FLOAT_EQ(small->lineHeight, large->lineHeight * 0.5f);
}

TEST_F(FontLibraryTest, ASmallerSecondSizeDrawsFromTheExistingLargerAtlas)
{
    FontData* large = getFont("Arial.ttf", 30);
    ASSERT_NE(large, nullptr);
    FontData* small = getFont("Arial.ttf", 10);
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(small->ownsAtlas);
    EXPECT_EQ(small->atlasSource, large);
    // The width stays 0 because this size never builds an atlas of its own.
    EXPECT_EQ(small->atlasWidth, 0);
    EXPECT_FLOAT_EQ(small->glyphScale, 1.0f / 3.0f);
}

// Counts how often a font reports that it is ready, which shows whether its atlas was built again.
class ReadyCounter : public FontUser {
public:
    void onFontReady(FontData*) override { ++ready; }
    void detachFontTexture(FontData*) override { }
    void forgetFont(FontData*) override { }
    int ready = 0;
};

TEST_F(FontLibraryTest, SmallerSizesTakingUsesOfTheLargestAtlasDoNotBuildItAgain)
{
    constexpr int largest = 24;
    FontData* large = getFont("Arial.ttf", largest);
    ASSERT_NE(large, nullptr);
    ReadyCounter user;
    // Added after the first build, so that build is not counted and any later one would show.
    large->addUser(&user);
    for (int size = largest - 1; size >= 1; --size) {
        ASSERT_NE(getFont("Arial.ttf", size), nullptr) << size;
    }
    // Built again, the atlas would tell its users once more each time.
    EXPECT_EQ(user.ready, 0);
    // One use by the font itself and one for each of the 23 smaller sizes.
    EXPECT_EQ(large->useCount, largest);
    // The user lives on the stack while the font stays in the library, so it must be removed
    // before the test ends.
    large->removeUser(&user);
}

TEST_F(FontLibraryTest, SizesLoadedInAscendingOrderAllDrawFromTheLargestAtlasScaled)
{
    constexpr int largest = 16;
    std::vector<FontData*> fonts;
    // Each new size is the largest so far and takes the atlas over. All earlier sizes must then
    // point straight to the newest font, not to the one that replaced them first.
    for (int size = 1; size <= largest; ++size) {
        fonts.push_back(getFont("Arial.ttf", size));
        ASSERT_NE(fonts.back(), nullptr) << size;
    }
    FontData* large = fonts.back();
    EXPECT_TRUE(large->ownsAtlas);
    EXPECT_TRUE(large->glyphs().isPresent('A'));
    EXPECT_GT(large->lineHeight, 0.0f);
    for (int size = 1; size < largest; ++size) {
        // Sizes start at 1 and indexes at 0.
        const FontData& font = *fonts[static_cast<std::size_t>(size - 1)];
        EXPECT_FALSE(font.ownsAtlas) << size;
        EXPECT_EQ(font.atlasSource, large) << size;
        EXPECT_TRUE(font.ready) << size;
        // For example, size 4 draws at 4 / 16 = 0.25 of the largest size.
        EXPECT_FLOAT_EQ(font.glyphScale, static_cast<float>(size) / largest) << size;
        EXPECT_FLOAT_EQ(font.lineHeight, large->lineHeight * font.glyphScale) << size;
    }
    // One use of its own and one held by each smaller size.
    EXPECT_EQ(large->useCount, largest);
}

TEST_F(FontLibraryTest, FindFontNeedsTheExactSizeForFreeTypeAndIgnoresItForBitmapFonts)
{
    ASSERT_NE(getFont("Arial.ttf", 12), nullptr);
    ASSERT_NE(getBitmapFont("digits.png", 8, 9), nullptr);
    struct Case {
        const char* name;
        int size;
        bool found;
    };
    // The bitmap font is found under any size, here 0 and 40, although neither number was given
    // when it was made.
    for (const Case& c : { Case { "Arial.ttf", 12, true }, Case { "Arial.ttf", 13, false },
             Case { "digits.png", 0, true }, Case { "digits.png", 40, true }, Case { "other.png", 0, false } }) {
        EXPECT_EQ(findFont(c.name, c.size) != nullptr, c.found) << c.name << " " << c.size;
    }
}

TEST_F(FontLibraryTest, BitmapFontCellsCoverLettersDigitsAndPunctuationOnly)
{
    struct Case {
        char code;
        int cell;
    };
    // Checks both ends of each run: capitals from 0, small letters from 26, digits from 52 and
    // punctuation from 62 to 71. -1 means that the character has no cell, and the space is among
    // those.
    for (const Case& c : { Case { 'A', 0 }, Case { 'Z', 25 }, Case { 'a', 26 }, Case { 'z', 51 }, Case { '0', 52 },
             Case { '9', 61 }, Case { '.', 62 }, Case { ')', 71 }, Case { ' ', -1 }, Case { '#', -1 } }) {
        EXPECT_EQ(bitmapFontCell(static_cast<unsigned char>(c.code)), c.cell) << c.code;
    }
}

TEST_F(FontLibraryTest, ABitmapCharacterWithoutACellIsNotPresent)
{
    FontData* font = getBitmapFont("digits.png", 8, 9);
    ASSERT_NE(font, nullptr);
    // An area of 90 by 80 pixels divided by 9 and 8 gives cells of 10 by 10, so 'B', cell 1,
    // starts at 10 of the texture's 128 pixels.
    font->applyBitmapGrid(90.0f, 80.0f, 128.0f, 128.0f);
    EXPECT_TRUE(font->glyphs().isPresent('M'));
    EXPECT_FALSE(font->glyphs().isPresent('#'));
    const GlyphSlot* b = font->glyphs().find('B');
    EXPECT_FLOAT_EQ(b->u, 10.0f / 128.0f);
    // Negative, as the cell's v runs backwards from its starting edge.
    EXPECT_FLOAT_EQ(b->dv, -10.0f / 128.0f);
    EXPECT_FLOAT_EQ(font->glyphs().find('M')->advanceFactor, 0.75f);
    EXPECT_LT(font->glyphs().find('m')->advanceFactor, 0.0f);
    EXPECT_FLOAT_EQ(font->lowerCaseAdvance, 0.35f);
}

TEST_F(FontLibraryTest, DynamicGlyphsOnTheSameShelfKeepTheAtlasAndOnANewShelfRescaleOlderRows)
{
    FontLibrary::instance().registerFallbackFonts("dyn_Arial.ttf", "Arial.ttf", "cyrillic.ttf", "");
    // The bytes are the UTF-8 form of U+0416, the code looked up below.
    addDynamicGlyphs("dyn_Arial.ttf", 20, "\xD0\x96");
    FontData* font = findFont("dyn_Arial.ttf", 20);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->glyphs().isPresent(0x416));
    const int heightBefore = font->atlasHeight;
    // A copy, because adding more glyphs can change the slot in place.
    const GlyphSlot zhe = *font->glyphs().find(0x416);
    // U+0416 is repeated and must not be placed twice; U+0411 still fits on the open shelf, so the
    // atlas keeps its height.
    addDynamicGlyphs("dyn_Arial.ttf", 20, "\xD0\x96\xD0\x91");
    EXPECT_EQ(font->atlasHeight, heightBefore);
    EXPECT_FLOAT_EQ(font->glyphs().find(0x416)->v, zhe.v);
    EXPECT_FLOAT_EQ(font->glyphs().find(0x416)->dv, zhe.dv);

    // Enough wide glyphs to open a new shelf.
    std::string many;
    for (std::uint32_t code = 0x410; code < 0x450; ++code) {
        // Two-byte UTF-8: the upper bits go into the first byte and the lower six into the second.
        // 0x416 becomes D0 96.
        many += static_cast<char>(0xC0 | (code >> 6));
        many += static_cast<char>(0x80 | (code & 0x3F));
    }
    addDynamicGlyphs("dyn_Arial.ttf", 20, many);
    ASSERT_GT(font->atlasHeight, heightBefore);
    // v and dv are fractions of the atlas height. The glyph keeps its pixels when the atlas grows,
    // so both shrink by old height / new height; twice the height halves them.
    const float factor = static_cast<float>(heightBefore) / static_cast<float>(font->atlasHeight);
    EXPECT_FLOAT_EQ(font->glyphs().find(0x416)->dv, zhe.dv * factor);
    EXPECT_FLOAT_EQ(font->glyphs().find(0x416)->v, zhe.v * factor);
}

TEST_F(FontLibraryTest, EachDynamicGlyphsCellHoldsTheBitmapItsFaceRenders)
{
    // The dynamic atlas draws the bitmaps it kept while measuring: each cell must hold what
    // the first fallback face that has the character renders, row for row, whichever face
    // that is and however the atlas grew.
    FontLibrary::instance().registerFallbackFonts("dyn_Arial.ttf", "Arial.ttf", "cyrillic.ttf", "");
    const std::string first = "A\xD0\x96g";
    // This text repeats U+0411 and also U+0416 from the first call, so the test covers characters
    // that are already in the atlas when it grows.
    std::string second = "\xD0\x91";
    for (std::uint32_t code = 0x410; code < 0x440; ++code) {
        second += static_cast<char>(0xC0 | (code >> 6));
        second += static_cast<char>(0x80 | (code & 0x3F));
    }
    addDynamicGlyphs("dyn_Arial.ttf", 20, first);
    addDynamicGlyphs("dyn_Arial.ttf", 20, second);
    FontData* font = findFont("dyn_Arial.ttf", 20);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->measurePacker, nullptr);
    // Taken from the font's own packer, so the test follows whatever margin was used.
    const std::int32_t margin = font->measurePacker->glyphMargin;
    std::vector<std::uint32_t> codes = { 'A', 0x416, 'g' };
    for (std::uint32_t code = 0x410; code < 0x440; ++code) {
        codes.push_back(code);
    }
    int checked = 0;
    for (std::uint32_t code : codes) {
        const GlyphSlot* slot = font->glyphs().find(code);
        ASSERT_TRUE(slot != nullptr && slot->present != 0) << code;
        FontFace* face = nullptr;
        std::uint32_t index = 0;
        // The order must match the registered fallback list, since the first face with the
        // character wins. Index 0 is FreeType's missing glyph.
        for (const char* file : { "Arial.ttf", "cyrillic.ttf" }) {
            FontFace* candidate = FontLibrary::instance().getFontFace(file, 20);
            if (candidate != nullptr && candidate->charIndex(code) != 0) {
                face = candidate;
                index = candidate->charIndex(code);
                break;
            }
        }
        ASSERT_NE(face, nullptr) << code;
        RenderedGlyph bitmap;
        ASSERT_TRUE(face->renderGlyph(index, bitmap)) << code;
        const auto w = static_cast<float>(font->atlasWidth);
        const auto h = static_cast<float>(font->atlasHeight);
        // The slot holds fractions of the atlas and its rectangle includes the margin. Multiplying
        // and rounding gives back the pixel, and adding the margin leads to the bitmap's own
        // corner.
        const auto x = static_cast<std::int32_t>(std::lround(slot->u * w)) + margin;
        const auto y = static_cast<std::int32_t>(std::lround(slot->v * h)) + margin;
        ASSERT_EQ(std::lround(slot->du * w), bitmap.width + 2 * margin) << code;
        ASSERT_EQ(std::lround(slot->dv * h), bitmap.rows + 2 * margin) << code;
        for (std::int32_t row = 0; row < bitmap.rows && bitmap.pixels != nullptr; ++row) {
            // Rows of the bitmap are pitch bytes apart, which can be more than its width, while
            // rows of the atlas are atlasWidth bytes apart. So the comparison goes row by row and
            // covers only the bitmap's width.
            const std::uint8_t* want = bitmap.pixels + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            const std::uint8_t* have = font->atlasPixels.data()
                + static_cast<std::size_t>(y + row) * static_cast<std::size_t>(font->atlasWidth) + x;
            ASSERT_TRUE(std::equal(want, want + bitmap.width, have)) << code << " row " << row;
        }
        checked += bitmap.rows > 0 ? 1 : 0;
    }
    // Each of the 51 entries must have had rows to compare; an empty bitmap would have skipped the
    // loop above and passed unnoticed.
    EXPECT_EQ(checked, static_cast<int>(codes.size()));
}

TEST_F(FontLibraryTest, ADynamicFamilyWithoutFallbackFontsHasNoGlyphs)
{
    addDynamicGlyphs("dyn_Nothing.ttf", 12, "ab");
    FontData* font = findFont("dyn_Nothing.ttf", 12);
    // The font object exists even though no face could supply a glyph.
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->glyphs().isPresent('a'));
    EXPECT_FALSE(hasGlyphsForText("dyn_Nothing.ttf", "a"));
}

TEST_F(FontLibraryTest, HasGlyphsForTextNeedsEveryCharacter)
{
    ASSERT_NE(getFont("Arial.ttf", 12), nullptr);
    // An empty text needs no glyphs but does need a loaded font, as the last check shows. A single
    // character without a glyph is enough to refuse the whole text.
    EXPECT_TRUE(hasGlyphsForText("Arial.ttf", ""));
    EXPECT_TRUE(hasGlyphsForText("Arial.ttf", "Hello"));
    EXPECT_FALSE(hasGlyphsForText("Arial.ttf", "H\xE4"));
    EXPECT_FALSE(hasGlyphsForText("Other.ttf", ""));
}

TEST_F(FontLibraryTest, DynamicNamesAddAndDropTheirPrefix)
{
    EXPECT_EQ(dynamicFontName("Arial.ttf"), "dyn_Arial.ttf");
    // Adding the prefix to a name that has it changes nothing, and the prefix alone does not count
    // as a dynamic name.
    EXPECT_EQ(dynamicFontName("dyn_Arial.ttf"), "dyn_Arial.ttf");
    EXPECT_FALSE(isDynamicFontName("dyn_"));
    EXPECT_EQ(baseFontName("dyn_Arial.ttf"), "Arial.ttf");
    EXPECT_EQ(baseFontName("Arial.ttf"), "Arial.ttf");
}

TEST_F(FontLibraryTest, UnloadingFreeTypeFontsDropsTheirFamilies)
{
    ASSERT_NE(getFont("Arial.ttf", 12), nullptr);
    ASSERT_NE(getFont("Arial.ttf", 24), nullptr);
    unloadFonts(true);
    EXPECT_EQ(findFont("Arial.ttf", 12), nullptr);
    EXPECT_EQ(FontLibrary::instance().findFamily("Arial.ttf"), nullptr);
}

TEST_F(FontLibraryTest, SpellingsOfOneFontFileAreOneFamilyWithOneFaceAndNamesOutsideTheFolderGiveNoFont)
{
    FontLibrary& library = FontLibrary::instance();
    std::vector<std::string> reads;
    // The capture copies the old reader before the new one replaces it, so the call inside reaches
    // the old reader and not itself.
    library.fileReader = [&reads, reader = library.fileReader](const std::string& name) {
        reads.push_back(name);
        return reader(name);
    };
    FontData* font = getFont("Arial.ttf", 20);
    ASSERT_NE(font, nullptr);
    // All of these reduce to "Arial.ttf", so they must give the very same font object and not just
    // an equal one.
    for (const char* alias : { "./Arial.ttf", "shaders/../Arial.ttf", "a//..//Arial.ttf" }) {
        EXPECT_EQ(getFont(alias, 20), font) << alias;
        EXPECT_EQ(findFont(alias, 20), font) << alias;
    }
    EXPECT_NE(getFont("./Arial.ttf", 12), nullptr);
    // An absolute name and names that climb out of the folder are refused before the reader sees
    // them; the list of reads at the end proves it.
    for (const char* refused : { "/Arial.ttf", "../assets/Arial.ttf", "../../../../../../etc/passwd" }) {
        EXPECT_EQ(getFont(refused, 20), nullptr) << refused;
    }
    addDynamicGlyphs("dyn_./Arial.ttf", 12, "");
    EXPECT_NE(findFont("dyn_Arial.ttf", 12), nullptr);
    // Gives no family, so the count below stays at two: "Arial.ttf" and "dyn_Arial.ttf".
    addDynamicGlyphs("dyn_../Arial.ttf", 12, "");
    EXPECT_EQ(library.families().size(), 2u);
    EXPECT_EQ(library.families().count("Arial.ttf"), 1u);
    // The file is read once for both sizes, all spellings and the dynamic family.
    EXPECT_EQ(reads, std::vector<std::string> { "Arial.ttf" });
}

TEST(FontFaceTest, BytesThatAreNoFontAreRefused)
{
    FontFace face;
    EXPECT_FALSE(face.load("bad.ttf", { 1, 2, 3, 4 }, 12, 1.0f));
    EXPECT_FALSE(face.isLoaded());
    // A face that failed to load can still be asked and answers with 0, the index of the missing
    // glyph.
    EXPECT_EQ(face.charIndex('A'), 0u);
}

} // namespace

namespace {

using FontEventsTest = FontFixture;

TEST_F(FontEventsTest, LosingGraphicsUnloadsStaticFontsAndRestoringRebuildsThoseInUse)
{
    FontData* used = getFont("Arial.ttf", 12);
    ASSERT_NE(used, nullptr);
    // Loaded without getFont, so it does not count as in use and is not rebuilt when the graphics
    // come back.
    FontData* idle = loadFreeTypeFont("Arial.ttf", 30, UsedCharacterSet::current());
    ASSERT_NE(idle, nullptr);
    ASSERT_TRUE(used->ready);
    onFontGraphicsLost(nullptr);
    EXPECT_FALSE(used->ready);
    EXPECT_FALSE(idle->ready);
    onFontGraphicsRestored(nullptr);
    EXPECT_TRUE(used->ready);
    EXPECT_FALSE(idle->ready);
}

TEST_F(FontEventsTest, PreparingStyleFontsPreloadsThemAndRegistersTheirFallbacks)
{
    // The registry is shared by all tests. It is emptied here so that only these two styles are
    // prepared, and again at the end so that they do not reach other tests.
    TextStyleRegistry::resetForTests();
    TextStyleRegistry::instance().registerTextStyle("a", "Arial.ttf", 14, -1, -1, false, 0, 0, 0, 0.5f, -1, -1);
    TextStyleRegistry::instance().registerTextStyle("b", "Arial.ttf", 18, -1, -1, false, 0, 0, 0, 0.5f, -1, -1);
    prepareStyleFonts("cyrillic.ttf", "asian.otf");
    ASSERT_NE(findFont("Arial.ttf", 14), nullptr);
    EXPECT_TRUE(findFont("Arial.ttf", 18)->keepLoaded);
    const std::vector<std::string>* list = FontLibrary::instance().fallbackList("dyn_Arial.ttf");
    ASSERT_NE(list, nullptr);
    // The style's own font comes first and the given fallbacks follow in order, all under the
    // dynamic name. Two styles with the same font still give one entry for it.
    EXPECT_EQ(*list, (std::vector<std::string> { "Arial.ttf", "cyrillic.ttf", "asian.otf" }));
    TextStyleRegistry::resetForTests();
}

} // namespace

namespace {

// Records which fonts announced their deletion. The pointers may only be compared, because the
// fonts are gone afterwards.
class RecordingUser : public FontUser {
public:
    void onFontReady(FontData*) override { }
    void detachFontTexture(FontData*) override { }
    void forgetFont(FontData* font) override { forgotten.push_back(font); }
    std::vector<FontData*> forgotten;
};

using FontUnloadTest = FontFixture;

TEST_F(FontUnloadTest, UnloadingFreeTypeFontsKeepsBitmapAndDynamicFamiliesAndTellsUsersOfDeletions)
{
    FontData* arial = getFont("Arial.ttf", 12);
    FontData* bitmap = getBitmapFont("digits.png", 8, 9);
    // Even an empty text creates the dynamic font, which is all that this test needs.
    addDynamicGlyphs("dyn_Arial.ttf", 12, "");
    ASSERT_TRUE(arial != nullptr && bitmap != nullptr);
    RecordingUser user;
    arial->addUser(&user);
    // Deletes the font behind arial, so below its address is only compared. The user need not be
    // removed, as its font no longer exists.
    unloadFonts(true);
    EXPECT_EQ(user.forgotten, std::vector<FontData*> { arial });
    EXPECT_EQ(findFont("digits.png", 0), bitmap);
    EXPECT_NE(findFont("dyn_Arial.ttf", 12), nullptr);
    // Dynamic families go only with this call, and bitmap fonts survive both.
    releaseDynamicGlyphSets();
    EXPECT_EQ(findFont("dyn_Arial.ttf", 12), nullptr);
    EXPECT_EQ(findFont("digits.png", 0), bitmap);
}

} // namespace
