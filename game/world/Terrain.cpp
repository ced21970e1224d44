/*
 * Holds the world as a dense grid of block pointers, with the blocks also listed by chunk, team,
 * kind and activity. placeBlock() checks and indexes a block and lets moveBlockToCell() write the
 * cell and chunk list; removeBlockAt() and removeBlock() take it out of them again. These lists
 * describe the same blocks and must change together. Before the terrain is built, placing skips
 * the support rules and follow-up work; afterwards each change also refreshes faces, shade and
 * lights and queues support checks or liquid flow. Blocks marked shared belong to the terrain, may
 * stand in many cells and are in none of the lists.
 */
#include "game/world/Terrain.h"

#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockHighlight.h"
#include "game/world/BlockStructure.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/TerrainIconSystem.h"
#include "game/world/TerrainShadowSystem.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int neverCulled = 1;
// Liquid heights: under more liquid a full cell, in the open 70 percent of it.
constexpr float liquidHeightCovered = 50.0f;
constexpr float liquidHeightOpen = 35.0f;

// Removes every occurrence and keeps the order of the rest, so lists are walked in the same order
// afterwards. A value that is not listed changes nothing.
template <typename T> void eraseValue(std::vector<T*>& list, const T* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Rounds up so that a partly filled chunk still counts: with chunks of 10 cells, 30 cells need 3
// chunks and 31 need 4.
std::int32_t ceilingChunks(std::int32_t cells)
{
    return (cells + Terrain::chunkSize - 1) / Terrain::chunkSize;
}

} // namespace

// ---- the search-node pool ------------------------------------------------------------------

std::vector<TerrainSearchNode>& terrainCellPool()
{
    static std::vector<TerrainSearchNode> pool(terrainCellPoolSize);
    return pool;
}

void resetTerrainCellPool()
{
    // Overwrites the nodes in place; the pool keeps its size and memory, so pointers into it stay
    // valid.
    std::fill(terrainCellPool().begin(), terrainCellPool().end(), TerrainSearchNode {});
}

// ---- construction ------------------------------------------------------------------------------

Terrain::Terrain(std::int32_t width, std::int32_t height, std::int32_t depth)
{
    className = "Terrain";
    // The power fits the damping to the step length: a scale of 2 damps in one step as much as two
    // steps with a scale of 1.
    dampingPerStep = std::pow(dampingBase, stepScale30());
    setCullModeRecursive(neverCulled, 0);
    supportCheckQueue.reserve(64);
    createLights();
    shadowSystem = addChild(new TerrainShadowSystem());
    shadowSystem->setName("shadowSystem");
    auto* icons = new TerrainIconSystem();
    iconSystem = addChild(icons);
    iconSystem->setName("iconSystem");
    // The icons listen to this terrain's events; the destructor has to break the link again.
    icons->setEventSource(this);
    blockHighlight = addChild(new BlockHighlight());
    blockHighlight->setName("blockHighlight");
    blockHighlight->setAlpha(0.0f);
    // Without three positive sizes the terrain starts with no grid, and createGrid() can still be
    // called later.
    if (width > 0 && height > 0 && depth > 0) {
        createGrid(width, height, depth);
    }
}

void Terrain::createLights()
{
    Layer3D* layer = worldLayer3D();
    // Gives the light to the world's layer, or to ownLights when there is no layer. The raw
    // pointer it returns is valid in both cases but owns nothing.
    auto attach = [this, layer](std::unique_ptr<Light> light) {
        Light* raw = light.get();
        if (layer != nullptr) {
            layer->addLight(light.release());
        } else {
            ownLights.push_back(std::move(light));
        }
        return raw;
    };
    auto main = std::make_unique<Light>(LightKind::directional);
    main->categories = 1u;
    main->dirX = mainLightDirection[0];
    main->dirY = mainLightDirection[1];
    main->dirZ = mainLightDirection[2];
    mainLight = attach(std::move(main));
    for (std::int32_t level = 1; level <= levelLightCount; ++level) {
        auto light = std::make_unique<Light>(LightKind::directional);
        // Each level light has a category bit of its own, after bit 0 of the main light: level 3
        // gets the value 8. Its brightness is its share of the level count, so the highest level
        // shines at 1.
        light->categories = 1u << static_cast<std::uint32_t>(level);
        light->dirX = mainLight->dirX;
        light->dirY = mainLight->dirY;
        light->dirZ = mainLight->dirZ;
        light->brightness = static_cast<float>(level) / static_cast<float>(levelLightCount);
        levelLights.push_back(attach(std::move(light)));
    }
}

