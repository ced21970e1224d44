/*
 * Finds a route over block faces with A*, turns it into points a walker follows, and keeps a grid
 * of the cells that paths have claimed. `findPath` resets the path, picks a start face and runs
 * `search`; the goal's parent links then become points, whose corners are adjusted before
 * `computeLengths` measures them. `advance` moves along those lengths and `getCurrentPosition`
 * reads the place reached. The grid, the record pool, the open heap and the chain buffer are
 * shared by the paths, so one search must end, and its chain be read, before another starts.
 */
#include "game/world/TerrainPath.h"

#include "engine/core/FastMath.h"
#include "engine/core/RandomGenerator.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// The base cost of one step onto a face, and the range of its synchronised factor.
constexpr float stepCost = 50.0f;
constexpr float randomCostLow = 0.5f;
constexpr float randomCostHigh = 1.5f;
// Walking points: how far below its face a bottom walker hangs, how far above a top face a
// walker stands.
constexpr float bottomHang = 45.0f;
constexpr float standClearance = 1.0f;
// Swim dips: how far a dip sinks a point, and the range of the pause after a run of dips.
constexpr float swimDipDrop = 57.5f;
constexpr std::int32_t swimPauseLow = 2;
constexpr std::int32_t swimPauseHigh = 3;
// Corner adjustments: half a cell toward the next point, and the share of the climb offset a
// point keeps before a wall.
constexpr float cornerShift = 25.0f;
constexpr float climbApproach = 0.8f;
// endAtNextPoint leaves the current point just behind the distance travelled.
constexpr float restartBehind = 0.01f;

// Relies on the side indices forming one unbroken run from minusX to plusZ.
bool isSideFace(std::int32_t index)
{
    return index >= FaceIndex::minusX && index <= FaceIndex::plusZ;
}

bool isTopOrBottom(std::int32_t index)
{
    return index == FaceIndex::top || index == FaceIndex::bottom;
}

float distanceOf(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    return distance3D(a[0], a[1], a[2], b[0], b[1], b[2]);
}

// A signed half cell, or 0 when the coordinates are equal: from 25 to 75 it is +25, from 75 to 25
// it is -25.
float toward(float from, float to)
{
    return from < to ? cornerShift : (from > to ? -cornerShift : 0.0f);
}

// ---- the reservation grid ----
struct ReservationGrid {
    Terrain* terrain = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 0;
    // Each rebuild is a new generation: claims of an older grid are forgotten, not released.
    std::int32_t generation = 0;
    // One byte per cell, 1 while claimed; empty as long as there is no terrain with a grid.
    std::vector<std::uint8_t> bits;

    // The functions below test a cell here before they index `bits`; an empty grid refuses every
    // cell.
    bool inside(std::int32_t x, std::int32_t y, std::int32_t z) const
    {
        return !bits.empty() && x >= 0 && y >= 0 && z >= 0 && x < width && y < height && z < depth;
    }
    // z runs fastest, then y, then x: in a grid 10 high and 20 deep, cell (2, 3, 4) is (2 x 10 +
    // 3) x 20 + 4 = 464.
    std::size_t index(std::int32_t x, std::int32_t y, std::int32_t z) const
    {
        return (static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(y))
            * static_cast<std::size_t>(depth)
            + static_cast<std::size_t>(z);
    }
};

ReservationGrid& reservationGrid()
{
    static ReservationGrid grid;
    return grid;
}

// Paths made for simulation, in order of construction; the destructor takes them out, so no
// pointer here outlives its path.
std::vector<TerrainPath*>& pathRegistry()
{
    static std::vector<TerrainPath*> paths;
    return paths;
}

// The open list: a binary heap of faces over the search records, lowest f first and, among
// equal f, the face inserted last. Each record's place in the heap and insertion count are
// kept beside the pool, by record number. Its storage is made once, as large as the pool.
class OpenHeap {
public:
    OpenHeap()
    {
        items.resize(pathNodePoolSize);
        slots.resize(pathNodePoolSize, -1);
        inserted.resize(pathNodePoolSize, 0);
    }

    // Leaves old entries in `items` and `slots`, so `remove` has to check that a recorded slot is
    // still in use and still holds the face.
    void clear() { count = 0; }
    // Gives the face's record its insertion count (a new face, or one whose g fell).
    void stamp(const BlockFace* face, std::uint32_t order) { inserted[record(face)] = order; }
    bool empty() const { return count == 0; }
    BlockFace* head() const { return items[0]; }

