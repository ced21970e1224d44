// Two krellmark programs play one sandbox match in which both players' turrets fire projectiles
// of several types at each other's squads: mortar shells, nerve gas canisters, balls of plasma
// and MIRVs, which split into bomblets at the top of their arc. Both programs execute the same
// turns with the same per-turn hashes and lockstep lines, and the lines of both show each type
// fired (the shells and the MIRVs' bomblets by both sides). The same holds while one program's
// camera moves over the fighting and the other's stays still.
#include "KrellmarkScreenshot.h"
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
        lines += heldGroundBuild(turn, code, x, atZ);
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

// Program 0's camera goes through the same cycle of drags four times from turn 320, one cycle
// every 150 turns: three drags up the view tilt it up until it looks at the sky (the tilt
// stops at its limit, however the drags' steps fall into frames), so that everything below it
// lies behind it; from 90 turns into the cycle three drags down tilt it back down over the
// battle; then a drag of finger 0 pans it over the ground and a sideways drag turns it half
// about. Both programs take a picture at turn 310, while both cameras rest where the battle put
// them, and at turn 960, after the last cycle.
constexpr int firstCameraCycle = 320;
constexpr int cameraCycles = 4;
constexpr int cameraCycleTurns = 150;
constexpr int tiltDrags = 3;
constexpr int tiltDragTurns = 12;
constexpr int tiltDownStart = 90;
constexpr int panStart = 126;
constexpr int turnStart = 138;
constexpr int restingPictureTurn = 310;
constexpr int movedPictureTurn = 960;
// A pixel of two pictures differs when a colour channel differs by more than this; the share of
// differing pixels above which most of a view changed, and the share below which a view stayed
// still while the fighting moved in it.
constexpr int pictureTolerance = 24;
constexpr double mostOfTheView = 0.4;
constexpr double stillViewChange = 0.3;

// Script lines of one drag from (x, y), `steps` steps of (dx, dy) points, one step a turn from
// `turn` on, then the release a turn later: by finger 0 (`finger`), which pans the battle's
// camera, or by the secondary pointer button, which turns it. The drag starts and takes its
// first step in one turn and ends far beyond a tap, so it neither rests on a pick nor releases
// one: it files no order.
std::string dragOnTurns(bool finger, int turn, int x, int y, int dx, int dy, int steps)
{
    const auto at = [](int t, const std::string& command, int atX, int atY) {
        return "turn " + std::to_string(t) + " " + command + " " + std::to_string(atX) + " " + std::to_string(atY)
            + "\n";
    };
    std::string lines = at(turn, finger ? "touch 0 begin" : "pointer down 1", x, y);
    for (int step = 1; step <= steps; ++step)
        lines += at(turn + step - 1, finger ? "touch 0 move" : "pointer move", x + dx * step, y + dy * step);
    return lines + at(turn + steps, finger ? "touch 0 end" : "pointer up 1", x + dx * steps, y + dy * steps);
}

// Program 0's drags (see above); the pans go the opposite way on the screen after each half
// turn, the same way over the ground.
std::string movingCamera()
{
    constexpr int tiltSteps = 10;
    constexpr int tiltStep = 50;
    constexpr int panSteps = 4;
    constexpr int turnSteps = 4;
    std::string lines;
    for (int cycle = 0; cycle < cameraCycles; ++cycle) {
        const int start = firstCameraCycle + cycle * cameraCycleTurns;
        for (int drag = 0; drag < tiltDrags; ++drag) {
            lines += dragOnTurns(false, start + drag * tiltDragTurns, 512, 650, 0, -tiltStep, tiltSteps);
            lines += dragOnTurns(false, start + tiltDownStart + drag * tiltDragTurns, 512, 150, 0, tiltStep, tiltSteps);
        }
        const int sign = cycle % 2 == 0 ? 1 : -1;
        lines += dragOnTurns(true, start + panStart, 512, 384, sign * 40, -30, panSteps);
        lines += dragOnTurns(false, start + turnStart, 200, 300, 128, 0, turnSteps);
    }
    return lines;
}

// The share of the two same-sized pictures' pixels of which a colour channel differs by more
// than `tolerance`.
double differingShare(const PngPixels& one, const PngPixels& two, int tolerance)
{
    if (one.pixels.size() != two.pixels.size() || one.pixels.empty())
        return 1.0;
    std::size_t differing = 0;
    for (std::size_t at = 0; at + 4 <= one.pixels.size(); at += 4)
        for (std::size_t channel = 0; channel < 3; ++channel)
            if (std::abs(int(one.pixels[at + channel]) - int(two.pixels[at + channel])) > tolerance) {
                ++differing;
                break;
            }
    return double(differing) / double(one.pixels.size() / 4);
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

// The same match while program 0 drags its camera about over the fighting throughout, tilting
// it up to the sky and back, panning and turning it, and program 1 leaves its camera where the
// battle put it. What an impact shows runs only on a program whose camera has the impact before
// it, so it runs at different impacts on the two programs (in runs of this match about half of
// the 54 impacts fell behind program 0's camera, none behind program 1's); every turn's hash
// and lockstep lines still agree, and the drags filed no order. The pictures show the cameras
// differed: between the picture taken before the first drag and the one after the last, most of program
// 0's view changed, while program 1's still view kept most of its pixels (only the fighting
// moved in it).
TEST(KrellmarkProjectileMatchTest, AMovingCameraOnOneProgramChangesNothingInTheMatch)
{
    const std::string pictures = "turn " + std::to_string(restingPictureTurn) + " screenshot resting.png\nturn "
        + std::to_string(movedPictureTurn) + " screenshot moved.png\n";
    MatchRun match;
    ASSERT_NO_FATAL_FAILURE(match.playSandboxMatch(
        { projectileOrders(8, 60) + heldAttacksStart + movingCamera() + pictures, projectileOrders(16, 61) + pictures },
        projectileMatchTurns));
    const std::string lines = linesBefore(match.lockstepLines(0), projectileMatchTurns);
    // The held orders of both programs and the attacks' start, nothing more.
    EXPECT_EQ(count(lines, ">> action "),
        count(projectileOrders(8, 60), " order at ") + count(projectileOrders(16, 61), " order at ") + 1);
    EXPECT_GE(count(lines, ">> create projectile: 18, 81, "), 1u) << "MIRV bomblets fell";
    std::vector<double> changed;
    for (std::size_t peer = 0; peer < 2; ++peer) {
        PngPixels resting;
        PngPixels moved;
        ASSERT_TRUE(readKrellmarkPicture(match.run.dataDir(peer), "resting.png", resting)) << peer;
        ASSERT_TRUE(readKrellmarkPicture(match.run.dataDir(peer), "moved.png", moved)) << peer;
        changed.push_back(differingShare(resting, moved, pictureTolerance));
    }
    // Runs of this match changed about 0.6 to 0.75 of the moving view and 0.09 to 0.1 of the
    // still one.
    EXPECT_GT(changed[0], mostOfTheView) << "the moving camera's view";
    EXPECT_LT(changed[1], stillViewChange) << "the still camera's view";
}
