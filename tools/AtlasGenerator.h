// AtlasGenerator: paints the 2D test screen's atlas from its layout table (a framed panel, a
// sheet of frames, a checker tile, a ring and a white patch) and writes it as a PNG file.
// The pixels depend only on the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AtlasPicture {
    int width = 0;
    int height = 0;
    // RGBA bytes, first row first; pixels outside every region are clear.
    std::vector<std::uint8_t> rgba;
};

class AtlasGenerator {
public:
    static AtlasPicture paintTestScreenAtlas();
    // Writes the atlas under its file name into the folder; false (logged) when it failed.
    static bool writeTestScreenAtlas(const std::string& folder);
};