    // The face must have its record, estimate and stamp by now, since `siftUp` compares them;
    // setting them later could leave the heap out of order.
    void push(BlockFace* face)
    {
        items[count] = face;
        slots[record(face)] = static_cast<std::int32_t>(count);
        ++count;
        siftUp(count - 1);
    }
    void popHead() { removeAt(0); }
    // Takes the face out wherever it is.
    void remove(BlockFace* face)
    {
        const std::int32_t slot = slots[record(face)];
        if (slot >= 0 && static_cast<std::size_t>(slot) < count && items[static_cast<std::size_t>(slot)] == face) {
            removeAt(static_cast<std::size_t>(slot));
        }
    }

private:
    // The record's number in the pool (an index only: no order depends on it).
    static std::size_t record(const BlockFace* face)
    {
        return static_cast<std::size_t>(face->pathNode - pathNodePool().data());
    }
    // At the same f, counts 3 and 7 put the face with 7 first. Counts differ within a search, so
    // two open faces never tie.
    bool before(const BlockFace* a, const BlockFace* b) const
    {
        const float fa = a->pathNode->estimate;
        const float fb = b->pathNode->estimate;
        return fa < fb || (fa == fb && inserted[record(a)] > inserted[record(b)]);
    }
    void place(std::size_t slot, BlockFace* face)
    {
        items[slot] = face;
        slots[record(face)] = static_cast<std::int32_t>(slot);
    }
    // The last face fills the hole. It may come from another branch and belong lower or higher
    // than the hole, so it is sifted down, then up; at most one of the two moves anything.
    void removeAt(std::size_t slot)
    {
        slots[record(items[slot])] = -1;
        --count;
        if (slot == count) {
            return;
        }
        place(slot, items[count]);
        siftDown(slot);
        siftUp(slot);
    }
    // Parents are shifted down until the place is found, then the face is written once; `place`
    // keeps `slots` in step with each shift.
    void siftUp(std::size_t slot)
    {
        BlockFace* face = items[slot];
        while (slot > 0) {
            const std::size_t parent = (slot - 1) / 2;
            if (!before(face, items[parent])) {
                break;
            }
            place(slot, items[parent]);
            slot = parent;
        }
        place(slot, face);
    }
    void siftDown(std::size_t slot)
    {
        BlockFace* face = items[slot];
        for (;;) {
            std::size_t child = slot * 2 + 1;
            if (child >= count) {
                break;
            }
            // The child that comes first has to move up, or it would end below a face that comes
            // after it.
            if (child + 1 < count && before(items[child + 1], items[child])) {
                ++child;
            }
            if (!before(items[child], face)) {
                break;
            }
            place(slot, items[child]);
            slot = child;
        }
        place(slot, face);
    }

    // `items` is indexed by heap slot, `slots` and `inserted` by record number. A face is in the
    // heap once at most, so the pool's size is enough.
    std::vector<BlockFace*> items;
    std::vector<std::int32_t> slots;
    std::vector<std::uint32_t> inserted;
    std::size_t count = 0;
};

OpenHeap& openHeap()
{
    static OpenHeap heap;
    return heap;
}

// The faces of a route from the goal back to the start, made once as large as the pool.
std::vector<BlockFace*>& chainScratch()
{
    static std::vector<BlockFace*> chain = [] {
        std::vector<BlockFace*> made;
        made.reserve(pathNodePoolSize);
        return made;
    }();
    return chain;
}

} // namespace

// ---- the reservation grid --------------------------------------------------------------------------

void buildPathReservationGrid(Terrain* terrain)
{
    ReservationGrid& grid = reservationGrid();
    grid.terrain = nullptr;
    grid.bits.clear();
    grid.width = grid.height = grid.depth = 0;
    // Goes up even when no grid follows, so that `releasePathCell` can tell a stale claim and
    // leave the new grid's cells alone.
    ++grid.generation;
    // Without a terrain the grid stays empty: claims fail, no cell counts as blocked and
    // `findPath` returns at once.
    if (terrain == nullptr || !terrain->hasGrid()) {
        return;
    }
    grid.terrain = terrain;
    grid.width = terrain->gridWidth();
    grid.height = terrain->gridHeight();
    grid.depth = terrain->gridDepth();
    grid.bits.assign(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height)
            * static_cast<std::size_t>(grid.depth),
        0);
}

Terrain* pathReservationTerrain()
{
    return reservationGrid().terrain;
}

