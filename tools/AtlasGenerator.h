// AtlasGenerator: paints the 2D test screen's atlas from its layout table (a framed panel, a
// sheet of frames, a checker tile, a ring and a white patch) and the lone checker tile, and
// writes both as PNG files.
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
    static AtlasPicture paintTestScreenTile();
    // Writes the atlas and the tile under their file names into the folder; false (logged)
    // when either failed.
    static bool writeTestScreenAtlas(const std::string& folder);
};
