// Text costs against FreeType itself in the same run:
// - laying out and building the quads of 10,000 characters (word wrap on) against loading and
//   rendering the same characters with FreeType (FT_Get_Char_Index, FT_Load_Glyph,
//   FT_Render_Glyph each), the cost floor of drawing them from scratch (target: ratio <= 1);
// - laying out a long paragraph against a plain walk that only sums the glyph advances
//   (ratio reported: wrapping, kerning and records are the difference);
// - building the English (ASCII) atlas against rendering the same glyphs once with bare
//   FreeType (ratio reported; the atlas renders each glyph twice, so about 2x is expected).
#include "engine/text/FontFace.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextGeometry.h"
#include "engine/text/TextLayout.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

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

FontData* benchFont()
{
    FontLibrary::resetForTests();
    FontLibrary::instance().fileReader = [](const std::string&) { return fontBytes(); };
    FontLibrary::instance().screenScale = [] { return 1.0f; };
    UsedCharacterSet characters;
    characters.addAllAsciiCharacters();
    return loadFreeTypeFont("Arial.ttf", fontSize, characters);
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

void BM_FreeTypeGlyphLoading10kBaseline(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = fontBytes();
    BareFace bare(bytes);
    FT_Face face = bare.face;
    if (face == nullptr) {
        state.SkipWithError("FreeType could not open the font");
        return;
    }
    const std::string text = paragraph();
    for (auto _ : state) {
        for (char c : text) {
            const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            }
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * characterCount);
}
BENCHMARK(BM_FreeTypeGlyphLoading10kBaseline);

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

void BM_EnglishAtlasBuild(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(benchFont());
    }
    FontLibrary::resetForTests();
}
BENCHMARK(BM_EnglishAtlasBuild)->Unit(benchmark::kMillisecond);

void BM_BareFreeTypeAsciiRenderBaseline(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = fontBytes();
    for (auto _ : state) {
        BareFace bare(bytes);
        FT_Face face = bare.face;
        if (face == nullptr) {
            state.SkipWithError("FreeType could not open the font");
            return;
        }
        for (FT_ULong code = 0; code < 128; ++code) {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            }
        }
    }
}
BENCHMARK(BM_BareFreeTypeAsciiRenderBaseline)->Unit(benchmark::kMillisecond);

} // namespace