bool claimPathCell(std::int32_t x, std::int32_t y, std::int32_t z, TerrainPath* path)
{
    ReservationGrid& grid = reservationGrid();
    // A cell outside cannot be claimed, yet `isPathCellBlocked` does not report it as blocked.
    if (!grid.inside(x, y, z)) {
        return false;
    }
    const std::array<float, 3> cell { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    // The generation has to match too: after a rebuild a path may still remember a cell whose byte
    // is 0 again.
    const bool own = path != nullptr && path->claimGeneration == grid.generation && path->claimedCell == cell;
    std::uint8_t& bit = grid.bits[grid.index(x, y, z)];
    if (own) {
        return true;
    }
    // The refusal comes before the old claim is released, so a path that is turned down keeps the
    // cell it had.
    if (bit != 0) {
        return false;
    }
    // A path holds one cell at most. The new coordinates are written only after this call, because
    // `releaseClaim` reads the old ones.
    if (path != nullptr) {
        path->releaseClaim();
    }
    bit = 1;
    // A claim without a path sets only the byte, which then stays until `releasePathCell` or a
    // rebuild clears it.
    if (path != nullptr) {
        path->claimedCell = cell;
        path->claimGeneration = grid.generation;
    }
    return true;
}

void releasePathCell(std::int32_t x, std::int32_t y, std::int32_t z, TerrainPath* path)
{
    ReservationGrid& grid = reservationGrid();
    const std::array<float, 3> cell { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    const bool own = path != nullptr && path->claimedCell == cell;
    if (own && path->claimGeneration != grid.generation) {
        // A claim on a grid that has since been rebuilt: nothing to clear.
        path->claimedCell = { -1.0f, -1.0f, -1.0f };
        path->claimGeneration = -1;
        return;
    }
    if (grid.inside(x, y, z)) {
        grid.bits[grid.index(x, y, z)] = 0;
    }
    if (own) {
        path->claimedCell = { -1.0f, -1.0f, -1.0f };
        path->claimGeneration = -1;
    }
}

bool isPathCellBlocked(std::int32_t x, std::int32_t y, std::int32_t z, const TerrainPath* path)
{
    const ReservationGrid& grid = reservationGrid();
    if (!grid.inside(x, y, z) || grid.bits[grid.index(x, y, z)] == 0) {
        return false;
    }
    const std::array<float, 3> cell { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    // A path's own cell does not block it; without a path, each claimed cell does.
    return path == nullptr || path->getClaimedCell() != cell;
}

const std::vector<std::uint8_t>& pathReservationBits()
{
    return reservationGrid().bits;
}

const std::vector<TerrainPath*>& livePaths()
{
    return pathRegistry();
}

void resetPathReservationGrid()
{
    // Drops the terrain pointer along with the cells, so the next path made with a terrain builds
    // a new grid.
    buildPathReservationGrid(nullptr);
    reservationGrid().generation = 0;
}

// ---- TerrainPath -------------------------------------------------------------------------------------

TerrainPath::TerrainPath(Terrain* terrain, Use use)
{
    className = "TerrainPath";
    points.reserve(reservedPoints);
    // The first path made with a terrain builds the grid; later ones leave it, as a rebuild would
    // forget the claims of living paths.
    if (pathReservationTerrain() == nullptr && terrain != nullptr) {
        buildPathReservationGrid(terrain);
    }
    if (use == Use::simulation) {
        pathRegistry().push_back(this);
    }
    reset();
}

TerrainPath::~TerrainPath()
{
    // A dying unit no longer holds its cell.
    releaseClaim();
    std::vector<TerrainPath*>& paths = pathRegistry();
    // A path not made for simulation is not in the list; nothing is found and the erased range is
    // empty.
    paths.erase(std::remove(paths.begin(), paths.end(), this), paths.end());
}

void TerrainPath::releaseClaim()
{
    // A negative x means no claim, so a second call does nothing.
    if (claimedCell[0] < 0.0f) {
        return;
    }
    releasePathCell(static_cast<std::int32_t>(claimedCell[0]), static_cast<std::int32_t>(claimedCell[1]),
        static_cast<std::int32_t>(claimedCell[2]), this);
}

// Leaves the movement mode and the swim dip counters as they are: `findPath` sets the mode just
// before this call, and the rhythm of dips runs on into the next route.
void TerrainPath::reset()
{
    // Frees the goal cell of the former route, so that the next search, or another path, can claim
    // it.
    releaseClaim();
    pathId = nextUniqueId();
    failed = 0;
    finished = 0;
    partial = 0;
    points.clear();
    totalLength = 0.0f;
    lastCosts = { -1.0f, -1.0f };
    startPosition = { -1.0f, -1.0f, -1.0f };
    targetCentre = { -1.0f, -1.0f, -1.0f };
    endPoint = { -1.0f, -1.0f, -1.0f };
    targetCell = { -1.0f, -1.0f, -1.0f };
    endCell = { -1.0f, -1.0f, -1.0f };
    openHead = nullptr;
    previousFaceAdded = nullptr;
    goalFace = nullptr;
    resetProgress();
}

// Rewinds the walk but keeps the points and their lengths, so the same route can be walked again.
void TerrainPath::resetProgress()
{
    finished = 0;
    currentIndex = 0;
    travelled = 0.0f;
    fraction = 0.0f;
}

// Turns a face's anchor into the place a walker occupies on it: off a wall by `climbOffset`, below
// a ceiling, above a floor or sunk in liquid. In the mode without a path, or for a face without a
// block, the bare anchor is returned.
std::array<float, 3> TerrainPath::getFacePoint(const BlockFace* face) const
{
    if (face == nullptr) {
        return { 0.0f, 0.0f, 0.0f };
    }
    std::array<float, 3> p = face->getAnchorPoint();
    if (movementMode == ITerrainCharacter::MOVE_NO_PATH || face->block == nullptr) {
        return p;
    }
    const Block& block = *face->block;
    switch (face->index) {
    case FaceIndex::top:
        if (block.isLiquid()) {
            p[1] -= swimDepth;
        } else if (block.height < Block::cellSize) {
            // For a low block the point is built from the block's own height: a base at 100 and a
            // height of 20 give 121.
            p[1] = block.cornerY + block.height + standClearance;
        } else {
            p[1] += standClearance;
        }
        break;
    case FaceIndex::bottom:
        p[1] -= bottomHang;
        break;
    case FaceIndex::minusX:
        p[0] -= climbOffset;
        break;
    case FaceIndex::plusX:
        p[0] += climbOffset;
        break;
    case FaceIndex::minusZ:
        p[2] -= climbOffset;
        break;
    default:
        p[2] += climbOffset;
        break;
    }
    return p;
}

// Starts from the walker's point, not from the block's own cell, so claims are made on the space
// the walker takes up. Without a terrain the answer is (0, 0, 0).
std::array<float, 3> TerrainPath::getFaceCell(const BlockFace* face) const
{
    const Terrain* terrain = pathReservationTerrain();
    const std::array<float, 3> p = getFacePoint(face);
    return terrain != nullptr ? terrain->positionToCell(p[0], p[1], p[2]) : std::array<float, 3> { 0.0f, 0.0f, 0.0f };
}

void TerrainPath::findPath(
    ITerrainCharacter* owner, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t wantedFace, std::int32_t flags)
{
    Terrain* terrain = pathReservationTerrain();
    // Returns before `reset`, so an earlier route and its claim stay as they were.
    if (owner == nullptr || terrain == nullptr) {
        return;
    }
    movementMode = owner->movementMode();
    reset();
    startPosition = owner->getCharacterPosition();
    targetCentre = terrain->cellCentre(x, y, z);
    endPoint = targetCentre;
    targetCell = { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    openHead = nullptr;
    // Two fresh ids mark the open and closed faces of this search alone. Marks left by earlier
    // searches match neither, so no face has to be cleared first.
    openStamp = nextUniqueId();
    closedStamp = nextUniqueId();
    lastExpansions = 0;
    Block* targetBlock = terrain->blockAt(x, y, z);

    const auto fail = [this] {
        failed = 1;
        points.clear();
    };
    // Targets come from peers' orders: one outside the grid fails.
    if (!terrain->isCellInside(x, y, z)) {
        fail();
        return;
    }
    if (movementMode == ITerrainCharacter::MOVE_NO_PATH) {
        // No search: the path ends at once.
        finished = 1;
        return;
    }
    if (movementMode != ITerrainCharacter::MOVE_CLIMBS_ANYTHING && movementMode != ITerrainCharacter::MOVE_ORDINARY) {
        fail();
        return;
    }
    const std::array<float, 3> attached = owner->getAttachedBlockCoords();
    Block* startBlock = terrain->blockAt(Terrain::truncateToInt(attached[0]), Terrain::truncateToInt(attached[1]),
        Terrain::truncateToInt(attached[2]));
    if (startBlock == nullptr || targetBlock == nullptr) {
        fail();
        return;
    }
    BlockFace* start = startBlock->getFace(owner->getAttachedFaceIndex());
    // When the character's face is missing or covered, the column above its block is climbed to
    // the first uncovered top face: attached at level 4 with the top of 5 covered, level 6 is
    // tried next.
    if (start == nullptr || start->covered != 0) {
        start = nullptr;
        for (std::int32_t k = startBlock->gridY + 1; k < terrain->gridHeight(); ++k) {
            Block* above = terrain->blockAt(startBlock->gridX, k, startBlock->gridZ);
            if (above != nullptr && above->getFace(FaceIndex::top)->covered == 0) {
                start = above->getFace(FaceIndex::top);
                break;
            }
        }
        if (start == nullptr) {
            fail();
            return;
        }
    }
    BlockFace* goal = search(owner, start, targetBlock, wantedFace, flags);
    if (goal == nullptr) {
        fail();
    } else {
        buildFromGoal(goal);
    }
    // Possible when no face of the route has a block, as `addPoint` skips those; the path then
    // counts as ended, not as failed.
    if (failed == 0 && points.empty()) {
        finished = 1;
    }
}

// Takes the open face with the lowest cost plus straight distance to the target, tests it as the
// goal and otherwise opens its neighbours, until a goal is accepted. Returns the goal face, whose
// record leads back to the start; if none is found, the best face opened when partial routes are
// allowed, or null.
BlockFace* TerrainPath::search(
    ITerrainCharacter* owner, BlockFace* start, Block* targetBlock, std::int32_t wantedFace, std::int32_t flags)
{
    std::vector<PathNode>& pool = pathNodePool();
    OpenHeap& open = openHeap();
    open.clear();
    std::size_t nextRecord = 0;
    std::uint32_t insertions = 0;
    const auto takeRecord = [&](BlockFace* face) {
        // Records are handed out in order and not taken back during a search. The pool is not
        // resized here, so pointers and references to records stay valid.
        PathNode& node = pool[nextRecord++];
        node = PathNode {};
        face->pathNode = &node;
    };

    const std::array<float, 3> targetBlockCentre { targetBlock->centreX, targetBlock->centreY, targetBlock->centreZ };
    takeRecord(start);
    start->searchStamp = openStamp;
    start->pathNode->costSoFar = 0.0f;
    // This estimate orders nothing, as the start is alone in the heap when it is taken.
    start->pathNode->estimate = distanceOf(targetCentre, start->getAnchorPoint());
    open.stamp(start, insertions++);
    open.push(start);
    BlockFace* best = nullptr;
    std::int32_t expansions = 0;
    const bool ignoresStrength = owner->ignoresStrength();
    const std::int32_t ownerTeam = owner->characterTeam();
    const bool besideTarget = (flags & endBesideTarget) != 0;

    // The cap's rule, also used when the record pool runs out.
    const auto capReached = [&]() -> BlockFace* {
        if (partialAllowed != 0 && best != nullptr && best != start) {
            partial = 1;
            return best;
        }
        return nullptr;
    };

    while (!open.empty()) {
        BlockFace* current = open.head();
        openHead = current;
        // Comes before the goal test: with a cap of 100 the search ends at the head that follows
        // the 101st expansion, even if that face is the goal.
        if (expansions > iterationCap) {
            lastExpansions = expansions;
            return capReached();
        }
        // Goal test.
        bool qualifies = false;
        // The index `wantedFace` is compared with: the current face when the route ends on the
        // target, the target block's linked face when it ends beside it.
        std::int32_t acceptIndex = current->index;
        if (!besideTarget) {
            qualifies = current->block == targetBlock;
        } else {
            // The first link onto the target block, in slot order, decides; further links onto it
            // are not looked at.
            BlockFace* goalNeighbour = nullptr;
            for (std::int32_t slot = 0; slot < BlockFace::linkSlots; ++slot) {
                BlockFace* n = current->getLink(slot);
                if (n != nullptr && n->block == targetBlock) {
                    goalNeighbour = n;
                    break;
                }
            }
            if (goalNeighbour != nullptr) {
                qualifies = true;
                acceptIndex = goalNeighbour->index;
                const Block* own = current->block;
                // A face of the target may link to another face of the same block and so pass as
                // beside it; that counts only when a certain face is asked for.
                if (wantedFace < 0 && own == targetBlock) {
                    qualifies = false;
                }
                // With the target at level 3, a face of a block at level 4 or above is refused.
                if (approachNotFromAbove != 0 && own != nullptr && own->gridY > targetBlock->gridY) {
                    qualifies = false;
                }
                // At the target's own level a wall face is refused while it has a link to the top
                // of another block, so the route does not end on the wall beside a floor.
                if (qualifies && isSideFace(current->index) && own != nullptr && own != targetBlock
                    && own->gridY == targetBlock->gridY) {
                    for (std::int32_t slot = 0; slot < BlockFace::linkSlots; ++slot) {
                        const BlockFace* n = current->getLink(slot);
                        if (n != nullptr && n->index == FaceIndex::top && n->block != own) {
                            qualifies = false;
                            break;
                        }
                    }
                }
            }
        }
        if (qualifies && (wantedFace < 0 || wantedFace == acceptIndex)) {
            // A fitting face whose cell is taken is expanded like any other, and the search goes
            // on to the next one. Several paths sent to one block so end on different cells.
            bool claimed = claimsCells == 0;
            if (!claimed) {
                const std::array<float, 3> cell = getFaceCell(current);
                claimed = claimPathCell(static_cast<std::int32_t>(cell[0]), static_cast<std::int32_t>(cell[1]),
                    static_cast<std::int32_t>(cell[2]), this);
            }
            if (claimed) {
                lastExpansions = expansions;
                return current;
            }
        }
        // Expansion.
        ++expansions;
        // Closed before its links are read, so that links leading back to this face are passed
        // over.
        current->searchStamp = closedStamp;
        open.popHead();
        const PathNode& currentNode = *current->pathNode;
        lastCosts = { currentNode.estimate, currentNode.costSoFar };
        for (std::int32_t slot = 0; slot < BlockFace::linkSlots; ++slot) {
            BlockFace* neighbour = current->getLink(slot);
            if (neighbour == nullptr || neighbour->searchStamp == closedStamp) {
                continue;
            }
            const bool isOpen = neighbour->searchStamp == openStamp;
            if (!isOpen) {
                if (nextRecord >= pool.size()) {
                    // Out of search records: end as if the cap were reached.
                    lastExpansions = expansions;
                    return capReached();
                }
                // Done before the tests below, so a face found to be blocked has used up a record
                // as well.
                takeRecord(neighbour);
            }
            const Block* block = neighbour->block;
            // Blocks a face that is too weak, unless the owner ignores strength, and one whose
            // block is absent, shared or impassable. For ordinary movement a higher block of
            // another team blocks as well unless the face is climbable; team 0 and the owner's own
            // team do not count as such.
            const bool blocked = (!ignoresStrength && neighbour->getStrength() < 1) || block == nullptr
                || block->shared != 0 || block->impassable != 0
                || (movementMode == ITerrainCharacter::MOVE_ORDINARY && current->block != nullptr
                    && block->gridY > current->block->gridY && block->team != 0
                    && static_cast<std::int32_t>(block->team) != ownerTeam && !neighbour->isClimbable());
            if (blocked) {
                neighbour->searchStamp = closedStamp;
                continue;
            }
            // One synchronised draw for each neighbour neither closed nor blocked, made before the
            // costs are compared; 50 becomes 25 to 75. Changing the order of links or tests here
            // shifts the draws that follow.
            const float step = randomiseCosts != 0 ? stepCost * syncedRandomFloat(randomCostLow, randomCostHigh) : stepCost;
            const float g = currentNode.costSoFar + neighbour->getMoveCostFactor() * step;
            PathNode& node = *neighbour->pathNode;
            if (!isOpen || g < node.costSoFar) {
                const float h = distanceOf(targetBlockCentre, neighbour->getAnchorPoint());
                node.parent = current;
                node.costSoFar = g;
                node.estimate = g + h;
                // f minus g gives back the straight distance h, so `best` is the opened face
                // nearest the target, whatever it cost to reach; on a tie the earlier one stays.
                if (best == nullptr || h < best->pathNode->estimate - best->pathNode->costSoFar) {
                    best = neighbour;
                }
                // The record already holds the new estimate, so the face must leave its old place.
                // `removeAt` overwrites the slot before it compares anything, so the changed value
                // does no damage.
                if (isOpen) {
                    open.remove(neighbour);
                } else {
                    neighbour->searchStamp = openStamp;
                }
                open.stamp(neighbour, insertions++);
                open.push(neighbour);
            }
        }
    }
    openHead = nullptr;
    lastExpansions = expansions;
    // With no open face left, a partial route can still lead to the nearest face opened; otherwise
    // null makes `findPath` fail the path.
    if (partialAllowed != 0 && best != nullptr) {
        partial = 1;
        return best;
    }
    return nullptr;
}

void TerrainPath::buildFromGoal(BlockFace* goal)
{
    if (goal == nullptr) {
        return;
    }
    // Set before the chain is added: `addPoint` compares faces with it to keep the last point free
    // of a swim dip.
    goalFace = goal;
    endCell = getFaceCell(goal);
    addFaceChain(goal);
    if (!points.empty() && isSideFace(goal->index) && goal->block != nullptr) {
        // A route that ends on a wall drops its last point to the base height of that block.
        points.back().position[1] = goal->block->cornerY;
    }
    // Measured last, because the steps above still move points that were already added.
    computeLengths();
}

void TerrainPath::addFaceChain(BlockFace* goal)
{
    // Parents lead back from the goal; the records of this search stay valid until the next.
    std::vector<BlockFace*>& chain = chainScratch();
    chain.clear();
    // The size bound ends the walk back even if parents formed a loop.
    for (BlockFace* face = goal; face != nullptr && chain.size() < pathNodePoolSize;
         face = face->pathNode != nullptr ? face->pathNode->parent : nullptr) {
        chain.push_back(face);
    }
    std::reverse(chain.begin(), chain.end());
    if (chain.empty()) {
        return;
    }
    // The start face is added twice: the first point takes `startPosition`, the second the face's
    // own point. Three faces give four points, and the walk begins where the character is.
    addPoint(chain[0], movementMode, chain.size() > 1 ? chain[1] : nullptr);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        addPoint(chain[i], movementMode, i + 1 < chain.size() ? chain[i + 1] : nullptr);
    }
}

// The reference returned is good only until the next append, which may move the points to new
// storage.
TerrainPath::Point& TerrainPath::appendPoint()
{
    if (points.size() == points.capacity()) {
        points.reserve(points.size() + pointGrowth);
    }
    return points.emplace_back();
}

// Appends the point of a face and then corrects the point before it, since the place to turn is
// known only once the following face is. Corrections begin with the third point, so the first one,
// the character's own position, is never moved.
void TerrainPath::addPoint(BlockFace* face, std::int32_t mode, BlockFace* nextFace)
{
    if (face == nullptr || face->block == nullptr) {
        return;
    }
    const Block& block = *face->block;
    const bool first = points.empty();
    const std::array<float, 3> facePoint = getFacePoint(face);
    {
        Point& added = appendPoint();
        added.cell = block.getPosition();
        added.blockId = block.id;
        added.faceIndex = face->index;
        added.addOnType = face->getAddOnType();
        added.position = first ? startPosition : facePoint;
    }
    // Holds the face's plain point; dips and the later drop at a wall do not reach it.
    endPoint = facePoint;
    const std::size_t n = points.size() - 1;
    if (n >= 2) {
        Point& added = points[n];
        Point& previous = points[n - 1];
        if (mode == pointModeFollowNext) {
            // The point takes the height of the following face. The last one has none and is
            // raised instead: on liquid this undoes the swim depth and leaves it 1 above the
            // face's anchor.
            if (nextFace != nullptr) {
                added.position[1] = getFacePoint(nextFace)[1];
            } else {
                added.position[1] += swimDepth + standClearance;
            }
        } else if (mode != pointModeKeepHeight) {
            if (swimDipInterval > 0 && face != goalFace && block.isLiquid()) {
                // Dips come in runs: with an interval of 4 and a drawn pause of 2, four points
                // sink, two stay level, then four sink again. Only liquid points other than the
                // goal count.
                if (swimDipCount >= swimDipInterval && swimDipPause > 0) {
                    --swimDipPause;
                    if (swimDipPause == 0) {
                        swimDipCount = 0;
                    }
                } else {
                    ++swimDipCount;
                    added.position[1] -= swimDipDrop;
                    if (swimDipCount == swimDipInterval) {
                        // Drawn once per run, on its last dip, so the number of swim points
                        // decides when the synchronised generator is used.
                        swimDipPause = syncedRandomInt(swimPauseLow, swimPauseHigh);
                    }
                }
            }
            std::array<float, 3>& p = previous.position;
            const std::array<float, 3>& q = added.position;
            if (isTopOrBottom(previous.faceIndex)) {
                // From liquid to solid ground: the last swim point takes the height of the
                // ground's point, which also cancels its dip, so the final stretch is level.
                if (previousFaceAdded != nullptr && previousFaceAdded->block != nullptr
                    && previousFaceAdded->block->isLiquid() && added.faceIndex == FaceIndex::top && block.isSolid()) {
                    p[1] = q[1];
                }
                // The same kind of face in another cell: the turn moves to the border between the
                // two. Points at x 25 and 75 put it at 50, and a diagonal step shifts both x and
                // z.
                if (previous.faceIndex == added.faceIndex) {
                    if (previous.cell[0] != added.cell[0]) {
                        p[0] += toward(p[0], q[0]);
                    }
                    if (previous.cell[2] != added.cell[2]) {
                        p[2] += toward(p[2], q[2]);
                    }
                } else if (p[1] < q[1]) {
                    // Up onto a wall: the walker first goes to the spot straight below the wall's
                    // point, then climbs vertically.
                    p[0] = q[0];
                    p[2] = q[2];
                } else {
                    // Toward a point that is no higher, the turn lies short of it on the first
                    // axis where the cells differ. With a `climbOffset` of 10 and the next point
                    // at x 100, coming from a smaller x, it is at 92.
                    const float before = climbApproach * climbOffset;
                    for (const int axis : { 0, 2 }) {
                        if (previous.cell[static_cast<std::size_t>(axis)] != added.cell[static_cast<std::size_t>(axis)]) {
                            const auto a = static_cast<std::size_t>(axis);
                            p[a] = p[a] < q[a] ? q[a] - before : q[a] + before;
                            break;
                        }
                    }
                }
            } else if (previous.faceIndex == added.faceIndex) {
                // Along one wall the point goes half a cell toward the next, then half a cell
                // down. A step up so leaves its height unchanged (+25 - 25), a step sideways
                // lowers it by 25, a step down by 50.
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    if (previous.cell[axis] != added.cell[axis]) {
                        p[axis] += toward(p[axis], q[axis]);
                    }
                }
                p[1] -= cornerShift;
            } else if (isTopOrBottom(added.faceIndex)) {
                // From a wall to a floor or ceiling: reaches the new height while still at the
                // wall's offset, then crosses over level.
                p[1] = q[1];
            } else {
                // From one wall to another: the point keeps its distance from the first wall and
                // takes the other coordinate from the next, so it turns where the two offsets
                // meet.
                p[1] -= cornerShift;
                if (previous.faceIndex == FaceIndex::minusX || previous.faceIndex == FaceIndex::plusX) {
                    p[2] = q[2];
                } else {
                    p[0] = q[0];
                }
            }
        }
    }
    if (points.size() > 1) {
        finished = 0;
    }
    previousFaceAdded = face;
}

// `cumulative` is the distance at which a point is reached: segments of 30 and 50 give 0, 30 and
// 80, and a total of 80.
void TerrainPath::computeLengths()
{
    float cumulative = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].cumulative = cumulative;
        points[i].length = i + 1 < points.size() ? distanceOf(points[i].position, points[i + 1].position) : 0.0f;
        cumulative += points[i].length;
    }
    totalLength = cumulative;
}

