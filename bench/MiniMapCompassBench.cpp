// The mini-map's frame refresh over 500 characters and 4 barracks against writing the same
// 504 map points into a reserved array, in the same run.
#include "engine/core/Object.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/hud/MiniMapCompass.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// Times the mini-map's update against a plain loop that works out the points by hand. Each
// benchmark builds its own MapScene, which hooks objects it owns into the global game state and
// commander list as raw pointers, so one scene has to be gone before another is built. Its
// constructor goes from environment to terrain, characters, barracks and commanders, and its
// destructor empties the shared lists before freeing what they point to. Scene building stays
// outside the timed loops.
constexpr int characterCount = 500;
constexpr int barracksCount = 4;
constexpr std::int32_t terrainCells = 40;
constexpr float cellSize = 50.0f;

// A character that stays where it is put: its position is set at construction, and the callbacks
// for clearing or destroying it with the terrain do nothing. isHero is not overridden, so the
// interface's own answer picks the size and frame of its point in the baseline.
class StandingCharacter final : public ITerrainCharacter {
public:
    StandingCharacter(std::int32_t id, std::int32_t teamNumber, float x, float z)
        : identifier(id)
        , team(teamNumber)
        , feet { x, 0.0f, z }
    {
    }
    std::int32_t characterId() const override { return identifier; }
    std::int32_t characterTeam() const override { return team; }
    std::array<float, 3> getAttachedBlockCoords() const override { return { 0.0f, 0.0f, 0.0f }; }
    std::int32_t getAttachedFaceIndex() const override { return 0; }
    std::int32_t movementMode() const override { return 0; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    std::array<float, 3> getCharacterPosition() const override { return feet; }

    std::int32_t identifier;
    std::int32_t team;
    std::array<float, 3> feet;
};

// A battle terrain with 500 characters of two teams and four active commanders with barracks.
struct MapScene {
    MapScene()
    {
        // The game state and the commander list are global, so both are reset before anything is
        // hooked into them.
        resetGameStateForTests();
        resetCommandersForTests();
        environment = std::make_unique<Environment>();
        gameState().environment = environment.get();
        // Characters alternate between teams 1 and 2, so with local team 1 exactly 250 of the 500
        // count as own.
        gameState().localTeam = 1;
        environment->adoptTerrain(new Terrain(terrainCells, 4, terrainCells));
        Terrain* terrain = environment->terrain;
        for (int i = 0; i < characterCount; ++i) {
            // Characters fill the grid 40 to a row: number 499 stands in column 19 of row 12, at x
            // = 950 and z = 600.
            const float x = static_cast<float>(i % terrainCells) * cellSize;
            const float z = static_cast<float>(i / terrainCells) * cellSize;
            characters.push_back(std::make_unique<StandingCharacter>(i, 1 + i % 2, x, z));
            // The terrain gets a raw pointer. It stays valid while the vector grows because only
            // the unique_ptrs move, not the characters.
            terrain->characters.push_back(characters.back().get());
        }
        for (int i = 0; i < barracksCount; ++i) {
            barracks.push_back(std::make_unique<Barracks>(terrain, 1 + i % 2, i + 1, 0));
            auto commander = std::make_unique<PlayerCommander>(i + 1);
            commander->barracks = barracks.back().get();
            commander->held = 0;
            commander->setState(COMMANDER_IN_PLAY);
            commanders().push_back(commander.get());
            owned.push_back(std::move(commander));
        }
    }
    ~MapScene()
    {
        // The global list holds raw pointers into owned, so it is emptied before the commanders
        // are freed.
        commanders().clear();
        owned.clear();
        // The barracks were built on the terrain, so they are taken down while it still exists,
        // and deferred blocks are deleted before the barracks objects go.
        for (auto& one : barracks)
            one->destroyWithBlocks();
        deleteDeferredBlocks();
        barracks.clear();
        environment->terrain->characters.clear();
        characters.clear();
        gameState().environment = nullptr;
        environment.reset();
        Object::runPendingDeletions();
        resetCommandersForTests();
        resetGameStateForTests();
    }
    std::unique_ptr<Environment> environment;
    std::vector<std::unique_ptr<StandingCharacter>> characters;
    std::vector<std::unique_ptr<Barracks>> barracks;
    std::vector<std::unique_ptr<PlayerCommander>> owned;
};

// Target: within 2x of BM_WriteMapPointsIntoReservedArray; after the first frame the map
// rewrites its particles in place and allocates nothing.
void BM_MiniMapUpdateFor500CharactersAnd4Barracks(benchmark::State& state)
{
    MapScene scene;
    MiniMapCompass map;
    // One frame runs untimed, so the loop measures the steady state and not the first fill.
    map.update();
    for (auto _ : state) {
        map.update();
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(map.getParticleCount());
}
BENCHMARK(BM_MiniMapUpdateFor500CharactersAnd4Barracks);

// Baseline: the same map points, frames, sizes and colours written into a reserved array.
void BM_WriteMapPointsIntoReservedArray(benchmark::State& state)
{
    MapScene scene;
    struct Point {
        float x;
        float y;
        float size;
        float alpha;
        std::uint16_t frame;
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
    };
    std::vector<Point> points;
    points.reserve(characterCount + barracksCount);
    const std::int32_t localTeam = gameState().localTeam;
    for (auto _ : state) {
        // clear keeps the capacity, so the 504 points reserved above are refilled without
        // allocating.
        points.clear();
        for (ITerrainCharacter* character : scene.environment->terrain->characters) {
            const std::array<float, 3> at = character->getCharacterPosition();
            const bool own = character->characterTeam() == localTeam;
            const bool hero = character->isHero();
            // Map coordinates swap the axes and count two units per cell: the character at x =
            // 950, z = 600 lands at (24, 38). Own characters are green, the others red.
            points.push_back({ at[2] / cellSize * 2.0f, at[0] / cellSize * 2.0f, hero ? 8.0f : 3.0f, 1.0f,
                static_cast<std::uint16_t>(hero ? 13 : 12), static_cast<std::uint8_t>(own ? 0 : 255),
                static_cast<std::uint8_t>(own ? 255 : 0), 0 });
        }
        for (PlayerCommander* commander : commanders()) {
            if (!commander->isActive() || commander->barracks == nullptr)
                continue;
            const std::array<float, 3> at = commander->barracks->getDoorPosition();
            points.push_back({ at[2] / cellSize * 2.0f, at[0] / cellSize * 2.0f, 12.0f, 1.0f, 14, 255, 255, 255 });
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WriteMapPointsIntoReservedArray);

} // namespace
