// Text costs against FreeType itself in the same run:
// - laying out and building the quads of 10,000 characters (word wrap on) against the same
//   walk over glyphs that FreeType rendered once beforehand, as the atlas holds them: cached
//   advance, bearings, size and kerning row per character, a greedy word wrap and one quad
//   per character;
// - laying out a long paragraph against a plain walk that only sums the glyph advances
//   (ratio reported: wrapping, kerning and records are the difference);
// - building the English (ASCII) atlas, and an atlas of a large glyph set, against bare FreeType
//   doing the atlas's work: opening the face, rendering each glyph once, its 96 kerning entries
//   and the shelf packing of the bitmaps into one buffer.
#include "engine/text/FontFace.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextGeometry.h"
#include "engine/text/TextLayout.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* fontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr int fontSize = 20;
constexpr int characterCount = 10000;

std::vector<std::uint8_t> fontBytes()
{
    std::ifstream in(fontPath, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::string paragraph()
{
    const std::string words = "The quick brown fox jumps over the lazy dog while Krellmark towers fire. ";
    std::string text;
    while (text.size() < characterCount) {
        text += words;
    }
    text.resize(characterCount);
    return text;
}

// A FreeType face of the benchmark font at its size, as the atlas opens it.
struct BareFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit BareFace(const std::vector<std::uint8_t>& bytes)
    {
        if (FT_Init_FreeType(&library) != 0
            || FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
            face = nullptr;
            return;
        }
        FT_Set_Char_Size(face, fontSize * 64, fontSize * 64, 163, 163);
    }
    ~BareFace()
    {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
    BareFace(const BareFace&) = delete;
    BareFace& operator=(const BareFace&) = delete;
};

FontData* benchFont(const UsedCharacterSet& characters)
{
    // Read once, as the baselines hold the bytes in memory: the library gets its own copy.
    static const std::vector<std::uint8_t> bytes = fontBytes();
    FontLibrary::resetForTests();
    FontLibrary::instance().fileReader = [](const std::string&) { return bytes; };
    FontLibrary::instance().screenScale = [] { return 1.0f; };
    return loadFreeTypeFont("Arial.ttf", fontSize, characters);
}

FontData* benchFont()
{
    UsedCharacterSet characters;
    characters.addAllAsciiCharacters();
    return benchFont(characters);
}

// The ASCII codes and then the face's other characters in ascending order, up to `count` in
// all: a large glyph set as a language with many characters uses.
std::vector<std::uint32_t> largeGlyphSet(std::size_t count)
{
    std::vector<std::uint32_t> codes;
    for (std::uint32_t code = 0; code < 128; ++code) {
        codes.push_back(code);
    }
    const std::vector<std::uint8_t> bytes = fontBytes();
    BareFace bare(bytes);
    if (bare.face == nullptr) {
        return codes;
    }
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(bare.face, &index); index != 0 && codes.size() < count;
         code = FT_Get_Next_Char(bare.face, code, &index)) {
        if (code >= 128) {
            codes.push_back(static_cast<std::uint32_t>(code));
        }
    }
    return codes;
}

void BM_LayoutAndGeometry10k(benchmark::State& state)
{
    FontData* font = benchFont();
    const std::string text = paragraph();
    LayoutInput input;
    input.text = text;
    input.font = font;
    input.ownFont = font;
    input.fontName = "Arial.ttf";
    input.fontSize = fontSize;
    input.width = 600.0f;
    input.wordWrap = true;
    TextLayout layout;
    TextGeometry geometry;
    GeometrySettings settings;
    settings.width = 600.0f;
    for (auto _ : state) {
        layout.layoutText(input, 0);
        geometry.build(layout.lines, layout.textHeight, settings);
        benchmark::DoNotOptimize(geometry.positions.data());
    }
    state.SetItemsProcessed(state.iterations() * characterCount);
}
BENCHMARK(BM_LayoutAndGeometry10k);

// One character rendered once by FreeType, kept as a text layout needs it (in pixels).
struct CachedGlyph {
    float advance = 0.0f;
    float bearingX = 0.0f;
    float bearingY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Entry i: kerning between character i + 32 and this one.
    std::array<float, 96> kerning {};
};

std::array<CachedGlyph, 128> cacheAsciiGlyphs(FT_Face face)
{
    std::array<CachedGlyph, 128> cache {};
    for (FT_ULong code = 0; code < 128; ++code) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0
            || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            continue;
        }
        CachedGlyph& glyph = cache[code];
        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        glyph.advance = static_cast<float>(metrics.horiAdvance) / 64.0f;
        glyph.bearingX = static_cast<float>(metrics.horiBearingX) / 64.0f;
        glyph.bearingY = static_cast<float>(metrics.horiBearingY) / 64.0f;
        glyph.width = static_cast<float>(face->glyph->bitmap.width);
        glyph.height = static_cast<float>(face->glyph->bitmap.rows);
        for (FT_ULong left = 32; left < 128; ++left) {
            FT_Vector delta {};
            FT_Get_Kerning(face, FT_Get_Char_Index(face, left), index, FT_KERNING_DEFAULT, &delta);
            glyph.kerning[left - 32] = static_cast<float>(delta.x) / 64.0f;
        }
    }
    return cache;
}

