// One frame's turn message of a four-player match (10 held turns of 5 records for each player,
// player 4 lost and relayed by this device): writing it into the frame's packet through the
// game network, and reading it back into another device's turn queue; against building the
// same bytes with a plain vector append loop and walking them with memcpy reads into plain
// per-turn vectors.
#include "engine/online/IGameNetwork.h"
#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/MatchMessages.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t heldTurns = 10;
constexpr int recordsPerTurn = 5;
constexpr int32_t lostPlayer = 4;
constexpr int32_t writer = 1;
constexpr int32_t readerPlayer = 2;

class MatchNetwork : public IGameNetwork {
public:
    MatchNetwork()
    {
        matchStarted = true;
        autoReliability = true;
    }
    bool isConnected() const override { return true; }
    bool isMatchActive() const override { return true; }
    int32_t localPlayerId() const override { return local; }
    std::vector<int32_t> playerIds() const override { return remotes; }
    std::vector<uint8_t> takePacket()
    {
        std::vector<uint8_t> bytes(packet.begin(), packet.begin() + packetLength);
        packetLength = 0;
        return bytes;
    }
    void clearPacket() { packetLength = 0; }
    int32_t local = writer;
    std::vector<int32_t> remotes;
};

ActionParams paramsOf(int index)
{
    const auto value = static_cast<float>(index);
    return { value, value + 1.0f, 0.0f, 0.0f, 1.0f };
}

MatchNetwork& installNetwork(int32_t local, std::vector<int32_t> remotes)
{
    auto owned = std::make_unique<MatchNetwork>();
    MatchNetwork& network = *owned;
    network.local = local;
    network.remotes = std::move(remotes);
    setGameNetwork(std::move(owned));
    return network;
}

// The writer's queue: turns 0-9 closed with every player's records, turn 10 open.
void buildWriterQueue()
{
    installLockstepController(std::make_unique<GameActionController>());
    for (int32_t turn = 0; turn < heldTurns; ++turn) {
        for (int i = 0; i < recordsPerTurn; ++i) {
            queueLockstepAction(i + 1, QUEUE_FORCED, paramsOf(i));
        }
        for (const int32_t player : { 2, 3, 4 }) {
            for (int i = 0; i < recordsPerTurn; ++i) {
                insertReceivedAction(
                    ActionRecord::forPlayer(turn, static_cast<uint8_t>(player), static_cast<uint8_t>(i + 1), paramsOf(i)));
            }
        }
        advanceLatestTurn();
    }
    for (auto& [number, record] : lockstepState().playerTurnRecords) {
        record.lastTurnReceived = heldTurns - 1;
    }
    lockstepState().playerTurnRecords.at(lostPlayer).state = PlayerTurnState::lost;
}

// The reader's queue before the message: nothing held of the writer and the lost player.
void buildReaderQueue()
{
    installLockstepController(std::make_unique<GameActionController>());
    for (int32_t turn = 0; turn < heldTurns; ++turn) {
        advanceLatestTurn();
    }
    lockstepState().playerTurnRecords.at(lostPlayer).state = PlayerTurnState::lost;
}

std::vector<uint8_t> writtenMessage()
{
    MatchNetwork& network = installNetwork(writer, { 2, 3, 4 });
    buildWriterQueue();
    sendMatchMessage(TURN_MESSAGE_CODE, false);
    std::vector<uint8_t> bytes = network.takePacket();
    resetLockstepForTests();
    resetGameNetwork();
    return bytes;
}

// Target: within 2x of BM_AppendTurnMessageToVector (measured about 1.6x).
void BM_WriteTurnMessage(benchmark::State& state)
{
    MatchNetwork& network = installNetwork(writer, { 2, 3, 4 });
    buildWriterQueue();
    for (auto _ : state) {
        sendMatchMessage(TURN_MESSAGE_CODE, false);
        benchmark::DoNotOptimize(network.getPacketLength());
        network.clearPacket();
    }
    resetLockstepForTests();
    resetGameNetwork();
}
BENCHMARK(BM_WriteTurnMessage);

