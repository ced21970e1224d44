// Fuzz target: commander and hero records from peers - any action type, any acting player, no
// object or a unit, block or face object that may be missing, face indices past the six, and
// five parameters of any bit pattern - through the action controller into
// PlayerCommander::performAction* and the characters' order handlers of a seeded battle with a
// resource node per side, a few turns after each. Nothing crashes, the characters and the
// commanders' wallets stay finite, and two battles fed alike hash alike after every record.
#include "engine/core/Object.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameCurrency.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/CharacterOrderHooks.h"
#include "game/multiplayer/CommanderOrderHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/world/Environment.h"
#include "game/world/WorldHooks.h"
#include "tests/game/multiplayer/RecordObjectBytes.h"
#include "tests/game/units/SquadBattle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

constexpr std::size_t paramCount = 5;
constexpr std::size_t headerBytes = 8;
constexpr std::size_t recordBytes = headerBytes + paramCount * sizeof(float);
constexpr std::size_t maxRecords = 12;
constexpr int turnsPerRecord = 2;
constexpr std::int32_t nodeType = 27;
constexpr std::int32_t startMinerals = 500;

ActionRecord recordOf(const std::uint8_t* bytes, const squadbattle::Battle& battle)
{
    ActionRecord record;
    record.turn = battle.turnNumber;
    // Mostly the subject's own player; sometimes another one.
    const std::uint8_t subject = static_cast<std::uint8_t>(1 + bytes[0] % 2);
    record.player = (bytes[0] & 4) == 0 ? subject : static_cast<std::uint8_t>(bytes[0] >> 3);
    const bool toCommander = (bytes[0] & 2) == 0;
    record.subjectKind = toCommander ? ActionKind::player : ActionKind::unit;
    record.subjectId = toCommander ? subject : recordbytes::pick(battle.unitIds, bytes[1]);
    // Commander types most of the time, any type otherwise.
    record.actionType = (bytes[7] & 1) == 0 ? static_cast<std::uint8_t>(6 + bytes[2] % 10) : bytes[2];
    // Bit 0 of byte 7 chose the action type above; bit 1 makes the block id not the real one.
    recordbytes::readObject(record, bytes, battle, 2);
    for (std::size_t i = 0; i < paramCount; ++i)
        std::memcpy(&record.params[i], bytes + headerBytes + i * sizeof(float), sizeof(float));
    return record;
}

std::uint64_t commanderHash(const squadbattle::Battle& battle, const std::map<std::int32_t, std::int32_t>& scratch)
{
    StateHasher hasher;
    for (const auto& [player, commander] : battle.commanders) {
        hasher.addInt(player);
        hasher.addInt(commander->blocksBuilt);
        hasher.addInt(commander->heroWeaponMode);
        hasher.addInt(getPlayerCurrency("minerals", player));
        for (const auto& type : commander->unitTypes)
            hasher.addInt(static_cast<std::int32_t>(type->equipment.size()));
    }
    for (const auto& [id, second] : scratch) {
        hasher.addInt(id);
        hasher.addInt(second);
    }
    return hasher.value();
}

// One battle fed the records: the hash after each record and its turns.
std::vector<std::uint64_t> run(const std::uint8_t* data, std::size_t count)
{
    std::vector<std::uint64_t> hashes;
    {
        squadbattle::Battle battle(5);
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        clearBuiltCounts();
        std::map<std::int32_t, std::int32_t> scratch;
        CommanderWorld& world = commanderWorld();
        world.turnScratch = [&scratch] { return &scratch; };
        world.matchSeconds = [&battle] { return battle.turnNumber / 30; };
        world.isPaused = [] { return false; };
        ActionControllerHooks& hooks = actionControllerHooks();
        hooks.controlsExist = [] { return true; };
        installCharacterOrderHooks();
        installCommanderOrderHooks();
        for (auto& [player, commander] : battle.commanders) {
            commander->team = player;
            commander->terrain = battle.terrain.get();
            commander->setRace(0);
            createPlayerWallet(player, nullptr);
            setPlayerCurrency("minerals", startMinerals, player);
            commanders().push_back(commander.get());
        }
        battle.terrain->createBlockAt(nodeType, 3, 1, 5, 1, 1);
        battle.terrain->createBlockAt(nodeType, squadbattle::WIDTH - 4, 1, 5, 2, 2);
        Environment environment;
        environment.terrain = battle.terrain.get();
        KMGameActionController controller;
        for (std::size_t i = 0; i < count; ++i) {
            controller.applyAction(recordOf(data + i * recordBytes, battle));
            for (int t = 0; t < turnsPerRecord; ++t) {
                battle.turn();
            }
            check(battle.allFinite());
            hashes.push_back(battle.hash() ^ commanderHash(battle, scratch));
        }
        environment.terrain = nullptr;
        commanders().clear();
        for (auto& [player, commander] : battle.commanders)
            commander->terrain = nullptr;
        clearPlayerWallets();
        resetCommanderWorldForTests();
    }
    resetActionControllerHooksForTests();
    Object::runPendingDeletions();
    return hashes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool catalogue = [] {
        buildBuildableCatalogue();
        return true;
    }();
    (void)catalogue;
    const std::size_t count = std::min(size / recordBytes, maxRecords);
    if (count == 0) {
        return 0;
    }
    const std::vector<std::uint64_t> first = run(data, count);
    const std::vector<std::uint64_t> second = run(data, count);
    check(first == second);
    return 0;
}
