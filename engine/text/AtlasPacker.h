// AtlasPacker: the shelf packer that places glyph bitmaps in a font atlas.
#pragma once

#include <cstdint>
#include <utility>

// Shelves fill left to right; a glyph that does not fit the width limit opens a new shelf.
// Every glyph keeps `glyphMargin` pixels free on each side.
class AtlasPacker {
public:
    static constexpr std::int32_t standardWidth = 2048;
    static constexpr std::int32_t wideWidth = 4096;

    AtlasPacker() = default;
    AtlasPacker(std::int32_t margin, std::int32_t limit) { restart(margin, limit); }

    // Back to the start state: x = y = height = margin, row height 0.
    void restart(std::int32_t margin, std::int32_t limit);
    // The corner (x, y) of a w x h bitmap.
    std::pair<std::int32_t, std::int32_t> place(std::int32_t w, std::int32_t h);

    std::int32_t glyphMargin = 0;
    std::int32_t rowHeight = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t widthLimit = 0;
    std::int32_t height = 0;
};
