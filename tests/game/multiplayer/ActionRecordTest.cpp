/*
 * Pins the 52-byte form of an action record and how queued actions fill it. The fixture makes the
 * local player 3 and the latest turn 5; each test on it then queues one action by a different path
 * (a plain order, a face as subject, a unit as target) and compares the whole byte array. A last
 * test without the fixture writes a record out and reads it back, also with altered reserved bytes
 * and with one byte missing.
 */
#include "game/multiplayer/ActionRecord.h"

#include "ActionObjectFakes.h"
#include "MultiplayerTestSupport.h"
#include "game/multiplayer/KMGameAction.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::array<uint8_t, ActionRecord::byteSize>;

class ActionRecordTest : public LockstepTest {
protected:
    void SetUp() override
    {
        LockstepTest::SetUp();
        network.localPlayer = 3;
        installRecorder();
        // Turn 5 becomes the latest turn, which is why the expected arrays start with 0x05.
        openUntil(5);
    }
};

TEST_F(ActionRecordTest, AQueuedRecordHasTheDefaultsInLittleEndianBytes)
{
    const ActionRecord* record = queueLockstepAction(7, 0, { 1.0f, -2.5f, 0.0f, 0.0f, 100.0f });
    ASSERT_NE(record, nullptr);
    const Bytes expected {
        0x05, 0x00, 0x00, 0x00, // turn: the latest turn
        0x03, 0x00, 0x00, 0x00, // subject id: the local player
        0xff, 0xff, 0xff, 0xff, // object id -1
        0x02, 0x00, 0x00, 0x00, // subject kind 2 (player), cell 0
        0xff, 0x00, 0x00, 0x00, // object kind 255 (none), cell 0
        0x00, 0x00, 0x80, 0x3f, // 1.0
        0x00, 0x00, 0x20, 0xc0, // -2.5
        0x00, 0x00, 0x00, 0x00, //
        0x00, 0x00, 0x00, 0x00, //
        0x00, 0x00, 0xc8, 0x42, // 100.0
        0x03, 0x07, // player 3, action type 7
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // reserved
    };
    EXPECT_EQ(record->toBytes(), expected);
}

TEST_F(ActionRecordTest, AFaceSubjectIsItsBlockWithKindFourteenPlusTheFaceAndCellsModulo256)
{
    // The id has four different bytes, so a wrong byte order shows. The cell has one value above a
    // byte and one below zero, to pin how both are cut to a byte.
    const FakeBlock block(0x01020304, { 300, 2, -1 });
    const FakeFace face(&block, 4);
    KMGameActionPtr action = newKMGameAction(KMGameAction::TYPE_PAINT);
    action->subject = &face;
    action->subjectKind = ActionKind::face;
    // This id must not reach the record: for a face the block's id is written instead, and 99 is
    // absent from the expected bytes.
    action->subjectId = 99;
    const ActionRecord* record = action->queue(0, { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f });
    ASSERT_NE(record, nullptr);
    const Bytes expected {
        0x05, 0x00, 0x00, 0x00, // turn
        0x04, 0x03, 0x02, 0x01, // subject id: the face's block
        0xff, 0xff, 0xff, 0xff, // object id -1
        0x12, 0x2c, 0x02, 0xff, // kind 14 + 4; cell 300 % 256 = 44, 2, -1 as a byte
        0xff, 0x00, 0x00, 0x00, // no object
        0x00, 0x00, 0x00, 0x3f, // 0.5
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
        0x03, 0x12, // player 3, action type 18
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // reserved
    };
    EXPECT_EQ(record->toBytes(), expected);
}

TEST_F(ActionRecordTest, AUnitTargetFillsTheObjectIdAndKind)
{
    const FakeBlock turret(77, { 1, 2, 3 });
    const FakeUnit creep(555);
    KMGameActionPtr action = newKMGameAction(KMGameAction::TYPE_TARGET);
    action->subject = &turret;
    action->subjectKind = ActionKind::block;
    action->category = GameAction::CATEGORY_BLOCK;
    // The empty parameter list leaves all five floats at zero. The unit gives an id but no cell,
    // so the object's cell bytes stay 0 while the turret's 1, 2, 3 are filled.
    const ActionRecord* record = action->queueOnTarget(0, ActionKind::unit, &creep, {});
    ASSERT_NE(record, nullptr);
    const Bytes expected {
        0x05, 0x00, 0x00, 0x00, // turn
        0x4d, 0x00, 0x00, 0x00, // subject id 77
        0x2b, 0x02, 0x00, 0x00, // object id 555
        0x0c, 0x01, 0x02, 0x03, // subject kind 12 (block) at 1, 2, 3
        0x0a, 0x00, 0x00, 0x00, // object kind 10 (unit)
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, //
        0x03, 0x17, // player 3, action type 23
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // reserved
    };
    EXPECT_EQ(record->toBytes(), expected);
}

TEST(ActionRecordBytes, ReadBackGivesTheSameRecordAndTooFewBytesGiveNone)
{
    // The values sit near the limits of their fields: a negative turn, a player above 127 that a
    // signed byte would turn negative, and below a full positive object id and a cell of 255.
    ActionRecord record = ActionRecord::forPlayer(-7, 200, 41, { 1.5f, -0.0f, 3.0e9f, -1.0f, 0.25f });
    record.objectId = 0x7fffffff;
    record.subjectKind = ActionKind::lastFace;
    record.subjectX = 255;
    record.objectKind = ActionKind::squad;
    record.objectZ = 9;
    const Bytes bytes = record.toBytes();
    EXPECT_EQ(ActionRecord::fromBytes(bytes), record);
    // The reserved bytes a peer sends are not read.
    Bytes withReserved = bytes;
    // The reserved bytes are 42 to 51, behind 20 bytes of ids and kinds, 20 of parameters and 2
    // for player and type. Both changed bytes lie there, so the record read must be equal.
    withReserved[49] = 0xaa;
    withReserved[51] = 0x55;
    EXPECT_EQ(ActionRecord::fromBytes(withReserved), record);
    // 51 bytes, one short of a record, must give no record at all.
    EXPECT_EQ(ActionRecord::fromBytes(std::span<const uint8_t>(bytes).first(ActionRecord::byteSize - 1)), std::nullopt);
}

} // namespace
