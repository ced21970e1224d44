/*
 * Folds a terrain's simulated state into one 64-bit number, so two peers or two runs can be
 * compared by a single value. terrainStateHash starts a fresh StateHasher and hands it through the
 * sections in turn; each section walks its part of the state and feeds bytes, ints and floats. The
 * result depends on the sequence, so adding, dropping or moving one feed changes the hash of the
 * same terrain, and peers must run the same sequence. Objects go in by id, not by address, since
 * addresses differ between processes. Some of the state (power records, paths, deferred blocks) is
 * process-wide and not held by the terrain.
 */
#include "game/world/WorldStateHash.h"

#include "game/world/ActiveBlock.h"
#include "game/world/Block.h"
#include "game/world/BlockPower.h"
#include "game/world/BlockStructure.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"
#include "game/world/TerrainPath.h"
#include "game/world/TurretBlock.h"

#include <algorithm>
#include <bit>

void StateHasher::addByte(std::uint8_t value)
{
    // The xor comes before the multiplication, which is what makes this FNV-1a and not FNV-1. The
    // product wraps modulo 2^64, well defined for an unsigned type. Each step multiplies all that
    // came before, so from the starting state the bytes 1, 2 and 2, 1 give different results.
    state ^= value;
    state *= prime;
}

void StateHasher::addInt(std::int32_t value)
{
    // Shifting an unsigned copy takes the bytes from the value and not from memory, so the host's
    // byte order has no effect. 0x01020304 goes in as 04, 03, 02, 01, and -1 as four FF bytes.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        addByte(static_cast<std::uint8_t>(bits >> shift));
    }
}