Terrain::~Terrain()
{
    // The map (none yet), the icon system's link and the lights' links to the terrain go first.
    if (TerrainIconSystem* icons = getTerrainIcons()) {
        icons->setEventSource(nullptr);
    }
    detachAllLights();
    // Falling blocks stand in no cell, so the walk over the grid below would miss them.
    for (Block* block : fallingBlocks) {
        if (block->structure != nullptr) {
            // The structure lets go of its blocks before they are removed, so it is not left
            // holding pointers to them.
            block->structure->releaseBlocks();
        }
        block->remove(true);
    }
    fallingBlocks.clear();
    for (Block*& cell : cells) {
        Block* block = cell;
        cell = nullptr;
        // A shared block may turn up here many times; it is skipped and removed once from
        // sharedInteriorBlocks below.
        if (block == nullptr || block->shared != 0 || block->removed != 0) {
            continue;
        }
        // The links are cut before remove(), so the block cannot reach back into a grid that is
        // being taken apart.
        block->terrain = nullptr;
        block->shape = nullptr;
        if (block->structure != nullptr) {
            block->structure->releaseBlocks();
        }
        block->remove(true);
    }
    cells.clear();
    chunkBlocks.clear();
    activeBlocks.clear();
    blocksByTeam.clear();
    blocksByKind.clear();
    for (auto& [type, block] : sharedInteriorBlocks) {
        block->terrain = nullptr;
        block->remove(true);
    }
    sharedInteriorBlocks.clear();
    for (TerrainShape* chunk : chunkList) {
        removeChild(chunk);
        chunk->destroy(false);
    }
    chunkList.clear();
    chunks.clear();
    for (ITerrainCharacter* character : characters) {
        character->clearTerrain();
        character->destroyWithTerrain();
    }
    characters.clear();
}

// ---- grid and build ----------------------------------------------------------------------------

void Terrain::createGrid(std::int32_t width, std::int32_t height, std::int32_t depth)
{
    // A second call is refused, since assigning the cells again would lose the blocks in them.
    if (hasGrid() || width < 1 || height < 1 || depth < 1) {
        return;
    }
    // Cells are stored as bytes (cell records, saved games); a larger size would also be an
    // unbounded allocation from a saved game's sizes.
    if (width > maxGridSize || height > maxGridSize || depth > maxGridSize) {
        KM_LOG_ERROR("Terrain::createGrid - refused a grid of %d x %d x %d: each size must be at most %d", width,
            height, depth, maxGridSize);
        return;
    }
    // The sizes must be set before the loops below, because cellIndex() computes with the grid's
    // height and depth.
    sizeX = static_cast<float>(width);
    sizeY = static_cast<float>(height);
    sizeZ = static_cast<float>(depth);
    playableMinX = 0.0f;
    playableMaxX = sizeX;
    playableMinZ = 0.0f;
    playableMaxZ = sizeZ;
    setWidth(cellSize * sizeX);
    setHeight(cellSize * sizeY);

    const auto cellCount
        = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(depth);
    cells.assign(cellCount, nullptr);
    cellRecords.resize(cellCount);
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t z = 0; z < depth; ++z) {
                TerrainCellRecord& record = cellRecords[cellIndex(x, y, z)];
                record.x = static_cast<std::uint8_t>(x);
                record.y = static_cast<std::uint8_t>(y);
                record.z = static_cast<std::uint8_t>(z);
            }
        }
    }

    const std::int32_t countX = ceilingChunks(width);
    const std::int32_t countY = ceilingChunks(height);
    const std::int32_t countZ = ceilingChunks(depth);
    // Likewise needed first: chunkIndex() reads these counts.
    chunkCountX = static_cast<float>(countX);
    chunkCountY = static_cast<float>(countY);
    chunkCountZ = static_cast<float>(countZ);
    const auto chunkCount = static_cast<std::size_t>(countX * countY * countZ);
    chunks.assign(chunkCount, nullptr);
    chunkBlocks.assign(chunkCount, {});
    const float chunkExtent = cellSize * static_cast<float>(chunkSize);
    for (std::int32_t cx = 0; cx < countX; ++cx) {
        for (std::int32_t cy = 0; cy < countY; ++cy) {
            for (std::int32_t cz = 0; cz < countZ; ++cz) {
                // Half a chunk is added to reach the middle: the chunk with index 2 is centred at
                // 2.5 chunk extents.
                const std::array<float, 3> centre { (static_cast<float>(cx) + 0.5f) * chunkExtent,
                    (static_cast<float>(cy) + 0.5f) * chunkExtent, (static_cast<float>(cz) + 0.5f) * chunkExtent };
                auto* chunk = new TerrainShape(this, cx, cy, cz, centre);
                addChild(chunk);
                chunkList.push_back(chunk);
                chunks[chunkIndex(cx, cy, cz)] = chunk;
            }
        }
    }
}

