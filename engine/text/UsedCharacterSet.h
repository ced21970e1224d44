// UsedCharacterSet: the characters that the strings of the current language use, from which
// the fonts build their static glyph atlases.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string_view>

class UsedCharacterSet {
public:
    static constexpr int ASCII_COUNT = 128;

    // The changed flag and the ASCII flags cleared, the other code points dropped.
    void clearUsedCharacters();
    // Every ASCII flag and the changed flag set.
    void addAllAsciiCharacters();
    // Decodes the UTF-8 text (by lead byte; a sequence cut off by the end of the text is
    // taken from the bytes that remain), sets the changed flag and records every character.
    void addUsedCharacters(std::string_view text);

    bool contains(std::uint32_t codePoint) const;

    bool changedFlag = false;
    std::array<bool, ASCII_COUNT> asciiUsed {};
    std::set<std::uint32_t> otherCodePoints;

    // The set of the current language (one per process; the fonts read it). Game thread.
    static UsedCharacterSet& current();
};