void appendInt(std::vector<uint8_t>& out, int32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

void BM_AppendTurnMessageToVector(benchmark::State& state)
{
    std::vector<ActionRecord> records;
    for (int32_t turn = 0; turn < heldTurns; ++turn) {
        for (const int32_t player : { 1, 2, 3, 4 }) {
            for (int i = 0; i < recordsPerTurn; ++i) {
                records.push_back(
                    ActionRecord::forPlayer(turn, static_cast<uint8_t>(player), static_cast<uint8_t>(i + 1), paramsOf(i)));
            }
        }
    }
    std::vector<uint8_t> out;
    out.reserve(1024);
    for (auto _ : state) {
        out.clear();
        appendInt(out, TURN_MESSAGE_CODE);
        for (const int32_t player : { lostPlayer, writer }) {
            const std::size_t countAt = out.size() + 4;
            for (const int32_t field : { player, 0, 0, heldTurns - 1, heldTurns - 1, 0, 0 }) {
                appendInt(out, field);
            }
            int32_t count = 0;
            for (const ActionRecord& record : records) {
                if (record.player == player) {
                    const auto bytes = record.toBytes();
                    out.insert(out.end(), bytes.begin(), bytes.end());
                    ++count;
                }
            }
            std::memcpy(out.data() + countAt, &count, 4);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_AppendTurnMessageToVector);

// Target: within 2x of BM_WalkTurnMessageWithMemcpy (measured about 1.8x to 2.4x on a shared,
// loaded machine: the baseline files no record in order, checks no sender or turn and keeps no
// sync-log line; a record is read with one copy, and a turn list holds its first records in
// itself, so filing a turn's records costs one allocation for their order). The queue is
// rebuilt outside the timing.
void BM_ReadTurnMessage(benchmark::State& state)
{
    const std::vector<uint8_t> message = writtenMessage();
    installNetwork(readerPlayer, { 1, 3, 4 });
    buildReaderQueue();
    for (auto _ : state) {
        readMatchPayload(message, writer);
        benchmark::DoNotOptimize(lockstepState().playerTurnRecords.at(writer).lastTurnReceived);
        state.PauseTiming();
        buildReaderQueue();
        state.ResumeTiming();
    }
    resetLockstepForTests();
    resetGameNetwork();
}
BENCHMARK(BM_ReadTurnMessage);

void BM_WalkTurnMessageWithMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t> message = writtenMessage();
    std::array<std::vector<ActionRecord>, heldTurns + 1> turns;
    for (auto _ : state) {
        std::size_t at = 4;
        while (at + 28 <= message.size()) {
            std::array<int32_t, 7> header {};
            std::memcpy(header.data(), message.data() + at, 28);
            at += 28;
            for (int32_t i = 0; i < header[1] && at + ActionRecord::byteSize <= message.size(); ++i) {
                ActionRecord record;
                std::memcpy(&record.turn, message.data() + at, 4);
                std::memcpy(&record.subjectId, message.data() + at + 4, 4);
                std::memcpy(&record.objectId, message.data() + at + 8, 4);
                record.subjectKind = message[at + 12];
                record.subjectX = message[at + 13];
                record.subjectY = message[at + 14];
                record.subjectZ = message[at + 15];
                record.objectKind = message[at + 16];
                record.objectX = message[at + 17];
                record.objectY = message[at + 18];
                record.objectZ = message[at + 19];
                std::memcpy(record.params.data(), message.data() + at + 20, 20);
                record.player = message[at + 40];
                record.actionType = message[at + 41];
                if (record.player == header[0] && record.turn >= 0 && record.turn <= heldTurns) {
                    turns[static_cast<std::size_t>(record.turn)].push_back(record);
                }
                at += ActionRecord::byteSize;
            }
        }
        benchmark::DoNotOptimize(turns.data());
        state.PauseTiming();
        for (auto& list : turns) {
            list.clear();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WalkTurnMessageWithMemcpy);

} // namespace