void Terrain::setBuildStage(std::int32_t stage)
{
    // A live terrain is never built again.
    if (isBuilt() || stage < buildStageLive || stage > buildStageNatural) {
        return;
    }
    buildStage = stage;
}

// ---- playable area -----------------------------------------------------------------------------

void Terrain::setPlayableArea(std::int32_t minX, std::int32_t maxX, std::int32_t minZ, std::int32_t maxZ, float seconds)
{
    // The minimum is cut to the grid first, and the maximum is then raised to at least the
    // minimum. In a grid 100 wide, 30 to 20 becomes the empty range 30 to 30, never an inverted
    // one.
    const float newMinX = std::max(std::min(static_cast<float>(minX), sizeX), 0.0f);
    const float newMinZ = std::max(std::min(static_cast<float>(minZ), sizeZ), 0.0f);
    const float newMaxX = std::max(std::min(static_cast<float>(maxX), sizeX), newMinX);
    const float newMaxZ = std::max(std::min(static_cast<float>(maxZ), sizeZ), newMinZ);
    // The edge with the longest way to go sets the duration; all four edges arrive together.
    if (seconds == automaticSeconds) {
        const float largest = std::max({ std::fabs(playableMinX - newMinX), std::fabs(playableMaxX - newMaxX),
            std::fabs(playableMinZ - newMinZ), std::fabs(playableMaxZ - newMaxZ) });
        seconds = playableSecondsPerCell * largest;
    }
    // Starts from the present edges, so a call in the middle of a tween carries on from where they
    // are.
    tweenFrom = { playableMinX, playableMaxX, playableMinZ, playableMaxZ };
    tweenTo = { newMinX, newMaxX, newMinZ, newMaxZ };
    tweenTurn = 0;
    // The tween runs in executed turns: the nearest whole number of them, at least one.
    const float turns = seconds * frameRate();
    // Zero, negative and NaN durations all end here, and the new area applies at once.
    if (!(turns > 0.0f)) {
        tweenTurns = 0;
        playableMinX = newMinX;
        playableMaxX = newMaxX;
        playableMinZ = newMinZ;
        playableMaxZ = newMaxZ;
        applyPlayableArea();
        return;
    }
    // The upper limit of 2^30 keeps the count within 32 bits.
    tweenTurns = static_cast<std::int32_t>(std::min(std::max(std::lround(turns), 1L), 1L << 30));
}

void Terrain::advancePlayableArea()
{
    if (tweenTurns <= 0) {
        return;
    }
    ++tweenTurn;
    if (tweenTurn >= tweenTurns) {
        // The last turn copies the goal instead of interpolating, so no rounding error stays in
        // the edges. The blocks are enabled or disabled at this point, not on the turns before.
        playableMinX = tweenTo[0];
        playableMaxX = tweenTo[1];
        playableMinZ = tweenTo[2];
        playableMaxZ = tweenTo[3];
        tweenTurns = 0;
        tweenTurn = 0;
        applyPlayableArea();
        return;
    }
    // On turn 5 of 20 the fraction is 0.25, so an edge going from 0 to 8 stands at 2.
    const float t = static_cast<float>(tweenTurn) / static_cast<float>(tweenTurns);
    playableMinX = tweenFrom[0] + (tweenTo[0] - tweenFrom[0]) * t;
    playableMaxX = tweenFrom[1] + (tweenTo[1] - tweenFrom[1]) * t;
    playableMinZ = tweenFrom[2] + (tweenTo[2] - tweenFrom[2]) * t;
    playableMaxZ = tweenFrom[3] + (tweenTo[3] - tweenFrom[3]) * t;
}

void Terrain::applyPlayableArea()
{
    if (!isBuilt()) {
        return;
    }
    const std::int32_t w = gridWidth();
    const std::int32_t h = gridHeight();
    const std::int32_t d = gridDepth();
    for (std::int32_t x = 0; x < w; ++x) {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t z = 0; z < d; ++z) {
                Block* block = cells[cellIndex(x, y, z)];
                // One shared block stands for many cells, so it cannot carry the state of a single
                // one.
                if (block != nullptr && block->shared == 0) {
                    block->setDisabled(!isInPlayableArea(x, z));
                }
            }
        }
    }
}

bool Terrain::isInPlayableArea(std::int32_t x, std::int32_t z) const
{
    const auto fx = static_cast<float>(x);
    const auto fz = static_cast<float>(z);
    // The upper edges are exclusive: a range of 0 to 10 covers cells 0 to 9.
    return playableMinX <= fx && fx < playableMaxX && playableMinZ <= fz && fz < playableMaxZ;
}

// ---- placement ---------------------------------------------------------------------------------

