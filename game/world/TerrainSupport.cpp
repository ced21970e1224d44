// Support and falling: which blocks are still held by the ground through chains of joined
// faces, how a block starts to fall, and how a falling block lands with the blocks glued to it.
// No random draws; the visit orders decide which blocks fall and where they land.
#include "engine/core/FastMath.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockStructure.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>

namespace {
// Two blocks are glued on landing when both touching faces reach this.
constexpr std::uint8_t glueStrength = 3;
// Falling blocks side by side or stacked land together when their velocities differ by less.
constexpr float glueVelocityTolerance = 0.1f;

// Removes the first entry that points to the block and does nothing when there is none. The later
// entries shift down instead of being swapped in, so the list keeps its insertion order, on which
// the walks depend.
void eraseOne(std::vector<Block*>& list, const Block* block)
{
    auto found = std::find(list.begin(), list.end(), block);
    if (found != list.end()) {
        list.erase(found);
    }
}

// The block must not be null and must have a face at this index, because the result of getFace is
// used unchecked.
std::uint8_t strengthOf(Block* block, std::int32_t face)
{
    return block->getFace(face)->getStrength();
}

// One move from a block to a neighbour, with the two faces that touch there: going up, the block's
// own top meets the neighbour's bottom.
struct Step {
    std::int32_t dx, dy, dz;
    std::int32_t ownFace, neighbourFace;
};
// The order a support search follows a block's neighbours: up, -x, +x, -z, +z, down. The
// neighbour below is pushed last, so the search runs down toward the ground first.
constexpr std::array<Step, 6> searchSteps { {
    { 0, 1, 0, FaceIndex::top, FaceIndex::bottom },
    { -1, 0, 0, FaceIndex::minusX, FaceIndex::plusX },
    { 1, 0, 0, FaceIndex::plusX, FaceIndex::minusX },
    { 0, 0, -1, FaceIndex::minusZ, FaceIndex::plusZ },
    { 0, 0, 1, FaceIndex::plusZ, FaceIndex::minusZ },
    { 0, -1, 0, FaceIndex::bottom, FaceIndex::top },
} };
// The neighbours of an emptied cell, in the order their groups are searched.
constexpr std::array<std::array<std::int32_t, 3>, 6> emptiedNeighbours { {
    { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } } };
} // namespace

// Runs a depth-first search from the occupied neighbours of an empty cell, one after the other,
// following joined faces until ground is met. A group that is walked to its end without ground is
// released through startBlockFalling. If the given cell is occupied, the call ends at once.
void Terrain::checkSupport(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (blockAt(x, y, z) != nullptr) {
        return;
    }
    std::vector<TerrainSearchNode>& pool = terrainCellPool();
    std::size_t poolUsed = 0;
    supportPoolExhausted = false;
    // Hands a cell the next node of the pool; false when the pool is used up.
    auto takeNode = [&](TerrainCellRecord* record) {
        if (poolUsed >= pool.size()) {
            supportPoolExhausted = true;
            return false;
        }
        // The node is reset as it is handed out, so nothing from an earlier check is carried over.
        pool[poolUsed] = TerrainSearchNode {};
        record->searchNode = &pool[poolUsed];
        ++poolUsed;
        return true;
    };
    nextUniqueId(); // the check's own stamp: later ids move on alike on every peer
    bool haveGroundedMark = false;
    std::int32_t groundedMark = 0;

    struct Cell {
        std::int32_t x, y, z;
    };
    std::vector<Cell> stack;
    std::vector<Cell> chain;
    for (const auto& offset : emptiedNeighbours) {
        // Both stamps are drawn before the neighbour is looked at, so empty neighbours use up ids
        // too. A check that gets through all six draws 1 + 6 * 2 = 13 ids itself, whatever the
        // cells hold. Drawing them after the test would make the id sequence depend on it.
        const std::int32_t queued = nextUniqueId();
        const std::int32_t processed = nextUniqueId();
        Cell current { x + offset[0], y + offset[1], z + offset[2] };
        if (!isCellInside(current.x, current.y, current.z) || blockAt(current.x, current.y, current.z) == nullptr) {
            continue;
        }
        // The start cell needs a node as well. With the pool used up the whole check stops, and
        // the remaining neighbours are not searched in this call.
        if (!takeNode(cellRecordAt(current.x, current.y, current.z))) {
            return;
        }
        stack.clear();
        chain.clear();
        bool supported = false;
        while (true) {
            Block* block = blockAt(current.x, current.y, current.z);
            // Ground is a terrain block with nothing found below it. The test comes before the pop
            // and the processed stamp, so a cell taken from the stack keeps its queued stamp,
            // which later searches recognise as groundedMark.
            if (block->kind == BlockKind::terrain && findBlockBelow(current.x, current.y - 1, current.z) == nullptr) {
                if (!haveGroundedMark) {
                    haveGroundedMark = true;
                    groundedMark = queued;
                }
                supported = true;
                break;
            }
            if (!stack.empty()) {
                stack.pop_back();
            }
            cellRecordAt(current.x, current.y, current.z)->searchStamp = processed;
            chain.push_back(current);
            bool grounded = false;
            for (const Step& step : searchSteps) {
                const Cell next { current.x + step.dx, current.y + step.dy, current.z + step.dz };
                if (!isCellInside(next.x, next.y, next.z)) {
                    continue;
                }
                TerrainCellRecord* record = cellRecordAt(next.x, next.y, next.z);
                if (record->searchStamp == queued || record->searchStamp == processed) {
                    continue;
                }
                // The node is taken before the cell is known to hold a joined block. Empty and
                // unjoined cells get no stamp, so meeting them again from another block costs
                // another node.
                if (!takeNode(record)) {
                    // Out of nodes: the check ends as if grounded, so nothing falls.
                    return;
                }
                Block* neighbour = blockAt(next.x, next.y, next.z);
                if (neighbour == nullptr) {
                    continue;
                }
                // Both touching faces must carry the weight of the block the search comes from,
                // not the neighbour's. With weight 2, strengths 3 and 2 join, while 3 and 1 do
                // not.
                bool joined = strengthOf(neighbour, step.neighbourFace) >= block->weight
                    && strengthOf(block, step.ownFace) >= block->weight;
                // A weak joint downwards still holds when the block is of the kind that rests on
                // liquid and liquid lies below it.
                if (!joined && step.dy < 0) {
                    joined = neighbour->liquid != 0 && block->liquidContact == Block::restsOnLiquid;
                }
                if (!joined) {
                    continue;
                }
                // The first search that reached ground left this stamp on cells it had queued, so
                // a joint to one of them counts as support without walking further.
                if (haveGroundedMark && record->searchStamp == groundedMark) {
                    grounded = true;
                    break;
                }
                record->searchStamp = queued;
                stack.push_back(next);
            }
            if (grounded) {
                supported = true;
                break;
            }
            // An empty stack means the joined group was walked to its end without ground.
            // Otherwise the top stays in place here and is popped in the next round, after the
            // ground test.
            if (stack.empty() || blockAt(stack.back().x, stack.back().y, stack.back().z) == nullptr) {
                break;
            }
            current = stack.back();
        }
        if (supported) {
            continue;
        }
        // The block reached last falls first. A cell emptied meanwhile, for instance because its
        // structure fell as one, is passed over by startBlockFalling.
        for (auto cell = chain.rbegin(); cell != chain.rend(); ++cell) {
            startBlockFalling(cell->x, cell->y, cell->z, 0.0f);
        }
    }
}

