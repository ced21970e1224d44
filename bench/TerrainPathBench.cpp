// A path query across the largest map (80 x 30 x 80, a seeded landscape of columns one to four
// high), corner to corner with fixed costs and the default cap, against a textbook A* with a
// binary heap (std::priority_queue, lazy deletion, a hash map of node records) over the same
// faces, links, costs and cap.
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/SeededTerrainBuilder.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

namespace {

// Times one long path query two ways on a single shared map: through TerrainPath, and through a
// hand-written A* that serves as the yardstick. Both benchmarks take the map from the same lazily
// built static before their timed loops, so building it is not measured. They start from the top
// face of the same block, act for team 1 and head for the same target block. Each reports its
// expansion count as a counter, which shows whether the two searches did comparable work.
constexpr std::int32_t mapX = 80;
constexpr std::int32_t mapY = 30;
constexpr std::int32_t mapZ = 80;
constexpr std::uint32_t mapSeed = 2024;
constexpr float stepCost = 50.0f;

// A stand-still character whose answers are constants, except for cell and position, which the
// benchmark must fill in before the first query. Its team and top face match the start face and
// team number given to textbookAStar.
class Walker : public ITerrainCharacter {
public:
    std::int32_t characterId() const override { return 1; }
    std::int32_t characterTeam() const override { return 1; }
    std::array<float, 3> getAttachedBlockCoords() const override { return cell; }
    std::int32_t getAttachedFaceIndex() const override { return FaceIndex::top; }
    std::int32_t movementMode() const override { return ITerrainCharacter::MOVE_ORDINARY; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    std::array<float, 3> getCharacterPosition() const override { return position; }
    std::array<float, 3> cell {};
    std::array<float, 3> position {};
};

// Owns the terrain; start and target are plain pointers that must not outlive it. Moving a Map
// keeps them valid, because only the unique_ptr moves and not the Terrain.
struct Map {
    std::unique_ptr<Terrain> terrain;
    Block* start = nullptr;
    Block* target = nullptr;
};

Map& largestMap()
{
    // Runs once, on the first call. The world reset has to come before the build, and the
    // reservation grid comes last, from the finished terrain.
    static Map map = [] {
        resetWorldState();
        Map made;
        made.terrain = SeededTerrainBuilder(mapSeed).build(mapX, mapY, mapZ);
        for (std::int32_t x = 0; x < mapX; ++x) {
            for (std::int32_t y = 0; y < mapY; ++y) {
                for (std::int32_t z = 0; z < mapZ; ++z) {
                    made.terrain->updateFacesAround(x, y, z);
                }
            }
        }
        made.start = made.terrain->findSurfaceBlock(0, mapY - 1, 0);
        made.target = made.terrain->findSurfaceBlock(mapX - 1, mapY - 1, mapZ - 1);
        buildPathReservationGrid(made.terrain.get());
        return made;
    }();
    return map;
}

float distanceTo(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The same rules as the path search: strength, placeholders, impassable blocks and the
// ordinary unit's climbing rule; fixed costs; the same cap on expansions.
std::int32_t textbookAStar(BlockFace* start, const Block* target, std::int32_t team, std::int32_t cap)
{
    struct Record {
        float g = 0.0f;
        BlockFace* parent = nullptr;
        bool closed = false;
    };
    // std::priority_queue puts its largest element on top, so the comparison is reversed to bring
    // up the smallest f. On equal f the later push wins: order 7 is popped before order 3.
    struct Entry {
        float f;
        std::uint32_t order;
        BlockFace* face;
        bool operator<(const Entry& other) const
        {
            return f > other.f || (f == other.f && order < other.order);
        }
    };
    const std::array<float, 3> goal { target->centreX, target->centreY, target->centreZ };
    std::unordered_map<const BlockFace*, Record> records;
    std::priority_queue<Entry> open;
    std::uint32_t order = 0;
    records[start] = Record { 0.0f, nullptr, false };
    open.push({ distanceTo(goal, start->getAnchorPoint()), order++, start });
    std::int32_t expansions = 0;
    while (!open.empty()) {
        const Entry entry = open.top();
        open.pop();
        Record& current = records[entry.face];
        // A face can sit in the heap several times; once it has been expanded, its leftover
        // entries are dropped here.
        if (current.closed) {
            continue;
        }
        // Any face of the target block ends the search, and that last face is not counted. The cap
        // is tested before the increment, so a cap of 10 allows 11 expansions.
        if (expansions > cap || entry.face->block == target) {
            break;
        }
        ++expansions;
        current.closed = true;
        const float g = current.g;
        for (std::int32_t slot = 0; slot < BlockFace::linkSlots; ++slot) {
            BlockFace* n = entry.face->getLink(slot);
            if (n == nullptr) {
                continue;
            }
            auto found = records.find(n);
            if (found != records.end() && found->second.closed) {
                continue;
            }
            const Block* block = n->block;
            // The height rule applies only to a step up onto another team's block; blocks of team
            // 0 and the walker's own team pass.
            if (n->getStrength() < 1 || block == nullptr || block->shared != 0 || block->impassable != 0
                || (block->gridY > entry.face->block->gridY && block->team != 0 && block->team != team
                    && !n->isClimbable())) {
                // Closing a rejected face makes later links to it stop at the closed test above.
                records[n].closed = true;
                continue;
            }
            const float next = g + n->getMoveCostFactor() * stepCost;
            // A cheaper route pushes a second entry instead of updating the old one. With g at
            // 150, a new cost of 100 is pushed and popped first, and the older entry is skipped
            // later.
            if (found == records.end() || next < found->second.g) {
                Record& r = records[n];
                r.g = next;
                r.parent = entry.face;
                open.push({ next + distanceTo(goal, n->getAnchorPoint()), order++, n });
            }
        }
    }
    return expansions;
}

// Target: within 2x of BM_TextbookAStarAcrossTheLargestMap (the search itself allocates
// nothing; building the route's points is included).
void BM_TerrainPathAcrossTheLargestMap(benchmark::State& state)
{
    Map& map = largestMap();
    Walker walker;
    walker.cell = map.start->getPosition();
    // Centred on the start block in x and z, and standing on its upper surface in y.
    walker.position = { map.start->centreX, map.start->cornerY + map.start->height, map.start->centreZ };
    TerrainPath path;
    // Must be off, since the textbook search charges a constant stepCost times the face's factor.
    path.randomiseCosts = 0;
    path.claimsCells = 0;
    for (auto _ : state) {
        path.findPath(&walker, map.target->gridX, map.target->gridY, map.target->gridZ, -1, 0);
        benchmark::DoNotOptimize(path.getPointCount());
    }
    // Read after the loop, so the counters describe the last query and add nothing to the time.
    state.counters["expansions"] = static_cast<double>(path.getLastExpansions());
    state.counters["points"] = static_cast<double>(path.getPointCount());
}
BENCHMARK(BM_TerrainPathAcrossTheLargestMap)->Unit(benchmark::kMicrosecond);

void BM_TextbookAStarAcrossTheLargestMap(benchmark::State& state)
{
    Map& map = largestMap();
    BlockFace* start = map.start->getFace(FaceIndex::top);
    std::int32_t expansions = 0;
    for (auto _ : state) {
        // The record map and heap are created afresh in each call, so their allocations are part
        // of the measured time.
        expansions = textbookAStar(start, map.target, 1, TerrainPath::defaultIterationCap);
        benchmark::DoNotOptimize(expansions);
    }
    state.counters["expansions"] = static_cast<double>(expansions);
}
BENCHMARK(BM_TextbookAStarAcrossTheLargestMap)->Unit(benchmark::kMicrosecond);

} // namespace
