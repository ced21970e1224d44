/*
 * Records which characters texts use, decoding UTF-8 into code points and keeping the ASCII range
 * in a flag array and the rest in a set that contains() consults by the same split.
 */
#include "engine/text/UsedCharacterSet.h"

#include <algorithm>

namespace {

// The code point of the character starting at `at`, and its length in bytes.
std::uint32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length)
{
    const auto lead = static_cast<std::uint8_t>(text[at]);
    std::size_t wanted = 1;
    std::uint32_t codePoint = lead;
    if (lead >= 0xF0) {
        wanted = 4;
        codePoint = lead & 0x07u;
    } else if (lead >= 0xE0) {
        wanted = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
        wanted = 2;
        codePoint = lead & 0x1Fu;
    }
    // Clipped at the end of the text, so a cut-off sequence is not read past its end. The length
    // is at least 1, which keeps the caller's loop moving.
    length = std::min(wanted, text.size() - at);
    // Each following byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233.
    for (std::size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<std::uint8_t>(text[at + i]) & 0x3Fu);
    return codePoint;
}

} // namespace

void UsedCharacterSet::clearUsedCharacters()
{
    changedFlag = false;
    asciiUsed.fill(false);
    otherCodePoints.clear();
}

void UsedCharacterSet::addAllAsciiCharacters()
{
    asciiUsed.fill(true);
    changedFlag = true;
}

void UsedCharacterSet::addUsedCharacters(std::string_view text)
{
    // Raised even when the text is empty or adds nothing new.
    changedFlag = true;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const std::uint32_t codePoint = decodeAt(text, at, length);
        if (codePoint < ASCII_COUNT)
            asciiUsed[codePoint] = true;
        else
            otherCodePoints.insert(codePoint);
        at += length;
    }
}

bool UsedCharacterSet::contains(std::uint32_t codePoint) const
{
    return codePoint < ASCII_COUNT ? asciiUsed[codePoint] : otherCodePoints.count(codePoint) != 0;
}

UsedCharacterSet& UsedCharacterSet::current()
{
    static UsedCharacterSet set;
    return set;
}
