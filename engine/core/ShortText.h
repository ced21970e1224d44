// ShortText: equality and byte-wise order of short texts (names, tags, keys), compared in place:
// for texts of a few bytes a loop beats a library call per comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Whether the first sizeof(Word) bytes at `a` and at `b` are the same.
template <class Word> bool sameWord(const char* a, const char* b)
{
    Word x;
    Word y;
    std::memcpy(&x, a, sizeof(Word));
    std::memcpy(&y, b, sizeof(Word));
    return x == y;
}

// Whether the `count` bytes at `a` and at `b` are the same, compared a word at a time. A rest
// shorter than a word is compared as two overlapping half or quarter words (its first and its last
// ones), so that a short name costs no loop over its bytes.
inline bool sameShortBytes(const char* a, const char* b, std::size_t count)
{
    constexpr std::size_t word = sizeof(std::uint64_t);
    for (; count >= word; count -= word, a += word, b += word) {
        if (!sameWord<std::uint64_t>(a, b))
            return false;
    }
    if (count >= 4)
        return sameWord<std::uint32_t>(a, b) && sameWord<std::uint32_t>(a + count - 4, b + count - 4);
    if (count >= 2)
        return sameWord<std::uint16_t>(a, b) && sameWord<std::uint16_t>(a + count - 2, b + count - 2);
    return count == 0 || *a == *b;
}

inline bool sameShortText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && sameShortBytes(a.data(), b.data(), a.size());
}

// Negative, zero or positive as std::string_view::compare orders the two.
inline int compareShortText(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