bool Terrain::isIndexed(const Block& block)
{
    // Plain terrain blocks stay out of the team and kind lists, with rare mineral deposits as the
    // exception.
    return block.kind != BlockKind::terrain || block.typeCode == BlockType::rareMineralDeposit;
}

void Terrain::addToIndexes(Block* block)
{
    if (isIndexed(*block)) {
        // The lists are chosen by the team and kind the block has now. Whoever changes either
        // while it is listed must move the entry too, or removeFromIndexes() will search the wrong
        // list.
        blocksByTeam[block->team].push_back(block);
        blocksByKind[block->kind].push_back(block);
    }
    if (block->active != 0) {
        activeBlocks.push_back(block);
    }
}

void Terrain::removeFromIndexes(Block* block)
{
    if (block->active != 0) {
        eraseValue(activeBlocks, block);
    }
    if (!isIndexed(*block)) {
        return;
    }
    // find() is used because the index operator would add an empty list for an unknown team.
    if (auto byTeam = blocksByTeam.find(block->team); byTeam != blocksByTeam.end()) {
        eraseValue(byTeam->second, block);
    }
    if (auto byKind = blocksByKind.find(block->kind); byKind != blocksByKind.end()) {
        eraseValue(byKind->second, block);
    }
}

void Terrain::removeFromChunkList(Block* block)
{
    // A block without a shape, or with the terrain itself as its shape, is in no chunk list.
    if (block->shape == nullptr || block->shape == this) {
        return;
    }
    const std::array<std::int32_t, 3> corner = block->shape->getChunkCoords();
    if (chunkAt(corner[0], corner[1], corner[2]) != block->shape) {
        return;
    }
    eraseValue(chunkBlocks[chunkIndex(corner[0], corner[1], corner[2])], block);
}

Block* Terrain::placeBlock(Block* block, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (block == nullptr || !isCellInside(x, y, z)) {
        return nullptr;
    }
    // Only a new block of this terrain can be placed: not a removed one, not one of another
    // terrain, not one already in a cell or falling (it would be listed twice).
    if (block->removed != 0 || block->terrain != this || block->falling != 0 || block->shared != 0
        || (block->gridX >= 0 && blockAt(block->gridX, block->gridY, block->gridZ) == block)) {
        return nullptr;
    }
    // While the terrain is being built none of these rules apply, so blocks can be set in any
    // order, before their supports exist.
    if (isBuilt()) {
        // Members of a structure that falls as one need no hold of their own; canPlaceStructure()
        // asks for a single attached member.
        const bool fallsAsOne = block->structure != nullptr && block->structure->fallsAsOne != 0;
        if (!fallsAsOne && !isBlockAttached(block, x, y, z)) {
            return nullptr;
        }
        if (!block->canPlaceAt(x, y, z)) {
            return nullptr;
        }
        if (Block* old = blockAt(x, y, z)) {
            // Liquid gives way to other liquid and to blocks that displace it. Anything else is
            // replaced just when the new block has replaceOnPlace set.
            const bool displaces
                = old->liquid != 0 && (block->liquid != 0 || block->liquidContact == Block::displacesLiquid);
            if (block->replaceOnPlace == 0 && !displaces) {
                return nullptr;
            }
            // The cell has to be cleared first, because moveBlockToCell() refuses an occupied one.
            removeBlockAt(x, y, z);
        }
    }
    addToIndexes(block);
    block->adaptToSite(x, y, z);
    if (!moveBlockToCell(block, x, y, z)) {
        // Refused (an occupied cell while building): the block must not stay listed, in no
        // cell, where nothing would ever delete it.
        removeFromIndexes(block);
        return nullptr;
    }
    block->onAddedToTerrain();
    // Raised last, when the block is in its cell and a listener can find it there.
    if (isBuilt()) {
        raiseBlockEvent(TerrainEvent::blockPlaced, block->id, x, y, z);
    }
    return block;
}

Block* Terrain::createBlockAt(
    std::int32_t typeCode, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t team, std::int32_t player)
{
    std::unique_ptr<Block> made = createBlock(this, typeCode, team, player);
    if (made == nullptr) {
        return nullptr;
    }
    // From here the world owns the block: placed, it lives in its cell; refused, it is
    // removed and deleted at the end of the turn.
    Block* block = made.release();
    if (placeBlock(block, x, y, z) == nullptr) {
        block->remove(true);
        return nullptr;
    }
    return block;
}

Block* Terrain::replaceCellWithType(std::int32_t typeCode, std::int32_t x, std::int32_t y, std::int32_t z)
{
    // The old block is gone even if the new one cannot be created or placed; the result is then
    // null.
    removeBlockAt(x, y, z);
    return createBlockAt(typeCode, x, y, z, 0, -1);
}

