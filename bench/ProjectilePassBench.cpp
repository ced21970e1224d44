// The projectile pass of the world update: 1000 plain projectiles in flight over a 60 x 8 x 60
// floor with 200 characters standing on it, against a baseline that does the same steps for
// the same flights on plain arrays (start-of-turn cell, block lookup, the step in double
// precision, the move, the character scan on a cell change, the bookkeeping bounds).
//
// Target: the pass takes at most 8 times the baseline's time per turn (compare the two
// benchmarks' times per iteration in the same run): the projectiles reach the characters
// through the terrain's character interface, the baseline through flat arrays. "projectiles"
// reports how many flew.
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "game/units/TerrainNPC.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t side = 60;
constexpr std::int32_t height = 8;
constexpr std::int32_t rock = 42;
constexpr std::int32_t projectileCount = 1000;
constexpr std::int32_t characterRows = 10;
constexpr std::int32_t characterColumns = 20;
// Flights cross the floor well above the characters' centres, so none is struck.
constexpr float flightHeight = 275.0f;
constexpr float cellSize = 50.0f;
constexpr float hitRadius = 32.5f;
constexpr float speed = 1200.0f;

std::array<float, 3> startOf(std::int32_t i)
{
    return { 25.0f + static_cast<float>(i % side) * cellSize, flightHeight,
        25.0f + static_cast<float>(i / side % side) * cellSize };
}

std::array<float, 3> aimOf(std::int32_t i)
{
    return { 25.0f + static_cast<float>((i * 7) % side) * cellSize, flightHeight,
        25.0f + static_cast<float>((i * 13) % side) * cellSize };
}

struct Scene {
    std::unique_ptr<Terrain> terrain;

    Scene()
    {
        resetWorldState();
        resetProjectileList();
        setSyncedRandomSeed(5);
        terrain = std::make_unique<Terrain>(side, height, side);
        for (std::int32_t x = 0; x < side; ++x) {
            for (std::int32_t z = 0; z < side; ++z) {
                terrain->createBlockAt(rock, x, 0, z, 0, -1);
            }
        }
        terrain->setBuildStage(Terrain::buildStageLive);
        for (std::int32_t r = 0; r < characterRows; ++r) {
            for (std::int32_t c = 0; c < characterColumns; ++c) {
                auto* npc = new TerrainNPC(terrain.get(), 1);
                npc->team = 2;
                const Block* block = terrain->blockAt(r * 5, 0, c * 3);
                npc->setCharacterPosition(block->centreX, block->cornerY + block->height, block->centreZ);
                npc->attachToBlockFace(FaceIndex::top, r * 5, 0, c * 3);
            }
        }
    }
    ~Scene()
    {
        terrain.reset();
        Object::runPendingDeletions();
        resetProjectileList();
        resetWorldState();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Keeps the count in flight: every ended flight is replaced by a new one.
    void refill()
    {
        for (std::int32_t i = static_cast<std::int32_t>(projectileList().size()); i < projectileCount; ++i) {
            WeaponProjectile* p = createWeaponProjectile(terrain.get(), 0, nullptr, 1);
            const auto from = startOf(i);
            const auto to = aimOf(i);
            p->launchFrom(-1, from[0], from[1], from[2]);
            p->aimAt(to[0], to[1], to[2] + 1.0f);
            terrain->addChild(p);
        }
    }
};

// The same flights as plain records.
struct Flight {
    std::array<float, 3> position;
    std::array<float, 3> direction;
    std::array<float, 3> cell;
    float travelled;
    float targetDistance;
};

Flight flightOf(std::int32_t i)
{
    const auto from = startOf(i);
    auto to = aimOf(i);
    to[2] += 1.0f;
    const std::array<float, 3> d { to[0] - from[0], to[1] - from[1], to[2] - from[2] };
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return { from, { d[0] / length, d[1] / length, d[2] / length }, { 0.0f, 0.0f, 0.0f }, 0.0f, length };
}

void BM_ProjectilePass(benchmark::State& state)
{
    resetFrameRateForTests();
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.refill();
        state.ResumeTiming();
        updateProjectiles();
        state.PauseTiming();
        Object::runPendingDeletions();
        state.ResumeTiming();
    }
    state.counters["projectiles"] = static_cast<double>(projectileList().size());
}
BENCHMARK(BM_ProjectilePass)->Unit(benchmark::kMicrosecond);

void BM_ProjectilePassBaseline(benchmark::State& state)
{
    resetFrameRateForTests();
    Scene scene;
    std::vector<Flight> flights;
    for (std::int32_t i = 0; i < projectileCount; ++i) {
        flights.push_back(flightOf(i));
    }
    std::vector<std::array<float, 3>> centres;
    std::vector<std::int32_t> teams;
    for (const ITerrainCharacter* c : scene.terrain->characters) {
        centres.push_back(c->getCenterPosition());
        teams.push_back(c->characterTeam());
    }
    const float reach = hitRadius * hitRadius;
    std::int64_t struck = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < flights.size(); ++i) {
            Flight& f = flights[i];
            f.cell = { std::trunc(f.position[0] / cellSize), std::trunc(f.position[1] / cellSize),
                std::trunc(f.position[2] / cellSize) };
            const Block* block = scene.terrain->blockAt(static_cast<std::int32_t>(f.cell[0]),
                static_cast<std::int32_t>(f.cell[1]), static_cast<std::int32_t>(f.cell[2]));
            if (block != nullptr || f.travelled >= f.targetDistance) {
                f = flightOf(static_cast<std::int32_t>(i));
                continue;
            }
            auto step = static_cast<float>(static_cast<double>(speed) * (1.0 / static_cast<double>(frameRate())));
            if (f.travelled + step >= f.targetDistance && f.travelled < f.targetDistance) {
                step = f.targetDistance - f.travelled;
            }
            f.travelled += step;
            for (std::size_t a = 0; a < 3; ++a) {
                f.position[a] += f.direction[a] * step;
            }
            const std::array<float, 3> now { std::trunc(f.position[0] / cellSize), std::trunc(f.position[1] / cellSize),
                std::trunc(f.position[2] / cellSize) };
            if (now != f.cell) {
                for (std::size_t c = 0; c < centres.size(); ++c) {
                    const float dx = f.position[0] - centres[c][0];
                    const float dy = f.position[1] - centres[c][1];
                    const float dz = f.position[2] - centres[c][2];
                    if (teams[c] != 1 && dx * dx + dy * dy + dz * dz < reach) {
                        ++struck;
                    }
                }
            }
            if (!scene.terrain->isCellInside(
                    static_cast<std::int32_t>(f.cell[0]), 0, static_cast<std::int32_t>(f.cell[2]))) {
                f = flightOf(static_cast<std::int32_t>(i));
            }
        }
        benchmark::DoNotOptimize(struck);
    }
    state.counters["projectiles"] = static_cast<double>(flights.size());
}
BENCHMARK(BM_ProjectilePassBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
