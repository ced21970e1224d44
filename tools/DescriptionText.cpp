/*
 * Cuts a description line into words and reads a word as a number only when the number fills it to
 * its last character, so "12x" fails as an integer.
 */
#include "tools/DescriptionText.h"

#include <charconv>
#include <cmath>

std::vector<std::string> descriptionTokens(std::string_view line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i]))
            ++i;
        // A '#' counts only where a word would begin, so a#b stays one word.
        if (i >= line.size() || line[i] == '#')
            break;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            // An opening quote without a partner takes the rest of the line, and "" gives an empty
            // word.
            out.emplace_back(line.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
            i = end == std::string_view::npos ? line.size() : end + 1;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i]))
            ++i;
        out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

bool parseDescriptionFloat(const std::string& text, float& out)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also accepts "inf" and "nan"; isfinite turns them away.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(out);
}

bool parseDescriptionInt(const std::string& text, std::int32_t& out, int base)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}