Block* Terrain::replaceBlock(Block* block, std::int32_t typeCode)
{
    if (block == nullptr) {
        return nullptr;
    }
    // The coordinates are passed by value, so they outlast the removal of the block they come
    // from.
    return replaceCellWithType(typeCode, block->gridX, block->gridY, block->gridZ);
}

Block* Terrain::replaceCellWithBlock(Block* block, std::int32_t x, std::int32_t y, std::int32_t z)
{
    removeBlockAt(x, y, z);
    // If the placement is refused, the block is not removed here and remains the caller's to deal
    // with.
    return placeBlock(block, x, y, z);
}

void Terrain::setCell(Block* block, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (isCellInside(x, y, z)) {
        // Writes the pointer and nothing else; indexes, chunk lists and the block's own position
        // are left to the caller.
        cells[cellIndex(x, y, z)] = block;
    }
}

bool Terrain::canPlaceStructure(BlockStructure* structure, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (structure == nullptr) {
        return false;
    }
    bool attached = false;
    for (Block* block : structure->getBlocks()) {
        // Shifts the member by the distance from the old anchor to the new place: a member at 12
        // with its anchor at 10, moved to 20, is tested at 22.
        const std::int32_t tx
            = truncateToInt(static_cast<float>(block->gridX) + static_cast<float>(x) - structure->gridAnchor[0]);
        const std::int32_t ty
            = truncateToInt(static_cast<float>(block->gridY) + static_cast<float>(y) - structure->gridAnchor[1]);
        const std::int32_t tz
            = truncateToInt(static_cast<float>(block->gridZ) + static_cast<float>(z) - structure->gridAnchor[2]);
        // Every member needs an empty cell; even liquid in the way refuses the whole structure.
        if (!isCellInside(tx, ty, tz) || blockAt(tx, ty, tz) != nullptr || !block->canPlaceAt(tx, ty, tz)) {
            return false;
        }
        if (!attached && isBlockAttached(block, tx, ty, tz)) {
            attached = true;
        }
    }
    return attached;
}

BlockStructure* Terrain::placeStructure(BlockStructure* structure, std::int32_t x, std::int32_t y, std::int32_t z)
{
    // The check comes before any change, so a refused structure keeps its terrain and anchor.
    if (!canPlaceStructure(structure, x, y, z)) {
        return nullptr;
    }
    structure->terrain = this;
    structure->gridAnchor = { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    // A copy: a placement may change the structure's list.
    const std::vector<Block*> members = structure->getBlocks();
    for (Block* block : members) {
        placeBlock(block, x + block->gridX, y + block->gridY, z + block->gridZ);
    }
    return structure;
}

// ---- removal -----------------------------------------------------------------------------------

void Terrain::removeBlockAt(std::int32_t x, std::int32_t y, std::int32_t z)
{
    Block* block = blockAt(x, y, z);
    if (block == nullptr) {
        return;
    }
    // Just this cell is cleared. The block lives on for its other cells, and no event or follow-up
    // is raised.
    if (block->shared != 0) {
        setCell(nullptr, x, y, z);
        return;
    }
    // The values needed further down are copied while the block is still intact, before the
    // removal calls can change it.
    const std::int32_t blockId = block->id;
    block->detachFaces(true);
    // Must come before the updates below, which look at the grid and would still find the block.
    setCell(nullptr, x, y, z);
    removeFromIndexes(block);
    removeFromChunkList(block);
    const bool wasLiquid = block->liquid != 0;
    const bool wasSeeThrough = block->seeThrough != 0;
    const std::int32_t wasType = block->typeCode;
    BlockStructure* wasStructure = block->structure;
    block->onRemovedFromTerrain();
    block->remove(true);
    if (isBuilt()) {
        updateFacesAround(x, y, z);
        if (!wasLiquid) {
            // Blocks around the gap may have lost their hold. They are queued for a later check
            // instead of being dropped here.
            supportCheckQueue.push_back({ static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) });
        }
        updateColumnShade(x, z, nullptr);
        // A see-through block did not hold back any light, so its removal leaves the lights as
        // they are.
        if (!wasSeeThrough) {
            markLightsNear(x, y, z);
        }
        if (!wasLiquid) {
            flowLiquid(x, y, z);
        }
        // Ice leaves water.
        if (wasType == BlockType::ice) {
            createBlockAt(BlockType::water, x, y, z, 0, -1);
        }
    }
    markChanged();
    if (isBuilt()) {
        raiseBlockEvent(TerrainEvent::blockRemoved, blockId, x, y, z);
    }
    if (wasStructure != nullptr) {
        // The pointer can still be used after remove(true), because the block is deleted at the
        // end of the turn.
        wasStructure->removeBlock(block);
    }
}

