/*
 * Captures how a networked match began, carries that as text parameters and starts the same battle
 * from them again. On the recording side currentMatchStart gathers the players' records and
 * matchStartParameters writes them out. On the replay side readMatchStart checks the parameters
 * strictly and startReplayedMatch installs the result before it begins the scenario. The installed
 * record sits in one shared slot, which replayedMatchStart exposes until it is replaced or
 * emptied. Writer and reader depend on the same keys and on the same two-digits-per-byte text.
 */
#include "game/flow/MatchStartRecord.h"

#include "engine/online/IGameNetwork.h"
#include "game/data/Player.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// These keys are both written and looked up, so changing one makes logs recorded under the old key
// unreadable as match starts.
constexpr std::string_view GAME_TYPE_KEY = "match.gameType";
constexpr std::string_view SCENARIO_KEY = "match.scenario";
constexpr std::string_view ONLINE_KEY = "match.online";
constexpr std::string_view SETUP_PREFIX = "match.setup.";
constexpr int32_t MAX_PLAYER_NUMBER = 255;
// Lower case matters: hexValue accepts no upper-case digits, so the writer's alphabet and the
// reader's must change together.
constexpr const char* HEX_DIGITS = "0123456789abcdef";

std::optional<MatchStartRecord>& replayedSlot()
{
    static std::optional<MatchStartRecord> record;
    return record;
}

// The whole text as a decimal within [low, high].
bool readNumber(std::string_view text, int32_t low, int32_t high, int32_t& out)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, failure] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so the comparison with the end
    // rejects "12x". A value too large for int32 arrives as a failure code, and a leading space or
    // plus sign is refused as well. The output is left untouched on failure.
    if (text.empty() || failure != std::errc() || last != end || value < low || value > high)
        return false;
    out = value;
    return true;
}

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

std::string toHex(const MatchPlayerSetup& setup)
{
    std::string text;
    text.reserve(2 * MatchPlayerSetup::byteSize);
    for (const uint8_t byte : setup.bytes) {
        // The high half comes first: byte 0x1F becomes "1f", which fromHex turns back into 1 * 16
        // + 15 = 31.
        text += HEX_DIGITS[byte >> 4];
        text += HEX_DIGITS[byte & 0xF];
    }
    return text;
}

