// Two krellmark programs meet in a sandbox local session with heroes of two kinds: the server's
// human General and the client's blockoid Ancient (its profile plays the blockoids). Each hero
// uses its first ability by orders held for their turns, the General's Inspire and the Ancient's
// Teleport onto a ground cell: each use happens alike on both programs, in the same turn. The
// server's squads carry jet packs, whose jumps both programs make alike too.
#include "KrellmarkSavedStore.h"
#include "MatchRun.h"
#include "game/data/BuildableObject.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The heroes enter the battle with the attacks (turn 300). Each hero is ordered to use its first
// ability twice, far enough apart for its points to grow back: Inspire costs 30 points, Teleport
// 25, and a level-1 hero holds at most 40.
constexpr int firstUseTurn = 600;
constexpr int secondUseTurn = 1000;
constexpr std::size_t abilityMatchTurns = 1400;
// The top of the ground cell (4, 1, 14), behind the client's barracks, within Teleport's reach.
const std::string teleportTarget = "face 4 1 14 0";
// Before the squads come out, the server gives its first unit type the human Jet Pack (the
// equipment record: the type's index, then the item): its squads jump on their way.
constexpr int equipTurn = 60;
constexpr int jetPack = 11;

std::string heroOrders(const std::string& order)
{
    return heldOrder(firstUseTurn, order) + heldOrder(secondUseTurn, order);
}

// The saved profile of a first start whose player plays the blockoids, unlocked: their first
// hero, the Ancient, costs nothing.
std::string blockoidProfile()
{
    return firstStartStoreWith({ { savedProfileKey + "races", "1" },
        { savedProfileKey + "race0.type", std::to_string(RACE_BLOCKOIDS) }, { savedProfileKey + "race0.unlocked", "1" },
        { savedProfileKey + "player.race", std::to_string(RACE_BLOCKOIDS) } });
}

} // namespace

// Both programs execute the same turns with the same hashes and lockstep lines; in them each
// hero tried its ability in the turns of its two orders and used it at least once, and the
// Ancient's Teleport carried it (the hash holds its place on both); the server's squads jumped.
TEST(KrellmarkHeroAbilityMatchTest, HeroesOfTwoKindsUseTheirAbilitiesTheAncientTeleportsAndSquadsJumpAlikeOnBoth)
{
    const std::string profile = blockoidProfile();
    ASSERT_FALSE(profile.empty());
    MatchRun match;
    const std::string equip = heldAction(equipTurn, "14 1 0 " + std::to_string(jetPack) + " 0 0 0");
    ASSERT_NO_FATAL_FAILURE(match.playSandboxMatch({ equip + heldAttacksStart + heroOrders("hero 35 none 0 0 0 0 0"),
                                                       heroOrders("hero 35 " + teleportTarget + " 0 0 0 0 0") },
        abilityMatchTurns, { { DataManager::mainFileName, profile } }));

    const std::optional<EnteredHero> general = enteredHero(match.run.log(0), "General");
    const std::optional<EnteredHero> ancient = enteredHero(match.run.log(1), "Ancient");
    ASSERT_TRUE(general.has_value()) << match.run.log(0);
    ASSERT_TRUE(ancient.has_value()) << match.run.log(1);
    EXPECT_NE(general->player, ancient->player) << "one hero each";
    struct Use {
        const char* kind;
        const EnteredHero& hero;
        std::string ability;
    };
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string lines = match.lockstepLinesBefore(peer, abilityMatchTurns);
        for (const Use& use :
            { Use { "General", *general, "Inspire (0)" }, Use { "Ancient", *ancient, "Teleport (37)" } }) {
            SCOPED_TRACE(use.ability);
            const std::optional<EnteredHero> seen = enteredHero(match.run.log(peer), use.kind);
            ASSERT_TRUE(seen.has_value());
            EXPECT_EQ(seen->player, use.hero.player);
            EXPECT_EQ(seen->character, use.hero.character);
            const std::vector<int> tried
                = turnsOfLines(lines, ">> " + use.hero.character + ": use ability " + use.ability);
            EXPECT_EQ(tried, (std::vector<int> { firstUseTurn, secondUseTurn })) << lines;
            const std::vector<int> used
                = turnsOfLines(lines, ">> " + use.hero.character + ": using ability " + use.ability);
            EXPECT_FALSE(used.empty()) << lines;
        }
        // The server's squads with their jet packs jumped: each jump's three steps and its end.
        EXPECT_EQ(turnsOfLines(lines, ">> action 14 by player " + general->player + " -- params = 0.000000, 11.000000"),
            std::vector<int> { equipTurn });
        std::string jumps;
        for (const std::string& line : splitLines(lines))
            if (line.find(" jump") != std::string::npos && jumps.size() < 4000)
                jumps += line + "\n";
        for (const char* step : { " jumping1: ", " jumping2: ", " jumping3: ", " end jump at " })
            EXPECT_FALSE(turnsOfLines(lines, step).empty()) << step << "\n" << jumps;
    }
}