void Terrain::removeBlock(Block* block)
{
    // A second removal of the same block ends here, as does that of a shared one.
    if (block == nullptr || block->removed != 0 || block->shared != 0) {
        return;
    }
    if (block->falling == 0) {
        // Compares the cell's content too, since a block can hold coordinates without being the
        // one that stands there.
        if (block->gridX >= 0 && blockAt(block->gridX, block->gridY, block->gridZ) == block) {
            removeBlockAt(block->gridX, block->gridY, block->gridZ);
            return;
        }
        // The block is neither in its cell nor falling, so its links are undone without touching
        // the grid or raising an event.
        block->detachFaces(true);
        removeFromIndexes(block);
        removeFromChunkList(block);
        block->remove(true);
        return;
    }
    const std::int32_t blockId = block->id;
    block->detachFaces(true);
    eraseValue(fallingBlocks, block);
    removeFromChunkList(block);
    updateColumnShade(block->gridX, block->gridZ, nullptr);
    BlockStructure* wasStructure = block->structure;
    block->onRemovedFromTerrain();
    block->remove(true);
    if (isBuilt()) {
        // A falling block has left the grid, so the event carries -1 for each coordinate.
        raiseBlockEvent(TerrainEvent::blockRemoved, blockId, -1, -1, -1);
    }
    if (wasStructure != nullptr) {
        wasStructure->removeBlock(block);
    }
}

void Terrain::raiseBlockEvent(std::int32_t type, std::int32_t blockId, std::int32_t x, std::int32_t y, std::int32_t z)
{
    DataEvent event(type);
    event.ints["blockId"] = blockId;
    event.ints["x"] = x;
    event.ints["y"] = y;
    event.ints["z"] = z;
    dispatchEvent(&event);
}

// ---- support and moves -------------------------------------------------------------------------

bool Terrain::moveBlockToCell(Block* block, std::int32_t x, std::int32_t y, std::int32_t z)
{
    // The block's own cell counts as occupied too, so a move to where it already stands returns
    // false.
    if (block == nullptr || !isCellInside(x, y, z) || blockAt(x, y, z) != nullptr) {
        return false;
    }
    block->setDisabled(!isInPlayableArea(x, z));
    TerrainShape* newChunk = chunkAtCell(x, y, z);
    const std::int32_t oldX = block->gridX;
    const std::int32_t oldY = block->gridY;
    const std::int32_t oldZ = block->gridZ;
    // Leaving a cell has the same consequences as a removal there: faces, support, shade, light
    // and liquid are brought up to date around the gap. A block that stands in no cell yet skips
    // this.
    if (oldX >= 0 && blockAt(oldX, oldY, oldZ) == block) {
        setCell(nullptr, oldX, oldY, oldZ);
        if (isBuilt()) {
            updateFacesAround(oldX, oldY, oldZ);
            if (block->liquid == 0) {
                supportCheckQueue.push_back(
                    { static_cast<float>(oldX), static_cast<float>(oldY), static_cast<float>(oldZ) });
            }
            updateColumnShade(oldX, oldZ, nullptr);
            if (block->seeThrough == 0) {
                markLightsNear(oldX, oldY, oldZ);
            }
            if (block->liquid == 0) {
                flowLiquid(oldX, oldY, oldZ);
            }
        }
    }
    if (block->shape != nullptr && block->shape != newChunk) {
        // Has to run before the shape is cleared, because the chunk list is found through the
        // block's shape.
        removeFromChunkList(block);
        block->setShape(nullptr);
    }
    setCell(block, x, y, z);
    // Within the same chunk the shape is unchanged and nothing is added, so the block is not
    // listed twice.
    if (newChunk != block->shape) {
        if (newChunk != nullptr) {
            chunkBlocks[chunkIndex(x / chunkSize, y / chunkSize, z / chunkSize)].push_back(block);
        }
        block->setShape(newChunk);
    }
    // The old coordinates were needed until now to clear the cell left behind.
    block->setGridPosition(x, y, z);
    if (block->liquid != 0) {
        const Block* above = blockAt(x, y + 1, z);
        block->height = above != nullptr && above->liquid != 0 ? liquidHeightCovered : liquidHeightOpen;
    }
    if (isBuilt()) {
        if (block->liquid != 0) {
            liquidFlowQueue.push_back({ static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) });
        }
        // The cell and position are written by now, so the updates see the block in its new place.
        updateFacesAround(x, y, z);
        updateColumnShade(x, z, block);
        if (block->seeThrough == 0) {
            markLightsNear(x, y, z);
        }
        markChanged();
    }
    return true;
}

