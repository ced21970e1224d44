// Two krellmark programs meet in a sandbox local session, and the second program's player, the
// remote player of the first, holds items in its profile and files their records for its hero,
// held for their turns. No program holds another player's item uses, so in a match with remote
// players every item is refused, alike on both programs and in the record's own turn.
#include "KrellmarkSavedStore.h"
#include "MatchRun.h"
#include "game/data/UsableItemObject.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

// The sandbox's heroes enter the battle with the attacks, which the server's record starts at
// turn 300; a level-1 hero then has only a few of its 40 ability points when the records come.
// Inspire, the General's first ability, costs 30 points: after a refused Ability Points item the
// order finds too few.
constexpr int pointsTurn = 340;
constexpr int healTurn = 345;
constexpr int inspireTurn = 350;
constexpr float inspireCost = 30.0f;
constexpr int itemUses = 2;
constexpr std::size_t itemMatchTurns = 500;

// The item record as the item button files it: forced, the item's id its first parameter.
std::string itemRecord(int item)
{
    return "13 1 " + std::to_string(item) + " 0 0 0 0";
}

// The saved profile of a first start that holds two uses each of Heal and Ability Points.
std::string itemProfile()
{
    return firstStartStoreWith({ { savedProfileKey + "items", "2" },
        { savedProfileKey + "item0.type", std::to_string(ITEM_HEAL) }, { savedProfileKey + "item0.unlocked", "1" },
        { savedProfileKey + "item0.uses", std::to_string(itemUses) },
        { savedProfileKey + "item1.type", std::to_string(ITEM_ABILITY_POINTS) },
        { savedProfileKey + "item1.unlocked", "1" }, { savedProfileKey + "item1.uses", std::to_string(itemUses) } });
}

} // namespace

// The client's General files Ability Points, then Heal, then Inspire. Both programs execute the
// same turns with the same hashes from the first turn on (the client's item uses, which only its
// program holds, are no shared state) and the same lockstep lines, in which each item record of
// the client's player is tried and refused in its own turn on both, the program holding the uses
// and the one holding none alike; the points stay as they were, so Inspire after them is short.
TEST(KrellmarkItemMatchTest, ARemotePlayersItemRecordsAreRefusedAlikeOnBothInTheirTurns)
{
    const std::string profile = itemProfile();
    ASSERT_FALSE(profile.empty());
    MatchRun match;
    ASSERT_NO_FATAL_FAILURE(match.playSandboxMatch(
        { heldAttacksStart,
            heldAction(pointsTurn, itemRecord(ITEM_ABILITY_POINTS)) + heldAction(healTurn, itemRecord(ITEM_HEAL))
                + heldOrder(inspireTurn, "hero 35 none 0 0 0 0 0") },
        itemMatchTurns, { { DataManager::mainFileName, profile } }));

    const std::optional<EnteredHero> general = enteredHero(match.run.log(1), "General");
    ASSERT_TRUE(general.has_value()) << match.run.log(1);
    const std::string& player = general->player;
    const std::string& hero = general->character;
    for (std::size_t peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE("program " + std::to_string(peer));
        const std::string lines = match.lockstepLinesBefore(peer, itemMatchTurns);

        for (const int item : { ITEM_ABILITY_POINTS, ITEM_HEAL }) {
            SCOPED_TRACE("item " + std::to_string(item));
            const std::vector<int> filed = turnsOfLines(
                lines, ">> action 13 by player " + player + " -- params = " + std::to_string(item) + ".000000");
            ASSERT_EQ(filed.size(), 1u) << lines;
            EXPECT_EQ(turnsOfLines(lines, ">> player " + player + " couldn't use item " + std::to_string(item)), filed);
            EXPECT_TRUE(turnsOfLines(lines, ">> item " + std::to_string(item) + " used").empty());
        }

        const std::regex use(">> " + hero + R"(: use ability Inspire \(0\) \.\.\. cd = [0-9.]+, points = ([0-9.]+) )");
        std::smatch tried;
        ASSERT_TRUE(std::regex_search(lines, tried, use)) << lines;
        EXPECT_LT(std::stof(tried[1].str()), inspireCost) << "the points item did not act";
        EXPECT_TRUE(turnsOfLines(lines, ">> " + hero + ": using ability Inspire ").empty());
    }
}
