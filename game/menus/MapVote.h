// MapVote: the map vote of a networked match - its candidates, the text that shows each
// player's proposal, and the one draw that picks the battlefield.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MatchPlayerSetup;

// The candidates are the match's set-up records in player-number order: every peer keeps its
// own record first in its list, so only an order by player number lets one drawn index name
// the same record, and the same battlefield, on every peer. Everything a record holds came
// from a peer: map types outside the terrain maps' table read as none, and the base texts end
// at their fields. Game thread.
class MapVote {
public:
    // The terrain maps' table has the types 0 to 19; a type outside it is no proposal.
    static constexpr int32_t mapTypeCount = 20;
    static constexpr int32_t noMapType = -1;
    static constexpr int32_t readyFlag = 1;

    // The proposed type when the table has it, else -1.
    static int32_t knownMapType(int32_t proposed);
    // The game state's records by ascending player number; a number seen twice keeps the
    // record stored first.
    static std::vector<const MatchPlayerSetup*> candidates();
    // Whether every candidate's player is marked ready in the lobby's table (never without
    // candidates).
    static bool everyoneReady(const std::vector<const MatchPlayerSetup*>& list);
    static bool anyoneReady(const std::vector<const MatchPlayerSetup*>& list);
    // One line per candidate: the player, the proposal (the base's name, else the map type,
    // else a random location) and the ready mark.
    static std::string voteText(const std::vector<const MatchPlayerSetup*>& list);
    // Draws the winner's index with the synchronised generator (one counted draw) and copies
    // its choices into the game state; returns the winner's player number. Without a
    // candidate nothing is drawn and -1 is returned.
    static int32_t drawWinner(const std::vector<const MatchPlayerSetup*>& list);
    // The game state takes the record's map type (-1 when not in the table) and its base key,
    // name and image.
    static void copyWinner(const MatchPlayerSetup& winner);

    static constexpr const char* randomLocationText = "Random Location";
    static constexpr const char* readyText = " (ready)";
};
