/*
 * Runs a match as numbered turns, each with its list of action records. Local records are filed
 * into the open latest turn and received ones into the held list of their turn; once a turn is
 * ready, executeTurnActions hands its records to the controller and stores the checksum that
 * comparePeerChecksum later holds against a peer's. advanceLatestTurn opens turns and
 * pruneExecutedTurns frees old ones. All of this works on one shared LockstepState, whose turn
 * lists must stay without gaps and end at the latest turn. Installing a controller or starting a
 * match resets that state and opens turn 0.
 */
#include "game/multiplayer/LockstepQueue.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/data/LockstepLog.h"
#include "game/multiplayer/LockstepSyncLog.h"
#include "game/multiplayer/MatchMessages.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// The lowest executed turn that no connected peer reports beyond.
constexpr int32_t NO_PEER_SENTINEL = 999999999;

int32_t wrappingAdd(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is formed in uint32_t, where it wraps:
    // 2147483647 + 1 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

uint8_t localPlayerNumber()
{
    return static_cast<uint8_t>(getGameNetwork().localPlayerId());
}

// The list of that turn, or null when none is held.
TurnList* heldTurnList(int32_t turn)
{
    LockstepState& s = lockstepState();
    const auto count = static_cast<int64_t>(s.turnLists.size());
    // The lists are consecutive and the last one is the latest turn, so the position follows by
    // arithmetic. With latest turn 10 and 4 lists, turns 7 to 10 are held: turn 8 gives 8 - (10 -
    // 4 + 1) = 1, and turn 6 gives -1, hence null.
    const int64_t index = static_cast<int64_t>(turn) - (static_cast<int64_t>(s.latestTurn) - count + 1);
    if (index < 0 || index >= count) {
        return nullptr;
    }
    return &s.turnLists[static_cast<std::size_t>(index)];
}

void onMatchStarted(Event* event)
{
    (void)event;
    resetLockstep();
}

void onDisconnectedFromMatch(Event* event)
{
    (void)event;
    if (lockstepState().outOfSyncTurn >= REPORTED_DIVERGENCE_TURN) {
        sendSyncErrorReport();
    }
}

void addNetworkListeners()
{
    IGameNetwork::events().addEventListener(IGameNetwork::MATCH_STARTED, Functor(&onMatchStarted));
    IGameNetwork::events().addEventListener(IGameNetwork::DISCONNECTED_FROM_MATCH, Functor(&onDisconnectedFromMatch));
}

void removeNetworkListeners()
{
    IGameNetwork::events().removeEventListener(IGameNetwork::MATCH_STARTED, Functor(&onMatchStarted));
    IGameNetwork::events().removeEventListener(
        IGameNetwork::DISCONNECTED_FROM_MATCH, Functor(&onDisconnectedFromMatch));
}

// Applies the departure record of every lost player whose last records were those of the
// turn before the executing one, in player-number order.
void applyDepartures(GameActionController& controller)
{
    LockstepState& s = lockstepState();
    for (auto& [number, record] : s.playerTurnRecords) {
        // A player whose last records were for turn 41 departs while turn 42 executes. Moving the
        // state on to removed afterwards keeps the departure from being applied twice.
        if (record.state != PlayerTurnState::lost
            || static_cast<int64_t>(record.lastTurnReceived) + 1 != s.executingTurn) {
            continue;
        }
        ActionRecord departure;
        // The executing turn, which every device shares (the latest turn differs between them).
        departure.turn = s.executingTurn;
        departure.subjectId = number;
        departure.objectId = -1;
        departure.subjectKind = ActionKind::none;
        departure.objectKind = ActionKind::none;
        departure.player = static_cast<uint8_t>(number);
        departure.actionType = ActionRecord::departureActionType;
        s.lastExecutedRecords.push_back(departure);
        controller.applyAction(departure);
        record.state = PlayerTurnState::removed;
    }
}

} // namespace

LockstepState& lockstepState()
{
    // Allocated once and not deleted, so the state is still usable while other static objects are
    // destroyed at exit.
    static auto* state = new LockstepState();
    return *state;
}

namespace {

std::function<void(int32_t)>& turnOpenedListener()
{
    // Kept outside LockstepState, so resetLockstep leaves the listener in place across matches;
    // resetLockstepForTests has to clear it separately.
    static auto* listener = new std::function<void(int32_t)>();
    return *listener;
}

} // namespace

