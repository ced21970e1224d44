// Fuzz target: player records from peers - any action type, player byte and parameters -
// through the game's action controller into the game flow and the live HUD's
// Controls::onPlayerActionApplied, with a fake game network that knows some players. Each
// input is a run of 52-byte records; the game type and sub-state come from the first byte.
// Nothing crashes, nothing reads outside a record, and the play sub-state stays one of the
// sub-states of play.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Object.h"
#include "engine/online/GamePlayerRecord.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/AttackOptionsWindow.h"
#include "game/hud/Controls.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/world/Environment.h"
#include "game/world/WorldReset.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr std::size_t maxRecords = 64;
constexpr int32_t gameTypes = 4;

// Knows players 1 to 3; player 1 is the local one.
class FakeNetwork : public IGameNetwork {
public:
    FakeNetwork()
    {
        for (uint8_t number = 1; number <= 3; ++number) {
            GamePlayerRecord record;
            record.playerId = "p" + std::to_string(number);
            record.displayName = "Player " + std::to_string(number);
            record.playerNumber = number;
            players[number] = record;
        }
    }
    const GamePlayerRecord* getPlayerByNumber(int32_t number, bool includeLeft) const override
    {
        (void)includeLeft;
        const auto found = players.find(number);
        return found != players.end() ? &found->second : nullptr;
    }
    std::map<int32_t, GamePlayerRecord> players;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 + ActionRecord::byteSize)
        return 0;
    resetWorldState();
    resetGameStateForTests();
    resetGameFlowForTests();
    resetActionControllerHooksForTests();
    setGameNetwork(std::make_unique<FakeNetwork>());
    ActionControllerHooks& hooks = actionControllerHooks();
    hooks.controlsExist = [] { return Controls::current() != nullptr; };
    hooks.controlsOnPlayerActionApplied = [](const ActionRecord& record) {
        if (Controls* controls = Controls::current(); controls != nullptr)
            controls->onPlayerActionApplied(record);
    };
    {
        auto environment = std::make_unique<Environment>();
        auto controls = std::make_unique<Controls>();
        auto options = std::make_unique<AttackOptionsWindow>();
        controls->attackOptionsWindow = options.get();
        controls->addWindow(options.release());
        newGame(data[0] % gameTypes);
        gameState().environment = environment.get();
        setGamePhase(GAME_PHASE_PLAYING);
        setPlaySubState((data[0] & 0x10) != 0 ? PLAY_ATTACKS_RUNNING : PLAY_ATTACKS_STOPPED);
        KMGameActionController controller;
        const std::span<const std::uint8_t> rest(data + 1, size - 1);
        for (std::size_t at = 0, n = 0; at + ActionRecord::byteSize <= rest.size() && n < maxRecords;
             at += ActionRecord::byteSize, ++n) {
            std::optional<ActionRecord> record = ActionRecord::fromBytes(rest.subspan(at, ActionRecord::byteSize));
            check(record.has_value());
            // Every record reaches the player dispatch.
            record->subjectKind = ActionKind::player;
            controller.applyAction(*record);
            const int32_t subState = playSubState();
            check(subState == PLAY_ATTACKS_RUNNING || subState == PLAY_ATTACKS_STOPPED || subState == PLAY_INTRO);
            check(std::isfinite(environment->hour));
        }
        controls.reset();
        gameState().environment = nullptr;
    }
    resetCommandersForTests();
    resetActionControllerHooksForTests();
    resetGameFlowForTests();
    resetGameStateForTests();
    resetGameNetworkForTests();
    resetWorldState();
    DelayObject::resetForTests();
    AnimatorObject::resetForTests();
    CorvaneApplication::runDeferredDeletions();
    Object::runPendingDeletions();
    return 0;
}