void Terrain::startBlockFalling(std::int32_t x, std::int32_t y, std::int32_t z, float velocity)
{
    Block* block = blockAt(x, y, z);
    if (block == nullptr || block->falling != 0 || neverFall) {
        return;
    }
    // The falling state below must not be written to a shared block, so the cell first gets a
    // replacement of the same type. If none can be made, nothing falls.
    if (block->shared != 0) {
        block = replaceCellWithType(block->typeCode, x, y, z);
        if (block == nullptr) {
            return;
        }
    }
    block->falling = 1;
    block->fallVelocity = velocity;
    // A copy: a knock-back may change the list.
    const std::vector<ITerrainCharacter*> standing = characters;
    for (ITerrainCharacter* character : standing) {
        const std::array<float, 3> cell = character->getAttachedBlockCoords();
        if (!character->isImmovable() && cell[0] == static_cast<float>(x) && cell[1] == static_cast<float>(y)
            && cell[2] == static_cast<float>(z)) {
            character->knockBack(true, 0.0f, velocity, 0.0f);
        }
    }
    block->detachFaces(false);
    // The cell must be empty before the steps below: checkSupport returns at once for an occupied
    // cell, and flowLiquid takes its filling path only for an empty one.
    setCell(nullptr, x, y, z);
    removeFromIndexes(block);
    updateFacesAround(x, y, z);
    if (block->seeThrough == 0) {
        markLightsNear(x, y, z);
    }
    fallingBlocks.push_back(block);
    // This is how a collapse spreads: the emptied cell is queued, and its neighbours are checked
    // when update works through the queue. Liquid blocks and a terrain still being built queue
    // nothing.
    if (isBuilt() && block->liquid == 0) {
        supportCheckQueue.push_back({ static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) });
        flowLiquid(x, y, z);
    }
    block->buildFaces();
    BlockStructure* structure = block->structure;
    if (structure != nullptr && structure->fallsAsOne != 0 && structure->falling == 0) {
        // Set before the loop, because the calls for the members come back to this test and must
        // not start the loop again. Members no longer held by their own cell are left alone.
        structure->falling = 1;
        for (Block* member : structure->getBlocks()) {
            if (member->gridX >= 0 && blockAt(member->gridX, member->gridY, member->gridZ) == member) {
                startBlockFalling(member->gridX, member->gridY, member->gridZ, velocity);
            }
        }
    }
    markChanged();
}

