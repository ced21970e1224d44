// SquadOrderRecords: reads lockstep order records from raw bytes - any action type, a squad or
// unit subject that may be gone, no object or a unit, block or face object that may be
// missing, and parameters of any bit pattern - and feeds them through the action controller
// into the squad and unit order handlers of a seeded battle, a few turns after each. The
// squad-order fuzz target and its seed test both run it.
#pragma once

#include "engine/core/Object.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/CharacterOrderHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/world/Environment.h"
#include "tests/game/multiplayer/RecordObjectBytes.h"
#include "tests/game/units/SquadBattle.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace squadorders {

inline constexpr std::size_t recordBytes = 8 + 2 * sizeof(float);
inline constexpr std::size_t maxRecords = 12;
inline constexpr int turnsPerRecord = 2;

inline ActionRecord recordOf(const std::uint8_t* bytes, const squadbattle::Battle& battle)
{
    ActionRecord record;
    record.turn = battle.turnNumber;
    record.player = static_cast<std::uint8_t>(1 + bytes[0] % 2);
    const bool toSquad = (bytes[0] & 2) == 0;
    record.subjectKind = toSquad ? ActionKind::squad : ActionKind::unit;
    record.subjectId = recordbytes::pick(toSquad ? battle.squadIds : battle.unitIds, bytes[1]);
    record.actionType = bytes[2];
    // The real block id unless bit 0 of byte 7 is set.
    recordbytes::readObject(record, bytes, battle, 1);
    std::memcpy(&record.params[0], bytes + 8, sizeof(float));
    std::memcpy(&record.params[1], bytes + 8 + sizeof(float), sizeof(float));
    return record;
}

// The records the bytes hold (whole records only, at most maxRecords).
inline std::size_t recordCount(std::size_t size)
{
    return std::min(size / recordBytes, maxRecords);
}

struct Outcome {
    // The battle's hash after each record and its turns.
    std::vector<std::uint64_t> hashes;
    // Every character's position, hit points and destination stayed finite.
    bool finite = true;
};

// One battle fed the records (or, without apply, only run for the same turns).
inline Outcome run(const std::uint8_t* data, std::size_t count, bool apply = true)
{
    Outcome outcome;
    {
        squadbattle::Battle battle(5);
        actionControllerHooks().controlsExist = [] { return true; };
        installCharacterOrderHooks();
        Environment environment;
        environment.terrain = battle.terrain.get();
        KMGameActionController controller;
        for (std::size_t i = 0; i < count; ++i) {
            if (apply) {
                controller.applyAction(recordOf(data + i * recordBytes, battle));
            }
            for (int t = 0; t < turnsPerRecord; ++t) {
                battle.turn();
            }
            outcome.finite = outcome.finite && battle.allFinite();
            outcome.hashes.push_back(battle.hash());
        }
        environment.terrain = nullptr;
    }
    resetActionControllerHooksForTests();
    Object::runPendingDeletions();
    return outcome;
}

} // namespace squadorders