int32_t getLatestTurn()
{
    return lockstepState().latestTurn;
}

int32_t getExecutingTurn()
{
    return lockstepState().executingTurn;
}

ActionRecord* queueLockstepAction(int32_t actionType, int32_t flags, const ActionParams& params)
{
    LockstepState& s = lockstepState();
    if (s.turnLists.empty()) {
        return nullptr;
    }
    const bool forced = (flags & QUEUE_FORCED) != 0;
    // With a window of 10 and turn 20 executing, an unforced record is refused once the latest
    // turn is 30. QUEUE_FORCED skips this limit, but not the need for an open list above.
    if (!forced && static_cast<int64_t>(s.latestTurn) - s.executingTurn >= s.turnWindow) {
        return nullptr;
    }
    const ActionRecord record
        = ActionRecord::forPlayer(s.latestTurn, localPlayerNumber(), static_cast<uint8_t>(actionType), params);
    // The caller gets the stored record itself, not a copy; queueLockstepActionOnObject relies on
    // this to fill in the subject after filing.
    return &s.turnLists.back().insert(record);
}

ActionRecord* queueLockstepActionOnObject(
    int32_t actionType, int32_t flags, int32_t subjectKind, int32_t subjectId, const ActionParams& params)
{
    ActionRecord* record = queueLockstepAction(actionType, flags, params);
    if (record != nullptr) {
        record->subjectKind = static_cast<uint8_t>(subjectKind);
        record->subjectId = subjectId;
    }
    return record;
}

void advanceLatestTurn()
{
    LockstepState& s = lockstepState();
    // Filing refuses at a full window, opening only beyond it: the latest turn can run
    // turnWindow + 1 ahead.
    if (static_cast<int64_t>(s.latestTurn) - s.executingTurn > s.turnWindow) {
        return;
    }
    // The number and its list must grow together, since heldTurnList derives positions from both.
    // The listener runs last, so it can already file records into the new turn.
    s.latestTurn += 1;
    s.turnLists.emplace_back(s.latestTurn);
    if (const auto& listener = turnOpenedListener(); listener)
        listener(s.latestTurn);
}

void setTurnOpenedListener(std::function<void(int32_t turn)> listener)
{
    turnOpenedListener() = std::move(listener);
}

int32_t getCompleteTurn()
{
    const LockstepState& s = lockstepState();
    // The latest turn is still open for local records, so it is not counted as complete. With
    // latest turn 12 and players received up to 9 and 11, the result is 9; a player whose
    // relayCounter is 0 does not hold it back.
    int32_t complete = s.latestTurn - 1;
    for (const auto& [number, record] : s.playerTurnRecords) {
        if (record.relayCounter != 0) {
            complete = std::min(complete, record.lastTurnReceived);
        }
    }
    return complete;
}

int32_t getAgreedTurn()
{
    const LockstepState& s = lockstepState();
    int32_t agreed = getCompleteTurn();
    for (const auto& [number, record] : s.playerTurnRecords) {
        if (record.state == PlayerTurnState::connected) {
            agreed = std::min(agreed, record.peerCompleteTurn);
        }
    }
    return agreed;
}

int32_t getTurnDelay()
{
    const LockstepState& s = lockstepState();
    // The sum is cut toward zero, so a base of 3 with an extra 0.75 still gives 3, and an extra
    // 1.5 gives 4.
    return static_cast<int32_t>(s.extraTurnDelay + static_cast<float>(s.baseTurnDelay));
}

bool isNextTurnReady()
{
    const LockstepState& s = lockstepState();
    // Without an active match there are no peers to wait for, so even the open latest turn may
    // execute. In a match the complete turn is at most the latest turn - 1, which keeps the open
    // turn from executing.
    if (!getGameNetwork().isMatchActive() && s.executingTurn <= s.latestTurn) {
        return true;
    }
    if (s.executingTurn > getCompleteTurn()) {
        return false;
    }
    return heldTurnList(s.executingTurn) != nullptr;
}

