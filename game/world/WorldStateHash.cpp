#include "game/world/WorldStateHash.h"

#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <bit>

void StateHasher::addByte(std::uint8_t value)
{
    state ^= value;
    state *= prime;
}

void StateHasher::addInt(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        addByte(static_cast<std::uint8_t>(bits >> shift));
    }
}

void StateHasher::addFloat(float value)
{
    addInt(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

void addBlockToStateHash(const Block& block, StateHasher& hasher)
{
    hasher.addInt(block.id);
    hasher.addByte(block.typeCode);
    hasher.addByte(block.kind);
    hasher.addByte(block.team);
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
    for (const BlockFace& face : block.getFaces()) {
        hasher.addByte(face.strength);
        hasher.addByte(face.tile);
        hasher.addByte(face.covered);
        hasher.addByte(static_cast<std::uint8_t>(face.moveCostPercent));
        hasher.addByte(static_cast<std::uint8_t>(face.speedPercent));
    }
    for (const std::unique_ptr<BlockAction>& action : block.getActions()) {
        hasher.addInt(action != nullptr ? action->type : -1);
    }
    addFaceLinksToStateHash(block, hasher);
}

void addFaceLinksToStateHash(const Block& block, StateHasher& hasher)
{
    for (const BlockFace& face : block.getFaces()) {
        for (std::int32_t slot = 0; slot < BlockFace::linkSlots; ++slot) {
            const BlockFace* other = face.getLink(slot);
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
    hasher.addInt(static_cast<std::int32_t>(list.size()));
    for (const Block* block : list) {
        hasher.addInt(block->id);
    }
}

void addCells(const std::vector<std::array<float, 3>>& queue, StateHasher& hasher)
{
    hasher.addInt(static_cast<std::int32_t>(queue.size()));
    for (const std::array<float, 3>& cell : queue) {
        for (float value : cell) {
            hasher.addFloat(value);
        }
    }
}

} // namespace

void addTerrainToStateHash(const Terrain& terrain, StateHasher& hasher)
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
    hasher.addInt(static_cast<std::int32_t>(terrain.fallingBlocks.size()));
    for (const Block* block : terrain.fallingBlocks) {
        addBlockToStateHash(*block, hasher);
    }
    for (const auto& [team, list] : terrain.blocksByTeam) {
        hasher.addInt(team);
        addIds(list, hasher);
    }
    for (const auto& [kind, list] : terrain.blocksByKind) {
        hasher.addInt(kind);
        addIds(list, hasher);
    }
    for (const auto& [type, block] : terrain.sharedInteriorBlocks) {
        hasher.addInt(type);
        hasher.addInt(block->id);
    }
    addCells(terrain.supportCheckQueue, hasher);
    addCells(terrain.liquidFlowQueue, hasher);
    addIds(deferredBlocks(), hasher);
    addPathsToStateHash(hasher);
}

void addPathsToStateHash(StateHasher& hasher)
{
    const std::vector<std::uint8_t>& bits = pathReservationBits();
    hasher.addInt(static_cast<std::int32_t>(bits.size()));
    for (std::uint8_t bit : bits) {
        hasher.addByte(bit);
    }
    const std::vector<TerrainPath*>& paths = livePaths();
    hasher.addInt(static_cast<std::int32_t>(paths.size()));
    for (const TerrainPath* path : paths) {
        hasher.addInt(path->getPathId());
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
        hasher.addInt(path->getPointCount());
        for (const TerrainPath::Point& point : path->getPoints()) {
            for (float value : point.cell) {
                hasher.addFloat(value);
            }
            for (float value : point.position) {
                hasher.addFloat(value);
            }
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
    StateHasher hasher;
    addTerrainToStateHash(terrain, hasher);
    return hasher.value();
}
