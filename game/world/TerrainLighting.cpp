// The terrain's light and shade: chunk culling against the camera, the ambient level and main
// light, the sky shade of columns, and the point lights flooded through the cells.
//
// The flood is a best-first search over the cells with the shared node pool and two stamps
// per search (open and closed) instead of clearing per-cell state; its open list is a sorted
// intrusive list and its closed chain doubles as the list of lit cells. Everything but the
// culling is simulation state and runs inside the lockstep turn in the orders given here.
#include "game/world/Terrain.h"

#include "engine/core/FastMath.h"
#include "engine/display/Camera.h"
#include "engine/display/Light.h"
#include "game/world/Block.h"
#include "game/world/TerrainLight.h"

#include <algorithm>
#include <cmath>

namespace {

// Chunks farther than the view distance plus this are culled outright.
constexpr float viewDistanceMargin = 300.0f;
// Half the diagonal of a chunk's 500-unit cube.
constexpr float chunkBoundingRadius = 433.0127f;
// Extra cost, as a share of the reach, of a step off the light's direction. With a reach of 8 the
// penalty is 2, so such a step costs 3 instead of 1 and the light fades sooner to the sides.
constexpr float directionPenaltyShare = 0.25f;
// Step indices into floodSteps share their numbering with TerrainLight::direction: 0 up, 1 down, 2
// to 5 sideways. Reordering floodSteps without these constants would turn every directed light.
constexpr std::int32_t stepDown = 1;
constexpr std::int32_t firstSidewaysDirection = 2;

// The six neighbours of the flood in their visit order: +y, -y, -x, +x, -z, +z.
constexpr std::array<std::array<std::int32_t, 3>, 6> floodSteps { { { 0, 1, 0 }, { 0, -1, 0 }, { -1, 0, 0 },
    { 1, 0, 0 }, { 0, 0, -1 }, { 0, 0, 1 } } };

float dot(const Vector3& a, float x, float y, float z)
{
    return a.x * x + a.y * y + a.z * z;
}

// The sorted open list of a search: lowest distance first; a new entry goes before the first
// entry of at least its key. Each run of equal distances is contiguous, and the first node of
// every run below `bucketLimit` is kept, so a walk from the tail skips whole runs.
struct OpenList {
    static constexpr std::int32_t bucketLimit = 4096;

    TerrainSearchNode* head = nullptr;
    TerrainSearchNode* tail = nullptr;
    // Indexed by distance: the first node of that distance's run, or null when the list holds
    // none. Both unlink and insert must keep this exact, because insert dereferences the entry of
    // any tracked distance it meets.
    std::vector<TerrainSearchNode*>& firstOf;

    explicit OpenList(std::vector<TerrainSearchNode*>& buckets)
        : firstOf(buckets)
    {
        // Clears what the previous search left behind. Those entries point into the node pool,
        // whose nodes are handed out again from the start in each search.
        firstOf.assign(static_cast<std::size_t>(bucketLimit), nullptr);
    }
    static bool tracked(std::int32_t distance) { return distance >= 0 && distance < bucketLimit; }

