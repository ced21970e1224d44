/*
 * Sets up a tree block from its type code: hit points, face tiles and, for trunks, a model that is
 * made only when a terrain is given.
 */
#include "game/world/TreeBlock.h"

#include "game/world/TerrainModel.h"

namespace {
constexpr std::uint8_t barkTile = 14;
constexpr std::uint8_t leafTile = 15;
constexpr std::uint8_t snowTopTile = 8;
constexpr std::uint8_t snowSideTile = 11;
} // namespace

TreeBlock::TreeBlock(Terrain* owner, std::int32_t typeCode_)
    : Block(owner, typeCode_)
{
    kind = BlockKind::tree;
    const std::int32_t code = typeCode;
    // The test relies on the four trunk codes being consecutive, 45 to 48; any other code is
    // treated as leaves, with 40 hit points instead of 100.
    const bool trunk = code >= barkTrunk && code <= birchBase;
    hp = trunk ? trunkHitPoints : leafHitPoints;
    maxHp = hp;
    if (trunk) {
        setFaceTiles(barkTile, barkTile, barkTile);
        if (owner != nullptr) {
            const bool birch = code == birchTrunk || code == birchBase;
            setModel(std::make_unique<TerrainModel>(owner, birch ? "tree_birch.pmb2" : "tree_bark.pmb2"));
        }
    } else if (code == snowyLeaves) {
        setFaceTiles(snowTopTile, leafTile, snowSideTile);
    } else {
        setFaceTiles(leafTile, leafTile, leafTile);
    }
}

bool TreeBlock::canPlaceAt(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*z*/)
{
    return true;
}
