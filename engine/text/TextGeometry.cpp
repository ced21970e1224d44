/*
 * Turns laid-out lines into quads: positions, texture coordinates, colours and 16-bit indices in
 * flat arrays. build comes first, because writeVertexColors and updateDrawRange rely on the quad
 * counts and arrays it leaves. With a shadow or rich text the arrays have two halves of drawnQuads
 * each, shadows first and glyphs second, so that in index order the glyphs are drawn over their
 * shadows. Quad i of one half belongs to the same glyph as quad i of the other, and the later
 * steps depend on that pairing. updateDrawRange then decides how many quads show and which index
 * list serves them.
 */
#include "engine/text/TextGeometry.h"

#include "engine/core/Log.h"
#include "engine/text/FontGlyphSet.h"
#include "engine/text/TextStyle.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float byteScale = 255.0f;
constexpr int opaqueFrom = 254;
constexpr std::uint8_t opaque = 255;
constexpr std::uint32_t tab = 9;
constexpr int positionComponents = 3;
constexpr int texCoordComponents = 2;
constexpr int colorComponents = 4;
} // namespace

// Maps 0..1 to a byte by truncation, so 0.5 becomes 127. From 254 upwards the result is 255, and
// negative or NaN input also comes out as 255, not as 0. The test also keeps the cast to int
// within range.
std::uint8_t alphaToByte(float alpha)
{
    const float scaled = alpha * byteScale;
    if (!(scaled >= 0.0f) || scaled >= static_cast<float>(opaqueFrom)) {
        return opaque;
    }
    return static_cast<std::uint8_t>(static_cast<int>(scaled));
}

// Returns the y of the block's upper edge, with y growing upwards from the bottom of the field.
// For height 100 and a text height of 40, top gives 100, centre gives 70 (the block spans 70 to
// 30), and any other value gives 40, which sets the block on the bottom edge.
float TextGeometry::blockTop(std::int32_t verticalAlignment, float height, float textHeight)
{
    if (verticalAlignment == TextAlign::top)
        return height;
    if (verticalAlignment == TextAlign::centre)
        return height - (height - textHeight) / 2.0f;
    return textHeight;
}

// Writes six indices per quad, so the destination needs room for 6 * quadCount. Quad 3 from vertex
// 0 gives 12, 13, 14 and 15, 12, 14. The flipped order is the same list read backwards, which
// reverses the winding of both triangles but covers the same area. Indices are cut to 16 bits, so
// callers must keep the last vertex within that range.
void TextGeometry::fillQuadIndices(
    std::uint16_t* destination, std::int32_t quadCount, std::int32_t firstVertex, bool flipped)
{
    for (std::int32_t quad = 0; quad < quadCount; ++quad) {
        const auto b = static_cast<std::uint16_t>(firstVertex + verticesPerQuad * quad);
        const std::uint16_t order[2][indicesPerQuad]
            = { { b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                    static_cast<std::uint16_t>(b + 3), b, static_cast<std::uint16_t>(b + 2) },
                  { static_cast<std::uint16_t>(b + 2), b, static_cast<std::uint16_t>(b + 3),
                      static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 1), b } };
        std::copy_n(order[flipped ? 1 : 0], indicesPerQuad, destination + static_cast<std::ptrdiff_t>(quad) * 6);
    }
}

// Overwrites one quad in arrays that must already be large enough; nothing is grown or checked
// here. Quad 2 starts at float 24 of the positions and float 16 of the texture coordinates.
inline void TextGeometry::writeQuadInline(
    std::int32_t quad, float left, float bottom, float right, float top, const GlyphSlot& g)
{
    float* p = positions.data() + static_cast<std::ptrdiff_t>(quad) * verticesPerQuad * positionComponents;
    const float corners[verticesPerQuad][2] = { { left, bottom }, { left, top }, { right, top }, { right, bottom } };
    for (int v = 0; v < verticesPerQuad; ++v) {
        p[v * 3] = corners[v][0];
        p[v * 3 + 1] = corners[v][1];
        p[v * 3 + 2] = 0.0f;
    }
    float* t = texCoords.data() + static_cast<std::ptrdiff_t>(quad) * verticesPerQuad * texCoordComponents;
    // Same corner order as the positions. The texture's v grows downwards while y grows upwards,
    // so the bottom corners take v + dv.
    const float uv[verticesPerQuad][2]
        = { { g.u, g.v + g.dv }, { g.u, g.v }, { g.u + g.du, g.v }, { g.u + g.du, g.v + g.dv } };
    for (int v = 0; v < verticesPerQuad; ++v) {
        t[v * 2] = uv[v][0];
        t[v * 2 + 1] = uv[v][1];
    }
}