    void unlink(TerrainSearchNode* node)
    {
        // The bucket is found through node->distance, so a caller must unlink a node before
        // changing its distance. As equal distances are contiguous, the next node inherits the
        // bucket if its distance matches; otherwise the run is gone and the bucket becomes null.
        if (tracked(node->distance) && firstOf[static_cast<std::size_t>(node->distance)] == node) {
            TerrainSearchNode* next = node->next;
            firstOf[static_cast<std::size_t>(node->distance)]
                = next != nullptr && next->distance == node->distance ? next : nullptr;
        }
        (node->previous != nullptr ? node->previous->next : head) = node->next;
        (node->next != nullptr ? node->next->previous : tail) = node->previous;
        node->previous = nullptr;
        node->next = nullptr;
    }
    // Before the first entry whose distance is at least `key` (the untruncated cost).
    void insert(TerrainSearchNode* node, float key)
    {
        // From the tail, a run of equal distances at a time: new entries are mostly the farthest.
        TerrainSearchNode* after = tail;
        // Stored distances are truncated while the key is not. A key of 5.25 stops behind the run
        // of 5s, since 5 is less than 5.25, whereas a key of 5.0 skips that run and lands in front
        // of it. Among equal whole costs the newest entry is therefore taken first.
        while (after != nullptr && static_cast<float>(after->distance) >= key) {
            after = tracked(after->distance) ? firstOf[static_cast<std::size_t>(after->distance)]->previous
                                             : after->previous;
        }
        node->previous = after;
        node->next = after != nullptr ? after->next : head;
        (node->next != nullptr ? node->next->previous : tail) = node;
        (after != nullptr ? after->next : head) = node;
        // The node starts a run unless its predecessor has the same distance. Placed in front of
        // an existing run it replaces that run's first node; placed behind it, as a fractional key
        // is, it leaves the bucket alone.
        if (tracked(node->distance) && (after == nullptr || after->distance != node->distance)) {
            firstOf[static_cast<std::size_t>(node->distance)] = node;
        }
    }
    TerrainSearchNode* takeFirst()
    {
        TerrainSearchNode* node = head;
        if (node != nullptr) {
            unlink(node);
        }
        return node;
    }
};

std::vector<TerrainSearchNode*>& openBuckets()
{
    // One vector serves every search, so its storage is reused instead of allocated per light. Two
    // OpenLists alive at once would overwrite each other's buckets, so a search must end before
    // the next begins.
    static std::vector<TerrainSearchNode*> buckets;
    return buckets;
}

} // namespace

// ---- culling -------------------------------------------------------------------------------

void Terrain::cullChunks(Camera* camera)
{
    if (camera == nullptr) {
        return;
    }
    // No graphics setting gives a view distance of its own: the camera's far distance holds.
    const float far = camera->getFarDistance();
    const float near = camera->getNearDistance();
    const Vector3 eye = camera->getPosition();
    const std::array<Vector3, 3> axes = camera->getAxes();
    const Vector3& forward = axes[0];
    const Vector3& up = axes[1];
    const Vector3& right = axes[2];
    const float tangentH = camera->getTangentH();
    const float tangentV = camera->getTangentV();
    // Growing a sphere's test against a slanted side plane takes the radius times the secant,
    // because the slack is measured across the view and not at right angles to the plane. With a
    // tangent of 1 the slack is 433 * 1.414, about 612, so at depth 1000 a chunk is culled beyond
    // 1612 to the side.
    const float secantH = std::sqrt(1.0f + tangentH * tangentH);
    const float secantV = std::sqrt(1.0f + tangentV * tangentV);
    const float farthest = viewDistance + viewDistanceMargin;
    for (TerrainShape* chunk : chunkList) {
        const std::array<float, 3> centre = chunk->getChunkCentre();
        const float rx = centre[0] - eye.x;
        const float ry = centre[1] - eye.y;
        const float rz = centre[2] - eye.z;
        // The cheap distance test comes first, on squares to avoid a root; only chunks that pass
        // it are projected onto the camera axes. The flag is written for each listed chunk in
        // either case, so a chunk that comes back into view is shown again.
        bool culled = rx * rx + ry * ry + rz * rz > farthest * farthest;
        if (!culled) {
            const float depth = dot(forward, rx, ry, rz);
            const float across = dot(right, rx, ry, rz);
            const float upward = dot(up, rx, ry, rz);
            culled = depth > far + chunkBoundingRadius || depth < near - chunkBoundingRadius
                || std::fabs(across) > depth * tangentH + chunkBoundingRadius * secantH
                || std::fabs(upward) > depth * tangentV + chunkBoundingRadius * secantV;
        }
        chunk->setCulled(culled);
    }
}

// ---- ambient light -------------------------------------------------------------------------

