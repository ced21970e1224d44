/*
 * Feeds action records to the controller's applyAction and checks which order handler of the
 * addressed unit runs and with what arguments. The fixture puts a squad of two recording members
 * and one enemy on a small terrain; each handler a record reaches appends a line to the fixture's
 * shared list, which the tests compare with the expected lines. A squad record must reach both
 * members in joining order, a unit record only the unit it names, and a record whose squad or
 * object cannot be found must leave the list, the state hash and the synchronised random count as
 * they were.
 */
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/CharacterOrderHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/units/Squad.h"
#include "game/world/Environment.h"
#include "tests/game/units/CharacterFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A member that notes which of its order handlers a record reached, and with what.
class HandlerEar : public TerrainNPC {
public:
    HandlerEar(Terrain* owner, std::vector<std::string>& log)
        : TerrainNPC(owner, 1)
        , heard(log)
    {
    }
    bool handleOrder(const UnitOrder& order) override
    {
        heard.push_back(formatString("%d handleOrder %d", unitId, order.code));
        return true;
    }
    bool handleUnitOrder(const UnitOrder& order, TerrainCharacter* unit) override
    {
        heard.push_back(formatString("%d handleUnitOrder %d unit %d", unitId, order.code, unit->unitId));
        return true;
    }
    bool handleOrderHook(const UnitOrder& order, ReferenceObject* object, int32_t kind) override
    {
        heard.push_back(formatString(
            "%d handleOrderHook %d block %d kind %d", unitId, order.code, dynamic_cast<Block*>(object)->id, kind));
        return true;
    }
    bool handleBlockOrder(const UnitOrder& order, Block* target) override
    {
        heard.push_back(
            formatString("%d handleBlockOrder %d block %d face %d", unitId, order.code, target->id, order.face));
        return true;
    }
    // The fixture's list, held by reference and shared by both members, so the lines stand in the
    // order of the calls. It must outlive the members, which go with the terrain.
    std::vector<std::string>& heard;
};

class SquadDispatchTest : public CharacterTest {
public:
    void SetUp() override
    {
        CharacterTest::SetUp();
        resetSquadsForTests();
        resetActionControllerHooksForTests();
        actionControllerHooks().controlsExist = [] { return true; };
        makeTerrain(6, 3, 6);
        environment = std::make_unique<Environment>();
        // The environment only borrows the fixture's terrain; TearDown takes the pointer back
        // before the environment is destroyed, and the terrain is freed by its own unique_ptr.
        environment->terrain = terrain.get();
        // The squad ends itself (deferred) when its last member goes with the terrain.
        squad = new Squad();
        for (const int32_t x : { 1, 2 }) {
            auto* member = new HandlerEar(terrain.get(), heard);
            member->team = 1;
            member->playerId = 1;
            standOn(*member, x, 0, 1);
            squad->addMember(member);
            // Ids are kept in joining order, which is the order both() and the squad cases expect
            // the lines in.
            members.push_back(member->unitId);
        }
        enemy = standingNpc(2, 4, 0, 4);
    }
    void TearDown() override
    {
        environment->terrain = nullptr;
        environment.reset();
        // Destroying the terrain takes the members with it and makes the squad end itself by a
        // deferred deletion, so runPendingDeletions has to come after.
        terrain.reset();
        Object::runPendingDeletions();
        resetActionControllerHooksForTests();
        CharacterTest::TearDown();
        resetSquadsForTests();
    }
    // Builds a record of player 1 at turn 0 for the fixture's squad, with all parameters zero. The
    // cell matters for block and face objects; the other shapes pass zeros.
    ActionRecord record(uint8_t code, uint8_t objectKind, int32_t objectId, std::array<uint8_t, 3> cell) const
    {
        ActionRecord r = ActionRecord::forPlayer(0, 1, code, { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f });
        r.subjectKind = ActionKind::squad;
        r.subjectId = squad->squadId;
        r.objectKind = objectKind;
        r.objectId = objectId;
        r.objectX = cell[0];
        r.objectY = cell[1];
        r.objectZ = cell[2];
        return r;
    }
    std::vector<std::string> both(const char* format, int32_t a, int32_t b) const
    {
        return { formatString(format, members[0], a, b), formatString(format, members[1], a, b) };
    }

    std::unique_ptr<Environment> environment;
    Squad* squad = nullptr;
    std::vector<int32_t> members;
    TerrainNPC* enemy = nullptr;
    std::vector<std::string> heard;
    KMGameActionController controller;
};

