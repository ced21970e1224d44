// The world preview's script commands: which lines they read, and that a read line reaches the
// active preview's queue (and nothing else) or is refused without one.
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/WorldScriptCommands.h"
#include "game/world/Block.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"
#include "game/world/WorldPreview.h"
#include "game/world/WorldReset.h"

#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// Each test gets a command table holding the world commands and a reset world. Previews are not
// part of the fixture: a test that needs one owns it as a local, so it is gone before TearDown()
// resets the world again.
class WorldScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputScriptCommands::resetForTests();
        // Must come after the table's reset and before the first parse, which looks commands up in
        // this table.
        WorldScriptCommands::addTo(InputScriptCommands::instance());
        resetWorldState();
    }
    void TearDown() override
    {
        resetWorldState();
        InputScriptCommands::resetForTests();
    }

    // On a bad line the result is empty and error.reason tells why.
    static std::optional<InputScript> parse(const std::string& text, InputScriptError& error)
    {
        return InputScript::parse(text, InputScriptCommands::instance(), error);
    }

    // Parses the text and plays its frame 1, which hands the lines to the active preview if there
    // is one. Lines for other frames would not run. A parse failure is reported here, but the
    // ASSERT leaves this helper alone and the calling test goes on.
    static void run(const std::string& text)
    {
        InputScriptError error;
        const std::optional<InputScript> script = parse(text, error);
        ASSERT_TRUE(script.has_value()) << error.reason;
        IdleScriptTarget target;
        InputScriptRunner runner(*script, target);
        runner.runFrame(1);
    }
};

} // namespace

TEST_F(WorldScriptCommandsTest, ReadsGoodLinesAndNamesTheFaultOfBadOnes)
{
    // Each row pairs a line with the fault it should name. The limits are inclusive, so they are
    // tried on both sides: X 39 is the last cell the reader takes and 40 is refused, while Y stops
    // at 29. The reader's limits are wider than a small preview's grid, which is checked only when
    // the edit is applied. An amount such as 1e300 is refused like nan because it is beyond the
    // range of a float, though a double could hold it.
    const ScriptLineCase cases[] = {
        { "frame 1 world-preview", "" },
        { "frame 1 world-preview 3", "world-preview takes no arguments, or a map TYPE and SEED" },
        { "frame 1 world-preview 7 1234 saves/game1.dat", "" },
        { "frame 1 world-preview 7 1234 a.dat b.dat", "world-preview takes no arguments, or a map TYPE and SEED" },
        { "frame 1 world-preview 7 x saves/game1.dat", "SEED must be a whole number from -1 to 16777216, not 'x'" },
        { "frame 1 world-preview 7 1234", "" },
        { "frame 1 world-preview -1 -1", "" },
        { "frame 1 world-preview 255 16777216", "" },
        { "frame 1 world-preview -2 0", "TYPE must be a whole number from -1 to 255, not '-2'" },
        { "frame 1 world-preview 256 0", "TYPE must be a whole number from -1 to 255, not '256'" },
        { "frame 1 world-preview 7 16777217", "SEED must be a whole number from -1 to 16777216, not '16777217'" },
        { "frame 1 world-place 54 0 0 0 0 -1", "" },
        { "frame 1 world-place 255 15 11 15 255 127 5", "" },
        { "frame 1 world-place 256 0 0 0 0 0", "CODE must be a whole number from 0 to 255, not '256'" },
        { "frame 1 world-place 54 40 0 0 0 0", "X must be a whole number from 0 to 39, not '40'" },
        { "frame 1 world-place 54 0 30 0 0 0", "Y must be a whole number from 0 to 29, not '30'" },
        { "frame 1 world-place 54 0 0 -1 0 0", "Z must be a whole number from 0 to 39, not '-1'" },
        { "frame 1 world-place 54 0 0 0 256 0", "TEAM must be a whole number from 0 to 255, not '256'" },
        { "frame 1 world-place 54 0 0 0 0 -2", "PLAYER must be a whole number from -1 to 127, not '-2'" },
        { "frame 1 world-place 54 0 0 0 0 128", "PLAYER must be a whole number from -1 to 127, not '128'" },
        { "frame 1 world-place 54 0 0 0 0 0 6", "FACING must be a whole number from 0 to 5, not '6'" },
        { "frame 1 world-place 54 0 0 0 0", "world-place needs CODE X Y Z TEAM PLAYER and an optional FACING" },
        { "frame 1 world-place 54 0 0 0 0 0 0 0", "world-place needs CODE X Y Z TEAM PLAYER and an optional FACING" },
        { "frame 1 world-remove 15 11 15", "" },
        { "frame 1 world-remove 1.5 0 0", "X must be a whole number from 0 to 39, not '1.5'" },
        { "frame 1 world-remove 0 0", "world-remove needs X Y Z" },
        { "frame 1 world-damage 1 2 3 12.5", "" },
        { "frame 1 world-damage 1 2 3 -4", "" },
        { "frame 1 world-damage 1 2 3 nan", "world-damage AMOUNT must be a finite number, not 'nan'" },
        { "frame 1 world-damage 1 2 3 1e300", "world-damage AMOUNT must be a finite number, not '1e300'" },
        { "frame 1 world-damage 1 2 3", "world-damage needs X Y Z AMOUNT" },
        { "frame 1 world-light 3 2 4 0.8 200", "" },
        { "frame 1 world-light 15 11 15 -1 0", "" },
        { "frame 1 world-light 40 2 4 0.8 200", "X must be a whole number from 0 to 39, not '40'" },
        { "frame 1 world-light 3 2 4 inf 200", "world-light INTENSITY must be a finite number, not 'inf'" },
        { "frame 1 world-light 3 2 4 1 nan", "world-light RADIUS must be a finite number, not 'nan'" },
        { "frame 1 world-light 3 2 4 1", "world-light needs X Y Z INTENSITY RADIUS" },
        { "frame 1 world-addon 3 2 4 0 2 1 0", "" },
        { "frame 1 world-addon 15 11 15 5 255 255 -1", "" },
        { "frame 1 world-addon 0 0 0 0 0 0 127", "" },
        { "frame 1 world-addon 3 2 4 6 2 1 0", "FACE must be a whole number from 0 to 5, not '6'" },
        { "frame 1 world-addon 3 2 4 0 256 1 0", "TYPE must be a whole number from 0 to 255, not '256'" },
        { "frame 1 world-addon 3 2 4 0 2 256 0", "TEAM must be a whole number from 0 to 255, not '256'" },
        { "frame 1 world-addon 3 2 4 0 2 1 -2", "PLAYER must be a whole number from -1 to 127, not '-2'" },
        { "frame 1 world-addon 3 30 4 0 2 1 0", "Y must be a whole number from 0 to 29, not '30'" },
        { "frame 1 world-addon 3 2 4 0 2 1", "world-addon needs X Y Z FACE TYPE TEAM PLAYER" },
        { "frame 1 control-mode 6", "" },
        { "frame 1 control-mode 10", "" },
        { "frame 1 control-mode 7", "control-mode needs one mode: 6 build, 8 remove, 9 inspect or 10 order the hero" },
        { "frame 1 control-mode 11", "control-mode needs one mode: 6 build, 8 remove, 9 inspect or 10 order the hero" },
        { "frame 1 control-mode", "control-mode needs one mode: 6 build, 8 remove, 9 inspect or 10 order the hero" },
    };
    expectScriptLineCases(cases);
}

