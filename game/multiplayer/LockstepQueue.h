// LockstepQueue: the process-wide lockstep turn queue: the turns, the records filed under
// them, the players' turn records, the running checksum and the installed action controller.
//
// The game advances in turns, one per frame. Every command becomes an action record filed
// under a future turn (the latest turn, at most `turnWindow` ahead of the executing turn);
// every device collects the records of all players for a turn before it simulates that turn
// and executes them in one order: by player byte ascending, each player's in filing order,
// departure records of players who left after all of them. The order is kept on insertion,
// for local and received records alike, so no device ever sorts differently.
//
// Turn lists. `turnLists` holds one list per turn from (latestTurn - size + 1) to latestTurn,
// oldest first; the newest is the open turn. A list is kept until this device has executed
// it and every connected peer has reported holding all of its records.
//
// Agreement. A running 32-bit checksum (wrapping, unsigned arithmetic) collects what the
// simulation adds through `addToChecksum`; after each executed turn it is appended to a
// history of the last 30 turns, against which peers' reported checksums are compared. The
// first turn that differs is `outOfSyncTurn`; from then on the sync log is frozen and, once
// every peer is `outOfSyncMargin` turns past it, the match is disconnected (2250 from turn 10
// on, else 2251).
//
// Players. One PlayerTurnRecord per remote player, keyed by player number (a key, never an
// index), walked in number order. A player who disconnects is lost (state 1): its records
// arrive as relays until the devices agree on its last turn (relayCounter 0); its departure
// record is then executed on every device at the turn after its last records.
//
// Desync tools. After every executed turn (at the end of the ready step, once the objects
// destroyed in it are deleted) the turn loop calls `hashExecutedTurn` (StateHash.h), which
// hashes the synchronised state with the records the turn applied and, under --desync-dir,
// writes the hash and action logs (DesyncRecorder.h). They change nothing on the wire.
//
// Everything here runs on the game thread and takes no lock. `resetLockstepForTests` puts the
// queue back to its start state.
#pragma once

#include "engine/core/Event.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/TurnList.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The states of a PlayerTurnRecord.
namespace PlayerTurnState {
inline constexpr int32_t removed = 0; // its departure record has been executed
inline constexpr int32_t lost = 1; // its records arrive only as relays from the others
inline constexpr int32_t connected = 2; // its own turn messages are trusted
} // namespace PlayerTurnState

// What the queue knows of one remote player's progress.
struct PlayerTurnRecord {
    // While lost: relayed in every turn message.
    static constexpr int32_t RELAY_ALWAYS = 10;

    int32_t state = PlayerTurnState::connected;
    // While lost: 10 relay its records in every turn message; 9 down to 1 that many more
    // times; 0 no longer relayed nor waited for.
    int32_t relayCounter = RELAY_ALWAYS;
    int32_t playerNumber = 0;
    // Highest turn for which all of this player's records are held.
    int32_t lastTurnReceived = -1;
    // Highest complete and executed turns the player reported.
    int32_t peerCompleteTurn = -1;
    int32_t peerExecutedTurn = -1;
    // Sum of the action types of this player's records filed here (wrapping).
    int32_t actionTypeSum = 0;
    // Highest control-message sequence this player acknowledged, and received from it.
    int32_t ackedSequence = -1;
    int32_t receivedSequence = -1;
    // While lost: per reporting peer, how many peers had reported to that peer.
    std::map<int32_t, int32_t> relayReports;
};

// The queue's counters, settings and collections (one per process).
struct LockstepState {
    static constexpr int32_t DEFAULT_TURN_WINDOW = 10;
    static constexpr int32_t DEFAULT_BASE_TURN_DELAY = 3;
    static constexpr int32_t DEFAULT_OUT_OF_SYNC_MARGIN = 10;
    static constexpr int32_t DEFAULT_SYNC_LOG_LIMIT = 20;
    // Checksums kept for comparison with the peers' reports.
    static constexpr std::size_t CHECKSUM_HISTORY_SIZE = 30;

    int32_t latestTurn = 0;
    int32_t executingTurn = 0;
    int32_t turnWindow = DEFAULT_TURN_WINDOW;
    int32_t baseTurnDelay = DEFAULT_BASE_TURN_DELAY;
    // Adaptive addition to the delay, 0 to turnWindow - baseTurnDelay (set by the turn loop).
    float extraTurnDelay = 0.0f;
    int32_t outOfSyncTurn = -1;
    int32_t outOfSyncMargin = DEFAULT_OUT_OF_SYNC_MARGIN;
    int32_t checksum = 0;
    int32_t syncLogLimit = DEFAULT_SYNC_LOG_LIMIT;
    bool syncLogEnabled = false;
    // The last sequence number given to a reliable control message, and the one being re-sent.
    int32_t controlSequence = 1;
    int32_t resendSequence = 0;

    std::deque<TurnList> turnLists;
    // Oldest first; with E = executingTurn and n entries, entry i belongs to turn E - n + i.
    std::deque<int32_t> checksumHistory;
    std::map<int32_t, PlayerTurnRecord> playerTurnRecords;
    // Sequence number to message code of the reliable control messages not yet acknowledged.
    std::map<int32_t, int32_t> pendingControlMessages;
    // The recent ">> " lines, oldest first.
    std::deque<std::string> syncLog;
    std::unique_ptr<GameActionController> controller;

