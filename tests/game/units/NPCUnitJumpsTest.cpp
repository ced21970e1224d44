// The units' self-acting equipment: the jump's headroom, draws and launch speed, the teleport's
// stop short of the path's end, the death blasts of "Kamikaze" and "Self Destruct", and
// "Multiply" from a squad's second member.
#include "engine/core/RandomGenerator.h"
#include "game/data/CharacterEquipmentObject.h"
#include "tests/game/units/UnitFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t HUMANS = 0;
constexpr std::int32_t UNIT_TYPE = 150;
constexpr std::int32_t JET_PACK = 11;
constexpr std::int32_t TELEPORTER = 70;
constexpr std::int32_t KAMIKAZE = 39;
constexpr std::int32_t SELF_DESTRUCT = 62;
constexpr std::int32_t MULTIPLY = 88;
constexpr std::int32_t TOP = FaceIndex::top;

using NPCUnitJumpsTest = UnitTest;

// The two cases sit on either side of the limit: a block four cells up leaves three free cells and
// the jump starts, while one three cells up leaves two and it is refused.
TEST_F(NPCUnitJumpsTest, AJumpNeedsThreeFreeCellsAboveAndCostsNothingWithoutThem)
{
    struct Case {
        std::int32_t blockAbove;
        bool jumps;
    };
    for (const Case c : { Case { 4, true }, Case { 3, false } }) {
        // Each case starts on a fresh terrain. The units go before the terrain they stand on, and
        // the pending deletions run before the next one is built.
        made.clear();
        terrain.reset();
        Object::runPendingDeletions();
        makeTerrain(6, 8, 6);
        NPCUnit& unit = standingUnit(makeType(UNIT_TYPE, HUMANS, 1), 1, 2, 2);
        CharacterEquipmentObject* pack = unit.equipItem(JET_PACK, true);
        ASSERT_NE(pack, nullptr);
        // The item has to be ready beforehand, or the later canUse check could not tell a refused
        // jump from a pack that was still cooling down.
        pack->skipCoolDown();
        // A block above the unit, held by a column beside it.
        const std::int32_t cellY = static_cast<std::int32_t>(unit.currentCell[1]);
        for (std::int32_t y = 1; y <= cellY + c.blockAbove; ++y)
            ASSERT_NE(terrain->createBlockAt(ROCK, 3, y, 2, 0, -1), nullptr);
        ASSERT_NE(terrain->createBlockAt(ROCK, 2, cellY + c.blockAbove, 2, 0, -1), nullptr);
        const std::int32_t draws = syncedRandomCount();
        unit.updateJump(pack, false, 400.0f, 0.0f, 100.0f);
        EXPECT_EQ(unit.jumping != 0, c.jumps) << c.blockAbove;
        // A jump uses the pack up until its cool-down ends; a refused one leaves it ready for
        // another try.
        EXPECT_EQ(pack->canUse(), !c.jumps) << c.blockAbove;
        if (!c.jumps) {
            // A refusal must not advance the synchronised sequence, since every later draw would
            // shift with it.
            EXPECT_EQ(syncedRandomCount(), draws);
            EXPECT_EQ(unit.characterState(), ITerrainCharacter::STATE_IDLE);
        }
    }
}

// A target 1000 away gives an upward speed of 63, while one only 10 away gets the floor of 20.
TEST_F(NPCUnitJumpsTest, LaunchSpeedFollowsTheDistanceWithAFloor)
{
    struct Case {
        float distance;
        float speed;
    };
    for (const Case c : { Case { 1000.0f, 63.0f }, Case { 10.0f, 20.0f } }) {
        made.clear();
        terrain.reset();
        Object::runPendingDeletions();
        makeTerrain(6, 8, 6);
        NPCUnit& unit = standingUnit(makeType(UNIT_TYPE, HUMANS, 1), 1, 2, 2);
        // No item is passed here, so the launch does not depend on one. The target is offset along
        // x alone, which makes c.distance the whole distance.
        unit.updateJump(nullptr, true, unit.x + c.distance, unit.y, unit.z);
        ASSERT_NE(unit.jumping, 0) << c.distance;
        EXPECT_NEAR(unit.knockBackVelocity[1], c.speed, 1e-3f) << c.distance;
        EXPECT_NE(unit.knockedBack, 0);
    }
}