bool Terrain::isBlockAttached(Block* block, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (block == nullptr) {
        return false;
    }
    // The bottom layer always holds, and neverFall switches the support rule off altogether.
    if (y == 0 || neverFall) {
        return true;
    }
    struct Side {
        std::int32_t dx, dy, dz;
        std::int32_t ownFace, neighbourFace;
    };
    // Below, above, -x, +x, -z, +z: the first neighbour that holds the block wins.
    static constexpr std::array<Side, 6> sides { {
        { 0, -1, 0, FaceIndex::bottom, FaceIndex::top },
        { 0, 1, 0, FaceIndex::top, FaceIndex::bottom },
        { -1, 0, 0, FaceIndex::minusX, FaceIndex::plusX },
        { 1, 0, 0, FaceIndex::plusX, FaceIndex::minusX },
        { 0, 0, -1, FaceIndex::minusZ, FaceIndex::plusZ },
        { 0, 0, 1, FaceIndex::plusZ, FaceIndex::minusZ },
    } };
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Side& side = sides[i];
        Block* neighbour = blockAt(x + side.dx, y + side.dy, z + side.dz);
        if (neighbour == nullptr) {
            continue;
        }
        const std::uint8_t need = block->weight;
        // Both touching faces must be at least as strong as the block's weight: for a weight of 3,
        // strengths of 3 and 4 hold, while 5 and 2 do not.
        if (neighbour->getFace(side.neighbourFace)->getStrength() >= need
            && block->getFace(side.ownFace)->getStrength() >= need) {
            return true;
        }
        const bool below = i == 0;
        // A block that rests on liquid is held from below whatever the strength of the faces.
        if (below && neighbour->liquid != 0 && block->liquidContact == Block::restsOnLiquid) {
            return true;
        }
        // Liquid holds on to liquid above or beside it, but not to liquid below it.
        if (!below && neighbour->liquid != 0 && block->liquid != 0) {
            return true;
        }
    }
    return false;
}

// ---- lookups -----------------------------------------------------------------------------------

std::size_t Terrain::cellIndex(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    // z runs fastest, then y, then x: in a grid of 4 x 3 x 5, cell 1, 2, 3 has the index (1 * 3 +
    // 2) * 5 + 3 = 28. Nothing is checked here, so the caller must know that the cell is inside.
    return (static_cast<std::size_t>(x) * static_cast<std::size_t>(gridHeight()) + static_cast<std::size_t>(y))
        * static_cast<std::size_t>(gridDepth())
        + static_cast<std::size_t>(z);
}

std::size_t Terrain::chunkIndex(std::int32_t cx, std::int32_t cy, std::int32_t cz) const
{
    const auto countY = static_cast<std::size_t>(chunkCountY);
    const auto countZ = static_cast<std::size_t>(chunkCountZ);
    return (static_cast<std::size_t>(cx) * countY + static_cast<std::size_t>(cy)) * countZ
        + static_cast<std::size_t>(cz);
}

TerrainCellRecord* Terrain::cellRecordAt(std::int32_t x, std::int32_t y, std::int32_t z)
{
    return isCellInside(x, y, z) ? &cellRecords[cellIndex(x, y, z)] : nullptr;
}

const std::vector<Block*>& Terrain::chunkBlocksOf(const TerrainShape* chunk) const
{
    // A static list, so the returned reference stays valid when there is nothing to show.
    static const std::vector<Block*> none;
    if (chunk == nullptr) {
        return none;
    }
    const std::array<std::int32_t, 3> corner = chunk->getChunkCoords();
    // The shape may carry coordinates without being a chunk of this grid, so it is compared with
    // the chunk found there.
    if (chunkAt(corner[0], corner[1], corner[2]) != chunk) {
        return none;
    }
    return chunkBlocks[chunkIndex(corner[0], corner[1], corner[2])];
}

TerrainShape* Terrain::chunkAt(std::int32_t cx, std::int32_t cy, std::int32_t cz) const
{
    if (cx < 0 || cy < 0 || cz < 0 || static_cast<float>(cx) >= chunkCountX || static_cast<float>(cy) >= chunkCountY
        || static_cast<float>(cz) >= chunkCountZ) {
        return nullptr;
    }
    return chunks[chunkIndex(cx, cy, cz)];
}

TerrainShape* Terrain::chunkAtCell(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    // Integer division would put cells -1 to -9 into chunk 0: outside cells have no chunk.
    if (!isCellInside(x, y, z)) {
        return nullptr;
    }
    return chunkAt(x / chunkSize, y / chunkSize, z / chunkSize);
}

Block* Terrain::blockAt(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return isCellInside(x, y, z) ? cells[cellIndex(x, y, z)] : nullptr;
}

Block* Terrain::blockAtPosition(float px, float py, float pz) const
{
    // Truncation would put a position just below zero into cell 0, so negative values are turned
    // away first. The negated form catches NaN as well.
    if (!(px >= 0.0f) || !(py >= 0.0f) || !(pz >= 0.0f)) {
        return nullptr;
    }
    return blockAt(worldToCell(px), worldToCell(py), worldToCell(pz));
}

