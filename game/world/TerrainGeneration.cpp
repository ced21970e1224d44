// Terrain generation: the natural columns of a terrain map, shared interior blocks, trees and
// mineral cubes, then faces, column shade and power once for the whole grid.
//
// Determinism. The seed and a picked map type come from generator B, in that order; heights,
// spots and tree kinds from the map's own generator; tree shapes from B in spot order. Block
// tints draw from generator A and feed nothing simulated. Every walk runs x outer, z inner.
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockStructure.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainMap.h"
#include "game/world/TreeStructure.h"
#include "game/world/WorldHooks.h"

#include <array>
#include <memory>

namespace {

// The map types a random battlefield picks from.
constexpr std::array<std::int32_t, 3> randomMapTypes { 6, 4, 15 };
// Levels every column gets whatever its height.
constexpr std::int32_t minimumColumn = 2;
// More players than this make every resource spot of a long map get a twin.
constexpr std::int32_t twinSpotPlayers = 2;
constexpr float fullCell = 50.0f;
// A liquid cell next to a mineral cube becomes the solid block of a slightly higher column.
constexpr float mineralHeightStep = 0.1f;
// Far more steps than any map needs before its column turns solid.
constexpr std::int32_t mineralSearchLimit = 10000;
constexpr std::int32_t mineralCube = BlockType::rareMineralDeposit;

bool enclosedNeighbour(const Block* block)
{
    return block != nullptr && block->height >= fullCell && block->facesVisible != 0;
}

} // namespace

void Terrain::generate(std::int32_t mapType, std::int32_t seed)
{
    if (isBuilt() || !hasGrid()) {
        return;
    }
    if (seed < 0) {
        seed = syncedRandomInt(0, TerrainMap::maxDrawnSeed);
    }
    buildStage = initialBuildStage;
    if (mapType < 0) {
        mapType = randomMapTypes[static_cast<std::size_t>(syncedRandomInt(0, 2))];
    }
    const std::int32_t width = gridWidth();
    const std::int32_t height = gridHeight();
    const std::int32_t depth = gridDepth();
    if (map == nullptr) {
        map = std::make_unique<TerrainMap>(mapType, seed);
        if (worldIsMultiplayerGame() && battlefieldPlayerCount() > twinSpotPlayers) {
            map->playerFactor = 2;
        }
        map->generate(width, depth);
    }

    // The natural columns, laid out at stage 2 (no checks, events or bookkeeping).
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t z = 0; z < depth; ++z) {
            const float h = map->getHeight(x, z);
            std::int32_t n = truncateToInt(h);
            if (n < minimumColumn) {
                n = minimumColumn;
            } else if (n >= height - 2) {
                n = height - 3;
                if (n < 1) {
                    continue;
                }
            }
            // A grid lower than the two forced levels holds what fits.
            n = std::min(n, height);
            for (std::int32_t y = 0; y < n; ++y) {
                std::unique_ptr<Block> made(map->createBlockAt(this, x, y, z, h));
                if (made == nullptr) {
                    continue;
                }
                Block* block = placeBlock(made.get(), x, y, z);
                if (block == nullptr) {
                    // Refused: the block is deleted with `made`.
                    continue;
                }
                made.release();
                if (y == 0) {
                    block->indestructible = true;
                }
                shareEnclosedNeighbour(block, x, y, z);
            }
        }
    }
    if (loadingSnapshot) {
        // The snapshot's loader goes on from the natural columns.
        return;
    }
    buildStage = buildStageAdditions;
    growTrees();
    placeMineralCubes();
    buildStage = buildStageLive;
    buildFacesAndShade();
    refreshPower();
}

void Terrain::shareEnclosedNeighbour(Block* block, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (x <= 0 || block->kind != BlockKind::terrain || block->facesVisible == 0 || block->height < fullCell) {
        return;
    }
    const std::int32_t lx = x - 1;
    Block* left = blockAt(lx, y, z);
    if (left == nullptr || left->kind != BlockKind::terrain || left->shared != 0) {
        return;
    }
    if (showBottomFaces && y == 0) {
        return;
    }
    if (showOuterWalls && (lx == 0 || lx == gridWidth() - 1 || z == 0 || z == gridDepth() - 1)) {
        return;
    }
    // Every other neighbour of the left block is a full, drawn block (the new block is its +x).
    if ((y > 0 && !enclosedNeighbour(blockAt(lx, y - 1, z))) || !enclosedNeighbour(blockAt(lx, y + 1, z))
        || (lx >= 1 && !enclosedNeighbour(blockAt(lx - 1, y, z)))
        || (z < gridDepth() - 1 && !enclosedNeighbour(blockAt(lx, y, z + 1)))
        || (z >= 1 && !enclosedNeighbour(blockAt(lx, y, z - 1)))) {
        return;
    }
    Block* shared = sharedInteriorBlock(left->typeCode);
    if (shared == nullptr) {
        return;
    }
    removeBlock(left);
    // Deleted at once: nothing else knows the block yet.
    left->remove(false);
    setCell(shared, lx, y, z);
}

