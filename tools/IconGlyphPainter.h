// IconGlyphPainter: paints the interface's buttons and icons as small vector glyphs (discs,
// rings, boxes, strokes and triangles, each with a dark outline) into RGBA pixels, so that
// each picture reads as what it stands for at its size: the controls' buttons, stick, bars and
// slots, the tool and system icons, and the build, item, ability and hero icons of the
// catalogues (by family: turrets, weapons, heroes, gems, and an emblem badge for the rest).
// The pixels depend only on the name and the size.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class IconGlyphPainter {
public:
    // Whether the name has a glyph of its own or of its family.
    static bool paints(std::string_view name);
    // The glyph of the name in a w x h picture, RGBA bytes, first row at the top; all clear
    // when the name has none.
    static std::vector<std::uint8_t> paint(std::string_view name, int width, int height);
};