bool executeTurnActions()
{
    LockstepState& s = lockstepState();
    if (!isNextTurnReady() || !s.controller) {
        return false;
    }
    GameActionController& controller = *s.controller;
    s.lastExecutedTurn = s.executingTurn;
    // These fields describe just the turn now executing: the old records go first, then the turn's
    // own records and its departures are added in the order they are applied.
    s.lastExecutedRecords.clear();
    s.executedTurnTaken = false;
    if (TurnList* list = heldTurnList(s.executingTurn); list != nullptr && !list->empty()) {
        lockstepLog(">> doing actions: pending turn = %d, oldest turn = %d, queuedActions size = %d, num queued "
                    "actions = %d",
            s.executingTurn, s.turnLists.front().turn, static_cast<int>(s.turnLists.size()),
            static_cast<int>(list->size()));
        // By index: a record filed into this list by the controller must not break the walk.
        for (std::size_t i = 0; i < list->size(); ++i) {
            const ActionRecord& record = list->at(i);
            lockstepLog(">> action %d by player %d -- params = %f, %f, %f, %f, %f", record.actionType, record.player,
                static_cast<double>(record.params[0]), static_cast<double>(record.params[1]),
                static_cast<double>(record.params[2]), static_cast<double>(record.params[3]),
                static_cast<double>(record.params[4]));
            s.lastExecutedRecords.push_back(record);
            controller.applyAction(record);
        }
    }
    // Departures follow the turn's ordinary records and must come before the increment below,
    // because applyDepartures matches lost players against executingTurn.
    applyDepartures(controller);
    s.executingTurn += 1;
    // Pushed after the increment, so the last entry belongs to executingTurn - 1.
    // comparePeerChecksum depends on exactly one entry per executed turn, with the oldest at the
    // front.
    s.checksumHistory.push_back(s.checksum);
    while (s.checksumHistory.size() > LockstepState::CHECKSUM_HISTORY_SIZE) {
        s.checksumHistory.pop_front();
    }
    return true;
}

bool isBehindPeers()
{
    const LockstepState& s = lockstepState();
    int32_t slowest = NO_PEER_SENTINEL;
    bool anyConnected = false;
    for (const auto& [number, record] : s.playerTurnRecords) {
        if (record.state == PlayerTurnState::connected) {
            anyConnected = true;
            slowest = std::min(slowest, record.peerExecutedTurn);
        }
    }
    // With every peer lost there is nobody to catch up with.
    if (!anyConnected) {
        return false;
    }
    const int64_t halfWindow = static_cast<int64_t>(static_cast<float>(s.turnWindow) * 0.5f);
    // The slowest connected player must be more than half a window past this device's last
    // executed turn. With a window of 10 and turn 20 executing, the limit is 20 - 1 + 5 = 24, so a
    // slowest report of 25 means behind and 24 does not.
    return slowest > 0 && slowest > static_cast<int64_t>(s.executingTurn) - 1 + halfWindow;
}

void pruneExecutedTurns()
{
    LockstepState& s = lockstepState();
    const int32_t executed = s.executingTurn - 1;
    int32_t keepAfter = executed;
    int32_t trailingPlayer = -1;
    for (const auto& [number, record] : s.playerTurnRecords) {
        // A connected peer that has not completed a turn keeps its list alive here. With turn 100
        // executed and a peer complete up to 95, lists up to 95 are freed and 96 onward stay.
        if (record.state == PlayerTurnState::connected && record.peerCompleteTurn < keepAfter) {
            keepAfter = record.peerCompleteTurn;
            trailingPlayer = number;
        }
    }
    // A peer's report is outside input: a peer that claims to trail far behind must not make
    // this device hold every turn of the match.
    const int64_t bound = static_cast<int64_t>(executed) - MAX_TURNS_HELD_FOR_PEERS;
    if (keepAfter < bound) {
        keepAfter = static_cast<int32_t>(bound);
        if (!s.heldTurnsBoundLogged) {
            s.heldTurnsBoundLogged = true;
            appendLog("LockstepQueue::pruneExecutedTurns - player %d trails turn %d by more than %d turns; "
                      "older turns are freed",
                trailingPlayer, executed, MAX_TURNS_HELD_FOR_PEERS);
        }
    }
    // The open turn always keeps its list, so local records can still be filed.
    keepAfter = std::min(keepAfter, s.latestTurn - 1);
    // Lists leave only from the front, so the remaining ones stay consecutive and heldTurnList
    // keeps finding them.
    while (!s.turnLists.empty() && s.turnLists.front().turn <= keepAfter) {
        s.turnLists.pop_front();
    }
}

