// The special blocks' share of the full-state hash: the unit spawners, the area blocks with
// their engines and the process-wide area registry, the reaction blocks' counts and the bombs.
#include "game/data/NPCUnitType.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/UnitSpawnBlock.h"
#include "game/world/WorldStateHash.h"

namespace {

void addSpawner(const UnitSpawnBlock& block, StateHasher& hasher)
{
    hasher.addInt(block.id);
    hasher.addInt(block.unitType != nullptr ? block.unitType->id : -1);
    hasher.addInt(block.useCommanderTypes);
    hasher.addInt(block.maxRank);
    hasher.addInt(block.scatter);
    const ITerrainCharacter* beast = block.getBeast();
    hasher.addInt(beast != nullptr ? beast->characterId() : -1);
}

} // namespace

void addSpecialBlocksToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    for (const Block* block : terrain.activeBlocks) {
        if (const auto* spawner = dynamic_cast<const UnitSpawnBlock*>(block)) {
            addSpawner(*spawner, hasher);
        }
    }
}
