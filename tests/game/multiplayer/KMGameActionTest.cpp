/*
 * Checks how game actions are turned into lockstep action records: which name an action type gets,
 * how subject and target objects become an id, a kind byte and a three-byte cell, and when
 * queueing is refused. The fixture opens a turn for local player 2, and a test then sets up an
 * action, queues it and reads the returned record. A null return means refusal, so the tests
 * assert on the pointer before reading through it. The fakes stand in for blocks, faces and units,
 * so no game world is needed.
 */
#include "game/multiplayer/KMGameAction.h"

#include "ActionObjectFakes.h"
#include "MultiplayerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Tests that need an open turn use this fixture; the naming test and the test of the state before
// the first reset are plain tests and do without it.
class KMGameActionTest : public LockstepTest {
protected:
    void SetUp() override
    {
        LockstepTest::SetUp();
        // Non-zero on purpose: a record whose player field was left at 0 would fail the checks for
        // player 2.
        network.localPlayer = 2;
        installRecorder();
        openUntil(1);
    }
};

// A plain game action, for the base operations.
class PlainGameAction final : public GameAction {
public:
    using GameAction::GameAction;
};

TEST(KMGameActionNames, TheActionTypeNamesTheAction)
{
    // The table covers both edges of the named ranges: 17 and 25 lie just outside 18 to 24, and 40
    // and 45 just outside 41 to 44. Unnamed types, including the negative one, fall back to "Game
    // Action" instead of failing.
    const std::pair<int32_t, std::string> cases[] = {
        { 17, "Game Action" },
        { 18, "Paint" },
        { 19, "Repair" },
        { 20, "Get" },
        { 21, "Put" },
        { 22, "Rotate" },
        { 23, "Target" },
        { 24, "Reload" },
        { 25, "Game Action" },
        { 40, "Game Action" },
        { 41, "Use Special" },
        { 42, "Use Special" },
        { 43, "Use Special" },
        { 44, "Use Special" },
        { 45, "Game Action" },
        { -1, "Game Action" },
    };
    for (const auto& [type, name] : cases) {
        KMGameActionPtr action = newKMGameAction(type);
        EXPECT_EQ(action->name, name) << "type " << type;
        EXPECT_EQ(action->actionType, type);
        // A new action refers to nothing: ids and kinds start at -1, so a test that skips one of
        // these fields relies on that default.
        EXPECT_EQ(action->subjectId, -1);
        EXPECT_EQ(action->subjectKind, -1);
        EXPECT_EQ(action->category, -1);
        EXPECT_EQ(action->spare, -1);
        EXPECT_EQ(action->range, 999999.0f);
    }
}

TEST_F(KMGameActionTest, WithoutASubjectObjectTheActionsOwnIdAndLowKindByteAreCopied)
{
    KMGameActionPtr action = newKMGameAction(5);
    action->subjectId = 4242;
    // 0x10c is 268, and 268 - 256 = 12, which the record must show as the block kind.
    action->subjectKind = 0x10c; // only the low byte (12) travels
    const ActionRecord* record = action->queue(0, {});
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->subjectId, 4242);
    EXPECT_EQ(record->subjectKind, ActionKind::block);
    EXPECT_EQ(record->subjectX, 0);
    EXPECT_EQ(record->player, 2) << "the local player gave the command";
}