bool Terrain::isCellInside(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return x >= 0 && y >= 0 && z >= 0 && x < gridWidth() && y < gridHeight() && z < gridDepth();
}

bool Terrain::isPositionInside(float px, float py, float pz) const
{
    return px >= 0.0f && py >= 0.0f && pz >= 0.0f && px < cellSize * sizeX && py < cellSize * sizeY
        && pz < cellSize * sizeZ;
}

std::array<float, 3> Terrain::positionToCell(float px, float py, float pz) const
{
    if (!hasGrid()) {
        return { 0.0f, 0.0f, 0.0f };
    }
    // Positions outside go to the nearest border cell: on a grid 64 wide, 70 becomes 63 and -3
    // becomes 0. The result therefore cannot tell whether a position was inside.
    return { static_cast<float>(std::clamp(worldToCell(px), 0, gridWidth() - 1)),
        static_cast<float>(std::clamp(worldToCell(py), 0, gridHeight() - 1)),
        static_cast<float>(std::clamp(worldToCell(pz), 0, gridDepth() - 1)) };
}

std::array<float, 3> Terrain::cellToPosition(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return { cellSize * static_cast<float>(x), cellSize * static_cast<float>(y), cellSize * static_cast<float>(z) };
}

std::array<float, 3> Terrain::cellCentre(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    const std::array<float, 3> corner = cellToPosition(x, y, z);
    return { corner[0] + Block::halfCell, corner[1] + Block::halfCell, corner[2] + Block::halfCell };
}

std::int32_t Terrain::truncateToInt(float value)
{
    // Converting NaN or an out-of-range float to an integer is undefined in C++. NaN becomes -1
    // here, which isCellInside() rejects.
    if (std::isnan(value)) {
        return -1;
    }
    // 2^31 is exact as a float; anything at or past it saturates.
    constexpr float limit = 2147483648.0f;
    if (value >= limit) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -limit) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t Terrain::worldToCell(float position)
{
    // Rounds towards zero: with cells 50 wide, 120 gives cell 2, but -10 gives 0 and not -1.
    return truncateToInt(position * inverseCellSizeDefault);
}

ITerrainCharacter* Terrain::findCharacterById(std::int32_t unitId) const
{
    for (ITerrainCharacter* character : characters) {
        if (character->characterId() == unitId) {
            return character;
        }
    }
    return nullptr;
}

// ---- characters, pick-ups, destructables, shared blocks ----------------------------------------

void Terrain::addCharacter(ITerrainCharacter* character)
{
    characters.push_back(character);
}

void Terrain::removeCharacter(ITerrainCharacter* character)
{
    characters.erase(character);
}

void Terrain::addPickup(ITerrainPickup* pickup)
{
    // A pick-up is listed once at most, and null is ignored.
    if (pickup != nullptr && std::find(pickups.begin(), pickups.end(), pickup) == pickups.end()) {
        pickups.push_back(pickup);
    }
}

void Terrain::removePickup(ITerrainPickup* pickup)
{
    eraseValue(pickups, pickup);
}

void Terrain::addDestructable(std::int32_t forTeam, IDestructable* object)
{
    if (object == nullptr) {
        return;
    }
    // Creates the team's list on first use; removal and lookup use find() and create none.
    std::vector<IDestructable*>& list = destructablesByTeam[forTeam];
    if (std::find(list.begin(), list.end(), object) == list.end()) {
        list.push_back(object);
    }
}

void Terrain::removeDestructable(std::int32_t forTeam, IDestructable* object)
{
    if (auto found = destructablesByTeam.find(forTeam); found != destructablesByTeam.end()) {
        eraseValue(found->second, object);
    }
}

const std::vector<IDestructable*>& Terrain::destructablesOfTeam(std::int32_t forTeam) const
{
    static const std::vector<IDestructable*> none;
    auto found = destructablesByTeam.find(forTeam);
    return found != destructablesByTeam.end() ? found->second : none;
}

Block* Terrain::sharedInteriorBlock(std::int32_t typeCode)
{
    if (auto found = sharedInteriorBlocks.find(typeCode); found != sharedInteriorBlocks.end()) {
        return found->second;
    }
    std::unique_ptr<Block> made = createBlock(this, typeCode, 0, -1);
    // A failure is not remembered, so the next request for this type tries again.
    if (made == nullptr) {
        return nullptr;
    }
    // This mark makes removal, placement and the playable area treat the block as common property
    // of many cells.
    made->shared = 1;
    // Owned by the terrain, which removes it when it goes.
    Block* block = made.release();
    sharedInteriorBlocks.emplace(typeCode, block);
    return block;
}