void TerrainPath::advance(float distance)
{
    if (points.empty() || finished != 0) {
        return;
    }
    travelled += distance;
    const auto last = static_cast<std::int32_t>(points.size()) - 1;
    // Strictly greater: with points at 0, 30 and 80, a distance of 30 is still the first segment
    // at fraction 1, and 55 is the second at 0.5. One large step may pass several points.
    while (currentIndex < last && travelled > points[static_cast<std::size_t>(currentIndex + 1)].cumulative) {
        ++currentIndex;
    }
    // Holds once the distance exceeds the total, or at once for a route of a single point.
    if (currentIndex >= last) {
        finished = 1;
        fraction = 0.0f;
        return;
    }
    const Point& point = points[static_cast<std::size_t>(currentIndex)];
    // The first point and the start face's point may coincide: a segment of length 0.
    fraction = point.length > 0.0f ? (travelled - point.cumulative) / point.length : 0.0f;
}

std::array<float, 3> TerrainPath::getCurrentPosition() const
{
    if (points.empty()) {
        return { 0.0f, 0.0f, 0.0f };
    }
    const auto i = static_cast<std::size_t>(currentIndex);
    // A finished path, or one at its last point, has no segment to interpolate.
    if (finished != 0 || i + 1 >= points.size()) {
        return points[i].position;
    }
    const std::array<float, 3>& p1 = points[i].position;
    const std::array<float, 3>& p2 = points[i + 1].position;
    const float t = fraction;
    std::array<float, 3> out {};
    if (smooth == 0) {
        for (std::size_t a = 0; a < 3; ++a) {
            out[a] = p1[a] + (p2[a] - p1[a]) * t;
        }
        return out;
    }
    // At either end of the route the segment's own end point stands in for the neighbour that is
    // not there.
    const std::array<float, 3>& p0 = i > 0 ? points[i - 1].position : p1;
    const std::array<float, 3>& p3 = i + 2 < points.size() ? points[i + 2].position : p2;
    const float t2 = t * t;
    const float t3 = t2 * t;
    for (std::size_t a = 0; a < 3; ++a) {
        // A Catmull-Rom curve: it gives p1 at t = 0 and p2 at t = 1, while p0 and p3 shape the
        // bends. Segment lengths are straight distances, so the speed along the curve is not quite
        // even.
        out[a] = 0.5f
            * (2.0f * p1[a] + (p2[a] - p0[a]) * t + (2.0f * p0[a] - 5.0f * p1[a] + 4.0f * p2[a] - p3[a]) * t2
                + (3.0f * p1[a] - p0[a] - 3.0f * p2[a] + p3[a]) * t3);
    }
    return out;
}

