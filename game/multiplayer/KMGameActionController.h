// KMGameActionController: the game's action controller. It resolves the subject and object of
// a record to commanders, squads, units, blocks and block faces and hands the record to them,
// and it carries the lobby messages (a player's set-up, readiness, equipment).
#pragma once

#include "game/multiplayer/GameActionController.h"

#include <cstdint>
#include <span>

class Block;
class BlockFace;
class ITerrainCharacter;
class PlayerCommander;
class Squad;
class Terrain;
struct UnitOrder;

// Records. Nothing is carried out unless the battle scene (Environment) and the in-match
// controls exist, and a record whose parameters are not all finite is dropped with a log
// line. Then by subject kind: a block or one of its faces (12-19), a squad (11), a unit (10)
// or a player (2), each by the object kind: a block (12), a unit (10), a face (13-19; only
// 14-19 name one) or anything else (no object). A subject or object that cannot be found -
// gone, replaced by another id, destroyed, removed, dead - drops the record; every peer
// executed the same turns before it, so every peer drops it alike. A player's record is shown
// through the controls and the battle scene's ping whether or not its commander was found.
// Any other subject kind (the departure record's 255 included) does nothing.
//
// A squad's record goes to the squad itself as a unit order (`unitOrderOf`):
// Squad::performAction with no object, performActionOnBlock, performActionOnUnit and
// performActionOnFace; a gone squad or unit is logged and changes nothing.
//
// Lobby messages 3451 (set-up), 3452 (ready) and 3453 (equipped) carry the sender's 492-byte
// set-up record. A received one must be whole, and its player number (body offset 4) must be
// the sender's and name a player the game network knows; anything else is dropped with a log
// line, so no peer can change another player's set-up. An accepted 3451 is also kept
// (`receivedLobbySetups`) for the commander list's next rebuild.
// The order a record carries to units and squads: its action type as the code, its player,
// the face of a face object (else -1) and its first four parameters, truncated toward zero
// (saturating at the int32 range).
UnitOrder unitOrderOf(const ActionRecord& record);

class KMGameActionController : public GameActionController {
public:
    static constexpr int32_t SETUP_MESSAGE_CODE = 3451;
    static constexpr int32_t READY_MESSAGE_CODE = 3452;
    static constexpr int32_t EQUIPPED_MESSAGE_CODE = 3453;
    // The lobby screens that show what the lobby messages change.
    static constexpr int32_t EQUIP_SCREEN_ID = 10;
    static constexpr int32_t MAP_VOTE_SCREEN_ID = 9;
    static constexpr const char* EQUIP_SCREEN_CLASS = "EquipScreen";
    static constexpr const char* MAP_VOTE_SCREEN_CLASS = "MapVoteScreen";
    // The ready table's value for a ready player.
    static constexpr int32_t READY_FLAG = 1;

    KMGameActionController();

    // 3451-3453: the local player's set-up record, filled afresh, with forced reliability;
    // the chat line as the base writes it; nothing for any other code.
    void sendControlMessage(int32_t code) override;
    // The lobby messages, stored and applied; nothing for any other code.
    void onGameMessage(int32_t sender, int32_t code, std::span<const uint8_t> body) override;
    // Carries out one record (see above); 1 when a receiver was reached, else 0.
    int32_t applyAction(const ActionRecord& record) override;

    // The commander of the global commander list with that player number, or null.
    virtual PlayerCommander* findCommander(int32_t playerNumber);
    // With kind 11 the live squad of that id; null for any other kind, or without a live
    // battle scene with a terrain.
    virtual Squad* findObjectById(int32_t kind, int32_t id);
    // The live unit of that id in the battle's terrain, or null.
    virtual ITerrainCharacter* findUnit(int32_t kind, int32_t id);
    // The block at the cell when it has that id and is neither destroyed nor removed, or null.
    // The kind is not used.
    virtual Block* findBlock(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t z);
    // For kinds 14-19 the face kind - 14 of `findBlock`; null for any other kind.
    virtual BlockFace* findFace(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t z);

private:
    // A squad's record to the squad's operation of its object's shape; false when the object
    // is missing.
    bool dispatchToSquad(Squad& squad, const ActionRecord& record);
    // The battle's terrain when a live battle scene has one.
    static Terrain* battleTerrain();
};