void Terrain::setAmbientColour(std::int32_t red, std::int32_t green, std::int32_t blue, float level)
{
    ambientRed = red;
    ambientGreen = green;
    ambientBlue = blue;
    // The channels are stored before this call because setAmbientLevel reads them when a changed
    // level recolours the main light.
    setAmbientLevel(level);
}

void Terrain::setAmbientLevel(float level)
{
    if (level == ambientLevel) {
        return;
    }
    ambientLevel = level;
    if (mainLight != nullptr) {
        auto channel = [level](std::int32_t value) {
            // The clamp comes before the narrowing to a byte: a channel of 200 at level 1.5 gives
            // 300 and is held at 255 instead of wrapping round to 44.
            return static_cast<std::uint8_t>(std::clamp(truncateToInt(static_cast<float>(value) * level), 0, 255));
        };
        mainLight->setColor(channel(ambientRed), channel(ambientGreen), channel(ambientBlue));
    }
}

// ---- sky shade -----------------------------------------------------------------------------

void Terrain::updateColumnShade(std::int32_t x, std::int32_t z, Block* block)
{
    if (!hasGrid()) {
        return;
    }
    const std::int32_t top = gridHeight();
    // First the sides of the given block: a side is shaded when its neighbouring column has an
    // opaque block anywhere above the block's own level. This pass only sets shade and does not
    // clear it. A gridY of -1 is allowed since the search starts one cell higher, at 0.
    if (block != nullptr && block->gridY >= -1) {
        struct Side {
            std::int32_t dx, dz, face;
        };
        static constexpr std::array<Side, 4> sides { { { 1, 0, FaceIndex::plusX }, { -1, 0, FaceIndex::minusX },
            { 0, 1, FaceIndex::plusZ }, { 0, -1, FaceIndex::minusZ } } };
        for (const Side& side : sides) {
            const std::int32_t nx = x + side.dx;
            const std::int32_t nz = z + side.dz;
            if (!isCellInside(nx, 0, nz)) {
                continue;
            }
            for (std::int32_t y = block->gridY + 1; y < top; ++y) {
                const Block* over = blockAt(nx, y, nz);
                if (over != nullptr && over->seeThrough == 0) {
                    block->getFace(side.face)->setShaded(1.0f);
                    break;
                }
            }
        }
    }
    if (!isCellInside(x, 0, z)) {
        return;
    }
    // Then the column itself, gathered into one slot per level so that blocks still falling can
    // cast shade too. A falling block fills its slot only where the grid has no block.
    std::vector<Block*> slots(static_cast<std::size_t>(top), nullptr);
    for (std::int32_t y = 0; y < top; ++y) {
        slots[static_cast<std::size_t>(y)] = blockAt(x, y, z);
    }
    for (Block* fallingBlock : fallingBlocks) {
        if (fallingBlock->gridX == x && fallingBlock->gridZ == z && fallingBlock->gridY >= 0 && fallingBlock->gridY < top
            && slots[static_cast<std::size_t>(fallingBlock->gridY)] == nullptr) {
            slots[static_cast<std::size_t>(fallingBlock->gridY)] = fallingBlock;
        }
    }
    // Walks down from the sky with shade 0, which turns to 1 below the first opaque block and
    // stays so. With an opaque block at level 2, its top and the neighbours' sides at levels 3 and
    // 2 get 0; its underside, if level 1 is empty, and the neighbours' sides from level 1 down get
    // 1.
    float shade = 0.0f;
    Block* above = nullptr;
    for (std::int32_t y = top - 1; y >= 0; --y) {
        Block* here = slots[static_cast<std::size_t>(y)];
        if (here != nullptr) {
            here->getFace(FaceIndex::top)->setShaded(shade);
        } else if (above != nullptr) {
            above->getFace(FaceIndex::bottom)->setShaded(shade);
        }
        if (Block* n = blockAt(x - 1, y, z)) {
            n->getFace(FaceIndex::plusX)->setShaded(shade);
        }
        if (Block* n = blockAt(x + 1, y, z)) {
            n->getFace(FaceIndex::minusX)->setShaded(shade);
        }
        if (Block* n = blockAt(x, y, z - 1)) {
            n->getFace(FaceIndex::plusZ)->setShaded(shade);
        }
        if (Block* n = blockAt(x, y, z + 1)) {
            n->getFace(FaceIndex::minusZ)->setShaded(shade);
        }
        // Raised after this level's faces are written, so a block does not shade its own top or
        // the sides level with it. Blocks with seeThrough set let the sky through.
        if (here != nullptr && here->seeThrough == 0) {
            shade = 1.0f;
        }
        above = here;
    }
}