// Cuts the route so that it ends at the point ahead. Also true when no point is ahead; false, with
// route and claim unchanged, when the block there is gone or replaced, the face is not the wanted
// one, or its cell is taken.
bool TerrainPath::endAtNextPoint(std::int32_t wantedFace)
{
    const auto i = static_cast<std::size_t>(currentIndex);
    if (points.empty() || i + 1 >= points.size()) {
        return true;
    }
    Terrain* terrain = pathReservationTerrain();
    const Point& next = points[i + 1];
    Block* block = terrain != nullptr
        ? terrain->blockAt(Terrain::truncateToInt(next.cell[0]), Terrain::truncateToInt(next.cell[1]),
              Terrain::truncateToInt(next.cell[2]))
        : nullptr;
    // Another block may have come into the cell since the search; the id tells them apart.
    if (block == nullptr || block->id != next.blockId || block->isRemoved()) {
        return false;
    }
    BlockFace* face = block->getFace(next.faceIndex);
    if (face == nullptr || (wantedFace >= 0 && wantedFace != next.faceIndex)) {
        return false;
    }
    if (claimsCells != 0) {
        const std::array<float, 3> cell = getFaceCell(face);
        if (!claimPathCell(static_cast<std::int32_t>(cell[0]), static_cast<std::int32_t>(cell[1]),
                static_cast<std::int32_t>(cell[2]), this)) {
            return false;
        }
    }
    // Copies, because `next` refers into `points`, which is cleared below; the current position
    // too must be read while the old points are there.
    Point current = points[i];
    Point kept = next;
    current.position = getCurrentPosition();
    // `travelled` is not reset, so the distances go on from it: at 55 with 25 to go the two points
    // get 54.99 and 79.99, and the next `advance` starts inside the segment.
    current.cumulative = travelled - restartBehind;
    kept.position = getFacePoint(face);
    current.length = distanceOf(current.position, kept.position);
    kept.cumulative = current.cumulative + current.length;
    kept.length = 0.0f;
    points.clear();
    points.push_back(current);
    points.push_back(kept);
    currentIndex = 0;
    fraction = 0.0f;
    totalLength = kept.cumulative;
    // From here on this cell is the path's target, so `getTargetBlock` looks there and no longer
    // at the ordered cell.
    targetCell = kept.cell;
    targetCentre = terrain->cellCentre(Terrain::truncateToInt(kept.cell[0]), Terrain::truncateToInt(kept.cell[1]),
        Terrain::truncateToInt(kept.cell[2]));
    endPoint = kept.position;
    endCell = getFaceCell(face);
    partial = 0;
    return true;
}

