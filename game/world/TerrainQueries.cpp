// The terrain's read-only questions: blocks along rows and columns, the surface and the
// ground level, ray marches and blocked segments, free cells, character lookups and
// selection, dropping a character onto its column, and picking under a screen point.
// Everything but picking serves the lockstep simulation: no query draws a random number.
#include "game/world/Terrain.h"

#include "engine/core/Triangle.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/TerrainModel.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The fraction of a step the corner refinement moves by.
constexpr float refineFraction = 0.2f;
// The step of isSegmentBlocked.
constexpr float segmentStep = 10.0f;
// How far above its block a dropped character stands.
constexpr float dropClearance = 0.1f;

using Cell = std::array<std::int32_t, 3>;

// Truncates each coordinate toward zero, so a point less than one cell below 0 shares cell 0 with
// the points above it.
Cell cellOf(float px, float py, float pz)
{
    return { Terrain::worldToCell(px), Terrain::worldToCell(py), Terrain::worldToCell(pz) };
}

// Comparisons with NaN are false, so a bad coordinate would slip through the range tests of
// clipToBox. castRay therefore turns such points away before it does any arithmetic with them.
bool isFinite(const std::array<float, 3>& point)
{
    return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
}

// The face of the struck block that looks toward the cell the march came from.
std::int32_t faceToward(const Cell& current, const Cell& struck)
{
    // The axes are tried in the order x, y, z, so when a step crosses several borders at once x
    // wins over y, and y over z. Coming from (4, 1, 4) into (5, 2, 4) gives minusX, although the
    // march also rose a level.
    if (current[0] > struck[0]) {
        return FaceIndex::plusX;
    }
    if (current[0] < struck[0]) {
        return FaceIndex::minusX;
    }
    if (current[1] > struck[1]) {
        return FaceIndex::top;
    }
    if (current[1] < struck[1]) {
        return FaceIndex::bottom;
    }
    if (current[2] > struck[2]) {
        return FaceIndex::plusZ;
    }
    return FaceIndex::minusZ;
}

