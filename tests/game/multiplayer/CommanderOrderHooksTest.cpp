// Commander records through the installed hooks: each shape reaches the commander's handler of
// that shape with the record's values, and a record whose acting player is not the commander's,
// or whose type no commander carries out, reaches nothing.
#include "game/multiplayer/CommanderOrderHooks.h"

#include "game/multiplayer/ActionControllerHooks.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each handled record as one line of shape, type, player and first parameter. A record that
// is turned away leaves no line, so an empty vector proves that no handler ran.
class RecordingCommander : public PlayerCommander {
public:
    using PlayerCommander::PlayerCommander;
    bool performAction(const CommanderRecord& record) override { return note("none", record); }
    bool performActionOnUnit(const CommanderRecord& record, TerrainCharacter*) override { return note("unit", record); }
    bool performActionOnBlock(const CommanderRecord& record, Block*) override { return note("block", record); }
    bool performActionOnFace(const CommanderRecord& record, BlockFace* face) override
    {
        // The face index goes into the text, so the right handler with the wrong face is also
        // caught.
        return note("face " + std::to_string(face != nullptr ? face->index : -1), record);
    }
    bool note(const std::string& shape, const CommanderRecord& record)
    {
        // This player is the number the hook handed over, not the raw byte of the action record;
        // for the editor's commander it can be -1.
        calls.push_back(shape + " " + std::to_string(record.actionType) + " " + std::to_string(record.player) + " "
            + std::to_string(record.params[0]));
        return true;
    }
    std::vector<std::string> calls;
};

class CommanderOrderHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Hooks are global state: cleared before installing and once more afterwards, so no test
        // inherits those of another.
        resetActionControllerHooksForTests();
        installCommanderOrderHooks();
    }
    void TearDown() override { resetActionControllerHooksForTests(); }
    static ActionRecord record(uint8_t type, uint8_t player)
    {
        ActionRecord r = ActionRecord::forPlayer(3, player, type, ActionParams { 72.0f, 0.0f, 0.0f, 0.0f, 0.0f });
        return r;
    }
};

TEST_F(CommanderOrderHooksTest, EachShapeReachesItsHandler)
{
    // The first argument is the player number, and the records below are filed by the same player
    // 2.
    RecordingCommander commander(2, 0);
    Block block(nullptr, 42);
    const ActionControllerHooks& hooks = actionControllerHooks();
    hooks.commanderPerformAction(commander, record(13, 2));
    hooks.commanderPerformActionOnBlock(commander, record(8, 2), block);
    // getFace() returns a pointer while the hook takes a reference, so the face has to exist.
    hooks.commanderPerformActionOnFace(commander, record(6, 2), *block.getFace(3));
    EXPECT_EQ(commander.calls,
        (std::vector<std::string> { "none 13 2 72.000000", "block 8 2 72.000000", "face 3 6 2 72.000000" }));
}

TEST_F(CommanderOrderHooksTest, ARecordOfAnotherPlayerOrAnUnknownTypeReachesNothing)
{
    RecordingCommander commander(2, 0);
    Block block(nullptr, 42);
    const ActionControllerHooks& hooks = actionControllerHooks();
    // The same type 13 reaches the handler for player 2 in the test above, so here the player
    // number 3 alone is the cause of the refusal.
    hooks.commanderPerformAction(commander, record(13, 3));
    hooks.commanderPerformActionOnFace(commander, record(6, 1), *block.getFace(0));
    // Types 200 and 35 come from the commander's own player 2, so these two are turned away for
    // their type, once without a target and once on a face.
    hooks.commanderPerformAction(commander, record(200, 2));
    hooks.commanderPerformActionOnFace(commander, record(35, 2), *block.getFace(0));
    EXPECT_TRUE(commander.calls.empty());
    // Asks the check directly with the right player: 12 is refused and 15 accepted, which
    // separates the rule on types from the one on players.
    EXPECT_FALSE(isCommanderRecordAccepted(commander, record(12, 2)));
    EXPECT_TRUE(isCommanderRecordAccepted(commander, record(15, 2)));
}

// The editor's commander is numbered -1, which the record's player byte holds as 255: the record
// is its own and reaches its handler with the player -1.
TEST_F(CommanderOrderHooksTest, TheEditorsCommanderTakesTheRecordOfItsPlayerByte)
{
    RecordingCommander commander(-1, 0);
    // -1 converted to an unsigned byte is 255, so the comparison has to be made in that form;
    // comparing -1 with 255 as plain integers would refuse the editor's own records.
    constexpr uint8_t editorPlayerByte = 255;
    EXPECT_TRUE(isCommanderRecordAccepted(commander, record(15, editorPlayerByte)));
    // Type 15 was accepted one line above, so the refusal comes from player 1 not matching the
    // byte 255.
    EXPECT_FALSE(isCommanderRecordAccepted(commander, record(15, 1)));
    actionControllerHooks().commanderPerformAction(commander, record(13, editorPlayerByte));
    EXPECT_EQ(commander.calls, (std::vector<std::string> { "none 13 -1 72.000000" }));
}

} // namespace