// ---- reading light -------------------------------------------------------------------------

float Terrain::getCellLight(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    if (!isCellInside(x, y, z)) {
        return ambientLevel;
    }
    // Ambient light is a floor and is not added: a cell at 0.3 under an ambient level of 0.5 reads
    // 0.5, and one at 0.8 reads 0.8. Cells outside the grid read the ambient level alone.
    return std::max(cellRecords[cellIndex(x, y, z)].light, ambientLevel);
}

float Terrain::getPositionLight(float px, float py, float pz) const
{
    return getCellLight(truncateToInt(px * inverseCellSize), truncateToInt(py * inverseCellSize),
        truncateToInt(pz * inverseCellSize));
}

// ---- point lights --------------------------------------------------------------------------

TerrainLight* Terrain::addLightAtPosition(float intensity, float radius, float px, float py, float pz)
{
    // The constructor lists the light and the unforced spread just records the cell and marks it,
    // so no cell value changes here; the flood follows in spreadTerrainLights. The light is
    // returned as a plain pointer and the terrain keeps another in its list.
    auto* light = new TerrainLight(this, intensity, radius);
    spreadLightAtPosition(light, false, px, py, pz);
    return light;
}

TerrainLight* Terrain::addLightAtCell(std::int32_t x, std::int32_t y, std::int32_t z, float intensity, float radius)
{
    auto* light = new TerrainLight(this, intensity, radius);
    spreadLight(light, x, y, z, false);
    return light;
}

void Terrain::removeLight(TerrainLight* light)
{
    if (light == nullptr) {
        return;
    }
    // The forced spread subtracts the light's old contributions before it looks at the new cell.
    // For a cell outside the grid, or an intensity not above zero, it returns before the flood, so
    // nothing is added back.
    const float outside = light->intensity * -100.0f;
    spreadLightAtPosition(light, true, outside, outside, outside);
    terrainLights.erase(std::remove(terrainLights.begin(), terrainLights.end(), light), terrainLights.end());
    // The caller keeps the object; it no longer belongs to this terrain.
    light->terrain = nullptr;
}

void Terrain::detachAllLights()
{
    // Drops the links without withdrawing any light: cell values stay as they are. Clearing each
    // terrain pointer keeps a light that outlives the terrain from calling back into it through
    // detachFromTerrain.
    for (TerrainLight* light : terrainLights) {
        light->terrain = nullptr;
    }
    terrainLights.clear();
}

void Terrain::spreadLightAtPosition(TerrainLight* light, bool force, float px, float py, float pz)
{
    spreadLight(light, truncateToInt(px * inverseCellSize), truncateToInt(py * inverseCellSize),
        truncateToInt(pz * inverseCellSize), force);
}

void Terrain::markLightsNear(std::int32_t x, std::int32_t y, std::int32_t z)
{
    for (TerrainLight* light : terrainLights) {
        // Marks lights a change at this cell may affect, by straight distance in cells with the
        // radius rounded up. At a reach of 3 an offset of (2, 2, 0) gives 8 < 9 and marks the
        // light; (3, 0, 0) gives 9 and does not.
        const float reach = std::ceil(light->radius * inverseCellSize);
        const float dx = static_cast<float>(x) - light->cell[0];
        const float dy = static_cast<float>(y) - light->cell[1];
        const float dz = static_cast<float>(z) - light->cell[2];
        if (dx * dx + dy * dy + dz * dz < reach * reach) {
            light->needsRespread = 1;
        }
    }
}

