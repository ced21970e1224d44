/*
 * Turns action records and lobby messages into calls on the game's objects. applyAction finds a
 * record's subject, then its object, and passes both to a hook or, for squads, to the squad
 * itself; a record whose object has gone is not delivered to a receiver. The find methods do these
 * lookups afresh for each record, because things may die or be replaced between queueing and
 * applying. The other half exchanges player set-ups in the lobby: sendControlMessage sends the
 * local one, and onGameMessage checks, applies and stores those that arrive, then refreshes the
 * open screen.
 */
#include "game/multiplayer/KMGameActionController.h"

#include "engine/core/Log.h"
#include "engine/core/SaturatingCast.h"
#include "engine/online/IGameNetwork.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Environment.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <cmath>

namespace {

// Used for both sending and receiving, so a new lobby code added here is picked up on both sides.
bool isLobbyMessage(int32_t code)
{
    return code == KMGameActionController::SETUP_MESSAGE_CODE || code == KMGameActionController::READY_MESSAGE_CODE
        || code == KMGameActionController::EQUIPPED_MESSAGE_CODE;
}

// Includes the general kind 13 as well as the numbered faces from 14 up. findFace accepts only the
// numbered ones, so a record of kind 13 is treated as a face but finds none.
bool isFaceKind(int32_t kind)
{
    return kind >= ActionKind::face && kind <= ActionKind::lastFace;
}

// One NaN or infinity is enough to fail the whole record.
bool hasFiniteParams(const ActionRecord& record)
{
    for (const float value : record.params) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

// Calls the hook when it is set.
template <typename Hook, typename... Args> bool callHook(const Hook& hook, Args&... args)
{
    // An unset hook counts as "not handled". A hook that is set counts as handled once it has been
    // called, since its own result is not looked at.
    if (!hook) {
        return false;
    }
    hook(args...);
    return true;
}

// Hands a record to the four receivers of one subject by the record's object kind: the
// object is looked up first, and a record whose object is missing reaches no receiver.
template <typename Subject, typename Plain, typename OnBlock, typename OnUnit, typename OnFace>
bool dispatchByObject(KMGameActionController& controller, Subject& subject, const ActionRecord& record,
    const Plain& plain, const OnBlock& onBlock, const OnUnit& onUnit, const OnFace& onFace)
{
    // The three object kinds return from their own branches, so a record whose object has vanished
    // cannot slip through to the plain receiver as if it had named none.
    if (record.objectKind == ActionKind::block) {
        Block* object
            = controller.findBlock(record.objectKind, record.objectId, record.objectX, record.objectY, record.objectZ);
        return object != nullptr && callHook(onBlock, subject, record, *object);
    }
    if (record.objectKind == ActionKind::unit) {
        ITerrainCharacter* object = controller.findUnit(record.objectKind, record.objectId);
        return object != nullptr && callHook(onUnit, subject, record, *object);
    }
    if (isFaceKind(record.objectKind)) {
        BlockFace* object
            = controller.findFace(record.objectKind, record.objectId, record.objectX, record.objectY, record.objectZ);
        return object != nullptr && callHook(onFace, subject, record, *object);
    }
    // Reached by records without an object and by any object kind not listed above.
    return callHook(plain, subject, record);
}

// The editor is a game of one player whose commander is numbered -1, while the turn queue
// stamps every record with the device's player number: there a player's record is the local
// commander's own, as that commander's number names it. Elsewhere the record stays as it is.
ActionRecord commanderRecord(const ActionRecord& record)
{
    // Works on a copy, so the caller's record keeps the stamped player number for the controls and
    // the ping.
    ActionRecord own = record;
    const PlayerCommander* local = getLocalCommander();
    if (gameType() == GAME_TYPE_EDITOR && local != nullptr) {
        own.subjectId = local->playerNumber;
        // The field is a byte, so -1 becomes 255 here, while subjectId keeps the real -1. The
        // commander therefore has to be looked up by subjectId.
        own.player = static_cast<uint8_t>(local->playerNumber);
    }
    return own;
}

} // namespace

UnitOrder unitOrderOf(const ActionRecord& record)
{
    UnitOrder order;
    order.code = record.actionType;
    order.player = record.player;
    // Kind 16 gives face 2. Kind 13 passes isFaceKind but names no particular face, so like a
    // non-face object it gives -1.
    order.face = isFaceKind(record.objectKind) && record.objectKind >= ActionKind::firstFace
        ? record.objectKind - ActionKind::firstFace
        : -1;
    for (std::size_t i = 0; i < order.args.size(); ++i) {
        // The order carries whole numbers. A plain cast of a float outside the target's range
        // would be undefined behaviour, hence the helper; applyAction has already dropped NaN and
        // infinity.
        order.args[i] = saturatingTruncate(record.params[i]);
    }
    return order;
}

bool KMGameActionController::dispatchToSquad(Squad& squad, const ActionRecord& record)
{
    // Follows the same choice by object kind as dispatchByObject, but the squad's methods answer
    // for themselves: the result can be false even when the object was found.
    const UnitOrder order = unitOrderOf(record);
    if (record.objectKind == ActionKind::block) {
        Block* object = findBlock(record.objectKind, record.objectId, record.objectX, record.objectY, record.objectZ);
        return object != nullptr && squad.performActionOnBlock(order, object);
    }
    if (record.objectKind == ActionKind::unit) {
        ITerrainCharacter* object = findUnit(record.objectKind, record.objectId);
        return object != nullptr && squad.performActionOnUnit(order, TerrainCharacter::of(object));
    }
    if (isFaceKind(record.objectKind)) {
        BlockFace* object
            = findFace(record.objectKind, record.objectId, record.objectX, record.objectY, record.objectZ);
        return object != nullptr && squad.performActionOnFace(order, object);
    }
    return squad.performAction(order);
}

KMGameActionController::KMGameActionController()
{
    className = "KMGameActionController";
}

// Gives null outside a battle, and an environment already marked destroyed counts as none. The
// terrain pointer may itself be null, so callers test the result.
Terrain* KMGameActionController::battleTerrain()
{
    const Environment* environment = Environment::current();
    if (environment == nullptr || environment->isDestroyed()) {
        return nullptr;
    }
    return environment->terrain;
}

PlayerCommander* KMGameActionController::findCommander(int32_t playerNumber)
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::findCommander(playerNumber);
}

