#include "game/world/OrbitalLaserTurretBlock.h"

#include "engine/core/RandomGenerator.h"
#include "tests/game/world/FakeTurretWorld.h"

#include <cmath>
#include <optional>

class OrbitalLaserTest : public TurretWorldTest {
public:
    static constexpr std::int32_t laserType = OrbitalLaserTurretBlock::laserType;

    // A row of lasers along x at level 1, each the next cell over.
    std::vector<OrbitalLaserTurretBlock*> lasers(std::int32_t count)
    {
        std::vector<OrbitalLaserTurretBlock*> made;
        for (std::int32_t i = 0; i < count; ++i) {
            made.push_back(place<OrbitalLaserTurretBlock>(laserType, 1 + i, 1, 2));
        }
        powerAll();
        return made;
    }
    // The leader given a target and told to attack.
    void attackWith(OrbitalLaserTurretBlock* laser, FakeTarget* unit)
    {
        laser->setTargetUnit(unit);
        laser->startAttack();
    }
    // The ticks at which each laser's beam (count 0) came, by block id order of firing.
    std::vector<std::pair<std::int32_t, std::int32_t>> beams() const
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const Shot& shot : shots) {
            if (shot.count == 0) {
                out.emplace_back(shot.blockId, shot.tick);
            }
        }
        return out;
    }
};