TEST_F(KMGameActionTest, SubjectsAreDescribedByTheActionsSubjectKind)
{
    // The cell coordinates are cut to one byte each: 256 becomes 0, 513 becomes 1 (513 - 512) and
    // 7 stays 7.
    const FakeBlock block(31, { 256, 513, 7 });
    const FakeFace face(&block, 5);
    // Index 6 is one past the last valid face. The record then keeps the general face kind, yet
    // still carries the block's id and cell.
    const FakeFace badFace(&block, 6);
    const FakeUnit unit(900);
    struct Case {
        const char* what;
        int32_t kind;
        const IActionObject* subject;
        int32_t id;
        uint8_t recordKind;
        std::array<uint8_t, 3> cell;
    };
    // A face is recorded under its block's id, with the face index folded into the kind, so face 5
    // gives 19. Squad and player kinds ignore the object even though one is supplied.
    const Case cases[] = {
        { "face 5", ActionKind::face, &face, 31, 19, { 0, 1, 7 } },
        { "face index above 5", ActionKind::face, &badFace, 31, ActionKind::face, { 0, 1, 7 } },
        { "block", ActionKind::block, &block, 31, ActionKind::block, { 0, 1, 7 } },
        { "unit", ActionKind::unit, &unit, 900, ActionKind::unit, { 0, 0, 0 } },
        { "squad: nothing more", ActionKind::squad, &unit, -5, ActionKind::squad, { 0, 0, 0 } },
        { "player: nothing more", ActionKind::player, &block, -5, ActionKind::player, { 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        KMGameActionPtr action = newKMGameAction(1);
        action->subject = c.subject;
        action->subjectKind = c.kind;
        // The marker -5 shows where the id came from: it survives for squad and player, and is
        // replaced by the object's own id for face, block and unit.
        action->subjectId = -5;
        const ActionRecord* record = action->queue(0, {});
        ASSERT_NE(record, nullptr) << c.what;
        EXPECT_EQ(record->subjectId, c.id) << c.what;
        EXPECT_EQ(record->subjectKind, c.recordKind) << c.what;
        EXPECT_EQ((std::array<uint8_t, 3> { record->subjectX, record->subjectY, record->subjectZ }), c.cell) << c.what;
        EXPECT_EQ(record->player, 2) << c.what;
    }
}

TEST_F(KMGameActionTest, TargetsAreDescribedByTargetKindAndOtherKindsLeaveTheObjectEmpty)
{
    const FakeBlock block(12, { 3, 4, 5 });
    const FakeFace face(&block, 0);
    const FakeUnit unit(66);
    struct Case {
        const char* what;
        int32_t kind;
        const IActionObject* target;
        int32_t objectId;
        uint8_t objectKind;
        std::array<uint8_t, 3> cell;
    };
    // Unlike a subject, a target of squad or player kind has no fallback id, so the object stays
    // at -1 and none, just as with a null target.
    const Case cases[] = {
        { "face 0", ActionKind::face, &face, 12, ActionKind::firstFace, { 3, 4, 5 } },
        { "block", ActionKind::block, &block, 12, ActionKind::block, { 3, 4, 5 } },
        { "unit", ActionKind::unit, &unit, 66, ActionKind::unit, { 0, 0, 0 } },
        { "squad", ActionKind::squad, &unit, -1, ActionKind::none, { 0, 0, 0 } },
        { "player", ActionKind::player, &block, -1, ActionKind::none, { 0, 0, 0 } },
        { "no target", ActionKind::unit, nullptr, -1, ActionKind::none, { 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        KMGameActionPtr action = newKMGameAction(KMGameAction::TYPE_TARGET);
        // A player subject needs no subject object, which keeps these cases about the target
        // alone.
        action->subjectKind = ActionKind::player;
        action->subjectId = 2;
        const ActionRecord* record = action->queueOnTarget(0, c.kind, c.target, {});
        ASSERT_NE(record, nullptr) << c.what;
        EXPECT_EQ(record->objectId, c.objectId) << c.what;
        EXPECT_EQ(record->objectKind, c.objectKind) << c.what;
        EXPECT_EQ((std::array<uint8_t, 3> { record->objectX, record->objectY, record->objectZ }), c.cell) << c.what;
    }
}

TEST_F(KMGameActionTest, TheBaseIgnoresTheTargetAndQueueOnObjectIdWritesTheObject)
{
    const FakeUnit unit(66);
    PlainGameAction action(9);
    action.subjectId = 3;
    action.subjectKind = ActionKind::squad;
    // The same kind of call on a KMGameAction writes id 66; the base class accepts the unit but
    // leaves the object fields empty.
    const ActionRecord* onTarget = action.queueOnTarget(0, ActionKind::unit, &unit, {});
    ASSERT_NE(onTarget, nullptr);
    EXPECT_EQ(onTarget->objectId, -1);
    EXPECT_EQ(onTarget->objectKind, ActionKind::none);
    // The object kind is cut to its low byte as well: 0x10a is 266, and 266 - 256 = 10, the unit
    // kind. The subject set above must still be in the record.
    const ActionRecord* onObject = action.queueOnObjectId(0, 0x10a, 1234, { 2.0f, 0.0f, 0.0f, 0.0f, 0.0f });
    ASSERT_NE(onObject, nullptr);
    EXPECT_EQ(onObject->objectId, 1234);
    EXPECT_EQ(onObject->objectKind, ActionKind::unit);
    EXPECT_EQ(onObject->subjectKind, ActionKind::squad);
    EXPECT_EQ(onObject->params[0], 2.0f);
}

TEST_F(KMGameActionTest, QueueOnObjectIdOfAGameActionStillDescribesItsSubject)
{
    const FakeBlock block(40, { 1, 1, 1 });
    KMGameActionPtr action = newKMGameAction(KMGameAction::TYPE_REPAIR);
    action->subject = &block;
    action->subjectKind = ActionKind::block;
    // The action's subjectId was never set, so 40 can only have come from the block. Subject and
    // object are filled independently.
    const ActionRecord* record = action->queueOnObjectId(0, ActionKind::unit, 8, {});
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->subjectId, 40);
    EXPECT_EQ(record->subjectX, 1);
    EXPECT_EQ(record->objectId, 8);
}

TEST_F(KMGameActionTest, AForcedRecordPassesAFullWindowAndAnUnforcedOneIsRefused)
{
    // Moves the latest open turn to the far edge of the window, so that unforced queueing has no
    // room left.
    openUntil(getExecutingTurn() + lockstepState().turnWindow);
    const FakeUnit unit(66);
    KMGameActionPtr action = newKMGameAction(KMGameAction::TYPE_TARGET);
    action->subject = &unit;
    action->subjectKind = ActionKind::unit;
    EXPECT_EQ(action->queue(0, {}), nullptr);
    EXPECT_EQ(action->queueOnTarget(0, ActionKind::unit, &unit, {}), nullptr);
    EXPECT_EQ(action->queueOnObjectId(0, ActionKind::unit, 1, {}), nullptr);
    EXPECT_TRUE(lockstepState().turnLists.back().empty()) << "a refused record changes nothing";
    // Forcing skips the window limit only; the record lands in the latest open turn and its
    // subject is described as usual.
    const ActionRecord* forced = action->queue(QUEUE_FORCED, {});
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->turn, getLatestTurn());
    EXPECT_EQ(forced->subjectId, 66);
}

TEST(KMGameActionQueue, BeforeTheFirstResetEveryQueueOperationIsRefused)
{
    // Done without the fixture, whose setup would open a turn. With none open, even QUEUE_FORCED
    // must be refused.
    resetLockstepForTests();
    KMGameActionPtr action = newKMGameAction(1);
    EXPECT_EQ(action->queue(QUEUE_FORCED, {}), nullptr);
    EXPECT_EQ(queueLockstepActionOnObject(1, QUEUE_FORCED, ActionKind::unit, 5), nullptr);
}

TEST_F(KMGameActionTest, QueueOnObjectSetsTheSubjectKindByteAndId)
{
    // This route takes the subject directly, without an action object. 0x20b is 523, and 523 - 512
    // = 11, the squad kind; the local player is still filled in.
    const ActionRecord* record = queueLockstepActionOnObject(4, 0, 0x20b, 77, { 1, 2, 3, 4, 5 });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->subjectKind, ActionKind::squad);
    EXPECT_EQ(record->subjectId, 77);
    EXPECT_EQ(record->player, 2);
    EXPECT_EQ(record->params, (ActionParams { 1, 2, 3, 4, 5 }));
}

} // namespace
