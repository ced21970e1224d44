#include "tools/AtlasGenerator.h"

#include "engine/core/Log.h"
#include "engine/resources/PngEncoder.h"
#include "game/StartupAtlases.h"
#include "game/menus/TestScreenAtlas.h"
#include "tools/IconGlyphPainter.h"
#include "tools/ModelGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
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

namespace {

// Terrain tiles with a material of their own: water, grass, dirt, sand, gravel, rock, stone,
// snow, their sides, and the building tiles; the others take a colour from their number.
struct TerrainTileColour {
    int tile;
    std::uint32_t rgb;
};
constexpr std::array<TerrainTileColour, 15> terrainTileColours { {
    { 0, 0xB8D8F0 },
    { 1, 0xB8E890 },
    { 2, 0xC8D8A0 },
    { 3, 0xD8B890 },
    { 4, 0xF0E0B0 },
    { 5, 0xD0C8B8 },
    { 6, 0xC0B8B0 },
    { 7, 0xD8D8D8 },
    { 8, 0xF8F8FF },
    { 9, 0xE8E8F0 },
    { 10, 0xE0E8F0 },
    { 32, 0xD0B080 },
    { 40, 0xE8D0B0 },
    { 41, 0xD8C0A0 },
    { 63, 0xF0F0F0 },
} };
constexpr int terrainPatterns = 5;
// How strongly a pattern darkens its dark parts, in hundredths of the tile colour.
constexpr int terrainPatternShade = 82;
constexpr int terrainEdgeShade = 74;
constexpr int terrainSpeckle = 5;
constexpr int brickHeight = 32;
constexpr int brickWidth = 64;
constexpr int mortar = 3;
constexpr int stripeHeight = 16;
constexpr int checkerSize = 32;
constexpr int diagonalPeriod = 24;

bool darkPart(int pattern, int u, int v)
{
    switch (pattern) {
    case 1: // strata
        return (v / stripeHeight) % 2 == 1;
    case 2: { // bricks, every other row half a brick along
        const int row = v / brickHeight;
        const int shifted = u + (row % 2) * (brickWidth / 2);
        return v % brickHeight < mortar || shifted % brickWidth < mortar;
    }
    case 3: // checker
        return ((u / checkerSize) + (v / checkerSize)) % 2 == 1;
    case 4: // diagonal stripes
        return ((u + v) / (diagonalPeriod / 2)) % 2 == 1;
    default: // speckle only
        return false;
    }
}

std::uint32_t terrainPixel(int tile, int u, int v)
{
    const std::uint32_t base = AtlasGenerator::terrainTileColor(tile);
    const int last = AtlasGenerator::terrainTileSize - 1;
    if (u == 0 || v == 0 || u == last || v == last)
        return shade(base, terrainEdgeShade);
    const int pattern = AtlasGenerator::terrainTilePattern(tile);
    const int hundredths
        = (darkPart(pattern, u, v) ? terrainPatternShade : 100) + speckle(tile, u, v) * terrainSpeckle / blockSpeckle;
    return shade(base, hundredths);
}

} // namespace

std::uint32_t AtlasGenerator::terrainTileColor(int tile)
{
    for (const TerrainTileColour& entry : terrainTileColours) {
        if (entry.tile == tile)
            return entry.rgb;
    }
    // A light colour from the tile number: each channel between 150 and 245.
    const auto h = static_cast<std::uint32_t>(tile) * 2654435761u;
    const std::uint32_t r = 150 + (h >> 8) % 96;
    const std::uint32_t g = 150 + (h >> 16) % 96;
    const std::uint32_t b = 150 + (h >> 24) % 96;
    return (r << 16) | (g << 8) | b;
}

int AtlasGenerator::terrainTilePattern(int tile)
{
    return ((tile % terrainPatterns) + terrainPatterns) % terrainPatterns;
}

