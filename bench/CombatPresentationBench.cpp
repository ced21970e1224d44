// One battle turn with its presentation against the same turn with every look call dropped:
// 100 shooters of one side firing Machine Gun shots at the other side's 100 characters (60
// turns from a fresh scene; a fifth of them fire each turn through `rangedDischarge`, each also
// launching a projectile of one of six looks: shell, plasma bolt, rocket, heavy orb, rock,
// spark), the delayed calls and tweens, the terrain's update, the projectile pass and the
// end-of-turn deletions. The dropped run has no presentation installed and the projectiles'
// look hooks empty: the looks' calls (the particles, effects and carried looks they make) are
// the difference. The particles' own motion belongs to the drawn frames, not to the turn, and
// is measured by the effects' benchmarks.
//
// Target: the turn with presentation within 2x of the turn with the calls dropped. At the target
// without a margin on the shared machine it was last measured on: the medians of the paired
// ratio over 5 repetitions were 1.95x, 2.03x, 1.95x, 1.96x and 1.96x in five runs at load 19 to
// 24. Giving a system's particles back newest first when it clears (so that the next scene takes
// the records in the order they were first taken) measured 1.88x to 1.99x in runs interleaved
// with the three last ones: no clear gain, not kept. `BM_BattleTurnPresentationRatio` plays the
// pair alternately in one loop; the medians of its ratio over 5 repetitions, each run of the
// code before interleaved with one of the code after, measured earlier at load 12 to 30:
//   after the loose particles' recipes draw generator A through an inline path and test their
//   kinds by bit sets: 2.09x to 2.21x in eleven runs of twelve (median 2.15x), 2.52x in one;
//   before: 2.23x to 2.64x in nine runs (median 2.43x).
// Run as two benchmarks the ratio of their medians moves from 2.0x to 3.2x with the load, so
// read the paired one. Earlier: 2.8x to 3.1x before the carried look was kept by the
// projectile and the pool fetched the next free record ahead. Most of what remains of the
// trails is the pool records gone cold (the turn never ages its particles out): taking one
// waits for its free-list link. After a battle the free list runs through the records in
// scattered order, and each record holds the next one's address, so no take can learn the
// record after next sooner; fetching further down the list (a look-ahead mark, or guesses from
// neighbouring addresses) measured no faster and was not kept.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/ShootingEffects.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/resources/BundleIndex.h"
#include "game/data/GameWeapon.h"
#include "game/units/CombatLookHooks.h"
#include "game/units/CombatPresentation.h"
#include "game/units/ProjectileLooks.h"
#include "game/units/RangedDischargeEffects.h"
#include "game/units/TerrainNPC.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t side = 30;
constexpr std::int32_t height = 4;
constexpr std::int32_t rock = 42;
constexpr std::int32_t perSide = 100;
constexpr std::int32_t firingShare = 5;
constexpr std::array<std::int32_t, 6> lookTypes { 3, 8, 10, 14, 19, 22 };
constexpr std::uint32_t benchSeed = 31;
constexpr std::int32_t turnsPerScene = 60;

struct BattleScene {
    std::unique_ptr<Terrain> terrain;
    std::vector<TerrainNPC*> shooters;
    std::vector<TerrainNPC*> targets;
    GameWeapon machineGun;
    CombatPresentation presentation;
    SingleParticleEffects* singles = nullptr;
    std::int64_t turn = 0;

    explicit BattleScene(bool shown)
    {
        // The built assets: the effects' sheets and the shell's model are found, as in a match.
        setBundlePath(KM_BINARY_DIR "/game/assets");
        resetWorldState();
        resetProjectileList();
        resetProjectileLooks();
        resetFrameRateForTests();
        setSyncedRandomSeed(5);
        cosmeticRandomGenerator().seed(benchSeed);
        terrain = std::make_unique<Terrain>(side, height, side);
        for (std::int32_t x = 0; x < side; ++x) {
            for (std::int32_t z = 0; z < side; ++z) {
                terrain->createBlockAt(rock, x, 0, z, 0, -1);
            }
        }
        terrain->setBuildStage(Terrain::buildStageLive);
        for (std::int32_t i = 0; i < perSide; ++i) {
            shooters.push_back(stand(1, i % side, 1 + i / side));
            targets.push_back(stand(2, i % side, side - 2 - i / side));
        }
        machineGun.identifier = WeaponLook::machineGun;
        if (!shown) {
            return;
        }
        auto madeSingles = std::make_unique<SingleParticleEffects>();
        auto madeShots = std::make_unique<ShootingEffects>(1.0f);
        auto madePixels = std::make_unique<PixelExplosionEffect>(1.0f);
        presentation.terrain = terrain.get();
        presentation.particles = madeSingles.get();
        presentation.shooting = madeShots.get();
        presentation.pixels = madePixels.get();
        terrain->addChild(madeSingles.release());
        terrain->addChild(madeShots.release());
        terrain->addChild(madePixels.release());
        setCombatPresentation(&presentation);
        installCombatLookHooks();
    }
    ~BattleScene()
    {
        resetCombatPresentation();
        resetProjectileLooks();
        terrain.reset();
        Object::runPendingDeletions();
        resetProjectileList();
        resetWorldState();
        setBundlePath("/");
    }
    BattleScene(const BattleScene&) = delete;
    BattleScene& operator=(const BattleScene&) = delete;