void Terrain::spreadLight(TerrainLight* light, std::int32_t x, std::int32_t y, std::int32_t z, bool force)
{
    if (light == nullptr) {
        return;
    }
    const std::array<float, 3> cell { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    // A new light's cell is (-1, -1, -1), so its first placement inside the grid passes this test.
    // An unforced call for an unchanged cell costs nothing, which lets a caller repeat it freely.
    if (!force && light->cell == cell) {
        return;
    }
    light->cell = cell;
    light->position = cellCentre(x, y, z);
    if (!force) {
        light->needsRespread = 1;
        return;
    }
    light->needsRespread = 0;
    // Takes back exactly the amounts stored by the last flood; recomputing them could differ once
    // blocks or the light's settings have changed. Zeroing each amount keeps a later call from
    // subtracting it twice.
    for (std::array<float, 4>& record : light->contributions) {
        if (record[3] == 0.0f) {
            continue;
        }
        const auto cx = static_cast<std::int32_t>(record[0]);
        const auto cy = static_cast<std::int32_t>(record[1]);
        const auto cz = static_cast<std::int32_t>(record[2]);
        if (TerrainCellRecord* lit = cellRecordAt(cx, cy, cz)) {
            lit->light -= record[3];
            dirtyLightCells.insert({ cx, cy, cz });
        }
        record[3] = 0.0f;
    }
    if (!isCellInside(x, y, z) || !(light->intensity > 0.0f)) {
        return;
    }

    const std::int32_t reach = truncateToInt(light->radius * inverseCellSize);
    const std::int32_t openId = nextUniqueId();
    const std::int32_t closedId = nextUniqueId();
    std::vector<TerrainSearchNode>& pool = terrainCellPool();
    // Nodes are handed out from the pool's start in each search, so a cell's searchNode from an
    // earlier search may now belong to another cell. It is therefore read only when the cell's
    // stamp equals openId. The pool must not grow meanwhile, as the list and the cells hold
    // pointers into it.
    std::size_t nextNode = 0;
    auto takeNode = [&pool, &nextNode](std::size_t cellIndexValue) -> TerrainSearchNode* {
        // A full pool stops the search taking cells.
        if (nextNode >= pool.size()) {
            return nullptr;
        }
        TerrainSearchNode* node = &pool[nextNode++];
        *node = TerrainSearchNode {};
        node->value = static_cast<std::int32_t>(cellIndexValue);
        return node;
    };

    OpenList open(openBuckets());
    TerrainSearchNode* closedChain = nullptr;
    {
        // The starting cell goes in without the block test the neighbours face, so a light
        // standing inside an opaque block still spreads out of it.
        const std::size_t startIndex = cellIndex(x, y, z);
        TerrainCellRecord& start = cellRecords[startIndex];
        start.searchNode = takeNode(startIndex);
        start.searchStamp = openId;
        start.searchNode->distance = 0;
        open.insert(start.searchNode, 0.0f);
    }
    const float penalty = static_cast<float>(reach) * directionPenaltyShare;
    const std::int32_t width = gridWidth();
    const std::int32_t height = gridHeight();
    const std::int32_t depth = gridDepth();
    const std::int32_t direction = light->direction;
    while (TerrainSearchNode* node = open.takeFirst()) {
        TerrainCellRecord& here = cellRecords[static_cast<std::size_t>(node->value)];
        here.searchStamp = closedId;
        node->chain = closedChain;
        closedChain = node;
        // A cell at the full reach is already on the closed chain and may get light below, but
        // does not pass it on.
        if (node->distance >= reach) {
            continue;
        }
        for (std::int32_t index = 0; index < static_cast<std::int32_t>(floodSteps.size()); ++index) {
            const std::array<std::int32_t, 3>& step = floodSteps[static_cast<std::size_t>(index)];
            const std::int32_t nx = here.x + step[0];
            const std::int32_t ny = here.y + step[1];
            const std::int32_t nz = here.z + step[2];
            if (nx < 0 || ny < 0 || nz < 0 || nx >= width || ny >= height || nz >= depth) {
                continue;
            }
            // The flat index has x running slowest and z fastest. It addresses cellRecords and
            // cells alike and has to agree with cellIndex, which gave the starting cell.
            const auto neighbourIndex = static_cast<std::size_t>((nx * height + ny) * depth + nz);
            TerrainCellRecord& neighbour = cellRecords[neighbourIndex];
            if (neighbour.searchStamp == closedId) {
                continue;
            }
            const bool wasOpen = neighbour.searchStamp == openId;
            if (!wasOpen) {
                TerrainSearchNode* taken = takeNode(neighbourIndex);
                if (taken == nullptr) {
                    continue;
                }
                neighbour.searchNode = taken;
            }
            const Block* block = cells[neighbourIndex];
            if (block != nullptr && block->seeThrough == 0 && block->lightPasses == 0) {
                // Light does not enter it.
                if (wasOpen) {
                    open.unlink(neighbour.searchNode);
                }
                // Closed without joining the chain, so an opaque cell gets no contribution and
                // later neighbours skip it at once. Its own faces are lit through the open cells
                // around it in applyCellLight.
                neighbour.searchStamp = closedId;
                continue;
            }
            float cost = static_cast<float>(node->distance) + 1.0f;
            if (block != nullptr && block->lightPasses != 0) {
                cost += 1.0f;
            }
            // A sideways light spreads downward at no extra cost as well as along its direction; a
            // light aimed up or down pays the penalty for the other five steps.
            if (direction != TerrainLight::noDirection && index != direction
                && !(direction >= firstSidewaysDirection && index == stepDown)) {
                cost += penalty;
            }
            // The fraction is dropped at each step. With a reach of 5 the penalty is 1.25, so an
            // off-direction step from 0 costs 2.25 and is stored as 2, while the full 2.25 still
            // decides the place in the open list.
            const std::int32_t distance = truncateToInt(cost);
            if (wasOpen) {
                if (cost < static_cast<float>(neighbour.searchNode->distance)) {
                    open.unlink(neighbour.searchNode);
                    neighbour.searchNode->distance = distance;
                    open.insert(neighbour.searchNode, cost);
                }
            } else {
                neighbour.searchStamp = openId;
                neighbour.searchNode->distance = distance;
                open.insert(neighbour.searchNode, cost);
            }
        }
    }

    // Contributions, the last closed cell first.
    std::size_t written = 0;
    const auto lightX = static_cast<std::int32_t>(light->cell[0]);
    const auto lightZ = static_cast<std::int32_t>(light->cell[2]);
    for (TerrainSearchNode* node = closedChain; node != nullptr; node = node->chain) {
        TerrainCellRecord& lit = cellRecords[static_cast<std::size_t>(node->value)];
        // The added step also hits the light's own cell. With a reach of 4, an intensity of 1 and
        // linear falloff that cell gets 1 - 1/4 = 0.75, and a cell in the plane at distance 4
        // becomes 5 and drops out.
        if (light->axisFlag != 0 && (lit.x == lightX || lit.z == lightZ)) {
            node->distance += 1;
        }
        if (node->distance > reach) {
            continue;
        }
        const auto distance = static_cast<float>(node->distance);
        float amount = 0.0f;
        if (light->falloff >= 0.0f) {
            amount = light->intensity - light->falloff * distance;
        } else if (reach > 0) {
            amount = (1.0f - distance / static_cast<float>(reach)) * light->intensity;
        }
        amount = std::max(amount, 0.0f);
        const std::array<float, 4> record { static_cast<float>(lit.x), static_cast<float>(lit.y),
            static_cast<float>(lit.z), amount };
        // Old slots are overwritten from the front. If the new flood lights fewer cells, the slots
        // left over still hold the amount 0 set at the withdrawal, and the next withdrawal skips
        // them.
        if (written < light->contributions.size()) {
            light->contributions[written] = record;
        } else {
            light->contributions.push_back(record);
        }
        ++written;
        lit.light += amount;
        dirtyLightCells.insert({ lit.x, lit.y, lit.z });
    }
}

// ---- the per-turn light steps ----------------------------------------------------------------

void Terrain::spreadTerrainLights()
{
    // A copy: spreading never adds or removes lights, but the list must not move under the walk.
    const std::vector<TerrainLight*> lights = terrainLights;
    for (TerrainLight* light : lights) {
        if (light->needsRespread == 0) {
            continue;
        }
        // Forced, because the cell is unchanged and an unforced call would return at once. This
        // has to run before applyDirtyCellLights for the changed cells to reach the faces in the
        // same pass.
        spreadLight(light, static_cast<std::int32_t>(light->cell[0]), static_cast<std::int32_t>(light->cell[1]),
            static_cast<std::int32_t>(light->cell[2]), true);
        light->needsRespread = 0;
    }
}

void Terrain::applyDirtyCellLights()
{
    if (dirtyLightCells.empty()) {
        return;
    }
    for (const std::array<std::int32_t, 3>& cell : dirtyLightCells) {
        applyCellLight(cell[0], cell[1], cell[2]);
    }
    dirtyLightCells.clear();
}

// ---- writing light into faces --------------------------------------------------------------

void Terrain::applyCellLight(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (!isCellInside(x, y, z)) {
        return;
    }
    // A face shows the light of the cell it looks into, so this cell's value goes to the facing
    // sides of its six neighbours. The raw cell value is written here, without the ambient floor
    // of getCellLight.
    const float level = cellRecords[cellIndex(x, y, z)].light;
    if (Block* n = blockAt(x + 1, y, z)) {
        n->getFace(FaceIndex::minusX)->setLight(level);
    }
    if (Block* n = blockAt(x - 1, y, z)) {
        n->getFace(FaceIndex::plusX)->setLight(level);
    }
    if (Block* n = blockAt(x, y + 1, z)) {
        n->getFace(FaceIndex::bottom)->setLight(level);
    }
    if (Block* n = blockAt(x, y - 1, z)) {
        n->getFace(FaceIndex::top)->setLight(level);
    }
    if (Block* n = blockAt(x, y, z + 1)) {
        n->getFace(FaceIndex::minusZ)->setLight(level);
    }
    if (Block* n = blockAt(x, y, z - 1)) {
        n->getFace(FaceIndex::plusZ)->setLight(level);
    }
    if (Block* own = blockAt(x, y, z)) {
        own->refreshModel();
    }
}

// The reverse of applyCellLight: one block collects the light of the six cells around it. A side
// facing out of the grid has no record and keeps its value.
void Terrain::applyLightToBlock(Block* block)
{
    if (block == nullptr) {
        return;
    }
    struct Side {
        std::int32_t face, dx, dy, dz;
    };
    static constexpr std::array<Side, 6> sides { { { FaceIndex::plusX, 1, 0, 0 }, { FaceIndex::minusX, -1, 0, 0 },
        { FaceIndex::top, 0, 1, 0 }, { FaceIndex::bottom, 0, -1, 0 }, { FaceIndex::plusZ, 0, 0, 1 },
        { FaceIndex::minusZ, 0, 0, -1 } } };
    for (const Side& side : sides) {
        if (const TerrainCellRecord* record
            = cellRecordAt(block->gridX + side.dx, block->gridY + side.dy, block->gridZ + side.dz)) {
            block->getFace(side.face)->setLight(record->light);
        }
    }
}
