// The battlefield's build in the per-turn full-state hash: the map, and the trees' and the
// barracks' own fields (the structures' common fields are hashed with the world dynamics).
#include "game/data/GameCurrencyAmount.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainMap.h"
#include "game/world/TreeStructure.h"
#include "game/world/WorldStateHash.h"

#include <algorithm>
#include <vector>

namespace {

// The count goes in before the coordinates because addMap hashes two lists back to back. Without
// it, a spot moved from the end of resourceSpots to the front of treeSpots would feed the same
// floats and go unnoticed.
void addSpots(const std::vector<std::array<float, 2>>& spots, StateHasher& hasher)
{
    hasher.addInt(static_cast<std::int32_t>(spots.size()));
    for (const auto& spot : spots) {
        hasher.addFloat(spot[0]);
        hasher.addFloat(spot[1]);
    }
}

void addMap(const TerrainMap& map, StateHasher& hasher)
{
    hasher.addInt(map.getType());
    hasher.addFloat(map.getSeed());
    hasher.addInt(map.getWidth());
    hasher.addInt(map.getDepth());
    hasher.addInt(map.climate);
    hasher.addInt(map.playerFactor);
    const RandomGenerator& own = map.getGenerator();
    // These five words are the generator's whole state, so peers that drew a different number of
    // values differ here even while their maps still look alike. The cast only fits the unsigned
    // word to addInt.
    for (std::uint32_t word : { own.x1, own.x2, own.x3, own.x4, own.carry }) {
        hasher.addInt(static_cast<std::int32_t>(word));
    }
    addSpots(map.resourceSpots, hasher);
    addSpots(map.treeSpots, hasher);
}

void addTree(const TreeStructure& tree, StateHasher& hasher)
{
    hasher.addInt(tree.structureId);
    hasher.addInt(tree.variant);
    hasher.addInt(tree.trunkHeight);
    hasher.addFloat(tree.trunkScale);
    hasher.addInt(tree.crownTop);
    hasher.addInt(tree.crownBottom);
    hasher.addInt(tree.crownRadius);
}

void addBarracks(const Barracks& barracks, StateHasher& hasher)
{
    hasher.addInt(barracks.structureId);
    hasher.addInt(barracks.level);
    hasher.addInt(barracks.maxLevel);
    hasher.addInt(barracks.race);
    hasher.addInt(barracks.levelCostBase);
    hasher.addInt(barracks.upgradeCost->get("minerals"));
    const Block* door = barracks.getDoorBlock();
    hasher.addInt(door != nullptr ? door->id : -1);
}

} // namespace

void addBattlefieldToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    const TerrainMap* map = terrain.getMap();
    // The presence byte keeps a terrain without a map distinct from one with a map.
    hasher.addByte(map != nullptr ? 1 : 0);
    if (map != nullptr) {
        addMap(*map, hasher);
    }
    // Structures in the order their first block is met; a short list, searched in order.
    std::vector<const BlockStructure*> met;
    // The walk order decides the order of the hashed data, so it must be the same on every peer.
    // Pointers are only compared here; hashing them would differ between processes.
    terrain.forEachBlockInGridOrder([&](const Block& block) {
        if (block.structure == nullptr || std::find(met.begin(), met.end(), block.structure) != met.end()) {
            return;
        }
        // Structures of other kinds are noted as well, though they add nothing below, so their
        // further blocks skip the casts.
        met.push_back(block.structure);
        if (const auto* tree = dynamic_cast<const TreeStructure*>(block.structure)) {
            addTree(*tree, hasher);
        } else if (const auto* barracks = dynamic_cast<const Barracks*>(block.structure)) {
            addBarracks(*barracks, hasher);
        }
    });
}
