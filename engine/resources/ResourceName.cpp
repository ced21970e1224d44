/*
 * Reduces a resource name to a single spelling, or refuses it with a logged reason and an empty
 * string. The work is purely textual and never consults the file system. canonical returns a name
 * that isCanonical accepts unchanged; otherwise it resolves the segments on a stack and joins what
 * remains. Both functions split names with the same loop, so a change to the segment rules belongs
 * in both.
 */
#include "engine/resources/ResourceName.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace {
constexpr char separator = '/';
constexpr std::string_view current = ".";
constexpr std::string_view parent = "..";
// Longest name shown in a log line.
constexpr int loggedNameLength = 200;

void logRefused(std::string_view name, const char* why)
{
    // A string_view need not end in a NUL, so the precision bounds the read; clamping first also
    // keeps the cast to int in range.
    logMessage("ResourceName::canonical - \"%.*s\" is refused: %s",
        static_cast<int>(std::min<std::size_t>(name.size(), loggedNameLength)), name.data(), why);
}
} // namespace

bool ResourceName::isCanonical(std::string_view name)
{
    if (name.empty() || name.front() == separator || name.back() == separator
        || name.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The last segment ends at name.size(), which moves start past the end and stops the loop:
    // "a/b" gives start 0, 2, then 4.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find(separator, start), name.size());
        const std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == current || segment == parent) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string ResourceName::canonical(std::string_view name)
{
    if (isCanonical(name)) {
        return std::string(name);
    }
    if (name.empty()) {
        logRefused(name, "the name is empty");
        return {};
    }
    if (name.find('\0') != std::string_view::npos) {
        logRefused(name, "the name holds a NUL byte");
        return {};
    }
    if (name.front() == separator) {
        logRefused(name, "absolute names are not resource names");
        return {};
    }
    // The views point into name, so nothing is copied until the join.
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find(separator, start), name.size());
        const std::string_view segment = name.substr(start, end - start);
        // Advanced before the tests, since two of the branches below continue early.
        start = end + 1;
        if (segment.empty() || segment == current) {
            continue;
        }
        // Cancels the nearest kept segment: "fonts/./../Arial.ttf" pushes "fonts", skips ".", pops
        // "fonts" and keeps "Arial.ttf".
        if (segment == parent) {
            if (segments.empty()) {
                logRefused(name, "the name climbs out of the resource folder");
                return {};
            }
            segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    if (segments.empty()) {
        logRefused(name, "the name names the resource folder itself");
        return {};
    }
    std::string result;
    for (const std::string_view segment : segments) {
        // Kept segments are never empty, so result is empty only before the first one and no
        // leading separator appears.
        if (!result.empty()) {
            result += separator;
        }
        result += segment;
    }
    return result;
}