// The part [enter, leave] of the segment from + d t, t in [0, length], inside the box; false
// when it misses the box.
bool clipToBox(const std::array<float, 3>& from, const std::array<float, 3>& d, float length,
    const std::array<float, 3>& low, const std::array<float, 3>& high, float& enter, float& leave)
{
    enter = 0.0f;
    leave = length;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to this pair of planes never crosses them: it is either between them
        // all the way or outside all the way. Dividing by zero here would give infinities, or NaN
        // for a start exactly on a plane.
        if (d[axis] == 0.0f) {
            if (from[axis] < low[axis] || from[axis] > high[axis]) {
                return false;
            }
            continue;
        }
        // The distances at which the line meets the two planes of this axis. With planes at 0 and
        // 200, a start at -100 and d = 1 they are 100 and 300; a negative d yields them in reverse
        // order, hence the swap.
        float t0 = (low[axis] - from[axis]) / d[axis];
        float t1 = (high[axis] - from[axis]) / d[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        // The parts inside each pair of planes are intersected: the latest entry and the earliest
        // exit remain. If the entry ends up behind the exit, the segment passes the box by.
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

// Saves the square root; callers must compare the result with squared limits.
float squaredDistance(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// ---- rows and columns --------------------------------------------------------------------------

namespace {

// The first block met walking from the cell along one axis (0 x, 1 y, 2 z), one cell a step
// toward the lower (-1) or the upper (+1) border of the grid, the cell itself first. A start
// beyond a border is brought to it; a start beyond the border walked away from meets nothing.
Block* firstBlockAlong(const Terrain& terrain, std::array<std::int32_t, 3> cell, std::size_t axis, std::int32_t step)
{
    const std::int32_t size = axis == 0 ? terrain.gridWidth() : axis == 1 ? terrain.gridHeight() : terrain.gridDepth();
    std::int32_t& k = cell[axis];
    // Only the border the walk starts from is clamped. In a grid 10 high, a walk down from level
    // 14 starts at 9, while one from level -2 keeps -2 and the loop below never runs.
    k = step < 0 ? std::min(k, size - 1) : std::max(k, 0);
    for (; k >= 0 && k < size; k += step) {
        if (Block* block = terrain.blockAt(cell[0], cell[1], cell[2])) {
            return block;
        }
    }
    return nullptr;
}

} // namespace

Block* Terrain::findBlockBelow(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return firstBlockAlong(*this, { x, y, z }, 1, -1);
}

Block* Terrain::findBlockAbove(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return firstBlockAlong(*this, { x, y, z }, 1, 1);
}

Block* Terrain::findBlockTowardMinusX(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return firstBlockAlong(*this, { x, y, z }, 0, -1);
}

Block* Terrain::findBlockTowardPlusX(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return firstBlockAlong(*this, { x, y, z }, 0, 1);
}

Block* Terrain::findBlockTowardMinusZ(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return firstBlockAlong(*this, { x, y, z }, 2, -1);
}

Block* Terrain::findBlockTowardPlusZ(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return firstBlockAlong(*this, { x, y, z }, 2, 1);
}

// From an empty cell this is the first block underneath, or null if there is none. From a filled
// cell it is the top of the unbroken stack around it. With blocks at levels 0 to 3 and 6, starting
// at 1 or at 5 gives the block at 3, and starting at 6 gives the one at 6.
Block* Terrain::findSurfaceBlock(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    if (blockAt(x, y, z) == nullptr) {
        return findBlockBelow(x, y, z);
    }
    while (y < gridHeight() - 1 && blockAt(x, y + 1, z) != nullptr) {
        ++y;
    }
    return blockAt(x, y, z);
}

// A point inside a block's cell finds that very block, because the walk begins with the cell the
// point falls in. The other position variants convert and delegate the same way.
Block* Terrain::findBlockBelowPosition(float px, float py, float pz) const
{
    const Cell c = cellOf(px, py, pz);
    return findBlockBelow(c[0], c[1], c[2]);
}

Block* Terrain::findBlockAbovePosition(float px, float py, float pz) const
{
    const Cell c = cellOf(px, py, pz);
    return findBlockAbove(c[0], c[1], c[2]);
}

Block* Terrain::findBlockTowardMinusXPosition(float px, float py, float pz) const
{
    const Cell c = cellOf(px, py, pz);
    return findBlockTowardMinusX(c[0], c[1], c[2]);
}

Block* Terrain::findBlockTowardPlusXPosition(float px, float py, float pz) const
{
    const Cell c = cellOf(px, py, pz);
    return findBlockTowardPlusX(c[0], c[1], c[2]);
}

Block* Terrain::findBlockTowardMinusZPosition(float px, float py, float pz) const
{
    const Cell c = cellOf(px, py, pz);
    return findBlockTowardMinusZ(c[0], c[1], c[2]);
}

Block* Terrain::findBlockTowardPlusZPosition(float px, float py, float pz) const
{
    const Cell c = cellOf(px, py, pz);
    return findBlockTowardPlusZ(c[0], c[1], c[2]);
}

Block* Terrain::findSurfaceBlockPosition(float px, float py, float pz) const
{
    const Cell c = cellOf(px, py, pz);
    return findSurfaceBlock(c[0], c[1], c[2]);
}

// Climbs from level 0 while the cell holds terrain and has another block on top. Bare terrain at
// levels 0 to 2 gives 2, the level of the uppermost block and not of the air over it. Terrain at 0
// and 1 under a block of another kind at 2 also gives 2, and an empty column gives 0.
std::int32_t Terrain::getGroundLevel(std::int32_t x, std::int32_t z) const
{
    std::int32_t k = 0;
    while (k < gridHeight()) {
        const Block* block = blockAt(x, k, z);
        if (block == nullptr || block->kind != BlockKind::terrain || blockAt(x, k + 1, z) == nullptr) {
            break;
        }
        ++k;
    }
    return k;
}

// Checks the column only; a level above or below the grid has to be checked separately.
bool Terrain::isInsideBounds(std::int32_t x, std::int32_t z) const
{
    return x >= 0 && z >= 0 && x < gridWidth() && z < gridDepth();
}

// ---- rays ----------------------------------------------------------------------------------------

BlockFace* Terrain::castRay(std::array<float, 3>& hitOut, bool terrainOnly, bool includeLiquid,
    bool includeSeeThrough, bool testModels, const std::array<float, 3>& from, const std::array<float, 3>& to,
    float step) const
{
    // Written as a negated comparison so that a NaN step is refused too. A null result leaves
    // hitOut as the caller passed it.
    if (!(step > 0.0f) || !std::isfinite(step) || !isFinite(from) || !isFinite(to) || !hasGrid()) {
        return nullptr;
    }
    const float dx = to[0] - from[0];
    const float dy = to[1] - from[1];
    const float dz = to[2] - from[2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return nullptr;
    }
    const std::array<float, 3> d { dx / length, dy / length, dz / length };
    const auto pointAt = [&](float t) {
        return std::array<float, 3> { from[0] + d[0] * t, from[1] + d[1] * t, from[2] + d[2] * t };
    };
    // The march gives up on reaching this cell, so the block at the target itself is never
    // reported, only what stands before it.
    const Cell toCell = cellOf(to[0], to[1], to[2]);
    Cell current = cellOf(from[0], from[1], from[2]);

    // Cells are found by truncation toward zero, so blocks answer for points from one cell
    // below 0 up to the far border. Outside that box no block is met and each step only moves
    // the current cell along: the march skips to the last step before the box and ends at
    // the first step past it, with the same result.
    const std::array<float, 3> low { -cellSize, -cellSize, -cellSize };
    const std::array<float, 3> high { cellSize * sizeX, cellSize * sizeY, cellSize * sizeZ };
    float enter = 0.0f;
    float leave = 0.0f;
    if (!clipToBox(from, d, length, low, high, enter, leave)) {
        return nullptr;
    }
    float t = 0.0f;
    if (enter > step) {
        // Keeps t a whole multiple of step, so the samples fall where a walk from the start would
        // put them. With step 10 and the box entered at 37, t becomes 30 and the first sample
        // tested is at 40.
        t = std::floor(enter / step) * step;
        // Entering exactly on a multiple, say at 40, would put t on the border and leave that
        // sample untested; going back to 30 makes 40 the first one tested.
        if (t >= enter) {
            t -= step;
        }
        if (t > 0.0f) {
            // current has to follow the skip, since the struck face is judged from the cell the
            // march was in just before.
            const std::array<float, 3> p = pointAt(t);
            current = cellOf(p[0], p[1], p[2]);
        } else {
            t = 0.0f;
        }
    }
    const float lastT = std::min(length, leave + step);
    while (t < lastT) {
        const float next = t + step;
        // Far from the start a small step can vanish in float rounding: 16777216 + 1 gives
        // 16777216 again. Without this exit the loop would never end.
        if (!(next > t)) {
            // The step no longer moves t forward.
            return nullptr;
        }
        t = next;
        const std::array<float, 3> p = pointAt(t);
        const Cell cell = cellOf(p[0], p[1], p[2]);
        // Nothing new to test within the same cell. This also means the block in the starting cell
        // is not reported, so a ray can begin inside a block and leave it.
        if (cell == current) {
            continue;
        }
        // Has to come before the block lookup, or the block in the target cell would count as an
        // obstacle.
        if (cell == toCell) {
            return nullptr;
        }
        Block* block = blockAt(cell[0], cell[1], cell[2]);
        if (block == nullptr || (block->isLiquid() && !includeLiquid) || (block->seeThrough != 0 && !includeSeeThrough)
            || (terrainOnly && block->kind != BlockKind::terrain)) {
            // Empty cells and blocks the flags let through are passed, and the cell becomes the
            // one a later face is judged from.
            current = cell;
            continue;
        }
        TerrainModel* model = testModels ? block->getModel() : nullptr;
        if (model != nullptr) {
            Vector3 hit {};
            const float distance = model->hitTestRay(
                Vector3 { from[0], from[1], from[2] }, Vector3 { d[0], d[1], d[2] }, hit, false, nullptr, -1, false);
            // A negative distance counts as a miss and the march goes on, so a ray can pass
            // through the part of a cell that the model leaves open. current stays at the cell
            // before this one.
            if (distance < 0.0f) {
                continue;
            }
            hitOut = { hit.x, hit.y, hit.z };
        } else {
            // Without a model the hit is the sample before the strike, so the point lies short of
            // the block by up to one step instead of exactly on its face.
            float s = t - step;
            std::array<float, 3> point = pointAt(s);
            if (cell[0] != current[0] && cell[1] != current[1] && cell[2] != current[2]) {
                // The march jumped a corner: move up to where the point's cell first shares
                // an axis with the struck cell.
                const float fine = step * refineFraction;
                // Moves forward a fifth of a step at a time: with step 10 and a strike at t = 50
                // it tries 40, 42, 44 and so on, and never goes beyond 50. Jumps across one or two
                // axes skip this and keep the earlier sample.
                while (s < t) {
                    const Cell pc = cellOf(point[0], point[1], point[2]);
                    if (pc[0] == cell[0] || pc[1] == cell[1] || pc[2] == cell[2]) {
                        break;
                    }
                    s = std::min(t, s + fine);
                    point = pointAt(s);
                }
            }
            hitOut = point;
        }
        return block->getFace(faceToward(current, cell));
    }
    return nullptr;
}

// testModels is a float used as a switch: any value but 0 turns model tests on. Blocks in the
// cells of from and to do not block the segment, and a corner crossed between two samples can go
// unnoticed.
bool Terrain::isSegmentBlocked(bool terrainOnly, bool includeLiquid, bool includeSeeThrough,
    const std::array<float, 3>& from, const std::array<float, 3>& to, float testModels) const
{
    std::array<float, 3> hit {};
    return castRay(hit, terrainOnly, includeLiquid, includeSeeThrough, testModels != 0.0f, from, to, segmentStep)
        != nullptr;
}

// ---- cells and characters ------------------------------------------------------------------------

bool Terrain::isCellFree(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    // Three things take a cell: a character's body, a character attached to the block in it, and a
    // falling block. A block alone does not, so a filled cell can still count as free.
    for (const ITerrainCharacter* character : characters) {
        const std::array<float, 3> p = character->getCharacterPosition();
        if (worldToCell(p[0]) != x || worldToCell(p[2]) != z) {
            continue;
        }
        // The feet occupy their level, the body every level above whose floor it reaches.
        const std::int32_t foot = truncateToInt((p[1] + Block::halfCell) / cellSize);
        // If cells were 40 high with a half cell of 20, feet at 30.1 would take level 1, as 50.1 /
        // 40 truncates to 1. With a height of 70 the top is at 100.1, so level 2, whose floor is
        // at 80, is taken and level 3 at 120 is not.
        const float top = p[1] + character->getHeight();
        if (y == foot || (y > foot && static_cast<float>(y) * cellSize < top)) {
            return false;
        }
    }
    // A character standing on a block has its position above that block, so the loop before misses
    // it. The attachment ties the two together; a negative face index means there is none.
    if (const Block* block = blockAt(x, y, z)) {
        for (const ITerrainCharacter* character : characters) {
            if (character->isImmovable() || character->getAttachedFaceIndex() < 0) {
                continue;
            }
            const std::array<float, 3> c = character->getAttachedBlockCoords();
            if (blockAt(truncateToInt(c[0]), truncateToInt(c[1]), truncateToInt(c[2])) == block) {
                return false;
            }
        }
    }
    // The cell is matched by the falling block's own grid coordinates, independently of what
    // blockAt finds there.
    for (const Block* block : fallingBlocks) {
        if (block->gridX == x && block->gridY == y && block->gridZ == z) {
            return false;
        }
    }
    return true;
}

// Compares the cell of the character's position alone, without the half-cell rounding and body
// height of isCellFree. A cell filled by someone's upper body is thus not free and still yields
// null. If several share the cell, the first in the list is returned.
ITerrainCharacter* Terrain::findCharacterAtCell(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    for (ITerrainCharacter* character : characters) {
        const std::array<float, 3> p = character->getCharacterPosition();
        if (cellOf(p[0], p[1], p[2]) == Cell { x, y, z }) {
            return character;
        }
    }
    return nullptr;
}

ITerrainCharacter* Terrain::findCharacterAtPosition(float px, float py, float pz) const
{
    const Cell c = cellOf(px, py, pz);
    return findCharacterAtCell(c[0], c[1], c[2]);
}

ITerrainCharacter* Terrain::findCharacterAtPositionCell(float px, float py, float pz) const
{
    return findCharacterAtPosition(px, py, pz);
}

// A negative team counts the whole list. Dead characters count as long as they are listed.
std::int32_t Terrain::countCharacters(std::int32_t team) const
{
    if (team < 0) {
        return static_cast<std::int32_t>(characters.size());
    }
    return static_cast<std::int32_t>(std::count_if(characters.begin(), characters.end(),
        [team](const ITerrainCharacter* character) { return character->characterTeam() == team; }));
}

// With exclusive set, each character is deselected before its team is looked at, which leaves just
// the chosen team selected. Without it the selection grows. A negative team selects everyone.
void Terrain::selectCharacters(std::int32_t team, bool exclusive)
{
    for (ITerrainCharacter* character : characters) {
        if (exclusive) {
            character->setSelected(false);
        }
        if (team < 0 || character->characterTeam() == team) {
            character->setSelected(true);
        }
    }
}

// Clears the whole selection, whichever team is passed.
void Terrain::deselectCharacters(std::int32_t /*team*/)
{
    for (ITerrainCharacter* character : characters) {
        character->setSelected(false);
    }
}

// Columns outside the grid are brought to its border, so the character always lands in a valid
// column. An immovable one stays at the centre of the requested cell, with no search and no
// attachment.
void Terrain::dropCharacterAt(ITerrainCharacter* character, std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (character == nullptr || !hasGrid()) {
        return;
    }
    x = std::clamp(x, 0, gridWidth() - 1);
    z = std::clamp(z, 0, gridDepth() - 1);
    character->setKnockBackVelocity(0.0f, 0.0f, 0.0f);
    const std::array<float, 3> centre = cellCentre(x, y, z);
    character->setCharacterPosition(centre[0], centre[1], centre[2]);
    if (!character->isImmovable()) {
        // The downward search starts inside the grid: from a level above the top or below 0
        // it would never meet a block.
        y = std::clamp(y, 0, gridHeight() - 1);
        // One of the two loops does the work: from the air the first goes down to the uppermost
        // block below, from inside a stack the second climbs to its top. With blocks at 0 to 2,
        // both level 7 and level 1 end at 2.
        while (blockAt(x, y, z) == nullptr && y > 0) {
            --y;
        }
        while (blockAt(x, y + 1, z) != nullptr && y < gridHeight()) {
            ++y;
        }
        const Block* block = blockAt(x, y, z);
        // Used for a column without blocks: the search has then stopped at level 0, and the
        // character stands just over the floor of that level.
        float standY = cellSize * static_cast<float>(y) + dropClearance;
        if (block != nullptr) {
            // Liquid does not carry: the character stands at the bottom of the block. With cornerY
            // 80 and height 40 that is 80.1 in liquid and 120.1 on anything else.
            standY = block->isLiquid() ? block->cornerY + dropClearance : block->cornerY + block->height + dropClearance;
        }
        character->setCharacterPosition(centre[0], standY, centre[2]);
        character->attachToBlockFace(FaceIndex::top, x, y, z);
    }
    // Done last, so that onKnockBackEnded finds the character already idle and in its new place.
    if (character->isKnockedBack()) {
        character->setCharacterState(ITerrainCharacter::STATE_IDLE);
        character->onKnockBackEnded();
    }
}

// ---- picking ---------------------------------------------------------------------------------------

BlockFace* Terrain::pickBlockFace(
    std::array<float, 3>& hitOut, bool terrainOnly, float screenX, float screenY, float maxDistance)
{
    // A fully transparent terrain cannot be picked.
    if (alpha <= 0.0f) {
        return nullptr;
    }
    Layer3D* layer = worldHooks().gameLayer3D ? worldHooks().gameLayer3D() : nullptr;
    Camera* camera = layer != nullptr ? layer->getCamera() : nullptr;
    if (camera == nullptr) {
        return nullptr;
    }
    Ray ray = camera->screenToRay(screenX, screenY, false, true);
    const float length
        = std::sqrt(ray.direction.x * ray.direction.x + ray.direction.y * ray.direction.y + ray.direction.z * ray.direction.z);
    if (!(length > 0.0f)) {
        return nullptr;
    }
    ray.direction = Vector3 { ray.direction.x / length, ray.direction.y / length, ray.direction.z / length };
    const std::array<float, 3> offset { x, y, z };
    const float maxSquared = maxDistance * maxDistance;
    BlockFace* best = nullptr;
    float bestSquared = std::numeric_limits<float>::infinity();
    for (TerrainShape* chunk : chunkList) {
        // A coarse test on the whole chunk, which spares the blocks and triangles of chunks away
        // from the screen point.
        if (!chunk->hitTest(screenX, screenY)) {
            continue;
        }
        for (Block* block : chunkBlocksOf(chunk)) {
            if (terrainOnly && block->kind != BlockKind::terrain) {
                continue;
            }
            const Vector3 corner { block->cornerX + offset[0], block->cornerY + offset[1], block->cornerZ + offset[2] };
            // The limit applies to the block's corner and not to the hit, so a point picked on the
            // far side of a block may lie somewhat beyond maxDistance.
            if (squaredDistance(corner, ray.start) > maxSquared) {
                continue;
            }
            for (std::int32_t index = 0; index < FaceIndex::count; ++index) {
                BlockFace* face = block->getFace(index);
                // Covered faces are left out, so they can neither be picked nor hide another face.
                if (face->covered != 0) {
                    continue;
                }
                for (const bool second : { false, true }) {
                    Vector3 hit {};
                    if (!face->getTriangle(second).intersectRay(hit, ray.start, ray.direction)) {
                        continue;
                    }
                    const float squared = squaredDistance(hit, ray.start);
                    // Blocks come in no order of depth, so all candidates are compared. hitOut is
                    // written together with best and so always belongs to the face returned; on a
                    // tie the first one found stays.
                    if (squared < bestSquared) {
                        bestSquared = squared;
                        best = face;
                        hitOut = { hit.x, hit.y, hit.z };
                    }
                }
            }
        }
    }
    return best;
}

// positionOut receives the centre of the chosen character and is left untouched when nobody is
// hit.
ITerrainCharacter* Terrain::pickCharacter(std::array<float, 3>& positionOut, std::int32_t filter, std::int32_t team,
    float screenX, float screenY, float maxDistance)
{
    if (alpha <= 0.0f) {
        return nullptr;
    }
    Layer3D* layer = worldHooks().gameLayer3D ? worldHooks().gameLayer3D() : nullptr;
    Camera* camera = layer != nullptr ? layer->getCamera() : nullptr;
    if (camera == nullptr) {
        return nullptr;
    }
    const Vector3 eye = camera->getPosition();
    // Starting from the limit makes one comparison serve both purposes: within range, and nearer
    // than the best so far. Distance runs from the camera to the character's position.
    float bestSquared = maxDistance * maxDistance;
    ITerrainCharacter* best = nullptr;
    for (ITerrainCharacter* character : characters) {
        if (character->isDeadOrDestroyed()) {
            continue;
        }
        // A filter of -1 leaves out the given team, 1 leaves out everyone else, and any other
        // value lets all teams through.
        if ((filter == -1 && character->characterTeam() == team) || (filter == 1 && character->characterTeam() != team)) {
            continue;
        }
        const std::array<float, 3> p = character->getCharacterPosition();
        const float squared = squaredDistance(Vector3 { p[0], p[1], p[2] }, eye);
        // The distance is compared first, so the screen test runs just for characters that could
        // become the new best.
        if (squared < bestSquared && character->hitTestScreen(screenX, screenY)) {
            bestSquared = squared;
            best = character;
        }
    }
    if (best != nullptr) {
        positionOut = best->getCenterPosition();
    }
    return best;
}
