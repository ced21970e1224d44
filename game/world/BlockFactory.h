// BlockFactory: `createBlock`, the one function that makes every block from its one-byte type
// code, and the block description the catalogue reads from a throw-away block.
//
// The type code selects the class by a fixed table. Rows of classes that are not built yet
// stay unwired: their codes give none, with one logged line per code. Codes outside 20-145
// and the codes 29-31, 66-71, 82 and 138 give none.
#pragma once

#include "game/data/BuildableObject.h"

#include <cstdint>
#include <memory>
#include <optional>

class Block;
class Terrain;

// The classes of the factory table.
enum class BlockClass : std::uint8_t {
    none,
    terrain,
    barracksTurret,
    light,
    powerGrid,
    item,
    tree,
    resource,
    turret,
    flameThrowerTurret,
    archingTurret,
    power,
    food,
    bomb,
    unitSpawn,
    area,
    unitReaction,
    multiHitTurret,
    chargeUp,
    orbitalLaserTurret,
    unitSpawnLocation,
    targetLight,
    flare,
    lookout,
    storage,
    killAll,
    building,
};

// The class the table gives a type code (none outside 20-145 and for the gaps).
BlockClass blockClassOf(std::int32_t typeCode);
// Whether the factory makes blocks of the class yet.
bool isBlockClassWired(BlockClass blockClass);

// A new block of the type for the team and player, not placed, owned by the caller; none for
// a code the factory makes nothing of. Without a terrain the block gets no id.
std::unique_ptr<Block> createBlock(Terrain* terrain, std::int32_t typeCode, std::int32_t team, std::int32_t player);

// What the catalogue's description reads of a block of the type: from a throw-away block made
// without a terrain; nothing where the factory makes no block.
std::optional<BlockDescriptionFacts> describeBlockType(std::int32_t typeCode);
// Installs describeBlockType as the catalogue's description source.
void installBlockDescriptionSource();
// Forgets which unwired codes were logged already. For the world reset.
void resetBlockFactoryLog();