TEST_F(SquadDispatchTest, ARecordOfEachShapeReachesTheSquadOperationOfThatShapeAndEveryMember)
{
    const Block* block = terrain->blockAt(3, 0, 3);
    struct Case {
        const char* name;
        ActionRecord record;
        std::vector<std::string> expected;
    };
    // The object kind picks the handler, not the action code: 17 on a unit goes to
    // handleUnitOrder, 17 on a block to handleOrderHook. A face kind carries its face, so
    // firstFace + plusZ arrives as order.face plusZ.
    const Case cases[] = {
        { "noObject", record(29, ActionKind::none, -1, { 0, 0, 0 }),
            { formatString("%d handleOrder 29", members[0]), formatString("%d handleOrder 29", members[1]) } },
        { "unit", record(17, ActionKind::unit, enemy->unitId, { 0, 0, 0 }),
            both("%d handleUnitOrder %d unit %d", 17, enemy->unitId) },
        { "block", record(17, ActionKind::block, block->id, { 3, 0, 3 }),
            both("%d handleOrderHook %d block %d kind 12", 17, block->id) },
        { "face", record(16, ActionKind::firstFace + FaceIndex::plusZ, block->id, { 3, 0, 3 }),
            { formatString("%d handleBlockOrder 16 block %d face %d", members[0], block->id, FaceIndex::plusZ),
                formatString("%d handleBlockOrder 16 block %d face %d", members[1], block->id, FaceIndex::plusZ) } },
    };
    for (const Case& c : cases) {
        heard.clear();
        EXPECT_EQ(controller.applyAction(c.record), 1) << c.name;
        EXPECT_EQ(heard, c.expected) << c.name;
    }
}

TEST_F(SquadDispatchTest, AUnitRecordOfEachShapeReachesTheUnitsHandlerOfThatShape)
{
    // Unit records go through the character order hooks, which SetUp does not install; the squad
    // cases above run without them.
    installCharacterOrderHooks();
    const Block* block = terrain->blockAt(3, 0, 3);
    const int32_t member = members[0];
    // Redirects a squad record to the first member alone; the second must then log nothing.
    const auto toUnit = [&](uint8_t code, uint8_t objectKind, int32_t objectId, std::array<uint8_t, 3> cell) {
        ActionRecord r = record(code, objectKind, objectId, cell);
        r.subjectKind = ActionKind::unit;
        r.subjectId = member;
        return r;
    };
    struct Case {
        const char* name;
        ActionRecord record;
        std::string expected;
    };
    const Case cases[] = {
        { "noObject", toUnit(29, ActionKind::none, -1, { 0, 0, 0 }), formatString("%d handleOrder 29", member) },
        { "unit", toUnit(17, ActionKind::unit, enemy->unitId, { 0, 0, 0 }),
            formatString("%d handleUnitOrder 17 unit %d", member, enemy->unitId) },
        { "block", toUnit(17, ActionKind::block, block->id, { 3, 0, 3 }),
            formatString("%d handleOrderHook 17 block %d kind 12", member, block->id) },
        { "face", toUnit(16, ActionKind::firstFace + FaceIndex::plusZ, block->id, { 3, 0, 3 }),
            formatString("%d handleBlockOrder 16 block %d face %d", member, block->id, FaceIndex::plusZ) },
    };
    for (const Case& c : cases) {
        heard.clear();
        controller.applyAction(c.record);
        EXPECT_EQ(heard, std::vector<std::string> { c.expected }) << c.name;
    }
}

TEST_F(SquadDispatchTest, AGoneSquadOrAGoneObjectChangesNothing)
{
    const int32_t gone = squad->squadId + 50;
    ActionRecord toGone = record(29, ActionKind::none, -1, { 0, 0, 0 });
    toGone.subjectId = gone;
    // Both are read before the refused records: in lockstep an extra draw or a changed field on
    // one peer would set it apart from the others.
    const int32_t draws = syncedRandomCount();
    const std::uint64_t before = stateHash();
    EXPECT_EQ(controller.applyAction(toGone), 0);
    EXPECT_EQ(controller.applyAction(record(17, ActionKind::unit, 9999, { 0, 0, 0 })), 0);
    // The cell (3, 0, 3) does hold a block, but not one with id 12345, so a matching cell alone is
    // not enough.
    EXPECT_EQ(controller.applyAction(record(28, ActionKind::firstFace, 12345, { 3, 0, 3 })), 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(stateHash(), before);
    EXPECT_EQ(syncedRandomCount(), draws);
}

} // namespace
