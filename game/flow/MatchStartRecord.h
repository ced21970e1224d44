// MatchStartRecord: what a networked match's battle was started from, so that a replay of its
// action log can start the same battle offline: the game type, the scenario, whether the match
// was an online one (not a local session), the local player's number and every player's
// set-up record (the local player's own one as stored, each remote player's as received, with
// its unit types' equipment).
//
// It travels as the action log's start parameters (text keys and values):
//   "match.gameType" 0-3, "match.scenario" a decimal, "match.online" 0 or 1,
//   "match.setup.N" for player N (0-255): the 492 set-up bytes as 984 lower-case hexadecimal
//   digits.
// A log without "match.gameType" holds no match start (an offline run, or a log written before
// matches recorded theirs): the replay then goes from the main menu to the battle as before.
//
// While a replayed start is installed, the commander list's rebuild takes the local player's
// number and set-up and the online flag from it instead of the network's (the replay runs
// offline). Game thread.
#pragma once

#include "game/flow/MatchPlayerSetup.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct MatchStartRecord {
    int32_t gameType = 0;
    int32_t scenario = -1;
    bool online = false;
    int32_t localPlayer = 0;
    // By player number, the local player's included.
    std::map<int32_t, MatchPlayerSetup> setups;

    friend bool operator==(const MatchStartRecord& a, const MatchStartRecord& b)
    {
        if (a.gameType != b.gameType || a.scenario != b.scenario || a.online != b.online
            || a.localPlayer != b.localPlayer || a.setups.size() != b.setups.size())
            return false;
        for (auto left = a.setups.begin(), right = b.setups.begin(); left != a.setups.end(); ++left, ++right) {
            if (left->first != right->first || left->second.bytes != right->second.bytes)
                return false;
        }
        return true;
    }
};

// The start of the match being played: in a live match with remote players, the game state's
// type and scenario, the network's online flag and the players' set-ups; nothing otherwise.
std::optional<MatchStartRecord> currentMatchStart();

// The start parameters that carry the record.
std::map<std::string, std::string> matchStartParameters(const MatchStartRecord& record);
// The parameters' record for a log whose header names `localPlayer` and `players` (the local
// player may be among them). Nothing with `error` empty when the parameters hold no match start;
// nothing with the reason in `error` for a bad one: a game type outside 0-3, a number that does
// not read whole, a set-up that is not 984 hexadecimal digits, a set-up of a player the header
// does not name or whose bytes name another player, or no set-up of the local player.
std::optional<MatchStartRecord> readMatchStart(const std::map<std::string, std::string>& parameters,
    int32_t localPlayer, const std::vector<int32_t>& players, std::string& error);

// The replayed start the commander list follows, or null (the default).
void setReplayedMatchStart(std::optional<MatchStartRecord> record);
const MatchStartRecord* replayedMatchStart();

// Starts the recorded battle offline: the remote players' set-ups stand as received, a new game
// of the recorded type, the recorded scenario. The caller then shows the battle screen.
void startReplayedMatch(const MatchStartRecord& record);