bool insertReceivedAction(const ActionRecord& record)
{
    LockstepState& s = lockstepState();
    if (record.turn < s.executingTurn || record.turn > s.latestTurn) {
        return false;
    }
    const auto found = s.playerTurnRecords.find(record.player);
    // A turn already received from this player is refused as a duplicate. lastTurnReceived is not
    // moved here, so several records of one new turn can be inserted before the caller advances
    // it.
    if (found == s.playerTurnRecords.end() || record.turn <= found->second.lastTurnReceived) {
        return false;
    }
    TurnList* list = heldTurnList(record.turn);
    if (list == nullptr) {
        return false;
    }
    found->second.actionTypeSum = wrappingAdd(found->second.actionTypeSum, record.actionType);
    list->insert(record);
    return true;
}

void updateLockstepPlayers()
{
    LockstepState& s = lockstepState();
    const IGameNetwork& network = getGameNetwork();
    const uint8_t local = localPlayerNumber();
    for (auto& [number, record] : s.playerTurnRecords) {
        if (number == local) {
            record.state = PlayerTurnState::connected;
            continue;
        }
        if (record.state == PlayerTurnState::connected
            && network.getPlayerByNumber(number, false) == nullptr) {
            record.state = PlayerTurnState::lost;
        }
        // This covers removed players as well as lost ones. A relayCounter of 0 is left at 0, so
        // such a player still does not count in getCompleteTurn.
        if (record.state != PlayerTurnState::connected && record.relayCounter != 0) {
            record.relayCounter = PlayerTurnRecord::RELAY_ALWAYS;
            record.relayReports.clear();
        }
    }
}

bool comparePeerChecksum(int32_t turn, int32_t checksum)
{
    LockstepState& s = lockstepState();
    // Only the first mismatch is recorded; after it, every call returns false until the state is
    // reset. False therefore does not prove that the checksums agree: the turn may also be not yet
    // executed or no longer in the history.
    if (s.outOfSyncTurn != -1 || turn >= s.executingTurn) {
        return false;
    }
    const auto count = static_cast<int64_t>(s.checksumHistory.size());
    // With turn 50 executing and 30 entries, the history covers turns 20 to 49, so turn 45 is at
    // 45 - (50 - 30) = 25.
    const int64_t index = static_cast<int64_t>(turn) - (static_cast<int64_t>(s.executingTurn) - count);
    if (index < 0 || index >= count) {
        return false;
    }
    if (s.checksumHistory[static_cast<std::size_t>(index)] == checksum) {
        return false;
    }
    for (const int32_t entry : s.checksumHistory) {
        std::printf("%d ", entry);
    }
    std::fflush(stdout);
    s.outOfSyncTurn = turn;
    return true;
}

void checkOutOfSyncDisconnect()
{
    const LockstepState& s = lockstepState();
    // The divergence must lie more than the margin behind the agreed turn. For turn 100 and a
    // margin of 20, nothing happens at agreed turn 120, and the disconnect comes from 121 on.
    if (s.outOfSyncTurn < 0
        || static_cast<int64_t>(s.outOfSyncTurn) >= static_cast<int64_t>(getAgreedTurn()) - s.outOfSyncMargin) {
        return;
    }
    IGameNetwork& network = getGameNetwork();
    if (s.outOfSyncTurn >= REPORTED_DIVERGENCE_TURN) {
        if (network.isMatchActive()) {
            network.disconnect(IGameNetwork::REASON_OUT_OF_SYNC);
        }
    } else {
        network.disconnect(IGameNetwork::REASON_OUT_OF_SYNC_EARLY);
    }
}

void resetLockstep()
{
    LockstepState& s = lockstepState();
    s.latestTurn = 0;
    s.executingTurn = 0;
    s.checksum = 0;
    s.extraTurnDelay = 0.0f;
    s.outOfSyncTurn = -1;
    s.turnLists.clear();
    s.checksumHistory.clear();
    s.pendingControlMessages.clear();
    s.playerTurnRecords.clear();
    s.syncLog.clear();
    s.heldTurnsBoundLogged = false;
    s.lastExecutedTurn = -1;
    s.lastExecutedRecords.clear();
    // No executed turn is waiting to be taken after a reset; executeTurnActions sets this to false
    // when it has a new one.
    s.executedTurnTaken = true;
    // Players are taken from the network at this moment. insertReceivedAction refuses records from
    // a player without an entry, so the network must know the participants before the reset.
    for (const int32_t number : getGameNetwork().playerIds()) {
        PlayerTurnRecord record;
        record.playerNumber = number;
        s.playerTurnRecords.emplace(number, record);
    }
    // Turn 0 needs its list at once, or queueLockstepAction would return null until the next turn
    // opens.
    s.turnLists.emplace_back(0);
}