bool fromHex(std::string_view text, MatchPlayerSetup& out)
{
    // The exact length is checked first, which keeps the index 2 * i + 1 below inside the text.
    if (text.size() != 2 * MatchPlayerSetup::byteSize)
        return false;
    for (std::size_t i = 0; i < MatchPlayerSetup::byteSize; ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        // A bad digit ends the loop with the earlier bytes already written, so the output must be
        // discarded when this returns false.
        if (high < 0 || low < 0)
            return false;
        out.bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

} // namespace

std::optional<MatchStartRecord> currentMatchStart()
{
    const IGameNetwork& network = getGameNetwork();
    if (!network.isMatchActive())
        return std::nullopt;
    MatchStartRecord record;
    record.localPlayer = network.localPlayerId();
    // The negative number asks for the first record in the list, which is the local player's;
    // without it there is no start to record.
    const MatchPlayerSetup* own = findMatchPlayerSetup(-1);
    if (own == nullptr)
        return std::nullopt;
    record.setups[record.localPlayer] = *own;
    for (const int32_t number : network.playerIds()) {
        // The local player's own record is already in the map and must not be replaced by a
        // received one.
        if (number == record.localPlayer)
            continue;
        // The record as received holds the unit types' equipment, which the stored one does not.
        const auto received = receivedLobbySetups().find(number);
        const MatchPlayerSetup* stored = findMatchPlayerSetup(number);
        if (received != receivedLobbySetups().end())
            record.setups[number] = received->second;
        else if (stored != nullptr)
            record.setups[number] = *stored;
        else
            continue;
        // The key and the number inside the bytes must agree, since readMatchStart refuses a
        // set-up that names another player.
        record.setups[number].setPlayerNumber(number);
    }
    // Remote players with no record are skipped above, so this can leave the local player alone,
    // and that does not count as a networked match.
    if (record.setups.size() < 2)
        return std::nullopt;
    const GameStateModule& module = gameState();
    record.gameType = module.gameType;
    record.scenario = module.currentScenarioId;
    record.online = network.isInOnlineMatch();
    return record;
}

std::map<std::string, std::string> matchStartParameters(const MatchStartRecord& record)
{
    std::map<std::string, std::string> parameters;
    parameters[std::string(GAME_TYPE_KEY)] = std::to_string(record.gameType);
    parameters[std::string(SCENARIO_KEY)] = std::to_string(record.scenario);
    parameters[std::string(ONLINE_KEY)] = record.online ? "1" : "0";
    for (const auto& [number, setup] : record.setups)
        parameters[std::string(SETUP_PREFIX) + std::to_string(number)] = toHex(setup);
    return parameters;
}

std::optional<MatchStartRecord> readMatchStart(const std::map<std::string, std::string>& parameters,
    int32_t localPlayer, const std::vector<int32_t>& players, std::string& error)
{
    // Clearing the error first lets the caller tell the two empty results apart: no match start
    // leaves it empty, a bad one fills it.
    error.clear();
    const auto type = parameters.find(std::string(GAME_TYPE_KEY));
    if (type == parameters.end())
        return std::nullopt;
    MatchStartRecord record;
    record.localPlayer = localPlayer;
    if (!readNumber(type->second, GAME_TYPE_CAMPAIGN, GAME_TYPE_EDITOR, record.gameType)) {
        error = "match start: game type \"" + type->second + "\" is not 0-3";
        return std::nullopt;
    }
    const auto scenario = parameters.find(std::string(SCENARIO_KEY));
    // The whole int32 range is allowed for the scenario, so a negative number such as the record's
    // default of -1 reads back too.
    if (scenario == parameters.end()
        || !readNumber(scenario->second, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
            record.scenario)) {
        error = "match start: no scenario number";
        return std::nullopt;
    }
    const auto online = parameters.find(std::string(ONLINE_KEY));
    int32_t onlineFlag = 0;
    if (online == parameters.end() || !readNumber(online->second, 0, 1, onlineFlag)) {
        error = "match start: no online flag 0 or 1";
        return std::nullopt;
    }
    record.online = onlineFlag != 0;
    for (const auto& [key, value] : parameters) {
        const std::string_view name(key);
        if (!name.starts_with(SETUP_PREFIX))
            continue;
        int32_t number = 0;
        // What follows the prefix must be a number in full: "match.setup.12" gives player 12,
        // while "match.setup." and "match.setup.1a" are errors.
        if (!readNumber(name.substr(SETUP_PREFIX.size()), 0, MAX_PLAYER_NUMBER, number)) {
            error = "match start: set-up key \"" + key + "\" names no player number";
            return std::nullopt;
        }
        const bool named = number == localPlayer || std::find(players.begin(), players.end(), number) != players.end();
        if (!named) {
            error = "match start: a set-up of player " + std::to_string(number) + ", whom the log does not name";
            return std::nullopt;
        }
        MatchPlayerSetup setup;
        if (!fromHex(value, setup)) {
            error = "match start: the set-up of player " + std::to_string(number) + " is not "
                + std::to_string(2 * MatchPlayerSetup::byteSize) + " hexadecimal digits";
            return std::nullopt;
        }
        // The bytes carry their own player number, and applyMatchPlayerSetup goes by that one
        // rather than by a map key, so a mismatch would give the choices to the wrong player.
        if (setup.playerNumber() != number) {
            error = "match start: the set-up of player " + std::to_string(number) + " names player "
                + std::to_string(setup.playerNumber());
            return std::nullopt;
        }
        record.setups[number] = setup;
    }
    // Only the local player's set-up is required; a listed remote player without one is not an
    // error.
    if (record.setups.count(localPlayer) == 0) {
        error = "match start: no set-up of the local player " + std::to_string(localPlayer);
        return std::nullopt;
    }
    return record;
}

void setReplayedMatchStart(std::optional<MatchStartRecord> record)
{
    replayedSlot() = std::move(record);
}

const MatchStartRecord* replayedMatchStart()
{
    // The pointer leads into the slot, so it should not be kept across a later
    // setReplayedMatchStart.
    return replayedSlot() ? &*replayedSlot() : nullptr;
}

void startReplayedMatch(const MatchStartRecord& record)
{
    // The slot and the received set-ups are put in place before newGame and startScenario, so that
    // a commander list rebuilt from there on finds the recorded choices.
    setReplayedMatchStart(record);
    receivedLobbySetups().clear();
    for (const auto& [number, setup] : record.setups) {
        // The local player's set-up is left out of the received ones because the rebuild takes it
        // from the installed record.
        if (number != record.localPlayer)
            receivedLobbySetups()[number] = setup;
    }
    newGame(record.gameType);
    startScenario(record.scenario);
}