TEST_F(WorldScriptCommandsTest, EditLinesQueueOnTheActivePreviewAndAreDroppedWithoutOne)
{
    // No preview: the lines are refused and nothing is queued anywhere.
    run("frame 1 world-remove 1 0 1\nframe 1 world-damage 1 0 1 5\nframe 1 world-place 54 1 0 1 1 0\n");
    // Running the lines must not create a preview as a side effect.
    EXPECT_EQ(WorldPreview::active(), nullptr);

    // The new preview becomes the active one by being constructed; nothing else hands it to the
    // commands.
    auto preview = std::make_unique<WorldPreview>(7U);
    run("frame 1 world-remove 1 0 1\nframe 1 world-place 54 1 0 1 1 0 3\nframe 1 world-damage 1 0 1 5\n");
    // Running a line only queues its edit, so all three are still waiting here.
    EXPECT_EQ(preview->queuedEditCount(), 3U);
    Terrain* terrain = preview->getTerrain();
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(terrain->blockAt(1, 0, 1), nullptr);
    // The seeded terrain must hold something other than code 54 in this cell, or the check after
    // the turn would prove nothing.
    EXPECT_NE(terrain->blockAt(1, 0, 1)->typeCode, 54) << "nothing applies before the next turn";
    // One turn takes the whole queue, in the order of the lines: the old block goes, block 54 is
    // placed, then 5 damage is dealt. A removal coming after the placing would leave the cell
    // empty, and the block found below shows that 5 damage does not destroy it.
    preview->executeTurn();
    EXPECT_EQ(preview->queuedEditCount(), 0U);
    ASSERT_NE(terrain->blockAt(1, 0, 1), nullptr);
    EXPECT_EQ(terrain->blockAt(1, 0, 1)->typeCode, 54);
}

