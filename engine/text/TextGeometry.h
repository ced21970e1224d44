// TextGeometry: the quads of a laid-out text - one per visible glyph with an optional shadow
// quad - their per-vertex colours, quad indices and the range that is drawn.
#pragma once

#include "engine/text/TextLayout.h"

#include <cstdint>
#include <vector>

// A float alpha as a colour byte: truncated, and 255 when that is 254 or more or negative.
std::uint8_t alphaToByte(float alpha);

// One coloured glyph range of a plain text; colour as red << 24 | green << 16 | blue << 8 |
// alpha.
struct ColorRange {
    std::uint16_t firstGlyph = 0;
    std::uint16_t glyphCount = 0;
    std::uint32_t color = 0;
};

struct ShadowSettings {
    bool on = false;
    std::uint32_t color = 0;
    std::uint8_t alphaByte = 0;
    float offsetX = -1.0f;
    float offsetY = -1.0f;
};

struct GeometrySettings {
    float width = 0.0f;
    float height = 0.0f;
    float lineSpacing = 0.0f;
    std::int32_t alignment = 2;
    std::int32_t verticalAlignment = 1;
    bool richText = false;
    ShadowSettings shadow;
    std::uint32_t fieldColor = 0xFFFFFF;
};

// Where a field's indices come from.
enum class IndexSource { none, shared, own, partial };

struct DrawRange {
    IndexSource source = IndexSource::none;
    std::int32_t triangles = 0;
    std::int32_t quads = 0;
};

class TextGeometry {
public:
    static constexpr int verticesPerQuad = 4;
    static constexpr int indicesPerQuad = 6;
    // 16-bit indices reach this many quads.
    static constexpr std::int32_t maxAddressableQuads = 16384;
    static constexpr std::int32_t sharedQuadCount = 5000;
    static constexpr std::int32_t sharedQuadCountHighTier = 7500;
    static constexpr std::int32_t highTier = 3;

    // Fills the quads from the lines; returns false when nothing could be built.
    void build(const std::vector<LineRecord>& lines, float textHeight, const GeometrySettings& settings);
    // Plain text: every text vertex gets the colour and alpha byte, then the colour ranges;
    // the shadow half (first) the shadow colour.
    void writeVertexColors(
        std::uint32_t color, std::uint8_t alpha, const ShadowSettings& shadow, const std::vector<ColorRange>& ranges);
    // The range drawn: everything, or with a reveal below the quad count the first quads
    // (their indices written into `partialIndices`).
    DrawRange updateDrawRange(const std::vector<LineRecord>& lines, bool richText, bool shadowOn, bool typewriterOn,
        float revealed, std::int32_t sharedCapacity);
    // Writes b, b+1, b+2, b+3, b, b+2 for each quad (b = firstVertex + 4 x quad), or when
    // flipped b+2, b, b+3, b+2, b+1, b.
    static void fillQuadIndices(
        std::uint16_t* destination, std::int32_t quadCount, std::int32_t firstVertex, bool flipped);
    // The top of the text block in field units: the field's top for top alignment, centred
    // in the height for centred text, the text height (the block on the bottom) otherwise.
    static float blockTop(std::int32_t verticalAlignment, float height, float textHeight);

    std::vector<float> positions;
    std::vector<float> texCoords;
    std::vector<std::uint8_t> colors;
    // Rich text (both halves), and the partial range of a reveal.
    std::vector<std::uint16_t> indices;
    std::vector<std::uint16_t> partialIndices;
    std::int32_t drawnQuads = 0;
    std::int32_t visibleCharCount = 0;
    std::int32_t allocatedQuads = 0;
    float caretX = 0.0f;
    float caretY = 0.0f;
    // How often the vertex colours were written (each write uploads the colour stream again).
    std::uint32_t colorWrites = 0;
    // Whether the stored quads hold two halves (shadow first, then text).
    bool twoHalves = false;

private:
    void writeQuad(std::int32_t quad, float left, float bottom, float right, float top, const GlyphSlot& glyph);
    // writeQuad, inlined into the build's walk.
    void writeQuadInline(std::int32_t quad, float left, float bottom, float right, float top, const GlyphSlot& glyph);
    void writeQuadColor(std::int32_t quad, std::uint32_t rgb, std::uint8_t alpha);
};

// Whether a code has a quad (newline, carriage return and space have none). Inline and without
// branches: the geometry's walks ask it twice per glyph, and spaces come at no pattern the
// processor could predict.
inline bool hasQuad(std::uint32_t code)
{
    return (code != 10) & (code != 13) & (code != 32);
}
