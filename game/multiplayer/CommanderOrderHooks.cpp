/*
 * Fills the four commander slots of the action controller's hook table, one for each kind of
 * target. Each slot first tests the record against the commander and only then hands a converted
 * copy to the matching handler, so a refused record never touches the commander. The test is the
 * same for all four; only the object passed along differs.
 */
#include "game/multiplayer/CommanderOrderHooks.h"

#include "engine/core/Log.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"

#include <algorithm>
#include <array>

namespace {

// The action types a commander carries out (4 is offered and does nothing; it passes too, so
// that it reaches the handlers and answers there).
constexpr std::array<int32_t, 8> COMMANDER_ACTION_TYPES { CommanderActionType::build,
    CommanderActionType::abilityBuild, CommanderActionType::remove, 4, CommanderActionType::heroWeaponMode,
    CommanderActionType::useItem, CommanderActionType::giveEquipment, CommanderActionType::takeEquipment };

} // namespace

CommanderRecord commanderRecordOf(const ActionRecord& record)
{
    // The handlers get a copy holding only these three values, so they do not depend on the
    // record's layout or on its byte-wide player number. A stored 255 comes out as -1, and 127
    // stays 127.
    CommanderRecord out;
    out.actionType = record.actionType;
    // Player numbers run from -1 (the editor's) to 127: the byte is read back signed.
    out.player = static_cast<int8_t>(record.player);
    out.params = record.params;
    return out;
}

// Ownership is tested before the type, so a record that fails both logs only the first refusal.
bool isCommanderRecordAccepted(const PlayerCommander& commander, const ActionRecord& record)
{
    // The record holds the player number's low byte (-1 is 255).
    if (record.player != static_cast<uint8_t>(commander.playerNumber)) {
        appendLog("CommanderOrderHooks::isCommanderRecordAccepted - action %d of player %d names commander %d: refused",
            record.actionType, record.player, commander.playerNumber);
        return false;
    }
    // A list rather than a range test, so a type added to the commander's handlers must also be
    // added to COMMANDER_ACTION_TYPES or its records stop here.
    if (std::find(COMMANDER_ACTION_TYPES.begin(), COMMANDER_ACTION_TYPES.end(), record.actionType)
        == COMMANDER_ACTION_TYPES.end()) {
        appendLog("CommanderOrderHooks::isCommanderRecordAccepted - action %d of player %d is no commander action: "
                  "refused",
            record.actionType, record.player);
        return false;
    }
    return true;
}

void installCommanderOrderHooks()
{
    // The reference matters: a copy would leave the shared table unchanged. The lambdas capture
    // nothing, so they depend on no object's lifetime, and installing again only assigns the same
    // slots anew.
    ActionControllerHooks& hooks = actionControllerHooks();
    hooks.commanderPerformAction = [](PlayerCommander& commander, const ActionRecord& record) {
        if (isCommanderRecordAccepted(commander, record))
            commander.performAction(commanderRecordOf(record));
    };
    hooks.commanderPerformActionOnUnit
        = [](PlayerCommander& commander, const ActionRecord& record, ITerrainCharacter& object) {
              // The unit arrives as the engine's interface type; it is turned into the game's
              // character only once the record has passed.
              if (isCommanderRecordAccepted(commander, record))
                  commander.performActionOnUnit(commanderRecordOf(record), TerrainCharacter::of(&object));
          };
    hooks.commanderPerformActionOnBlock = [](PlayerCommander& commander, const ActionRecord& record, Block& object) {
        if (isCommanderRecordAccepted(commander, record))
            commander.performActionOnBlock(commanderRecordOf(record), &object);
    };
    hooks.commanderPerformActionOnFace
        = [](PlayerCommander& commander, const ActionRecord& record, BlockFace& object) {
              if (isCommanderRecordAccepted(commander, record))
                  commander.performActionOnFace(commanderRecordOf(record), &object);
          };
}
