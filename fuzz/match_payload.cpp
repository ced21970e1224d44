// Game-data payloads of arbitrary bytes read by the turn messages' reader with a three-player
// queue (this device 1, players 2 and 3, one of them possibly lost): the reader may never read
// past the payload nor hand the controller bytes outside it, and the queue stays consistent.
//
// Input: one byte of set-up (bits 0-1 the sender 1-4, bit 2 player 3 lost, bit 3 a reliable
// control message pending), then the payload.
#include "engine/core/Event.h"
#include "engine/online/IGameNetwork.h"
#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/MatchMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int32_t OPEN_TURNS = 6;
constexpr int32_t PENDING_CODE = 3451;

class ThreePlayerNetwork : public IGameNetwork {
public:
    bool isConnected() const override { return true; }
    bool isMatchActive() const override { return true; }
    int32_t localPlayerId() const override { return 1; }
    std::vector<int32_t> playerIds() const override { return { 2, 3 }; }
    const GamePlayerRecord* getPlayerByNumber(int32_t number, bool includeLeft) const override
    {
        (void)includeLeft;
        const auto found = known.find(number);
        return found != known.end() ? &found->second : nullptr;
    }
    void disconnect(int32_t reason) override { (void)reason; }
    std::map<int32_t, GamePlayerRecord> known;
};

// Touches every byte it is handed, so that a body outside the payload is seen.
class TouchingController : public GameActionController {
public:
    void onNetworkMessage(int32_t sender, int32_t code, std::span<const uint8_t> body) override
    {
        (void)sender;
        (void)code;
        for (const uint8_t byte : body) {
            sum += byte;
        }
    }
    int32_t applyAction(const ActionRecord& record) override { return record.actionType; }
    uint32_t sum = 0;
};

ThreePlayerNetwork& installOnce()
{
    static ThreePlayerNetwork* network = [] {
        auto owned = std::make_unique<ThreePlayerNetwork>();
        ThreePlayerNetwork* raw = owned.get();
        for (const int32_t number : { 2, 3 }) {
            GamePlayerRecord record;
            record.playerNumber = static_cast<uint8_t>(number);
            raw->known[number] = record;
        }
        raw->matchStarted = true;
        setGameNetwork(std::move(owned));
        return raw;
    }();
    return *network;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    installOnce();
    installLockstepController(std::make_unique<TouchingController>());
    for (int32_t turn = 0; turn < OPEN_TURNS; ++turn) {
        advanceLatestTurn();
    }
    LockstepState& s = lockstepState();
    const uint8_t setup = data[0];
    if ((setup & 0x04) != 0) {
        s.playerTurnRecords.at(3).state = PlayerTurnState::lost;
    }
    if ((setup & 0x08) != 0) {
        s.controlSequence = 2;
        s.pendingControlMessages[2] = PENDING_CODE;
    }
    const int32_t sender = (setup & 0x03) + 1;
    // A copy of exactly the payload, so that a read past it is seen.
    std::vector<uint8_t> payload(data + 1, data + size);
    DataEvent event(IGameNetwork::DATA_RECEIVED);
    event.pointers[IGameNetwork::KEY_DATA] = payload.empty() ? nullptr : payload.data();
    event.ints[IGameNetwork::KEY_DATA_SIZE] = static_cast<int32_t>(payload.size());
    event.ints[IGameNetwork::KEY_PLAYER_NUMBER] = sender;
    receiveMatchMessage(&event);
    // Whatever was filed lies within the held turns and is in player order.
    for (const TurnList& list : s.turnLists) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list.at(i).turn != list.turn || (i > 0 && list.at(i - 1).player > list.at(i).player)) {
                std::abort();
            }
        }
    }
    while (executeTurnActions()) {
    }
    sendMatchMessage(TURN_MESSAGE_CODE, true);
    return 0;
}