TEST_F(NPCUnitJumpsTest, APathStepTriesAUsableJumpItemOnceEvenOnAShortPath)
{
    makeTerrain(8, 6, 3);
    NPCUnit& unit = standingUnit(makeType(UNIT_TYPE, HUMANS, 1), 1, 0, 1);
    CharacterEquipmentObject* pack = unit.equipItem(JET_PACK, true);
    pack->skipCoolDown();
    ASSERT_TRUE(unit.moveToCell(2, 0, 1, TOP, false));
    // The short path is the point of the test: the item is tried but no jump follows.
    ASSERT_LE(unit.getMovePath()->distanceToEnd(), 150.0f);
    const std::int32_t draws = syncedRandomCount();
    unit.useSituationalEquipment(NPCUnit::SITUATION_PATH_STEP, 0.0f);
    // Exactly one draw is spent although the unit stays on the ground, so the draw count does not
    // reveal whether a jump happened.
    EXPECT_EQ(syncedRandomCount(), draws + 1);
    EXPECT_EQ(unit.jumping, 0);
    // Off a terrain nothing acts.
    NPCUnit& loose = unitOf(makeType(UNIT_TYPE + 1, HUMANS, 1), 1);
    loose.equipItem(JET_PACK, true)->skipCoolDown();
    loose.terrain = nullptr;
    const std::int32_t looseDraws = syncedRandomCount();
    loose.useSituationalEquipment(NPCUnit::SITUATION_PATH_STEP, 0.0f);
    EXPECT_EQ(syncedRandomCount(), looseDraws);
    // The terrain was only taken away for the call above, so the unit gets it back before the test
    // ends.
    loose.terrain = terrain.get();
}

TEST_F(NPCUnitJumpsTest, ATeleportStopsOneStepShortOfThePathsEndAndNeverGoesBack)
{
    makeTerrain(12, 3, 3);
    NPCUnit& unit = standingUnit(makeType(UNIT_TYPE, HUMANS, 1), 1, 0, 1);
    CharacterEquipmentObject* teleporter = unit.equipItem(TELEPORTER, true);
    ASSERT_NE(teleporter, nullptr);
    ASSERT_TRUE(unit.moveToCell(10, 0, 1, TOP, false));
    TerrainPath* path = unit.getMovePath();
    ASSERT_GT(path->distanceToEnd(), unit.moveSpeed);
    teleporter->skipCoolDown();
    unit.teleportAlongPath(teleporter);
    // What remains of the path is one moveSpeed, so the unit still has a step to walk and the path
    // is not finished.
    EXPECT_NEAR(path->distanceToEnd(), unit.moveSpeed, 0.05f);
    EXPECT_FALSE(path->isFinished());
    EXPECT_NEAR(unit.x, path->getCurrentPosition()[0], 1e-3f);
    // Less than a step left: the teleport stays where it is.
    unit.moveSpeed = path->distanceToEnd() + 5.0f;
    const float travelled = path->getTravelled();
    // Made ready again so that a running cool-down cannot be the reason for standing still.
    teleporter->skipCoolDown();
    unit.teleportAlongPath(teleporter);
    EXPECT_FLOAT_EQ(path->getTravelled(), travelled);
}

TEST_F(NPCUnitJumpsTest, KamikazeHitsItsOwnSideAndSelfDestructDoesNot)
{
    struct Case {
        std::int32_t item;
        bool hitsFriend;
    };
    for (const Case c : { Case { KAMIKAZE, true }, Case { SELF_DESTRUCT, false } }) {
        made.clear();
        terrain.reset();
        Object::runPendingDeletions();
        makeTerrain(6, 4, 6);
        const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
        NPCUnit& bomber = standingUnit(type, 1, 2, 2);
        NPCUnit& friendUnit = standingUnit(type, 1, 3, 2);
        // Both units get the same team by hand, which makes the neighbour one cell away a friend
        // to the blast.
        bomber.team = 2;
        friendUnit.team = 2;
        ASSERT_NE(bomber.equipItem(c.item, true), nullptr);
        const float before = friendUnit.hp;
        // The situation is raised directly, without killing the bomber, so any loss of the
        // friend's hit points comes from the item.
        bomber.useSituationalEquipment(NPCUnit::SITUATION_DIED, 0.0f);
        EXPECT_EQ(friendUnit.hp < before, c.hitsFriend) << c.item;
    }
}

TEST_F(NPCUnitJumpsTest, MultiplySpawnsOnlyFromTheSquadsFirstMember)
{
    makeTerrain(8, 4, 8);
    PlayerCommander& owner = side(1, 2);
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    NPCUnit& first = standingUnit(type, 1, 2, 2);
    NPCUnit& second = standingUnit(type, 1, 3, 2);
    // Both units share one commander, so its unitsSpawned counts a spawn from either of them.
    first.commander = &owner;
    second.commander = &owner;
    Squad squad(40);
    // The order of joining matters: the unit added first is the one allowed to multiply.
    ASSERT_TRUE(squad.addMember(&first));
    ASSERT_TRUE(squad.addMember(&second));
    CharacterEquipmentObject* item = second.equipItem(MULTIPLY, true);
    ASSERT_NE(item, nullptr);
    item->skipCoolDown();
    second.usePeriodicEquipment();
    EXPECT_EQ(owner.unitsSpawned, 0);
    CharacterEquipmentObject* leaderItem = first.equipItem(MULTIPLY, true);
    leaderItem->skipCoolDown();
    first.usePeriodicEquipment();
    // The count is one and not two, since the second member's earlier attempt added nothing.
    EXPECT_EQ(owner.unitsSpawned, 1);
    // The squad is a local while the units come from the fixture, so the members are released
    // before the squad goes out of scope.
    squad.releaseMembers();
}

} // namespace
