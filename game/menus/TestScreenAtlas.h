// The layout of the 2D test screen's atlas and tile: file names, sizes and regions. The atlas
// tool paints the pictures by this table and the test screen registers the same regions.
#pragma once

#include "engine/graphics/TextureRegistry.h"

#include <array>
#include <cstdint>

namespace TestScreenAtlas {

inline constexpr const char* fileName = "testscreen_atlas.png";
inline constexpr int size = 64;
// The checker on its own, for tiling (a repeated texture repeats all of itself).
inline constexpr const char* tileFileName = "testscreen_tile.png";
// A power of two from 32 up: files are padded to multiples of 32, which a repeat would show.
inline constexpr int tileSize = 32;

// What the tool paints into a region.
enum class Paint : std::uint8_t {
    panel, // a framed panel, drawn as a nine-slice
    sheet, // a 2 x 2 sheet of coloured frames
    checker, // a tile of two-tone squares
    ring, // an opaque ring around a clear centre, drawn as a border frame
    white, // plain white, tinted by vertex colours
};

struct Region {
    const char* name;
    int x;
    int y;
    int width;
    int height;
    Paint paint;
    int frames;
    int rows;
    int columns;
    // The nine-slice or border inset in pixels (0: none).
    int inset;
};

inline constexpr int panelInset = 8;
inline constexpr int panelEdge = 2;
inline constexpr int ringWidth = 3;
inline constexpr int ringInset = 4;
inline constexpr int checkerSquare = 4;
inline constexpr int tileSquare = 8;

inline constexpr std::array<Region, 5> regions { {
    { "ts_panel", 0, 0, 32, 32, Paint::panel, 1, 1, 1, panelInset },
    { "ts_sheet", 32, 0, 32, 32, Paint::sheet, 4, 2, 2, 0 },
    { "ts_tile", 0, 32, 16, 16, Paint::checker, 1, 1, 1, 0 },
    { "ts_ring", 16, 32, 16, 16, Paint::ring, 1, 1, 1, ringInset },
    { "ts_white", 32, 32, 16, 16, Paint::white, 1, 1, 1, 0 },
} };

// Colours (0xRRGGBB).
inline constexpr std::uint32_t panelEdgeColor = 0xFFFFFF;
inline constexpr std::uint32_t panelBorderColor = 0x203870;
inline constexpr std::uint32_t panelFaceColor = 0x4F86C6;
inline constexpr std::array<std::uint32_t, 4> frameColors { 0xE04040, 0x40C040, 0x4060E0, 0xE0C040 };
inline constexpr std::uint32_t frameMarkColor = 0xFFFFFF;
inline constexpr int frameMarkSize = 4;
inline constexpr std::array<std::uint32_t, 2> checkerColors { 0xF0F0F0, 0x707070 };
inline constexpr std::uint32_t ringColor = 0xF08020;

// Registers the regions of the table (again replaces them).
inline void registerRegions()
{
    for (const Region& row : regions) {
        TextureRegion* region = registerTextureRegion(row.name, fileName, static_cast<float>(row.width),
            static_cast<float>(row.height), static_cast<float>(row.x), static_cast<float>(row.y), 1.0f);
        region->frameCount = row.frames;
        region->frameRows = row.rows;
        region->frameColumns = row.columns;
    }
}

} // namespace TestScreenAtlas
