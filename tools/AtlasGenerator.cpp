#include "tools/AtlasGenerator.h"

#include "engine/core/Log.h"
#include "engine/resources/PngEncoder.h"
#include "game/menus/TestScreenAtlas.h"
#include "tools/ModelGenerator.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

using TestScreenAtlas::Paint;
using TestScreenAtlas::Region;

constexpr std::uint8_t opaque = 255;

void put(AtlasPicture& picture, int x, int y, std::uint32_t rgb)
{
    const std::size_t at
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4;
    picture.rgba[at] = static_cast<std::uint8_t>(rgb >> 16);
    picture.rgba[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
    picture.rgba[at + 2] = static_cast<std::uint8_t>(rgb);
    picture.rgba[at + 3] = opaque;
}

// The colour of local pixel (u, v) of a region, or false for a clear pixel.
bool regionColor(const Region& region, int u, int v, std::uint32_t& rgb)
{
    const int edge = std::min({ u, v, region.width - 1 - u, region.height - 1 - v });
    switch (region.paint) {
    case Paint::panel:
        rgb = edge < TestScreenAtlas::panelEdge  ? TestScreenAtlas::panelEdgeColor
            : edge < TestScreenAtlas::panelInset ? TestScreenAtlas::panelBorderColor
                                                 : TestScreenAtlas::panelFaceColor;
        return true;
    case Paint::sheet: {
        const int frameWidth = region.width / region.columns;
        const int frameHeight = region.height / region.rows;
        const int frame = (v / frameHeight) * region.columns + u / frameWidth;
        const bool mark
            = u % frameWidth < TestScreenAtlas::frameMarkSize && v % frameHeight < TestScreenAtlas::frameMarkSize;
        rgb = mark
            ? TestScreenAtlas::frameMarkColor
            : TestScreenAtlas::frameColors[static_cast<std::size_t>(frame) % TestScreenAtlas::frameColors.size()];
        return true;
    }
    case Paint::checker:
        rgb = TestScreenAtlas::checkerColors[static_cast<std::size_t>(
            (u / TestScreenAtlas::checkerSquare + v / TestScreenAtlas::checkerSquare) % 2)];
        return true;
    case Paint::ring:
        rgb = TestScreenAtlas::ringColor;
        return edge < TestScreenAtlas::ringWidth;
    case Paint::white:
        rgb = 0xFFFFFF;
        return true;
    }
    return false;
}

} // namespace

AtlasPicture AtlasGenerator::paintTestScreenAtlas()
{
    AtlasPicture picture;
    picture.width = TestScreenAtlas::size;
    picture.height = TestScreenAtlas::size;
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4, 0);
    for (const Region& region : TestScreenAtlas::regions) {
        for (int v = 0; v < region.height; ++v) {
            for (int u = 0; u < region.width; ++u) {
                std::uint32_t rgb = 0;
                const int x = region.x + u;
                const int y = region.y + v;
                if (x < picture.width && y < picture.height && regionColor(region, u, v, rgb))
                    put(picture, x, y, rgb);
            }
        }
    }
    return picture;
}

AtlasPicture AtlasGenerator::paintTestScreenTile()
{
    AtlasPicture picture;
    picture.width = TestScreenAtlas::tileSize;
    picture.height = TestScreenAtlas::tileSize;
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4, 0);
    for (int v = 0; v < picture.height; ++v)
        for (int u = 0; u < picture.width; ++u)
            put(picture, u, v,
                TestScreenAtlas::checkerColors[static_cast<std::size_t>(
                    (u / TestScreenAtlas::tileSquare + v / TestScreenAtlas::tileSquare) % 2)]);
    return picture;
}