// The reader cannot know which grid a line will meet, so a cell outside the active preview's
// terrain is still read and queued, and is dealt with during the turn.
TEST_F(WorldScriptCommandsTest, ACellReachesAsFarAsTheActivePreviewsOwnGrid)
{
    // Beyond the seeded preview's 16 cells but inside a generated battlefield's 40.
    const std::string line = "frame 1 world-remove 30 0 30\n";
    {
        // The inner scope ends this preview before the generated one is made, so the same line
        // then reaches the larger grid.
        auto small = std::make_unique<WorldPreview>(7U);
        run(line);
        // Cell 30 lies past this grid's last index, 15, yet the edit is queued.
        EXPECT_EQ(small->queuedEditCount(), 1U);
        small->executeTurn(); // logged as outside the terrain; nothing else happens
        EXPECT_EQ(small->queuedEditCount(), 0U);
    }
    auto generated = std::make_unique<WorldPreview>(6, 7);
    Terrain* terrain = generated->getTerrain();
    ASSERT_NE(terrain, nullptr);
    // The cell must hold a block before the line runs, or finding it empty afterwards would not
    // show a removal.
    ASSERT_NE(terrain->blockAt(30, 0, 30), nullptr);
    run(line);
    generated->executeTurn();
    EXPECT_EQ(terrain->blockAt(30, 0, 30), nullptr);
}

TEST_F(WorldScriptCommandsTest, ALightLinePlacesALightOnThePreviewsTerrainAtTheNextTurn)
{
    auto preview = std::make_unique<WorldPreview>(7U);
    run("frame 1 world-light 3 5 4 0.75 200\n");
    // Reading and running the line makes no light yet; only the queue grows.
    EXPECT_TRUE(preview->getLights().empty());
    EXPECT_EQ(preview->queuedEditCount(), 1U);
    preview->executeTurn();
    ASSERT_EQ(preview->getLights().size(), 1U);
    // The preview owns the light, so this reference is good only while the preview keeps it.
    const TerrainLight& light = *preview->getLights().front();
    // The cell is kept as grid indices turned into floats, not as world units: 3 5 4 becomes (3,
    // 5, 4).
    EXPECT_EQ(light.cell, (std::array<float, 3> { 3.0f, 5.0f, 4.0f }));
    EXPECT_EQ(light.intensity, 0.75f);
    EXPECT_EQ(light.radius, 200.0f);
    ASSERT_EQ(preview->getTerrain()->terrainLights.size(), 1U);
    // The terrain refers to the preview's own light object rather than to a copy.
    EXPECT_EQ(preview->getTerrain()->terrainLights.front(), &light);
    // The turn's terrain update, after the edits, spread it.
    EXPECT_EQ(light.needsRespread, 0);
    EXPECT_FALSE(light.contributions.empty());
}

