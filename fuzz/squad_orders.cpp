// Fuzz target: lockstep order records from peers - any action type, a squad or unit subject
// that may be gone, no object or a unit, block or face object that may be missing, and
// parameters of any bit pattern - through the action controller into the squad and unit order
// handlers of a seeded battle, a few turns after each. Nothing crashes, every character's
// position, hit points and destination stay finite, and two battles fed alike hash alike
// after every record.
#include "engine/core/Object.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/CharacterOrderHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/world/Environment.h"
#include "tests/game/units/SquadBattle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

constexpr std::size_t recordBytes = 8 + 2 * sizeof(float);
constexpr std::size_t maxRecords = 12;
constexpr int turnsPerRecord = 2;
constexpr std::int32_t goneId = 987654;

// Picks one of the ids, or (one time in list size + 1) an id that names nothing.
std::int32_t pick(const std::vector<std::int32_t>& ids, std::uint8_t selector)
{
    const std::size_t index = selector % (ids.size() + 1);
    return index < ids.size() ? ids[index] : goneId;
}

ActionRecord recordOf(const std::uint8_t* bytes, const squadbattle::Battle& battle)
{
    ActionRecord record;
    record.turn = battle.turnNumber;
    record.player = static_cast<std::uint8_t>(1 + bytes[0] % 2);
    const bool toSquad = (bytes[0] & 2) == 0;
    record.subjectKind = toSquad ? ActionKind::squad : ActionKind::unit;
    record.subjectId = pick(toSquad ? battle.squadIds : battle.unitIds, bytes[1]);
    record.actionType = bytes[2];
    const std::uint8_t x = static_cast<std::uint8_t>(bytes[4] % squadbattle::WIDTH);
    const std::uint8_t y = static_cast<std::uint8_t>(bytes[5] % squadbattle::HEIGHT);
    const std::uint8_t z = static_cast<std::uint8_t>(bytes[6] % squadbattle::DEPTH);
    const Block* block = battle.terrain->blockAt(x, y, z);
    const std::int32_t blockId = block != nullptr && (bytes[7] & 1) == 0 ? block->id : bytes[7];
    switch (bytes[3] % 4) {
    case 0:
        record.objectKind = ActionKind::none;
        break;
    case 1:
        record.objectKind = ActionKind::unit;
        record.objectId = pick(battle.unitIds, bytes[4]);
        break;
    case 2:
        record.objectKind = ActionKind::block;
        record.objectId = blockId;
        break;
    default:
        // 13 to 20: the bare face kind, the six faces and one past them.
        record.objectKind = static_cast<std::uint8_t>(ActionKind::face + bytes[3] / 4 % 8);
        record.objectId = blockId;
        break;
    }
    record.objectX = x;
    record.objectY = y;
    record.objectZ = z;
    std::memcpy(&record.params[0], bytes + 8, sizeof(float));
    std::memcpy(&record.params[1], bytes + 8 + sizeof(float), sizeof(float));
    return record;
}

void installUnitHandlers()
{
    ActionControllerHooks& hooks = actionControllerHooks();
    hooks.controlsExist = [] { return true; };
    installCharacterOrderHooks();
}

// One battle fed the records: the hash after each record and its turns.
std::vector<std::uint64_t> run(const std::uint8_t* data, std::size_t count)
{
    std::vector<std::uint64_t> hashes;
    {
        squadbattle::Battle battle(5);
        installUnitHandlers();
        Environment environment;
        environment.terrain = battle.terrain.get();
        KMGameActionController controller;
        for (std::size_t i = 0; i < count; ++i) {
            controller.applyAction(recordOf(data + i * recordBytes, battle));
            for (int t = 0; t < turnsPerRecord; ++t) {
                battle.turn();
            }
            check(battle.allFinite());
            hashes.push_back(battle.hash());
        }
        environment.terrain = nullptr;
    }
    resetActionControllerHooksForTests();
    Object::runPendingDeletions();
    return hashes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t count = std::min(size / recordBytes, maxRecords);
    if (count == 0) {
        return 0;
    }
    const std::vector<std::uint64_t> first = run(data, count);
    const std::vector<std::uint64_t> second = run(data, count);
    check(first == second);
    return 0;
}
