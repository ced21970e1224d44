// Saved games and script triggers, each measurement against a baseline in the same run:
// - saving a 100 x 30 x 25 battle with 2,000 changed cells (both passes over the cells, the
//   header and the durable write; with and without the descriptor) against the same walk into
//   flat arrays written through std::fwrite, flushed and renamed the same way;
// - reading that file and checking it whole against std::fread and a sum over its records;
// - one time trigger over 4 commanders of 30 records against the same comparisons over a
//   std::vector of structs.
#include "bench/BenchStoreFolder.h"
#include "engine/resources/FileSystem.h"
#include "game/flow/GameState.h"
#include "game/flow/SavedGames.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int32_t WIDTH = 100;
constexpr int32_t HEIGHT = 30;
constexpr int32_t DEPTH = 25;
constexpr int32_t CHANGED = 2000;
constexpr int32_t ROCK = 42;

struct Battle {
    Battle()
    {
        resetWorldState();
        terrain = std::make_unique<Terrain>(WIDTH, HEIGHT, DEPTH);
        for (int32_t i = 0; i < CHANGED; ++i)
            terrain->createBlockAt(ROCK, i % WIDTH, (i / WIDTH) % HEIGHT, i / (WIDTH * HEIGHT), 0, -1);
        terrain->setBuildStage(Terrain::buildStageLive);
        environment = std::make_unique<Environment>();
        environment->terrain = terrain.get();
        gameState().environment = environment.get();
        storeGameType(GAME_TYPE_SANDBOX);
        gameState().savedGameId = "1";
    }
    ~Battle()
    {
        gameState().environment = nullptr;
        environment.reset();
        terrain.reset();
        resetGameStateForTests();
        resetWorldState();
    }
    std::unique_ptr<Terrain> terrain;
    std::unique_ptr<Environment> environment;
};

// Target: within 4x of the baseline (measured about 2.6x): besides the file it saves the store
// durably for the descriptor; the file alone is BM_SaveGameFile.
void BM_SaveGameData(benchmark::State& state)
{
    BenchStoreFolder folder;
    Battle battle;
    for (auto _ : state)
        benchmark::DoNotOptimize(saveGameData("bench"));
}
BENCHMARK(BM_SaveGameData)->Unit(benchmark::kMillisecond);

// The file alone: both passes, the header and the durable write, without the descriptor's
// save of the store. Target: within 2x of the baseline (measured about 1.6x).
void BM_SaveGameFile(benchmark::State& state)
{
    BenchStoreFolder folder;
    Battle battle;
    const std::string path = folder.folder + savedGameFileName("1");
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = buildSavedGameBytes(*battle.terrain);
        benchmark::DoNotOptimize(writeFileDurably(path, bytes.data(), bytes.size()));
    }
}
BENCHMARK(BM_SaveGameFile)->Unit(benchmark::kMillisecond);

void BM_SaveGameBaselineFlatArraysThroughFwrite(benchmark::State& state)
{
    BenchStoreFolder folder;
    Battle battle;
    for (auto _ : state) {
        std::vector<uint8_t> types;
        std::vector<uint8_t> cells;
        for (int32_t x = 0; x < WIDTH; ++x) {
            for (int32_t y = 0; y < HEIGHT; ++y) {
                for (int32_t z = 0; z < DEPTH; ++z) {
                    const Block* block = battle.terrain->blockAt(x, y, z);
                    if (block != nullptr && block->typeCode != battle.terrain->naturalTypeCodeAt(x, y, z)) {
                        types.push_back(block->typeCode);
                        cells.insert(
                            cells.end(), { static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z) });
                    }
                }
            }
        }
        const std::string temporary = folder.folder + "flat.tmp";
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        std::fwrite(types.data(), 1, types.size(), file);
        std::fwrite(cells.data(), 1, cells.size(), file);
        std::fflush(file);
        ::fsync(::fileno(file));
        std::fclose(file);
        std::rename(temporary.c_str(), (folder.folder + "flat.dat").c_str());
    }
}
BENCHMARK(BM_SaveGameBaselineFlatArraysThroughFwrite)->Unit(benchmark::kMillisecond);

// Target: within 2x of the baseline (measured about 1.9x: the check reads every record's cell).
void BM_ReadAndCheckSavedGame(benchmark::State& state)
{
    BenchStoreFolder folder;
    Battle battle;
    saveGameData("bench");
    const std::string name = savedGameFileName("1");
    for (auto _ : state) {
        FileBuffer read = DataManager::readFileBytes(name, 1);
        benchmark::DoNotOptimize(checkSavedGameBytes(read.bytes, name));
    }
}
BENCHMARK(BM_ReadAndCheckSavedGame)->Unit(benchmark::kMicrosecond);

void BM_ReadSavedGameBaselineFreadAndSum(benchmark::State& state)
{
    BenchStoreFolder folder;
    Battle battle;
    saveGameData("bench");
    const std::string path = folder.folder + savedGameFileName("1");
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::vector<uint8_t> bytes(SAVED_GAME_HEADER_SIZE + SAVED_GAME_BLOCK_RECORD_SIZE * CHANGED);
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        uint64_t sum = 0;
        for (std::size_t at = SAVED_GAME_HEADER_SIZE; at + SAVED_GAME_BLOCK_RECORD_SIZE <= got;
             at += SAVED_GAME_BLOCK_RECORD_SIZE)
            sum += bytes[at] + bytes[at + 8] + bytes[at + 9] + bytes[at + 10];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadSavedGameBaselineFreadAndSum)->Unit(benchmark::kMicrosecond);

constexpr int COMMANDERS = 4;
constexpr int RECORDS = 30;

// Target: within 2x of the baseline (measured about 1.5x: the walk re-reads the list's end
// after every record).
void BM_TimeTriggerOverCommanders(benchmark::State& state)
{
    std::vector<std::unique_ptr<PlayerCommander>> sides;
    for (int c = 0; c < COMMANDERS; ++c) {
        sides.push_back(std::make_unique<PlayerCommander>(c + 1, 1));
        for (int r = 0; r < RECORDS; ++r)
            sides.back()->addScriptAction(SCRIPT_TRIGGER_STARTED, SCRIPT_ACTION_LEVEL_UP, "", 1,
                static_cast<float>(r + 100), 0, 0, -1, -1, -1, -1, -1, -1);
    }
    for (auto _ : state) {
        for (auto& side : sides)
            side->checkScriptTriggers(SCRIPT_TRIGGER_TIME, 5.0f, 0.0f);
    }
}
BENCHMARK(BM_TimeTriggerOverCommanders);

void BM_TimeTriggerBaselineVectorOfStructs(benchmark::State& state)
{
    struct Plain {
        int32_t kind;
        int32_t state;
        float value;
    };
    std::vector<std::vector<Plain>> sides(COMMANDERS);
    for (auto& side : sides) {
        for (int r = 0; r < RECORDS; ++r)
            side.push_back({ SCRIPT_TRIGGER_STARTED, 0, static_cast<float>(r + 100) });
    }
    int32_t hits = 0;
    for (auto _ : state) {
        for (const auto& side : sides) {
            for (const Plain& record : side) {
                if (record.state == SCRIPT_STATE_FINISHED)
                    continue;
                if (record.kind == SCRIPT_TRIGGER_ENEMY_NEAR || record.state == SCRIPT_STATE_TRIGGERED)
                    ++hits;
                if (record.kind == SCRIPT_TRIGGER_TIME && record.value <= 5.0f)
                    ++hits;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_TimeTriggerBaselineVectorOfStructs);

} // namespace
