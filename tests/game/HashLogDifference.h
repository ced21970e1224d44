// Compares two runs' per-turn hash logs and tells where they part, so that a failing comparison
// of thousand-line logs prints the turn that differs rather than both logs whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// Empty when the logs are equal; otherwise the first line that differs in each (a missing line
// reads "(none)") with its line number, and both line counts.
inline std::string hashLogDifference(std::string_view first, std::string_view second)
{
    if (first == second)
        return {};
    const auto lineCount = [](std::string_view text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first - first.begin());
    const std::size_t lineStart = first.rfind('\n', common == 0 ? std::string_view::npos : common - 1);
    const std::size_t from = lineStart == std::string_view::npos || common == 0 ? 0 : lineStart + 1;
    const auto lineAt = [from](std::string_view text) -> std::string {
        if (from >= text.size())
            return "(none)";
        const std::size_t end = text.find('\n', from);
        return std::string(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    };
    return "line " + std::to_string(lineCount(first.substr(0, from)) + 1) + ": \"" + lineAt(first) + "\" against \""
        + lineAt(second) + "\" (" + std::to_string(lineCount(first)) + " and " + std::to_string(lineCount(second))
        + " lines)";
}
