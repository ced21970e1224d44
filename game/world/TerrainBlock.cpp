/*
 * Sets up a ground block once, at construction, from its type code. Shared values come first, then
 * a table lookup gives solid ground its face tiles and destructibility, and separate branches
 * override these for liquids and ice. The final steps depend on the liquid flag set by those
 * branches, so they must stay last. Each block gets one random shade, applied equally to its
 * colour channels.
 */
#include "game/world/TerrainBlock.h"

#include "engine/core/RandomGenerator.h"

#include <array>

namespace {

struct TileRow {
    std::int32_t typeCode;
    std::uint8_t top;
    std::uint8_t bottom;
    std::uint8_t sides;
    bool indestructible;
};

// Tiles of the block atlas by type code; the liquids (32-35, tile 0) and ice (36) are below.
constexpr std::array<TileRow, 9> tileRows { {
    { 21, 32, 32, 32, true },
    { 37, 1, 3, 2, false },
    { 38, 8, 3, 9, false },
    { 39, 3, 3, 3, false },
    { 40, 4, 4, 4, false },
    { 41, 5, 5, 5, false },
    { 42, 6, 6, 6, false },
    { 43, 7, 7, 7, true },
    { 44, 8, 7, 10, true },
} };

constexpr std::int32_t firstLiquid = 32;
constexpr std::int32_t lastLiquid = 35;
constexpr std::uint8_t liquidTile = 0;
constexpr std::uint8_t iceTile = 8;
// The per-block shade taken off the liquid and ice colours.
constexpr std::int32_t shadeRange = 8;
// The grey tint of the solid ground.
constexpr std::int32_t greyLow = 214;
constexpr std::int32_t greyHigh = 238;

struct Colour {
    std::int32_t r, g, b;
};
// Indexed by type code minus firstLiquid, so the order and length must match codes 32 to 35.
constexpr std::array<Colour, 4> liquidColours { { { 119, 119, 136 }, { 68, 68, 85 }, { 187, 187, 204 },
    { 227, 255, 0 } } };
constexpr Colour iceColour { 188, 218, 236 };

// Clamps only below zero, where the cast would wrap -3 to 253; callers must keep values at or
// below 255.
std::uint8_t channel(std::int32_t value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : value);
}

} // namespace

TerrainBlock::TerrainBlock(Terrain* owner, std::int32_t typeCode_)
    : Block(owner, typeCode_)
{
    kind = BlockKind::terrain;
    hp = hitPoints;
    maxHp = hitPoints;
    const std::int32_t code = typeCode;
    // Type codes are unique in the table, so at most one row applies; a code without a row keeps
    // the faces it already has.
    for (const TileRow& row : tileRows) {
        if (row.typeCode == code) {
            setFaceTiles(row.top, row.bottom, row.sides);
            indestructible = row.indestructible;
        }
    }
    const bool isIce = code == BlockType::ice;
    if (code >= firstLiquid && code <= lastLiquid) {
        liquid = 1;
        seeThrough = 1;
        indestructible = true;
        setFaceTiles(liquidTile, liquidTile, liquidTile);
        for (std::int32_t index = 0; index < FaceIndex::count; ++index) {
            BlockFace* face = getFace(index);
            face->moveCostPercent = liquidMoveCostPercent;
            face->speedPercent = liquidSpeedPercent;
            // The bottom face keeps the strength it had before this loop.
            if (index != FaceIndex::bottom) {
                face->strength = slipperyStrength;
            }
        }
        const std::int32_t h = randomInt(0, shadeRange);
        // Code 34 picks entry 2; with h = 5, its 187, 187, 204 becomes 182, 182, 199.
        const Colour base = liquidColours[static_cast<std::size_t>(code - firstLiquid)];
        // The fourth liquid keeps no blue at all.
        setColour(channel(base.r - h), channel(base.g - h), channel(base.b == 0 ? 0 : base.b - h));
    } else if (isIce) {
        height = iceHeight;
        lightPasses = 1;
        setFaceTiles(iceTile, iceTile, iceTile);
        getFace(FaceIndex::top)->strength = slipperyStrength;
        setSideStrengths(slipperyStrength);
        const std::int32_t h = randomInt(0, shadeRange);
        setColour(channel(iceColour.r - h), channel(iceColour.g - h), channel(iceColour.b - h));
    }
    // Ice counts as non-liquid here, though it skips the grey tint below.
    if (liquid == 0) {
        liquidContact = displacesLiquid;
    }
    if (liquid == 0 && !isIce) {
        // One draw serves all three channels, which keeps the tint neutral.
        const auto g = static_cast<std::uint8_t>(randomInt(greyLow, greyHigh));
        setColour(g, g, g);
    }
}
