// ShortText: equality and byte-wise order of short texts (names, tags, keys), compared in place:
// for texts of a few bytes a loop beats a library call per comparison.
#pragma once

#include <cstddef>
#include <string_view>

inline bool sameShortText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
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