void installLockstepController(std::unique_ptr<GameActionController> controller)
{
    LockstepState& s = lockstepState();
    // The listeners exist exactly while a controller is installed. Taking them off before a
    // replacement keeps a match start from being handled twice; passing null uninstalls and also
    // detaches the log functions.
    if (s.controller) {
        s.controller.reset();
        removeNetworkListeners();
    }
    resetLockstep();
    s.controller = std::move(controller);
    if (s.controller) {
        addNetworkListeners();
        setLockstepLogWriter(&writeSyncLogLine);
        setLockstepLinesWantedQuery(&areLockstepLinesWanted);
    } else {
        setLockstepLogWriter({});
        setLockstepLinesWantedQuery({});
    }
}

GameActionController* lockstepController()
{
    return lockstepState().controller.get();
}

void addToChecksum(int32_t value)
{
    LockstepState& s = lockstepState();
    s.checksum = wrappingAdd(s.checksum, value);
}

bool isOutOfSync()
{
    return lockstepState().outOfSyncTurn >= REPORTED_DIVERGENCE_TURN;
}

void sendChat(const std::string& text, bool reliable)
{
    if (GameActionController* controller = lockstepController(); controller != nullptr) {
        controller->sendChatMessage(text, reliable);
    }
}

void registerLockstepFrameHook()
{
    LockstepState& s = lockstepState();
    // Registrations are counted, so several users share one listener: the first adds it and the
    // last to unregister removes it. Surplus unregister calls are ignored and the count does not
    // go below 0.
    if (s.frameHookRegistrations++ == 0) {
        GlobalEvents::addEventListener(GlobalEvent::updatePhaseTwo, Functor(&lockstepFrameHook));
    }
}

void unregisterLockstepFrameHook()
{
    LockstepState& s = lockstepState();
    if (s.frameHookRegistrations <= 0) {
        return;
    }
    if (--s.frameHookRegistrations == 0) {
        GlobalEvents::removeEventListener(GlobalEvent::updatePhaseTwo, Functor(&lockstepFrameHook));
    }
}

void lockstepFrameHook(Event* event)
{
    (void)event;
    LockstepState& s = lockstepState();
    // The lower bound of 1 prevents a division by zero in the modulo below when the frame rate is
    // under 1. At 60 frames per second a resend happens on every 60th frame.
    const int32_t framesPerSecond = std::max(1, static_cast<int32_t>(frameRate()));
    if (s.controller && !s.pendingControlMessages.empty() && frameCounter() % framesPerSecond == 0) {
        // Only the first pending message is resent each time, so later ones wait until it leaves
        // the list. The pair is copied, so it stays valid if sending changes that list.
        const auto [sequence, code] = *s.pendingControlMessages.begin();
        // The sequence is set only around the send, marking it as a repeat of that message; it
        // goes back to 0 so that later messages are not taken for resends.
        s.resendSequence = sequence;
        sendMatchMessage(code, true);
        s.resendSequence = 0;
    }
    while (s.syncLog.size() > static_cast<std::size_t>(std::max(0, s.syncLogLimit))) {
        s.syncLog.pop_front();
    }
}

void resetLockstepForTests()
{
    LockstepState& s = lockstepState();
    // Listeners must go before the state is replaced, because the controller and the registration
    // count are what tell whether they are attached.
    if (s.controller) {
        removeNetworkListeners();
    }
    setLockstepLogWriter({});
    setLockstepLinesWantedQuery({});
    if (s.frameHookRegistrations > 0) {
        GlobalEvents::removeEventListener(GlobalEvent::updatePhaseTwo, Functor(&lockstepFrameHook));
    }
    s = LockstepState();
    turnOpenedListener() = nullptr;
}