namespace {

// The block atlas's column colours: stones, metals, woods, ground and cloth.
constexpr std::array<std::uint32_t, ModelGenerator::atlasTiles> blockColumnColors { 0xF4F4F4, 0xC8C8C8, 0x9A9A9A,
    0xC8B48C, 0x8C8478, 0x6E7F8C, 0xA05A3C, 0x7A5A3A, 0x4F7A3A, 0xC8B060, 0x3C5A8C, 0x8C3C3C, 0xD0C8B8, 0x505050,
    0xE0A878, 0x6A4A8A };
// Each row down the atlas darkens its colours by this share, in hundredths.
constexpr int blockRowDarkening = 4;
// The frame of a block face: the outer pixel is darker, the next row and column at the top
// left are lighter (a bevel), in hundredths of the face colour.
constexpr int blockEdgeShade = 65;
constexpr int blockBevelShade = 115;
// The speckle over a face: up to this many hundredths lighter or darker.
constexpr int blockSpeckle = 6;

std::uint32_t shade(std::uint32_t rgb, int hundredths)
{
    std::uint32_t out = 0;
    for (int shift : { 16, 8, 0 }) {
        const int channel = static_cast<int>((rgb >> shift) & 0xFF) * hundredths / 100;
        out |= static_cast<std::uint32_t>(std::clamp(channel, 0, 255)) << shift;
    }
    return out;
}

// A fixed small hash of a pixel of a tile, for the speckle: the same on every build.
int speckle(int tile, int u, int v)
{
    std::uint32_t h = static_cast<std::uint32_t>(tile) * 73856093u ^ static_cast<std::uint32_t>(u) * 19349663u
        ^ static_cast<std::uint32_t>(v) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % static_cast<std::uint32_t>(2 * blockSpeckle + 1)) - blockSpeckle;
}

std::uint32_t blockPixel(int tile, int u, int v)
{
    const std::uint32_t face = AtlasGenerator::blockTileColor(tile);
    if (tile == 0)
        return face;
    const int last = AtlasGenerator::blockTileSize - 1;
    if (u == 0 || v == 0 || u == last || v == last)
        return shade(face, blockEdgeShade);
    if (u == 1 || v == 1)
        return shade(face, blockBevelShade);
    return shade(face, 100 + speckle(tile, u, v));
}

bool writePicture(const AtlasPicture& picture, const std::string& folder, const char* name)
{
    const std::string path = (std::filesystem::path(folder) / name).string();
    const bool written = PngEncoder::writeFile(path, picture.rgba.data(), static_cast<std::uint32_t>(picture.width),
        static_cast<std::uint32_t>(picture.height), true);
    if (!written)
        logMessage("AtlasGenerator::writePicture - could not write %s", path.c_str());
    return written;
}

} // namespace

std::uint32_t AtlasGenerator::blockTileColor(int tile)
{
    constexpr int tiles = ModelGenerator::atlasTiles;
    if (tile <= 0 || tile >= tiles * tiles)
        return 0xFFFFFF;
    const int row = tile / tiles;
    return shade(blockColumnColors[static_cast<std::size_t>(tile % tiles)], 100 - blockRowDarkening * row);
}

AtlasPicture AtlasGenerator::paintBlockAtlas()
{
    AtlasPicture picture;
    picture.width = ModelGenerator::atlasTiles * blockTileSize;
    picture.height = picture.width;
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int tile = (y / blockTileSize) * ModelGenerator::atlasTiles + x / blockTileSize;
            put(picture, x, y, blockPixel(tile, x % blockTileSize, y % blockTileSize));
        }
    }
    return picture;
}

bool AtlasGenerator::writeBlockAtlas(const std::string& folder)
{
    return writePicture(paintBlockAtlas(), folder, ModelGenerator::atlasTexture);
}

bool AtlasGenerator::writeTestScreenAtlas(const std::string& folder)
{
    const bool atlas = writePicture(paintTestScreenAtlas(), folder, TestScreenAtlas::fileName);
    const bool tile = writePicture(paintTestScreenTile(), folder, TestScreenAtlas::tileFileName);
    return atlas && tile;
}