AtlasPicture AtlasGenerator::paintTerrainAtlas()
{
    AtlasPicture picture;
    picture.width = terrainAtlasTiles * terrainTileSize;
    picture.height = picture.width;
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int tile = (y / terrainTileSize) * terrainAtlasTiles + x / terrainTileSize;
            put(picture, x, y, terrainPixel(tile, x % terrainTileSize, y % terrainTileSize));
        }
    }
    return picture;
}

namespace {

// Colours of the icon glyphs.
constexpr std::uint32_t iconRim = 0xF0F0F0;
constexpr std::uint32_t workColor = 0xE0A020;
constexpr std::uint32_t unpoweredGround = 0x303030;
constexpr std::uint32_t boltColor = 0xFFD820;
constexpr std::uint32_t strikeColor = 0xE02020;
constexpr std::uint32_t flashColor = 0xFFFFFF;
constexpr std::uint32_t flashEdgeColor = 0xFFF0A0;
constexpr std::uint32_t resourceColor = 0x30D050;
constexpr std::array<std::uint32_t, 8> plainIconColors
    = { 0x4080E0, 0xC04040, 0x40A060, 0xA060C0, 0x40B0B0, 0xC08040, 0x8080A0, 0x6090D0 };
// Radii of the glyphs as fractions of the half cell.
constexpr float discRadius = 0.9f;
constexpr float rimRadius = 0.75f;
constexpr float strikeHalfWidth = 0.12f;

// The frames painted as glyphs of the icon painter.
const char* glyphOfFrame(int frame)
{
    switch (frame) {
    case AtlasGenerator::meleeMarkerFrame:
        return "game_icon_melee";
    case AtlasGenerator::rangedMarkerFrame:
        return "game_icon_ranged";
    case AtlasGenerator::unitDotFrame:
        return "game_icon_unit_dot";
    case AtlasGenerator::workerHeroFrame:
        return "game_icon_worker_hero";
    case AtlasGenerator::barracksFrame:
        return "game_icon_barracks";
    default:
        return nullptr;
    }
}
// The edge cell's alpha falls from full at this fraction of the half cell to clear at its edge.
constexpr float edgeCellSolid = 0.55f;

// A white square, solid in the middle and fading out to clear at its sides, so that the
// screen-edge cells laid side by side blend into one soft band.
std::vector<std::uint8_t> edgeCell(int cell)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(cell) * static_cast<std::size_t>(cell) * 4, 0);
    for (int v = 0; v < cell; ++v) {
        for (int u = 0; u < cell; ++u) {
            const float x = std::fabs((static_cast<float>(u) + 0.5f) / static_cast<float>(cell) * 2.0f - 1.0f);
            const float y = std::fabs((static_cast<float>(v) + 0.5f) / static_cast<float>(cell) * 2.0f - 1.0f);
            const float reach = std::max(x, y);
            const float t = std::clamp((1.0f - reach - 1.0f / static_cast<float>(cell)) / (1.0f - edgeCellSolid), 0.0f, 1.0f);
            const std::size_t at
                = (static_cast<std::size_t>(v) * static_cast<std::size_t>(cell) + static_cast<std::size_t>(u)) * 4;
            pixels[at] = pixels[at + 1] = pixels[at + 2] = 0xFF;
            pixels[at + 3] = static_cast<std::uint8_t>(std::lround(t * 255.0f));
        }
    }
    return pixels;
}