void StateHasher::addFloat(float value)
{
    // No rounding or tolerance: a difference in the last bit of a float changes the hash. 1.0f has
    // the bits 0x3F800000 and goes in as 00, 00, 80, 3F.
    addInt(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

void addBlockToStateHash(const Block& block, StateHasher& hasher)
{
    // A new field that the simulation reads belongs in this sequence, otherwise peers can drift
    // apart in it without their hashes showing it.
    hasher.addInt(block.id);
    hasher.addByte(block.typeCode);
    hasher.addByte(block.kind);
    hasher.addByte(block.team);
    // The cast keeps the low eight bits, so a player of -1 goes in as 255.
    hasher.addByte(static_cast<std::uint8_t>(block.player));
    hasher.addByte(block.race);
    hasher.addByte(block.stateCode);
    hasher.addByte(block.removed);
    hasher.addByte(block.marked);
    hasher.addByte(block.active);
    hasher.addByte(block.falling);
    hasher.addByte(block.shared);
    hasher.addByte(block.facesVisible);
    hasher.addByte(block.lightPasses);
    hasher.addByte(block.seeThrough);
    hasher.addByte(block.disabled);
    hasher.addByte(block.liquid);
    hasher.addByte(block.liquidContact);
    hasher.addByte(block.replaceOnPlace);
    hasher.addByte(block.weight);
    hasher.addByte(block.dead ? 1 : 0);
    hasher.addByte(block.indestructible ? 1 : 0);
    hasher.addInt(block.gridX);
    hasher.addInt(block.gridY);
    hasher.addInt(block.gridZ);
    hasher.addInt(block.lastUpdatedTurn);
    hasher.addFloat(block.hp);
    hasher.addFloat(block.maxHp);
    hasher.addFloat(block.damageMultiplier);
    hasher.addFloat(block.damageOffset);
    hasher.addFloat(block.cornerX);
    hasher.addFloat(block.cornerY);
    hasher.addFloat(block.cornerZ);
    hasher.addFloat(block.fallVelocity);
    hasher.addFloat(block.height);
    // A face's shade and light are not fed here; addActiveLightPowerToStateHash takes them in a
    // pass of its own.
    for (const BlockFace& face : block.getFaces()) {
        hasher.addByte(face.strength);
        hasher.addByte(face.tile);
        hasher.addByte(face.covered);
        hasher.addByte(static_cast<std::uint8_t>(face.moveCostPercent));
        hasher.addByte(static_cast<std::uint8_t>(face.speedPercent));
    }
    for (const std::unique_ptr<BlockAction>& action : block.getActions()) {
        // A null action still feeds -1 and so keeps its place: null then type 5 feeds -1, 5, while
        // type 5 then null feeds 5, -1.
        hasher.addInt(action != nullptr ? action->type : -1);
    }
    addFaceLinksToStateHash(block, hasher);
}

void addFaceLinksToStateHash(const Block& block, StateHasher& hasher)
{
    for (const BlockFace& face : block.getFaces()) {
        for (std::int32_t slot = 0; slot < BlockFace::linkSlots; ++slot) {
            const BlockFace* other = face.getLink(slot);
            // A link to a face that has no block counts as an empty slot. The -1 is fed before
            // moving on, so a link that shifts from slot 0 to slot 1 changes the hash.
            if (other == nullptr || other->block == nullptr) {
                hasher.addInt(-1);
                continue;
            }
            hasher.addInt(other->block->id);
            hasher.addByte(other->index);
        }
    }
}

namespace {

void addIds(const std::vector<Block*>& list, StateHasher& hasher)
{
    // The length goes first so that neighbouring lists cannot run together: {1, 2} and {3} feed 2,
    // 1, 2, 1, 3, while {1} and {2, 3} feed 1, 1, 2, 2, 3. Entries must not be null, as each is
    // dereferenced.
    hasher.addInt(static_cast<std::int32_t>(list.size()));
    for (const Block* block : list) {
        hasher.addInt(block->id);
    }
}

void addCells(const std::vector<std::array<float, 3>>& queue, StateHasher& hasher)
{
    // Entries keep their queue order, so two queues holding the same cells in a different order
    // hash differently.
    hasher.addInt(static_cast<std::int32_t>(queue.size()));
    for (const std::array<float, 3>& cell : queue) {
        for (float value : cell) {
            hasher.addFloat(value);
        }
    }
}

} // namespace

void addTerrainCellsToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    hasher.addFloat(terrain.sizeX);
    hasher.addFloat(terrain.sizeY);
    hasher.addFloat(terrain.sizeZ);
    hasher.addInt(terrain.getBuildStage());
    hasher.addByte(terrain.changed ? 1 : 0);
    for (float value : terrain.getPlayableArea()) {
        hasher.addFloat(value);
    }
    hasher.addByte(terrain.isPlayableAreaTweening() ? 1 : 0);
    hasher.addByte(terrain.neutralBlocksDamageable ? 1 : 0);
    hasher.addByte(terrain.neverFall ? 1 : 0);
    // Cells in grid order: x, then y, then z.
    const std::int32_t w = terrain.gridWidth();
    const std::int32_t h = terrain.gridHeight();
    const std::int32_t d = terrain.gridDepth();
    for (std::int32_t x = 0; x < w; ++x) {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t z = 0; z < d; ++z) {
                const Block* block = terrain.blockAt(x, y, z);
                // An empty cell still feeds a value, so a block that stands one cell further along
                // gives another sequence.
                if (block == nullptr) {
                    hasher.addInt(-1);
                } else if (block->shared != 0) {
                    // A shared block stands in many cells: its id alone marks them.
                    hasher.addInt(block->id);
                } else {
                    addBlockToStateHash(*block, hasher);
                }
            }
        }
    }
    addIds(terrain.activeBlocks, hasher);
    // The walk above meets only blocks that a cell holds, so the falling list is fed with full
    // fields and not by id alone.
    hasher.addInt(static_cast<std::int32_t>(terrain.fallingBlocks.size()));
    for (const Block* block : terrain.fallingBlocks) {
        addBlockToStateHash(*block, hasher);
    }
    // The key goes in before its list, so a block that moves from one team's list to another
    // changes the hash. The container must iterate in the same order on every peer.
    for (const auto& [team, list] : terrain.blocksByTeam) {
        hasher.addInt(team);
        addIds(list, hasher);
    }
    for (const auto& [kind, list] : terrain.blocksByKind) {
        hasher.addInt(kind);
        addIds(list, hasher);
    }
    // Only the type and id of these blocks are fed here, in line with the cell walk, which gives
    // shared blocks by id alone.
    for (const auto& [type, block] : terrain.sharedInteriorBlocks) {
        hasher.addInt(type);
        hasher.addInt(block->id);
    }
    addCells(terrain.supportCheckQueue, hasher);
    addCells(terrain.liquidFlowQueue, hasher);
    // This list belongs to the process and not to the terrain, so blocks still waiting for
    // deletion count in the hash of whichever terrain is passed.
    addIds(deferredBlocks(), hasher);
}

