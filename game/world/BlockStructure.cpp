/*
 * Groups blocks so that they share an owner, a lifetime and, while sharedHitPoints is set, one
 * pool of hit points that addBlock fills. Membership is held on both sides, in the weak list here
 * and in the block's structure pointer, and the two must change together. A departure goes through
 * removeBlock, which releases the whole group, ends it, or passes the remaining blocks to
 * splitDisconnected. Walks run over the copy that getBlocks returns, so the member list may change
 * underneath them.
 */
#include "game/world/BlockStructure.h"

#include "engine/core/FastMath.h"
#include "engine/core/Log.h"
#include "engine/resources/SerialNumbers.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/TreeStructure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Face-connected: one coordinate differs by exactly 1, the other two are equal.
bool faceConnected(const Block& a, const Block& b)
{
    const int dx = std::abs(a.gridX - b.gridX);
    const int dy = std::abs(a.gridY - b.gridY);
    const int dz = std::abs(a.gridZ - b.gridZ);
    // The sum is 1 for face neighbours alone: (2,0,0) and (3,0,0) give 1, the edge pair (2,0,0)
    // and (3,1,0) gives 2, and two blocks in the same cell give 0.
    return dx + dy + dz == 1;
}
// A block has at most six face neighbours: a walk that found them all can stop.
constexpr int maxFaceNeighbours = 6;
} // namespace

BlockStructure::BlockStructure(Terrain* owner, std::int32_t sizeX, std::int32_t sizeY, std::int32_t sizeZ)
    : terrain(owner)
    , structureId(owner != nullptr ? nextSerialNumber() : -1)
    , size { static_cast<float>(sizeX), static_cast<float>(sizeY), static_cast<float>(sizeZ) }
{
    className = "BlockStructure";
    // Both start at zero because addBlock sums the members' values into them.
    hp = 0.0f;
    maxHp = 0.0f;
}

BlockStructure::~BlockStructure()
{
    for (const WeakPointer<Block>& member : members) {
        // The back pointer is cleared just where it still names this structure; after die, for
        // example, the members are still listed but already let go.
        if (Block* block = member.get(); block != nullptr && block->structure == this) {
            block->structure = nullptr;
        }
    }
}

std::vector<Block*> BlockStructure::getBlocks() const
{
    std::vector<Block*> out;
    out.reserve(members.size());
    for (const WeakPointer<Block>& member : members) {
        if (Block* block = member.get()) {
            out.push_back(block);
        }
    }
    return out;
}

void BlockStructure::eraseMember(const Block* block)
{
    members.erase(std::remove_if(members.begin(), members.end(),
                      [block](const WeakPointer<Block>& member) { return member.get() == block; }),
        members.end());
}

void BlockStructure::releaseBlocks()
{
    const std::vector<Block*> blocks = getBlocks();
    if (!blocks.empty()) {
        // The minimum is applied before the cut to whole points: 250 hp over 4 blocks is 62.5 and
        // gives 62, while 2 hp over 4 blocks is 0.5 and is raised to 1. The block's own maxHp caps
        // the result.
        const float share = std::trunc(std::max(hp / static_cast<float>(blocks.size()), minimumShare));
        for (Block* block : blocks) {
            block->structure = nullptr;
            if (sharedHitPoints != 0) {
                block->hp = std::min(block->maxHp, share);
            }
        }
    }
    members.clear();
    destroy(true);
}

void BlockStructure::destroyWithBlocks()
{
    for (Block* block : getBlocks()) {
        block->structure = nullptr;
        block->removeFromTerrain();
        block->remove(true);
    }
    members.clear();
    destroy(true);
}

void BlockStructure::setOwner(std::int32_t newTeam, std::int32_t newPlayer)
{
    team = newTeam;
    player = newPlayer;
    for (Block* block : getBlocks()) {
        // The structure keeps full integers and the blocks signed bytes, so both values must lie
        // within -128 to 127 to read the same on both sides.
        block->team = static_cast<std::int8_t>(newTeam);
        block->player = static_cast<std::int8_t>(newPlayer);
    }
}

void BlockStructure::setTeam(std::int32_t newTeam)
{
    team = newTeam;
    for (Block* block : getBlocks()) {
        block->team = static_cast<std::int8_t>(newTeam);
    }
}

Block* BlockStructure::addBlock(Block* block)
{
    // A block that already has a structure comes back unchanged, so its hit points are not added
    // to a second pool. To move a block, clear its structure first, as splitDisconnected does.
    if (block == nullptr || block->structure != nullptr) {
        return block;
    }
    block->structure = this;
    members.emplace_back(block);
    if (sharedHitPoints != 0) {
        hp += block->hp;
        maxHp += block->maxHp;
    }
    block->setStructure(this);
    return block;
}

Block* BlockStructure::addBlockAt(Block* block, std::int32_t cx, std::int32_t cy, std::int32_t cz)
{
    if (block == nullptr || block->structure != nullptr) {
        return block;
    }
    addBlock(block);
    // A negative gridX stands for having no cell yet; a block that has one keeps it and the given
    // cell is ignored.
    if (block->gridX < 0) {
        block->setGridPosition(cx, cy, cz);
    }
    return block;
}

void BlockStructure::removeBlock(Block* block)
{
    if (block == nullptr || block->structure != this) {
        return;
    }
    // The leaving block must still be listed here, so that the release lets it go with the others
    // and gives it its share.
    if (sharedHitPoints != 0) {
        releaseBlocks();
        return;
    }
    block->structure = nullptr;
    eraseMember(block);
    // Tested through getBlocks, since entries of deleted blocks may remain in members and would
    // make the group look occupied.
    if (getBlocks().empty()) {
        members.clear();
        destroy(true);
    } else if (fallsAsOne != 0) {
        splitDisconnected();
    }
}