void TextGeometry::writeQuad(std::int32_t quad, float left, float bottom, float right, float top, const GlyphSlot& g)
{
    writeQuadInline(quad, left, bottom, right, top, g);
}

// Takes the colour as 0xRRGGBB and stores bytes in the order red, green, blue, alpha: 0xFF8000
// becomes 255, 128, 0. Bits above the lowest 24 are dropped by the casts.
void TextGeometry::writeQuadColor(std::int32_t quad, std::uint32_t rgb, std::uint8_t alpha)
{
    std::uint8_t* c = colors.data() + static_cast<std::ptrdiff_t>(quad) * verticesPerQuad * colorComponents;
    for (int v = 0; v < verticesPerQuad; ++v) {
        c[v * 4] = static_cast<std::uint8_t>(rgb >> 16);
        c[v * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
        c[v * 4 + 2] = static_cast<std::uint8_t>(rgb);
        c[v * 4 + 3] = alpha;
    }
}

// Works in two passes: the first counts quads so the arrays can be sized once, the second places
// the glyphs line by line from the top. Both must select glyphs by the same test, or the count and
// the written quads would differ.
[[gnu::flatten]] void TextGeometry::build(
    const std::vector<LineRecord>& lines, float textHeight, const GeometrySettings& s)
{
    visibleCharCount = 0;
    std::int32_t quads = 0;
    // Counted without branches: spaces come at no pattern the processor could predict.
    for (const LineRecord& line : lines) {
        for (const GlyphRecord& glyph : line.glyphs) {
            const auto visible = static_cast<std::int32_t>(hasQuad(glyph.code));
            // Includes glyphs that are not drawn here, while quads takes only those that are.
            visibleCharCount += visible;
            quads += visible & static_cast<std::int32_t>(glyph.drawnHere);
        }
    }
    twoHalves = s.richText || s.shadow.on;
    // Both halves share one vertex numbering, so each may use only half of the addressable quads.
    const std::int32_t cap = maxAddressableQuads / (twoHalves ? 2 : 1);
    if (quads > cap) {
        logMessage("TextGeometry::build - %d quads, only the first %d are drawn", quads, cap);
        quads = cap;
    }
    drawnQuads = quads;
    allocatedQuads = quads * (twoHalves ? 2 : 1);
    const auto vertices = static_cast<std::size_t>(allocatedQuads) * verticesPerQuad;
    // A rich text glyph without a shadow leaves its quad in the first half unwritten, so here the
    // arrays are cleared and not just resized.
    if (twoHalves) {
        positions.assign(vertices * positionComponents, 0.0f);
        texCoords.assign(vertices * texCoordComponents, 0.0f);
    } else {
        // The walk below writes every quad whole, so the old values need no clearing.
        positions.resize(vertices * positionComponents);
        texCoords.resize(vertices * texCoordComponents);
    }
    if (s.richText) {
        colors.assign(vertices * colorComponents, 0);
        indices.assign(static_cast<std::size_t>(allocatedQuads) * indicesPerQuad, 0);
        // Filled before the walk, which then blanks the entries of glyphs without a shadow.
        fillQuadIndices(indices.data(), allocatedQuads, 0, false);
    }
    // First quad of the glyph half. With 5 glyphs and a shadow, quads 0 to 4 are shadows and 5 to
    // 9 are glyphs.
    const std::int32_t textBase = twoHalves ? drawnQuads : 0;
    float top = blockTop(s.verticalAlignment, s.height, textHeight);
    std::int32_t quad = 0;
    float lastOffset = 0.0f;
    const GlyphRecord* last = nullptr;
    for (const LineRecord& line : lines) {
        float offset = 0.0f;
        if (s.alignment == TextAlign::centre) {
            offset = (s.width - line.width) / 2.0f;
        } else if (s.alignment == TextAlign::right) {
            offset = s.width - line.width;
        }
        for (const GlyphRecord& glyph : line.glyphs) {
            // The last test enforces the cap from above; without it the surplus glyphs would be
            // written past the end of the arrays.
            if (!glyph.drawnHere || !hasQuad(glyph.code) || quad >= drawnQuads) {
                continue;
            }
            // A margin added on all four sides. With x 10, width 8 and a margin of 1 the quad runs
            // from 9 to 19.
            const float p = glyph.freeType ? glyph.glyphScale : 0.0f;
            const float left = offset + glyph.x - p;
            const float bottom = top - line.lineHeight + glyph.y - p;
            const float right = left + 2.0f * p + glyph.quadWidth;
            const float upper = bottom + 2.0f * p + glyph.quadHeight;
            writeQuadInline(textBase + quad, left, bottom, right, upper, *glyph.glyph);
            if (s.richText) {
                const TextStyle* style = glyph.runStyle;
                // A negative style colour means the run sets none, and the field's colour is used.
                const std::uint32_t color
                    = style != nullptr && style->color >= 0 ? static_cast<std::uint32_t>(style->color) : s.fieldColor;
                writeQuadColor(textBase + quad, color, 255);
                ShadowSettings shadow = s.shadow;
                // A run's style replaces the field's shadow as a whole, so it can also switch the
                // shadow off for its glyphs.
                if (style != nullptr) {
                    shadow = { style->shadowOn, style->shadowColor, alphaToByte(style->shadowAlpha),
                        style->shadowOffsetX, style->shadowOffsetY };
                }
                if (shadow.on) {
                    writeQuad(quad, left + shadow.offsetX, bottom + shadow.offsetY, right + shadow.offsetX,
                        upper + shadow.offsetY, *glyph.glyph);
                    writeQuadColor(quad, shadow.color, shadow.alphaByte);
                } else {
                    // Six equal indices make two triangles without area, so nothing is drawn. The
                    // entry stays in the list to keep both halves aligned.
                    std::fill_n(
                        indices.begin() + static_cast<std::ptrdiff_t>(quad) * indicesPerQuad, indicesPerQuad, 0);
                }
            }
            lastOffset = offset;
            last = &glyph;
            ++quad;
        }
        top -= line.lineHeight + s.lineSpacing;
    }
    // In a plain field each shadow is the glyph's quad moved by one common offset, so it is copied
    // after the walk. The strides are 12 position floats and 8 texture floats per quad.
    if (s.shadow.on && !s.richText) {
        for (std::int32_t i = 0; i < drawnQuads; ++i) {
            const float* from = positions.data() + static_cast<std::ptrdiff_t>(textBase + i) * 12;
            float* to = positions.data() + static_cast<std::ptrdiff_t>(i) * 12;
            for (int v = 0; v < verticesPerQuad; ++v) {
                to[v * 3] = from[v * 3] + s.shadow.offsetX;
                to[v * 3 + 1] = from[v * 3 + 1] + s.shadow.offsetY;
                to[v * 3 + 2] = 0.0f;
            }
            std::copy_n(texCoords.data() + static_cast<std::ptrdiff_t>(textBase + i) * 8, 8,
                texCoords.data() + static_cast<std::ptrdiff_t>(i) * 8);
        }
    }
    // Uses the glyph's own x and width without the margin, so the caret ends at the glyph's box
    // and not at its enlarged quad.
    caretX = last != nullptr ? lastOffset + last->x + last->quadWidth : 0.0f;
    // The walk also subtracts the spacing after the last line; adding it back gives that line's
    // bottom. Two lines of 20 with spacing 5 from 100 leave top at 50, and the caret at 55.
    caretY = top + s.lineSpacing;
}

// Recolours the quads of the last build without touching positions. The shadow flag must match the
// one given to build, or the glyph colours would land on the wrong half.
void TextGeometry::writeVertexColors(
    std::uint32_t color, std::uint8_t alpha, const ShadowSettings& shadow, const std::vector<ColorRange>& ranges)
{
    ++colorWrites;
    const std::int32_t halves = shadow.on ? 2 : 1;
    colors.assign(static_cast<std::size_t>(drawnQuads) * halves * verticesPerQuad * colorComponents, 0);
    const std::int32_t textBase = shadow.on ? drawnQuads : 0;
    for (std::int32_t i = 0; i < drawnQuads; ++i) {
        if (shadow.on) {
            writeQuadColor(i, shadow.color, shadow.alphaByte);
        }
        writeQuadColor(textBase + i, color, alpha);
    }
    for (const ColorRange& range : ranges) {
        // Ranges count drawn quads and are cut at the last one: first 3 and count 10 with 8 drawn
        // quads colours 3 to 7. Where ranges overlap, the later one wins; shadows keep their
        // colour.
        const std::int32_t end = std::min<std::int32_t>(drawnQuads, range.firstGlyph + range.glyphCount);
        for (std::int32_t i = range.firstGlyph; i < end; ++i) {
            // Range colours carry alpha in the lowest byte, unlike the plain colour argument.
            writeQuadColor(textBase + i, range.color >> 8, static_cast<std::uint8_t>(range.color));
        }
    }
}

DrawRange TextGeometry::updateDrawRange(const std::vector<LineRecord>& lines, bool richText, bool shadowOn,
    bool typewriterOn, float revealed, std::int32_t sharedCapacity)
{
    DrawRange range;
    // Has to agree with the flags given to build, since the offsets below assume its layout.
    const std::int32_t halves = richText || shadowOn ? 2 : 1;
    std::int32_t quads = drawnQuads;
    if (typewriterOn) {
        // Only whole characters show: 3.7 reveals 3, and a negative value reveals none.
        const auto shown = static_cast<std::int32_t>(std::max(0.0f, revealed));
        if (richText) {
            // The reveal counts the visible characters; this field draws its share of them.
            std::int32_t seen = 0;
            quads = 0;
            for (const LineRecord& line : lines) {
                for (const GlyphRecord& glyph : line.glyphs) {
                    // Glyphs not drawn here still use up the reveal, so with 4 shown and one of
                    // those not drawn here, 3 quads remain. Tabs don't count.
                    if (glyph.code != tab && hasQuad(glyph.code) && seen < shown) {
                        ++seen;
                        quads += glyph.drawnHere ? 1 : 0;
                    }
                }
            }
            quads = std::min(quads, drawnQuads);
        } else {
            quads = std::min(quads, shown);
        }
    }
    range.quads = quads;
    range.triangles = 2 * quads * halves;
    if (quads <= 0) {
        return range;
    }
    if (typewriterOn && quads < drawnQuads) {
        range.source = IndexSource::partial;
        // A prefix of the full list won't do with two halves, because the glyphs start only after
        // all the shadows. With 2 of 5 quads shown, the list holds quads 0 and 1, then 5 and 6.
        partialIndices.assign(static_cast<std::size_t>(quads) * halves * indicesPerQuad, 0);
        if (richText) {
            const auto count = static_cast<std::ptrdiff_t>(quads) * indicesPerQuad;
            // Copied from the full list and not generated, so the blanked shadow entries stay
            // blank.
            std::copy_n(indices.begin(), count, partialIndices.begin());
            std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(drawnQuads) * indicesPerQuad, count,
                partialIndices.begin() + count);
        } else {
            fillQuadIndices(partialIndices.data(), quads, 0, false);
            if (shadowOn) {
                fillQuadIndices(partialIndices.data() + static_cast<std::ptrdiff_t>(quads) * indicesPerQuad, quads,
                    verticesPerQuad * drawnQuads, false);
            }
        }
    } else if (richText) {
        // Rich text can't use the shared buffer, because its list may contain blanked entries.
        range.source = IndexSource::own;
    } else if (drawnQuads * halves > sharedCapacity) {
        // Beyond the shared buffer the field draws from indices of its own.
        range.source = IndexSource::own;
        indices.assign(static_cast<std::size_t>(allocatedQuads) * indicesPerQuad, 0);
        fillQuadIndices(indices.data(), allocatedQuads, 0, false);
    } else {
        range.source = IndexSource::shared;
    }
    return range;
}