// Target: BM_LayoutAndGeometry10k within 3x of this walk. Measured about 2.9x to 3.3x in the
// same run on a machine loaded by other builds (fastest of four repetitions per round; up to
// 3.7x in a round while the load rose above 30), against 3.55x to 4.1x in the same rounds
// before the layout kept its font's metrics for the walk, wrote each glyph record in place, and
// the break rule and the geometry's quad count stopped branching on spaces (6.5x to 12x before
// the layout reused its lines' glyph lists and skipped the wide-range search between narrow
// characters). So the target is met only on the quieter rounds, missed by up to 1.1x otherwise:
// the layout writes a 56-byte glyph record per character into its lines, and the geometry walks
// those records twice (count, then quads) and writes 20 floats per quad (positions with z and
// texture coordinates) where this walk writes 8, so ours moves about four times the memory.
void BM_CachedGlyphLayout10kBaseline(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = fontBytes();
    BareFace bare(bytes);
    if (bare.face == nullptr) {
        state.SkipWithError("FreeType could not open the font");
        return;
    }
    const std::array<CachedGlyph, 128> cache = cacheAsciiGlyphs(bare.face);
    const std::string text = paragraph();
    constexpr float width = 600.0f;
    const float lineStep = static_cast<float>(bare.face->size->metrics.height) / 64.0f;
    std::vector<float> positions;
    positions.reserve(text.size() * 8);
    for (auto _ : state) {
        positions.clear();
        float pen = 0.0f;
        float line = 0.0f;
        std::size_t wordStart = 0;
        float wordPen = 0.0f;
        unsigned char previous = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            const CachedGlyph& glyph = cache[c];
            if (previous >= 32) {
                pen += glyph.kerning[previous - 32];
            }
            if (c == ' ') {
                wordStart = positions.size();
                wordPen = pen + glyph.advance;
            } else if (pen + glyph.width > width && wordPen > 0.0f) {
                // The word moves to the next line: its quads shift left and down.
                line += lineStep;
                for (std::size_t q = wordStart; q < positions.size(); q += 2) {
                    positions[q] -= wordPen;
                    positions[q + 1] += lineStep;
                }
                pen -= wordPen;
                wordPen = 0.0f;
            }
            const float x = pen + glyph.bearingX;
            const float y = line - glyph.bearingY;
            const float quad[8] = { x, y, x + glyph.width, y, x, y + glyph.height, x + glyph.width, y + glyph.height };
            positions.insert(positions.end(), std::begin(quad), std::end(quad));
            pen += glyph.advance;
            previous = c;
        }
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * characterCount);
}
BENCHMARK(BM_CachedGlyphLayout10kBaseline);

void BM_PlainAdvanceSumBaseline(benchmark::State& state)
{
    FontData* font = benchFont();
    const std::string text = paragraph();
    for (auto _ : state) {
        float pen = 0.0f;
        for (char c : text) {
            pen += font->glyphs().find(static_cast<unsigned char>(c))->advance;
        }
        benchmark::DoNotOptimize(pen);
    }
    state.SetItemsProcessed(state.iterations() * characterCount);
}
BENCHMARK(BM_PlainAdvanceSumBaseline);

// Target: within 1.2x of BM_BareFreeTypeAsciiAtlasBaseline (the same face opening, one
// rendering per glyph, kerning rows and shelf packing; ours also fills the glyph table);
// measured about 1.1x (1.05x and 1.09x of the CPU time with the baseline's buffers fresh for
// each build, as the large set's pair below).
void BM_EnglishAtlasBuild(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(benchFont());
    }
    FontLibrary::resetForTests();
}
BENCHMARK(BM_EnglishAtlasBuild)->Unit(benchmark::kMillisecond);

