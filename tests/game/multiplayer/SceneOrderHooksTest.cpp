// The battle scene's orders filed through the turn queue: a commander order on a face is a
// record of the local player naming the block by id, cell and face; a hero order is the local
// hero's record on the face or on the character; an order whose block, character, hero or
// battlefield is gone files nothing. A carried-out ping comes back to the scene as its callout.
#include "game/multiplayer/SceneOrderHooks.h"

#include "engine/core/Object.h"
#include "game/flow/CommanderList.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

constexpr std::int32_t rock = 42;

// Each test starts from an emptied queue and commander list, an 8 by 4 by 8 terrain with a block
// placed at (3, 1, 4), and a local commander that has no hero yet. A test that needs a hero sets
// commander->hero itself.
class SceneOrderHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLockstepForTests();
        resetCommandersForTests();
        installLockstepController(std::make_unique<GameActionController>());
        // Opens a turn before anything is filed, since filed() looks at the last turn list.
        advanceLatestTurn();
        terrain = std::make_unique<Terrain>(8, 4, 8);
        block = terrain->createBlockAt(rock, 3, 1, 4, 0, -1);
        terrain->setBuildStage(Terrain::buildStageLive);
        commander = new PlayerCommander(1, 0);
        setLocalCommander(commander);
    }
    void TearDown() override
    {
        // A test's hero is a local of the test body and is already destroyed when this runs, so
        // the pointer is cleared before the resets can reach the commander.
        if (commander != nullptr)
            commander->hero = nullptr;
        terrain.reset();
        resetCommandersForTests();
        resetLockstepForTests();
        Object::runPendingDeletions();
    }
    static std::size_t filed()
    {
        const LockstepState& s = lockstepState();
        return s.turnLists.empty() ? 0 : s.turnLists.back().size();
    }
    // Builds an order on the cell of the fixture's block. The face goes in unchecked, which lets a
    // test pass 6, and the 72 must come back as the record's first parameter.
    static SceneOrder onFace(std::int32_t type, bool byHero, std::int32_t face)
    {
        SceneOrder order;
        order.actionType = type;
        order.byHero = byHero;
        order.x = 3;
        order.y = 1;
        order.z = 4;
        order.face = face;
        order.parameter = 72.0f;
        return order;
    }

    std::unique_ptr<Terrain> terrain;
    Block* block = nullptr;
    PlayerCommander* commander = nullptr;
};

