// FontGlyphSet: the glyph table a font family shares between its sizes, and its GlyphSlot.
#pragma once

#include <array>
#include <cstdint>
#include <map>

// One glyph: its atlas rectangle, metrics and kerning after the printable ASCII characters.
struct GlyphSlot {
    static constexpr int kerningFirstCode = 32;
    static constexpr int kerningCount = 96;
    // Kerning entries are stored in twentieths of a layout unit.
    static constexpr float kerningUnitsPerPoint = 20.0f;

    std::int32_t code = 0;
    // Bitmap fonts: advance as a fraction of 3 x size; negative: the font's default.
    float advanceFactor = -1.0f;
    std::uint8_t present = 0;
    // Dynamic fonts: 1 + the index of the face that provides the glyph (0: none).
    std::uint8_t dynamicFaceIndex = 0;
    std::uint8_t pending = 0;
    std::uint8_t staticFaceIndex = 0;
    float u = 0.0f;
    float v = 0.0f;
    float du = 0.0f;
    float dv = 0.0f;
    float topOffset = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float bearingX = 0.0f;
    float bearingY = 0.0f;
    float advance = 0.0f;
    // Entry i: kerning between character i + 32 and this glyph.
    std::array<std::int16_t, kerningCount> kerning {};
};

class FontGlyphSet {
public:
    static constexpr std::uint32_t fixedSlotCount = 128;

    // The slot of a code point, or null when it has none (code points of 128 and above are
    // looked up in the map).
    GlyphSlot* find(std::uint32_t code);
    const GlyphSlot* find(std::uint32_t code) const;
    // The slot of a code point, created for code points of 128 and above.
    GlyphSlot& obtain(std::uint32_t code);
    bool isPresent(std::uint32_t code) const;

    std::array<GlyphSlot, fixedSlotCount>& fixedSlots() { return fixed_; }
    std::map<std::uint32_t, GlyphSlot>& otherSlots() { return others_; }
    const std::map<std::uint32_t, GlyphSlot>& otherSlots() const { return others_; }

private:
    std::array<GlyphSlot, fixedSlotCount> fixed_ {};
    std::map<std::uint32_t, GlyphSlot> others_;
};
