// Two krellmark programs play one sandbox match in which both players' turrets fire projectiles
// of several types at each other's squads: mortar shells, nerve gas canisters, balls of plasma
// and MIRVs, which split into bomblets at the top of their arc. Both programs execute the same
// turns with the same per-turn hashes and lockstep lines, and the lines of both show each type
// fired (the shells and the MIRVs' bomblets by both sides).
#include "MatchRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns of the match: the attacks start at turn 300, the squads are out by 400, and a MIRV's
// cool-down is 240 turns.
constexpr std::size_t projectileMatchTurns = 1000;

// The blocks each program builds by forced orders on the top face of a ground cell (y 1 on the
// generated battlefield, whose two barracks stand at z 12, x 10 and 70), the same at either
// barracks, so that whichever player each program is its turrets meet the squads leaving the
// enemy's barracks: beside each (x 16 and 59) a human power block with a mortar, a goblock power
// block with a nerve gas turret one row farther out, and a blockoid power block with a heavy
// plasma turret (power is shared by team and race, one block's for one turret); and 24 cells from each
// barracks (x 34 and 46) a human power block with a M.I.R.V., whose reach of 700 to 1500 covers
// that barracks' door. Each program builds on its own side of the barracks' row (z 8 or 16).
std::string projectileOrders(int z, int firstTurn)
{
    std::string lines;
    int turn = firstTurn;
    auto order = [&](int code, int x, int atZ) {
        lines += heldOrder(turn,
            "commander 6 face " + std::to_string(x) + " 1 " + std::to_string(atZ) + " 0 " + std::to_string(code)
                + " 0 0 0 0");
        turn += 2;
    };
    const int outward = z < 12 ? -1 : 1;
    for (const int x : { 16, 59 }) {
        order(75, x, z);
        order(79, x + 1, z);
        order(90, x, z + outward);
        order(94, x - 1, z + outward);
        order(126, x + 2, z);
        order(130, x + 3, z);
    }
    for (const int x : { 34, 46 }) {
        order(75, x, z);
        order(81, x + 1, z);
    }
    return lines;
}

// The teams that created projectiles of the type with the weapon of the catalogue id, by the
// lockstep lines of plain projectiles (">> create projectile: type, weapon, team").
std::set<std::string> teamsCreating(const std::string& lines, int type, int weapon)
{
    const std::regex created(
        ">> create projectile: " + std::to_string(type) + ", " + std::to_string(weapon) + ", (\\d+)\n");
    std::set<std::string> teams;
    for (auto it = std::sregex_iterator(lines.begin(), lines.end(), created); it != std::sregex_iterator(); ++it)
        teams.insert((*it)[1].str());
    return teams;
}

// The lockstep lines of the turns before `turns`, which both programs executed whole.
std::string linesBefore(const std::string& all, std::size_t turns)
{
    std::string lines;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line) && std::strtoul(line.c_str(), nullptr, 10) < turns;)
        lines += line + "\n";
    return lines;
}

} // namespace

// Both programs enter the sandbox, where building is free and needs no barracks level, and meet
// in a local session with their players fixed; both build their turrets by lockstep orders held
// for their turns, and the first holds the record that starts the sandbox's attacks for turn
// 300. Every turn's hash and lockstep lines agree on the two programs; on both, the mortars'
// shells were created by both teams and flew, nerve gas canisters and plasma balls flew, and the
// MIRVs flew and split: their bomblets, made with the MIRV's weapon, were created by both teams
// and flew too.
TEST(KrellmarkProjectileMatchTest, BothSidesShellsGasPlasmaAndMIRVsFlyAndSplitAlikeOnBoth)
{
    MatchRun match;
    ASSERT_NO_FATAL_FAILURE(match.playSandboxMatch(
        { projectileOrders(8, 60) + heldAttacksStart, projectileOrders(16, 61) }, projectileMatchTurns));
    // The teams that fired each kind: both for the shells and the bomblets; one side at least for
    // the gas and the plasma balls, whose turrets on the other side refuse the squads within their
    // reach as out of their vertical aim.
    struct Fired {
        const char* what;
        int type;
        int weapon;
        std::size_t teams;
    };
    const std::vector<Fired> fired = { { "mortar shell", 19, 79, 2 }, { "nerve gas canister", 27, 94, 1 },
        { "MIRV bomblet", 18, 81, 2 }, { "plasma ball", 24, 130, 1 } };
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string lines = linesBefore(match.lockstepLines(peer), projectileMatchTurns);
        // Both players' orders of every code ran.
        for (const char* code : { "75", "79", "90", "94", "126", "130", "81" }) {
            const std::regex built(std::string(R"(>> action 6 by player (\d+) -- params = )") + code + R"(\.000000)");
            std::set<std::string> players;
            for (auto it = std::sregex_iterator(lines.begin(), lines.end(), built); it != std::sregex_iterator(); ++it)
                players.insert((*it)[1].str());
            EXPECT_EQ(players.size(), 2u) << code;
        }
        for (const Fired& shot : fired) {
            EXPECT_GE(teamsCreating(lines, shot.type, shot.weapon).size(), shot.teams) << shot.what;
            EXPECT_GE(count(lines, ">> updated projectile type " + std::to_string(shot.type) + " -- "), 1u)
                << shot.what << " flew";
        }
        // A MIRV writes no creation line of its own: its flights, and the five bomblets of each
        // split.
        EXPECT_GE(count(lines, ">> updated projectile type 20 -- "), 1u) << "a MIRV flew";
        EXPECT_EQ(count(lines, ">> create projectile: 18, 81, ") % 5, 0u) << "five bomblets a split";
    }
}
