// TextLayout: lines of positioned glyphs from a display text - fonts per run, bearing,
// kerning and letter spacing, newlines, word wrap that also suits CJK text, and inline objects
// in the flow.
#pragma once

#include "engine/text/TextMarkup.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class FontData;
struct GlyphSlot;
struct TextStyle;

struct GlyphRecord {
    float x = 0.0f;
    float y = 0.0f;
    const GlyphSlot* glyph = nullptr;
    std::uint32_t code = 0;
    float fontLineHeight = 0.0f;
    float glyphScale = 1.0f;
    float penBefore = 0.0f;
    float quadWidth = 0.0f;
    float quadHeight = 0.0f;
    bool drawnHere = false;
    // Whether the glyph comes from a FreeType atlas (quads bleed by the glyph scale).
    bool freeType = true;
    const TextStyle* runStyle = nullptr;
};

struct LineRecord {
    float width = 0.0f;
    float lineHeight = 0.0f;
    std::vector<GlyphRecord> glyphs;
    float penX = 0.0f;
    // The last glyph after which the line may break (-1: none yet).
    std::int32_t lastBreak = -1;
};

// What the layout reads of the field.
struct LayoutInput {
    std::string_view text;
    // The font whose metrics lay the text out (a follower's master's font).
    FontData* font = nullptr;
    std::string fontName;
    std::int32_t fontSize = 0;
    // The atlas this field draws from, to tell which glyphs it draws.
    const FontData* ownFont = nullptr;
    bool isFollower = false;
    bool isDynamicGlyphFollower = false;
    float width = 0.0f;
    float height = 0.0f;
    bool wordWrap = false;
    float letterSpacing = 0.0f;
    float lineSpacing = 0.0f;
    std::int32_t alignment = 2;
    std::int32_t verticalAlignment = 1;
    const std::vector<StringRun>* runs = nullptr;
    std::vector<InlineObjectEntry>* objects = nullptr;
    // Adds characters missing from the fonts to the dynamic set (and makes its follower).
    std::function<void(const std::string&)> addMissingCharacters;
};

class TextLayout {
public:
    // A bitmap-font cell (and line) is this many times the font size.
    static constexpr float bitmapCellFactor = 3.0f;

    // Lays the text out from a character index (0: everything); nothing while the font is
    // not ready. Returns false when nothing was laid out.
    bool layoutText(const LayoutInput& input, std::int32_t fromChar);
    // The characters of 128 and above that the current fonts (field or run) lack.
    static std::string collectMissingCharacters(const LayoutInput& input);
    // A bitmap glyph advances by its factor of three times `bitmapSize` (0 or less: the
    // font's size).
    static float glyphAdvance(
        const FontData& font, const GlyphSlot& glyph, float scale, bool bitmap, std::int32_t bitmapSize = 0);

    std::vector<LineRecord> lines;
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    // The field height after layout (the text height when the field had none).
    float height = 0.0f;
};

// The line-break rule between two code points (word wrap only).
bool canBreakBetween(std::uint32_t before, std::uint32_t after);
// Whether the code point lies in the wide (CJK) ranges.
bool isWideCharacter(std::uint32_t code);
// The font of a run's style, or null when the style is not registered or its font not loaded.
FontData* runFont(const StringRun& run);
