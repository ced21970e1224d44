// Block records through the installed hooks: each shape reaches the block's handler of that
// shape with the record's type, parameters and filing player, and a block's own offered action
// lends the handed action its targeting fields.
#include "game/multiplayer/BlockOrderHooks.h"

#include "game/multiplayer/ActionControllerHooks.h"
#include "game/world/BlockFace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns each handler call into one line of text, so a test can compare shape, order and values in
// a single vector. Each handler reports success through note().
class RecordingBlock : public Block {
public:
    RecordingBlock()
        : Block(nullptr, 42)
    {
        // The expected calls show 501 as subject id although the helper record() names no block,
        // so the id in the handed action is this block's.
        id = 501;
    }
    bool performAction(const BlockAction& action) override { return note("none", action); }
    bool performActionOnUnit(const BlockAction& action, ITerrainCharacter*) override { return note("unit", action); }
    bool performActionOnBlock(const BlockAction& action, Block* block) override
    {
        // A null target is written as -1, so a lost target shows up in the text and does not crash
        // the test.
        return note("block " + std::to_string(block != nullptr ? block->id : -1), action);
    }
    bool performActionOnFace(const BlockAction& action, BlockFace* face) override
    {
        return note("face " + std::to_string(face != nullptr ? face->index : -1), action);
    }
    bool note(const std::string& shape, const BlockAction& action)
    {
        // Writes shape, type, acting player, subject id, first and last parameter, and spare.
        // std::to_string prints floats with six decimals, so 200.0f reads "200.000000".
        calls.push_back(shape + " " + std::to_string(action.type) + " " + std::to_string(action.actingPlayer) + " "
            + std::to_string(action.subjectId) + " " + std::to_string(action.parameters[0]) + " "
            + std::to_string(action.parameters[4]) + " " + std::to_string(action.spare));
        return true;
    }
    std::vector<std::string> calls;
};

class BlockOrderHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hooks are global, so they are cleared before installing and again in TearDown; other
        // tests then do not call into these.
        resetActionControllerHooksForTests();
        installBlockOrderHooks();
    }
    void TearDown() override { resetActionControllerHooksForTests(); }
    static ActionRecord record(uint8_t type, uint8_t player)
    {
        // The first and last parameters differ from the zeros between them, so a shifted or
        // shortened copy would be noticed.
        return ActionRecord::forPlayer(3, player, type, ActionParams { 200.0f, 0.0f, 0.0f, 0.0f, -7.5f });
    }
};

} // namespace

TEST_F(BlockOrderHooksTest, EachShapeReachesTheBlocksHandlerWithTheRecordsTypeParametersAndPlayer)
{
    RecordingBlock block;
    RecordingBlock other;
    other.id = 777;
    BlockFace face(&block, 4);
    const ActionControllerHooks& hooks = actionControllerHooks();
    // Types and players differ between the three calls (18 by 2, 25 by 1, 19 by 0), so values left
    // over from an earlier record would show. No action is offered by this block, hence the -1 for
    // spare in each line.
    hooks.blockPerformAction(block, record(18, 2));
    hooks.blockPerformActionOnBlock(block, record(25, 1), other);
    hooks.blockPerformActionOnFace(block, record(19, 0), face);
    EXPECT_EQ(block.calls,
        (std::vector<std::string> { "none 18 2 501 200.000000 -7.500000 -1",
            "block 777 25 1 501 200.000000 -7.500000 -1", "face 4 19 0 501 200.000000 -7.500000 -1" }));
}

TEST_F(BlockOrderHooksTest, TheBlocksOfferedActionOfTheTypeLendsItsTargetingFields)
{
    RecordingBlock block;
    BlockAction* offered = block.addAction(23, "Target");
    ASSERT_NE(offered, nullptr);
    // Mode 3 and team 2 differ from each other, so swapped fields would fail the checks below.
    offered->setTargetFields(3, 2);
    const BlockAction target = blockActionOf(block, record(23, 1));
    EXPECT_EQ(target.name, "Target");
    EXPECT_EQ(target.targetMode(), 3);
    EXPECT_EQ(target.targetTeam(), 2);
    // Another type takes nothing from it.
    const BlockAction paint = blockActionOf(block, record(18, 1));
    EXPECT_EQ(paint.spare, -1);
    EXPECT_TRUE(paint.name.empty());
}
