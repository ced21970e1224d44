#include "tools/AtlasGenerator.h"

#include "engine/core/Log.h"
#include "engine/resources/PngEncoder.h"
#include "game/TestScreenAtlas.h"

#include <algorithm>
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

bool writePicture(const AtlasPicture& picture, const std::string& folder, const char* name)
{
    const std::string path = (std::filesystem::path(folder) / name).string();
    const bool written = PngEncoder::writeFile(path, picture.rgba.data(), static_cast<std::uint32_t>(picture.width),
        static_cast<std::uint32_t>(picture.height), true);
    if (!written)
        logMessage("AtlasGenerator::writeTestScreenAtlas - could not write %s", path.c_str());
    return written;
}

} // namespace

bool AtlasGenerator::writeTestScreenAtlas(const std::string& folder)
{
    const bool atlas = writePicture(paintTestScreenAtlas(), folder, TestScreenAtlas::fileName);
    const bool tile = writePicture(paintTestScreenTile(), folder, TestScreenAtlas::tileFileName);
    return atlas && tile;
}