TEST_F(SceneOrderHooksTest, ACommanderOrderNamesThePickedFaceOfItsBlock)
{
    ASSERT_NE(block, nullptr);
    const ActionRecord* record = queueSceneOrder(onFace(6, false, 2), terrain.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->actionType, 6);
    EXPECT_EQ(record->subjectKind, ActionKind::player);
    EXPECT_EQ(record->subjectId, record->player);
    // Kind and face share one number: face 2 is stored as firstFace + 2, and face 0 as firstFace
    // itself.
    EXPECT_EQ(record->objectKind, ActionKind::firstFace + 2);
    EXPECT_EQ(record->objectId, block->id);
    EXPECT_EQ(record->objectX, 3);
    EXPECT_EQ(record->objectY, 1);
    EXPECT_EQ(record->objectZ, 4);
    EXPECT_EQ(record->params, (ActionParams { 72.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ(filed(), 1U);
}

TEST_F(SceneOrderHooksTest, AHeroOrderIsTheLocalHerosRecordOnTheFaceOrTheCharacter)
{
    NPCUnit hero(terrain.get(), 0);
    commander->hero = &hero;
    const ActionRecord* onBlock = queueSceneOrder(onFace(16, true, 0), terrain.get());
    ASSERT_NE(onBlock, nullptr);
    EXPECT_EQ(onBlock->subjectKind, ActionKind::unit);
    EXPECT_EQ(onBlock->subjectId, hero.unitId);
    EXPECT_EQ(onBlock->objectKind, ActionKind::firstFace);
    EXPECT_EQ(onBlock->objectId, block->id);

    SceneOrder attack;
    attack.actionType = 17;
    attack.byHero = true;
    attack.onCharacter = true;
    attack.characterId = 12345;
    // Finding no such character ends the order before it reaches the queue, so the count stays at
    // the 1 left by the block order.
    EXPECT_EQ(queueSceneOrder(attack, terrain.get()), nullptr) << "no character of that id";
    EXPECT_EQ(filed(), 1U);
}

TEST_F(SceneOrderHooksTest, AnOrderWhoseTargetOrHeroIsGoneFilesNothing)
{
    struct Case {
        const char* name;
        SceneOrder order;
        bool withTerrain;
    };
    SceneOrder emptyCell = onFace(6, false, 0);
    // y 3 is still within the terrain's height of 4, so the order fails for the missing block and
    // not for its range.
    emptyCell.y = 3;
    const Case cases[] = {
        { "no battlefield", onFace(6, false, 0), false },
        { "no block in the cell", emptyCell, true },
        { "a face outside 0..5", onFace(8, false, 6), true },
        { "no hero", onFace(16, true, 0), true },
    };
    // The cases share one queue, so the count must be 0 after each of them. commander->hero was
    // never set, which is what the last case relies on.
    for (const Case& c : cases) {
        EXPECT_EQ(queueSceneOrder(c.order, c.withTerrain ? terrain.get() : nullptr), nullptr) << c.name;
        EXPECT_EQ(filed(), 0U) << c.name;
    }
}

TEST(ScenePingRecord, APingRecordReadsTheTypeTheObjectsCellAndFaceCodeAndTheFirstParameter)
{
    // The five parameters all differ and subjectX holds 30, so reading another parameter or the
    // subject's cell in place of the object's would show.
    ActionRecord record = ActionRecord::forPlayer(12, 2, PingRecord::pingKind, { 4.75f, 9.0f, 8.0f, 7.0f, 6.0f });
    record.subjectX = 30;
    record.objectKind = static_cast<std::uint8_t>(ActionKind::firstFace + 3);
    record.objectId = 77;
    record.objectX = 5;
    // 250 does not fit a signed byte, where it would read as -6, so this also checks that the cell
    // is taken as unsigned.
    record.objectY = 250;
    record.objectZ = 6;
    const PingRecord ping = pingRecordOf(record);
    EXPECT_EQ(ping.kind, PingRecord::pingKind);
    EXPECT_EQ(ping.x, 5);
    EXPECT_EQ(ping.y, 250);
    EXPECT_EQ(ping.z, 6);
    EXPECT_EQ(ping.faceCode, ActionKind::firstFace + 3);
    EXPECT_EQ(ping.parameter, 4.75f);
    record.actionType = 6;
    EXPECT_EQ(pingRecordOf(record).kind, 6) << "any record reads as some ping record";
}

TEST_F(SceneOrderHooksTest, AFiledPingComesBackAsTheScenesCalloutOnThePickedFace)
{
    resetActionControllerHooksForTests();
    installSceneOrderHooks();
    ASSERT_TRUE(actionControllerHooks().environmentShowPing);
    auto scene = std::make_unique<Environment>();
    // This test files against a battlefield of its own, handed to the scene by adoptTerrain, and
    // leaves the fixture's terrain unused.
    auto* battlefield = new Terrain(8, 4, 8);
    Block* picked = battlefield->createBlockAt(rock, 3, 1, 4, 0, -1);
    battlefield->setBuildStage(Terrain::buildStageLive);
    scene->adoptTerrain(battlefield);
    SceneOrder ping = onFace(PingRecord::pingKind, false, FaceIndex::plusX);
    ping.parameter = 2.0f;
    const ActionRecord* filedPing = queueSceneOrder(ping, battlefield);
    ASSERT_NE(filedPing, nullptr);
    const ActionRecord record = *filedPing;

    struct Case {
        const char* name;
        ActionRecord record;
        bool shown;
    };
    ActionRecord notAPing = record;
    notAPing.actionType = 6;
    ActionRecord outside = record;
    outside.objectX = 200;
    ActionRecord untyped = record;
    // The ping's type travels as a float parameter, so it can hold NaN, and such a record must
    // show nothing.
    untyped.params[0] = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "another action", notAPing, false },
        { "a cell outside the grid", outside, false },
        { "a type that is not a number", untyped, false },
        { "the ping", record, true },
    };
    // The valid ping comes last: the three refused records must add no child, and the one child it
    // adds is then the last one, which is read below as the mark.
    for (const Case& c : cases) {
        const int before = battlefield->getNumChildren();
        actionControllerHooks().environmentShowPing(*scene, c.record);
        ASSERT_EQ(battlefield->getNumChildren(), before + (c.shown ? 1 : 0)) << c.name;
    }
    // The mark stands on the +x face of the picked block.
    const DisplayObject* mark = battlefield->getChildAt(battlefield->getNumChildren() - 1);
    // plusX moves the mark 25 along x only; y and z stay at the block's centre.
    EXPECT_FLOAT_EQ(mark->x, picked->centreX + 25.0f);
    EXPECT_FLOAT_EQ(mark->y, picked->centreY);
    EXPECT_FLOAT_EQ(mark->z, picked->centreZ);
    // The hooks are global and the fixture's TearDown does not reset them.
    resetActionControllerHooksForTests();
}

} // namespace
