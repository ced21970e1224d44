// Executing one lockstep turn of 4 players x 50 records: filing them in the turn queue (each
// inserted in player order as it arrives) and carrying them out through a counting controller,
// against pushing the same records into a vector, sorting it stably by player and walking it.
#include "engine/online/IGameNetwork.h"
#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/LockstepQueue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int recordsPerPlayer = 50;
// The local player files first; the others' records arrive player by player, out of order.
constexpr std::array<uint8_t, 3> remoteArrivalOrder { 4, 2, 3 };
constexpr uint8_t localPlayer = 1;

class OfflineNetwork : public IGameNetwork {
public:
    int32_t localPlayerId() const override { return localPlayer; }
    std::vector<int32_t> playerIds() const override { return { 2, 3, 4 }; }
};

class CountingController : public GameActionController {
public:
    int32_t applyAction(const ActionRecord& record) override
    {
        sum += record.actionType;
        return 0;
    }
    int64_t sum = 0;
};

uint8_t typeOf(int index)
{
    return static_cast<uint8_t>(index % 200);
}

ActionParams paramsOf(int index)
{
    const auto value = static_cast<float>(index);
    return { value, value + 1.0f, 0.0f, 0.0f, 1.0f };
}

// Target: within 2x of BM_SortRecordsInVectorAndWalk (measured about 1.3x).
void BM_ExecuteLockstepTurn(benchmark::State& state)
{
    setGameNetwork(std::make_unique<OfflineNetwork>());
    auto owned = std::make_unique<CountingController>();
    CountingController& controller = *owned;
    installLockstepController(std::move(owned));
    for (auto& [number, record] : lockstepState().playerTurnRecords) {
        // Every peer holds everything: executed turns are freed at once.
        record.peerCompleteTurn = std::numeric_limits<int32_t>::max();
    }
    for (auto _ : state) {
        const int32_t turn = getLatestTurn();
        for (int i = 0; i < recordsPerPlayer; ++i) {
            queueLockstepAction(typeOf(i), 0, paramsOf(i));
        }
        for (const uint8_t player : remoteArrivalOrder) {
            for (int i = 0; i < recordsPerPlayer; ++i) {
                insertReceivedAction(ActionRecord::forPlayer(turn, player, typeOf(i), paramsOf(i)));
            }
        }
        executeTurnActions();
        advanceLatestTurn();
        pruneExecutedTurns();
    }
    benchmark::DoNotOptimize(controller.sum);
    resetLockstepForTests();
    resetGameNetwork();
}
BENCHMARK(BM_ExecuteLockstepTurn);

void BM_SortRecordsInVectorAndWalk(benchmark::State& state)
{
    CountingController controller;
    int32_t turn = 0;
    for (auto _ : state) {
        std::vector<ActionRecord> records;
        for (int i = 0; i < recordsPerPlayer; ++i) {
            records.push_back(ActionRecord::forPlayer(turn, localPlayer, typeOf(i), paramsOf(i)));
        }
        for (const uint8_t player : remoteArrivalOrder) {
            for (int i = 0; i < recordsPerPlayer; ++i) {
                records.push_back(ActionRecord::forPlayer(turn, player, typeOf(i), paramsOf(i)));
            }
        }
        std::stable_sort(records.begin(), records.end(),
            [](const ActionRecord& a, const ActionRecord& b) { return a.player < b.player; });
        for (const ActionRecord& record : records) {
            controller.applyAction(record);
        }
        ++turn;
    }
    benchmark::DoNotOptimize(controller.sum);
}
BENCHMARK(BM_SortRecordsInVectorAndWalk);

} // namespace