Squad* KMGameActionController::findObjectById(int32_t kind, int32_t id)
{
    // Squads are looked up only while there is a battle terrain, so a record applied outside a
    // battle finds none.
    if (kind != ActionKind::squad || battleTerrain() == nullptr) {
        return nullptr;
    }
    return findSquadById(id);
}

ITerrainCharacter* KMGameActionController::findUnit(int32_t kind, int32_t id)
{
    (void)kind;
    const Terrain* terrain = battleTerrain();
    if (terrain == nullptr) {
        return nullptr;
    }
    ITerrainCharacter* unit = terrain->findCharacterById(id);
    // A dead unit may still be listed by the terrain. Treating it as missing drops orders that
    // were queued before it died.
    return unit != nullptr && unit->isAlive() ? unit : nullptr;
}

Block* KMGameActionController::findBlock(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t z)
{
    (void)kind;
    const Terrain* terrain = battleTerrain();
    if (terrain == nullptr) {
        return nullptr;
    }
    Block* block = terrain->blockAt(x, y, z);
    // The cell alone is not enough, because another block may stand there by now: a record naming
    // id 38 at a cell that now holds block 40 finds nothing. The dead and removed tests cover a
    // block that is still in its cell but no longer in play.
    if (block == nullptr || block->id != id || block->dead || block->isRemoved()) {
        return nullptr;
    }
    return block;
}

BlockFace* KMGameActionController::findFace(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t z)
{
    // Also keeps the index passed to getFace at 0 or above: kind 14 asks for face 0 and kind 16
    // for face 2.
    if (kind < ActionKind::firstFace || kind > ActionKind::lastFace) {
        return nullptr;
    }
    Block* block = findBlock(kind, id, x, y, z);
    return block != nullptr ? block->getFace(kind - ActionKind::firstFace) : nullptr;
}

