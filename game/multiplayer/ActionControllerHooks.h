// ActionControllerHooks: what the game's action controller hands records and lobby messages to
// - the blocks, commanders and units that carry out records (squads take theirs directly), the battle scene's ping,
// the in-match controls, and the lobby screens.
//
// The receivers of records sit below the lockstep (world, units) or above it (the HUD, the
// menus), and none of them may know the action record's type from here: each call goes
// through one hook, which its owner fills. An unset hook does nothing (the unit's order on a
// whole block answers false: not handled), so a record whose receiver is not built yet is
// dropped the same way on every peer.
//
// Every field of a record is outside input: a receiver checks the action type, the kinds, ids
// and cells it uses before acting, the same way on every peer; the controller hands over only
// records whose five parameters are finite.
//
// Threads: the game thread only.
#pragma once

#include "game/multiplayer/ActionRecord.h"

#include <cstdint>
#include <functional>
#include <string>

class Block;
class BlockFace;
class Environment;
class ITerrainCharacter;
class PlayerCommander;

struct ActionControllerHooks {
    // --- a block's records: Block::performAction, ...OnBlock, ...OnUnit, ...OnFace ------------
    std::function<void(Block& block, const ActionRecord& record)> blockPerformAction;
    std::function<void(Block& block, const ActionRecord& record, Block& object)> blockPerformActionOnBlock;
    std::function<void(Block& block, const ActionRecord& record, ITerrainCharacter& object)> blockPerformActionOnUnit;
    std::function<void(Block& block, const ActionRecord& record, BlockFace& object)> blockPerformActionOnFace;

    // --- a player's records: PlayerCommander::performAction, ...OnBlock, ...OnUnit, ...OnFace ---
    std::function<void(PlayerCommander& commander, const ActionRecord& record)> commanderPerformAction;
    std::function<void(PlayerCommander& commander, const ActionRecord& record, Block& object)>
        commanderPerformActionOnBlock;
    std::function<void(PlayerCommander& commander, const ActionRecord& record, ITerrainCharacter& object)>
        commanderPerformActionOnUnit;
    std::function<void(PlayerCommander& commander, const ActionRecord& record, BlockFace& object)>
        commanderPerformActionOnFace;

    // --- a unit's records: TerrainCharacter::handleOrder, handleUnitOrder, handleOrderHook
    // (an order on a whole block; true when handled), handleBlockOrder (an order on a face) ----
    std::function<void(ITerrainCharacter& unit, const ActionRecord& record)> characterHandleOrder;
    std::function<void(ITerrainCharacter& unit, const ActionRecord& record, ITerrainCharacter& object)>
        characterHandleUnitOrder;
    std::function<bool(ITerrainCharacter& unit, const ActionRecord& record, Block& object)> characterHandleOrderHook;
    std::function<void(ITerrainCharacter& unit, const ActionRecord& record, BlockFace& object)>
        characterHandleBlockOrder;

    // --- presentation of a player's records -------------------------------------------------
    // Whether the in-match controls exist (Controls::current).
    std::function<bool()> controlsExist;
    // Controls::onPlayerActionApplied.
    std::function<void(const ActionRecord& record)> controlsOnPlayerActionApplied;
    // Environment::showPing: shows a ping record in the battle scene.
    std::function<void(Environment& environment, const ActionRecord& record)> environmentShowPing;

    // --- the lobby screens ------------------------------------------------------------------
    // The current screen's id and class name; unset, the application's.
    std::function<int32_t()> currentScreenId;
    std::function<std::string()> currentScreenClassName;
    // EquipScreen::onPlayerStarted, EquipScreen::refreshPlayers, MapVoteScreen::refreshVotes.
    std::function<void(int32_t playerNumber)> equipScreenOnPlayerStarted;
    std::function<void()> equipScreenRefreshPlayers;
    std::function<void()> mapVoteScreenRefreshVotes;
};

// The hooks in use.
ActionControllerHooks& actionControllerHooks();
// Every hook back to unset. For tests.
void resetActionControllerHooksForTests();

// The current screen's id and class name through the hooks (the application's when unset:
// no screen and "" without an application or a screen layer).
int32_t actionControllerScreenId();
std::string actionControllerScreenClassName();
