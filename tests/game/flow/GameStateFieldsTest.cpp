/*
 * Checks which values the field writers put into the game state: a small text writer turns a state
 * into lines, and two states are equal when their lines are. Each test writes the fields, changes
 * one value and writes again, so a differing list proves the value is part of the state and an
 * equal list proves it is left out. A fresh writer is needed for each pass, because lines only
 * ever pile up in it.
 */
#include "game/flow/GameStateFields.h"

#include "tests/game/flow/GameFlowTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes every field as "kind:id name=value" in the order given.
class LineWriter {
public:
    void beginObject(int32_t kind, int32_t id) { object = std::to_string(kind) + ":" + std::to_string(id) + " "; }
    void writeInt32(const char* name, int32_t value) { fields.push_back(object + name + "=" + std::to_string(value)); }
    void writeFloat(const char* name, float value)
    {
        // Written as raw bits, so values that decimal text would round to the same digits still
        // give different lines; 1.0f becomes "f1065353216".
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        fields.push_back(object + name + "=f" + std::to_string(bits));
    }
    void writeBool(const char* name, bool value) { writeInt32(name, value ? 1 : 0); }
    std::string object;
    std::vector<std::string> fields;
};

// Matches the text anywhere in the line, not only at its end, so " team=" with its leading space
// finds the field whatever value follows.
std::vector<std::string> fieldsNamed(const std::vector<std::string>& fields, const std::string& suffix)
{
    std::vector<std::string> found;
    for (const std::string& field : fields) {
        if (field.find(suffix) != std::string::npos)
            found.push_back(field);
    }
    return found;
}

TEST_F(GameFlowTest, CommandersJoinTheStateInListOrderAndEachSimulatedFieldCounts)
{
    network->addNumberedPlayer(1, "me");
    network->addNumberedPlayer(2, "two");
    network->addNumberedPlayer(3, "three");
    newGame(GAME_TYPE_COOP);
    LineWriter writer;
    writeCommanderFields(writer);
    // Team 1 comes first, so player 2 is written ahead of players 1 and 3, who share team 2.
    EXPECT_EQ(fieldsNamed(writer.fields, " team="),
        (std::vector<std::string> { "11:2 team=1", "11:1 team=2", "11:3 team=2" }));

    const std::vector<std::string> before = writer.fields;
    findCommander(3)->techPoints += 0.5f;
    LineWriter changed;
    writeCommanderFields(changed);
    EXPECT_NE(changed.fields, before) << "tech points are simulation state";

    LineWriter module;
    writeGameStateFields(module);
    gameState().attackElapsed = 1.0f;
    LineWriter later;
    writeGameStateFields(later);
    EXPECT_NE(later.fields, module.fields);
    // Compared with the later pass, which already holds the changed attack timer, so the pause
    // flag is the only difference left to show.
    gameState().paused = true;
    LineWriter paused;
    writeGameStateFields(paused);
    EXPECT_EQ(paused.fields, later.fields) << "the pause flag is local";
}

// A player's item uses come from its own profile, which no other program holds: they join the
// state of a match of one player only.
TEST_F(GameFlowTest, ItemUsesJoinTheStateOnlyInAMatchWithoutRemotePlayers)
{
    for (const bool remotePlayers : { false, true }) {
        SCOPED_TRACE(remotePlayers);
        if (remotePlayers) {
            network->addNumberedPlayer(1, "me");
            network->addNumberedPlayer(2, "two");
        }
        newGame(remotePlayers ? GAME_TYPE_COOP : GAME_TYPE_CAMPAIGN);
        ASSERT_EQ(isMultiplayerGame(), remotePlayers);
        PlayerCommander* local = getLocalCommander();
        ASSERT_NE(local, nullptr);
        LineWriter before;
        writeCommanderActionFields(before);
        local->addItemCount(ITEM_HEAL, 2, false);
        LineWriter after;
        writeCommanderActionFields(after);
        // An equality of two booleans: alone, the two added items must change the lines; with a
        // remote player the lines must stay the same.
        EXPECT_EQ(after.fields == before.fields, remotePlayers);
    }
}

} // namespace