void Terrain::growTrees()
{
    const std::int32_t height = gridHeight();
    for (const std::array<float, 2>& spot : map->treeSpots) {
        const std::int32_t x = truncateToInt(spot[0]);
        const std::int32_t z = truncateToInt(spot[1]);
        Block* surface = findBlockBelow(x, height, z);
        if (surface == nullptr || surface->isLiquid()) {
            continue;
        }
        const std::int32_t kind = map->getTreeKind(surface, map->getHeight(surface->gridX, surface->gridZ));
        if (kind < 0) {
            continue;
        }
        auto tree = std::make_unique<TreeStructure>(this, kind);
        generateTreeShape(*tree);
        TreeStructure* placed = tree.release();
        // Placed, the tree belongs to the world; refused, it goes with its blocks (deferred).
        if (placeStructure(placed, x, surface->gridY + 1, z) == nullptr) {
            placed->destroyWithBlocks();
        }
    }
}

void Terrain::placeMineralCubes()
{
    const std::int32_t height = gridHeight();
    for (const std::array<float, 2>& spot : map->resourceSpots) {
        const std::int32_t x = truncateToInt(spot[0]);
        const std::int32_t z = truncateToInt(spot[1]);
        std::int32_t top = -1;
        for (std::int32_t y = height - 1; y >= 0; --y) {
            const Block* block = blockAt(x, y, z);
            if (block != nullptr && block->kind != BlockKind::tree) {
                top = y;
                break;
            }
        }
        if (top < 0) {
            continue;
        }
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            for (std::int32_t dz = -1; dz <= 1; ++dz) {
                const std::int32_t cx = x + dx;
                const std::int32_t cz = z + dz;
                for (std::int32_t cy = 0; cy < height; ++cy) {
                    Block* block = blockAt(cx, cy, cz);
                    if (block == nullptr) {
                        continue;
                    }
                    if (cy <= top) {
                        if (block->isLiquid() || block->typeCode == BlockType::ice) {
                            block = solidReplacement(cx, cy, cz);
                        }
                        if (block != nullptr) {
                            block->indestructible = true;
                        }
                    } else if (block->kind == BlockKind::tree && block->structure != nullptr) {
                        block->structure->destroyWithBlocks();
                    }
                }
            }
        }
        if (blockAt(x, top, z) != nullptr) {
            createBlockAt(mineralCube, x, top + 1, z, 0, -1);
        }
    }
}

Block* Terrain::solidReplacement(std::int32_t x, std::int32_t y, std::int32_t z)
{
    float g = map->getHeight(x, z);
    for (std::int32_t step = 0; step < mineralSearchLimit; ++step) {
        g += mineralHeightStep;
        std::unique_ptr<Block> candidate(map->createBlockAt(this, x, y, z, g));
        if (candidate == nullptr) {
            // No block: the cell stays as it is.
            return blockAt(x, y, z);
        }
        if (candidate->isLiquid() || candidate->typeCode == BlockType::ice) {
            // Rejected candidates are deleted with `candidate`.
            continue;
        }
        if (Block* placed = replaceCellWithBlock(candidate.get(), x, y, z)) {
            candidate.release();
            return placed;
        }
        return blockAt(x, y, z);
    }
    logMessage("Terrain::solidReplacement - no solid block for cell %d %d %d; the cell is kept", x, y, z);
    return blockAt(x, y, z);
}

void Terrain::buildFacesAndShade()
{
    const std::int32_t width = gridWidth();
    const std::int32_t height = gridHeight();
    const std::int32_t depth = gridDepth();
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t z = 0; z < depth; ++z) {
            for (std::int32_t y = 0; y < height; ++y) {
                if (blockAt(x, y, z) != nullptr) {
                    updateFacesAround(x, y, z);
                }
            }
            updateColumnShade(x, z, nullptr);
        }
    }
}

void Terrain::recoverFromBuildError()
{
    battlefieldAlert("There was an error building this area.", BATTLEFIELD_ALERT_LEVEL);
    if (isBuilt()) {
        return;
    }
    if (!hasGrid()) {
        const std::array<std::int32_t, 3> size = battlefieldGridSize();
        createGrid(size[0], size[1], size[2]);
    }
    loadingSnapshot = false;
    generate(-1, -1);
}

std::int32_t Terrain::naturalTypeCodeAt(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    if (map == nullptr || !isCellInside(x, y, z)) {
        return 0;
    }
    const std::int32_t code = map->getBlockType(x, y, z, map->getHeight(x, z));
    return code == TerrainMap::airCode ? 0 : code;
}

std::int32_t Terrain::mapTypeOfTerrain() const
{
    return map != nullptr ? map->getType() : -1;
}

std::int32_t Terrain::mapSeedOfTerrain() const
{
    return map != nullptr ? static_cast<std::int32_t>(map->getSeed()) : 0;
}
