// Writes RGBA frames as PNG files (screenshots of the headless program).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Encodes `width` x `height` RGBA pixels (top row first) as an 8-bit RGBA PNG. Returns an
// empty buffer when the sizes disagree with the pixel count.
std::vector<std::uint8_t> encodePngSnapshot(int width, int height, std::span<const std::uint8_t> rgba);

// Encodes and writes the PNG to `path`. Returns false (nothing half-written is left under
// the name) when encoding or writing fails.
bool writePngSnapshot(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);