// Puts a falling block into the given cell, together with its structure and the blocks glued to
// it. False means nothing was changed: the block cannot land, or the cell is taken by something it
// does not displace.
bool Terrain::landFallingBlock(Block* block, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (block == nullptr || block->falling == 0 || block->liquid != 0 || block->removed != 0) {
        return false;
    }
    if (Block* occupant = blockAt(x, y, z)) {
        if (occupant->liquid != 0 && block->liquidContact == Block::displacesLiquid) {
            removeBlock(occupant);
        } else {
            return false;
        }
    }
    // Cleared before any recursion, so a call that comes back to this block through its structure
    // returns false instead of landing it twice.
    block->falling = 0;
    block->onPlaced();
    eraseOne(fallingBlocks, block);
    addToIndexes(block);
    BlockStructure* structure = block->structure;
    if (structure != nullptr && structure->fallsAsOne != 0 && structure->falling != 0) {
        structure->falling = 0;
        // Members keep their places relative to this block. If it is at gridY 4 and lands in layer
        // 5, shiftY is 1 and a member at gridY 6 lands in layer 7. A member whose cell is taken
        // goes on falling.
        const std::int32_t shiftX = x - block->gridX;
        const std::int32_t shiftY = y - block->gridY;
        const std::int32_t shiftZ = z - block->gridZ;
        for (Block* member : structure->getBlocks()) {
            landFallingBlock(member, member->gridX + shiftX, member->gridY + shiftY, member->gridZ + shiftZ);
        }
    }
    // The glue pass: falling blocks stuck to this one land with it.
    const std::int32_t bx = block->gridX;
    const std::int32_t by = block->gridY;
    const std::int32_t bz = block->gridZ;
    // A landing removes at least one entry, and through its own glue pass perhaps several, so the
    // walk starts again from the front afterwards.
    for (std::size_t i = 0; i < fallingBlocks.size();) {
        Block* f = fallingBlocks[i];
        bool landed = false;
        const bool together = std::fabs(f->fallVelocity - block->fallVelocity) < glueVelocityTolerance;
        // The block directly above needs strong faces but no matching velocity; the cases at the
        // sides and below also require together. The targets count from the landing layer y, not
        // from the layer the block was in while falling.
        if (f->gridX == bx && f->gridZ == bz && f->gridY == by + 1 && strengthOf(f, FaceIndex::bottom) >= glueStrength
            && strengthOf(block, FaceIndex::top) >= glueStrength) {
            landed = landFallingBlock(f, f->gridX, y + 1, f->gridZ);
        } else if (f->gridY == by && together) {
            // Stays -1 when the block is in the same layer but not a direct side neighbour, and
            // then no faces are compared.
            std::int32_t ownFace = -1;
            std::int32_t otherFace = -1;
            if (f->gridZ == bz && f->gridX == bx + 1) {
                ownFace = FaceIndex::minusX;
                otherFace = FaceIndex::plusX;
            } else if (f->gridZ == bz && f->gridX == bx - 1) {
                ownFace = FaceIndex::plusX;
                otherFace = FaceIndex::minusX;
            } else if (f->gridX == bx && f->gridZ == bz + 1) {
                ownFace = FaceIndex::minusZ;
                otherFace = FaceIndex::plusZ;
            } else if (f->gridX == bx && f->gridZ == bz - 1) {
                ownFace = FaceIndex::plusZ;
                otherFace = FaceIndex::minusZ;
            }
            if (ownFace >= 0 && strengthOf(f, ownFace) >= glueStrength && strengthOf(block, otherFace) >= glueStrength) {
                landed = landFallingBlock(f, f->gridX, y, f->gridZ);
            }
        } else if (f->gridX == bx && f->gridZ == bz && f->gridY == by - 1 && together
            && strengthOf(f, FaceIndex::top) >= glueStrength && strengthOf(block, FaceIndex::bottom) >= glueStrength) {
            landed = landFallingBlock(f, f->gridX, y - 1, f->gridZ);
        }
        i = landed ? 0 : i + 1;
    }
    // Cleared only now, because the glue pass compares the other blocks with the velocity this one
    // was falling at.
    block->fallVelocity = 0.0f;
    if (!moveBlockToCell(block, x, y, z)) {
        // Refused (above the top layer): the block left the falling list and holds no cell, so
        // it is removed rather than left nowhere.
        BlockStructure* wasStructure = block->structure;
        const std::int32_t blockId = block->id;
        removeFromIndexes(block);
        removeFromChunkList(block);
        block->detachFaces(true);
        block->onRemovedFromTerrain();
        block->remove(true);
        markChanged();
        if (isBuilt()) {
            raiseBlockEvent(TerrainEvent::blockRemoved, blockId, -1, -1, -1);
        }
        if (wasStructure != nullptr) {
            wasStructure->removeBlock(block);
        }
    }
    // True also when the block was removed above. To the callers it means that fallingBlocks has
    // changed and their walk must restart.
    return true;
}