    TerrainNPC* stand(std::int32_t team, std::int32_t x, std::int32_t z)
    {
        auto* npc = new TerrainNPC(terrain.get(), 1);
        npc->team = team;
        const Block* block = terrain->blockAt(x, 0, z);
        npc->setCharacterPosition(block->centreX, block->cornerY + block->height, block->centreZ);
        npc->attachToBlockFace(FaceIndex::top, x, 0, z);
        npc->muzzlePoint = npc->getCenterPosition();
        return npc;
    }

    void runTurn()
    {
        DelayObject::tickAll();
        AnimatorObject::updateClockedAnimators();
        for (std::int32_t i = static_cast<std::int32_t>(turn % firingShare); i < perSide; i += firingShare) {
            TerrainNPC& shooter = *shooters[static_cast<std::size_t>(i)];
            const std::array<float, 3> at = targets[static_cast<std::size_t>(i)]->getCenterPosition();
            rangedDischarge(&machineGun, &shooter, at[0], at[1], at[2]);
            const std::int32_t type = lookTypes[static_cast<std::size_t>(i) % lookTypes.size()];
            WeaponProjectile* p = createWeaponProjectile(terrain.get(), type, nullptr, 1);
            p->launchFrom(-1, shooter.muzzlePoint[0], shooter.muzzlePoint[1], shooter.muzzlePoint[2]);
            p->hitRadius = 0.0f;
            p->aimAt(at[0], at[1], at[2]);
            terrain->addChild(p);
        }
        terrain->update();
        updateProjectiles();
        Object::runPendingDeletions();
        AnimatorObject::cleanupAllAnimators();
        ++turn;
    }
};

// Each iteration a fresh scene plays the same turns: both runs do the same battle whatever
// their iteration counts.
void battleTurns(benchmark::State& state, bool shown)
{
    std::size_t flying = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BattleScene>(shown);
        state.ResumeTiming();
        for (std::int32_t i = 0; i < turnsPerScene; ++i) {
            scene->runTurn();
        }
        state.PauseTiming();
        flying = projectileList().size();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["projectiles"] = static_cast<double>(flying);
}

void BM_BattleTurnWithPresentation(benchmark::State& state)
{
    battleTurns(state, true);
}
BENCHMARK(BM_BattleTurnWithPresentation)->Unit(benchmark::kMicrosecond);

void BM_BattleTurnLooksDropped(benchmark::State& state)
{
    battleTurns(state, false);
}
BENCHMARK(BM_BattleTurnLooksDropped)->Unit(benchmark::kMicrosecond);

// The pair in one loop: each iteration plays the turns once with presentation and once with the
// calls dropped, in alternating order, so both see the same machine load; "ratio" is the shown
// turns' wall time over the dropped turns'. On a shared machine this ratio holds steadier than
// the ratio of the two benchmarks above.
void BM_BattleTurnPresentationRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double shownSeconds = 0.0;
    double droppedSeconds = 0.0;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {
            const bool shown = (half == 0) == (iteration % 2 == 0);
            state.PauseTiming();
            auto scene = std::make_unique<BattleScene>(shown);
            state.ResumeTiming();
            const Clock::time_point start = Clock::now();
            for (std::int32_t i = 0; i < turnsPerScene; ++i) {
                scene->runTurn();
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (shown ? shownSeconds : droppedSeconds) += seconds;
            state.PauseTiming();
            scene.reset();
            state.ResumeTiming();
        }
        ++iteration;
    }
    state.counters["ratio"] = droppedSeconds > 0.0 ? shownSeconds / droppedSeconds : 0.0;
}
BENCHMARK(BM_BattleTurnPresentationRatio)->Unit(benchmark::kMicrosecond);

} // namespace