void KMGameActionController::sendControlMessage(int32_t code)
{
    if (!isLobbyMessage(code)) {
        GameActionController::sendControlMessage(code);
        return;
    }
    // Has to run before the lookup, so that the bytes sent hold the player's present choices. The
    // key -1 below asks for the local player's set-up.
    fillLocalPlayerSetup();
    const MatchPlayerSetup* local = findMatchPlayerSetup(-1);
    if (local == nullptr) {
        appendLog("KMGameActionController::sendControlMessage - no local set-up for message %d", code);
        return;
    }
    getGameNetwork().writePacketBytes(local->bytes.data(), static_cast<int32_t>(local->bytes.size()), true);
}

void KMGameActionController::onGameMessage(int32_t sender, int32_t code, std::span<const uint8_t> body)
{
    if (!isLobbyMessage(code)) {
        return;
    }
    MatchPlayerSetup setup;
    // Nothing is applied or stored until the body has been read in full; a short one ends here.
    if (!MatchPlayerSetup::readFrom(body, setup)) {
        appendLog("KMGameActionController::onGameMessage - message %d from player %d has %zu of %zu set-up bytes: "
                  "ignored",
            code, sender, body.size(), MatchPlayerSetup::byteSize);
        return;
    }
    const int32_t player = setup.playerNumber();
    // A player may describe only itself. Without this test one peer could overwrite another
    // player's set-up or mark it ready.
    if (player != sender) {
        appendLog("KMGameActionController::onGameMessage - message %d from player %d names player %d: ignored", code,
            sender, player);
        return;
    }
    // Keeps the set-up and flag maps below from gaining entries for a number that has no player in
    // the network.
    if (getGameNetwork().getPlayerByNumber(player, false) == nullptr) {
        appendLog("KMGameActionController::onGameMessage - message %d from unknown player %d: ignored", code, player);
        return;
    }
    // A set-up equal to the one already received is not applied again. It is a re-send from
    // a peer still waiting for its acknowledgement, arriving after the battle screen's
    // lockstep reset forgot which sequence was delivered: applied again it would give a
    // commander already playing its set-up a second time (new unit types, a new squad limit).
    const auto stored = receivedLobbySetups().find(player);
    // Just the set-up message takes this shortcut; ready and equipped messages are applied even
    // when their bytes match the stored ones. The test against end() has to come before the
    // iterator is read.
    if (code == SETUP_MESSAGE_CODE && stored != receivedLobbySetups().end() && stored->second.bytes == setup.bytes) {
        appendLog("KMGameActionController::onGameMessage - set-up of player %d received again: unchanged", player);
    } else {
        applyMatchPlayerSetup(setup);
    }
    // Stored after the comparison above: stored earlier, each set-up would equal itself and none
    // would be applied.
    if (code == SETUP_MESSAGE_CODE) {
        receivedLobbySetups()[player] = setup;
    }
    if (code == READY_MESSAGE_CODE) {
        lobbyFlags()[player] = READY_FLAG;
    }
    const ActionControllerHooks& hooks = actionControllerHooks();
    const int32_t screen = actionControllerScreenId();
    // The id and the class name must both match before a screen's hook is called.
    if (screen == EQUIP_SCREEN_ID && actionControllerScreenClassName() == EQUIP_SCREEN_CLASS) {
        // Marks the player as started before the refresh, so that the redrawn list can show it.
        // The refresh itself follows any of the three lobby messages.
        if (code == EQUIPPED_MESSAGE_CODE && hooks.equipScreenOnPlayerStarted) {
            hooks.equipScreenOnPlayerStarted(player);
        }
        if (hooks.equipScreenRefreshPlayers) {
            hooks.equipScreenRefreshPlayers();
        }
    } else if (screen == MAP_VOTE_SCREEN_ID && actionControllerScreenClassName() == MAP_VOTE_SCREEN_CLASS) {
        if (hooks.mapVoteScreenRefreshVotes) {
            hooks.mapVoteScreenRefreshVotes();
        }
    }
}