// Compares the cells of the blocks walked on, not those the walker's body passes through.
bool TerrainPath::containsCell(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    const std::array<float, 3> cell { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    return std::any_of(points.begin(), points.end(), [&](const Point& p) { return p.cell == cell; });
}

// Each axis may differ by one, diagonals included: a point on (4, 2, 7) is near (5, 3, 6) but not
// near (6, 2, 7).
bool TerrainPath::isNearCell(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    const std::array<float, 3> cell { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    return std::any_of(points.begin(), points.end(), [&](const Point& p) {
        return std::fabs(p.cell[0] - cell[0]) <= 1.0f && std::fabs(p.cell[1] - cell[1]) <= 1.0f
            && std::fabs(p.cell[2] - cell[2]) <= 1.0f;
    });
}

std::array<float, 3> TerrainPath::getFirstPoint() const
{
    return points.empty() ? std::array<float, 3> { 0.0f, 0.0f, 0.0f } : points.front().position;
}

std::array<float, 3> TerrainPath::getLastPoint() const
{
    return points.empty() ? std::array<float, 3> { 0.0f, 0.0f, 0.0f } : points.back().position;
}

Block* TerrainPath::getTargetBlock() const
{
    const Terrain* terrain = pathReservationTerrain();
    // `reset` leaves a negative x when there is no target. The block is looked up on each call, so
    // the answer is what stands there now.
    if (terrain == nullptr || targetCell[0] < 0.0f) {
        return nullptr;
    }
    return terrain->blockAt(Terrain::truncateToInt(targetCell[0]), Terrain::truncateToInt(targetCell[1]),
        Terrain::truncateToInt(targetCell[2]));
}

float TerrainPath::distanceToNextPoint() const
{
    const auto i = static_cast<std::size_t>(currentIndex);
    // Covers an empty route as well as the last point, where nothing lies ahead.
    if (i + 1 >= points.size()) {
        return 0.0f;
    }
    return distanceOf(getCurrentPosition(), points[i + 1].position);
}

float TerrainPath::distanceFromPreviousPoint() const
{
    const auto i = static_cast<std::size_t>(currentIndex);
    if (i >= points.size()) {
        return 0.0f;
    }
    // The point at `currentIndex` is the one already passed; the distance is a straight line even
    // when the walk is smoothed.
    return distanceOf(getCurrentPosition(), points[i].position);
}

float TerrainPath::distanceToEnd() const
{
    if (points.empty()) {
        return 0.0f;
    }
    // A straight line to the last point, not the length still to walk, which is longer when turns
    // lie ahead.
    return distanceOf(getCurrentPosition(), points.back().position);
}
