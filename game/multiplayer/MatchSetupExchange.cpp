/*
 * Runs the start-of-match wait as a small state machine over `waiting` and `framesLeft`. `begin`
 * sends the local record and arms the countdown; `update`, called once a frame, ends it as
 * complete, failed or idle. Progress is not stored here: each check reads the match's player
 * table, the received set-ups and the lockstep's pending control messages afresh.
 */
#include "game/multiplayer/MatchSetupExchange.h"

#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/MatchMessages.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

std::string numberList(const std::vector<int32_t>& numbers)
{
    std::string text;
    for (const int32_t number : numbers)
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

// Looks by message code, not by sequence number, so a single pending set-up message is enough to
// hold the battle back.
bool localSetupPending()
{
    const auto& pending = lockstepState().pendingControlMessages;
    return std::any_of(pending.begin(), pending.end(),
        [](const auto& entry) { return entry.second == KMGameActionController::SETUP_MESSAGE_CODE; });
}

} // namespace

// Walks the current player table, so a player who is no longer in it is not waited for. Sorted
// because the table's own order is not relied on.
std::vector<int32_t> MatchSetupExchange::missingPlayers()
{
    const IGameNetwork& network = getGameNetwork();
    const int32_t local = network.localPlayerId();
    std::vector<int32_t> missing;
    for (const int32_t number : network.playerIds()) {
        if (number != local && receivedLobbySetups().count(number) == 0)
            missing.push_back(number);
    }
    std::sort(missing.begin(), missing.end());
    return missing;
}

bool MatchSetupExchange::allSetupsIn()
{
    return missingPlayers().empty() && !localSetupPending();
}

bool MatchSetupExchange::begin()
{
    // Cleared before the checks, so an early return also ends a wait left over from an earlier
    // call.
    waiting = false;
    const IGameNetwork& network = getGameNetwork();
    if (!network.isMatchActive())
        return false;
    const int32_t local = network.localPlayerId();
    const std::vector<int32_t> players = network.playerIds();
    if (std::none_of(players.begin(), players.end(), [local](int32_t number) { return number != local; }))
        return false;
    // The record the message carries is the first one, which the controller fills from the
    // local commander; a game not built yet has none.
    if (findMatchPlayerSetup(-1) == nullptr)
        addMatchPlayerSetup(MatchPlayerSetup::placeholder(local, true));
    // Sent as reliable, which is what puts it among the pending messages that `allSetupsIn` looks
    // at. The record must exist by now, hence the placeholder above.
    sendMatchMessage(KMGameActionController::SETUP_MESSAGE_CODE, true);
    waiting = true;
    // The wait is counted in frames: 15 seconds at 60 frames per second give 900 calls of
    // `update`.
    framesLeft = static_cast<int32_t>(std::lround(WAIT_SECONDS * frameRate()));
    appendLog("MatchSetupExchange::begin - set-up of player %d sent; the battle waits for the set-ups of players %s",
        local, numberList(missingPlayers()).c_str());
    return true;
}

MatchSetupExchange::Step MatchSetupExchange::update()
{
    if (!waiting)
        return Step::idle;
    IGameNetwork& network = getGameNetwork();
    if (!network.isMatchActive()) {
        waiting = false;
        return Step::idle;
    }
    // Tested before the countdown, so records that arrive in the very last frame still start the
    // battle.
    if (allSetupsIn()) {
        waiting = false;
        appendLog("MatchSetupExchange::update - every player's set-up is in: the battle starts");
        return Step::complete;
    }
    // With 900 frames, the first 899 calls return `waiting` and the 900th falls through to the
    // failure.
    if (--framesLeft > 0)
        return Step::waiting;
    waiting = false;
    // Collected before the disconnect, so the log names the players the match was still waiting
    // for.
    const std::vector<int32_t> missing = missingPlayers();
    appendLog("MatchSetupExchange::update - after %.0f s no set-up from players %s%s: the match ends with reason %d",
        static_cast<double>(WAIT_SECONDS), missing.empty() ? "-" : numberList(missing).c_str(),
        localSetupPending() ? " and the local set-up unacknowledged" : "", IGameNetwork::REASON_TIMED_OUT);
    network.disconnect(IGameNetwork::REASON_TIMED_OUT);
    return Step::failed;
}

void MatchSetupExchange::cancel()
{
    waiting = false;
}