TEST_F(WorldScriptCommandsTest, AnAddOnLineAttachesAtTheNextTurnAndARefusedOneChangesNothing)
{
    // Without a preview the line is refused, and again no preview comes into being.
    run("frame 1 world-addon 1 0 1 0 2 1 0\n");
    EXPECT_EQ(WorldPreview::active(), nullptr);
    auto preview = std::make_unique<WorldPreview>(7U);
    Terrain* terrain = preview->getTerrain();
    ASSERT_NE(terrain, nullptr);
    // The top block of a dry column takes a land mine on its top face.
    Block* top = nullptr;
    // Walks down from the highest cell and stops at the first block that is not liquid. Empty
    // cells and liquid blocks are passed over, so in a wet column this would find the ground below
    // the liquid.
    for (std::int32_t y = WorldPreview::height - 1; y >= 0 && top == nullptr; --y) {
        Block* block = terrain->blockAt(2, y, 2);
        if (block != nullptr && block->liquid == 0) {
            top = block;
        }
    }
    ASSERT_NE(top, nullptr);
    // The arguments are X Y Z FACE TYPE TEAM PLAYER, so this asks for type 2 on face 0 of the
    // block found, for team 1 and player 0.
    const std::string line = "frame 1 world-addon 2 " + std::to_string(top->gridY) + " 2 0 2 1 0\n";
    // Type 5 has no kind, and an empty cell has no face: both are refused.
    run(line + "frame 1 world-addon 2 " + std::to_string(top->gridY) + " 2 2 5 1 0\n"
        + "frame 1 world-addon 2 " + std::to_string(WorldPreview::height - 1) + " 2 0 2 1 0\n");
    // The two lines that cannot be carried out are queued as well: the numbers are within the
    // reader's limits, and whether the face and the type fit is settled only in the turn.
    EXPECT_EQ(preview->queuedEditCount(), 3U);
    EXPECT_EQ(top->getFace(FaceIndex::top)->getAddOn(), nullptr) << "nothing applies before the next turn";
    preview->executeTurn();
    ASSERT_NE(top->getFace(FaceIndex::top)->getAddOn(), nullptr);
    EXPECT_EQ(top->getFace(FaceIndex::top)->getAddOn()->type, 2);
    // The line with type 5 named face 2 of the same block, which must stay bare.
    EXPECT_EQ(top->getFace(FaceIndex::minusX)->getAddOn(), nullptr);
}
TEST_F(WorldScriptCommandsTest, ATargetLineDropsAStandInUnitOfTheTeamOntoItsColumn)
{
    // TEAM starts at 1 here, unlike in world-place and world-addon, where 0 is accepted. There is
    // no Y argument, since the height comes from the column.
    const ScriptLineCase cases[] = {
        { "frame 1 world-target 0 0 1", "" },
        { "frame 1 world-target 15 15 255", "" },
        { "frame 1 world-target 40 0 1", "X must be a whole number from 0 to 39, not '40'" },
        { "frame 1 world-target 0 -1 1", "Z must be a whole number from 0 to 39, not '-1'" },
        { "frame 1 world-target 0 0 0", "TEAM must be a whole number from 1 to 255, not '0'" },
        { "frame 1 world-target 0 0 256", "TEAM must be a whole number from 1 to 255, not '256'" },
        { "frame 1 world-target 0 0", "world-target needs X Z TEAM" },
    };
    expectScriptLineCases(cases);

    auto preview = std::make_unique<WorldPreview>(7U);
    run("frame 1 world-target 4 6 2\nframe 1 world-target 9 3 3\n");
    // As with the block edits, the units appear only when the turn runs.
    EXPECT_TRUE(preview->getTargets().empty());
    preview->executeTurn();
    ASSERT_EQ(preview->getTargets().size(), 2U);
    Terrain* terrain = preview->getTerrain();
    ASSERT_EQ(terrain->characters.size(), 2U);
    // Characters are listed in the order of their lines, so the first is the unit of team 2 at X
    // 4, Z 6, and it has id 1.
    const ITerrainCharacter* first = terrain->characters[0];
    EXPECT_EQ(first->characterTeam(), 2);
    EXPECT_EQ(first->characterId(), 1);
    // It stands on the top of its column, in the column's middle.
    const std::array<float, 3> feet = first->getCharacterPosition();
    // Half a cell is added to reach the middle: column 4 gives 4.5 cell sizes and row 6 gives 6.5.
    EXPECT_FLOAT_EQ(feet[0], 4.0f * Terrain::cellSize + 0.5f * Terrain::cellSize);
    EXPECT_FLOAT_EQ(feet[2], 6.0f * Terrain::cellSize + 0.5f * Terrain::cellSize);
    // Finds the highest block of the column by walking down, stopping at 0 at the latest so that
    // the index never turns negative.
    std::int32_t top = terrain->gridHeight() - 1;
    while (top > 0 && terrain->blockAt(4, top, 6) == nullptr) {
        --top;
    }
    // The block at index top ends at top + 1 cell sizes, so the feet must be there or less than
    // one cell above. With top at 3, that is from 4 up to but not including 5 cells.
    EXPECT_GE(feet[1], static_cast<float>(top + 1) * Terrain::cellSize);
    EXPECT_LT(feet[1], static_cast<float>(top + 2) * Terrain::cellSize);
    // Ends the preview while its units still stand on the terrain. The terrain and first pointers
    // must not be used after this.
    preview.reset();
}
TEST_F(WorldScriptCommandsTest, AControlModeLineSetsTheModeThroughTheHudHook)
{
    // This command needs no preview: it goes to the HUD hook, or to a kept value when no hook is
    // set.
    run("frame 1 control-mode 9\n");
    EXPECT_EQ(sceneControlMode(), 9) << "the stand-in while the HUD has no hook";
    std::int32_t heard = 0;
    // The hook holds a reference to a local variable, so it may be called only while this test's
    // body runs.
    environmentHooks().setControlMode = [&heard](std::int32_t mode) { heard = mode; };
    run("frame 1 control-mode 6\n");
    EXPECT_EQ(heard, 6);
}