    // Registrations of the frame hook.
    int32_t frameHookRegistrations = 0;
    // Whether the bound on held turn lists has been logged in this match.
    bool heldTurnsBoundLogged = false;

    // The last executed turn and the records handed to the controller in it, in order,
    // departures included (-1 and empty before the first): what the per-turn state hash and
    // the action log take. `executedTurnTaken` is false until the turn loop has taken them.
    int32_t lastExecutedTurn = -1;
    std::vector<ActionRecord> lastExecutedRecords;
    bool executedTurnTaken = true;
};

// Held turn lists stay within this many turns behind the executing turn whatever a peer
// reports: a minute at 30 turns a second, far beyond the 10 s stall an honest peer would hit.
inline constexpr int32_t MAX_TURNS_HELD_FOR_PEERS = 1800;

// Divergence from this turn on is reported to the web service and shown to the player.
inline constexpr int32_t REPORTED_DIVERGENCE_TURN = 10;

LockstepState& lockstepState();

int32_t getLatestTurn();
int32_t getExecutingTurn();

// Files a record of the local player in the latest turn, with the defaults (the local player
// as subject, no object), and returns it; the caller may change its fields until the turn is
// executed. Null (nothing filed) before the first reset, or when the window is full
// (latestTurn - executingTurn >= turnWindow) and bit 0 of the flags (forced) is clear.
ActionRecord* queueLockstepAction(int32_t actionType, int32_t flags, const ActionParams& params = {});
// The same, then sets the subject kind (one byte) and the subject id.
ActionRecord* queueLockstepActionOnObject(
    int32_t actionType, int32_t flags, int32_t subjectKind, int32_t subjectId, const ActionParams& params = {});
// The forced bit of the flags.
inline constexpr int32_t QUEUE_FORCED = 1;

// Opens the next turn, unless the latest turn is already more than a window ahead; the turn
// opened listener then hears the new turn's number.
void advanceLatestTurn();
// The one listener told of every turn `advanceLatestTurn` opens, once its list exists: records
// filed while it runs go into that turn (null removes it). The input script's orders held for a
// named turn use it. Not called for the turn a reset opens.
void setTurnOpenedListener(std::function<void(int32_t turn)> listener);
// Whether the executing turn may be simulated now (never without a game network).
bool isNextTurnReady();
// Executes the executing turn through the controller when it is ready; true when it did.
bool executeTurnActions();
// The highest turn for which every relevant player's records are held.
int32_t getCompleteTurn();
// `getCompleteTurn` lowered to every connected peer's reported complete turn.
int32_t getAgreedTurn();
// int(extraTurnDelay + baseTurnDelay).
int32_t getTurnDelay();
// Whether the slowest connected peer is more than half a window ahead of this device; false
// when no peer is connected.
bool isBehindPeers();
// Frees the turn lists that no longer need to be kept.
void pruneExecutedTurns();
// Files a record that arrived from a peer: only for a turn from the executing to the latest
// turn, of a player with a turn record, above that player's last turn received. True when
// filed. The caller raises lastTurnReceived after the whole block.
bool insertReceivedAction(const ActionRecord& record);
// Re-evaluates the players' states after a disconnection.
void updateLockstepPlayers();
// Compares a connected peer's checksum for a turn with the local history: while in sync, a
// turn before the executing turn that is still in the history and differs becomes
// outOfSyncTurn (the history is written to standard output). True when it differed.
bool comparePeerChecksum(int32_t turn, int32_t checksum);
// After a message has been read: disconnects once outOfSyncTurn lies more than
// outOfSyncMargin turns behind the agreed turn.
void checkOutOfSyncDisconnect();

// Back to the match start: counters, lists, history, pending messages and the sync log
// emptied, one turn record per remote player of the game network, one empty list for turn 0.
void resetLockstep();
// Destroys the installed controller (and its listeners), resets the queue and installs the
// new one, listening on the game network's events for the match start (reset) and the end of
// a match (the sync-error report when the devices diverged at turn 10 or later). It also
// makes the sync log the writer of the simulation's ">> " lines. Null leaves none installed.
void installLockstepController(std::unique_ptr<GameActionController> controller);
GameActionController* lockstepController();

// checksum += value, wrapping.
void addToChecksum(int32_t value);
// Whether the devices diverged at turn 10 or later.
bool isOutOfSync();
// Forwards a chat line to the controller; nothing without one.
void sendChat(const std::string& text, bool reliable);

// Counted registration of `lockstepFrameHook` on the second update phase: the first adds the
// listener, the last removal takes it away.
void registerLockstepFrameHook();
void unregisterLockstepFrameHook();
// Once a second, re-sends the lowest pending control message; trims the sync log.
void lockstepFrameHook(Event* event);

// The start state: no turn lists, no controller, no frame hook, no sync-log writer. For tests.
void resetLockstepForTests();
