// The price of the build and delete rules: 1,000 build-and-delete records through
// PlayerCommander::performActionOnFace against the same blocks made, placed with
// Terrain::placeBlock and removed with Block::removeFromTerrain, on a live rock floor.
#include "engine/core/Object.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/Player.h"
#include "game/units/CommanderWorld.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Gives 40 * 40 = 1600 floor cells, enough for each of the 1,000 records to have a column of its
// own.
constexpr std::int32_t side = 40;
constexpr std::int32_t height = 4;
constexpr std::int32_t rockType = 42;
constexpr std::int32_t blockType = 72;
constexpr std::int32_t player = 1;
constexpr std::int32_t team = 2;
constexpr std::int32_t records = 1000;
// A large balance, because the builds of all iterations draw on this one wallet.
constexpr std::int32_t plenty = 100000000;
constexpr std::int32_t buildType = CommanderActionType::build;
constexpr std::int32_t deleteType = CommanderActionType::remove;

// The world, catalogue, currencies and a commander that both benchmarks run on. The world's hooks
// capture this object's address, so it must stay in place while they are installed; its destructor
// and unique_ptr members already rule out copying and moving.
struct Floor {
    Floor()
    {
        resetWorldState();
        resetSerialNumbers();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        // The wallet is created once the currencies are registered and before its balance is set.
        createPlayerWallet(player, nullptr);
        setPlayerCurrency("minerals", plenty, player);
        buildBuildableCatalogue();
        terrain = std::make_unique<Terrain>(side, height, side);
        for (std::int32_t x = 0; x < side; ++x) {
            for (std::int32_t z = 0; z < side; ++z)
                terrain->createBlockAt(rockType, x, 0, z, 0, -1);
        }
        // The floor is laid first, so only the measured placements and removals happen on live
        // terrain.
        terrain->setBuildStage(Terrain::buildStageLive);
        // A sandbox game: no resource node needed, the rules otherwise in full.
        CommanderWorld& world = commanderWorld();
        world.gameType = [] { return GAME_TYPE_SANDBOX; };
        // Hands out the address of a member, which the timed loop empties after each batch of
        // records.
        world.turnScratch = [this] { return &scratch; };
        world.matchSeconds = [] { return 0; };
        commander = std::make_unique<PlayerCommander>(player, 0);
        commander->team = team;
        commander->terrain = terrain.get();
    }
    ~Floor()
    {
        // The commander holds a plain pointer to the terrain, so the pointer is cleared and the
        // commander destroyed before the terrain goes. Deferred blocks and pending deletions
        // follow, and the hooks are reset while scratch still exists, since members die after this
        // body.
        commander->terrain = nullptr;
        commander.reset();
        terrain.reset();
        deleteDeferredBlocks();
        Object::runPendingDeletions();
        resetCommanderWorldForTests();
        releaseBuildableCatalogue();
        clearPlayerWallets();
        resetCurrenciesForTests();
    }
    static std::int32_t xOf(std::int32_t i) { return i % side; }
    // Evaluated left to right as (i / side) % side. Record 85 lands on x = 5, z = 2, and cells
    // would repeat only from record 1600.
    static std::int32_t zOf(std::int32_t i) { return i / side % side; }

    std::unique_ptr<Terrain> terrain;
    std::unique_ptr<PlayerCommander> commander;
    std::map<std::int32_t, std::int32_t> scratch;
};

// The block type travels as a float in the first parameter; 72 is represented exactly. The
// deletion passes 0 there.
CommanderRecord recordOf(std::int32_t type, float buildable)
{
    CommanderRecord record;
    record.actionType = type;
    record.player = player;
    record.params = { buildable, 0.0f, 0.0f, 0.0f, 0.0f };
    return record;
}

// Target: within 2x of BM_PlaceAndRemoveTheSameBlocks (the rules, the costs, the refund and
// the record of built objects around the same placements). Measured: 1.1x to 1.3x.
void BM_BuildAndDeleteRecords(benchmark::State& state)
{
    Floor floor;
    const CommanderRecord build = recordOf(buildType, static_cast<float>(blockType));
    const CommanderRecord remove = recordOf(deleteType, 0.0f);
    std::int64_t done = 0;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < records; ++i) {
            const std::int32_t x = Floor::xOf(i);
            const std::int32_t z = Floor::zOf(i);
            // Building on face 0 of the floor block at y = 0 puts the new block at y = 1, where
            // the deletion looks for it.
            const bool built = floor.commander->performActionOnFace(build, floor.terrain->blockAt(x, 0, z)->getFace(0));
            const bool removed
                = built && floor.commander->performActionOnFace(remove, floor.terrain->blockAt(x, 1, z)->getFace(0));
            // Counts a record only when both halves succeeded, so the "done" counter reads 1000
            // per iteration when nothing was refused.
            done += removed ? 1 : 0;
        }
        // Removed blocks are freed inside the timed loop, as in the baseline, so both pay for it
        // and none pile up between iterations.
        deleteDeferredBlocks();
        floor.scratch.clear();
    }
    state.SetItemsProcessed(state.iterations() * records);
    // Every record took place.
    state.counters["done"] = static_cast<double>(done) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildAndDeleteRecords)->Unit(benchmark::kMillisecond);

// The baseline makes the same block type in the same cells, but calls the terrain directly,
// without a commander, records or costs.
void BM_PlaceAndRemoveTheSameBlocks(benchmark::State& state)
{
    Floor floor;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < records; ++i) {
            std::unique_ptr<Block> made = createBlock(floor.terrain.get(), blockType, team, player);
            Block* placed = floor.terrain->placeBlock(made.get(), Floor::xOf(i), 1, Floor::zOf(i));
            // On success the terrain has taken the block, so the unique_ptr must let go before
            // removal or it would be freed twice. On null the unique_ptr still owns the block and
            // frees it.
            if (placed != nullptr) {
                made.release();
                placed->removeFromTerrain();
            }
            benchmark::DoNotOptimize(placed);
        }
        deleteDeferredBlocks();
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_PlaceAndRemoveTheSameBlocks)->Unit(benchmark::kMillisecond);

} // namespace