std::array<float, 3> BlockStructure::getAnchorPosition() const
{
    return { gridAnchor[0] * Terrain::cellSize, gridAnchor[1] * Terrain::cellSize, gridAnchor[2] * Terrain::cellSize };
}

void BlockStructure::moveBlocksBy(std::int32_t dx, std::int32_t dy, std::int32_t dz)
{
    if (terrain == nullptr) {
        return;
    }
    for (Block* block : getBlocks()) {
        terrain->moveBlockToCell(block, block->gridX + dx, block->gridY + dy, block->gridZ + dz);
    }
}

void BlockStructure::splitDisconnected()
{
    // Deleted members are dropped first, so the list holds living blocks only.
    std::vector<Block*> list = getBlocks();
    members.clear();
    for (Block* block : list) {
        members.emplace_back(block);
    }
    const std::size_t n = list.size();
    if (n == 0) {
        return;
    }
    const float hp0 = hp;
    // Two fresh ids serve as marks, so values left by earlier walks match neither and need no
    // reset.
    const std::int32_t frontierMark = nextUniqueId();
    const std::int32_t doneMark = nextUniqueId();
    // Fixed from the starting hp and block count, while hp shrinks as parts leave: 90 hp over 3
    // blocks gives 30 each, for later parts too. Unlike in releaseBlocks, the share is not cut to
    // a whole number.
    const float share = std::max(hp0 / static_cast<float>(n), minimumShare);

    std::vector<Block*> part { list.front() };
    list.front()->splitMark = frontierMark;
    // Counts marked blocks over all parts, against n, which stays the starting count although the
    // list shrinks. With blocks at x = 0, 1, 3 and 4, the part {0, 1} ends with visited at 2 and
    // moves out; 3 and 4 bring it to 4, which ends the walk with those two still here.
    std::size_t visited = 1;
    std::size_t i = 0;
    while (true) {
        while (i < list.size()) {
            Block* frontier = list[i];
            if (frontier->splitMark != frontierMark) {
                if (visited == n) {
                    return;
                }
                ++i;
                continue;
            }
            int found = 0;
            for (Block* other : list) {
                if (other->splitMark == frontierMark || other->splitMark == doneMark
                    || !faceConnected(*frontier, *other)) {
                    continue;
                }
                other->splitMark = frontierMark;
                part.push_back(other);
                ++visited;
                if (++found == maxFaceNeighbours) {
                    break;
                }
            }
            frontier->splitMark = doneMark;
            if (visited == n) {
                // The rest is one part: it stays here.
                return;
            }
            // A newly marked neighbour may stand earlier in the list, so the scan starts over.
            // Without a find it moves on, and running off the end means the part is complete.
            i = found > 0 ? 0 : i + 1;
        }
        // A complete part that does not hold every block: it moves to a new structure of the
        // kind, or goes free when the kind makes none.
        std::unique_ptr<BlockStructure> split = createBlockStructure(terrain, kind);
        if (split != nullptr) {
            logMessage("BlockStructure::splitDisconnected - %zu of the %zu blocks of structure %d (kind %d) split off "
                       "into structure %d",
                part.size(), list.size(), structureId, kind, split->structureId);
        } else {
            logMessage("BlockStructure::splitDisconnected - %zu of the %zu blocks of structure %d (kind %d) split off "
                       "and go free",
                part.size(), list.size(), structureId, kind);
        }
        for (Block* block : part) {
            // The link must go first, because addBlock turns away a block that still has a
            // structure. The share is set before joining, so that a new structure with a shared
            // pool sums the right values.
            block->structure = nullptr;
            if (sharedHitPoints != 0) {
                block->hp = std::min(block->maxHp, share);
                hp -= block->hp;
                maxHp -= block->maxHp;
            }
            eraseMember(block);
            list.erase(std::remove(list.begin(), list.end(), block), list.end());
            if (split != nullptr) {
                split->addBlock(block);
            }
        }
        if (split != nullptr) {
            // The world holds it from here; it ends with a deferred destroy like every structure.
            split.release();
        }
        if (list.empty()) {
            return;
        }
        part.assign(1, list.front());
        list.front()->splitMark = frontierMark;
        ++visited;
        i = 0;
    }
}

void BlockStructure::die()
{
    if (dead != 0) {
        return;
    }
    Destructable<EventDispatcher>::die();
    for (Block* block : getBlocks()) {
        // Letting go comes before destroying: a removeBlock call for this block then returns at
        // once instead of releasing or splitting the group in the middle of the walk.
        block->structure = nullptr;
        block->destroy();
    }
    destroy(true);
}

std::unique_ptr<BlockStructure> createBlockStructure(Terrain* terrain, std::int32_t kind)
{
    // A kind without a case here gives null, which splitDisconnected answers by letting the part
    // go free.
    if (kind == StructureKind::tree) {
        return std::make_unique<TreeStructure>(terrain, TreeStructure::splitVariant);
    }
    if (kind != StructureKind::plain && kind != StructureKind::restored) {
        return nullptr;
    }
    auto structure = std::make_unique<BlockStructure>(terrain, 0, 0, 0);
    // The constructor leaves the kind at plain; without this line a restored structure would split
    // into plain ones later.
    structure->kind = kind;
    return structure;
}