// Bare FreeType doing the atlas's work for the given codes: opening the face, rendering each
// glyph once, its 96 kerning entries and the shelf packing of the bitmaps into one buffer.
void bareFreeTypeAtlas(benchmark::State& state, const std::vector<std::uint32_t>& codes)
{
    constexpr int atlasWidth = 2048;
    constexpr int margin = 1;
    const std::vector<std::uint8_t> bytes = fontBytes();
    struct Placed {
        int x, y, w, h;
        std::size_t offset;
    };
    for (auto _ : state) {
        // Each build starts from fresh buffers, as a new font's atlas does.
        std::vector<std::uint8_t> bitmaps;
        std::vector<Placed> placed;
        std::vector<std::array<std::int16_t, 96>> kerningRows(codes.size());
        BareFace bare(bytes);
        FT_Face face = bare.face;
        if (face == nullptr) {
            state.SkipWithError("FreeType could not open the font");
            return;
        }
        std::array<FT_UInt, 96> leftIndex {};
        for (FT_ULong left = 32; left < 128; ++left) {
            leftIndex[left - 32] = FT_Get_Char_Index(face, left);
        }
        int x = margin;
        int y = margin;
        int rowHeight = 0;
        int height = margin;
        for (std::size_t slot = 0; slot < codes.size(); ++slot) {
            const FT_UInt index = FT_Get_Char_Index(face, codes[slot]);
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0
                || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
                continue;
            }
            for (std::size_t i = 0; i < leftIndex.size(); ++i) {
                FT_Vector delta {};
                FT_Get_Kerning(face, leftIndex[i], index, FT_KERNING_DEFAULT, &delta);
                kerningRows[slot][i] = static_cast<std::int16_t>(static_cast<float>(delta.x) / 64.0f * 20.0f);
            }
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int w = static_cast<int>(bitmap.width);
            const int h = static_cast<int>(bitmap.rows);
            if (x + w + 2 * margin >= atlasWidth) {
                x = margin;
                y += rowHeight + 2 * margin;
                rowHeight = 0;
            }
            placed.push_back({ x, y, w, h, bitmaps.size() });
            for (int row = 0; row < h; ++row) {
                const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                bitmaps.insert(bitmaps.end(), source, source + w);
            }
            rowHeight = std::max(rowHeight, h);
            x += w + 2 * margin;
            height = y + rowHeight + 2 * margin;
        }
        std::vector<std::uint8_t> atlas(static_cast<std::size_t>(atlasWidth) * static_cast<std::size_t>(height), 0);
        for (const Placed& glyph : placed) {
            for (int row = 0; row < glyph.h; ++row) {
                std::memcpy(atlas.data() + static_cast<std::size_t>(glyph.y + row) * atlasWidth + glyph.x,
                    bitmaps.data() + glyph.offset + static_cast<std::size_t>(row) * glyph.w,
                    static_cast<std::size_t>(glyph.w));
            }
        }
        benchmark::DoNotOptimize(atlas.data());
        benchmark::DoNotOptimize(kerningRows.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(codes.size()));
    state.counters["glyphs"] = static_cast<double>(codes.size());
}

void BM_BareFreeTypeAsciiAtlasBaseline(benchmark::State& state)
{
    std::vector<std::uint32_t> codes;
    for (std::uint32_t code = 0; code < 128; ++code) {
        codes.push_back(code);
    }
    bareFreeTypeAtlas(state, codes);
}
BENCHMARK(BM_BareFreeTypeAsciiAtlasBaseline)->Unit(benchmark::kMillisecond);

constexpr std::size_t largeGlyphCount = 3000;

// Target: within 1.2x of BM_BareFreeTypeLargeAtlasBaseline (the same work for the same codes:
// ASCII and the face's next characters, up to 3,000, as a language with many characters needs;
// the bench face maps about 2,360, counter "glyphs"); measured 1.09x and 1.01x of its CPU time
// (1.02x and 0.78x of the wall time, which swings under a load of about 30), medians of 9 in two
// runs: met. Earlier 1.22x to 1.44x, while the baseline kept its bitmap, placement and kerning
// buffers from one build to the next and so never faulted in fresh pages, which a new font's
// atlas does (the kernel's page faults took 14 % of ours; FreeType's loading, hinting, rendering
// and kerning take about 68 % of both).
void BM_LargeAtlasBuild(benchmark::State& state)
{
    const std::vector<std::uint32_t> codes = largeGlyphSet(largeGlyphCount);
    UsedCharacterSet characters;
    characters.addAllAsciiCharacters();
    for (const std::uint32_t code : codes) {
        if (code >= 128) {
            characters.otherCodePoints.insert(code);
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(benchFont(characters));
    }
    FontLibrary::resetForTests();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(codes.size()));
    state.counters["glyphs"] = static_cast<double>(codes.size());
}
BENCHMARK(BM_LargeAtlasBuild)->Unit(benchmark::kMillisecond);

void BM_BareFreeTypeLargeAtlasBaseline(benchmark::State& state)
{
    bareFreeTypeAtlas(state, largeGlyphSet(largeGlyphCount));
}
BENCHMARK(BM_BareFreeTypeLargeAtlasBaseline)->Unit(benchmark::kMillisecond);

} // namespace
