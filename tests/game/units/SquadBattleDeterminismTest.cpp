/*
 * Plays one seeded battle twice in the same process and compares the state hash and the logged
 * lines turn by turn, so a failure names the first turn that differs. A second test changes one AI
 * field and one squad field and expects a new hash each time, which shows that the comparison
 * covers both.
 */
#include "tests/game/units/SquadBattle.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int TURNS = 300;

struct TurnRecord {
    std::uint64_t hash = 0;
    std::vector<std::string> lines;
    bool operator==(const TurnRecord&) const = default;
};

struct Coverage {
    std::set<std::int32_t> modes;
    bool targeted = false;
    bool walked = false;
};

// The battle lives only for this call; its destructor resets the world, so the next run does not
// inherit its units or squads.
std::vector<TurnRecord> runBattle(Coverage& seen)
{
    squadbattle::Battle battle(11);
    std::vector<TurnRecord> records;
    for (int turn = 0; turn < TURNS; ++turn) {
        battle.turn();
        for (const ITerrainCharacter* c : battle.terrain->characters) {
            const TerrainNPC* npc = TerrainNPC::npcOf(const_cast<ITerrainCharacter*>(c));
            seen.modes.insert(npc->getAi()->mode);
            seen.targeted = seen.targeted || npc->hasAttackTarget();
            seen.walked = seen.walked || npc->characterState() == TerrainCharacter::STATE_WALKING;
        }
        // Taking the lines empties the battle's list, so a record holds one turn's lines; the
        // first also has those from construction.
        records.push_back({ battle.hash(), battle.takeLines() });
    }
    return records;
}

TEST(SquadBattleDeterminismTest, TwoRunsAfterAFullResetGiveTheSameHashesAndLinesEveryTurn)
{
    resetWorldForTests();
    Coverage first;
    const std::vector<TurnRecord> one = runBattle(first);
    EXPECT_TRUE(first.targeted);
    EXPECT_TRUE(first.walked);
    EXPECT_GE(first.modes.size(), 6u);

    // The engine objects' ids stay advanced between the runs.
    for (int i = 0; i < 23; ++i) {
        // A hash or line that took in such an id would differ in the second run.
        Object spare;
    }
    Coverage second;
    const std::vector<TurnRecord> two = runBattle(second);
    ASSERT_EQ(one.size(), two.size());
    for (std::size_t turn = 0; turn < one.size(); ++turn) {
        ASSERT_EQ(one[turn].hash, two[turn].hash) << "turn " << turn;
        ASSERT_EQ(one[turn].lines, two[turn].lines) << "turn " << turn;
    }
    EXPECT_EQ(second.modes, first.modes);
    resetWorldForTests();
}

TEST(SquadBattleDeterminismTest, TheHashSeesTheSquadsAndTheAi)
{
    resetWorldForTests();
    squadbattle::Battle battle(11);
    const std::uint64_t start = battle.hash();
    TerrainNPC* npc = TerrainNPC::npcOf(battle.terrain->characters.front());
    npc->getAi()->followOffset[1] += 1;
    const std::uint64_t offset = battle.hash();
    EXPECT_NE(offset, start);
    findSquadById(battle.squadIds.back())->rank += 1;
    EXPECT_NE(battle.hash(), offset);
}

} // namespace