const std::vector<TerrainStateSection>& terrainStateSections()
{
    // Built on the first call and constant afterwards. The order of the entries is part of the
    // hash; the names are not fed and can change freely. The paths entry needs a lambda because
    // addPathsToStateHash takes no terrain.
    static const std::vector<TerrainStateSection> sections {
        { "cells", &addTerrainCellsToStateHash },
        { "power and light", &addActiveLightPowerToStateHash },
        { "dynamics", &addDynamicsToStateHash },
        { "face add-ons", &addFaceAddOnsToStateHash },
        { "paths", [](const Terrain&, StateHasher& hasher) { addPathsToStateHash(hasher); } },
        { "turrets", &addTurretsToStateHash },
        { "special blocks", &addSpecialBlocksToStateHash },
        { "battlefield", &addBattlefieldToStateHash },
        { "turret kinds", &addTurretKindsToStateHash },
        { "utility blocks", &addUtilityBlocksToStateHash },
    };
    return sections;
}

void addTerrainToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    for (const TerrainStateSection& section : terrainStateSections()) {
        // One hasher runs through all the sections, so a difference in an early one alters
        // everything after it. To find which section differs, feed each into a StateHasher of its
        // own and compare those values.
        section.feed(terrain, hasher);
    }
}

void addTurretsToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    for (const Block* block : terrain.activeBlocks) {
        // The acting-block list also holds other kinds of block, and those are passed over without
        // feeding anything. The turrets therefore follow the order of that list.
        const auto* turret = dynamic_cast<const TurretBlock*>(block);
        if (turret == nullptr) {
            continue;
        }
        hasher.addInt(turret->id);
        hasher.addByte(turret->facing);
        hasher.addByte(turret->stateCode);
        hasher.addInt(turret->ammoLeft);
        hasher.addInt(turret->turnsSinceSearch);
        hasher.addByte(turret->firing ? 1 : 0);
        // The order inside the braces is the order fed, so swapping two names changes the hash.
        for (float value :
            { turret->aimElevation, turret->aimHeading, turret->idleElevationTimer, turret->idleElevation,
                turret->idleHeadingTimer, turret->idleHeading, turret->elevation, turret->heading }) {
            hasher.addFloat(value);
        }
        for (float value : turret->lastAimPoint) {
            hasher.addFloat(value);
        }
        for (float value : turret->muzzlePoint) {
            hasher.addFloat(value);
        }
        // Targets are told apart by character id, with -1 for none. Peers must therefore give the
        // same unit the same id.
        hasher.addInt(turret->getTargetUnit() != nullptr ? turret->getTargetUnit()->characterId() : -1);
        hasher.addInt(turret->getForcedTarget() != nullptr ? turret->getForcedTarget()->characterId() : -1);
    }
}

namespace {

void addPowerRecord(const BlockPower& record, StateHasher& hasher)
{
    // A record without a block feeds -1 in place of the id, and its amounts still follow.
    hasher.addInt(record.block != nullptr ? record.block->id : -1);
    hasher.addByte(record.firstPass);
    hasher.addFloat(record.demand);
    hasher.addFloat(record.supplied);
    hasher.addFloat(record.supply);
    hasher.addFloat(record.boost);
}

void addActiveBlock(const Block& block, StateHasher& hasher)
{
    hasher.addInt(block.id);
    // The static_cast below does no check at run time: it relies on isActive() being true only for
    // objects that really are an ActiveBlock. A block that is not active feeds its id and skips
    // these fields.
    if (block.isActive()) {
        const auto& acting = static_cast<const ActiveBlock&>(block);
        hasher.addFloat(acting.activeTime);
        hasher.addFloat(acting.nextTriggerTime);
        hasher.addInt(acting.triggerCount);
        hasher.addInt(acting.stackRevisionSeen);
        hasher.addFloat(acting.stunTime);
        hasher.addByte(acting.autoTrigger ? 1 : 0);
        hasher.addFloat(acting.triggerInterval);
        hasher.addInt(acting.maxTriggers);
        hasher.addFloat(acting.stackBonusFactor);
        hasher.addInt(acting.stackGroup);
        hasher.addInt(acting.maxStackHeight);
    }
    if (const BlockPower* record = block.getPower()) {
        addPowerRecord(*record, hasher);
    } else {
        // Stands for a block without a power record, so gaining or losing one shows in the hash.
        hasher.addInt(-1);
    }
    // The kind alone decides this cast, so a block marked powerGrid must be a PowerGridBlock.
    if (block.kind == BlockKind::powerGrid) {
        const auto& grid = static_cast<const PowerGridBlock&>(block);
        hasher.addFloat(grid.boostTotal);
        hasher.addFloat(grid.productionTimer);
        hasher.addFloat(grid.productionInterval);
        hasher.addFloat(grid.productionAmount);
        hasher.addByte(grid.producing);
        hasher.addFloat(grid.stock);
        hasher.addInt(grid.rangeX);
        hasher.addInt(grid.rangeY);
        hasher.addInt(grid.rangeZ);
        hasher.addInt(grid.techBonus);
        hasher.addFloat(grid.modelTurn);
        hasher.addFloat(grid.animationStart);
    }
}

} // namespace

void addActiveLightPowerToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    // Both revisions are counters of the process, so two terrains with equal blocks still hash
    // differently if the counters have moved on in between.
    hasher.addInt(stackRevision());
    hasher.addInt(powerRevision());
    hasher.addInt(static_cast<std::int32_t>(terrain.activeBlocks.size()));
    for (const Block* block : terrain.activeBlocks) {
        addActiveBlock(*block, hasher);
    }
    // The records of this terrain's blocks (and of blocks in none), in list order.
    std::int32_t records = 0;
    for (const BlockPower* record : powerRecords()) {
        // The record list is shared by all terrains. A record whose block stands in another
        // terrain is left out, so that a second terrain's blocks do not disturb this hash.
        if (record->block == nullptr || record->block->terrain == &terrain || record->block->terrain == nullptr) {
            addPowerRecord(*record, hasher);
            ++records;
        }
    }
    // The count follows the records because it is known only after the filter: of three records
    // with one in another terrain, two are fed and then the number 2.
    hasher.addInt(records);
    // The pools are not filtered by terrain; each one goes in with its key.
    for (const auto& [key, pool] : powerPools()) {
        hasher.addInt(key);
        hasher.addFloat(pool.supply);
        hasher.addFloat(pool.used);
        hasher.addFloat(pool.demand);
    }
    hasher.addInt(static_cast<std::int32_t>(terrain.terrainLights.size()));
    for (const TerrainLight* light : terrain.terrainLights) {
        for (float value : light->cell) {
            hasher.addFloat(value);
        }
        hasher.addByte(light->axisFlag);
        hasher.addFloat(light->intensity);
        hasher.addFloat(light->radius);
        hasher.addFloat(light->falloff);
        hasher.addByte(light->needsRespread);
        hasher.addInt(light->direction);
        // The number of contributions is fed per light, so a record passing from one light to the
        // next cannot leave the sequence unchanged.
        hasher.addInt(static_cast<std::int32_t>(light->contributions.size()));
        for (const std::array<float, 4>& record : light->contributions) {
            for (float value : record) {
                hasher.addFloat(value);
            }
        }
    }
    for (const TerrainCellRecord& record : terrain.cellRecords) {
        hasher.addFloat(record.light);
    }
    terrain.forEachBlockInGridOrder([&](const Block& block) {
        // The return leaves only this call of the lambda; the grid walk goes on with the next
        // block. The faces of shared blocks are thus left out of the light state.
        if (block.shared != 0) {
            return;
        }
        for (const BlockFace& face : block.getFaces()) {
            hasher.addByte(face.shaded);
            hasher.addFloat(face.light);
        }
    });
    for (const Block* block : terrain.fallingBlocks) {
        for (const BlockFace& face : block->getFaces()) {
            hasher.addByte(face.shaded);
            hasher.addFloat(face.light);
        }
    }
    // The cells still waiting are simulation state too: two terrains with equal light now but
    // different waiting cells would part later.
    hasher.addInt(static_cast<std::int32_t>(terrain.dirtyLightCells.size()));
    for (const std::array<std::int32_t, 3>& cell : terrain.dirtyLightCells) {
        for (std::int32_t value : cell) {
            hasher.addInt(value);
        }
    }
}

void addDynamicsToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    hasher.addByte(terrain.paused ? 1 : 0);
    hasher.addInt(static_cast<std::int32_t>(terrain.drainQueue.size()));
    for (const std::array<float, 4>& entry : terrain.drainQueue) {
        for (float value : entry) {
            hasher.addFloat(value);
        }
    }
    // Structures in the order their first block is met; a short list, searched in order.
    std::vector<const BlockStructure*> structures;
    // Collects each structure once, at the first of its blocks met; blocks of A, B, A give A, B.
    // The pointers serve only to recognise a repeat, and the order comes from the walk, so it does
    // not depend on addresses.
    auto meet = [&structures](const Block* block) {
        if (block != nullptr && block->structure != nullptr
            && std::find(structures.begin(), structures.end(), block->structure) == structures.end()) {
            structures.push_back(block->structure);
        }
    };
    terrain.forEachBlockInGridOrder([&](const Block& block) { meet(&block); });
    // Comes after the grid walk, so a structure with blocks in both keeps the place its grid block
    // gave it, and only those met nowhere in the grid are added here.
    for (const Block* block : terrain.fallingBlocks) {
        meet(block);
    }
    hasher.addInt(static_cast<std::int32_t>(structures.size()));
    for (const BlockStructure* structure : structures) {
        hasher.addInt(structure->structureId);
        hasher.addInt(structure->kind);
        hasher.addInt(structure->team);
        hasher.addInt(structure->player);
        for (float value : structure->gridAnchor) {
            hasher.addFloat(value);
        }
        for (float value : structure->size) {
            hasher.addFloat(value);
        }
        hasher.addByte(structure->falling);
        hasher.addByte(structure->fallsAsOne);
        hasher.addByte(structure->sharedHitPoints);
        hasher.addFloat(structure->hp);
        hasher.addFloat(structure->maxHp);
        hasher.addInt(structure->dead);
        hasher.addInt(structure->getBlockCount());
        for (const WeakPointer<Block>& member : structure->members) {
            // Members are weak pointers, so one may have gone. It then feeds -1 and keeps its
            // place in the list.
            const Block* block = member.get();
            hasher.addInt(block != nullptr ? block->id : -1);
        }
    }
}

void addPathsToStateHash(StateHasher& hasher)
{
    // The reservation bits and the paths are process-wide, which is why no terrain is passed.
    const std::vector<std::uint8_t>& bits = pathReservationBits();
    hasher.addInt(static_cast<std::int32_t>(bits.size()));
    for (std::uint8_t bit : bits) {
        hasher.addByte(bit);
    }
    const std::vector<TerrainPath*>& paths = livePaths();
    hasher.addInt(static_cast<std::int32_t>(paths.size()));
    // The path id comes from the engine objects' unique-id counter, which differs between peers
    // whose interfaces made other objects: it only tells whether a path was planned again, so it
    // stays out.
    for (const TerrainPath* path : paths) {
        hasher.addByte(path->failed);
        hasher.addByte(path->finished);
        hasher.addByte(path->partial);
        hasher.addInt(path->movementMode);
        for (float value : path->getClaimedCell()) {
            hasher.addFloat(value);
        }
        hasher.addInt(path->getCurrentIndex());
        hasher.addFloat(path->getFraction());
        hasher.addFloat(path->getTravelled());
        hasher.addFloat(path->getTotalLength());
        hasher.addInt(path->swimDipCount);
        hasher.addInt(path->swimDipPause);
        // The count keeps the points of one path apart from the fields of the next.
        hasher.addInt(path->getPointCount());
        for (const TerrainPath::Point& point : path->getPoints()) {
            for (float value : point.cell) {
                hasher.addFloat(value);
            }
            for (float value : point.position) {
                hasher.addFloat(value);
            }
            // A point names its block by id, so the hash needs no live block behind it.
            hasher.addInt(point.blockId);
            hasher.addByte(point.faceIndex);
            hasher.addInt(point.addOnType);
            hasher.addFloat(point.cumulative);
            hasher.addFloat(point.length);
        }
    }
}

std::uint64_t terrainStateHash(const Terrain& terrain)
{
    // A fresh hasher for each call: with no change of state in between, two calls return the same
    // value.
    StateHasher hasher;
    addTerrainToStateHash(terrain, hasher);
    return hasher.value();
}