TEST_F(OrbitalLaserTest, BeamsFollowEachOtherByTheirPlaceInTheWholeGroup)
{
    // At 30 turns a second: 0 s fires at the next tick, 0.1 s after 3, 0.2 s after 6, 0.3 s after 9.
    struct Case {
        const char* name;
        std::int32_t count;
        bool firstCovered;
        std::vector<std::int32_t> firingIndexes;
        std::vector<std::int32_t> ticksExpected;
    };
    const Case cases[] = {
        { "three ready lasers", 3, false, { 0, 1, 2 }, { 1, 3, 6 } },
        { "a covered laser first", 4, true, { 1, 2, 3 }, { 3, 6, 9 } },
        { "twelve lasers step by a twelfth", 12, false, { 0, 1 }, { 1, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::vector<OrbitalLaserTurretBlock*> group = lasers(c.count);
        ASSERT_EQ(orbitalLaserGroup().lasers.size(), static_cast<std::size_t>(c.count));
        if (c.firstCovered) {
            ASSERT_NE(roofOver(group[0]->gridX, 5, group[0]->gridZ), nullptr);
            powerAll();
            ASSERT_NE(terrain->findBlockAbove(group[0]->gridX, group[0]->gridY + 1, group[0]->gridZ), nullptr);
        }
        FakeTarget* unit = unitAt({ 625.0f, 75.0f, 625.0f });
        attackWith(group[0], unit);
        EXPECT_EQ(orbitalLaserGroup().leader, group[0]);
        EXPECT_EQ(orbitalLaserGroup().readyCount, c.count - (c.firstCovered ? 1 : 0));
        tick(10);
        const auto fired = beams();
        for (std::size_t i = 0; i < c.ticksExpected.size(); ++i) {
            ASSERT_LT(i, fired.size());
            EXPECT_EQ(fired[i].first, group[static_cast<std::size_t>(c.firingIndexes[i])]->id) << i;
            EXPECT_EQ(fired[i].second, c.ticksExpected[i]) << i;
        }
        if (c.firstCovered) {
            EXPECT_FALSE(group[0]->isReadyThisStrike());
        }
        // Ready or not, every laser of the group started the same cool-down.
        for (OrbitalLaserTurretBlock* laser : group) {
            EXPECT_TRUE(laser->getWeapon()->isCoolingDown());
        }
    }
}

TEST_F(OrbitalLaserTest, TheStrikeGrowsWithTheLasersThatFiredWithinItsLimits)
{
    struct Case {
        std::int32_t count;
        float aoe;
        float damage;
        float radius;
        float dealt;
    };
    const Case cases[] = {
        { 1, 40.0f, 60.0f, 90.0f, 60.0f },
        { 3, 40.0f, 60.0f, 170.0f, 180.0f },
        { 5, 40.0f, 60.0f, 250.0f, 200.0f },
        { 10, 40.0f, 10.0f, 350.0f, 100.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        TearDown();
        SetUp();
        std::vector<OrbitalLaserTurretBlock*> group = lasers(c.count);
        GameWeapon* weapon = group[0]->getWeapon();
        weapon->aoe = c.aoe;
        weapon->minDamage = c.damage;
        weapon->maxDamage = c.damage;
        weapon->criticalChance = 0.0f;
        const float force = weapon->force;
        FakeTarget* unit = unitAt({ 625.0f, 75.0f, 625.0f });
        attackWith(group[0], unit);
        tick(29);
        EXPECT_TRUE(terrain->forces.empty());
        // The strike point's x and z draws, then the damage roll, in that order.
        RandomGenerator probe = syncedRandomGenerator();
        const auto dx = static_cast<float>(probe.nextFloat() * 100.0 - 50.0);
        const auto dz = static_cast<float>(probe.nextFloat() * 100.0 - 50.0);
        const std::int32_t drawsBefore = syncedRandomCount();
        tick(1);
        ASSERT_EQ(terrain->forces.size(), 1u);
        const ForceRecordingTerrain::Force& strike = terrain->forces[0];
        EXPECT_EQ(syncedRandomCount() - drawsBefore, 3);
        EXPECT_EQ(strike.team, ownTeam);
        EXPECT_FALSE(strike.hitsTerrainBlocks);
        EXPECT_FALSE(strike.lightKnockBack);
        EXPECT_FLOAT_EQ(strike.radius, c.radius);
        EXPECT_FLOAT_EQ(strike.damage, c.dealt);
        EXPECT_FLOAT_EQ(strike.force, force * static_cast<float>(c.count));
        EXPECT_FLOAT_EQ(strike.point[0], 625.0f + dx);
        EXPECT_FLOAT_EQ(strike.point[1], 75.0f);
        EXPECT_FLOAT_EQ(strike.point[2], 625.0f + dz);
        // The impact is shown once with the count of lasers.
        ASSERT_FALSE(shots.empty());
        EXPECT_EQ(shots.back().count, c.count);
        EXPECT_EQ(orbitalLaserGroup().readyCount, 0);
    }
}

TEST_F(OrbitalLaserTest, OnlyTheLeaderStrikesAndTheNextAttackerLeadsOnceItIsRemoved)
{
    std::vector<OrbitalLaserTurretBlock*> group = lasers(3);
    FakeTarget* unit = unitAt({ 625.0f, 75.0f, 625.0f });
    attackWith(group[0], unit);
    tick(40);
    const std::size_t afterFirst = shots.size();
    ASSERT_EQ(terrain->forces.size(), 1u);
    for (OrbitalLaserTurretBlock* laser : group) {
        laser->getWeapon()->skipCoolDown();
    }
    // Another laser attacking while the first leads does nothing.
    attackWith(group[1], unit);
    tick(40);
    EXPECT_EQ(shots.size(), afterFirst);
    EXPECT_EQ(terrain->forces.size(), 1u);
    // The leader leaves; the next laser that attacks leads.
    terrain->removeBlock(group[0]);
    powerAll();
    EXPECT_EQ(orbitalLaserGroup().leader, nullptr);
    EXPECT_EQ(orbitalLaserGroup().lasers.size(), 2u);
    attackWith(group[2], unit);
    EXPECT_EQ(orbitalLaserGroup().leader, group[2]);
    tick(40);
    EXPECT_EQ(terrain->forces.size(), 2u);
}

TEST_F(OrbitalLaserTest, AStrikeWithNoReadyLaserDoesNothing)
{
    std::vector<OrbitalLaserTurretBlock*> group = lasers(2);
    for (OrbitalLaserTurretBlock* laser : group) {
        ASSERT_NE(roofOver(laser->gridX, 6, laser->gridZ), nullptr);
    }
    powerAll();
    FakeTarget* unit = unitAt({ 625.0f, 75.0f, 625.0f });
    const std::int32_t draws = syncedRandomCount();
    attackWith(group[0], unit);
    tick(40);
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(terrain->forces.empty());
    EXPECT_FALSE(group[1]->getWeapon()->isCoolingDown());
    // Only the target's mode change drew (its idle timers are not drawn in attack mode).
    EXPECT_EQ(syncedRandomCount(), draws);
}

TEST_F(OrbitalLaserTest, AnOrderedTargetGoesToEveryLaserOfTheGroup)
{
    std::vector<OrbitalLaserTurretBlock*> group = lasers(3);
    FakeTarget* unit = unitAt({ 625.0f, 75.0f, 625.0f });
    BlockAction order;
    order.type = BlockActionType::target;
    order.actingPlayer = 0;
    EXPECT_TRUE(group[1]->performActionOnUnit(order, unit));
    for (OrbitalLaserTurretBlock* laser : group) {
        EXPECT_EQ(laser->getForcedTarget(), unit);
        EXPECT_EQ(laser->getTargetUnit(), unit);
    }
    unit->die();
    for (OrbitalLaserTurretBlock* laser : group) {
        EXPECT_EQ(laser->getForcedTarget(), nullptr);
    }
}

TEST_F(OrbitalLaserTest, TheSearchMeasuresFromTheBarracksDoorAndTiltsFromTheLaser)
{
    OrbitalLaserTurretBlock* laser = place<OrbitalLaserTurretBlock>(laserType, 1, 1, 1);
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->facing, 0);
    // Near the laser, far from the door; and near the door, far from the laser.
    FakeTarget* nearLaser = unitAt({ 125.0f, 75.0f, 75.0f });
    FakeTarget* nearDoor = unitAt({ 725.0f, 75.0f, 725.0f });
    std::optional<std::array<float, 3>> door = std::array<float, 3> { 725.0f, 75.0f, 700.0f };
    turretHooks().barracksDoorPosition = [&door](std::int32_t) { return door; };
    laser->findTarget();
    EXPECT_EQ(laser->getTargetUnit(), nearDoor);
    // Without a commander the search measures from the laser.
    laser->setTargetUnit(nullptr);
    door = std::nullopt;
    laser->findTarget();
    EXPECT_EQ(laser->getTargetUnit(), nearLaser);
    // The tilt is the laser's own: a unit two cells up and eight over lies 14 degrees above it,
    // though measured with its 110 units from the door it would lie 65 degrees up.
    laser->setTargetUnit(nullptr);
    nearLaser->killed = true;
    nearDoor->centre = { 475.0f, 175.0f, 75.0f };
    door = std::array<float, 3> { 475.0f, 175.0f, 185.0f };
    laser->findTarget();
    EXPECT_EQ(laser->getTargetUnit(), nearDoor);
    // Straight above the laser it is out of the tilt.
    laser->setTargetUnit(nullptr);
    nearDoor->centre = { 75.0f, 375.0f, 75.0f };
    door = std::array<float, 3> { 75.0f, 375.0f, 100.0f };
    laser->findTarget();
    EXPECT_EQ(laser->getTargetUnit(), nullptr);
}

TEST_F(OrbitalLaserTest, TheWorldResetEmptiesTheGroupAndLasersOutsideATerrainNeverJoin)
{
    std::unique_ptr<Block> loose = createBlock(nullptr, laserType, ownTeam, 0);
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(orbitalLaserGroup().lasers.empty());
    EXPECT_EQ(loose->getModel(), nullptr);
    std::vector<OrbitalLaserTurretBlock*> group = lasers(2);
    FakeTarget* unit = unitAt({ 625.0f, 75.0f, 625.0f });
    attackWith(group[0], unit);
    ASSERT_NE(orbitalLaserGroup().leader, nullptr);
    resetOrbitalLaserGroup();
    EXPECT_EQ(orbitalLaserGroup().leader, nullptr);
    EXPECT_EQ(orbitalLaserGroup().readyCount, 0);
    EXPECT_TRUE(orbitalLaserGroup().lasers.empty());
    // The pending strike of the finished match never lands.
    tick(40);
    EXPECT_TRUE(terrain->forces.empty());
}

TEST_F(OrbitalLaserTest, TheLeaderDropsAnUntargetableTargetWithItsLine)
{
    std::vector<OrbitalLaserTurretBlock*> group = lasers(2);
    FakeTarget* unit = unitAt({ 625.0f, 75.0f, 625.0f });
    group[0]->setTargetUnit(unit);
    unit->targetable = 0;
    capture->take();
    group[0]->startAttack();
    EXPECT_EQ(capture->take(), (std::vector<std::string> { ">> not targetable" }));
    EXPECT_EQ(group[0]->getTargetUnit(), nullptr);
    EXPECT_EQ(orbitalLaserGroup().leader, group[0]);
    tick(40);
    EXPECT_TRUE(shots.empty());
    // Through the turret's update, a leader attacking writes the turret's line and strikes.
    unit->targetable = 1;
    for (std::int32_t turn = 0; turn < 31; ++turn) {
        group[0]->update();
    }
    EXPECT_EQ(group[0]->getTargetUnit(), unit);
    const std::vector<std::string> attackLines = linesOf(">> turret 129 can attack");
    ASSERT_FALSE(attackLines.empty());
    EXPECT_EQ(attackLines.front(), ">> turret 129 can attack = 1 - 0, 0 ... 0/0.000000 uses ... 0/0.000000 group uses");
    tick(40);
    EXPECT_EQ(terrain->forces.size(), 1u);
}