// The icon pixel at centred coordinates (x, y) in [-1, 1] of a frame, or false for clear.
bool iconPixel(int frame, float x, float y, std::uint32_t& rgb)
{
    const float r = std::sqrt(x * x + y * y);
    switch (frame) {
    case AtlasGenerator::workFrame: {
        // A ring with eight teeth around a clear hub.
        const float angle = std::atan2(y, x);
        const bool tooth = std::cos(angle * 8.0f) > 0.0f;
        if (r > (tooth ? discRadius : rimRadius) || r < 0.35f)
            return false;
        rgb = workColor;
        return true;
    }
    case AtlasGenerator::unpoweredFrame: {
        if (r > discRadius)
            return false;
        // A red ring and a red stroke from top left to bottom right over a yellow bolt.
        const float strike = std::fabs(x - y) / std::sqrt(2.0f);
        if (r > rimRadius || strike < strikeHalfWidth) {
            rgb = strikeColor;
            return true;
        }
        // The bolt: two slanted bars meeting at the middle.
        const bool upper = y < 0.0f && std::fabs(x - (0.1f - y * 0.5f) + 0.1f) < 0.14f;
        const bool lower = y >= 0.0f && std::fabs(x + 0.1f + y * 0.5f - 0.1f) < 0.14f;
        rgb = upper || lower ? boltColor : unpoweredGround;
        return true;
    }
    case AtlasGenerator::flashFrame: {
        // A burst: a bright core with eight rays.
        const float angle = std::atan2(y, x);
        const float reach = 0.45f + 0.5f * std::pow(std::fabs(std::cos(angle * 4.0f)), 4.0f);
        if (r > reach)
            return false;
        rgb = r < 0.4f ? flashColor : flashEdgeColor;
        return true;
    }
    case AtlasGenerator::resourceFrame: {
        const float diamond = std::fabs(x) + std::fabs(y);
        if (diamond > discRadius)
            return false;
        rgb = diamond > rimRadius ? iconRim : resourceColor;
        return true;
    }
    default: {
        if (r > discRadius)
            return false;
        const std::uint32_t color = plainIconColors[static_cast<std::size_t>(frame) % plainIconColors.size()];
        // Frame by frame a different number of bars across the disc, so frames tell apart.
        const int bars = frame / 4 + 2;
        const bool bar = static_cast<int>((y + 1.0f) * 0.5f * static_cast<float>(bars)) % 2 == 0;
        rgb = r > rimRadius ? iconRim : (bar ? color : shade(color, 60));
        return true;
    }
    }
}

} // namespace

AtlasPicture AtlasGenerator::paintGameIcons()
{
    using StartupAtlases::gameIconCell;
    using StartupAtlases::gameIconColumns;
    AtlasPicture picture;
    picture.width = StartupAtlases::gameIconsSize;
    picture.height = picture.width;
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4, 0);
    for (int frame = 0; frame < gameIconColumns * gameIconColumns; ++frame) {
        const int x0 = (frame % gameIconColumns) * gameIconCell;
        const int y0 = (frame / gameIconColumns) * gameIconCell;
        const char* glyph = glyphOfFrame(frame);
        if (frame == edgeCellFrame || glyph != nullptr) {
            const std::vector<std::uint8_t> pixels = frame == edgeCellFrame
                ? edgeCell(gameIconCell)
                : IconGlyphPainter::paint(glyph, gameIconCell, gameIconCell);
            for (int v = 0; v < gameIconCell; ++v) {
                const std::size_t from = static_cast<std::size_t>(v) * static_cast<std::size_t>(gameIconCell) * 4;
                const std::size_t to = (static_cast<std::size_t>(y0 + v) * static_cast<std::size_t>(picture.width)
                                           + static_cast<std::size_t>(x0))
                    * 4;
                std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), gameIconCell * 4,
                    picture.rgba.begin() + static_cast<std::ptrdiff_t>(to));
            }
            continue;
        }
        for (int v = 0; v < gameIconCell; ++v) {
            for (int u = 0; u < gameIconCell; ++u) {
                const float x = (static_cast<float>(u) + 0.5f) / static_cast<float>(gameIconCell) * 2.0f - 1.0f;
                const float y = (static_cast<float>(v) + 0.5f) / static_cast<float>(gameIconCell) * 2.0f - 1.0f;
                std::uint32_t rgb = 0;
                if (iconPixel(frame, x, y, rgb))
                    put(picture, x0 + u, y0 + v, rgb);
            }
        }
    }
    return picture;
}

bool AtlasGenerator::writeTestScreenAtlas(const std::string& folder)
{
    const bool atlas = writePicture(paintTestScreenAtlas(), folder, TestScreenAtlas::fileName);
    const bool tile = writePicture(paintTestScreenTile(), folder, TestScreenAtlas::tileFileName);
    return atlas && tile;
}
