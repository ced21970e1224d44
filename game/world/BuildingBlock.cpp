/*
 * Sets up plain building blocks from a table keyed by type code. The constructor copies the
 * matching row's hit points, kind, tiles and colour, then adds the special cases for the barracks
 * core and the bark block. Later, init offers painting in the editor, and adaptToSite changes the
 * side tiles once the cell is known.
 */
#include "game/world/BuildingBlock.h"

#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/WorldHooks.h"

#include <array>
#include <optional>

namespace {

struct BuildingRow {
    std::int32_t typeCode;
    float hitPoints;
    // Top, bottom and sides; no tile leaves the faces at tile 0.
    std::optional<std::array<std::uint8_t, 3>> tiles;
    // Rows are positional and may stop early, taking these defaults. Type 62 therefore spells out
    // its kind and an empty colour just to reach the indestructible flag.
    std::uint8_t kind = BlockKind::building;
    std::optional<std::array<std::uint8_t, 3>> colour = std::nullopt;
    bool indestructible = false;
};

using Tiles = std::array<std::uint8_t, 3>;
constexpr Tiles all(std::uint8_t tile)
{
    return { tile, tile, tile };
}

// The size must match the number of rows: a larger one would add rows with type code 0 and 0 hit
// points, which a block of type 0 would then match.
const std::array<BuildingRow, 29> buildingRows { {
    { 20, 100.0f, std::nullopt, BlockKind::barracksPart },
    { 24, 10.0f, all(63), BlockKind::colouredBuilding, Tiles { 102, 255, 0 } },
    { 25, 10.0f, all(63), BlockKind::colouredBuilding, Tiles { 255, 255, 0 } },
    { 26, 10.0f, all(63), BlockKind::colouredBuilding, Tiles { 0, 255, 255 } },
    { 53, 200.0f, all(63), BlockKind::building, Tiles { 68, 68, 68 }, true },
    { 54, 200.0f, all(24) },
    { 55, 200.0f, all(25) },
    { 56, 500.0f, all(26) },
    { 57, 500.0f, all(27) },
    { 58, 500.0f, all(28) },
    { 59, 30.0f, all(56) },
    { 60, 500.0f, all(30) },
    { 61, 500.0f, all(31) },
    { 62, 500.0f, all(29), BlockKind::building, std::nullopt, true },
    { 63, 300.0f, all(14) },
    { 64, 500.0f, all(22) },
    { 65, 500.0f, all(23) },
    { 72, 200.0f, all(32) },
    { 73, 400.0f, all(34) },
    { 74, 600.0f, all(35) },
    { 87, 160.0f, all(37) },
    { 88, 320.0f, all(39) },
    { 89, 480.0f, all(38) },
    { 111, 180.0f, all(40) },
    { 112, 360.0f, all(42) },
    { 113, 540.0f, Tiles { 40, 40, 41 } },
    { 123, 180.0f, all(44) },
    { 124, 360.0f, all(47) },
    { 125, 540.0f, all(45) },
} };

// The barracks core hangs on its sides only as strongly as its neighbours weigh.
constexpr std::uint8_t barracksSideStrength = 3;
constexpr std::int32_t barkType = 63;

} // namespace

BuildingBlock::BuildingBlock(Terrain* owner, std::int32_t typeCode_)
    : Block(owner, typeCode_)
{
    kind = BlockKind::building;
    liquidContact = displacesLiquid;
    // A type without a row keeps the hit points Block gave it and the plain building kind. Codes
    // are unique, so at most one row applies.
    for (const BuildingRow& row : buildingRows) {
        if (row.typeCode != typeCode) {
            continue;
        }
        hp = row.hitPoints;
        maxHp = row.hitPoints;
        kind = row.kind;
        indestructible = row.indestructible;
        if (row.tiles) {
            setFaceTiles((*row.tiles)[0], (*row.tiles)[1], (*row.tiles)[2]);
        }
        if (row.colour) {
            setColour((*row.colour)[0], (*row.colour)[1], (*row.colour)[2]);
        }
    }
    if (typeCode == BlockType::barracksCore) {
        facesVisible = 0;
        setSideStrengths(barracksSideStrength);
    }
    // A block without a terrain shows no model, so none is made for it.
    if (typeCode == barkType && owner != nullptr) {
        auto bark = std::make_unique<TerrainModel>(owner, barkModel);
        bark->setTexturesEnabled(false);
        bark->setScale(barkModelWidth, 1.0f, barkModelWidth);
        setModel(std::move(bark));
    }
}

void BuildingBlock::init()
{
    Block::init();
    if (worldGameType() == GAME_TYPE_EDITOR) {
        addAction(BlockActionType::paint, paintActionName);
    }
}

void BuildingBlock::adaptToSite(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (typeCode != BlockType::cappedBuilding || terrain == nullptr) {
        return;
    }
    const Block* below = terrain->blockAt(x, y - 1, z);
    if (below != nullptr && below->kind == BlockKind::terrain) {
        // Relies on the four side faces having consecutive indices. On natural ground type 72
        // shows 33 on its sides and keeps 32 on top and bottom; with an empty cell below, nothing
        // changes.
        for (std::int32_t index = FaceIndex::minusX; index <= FaceIndex::plusZ; ++index) {
            getFace(index)->tile = cappedSideTileOnGround;
        }
    }
}
