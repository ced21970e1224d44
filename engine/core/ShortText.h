// ShortText: equality and byte-wise order of short texts (names, tags, keys), compared in place:
// for texts of a few bytes a loop beats a library call per comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Whether the `count` bytes at `a` and at `b` are the same, compared a word at a time.
inline bool sameShortBytes(const char* a, const char* b, std::size_t count)
{
    constexpr std::size_t word = sizeof(std::uint64_t);
    for (; count >= word; count -= word, a += word, b += word) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a, word);
        std::memcpy(&y, b, word);
        if (x != y)
            return false;
    }
    for (; count != 0; --count, ++a, ++b) {
        if (*a != *b)
            return false;
    }
    return true;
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