int32_t KMGameActionController::applyAction(const ActionRecord& record)
{
    const ActionControllerHooks& hooks = actionControllerHooks();
    Environment* environment = Environment::current();
    // Hooks may be unset, so controlsExist is tested before it is called. The result is 0 for a
    // record that was not carried out and 1 for one that was.
    if (environment == nullptr || environment->isDestroyed() || !hooks.controlsExist || !hooks.controlsExist()) {
        return 0;
    }
    // Tested before any lookup, so one bad number drops the record for every kind of subject
    // alike.
    if (!hasFiniteParams(record)) {
        appendLog("KMGameActionController::applyAction - action %d of player %d for turn %d has a parameter that is "
                  "not finite: dropped",
            record.actionType, record.player, record.turn);
        return 0;
    }
    const int32_t kind = record.subjectKind;
    // Faces share this branch because a face is recorded with its block's id and cell. The block
    // is the receiver, and the face number stays readable in subjectKind.
    if (kind >= ActionKind::block && kind <= ActionKind::lastFace) {
        Block* block = findBlock(kind, record.subjectId, record.subjectX, record.subjectY, record.subjectZ);
        if (block == nullptr) {
            return 0;
        }
        return dispatchByObject(*this, *block, record, hooks.blockPerformAction, hooks.blockPerformActionOnBlock,
                   hooks.blockPerformActionOnUnit, hooks.blockPerformActionOnFace)
            ? 1
            : 0;
    }
    if (kind == ActionKind::squad) {
        Squad* squad = findObjectById(kind, record.subjectId);
        // A squad can be found by id and still be marked destroyed, so both are tested before it
        // gets an order.
        if (squad == nullptr || squad->isDestroyed()) {
            appendLog("KMGameActionController::applyAction - action %d of player %d names squad %d, which is gone: "
                      "dropped",
                record.actionType, record.player, record.subjectId);
            return 0;
        }
        return dispatchToSquad(*squad, record) ? 1 : 0;
    }
    if (kind == ActionKind::unit) {
        ITerrainCharacter* unit = findUnit(kind, record.subjectId);
        if (unit == nullptr) {
            appendLog("KMGameActionController::applyAction - action %d of player %d names unit %d, which is gone: "
                      "dropped",
                record.actionType, record.player, record.subjectId);
            return 0;
        }
        // A block object is handled apart from the others because this hook returns its own
        // verdict, which callHook would discard.
        if (record.objectKind == ActionKind::block) {
            Block* object
                = findBlock(record.objectKind, record.objectId, record.objectX, record.objectY, record.objectZ);
            const bool handled = object != nullptr && hooks.characterHandleOrderHook
                && hooks.characterHandleOrderHook(*unit, record, *object);
            return handled ? 1 : 0;
        }
        // Fills the block slot that dispatchByObject requires; block objects have already returned
        // above, so it does not run. It must stay free of captures, as callHook tests it with !,
        // which works through the lambda's conversion to a function pointer.
        const auto noBlockOrder = [](ITerrainCharacter&, const ActionRecord&, Block&) {};
        return dispatchByObject(*this, *unit, record, hooks.characterHandleOrder, noBlockOrder,
                   hooks.characterHandleUnitOrder, hooks.characterHandleBlockOrder)
            ? 1
            : 0;
    }
    if (kind == ActionKind::player) {
        const ActionRecord own = commanderRecord(record);
        // Looks up the adjusted copy's number, which in the editor is the local commander's -1 and
        // not the number stamped on the record.
        PlayerCommander* commander = findCommander(own.subjectId);
        // A missing commander does not end the branch: the controls, the match flow and the ping
        // still get the record, and the result is 1 whether or not a commander hook ran.
        if (commander != nullptr && !commander->isDestroyed()) {
            dispatchByObject(*this, *commander, own, hooks.commanderPerformAction, hooks.commanderPerformActionOnBlock,
                hooks.commanderPerformActionOnUnit, hooks.commanderPerformActionOnFace);
        }
        if (hooks.controlsOnPlayerActionApplied) {
            hooks.controlsOnPlayerActionApplied(record);
        }
        // After the controls have shown it, the flow carries out what it changes of the match.
        carryOutPlayerRecord(record.actionType);
        // Gets the record as it was queued, with the stamped player number, and not the
        // commander's copy.
        if (hooks.environmentShowPing) {
            hooks.environmentShowPing(*environment, record);
        }
        return 1;
    }
    // A subject kind outside the branches above is ignored without a log line.
    return 0;
}
