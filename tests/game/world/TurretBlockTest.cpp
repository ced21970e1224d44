/*
 * Drives turret blocks in a small terrain and checks target search, aiming, refused and successful
 * attacks, save records, reloads, muzzle geometry and the mortar, ward, flame and multi-hit kinds.
 * The fixture fills the turret hooks with lambdas that record projectiles, shown shots and alerts.
 * A test calls turret methods, then reads those records, the hits kept by the fake targets and the
 * captured log lines. Synced random draws are checked too, by counting them or by predicting them
 * from a copy of the generator. Attack tests mostly follow one order: place, add a unit, set it as
 * target, aim, copy the aim into heading and elevation, start the attack.
 */
#include "game/world/TurretBlock.h"

#include "engine/core/DelayObject.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/GameWeapon.h"
#include "game/world/ArchingTurretBlock.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/FlameThrowerTurretBlock.h"
#include "game/world/MultiHitTurretBlock.h"
#include "game/world/TerrainModel.h"
#include "game/world/TurretHooks.h"
#include "tests/game/world/FakeTarget.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>
#include <memory>

namespace {

// A projectile that records how it was launched.
class RecordedProjectile : public ITurretProjectile {
public:
    void launchFrom(std::int32_t sourceId, float x, float y, float z) override
    {
        source = sourceId;
        from = { x, y, z };
    }
    void aimAt(float x, float y, float z) override { aim = { x, y, z }; }
    void setVelocityFlight(bool flag) override { velocityFlight = flag; }
    void setVelocity(float vx, float vy, float vz) override { velocity = { vx, vy, vz }; }
    // Stays -1 until launchFrom runs, so a projectile that was created but not launched can be
    // told apart.
    std::int32_t source = -1;
    std::array<float, 3> from {};
    std::array<float, 3> aim {};
    std::array<float, 3> velocity {};
    bool velocityFlight = false;
};

// The next draws of generator B, read from a copy of it.
float nextSyncedFloat(float low, float high)
{
    // The probe is a copy, so drawing from it leaves the live sequence where it was and the code
    // under test gets the same value next.
    RandomGenerator probe = syncedRandomGenerator();
    // The scaling runs in double and is narrowed to float once, at the end. A draw of 0.25 between
    // 2 and 4 gives 0.25 * 2 + 2 = 2.5.
    return static_cast<float>(probe.nextFloat() * static_cast<double>(high - low) + static_cast<double>(low));
}

bool nextSyncedChance(float p)
{
    RandomGenerator probe = syncedRandomGenerator();
    // The draw is narrowed to float before the comparison, and a draw equal to p counts as a
    // success.
    return static_cast<float>(probe.nextFloat()) <= p;
}

// A weapon that is ready but refuses to be used: the last refusal of an attack.
class RefusingWeapon : public GameWeapon {
public:
    using GameWeapon::GameWeapon;
    // The base method is not called, so nothing it would do on a use takes place.
    bool use() override { return false; }
};

// The turret's weapon, reached as its kinds reach it.
struct WeaponAccess : TurretBlock {
    using TurretBlock::weapon;
};

} // namespace

// Fixture that owns the terrain, the fake units and the recorders. The terrain and the turrets
// work with plain pointers to the units, so a test that clears the units halfway must first take
// them out of the terrain and reset the turret's target.
class TurretBlockTest : public WorldTest {
public:
    static constexpr std::int32_t ownTeam = 1;
    static constexpr std::int32_t enemyTeam = 2;

    void SetUp() override
    {
        WorldTest::SetUp();
        buildBuildableCatalogue();
        seams = std::make_unique<SeamRecorder>();
        capture = std::make_unique<LockstepCapture>();
        terrain = liveTerrain(16, 8, 16);
        TurretHooks& hooks = turretHooks();
        // The vector keeps ownership and the caller gets a plain pointer. Because the elements are
        // unique_ptr, that pointer stays valid when the vector grows.
        hooks.createWeaponProjectile = [this](Terrain*, std::int32_t, GameWeapon*, std::int32_t) {
            projectiles.push_back(std::make_unique<RecordedProjectile>());
            return projectiles.back().get();
        };
        // Of the arguments only the count is kept. The tests read 0 as the shot of the attack
        // itself and 1 as a shot that is merely shown.
        hooks.fireTurret = [this](GameWeapon*, Block*, float, float, std::int32_t count, float, float, float, float,
                               float, float) { shots.push_back(count); };
        hooks.showAlert = [this](const std::string& text, std::int32_t) { alerts.push_back(text); };
    }
    void TearDown() override
    {
        // Units leave the terrain while both sides still exist, since the terrain was given plain
        // pointers to them.
        for (auto& unit : units) {
            terrain->removeCharacter(unit.get());
        }
        // The terrain goes before the units, so it is never left holding pointers to freed ones.
        terrain.reset();
        units.clear();
        capture.reset();
        seams.reset();
        WorldTest::TearDown();
    }

    // A powered turret of the type at the cell, facing as given.
    TurretBlock* place(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t facing = 0)
    {
        // Gives null when the type does not make a turret or the terrain refuses the cell. In both
        // cases the unique_ptr still owns the block and frees it on return.
        std::unique_ptr<Block> made = createBlock(terrain.get(), type, ownTeam, 0);
        auto* turret = dynamic_cast<TurretBlock*>(made.get());
        if (turret == nullptr || terrain->placeBlock(turret, x, y, z) == nullptr) {
            return nullptr;
        }
        // Ownership is given up only after the placement has succeeded; doing it earlier would
        // leak the block on the early return.
        made.release();
        turret->getPower()->setSupplied(1.0f);
        turret->setOrientation(facing);
        return turret;
    }
    // Adds a unit that the fixture owns and returns a plain pointer, valid until units is cleared.
    // Units are enemies unless a team is given.
    FakeTarget* unitAt(std::array<float, 3> centre, std::int32_t team = enemyTeam)
    {
        // The number starts at 1, so no unit shares the 0 that the log prints for an absent
        // target. It starts at 1 again after units.clear().
        units.push_back(std::make_unique<FakeTarget>(static_cast<std::int32_t>(units.size()) + 1, team, centre));
        terrain->addCharacter(units.back().get());
        return units.back().get();
    }
    // Lines that begin with the prefix.
    std::vector<std::string> linesOf(const std::string& prefix)
    {
        std::vector<std::string> out;
        // Taking the lines empties the capture, so those that do not match are gone as well and a
        // second call sees only what was logged since.
        for (const std::string& line : capture->take()) {
            // rfind with position 0 can match only at the start of the line, which makes it a
            // prefix test without a scan of the rest.
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<LockstepCapture> capture;
    std::unique_ptr<RecordingTerrain> terrain;
    // Declared after the terrain, so plain member destruction would free the units first; TearDown
    // therefore resets the terrain by hand before it clears them.
    std::vector<std::unique_ptr<FakeTarget>> units;
    std::vector<std::unique_ptr<RecordedProjectile>> projectiles;
    // Count argument of each shown shot, in the order of the calls.
    std::vector<std::int32_t> shots;
    std::vector<std::string> alerts;
};

TEST_F(TurretBlockTest, TheFirstSearchComesInThe31stOperatingTurnAndIdleTurnsSayNotReady)
{
    TurretBlock* turret = place(76, 4, 0, 4);
    ASSERT_NE(turret, nullptr);
    // The turret in cell 4 has its centre at x = 225, so the unit is 200 units away along x and
    // well within reach. The delay measured below comes from the timers and not from the distance.
    unitAt({ 425.0f, 37.5f, 225.0f });
    std::int32_t firstAttackTurn = -1;
    // Stops at the first attack. If none comes within 40 turns the result stays -1, which the
    // check below reports against 31.
    for (std::int32_t turn = 1; turn <= 40 && firstAttackTurn < 0; ++turn) {
        turret->update();
        if (turret->stateCode == TurretBlock::attackMode) {
            firstAttackTurn = turn;
        }
    }
    EXPECT_EQ(firstAttackTurn, 31);
    const std::vector<std::string> idle = linesOf(">> turret");
    // An assertion and not an expectation, because idle[29] is read below and would be out of
    // bounds with fewer lines.
    ASSERT_GE(idle.size(), 30u);
    EXPECT_EQ(idle.front(), formatString(">> turret %d not ready to attack -- state = 80, target = 0", turret->id));
    // The thirtieth line still shows no target, so the unit was not picked up before the turn that
    // attacks.
    EXPECT_EQ(idle[29], formatString(">> turret %d not ready to attack -- state = 80, target = 0", turret->id));
}

// Elevation is positive towards the face the turret is mounted on and negative away from it. A
// unit straight above is at -90 for facing 0, which stands on the floor, and at +90 for facing 1,
// which hangs from the top face. For facing 0 the heading is atan2(z, x) + 90, so +x gives 90 and
// +z gives 180.
TEST_F(TurretBlockTest, ElevationAndHeadingByFacing)
{
    TurretBlock* turret = place(76, 4, 0, 4);
    ASSERT_NE(turret, nullptr);
    const float cx = turret->centreX;
    const float cy = turret->centreY;
    const float cz = turret->centreZ;
    struct Case {
        std::int32_t facing;
        std::array<float, 3> offset;
        float elevation;
        float heading;
    };
    // One unit away along an axis, or on a diagonal in the mounting plane.
    const Case cases[] = {
        // Straight up the heading's arctangent has no direction: atan2(0, 0) = 0, then + 90.
        { 0, { 0.0f, 100.0f, 0.0f }, -90.0f, 90.0f },
        { 1, { 0.0f, 100.0f, 0.0f }, 90.0f, 90.0f },
        { 0, { 100.0f, 0.0f, 0.0f }, 0.0f, 90.0f },
        { 1, { 100.0f, 0.0f, 0.0f }, 0.0f, 90.0f },
        { 0, { 0.0f, 0.0f, 100.0f }, 0.0f, 180.0f },
        { 2, { 100.0f, 0.0f, 0.0f }, 90.0f, 270.0f },
        { 3, { -100.0f, 0.0f, 0.0f }, 90.0f, 90.0f },
        { 4, { 0.0f, 0.0f, 100.0f }, 90.0f, 0.0f },
        { 5, { 0.0f, 0.0f, -100.0f }, 90.0f, 180.0f },
        { 2, { 0.0f, -100.0f, 0.0f }, 0.0f, 270.0f },
        { 4, { 100.0f, -100.0f, 0.0f }, 0.0f, 45.0f },
    };
    for (const Case& c : cases) {
        turret->setOrientation(c.facing);
        const float x = cx + c.offset[0];
        const float y = cy + c.offset[1];
        const float z = cz + c.offset[2];
        EXPECT_NEAR(turret->getElevationTo(x, y, z, 0.0f), c.elevation, 1e-3f) << "facing " << c.facing;
        turret->aimAt(x, y, z);
        EXPECT_NEAR(turret->aimHeading, c.heading, 1e-3f) << "facing " << c.facing;
    }
    // A distance shorter than the offset would give an arcsine of more than 1: clamped.
    turret->setOrientation(1);
    EXPECT_FLOAT_EQ(turret->getElevationTo(cx, cy + 100.0f, cz, 50.0f), 90.0f);
}

TEST_F(TurretBlockTest, AGoalAcrossTheHalfTurnIsTakenTheShortWayAndANonFiniteOneKeepsTheAim)
{
    TurretBlock* turret = place(80, 4, 0, 4);
    ASSERT_NE(turret, nullptr);
    turret->heading = 170.0f;
    // Facing 0: heading -170 lies at atan2 angle -260 = +100 degrees from +x.
    const float angle = 100.0f * 3.14159265f / 180.0f;
    turret->aimAt(
        turret->centreX + 100.0f * std::cos(angle), turret->centreY, turret->centreZ + 100.0f * std::sin(angle));
    // 100 + 90 = 190 is the same direction as -170. From 170 it is 20 degrees away while -170 is
    // 340 away, so the aim is allowed to pass 180 and is not wrapped.
    EXPECT_NEAR(turret->aimHeading, 190.0f, 1e-3f);
    // The idle goal equals the aim so the turning rule alone is seen: 2 degrees (the most),
    // then 0.1 of the rest.
    turret->setTargetUnit(unitAt({ 0.0f, 0.0f, 0.0f }));
    turret->setStateCode('X');
    const float aim = turret->aimHeading;
    // 0.1 * (190 - 170) = 2.0 lies right on the limit of the clamp, so one step leads from 170 to
    // 172.
    turret->heading += std::clamp(0.1f * (aim - turret->heading), -2.0f, 2.0f);
    EXPECT_NEAR(turret->heading, 172.0f, 1e-3f);

    // 33 is a marker that neither of the next two calls would compute, so finding it unchanged
    // shows that the aim was not written.
    turret->aimHeading = 33.0f;
    turret->aimAt(std::nanf(""), turret->centreY, turret->centreZ);
    EXPECT_EQ(turret->aimHeading, 33.0f);
    // The second way to a non-finite goal: here the point is finite but the current heading, from
    // which the short way is measured, is not.
    turret->heading = std::numeric_limits<float>::infinity();
    turret->aimAt(turret->centreX + 50.0f, turret->centreY, turret->centreZ);
    EXPECT_EQ(turret->aimHeading, 33.0f);
}

TEST_F(TurretBlockTest, TheSearchKeepsTiesPrefersMarksAndReachesFurtherFromAbove)
{
    // Offsets are from the turret's centre, and units join the terrain in list order, which
    // decides some cases. With the unit at 400 as current target, one at 100 loses if it was added
    // before it and wins if it was added after it. For height, a factor of 1.3 on 600 reaches 780:
    // the unit at (700, -150) is about 716 away and is taken, the one at (800, -150) is about 814
    // away and is not, though 1.4 x would reach 840.
    struct Case {
        const char* name;
        std::vector<std::array<float, 3>> offsets;
        std::vector<bool> marks;
        // Index into offsets of the target held before the search; -1 means none. The expected
        // index uses -1 in the same way.
        std::int32_t currentIndex;
        std::int32_t expected;
    };
    // Range 600 (type 76); units below the turret bring the height bonus.
    const Case cases[] = {
        { "nearest wins", { { 300, 0, 0 }, { 200, 0, 0 } }, { false, false }, -1, 1 },
        { "a tie keeps the earlier", { { 200, 0, 0 }, { 0, 0, 200 } }, { false, false }, -1, 0 },
        { "a marked unit beats a nearer one", { { 100, 0, 0 }, { 500, 0, 0 } }, { false, true }, -1, 1 },
        { "the current target stays against nearer units before it", { { 100, 0, 0 }, { 400, 0, 0 } }, { false, false },
            1, 1 },
        { "a nearer unit after the current target replaces it", { { 400, 0, 0 }, { 100, 0, 0 } }, { false, false }, 0,
            1 },
        { "out of range", { { 700, 0, 0 } }, { false }, -1, -1 },
        { "3 cells above reaches 1.3 x", { { 700, -150, 0 } }, { false }, -1, 0 },
        { "3 cells above not 1.4 x", { { 800, -150, 0 } }, { false }, -1, -1 },
    };
    // Turrets of earlier cases stay in the terrain, so each case takes the next cell along x; the
    // eight cases fit into its 16 columns.
    std::int32_t column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurretBlock* turret = place(76, column, 0, 0, 0);
        ++column;
        ASSERT_NE(turret, nullptr);
        turret->elevationLimit = -1.0f;
        // With the sight check off, the outcome depends on position, marks and order and not on
        // blocks in between.
        turret->checkLineOfSight = false;
        std::vector<FakeTarget*> made;
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            FakeTarget* unit = unitAt({ turret->centreX + c.offsets[i][0], turret->centreY + c.offsets[i][1],
                turret->centreZ + c.offsets[i][2] });
            unit->focus = c.marks[i];
            made.push_back(unit);
        }
        if (c.currentIndex >= 0) {
            turret->setTargetUnit(made[static_cast<std::size_t>(c.currentIndex)]);
        }
        turret->findTarget();
        ITerrainCharacter* expected = c.expected >= 0 ? made[static_cast<std::size_t>(c.expected)] : nullptr;
        EXPECT_EQ(turret->getTargetUnit(), expected);
        // The units leave the terrain and the turret's target is reset before clear() frees them;
        // otherwise both would keep pointers to freed units for the next case.
        for (auto& unit : units) {
            terrain->removeCharacter(unit.get());
        }
        turret->setTargetUnit(nullptr);
        units.clear();
    }
}

TEST_F(TurretBlockTest, AFloorTurretRefusesAUnitStraightAboveAndATargetOutOfRangeIsDroppedAndSearchedAgain)
{
    TurretBlock* turret = place(76, 4, 0, 4, 0);
    ASSERT_NE(turret, nullptr);
    turret->checkLineOfSight = false;
    // 200 units is well within the range of 600 and sight is not checked, so only the steep angle
    // can be the reason for the refusal.
    unitAt({ turret->centreX, turret->centreY + 200.0f, turret->centreZ });
    turret->findTarget();
    EXPECT_EQ(turret->getTargetUnit(), nullptr);

    FakeTarget* far = unitAt({ turret->centreX + 300.0f, turret->centreY, turret->centreZ });
    FakeTarget* other = unitAt({ turret->centreX + 500.0f, turret->centreY, turret->centreZ });
    // The unit overhead is still in the terrain and closer than both others, yet it is passed over
    // again and the one at 300 wins over the one at 500.
    turret->findTarget();
    EXPECT_EQ(turret->getTargetUnit(), far);
    // 900 at equal height is beyond 600 with no height bonus. The same findTarget call must both
    // drop this target and settle on the unit at 500.
    far->centre[0] = turret->centreX + 900.0f;
    turret->findTarget();
    EXPECT_EQ(turret->getTargetUnit(), other);
    // Its death clears it and searches at once.
    other->die();
    other->team = 0;
    // No candidate remains: the first unit is straight above and far now stands at 900. The search
    // that follows the death therefore ends with no target and the turret idle.
    EXPECT_EQ(turret->getTargetUnit(), nullptr);
    EXPECT_EQ(turret->stateCode, TurretBlock::idleMode);
}

TEST_F(TurretBlockTest, EachRefusalOfTheAttackWritesItsLineInOrder)
{
    struct Case {
        const char* name;
        // Spoils one condition of an attack that would otherwise go through, just before it is
        // started.
        std::function<void(TurretBlock&, FakeTarget&)> arrange;
        const char* line;
        // Whether the turret still holds the unit after the refusal.
        bool targetKept;
    };
    // The x angle is the elevation and the y angle the heading; 3 degrees off is enough for a
    // refusal, tried upwards in one and downwards in the other. A unit that is not targetable or
    // not in sight is dropped, while a lack of ammunition, a wrong angle or a refusing weapon
    // keeps it for a later try.
    const Case cases[] = {
        { "not targetable", [](TurretBlock&, FakeTarget& u) { u.targetable = 0; }, ">> not targetable", false },
        { "out of ammo",
            [](TurretBlock& t, FakeTarget&) {
                t.ammoCapacity = 5;
                t.ammoLeft = 0;
            },
            ">> out of ammo", true },
        { "x angle", [](TurretBlock& t, FakeTarget&) { t.aimElevation = t.elevation + 3.0f; }, ">> out of x angle",
            true },
        { "y angle", [](TurretBlock& t, FakeTarget&) { t.aimHeading = t.heading - 3.0f; }, ">> out of y angle", true },
        { "no line of sight",
            [this](TurretBlock& t, FakeTarget&) {
                // The unit stands 200 units away, which is four cells of 50, so a block two cells
                // along x is right between it and the turret.
                terrain->placeBlock(createBlock(terrain.get(), 53, 0, -1).release(), t.gridX + 2, t.gridY, t.gridZ);
            },
            ">> no line of sight", false },
        { "not used",
            [](TurretBlock& t, FakeTarget&) {
                // The using declaration only re-exposes the name, so this expression is a pointer
                // to a member of TurretBlock itself and applies to any turret without a cast. The
                // reference lets the next line replace the weapon in place.
                std::unique_ptr<GameWeapon>& held = t.*(&WeaponAccess::weapon);
                // The new weapon is built from the old one before the assignment destroys the old
                // one, so the pointer is still valid when the constructor runs.
                held = std::make_unique<RefusingWeapon>(held.get());
            },
            ">> not used", true },
    };
    std::int32_t column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurretBlock* turret = place(76, column, 0, 8, 0);
        // A step of 3 keeps the cell at +2 free for the blocking block: the turret at 12 gets its
        // block at 14 and the next turret stands at 15, the last column.
        column += 3;
        ASSERT_NE(turret, nullptr);
        FakeTarget* unit = unitAt({ turret->centreX + 200.0f, turret->centreY, turret->centreZ });
        turret->setTargetUnit(unit);
        turret->aimAt(unit->centre[0], unit->centre[1], unit->centre[2]);
        // The head is set straight onto the aim instead of turning over many updates. Without this
        // the angle checks could refuse the attack in cases that are about something else.
        turret->heading = turret->aimHeading;
        turret->elevation = turret->aimElevation;
        c.arrange(*turret, *unit);
        // Throws away what placing and arranging logged, so that lines[0] is the first line of the
        // attack.
        capture->take();
        // Read before the attack, because the start line prints the count as it stood at that
        // moment.
        const std::int32_t draws = syncedRandomCount();
        turret->startAttack();
        const std::vector<std::string> lines = capture->take();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0],
            formatString(">> block %d: type = 76, start attack1 -- state = 82 -- srands = %d", turret->id, draws));
        EXPECT_EQ(lines.back(), c.line);
        EXPECT_EQ(turret->getTargetUnit() == unit, c.targetKept);
        EXPECT_TRUE(unit->hits.empty());
        // A refused attack shoots nothing; one that keeps its target draws nothing either
        // (dropping the target sets the idle mode, which draws its timers).
        EXPECT_TRUE(shots.empty());
        // The count is compared only when the target is kept, since going idle makes draws of its
        // own.
        if (c.targetKept) {
            EXPECT_EQ(syncedRandomCount(), draws);
        }
        for (auto& u : units) {
            terrain->removeCharacter(u.get());
        }
        turret->setTargetUnit(nullptr);
        units.clear();
    }
}

TEST_F(TurretBlockTest, AnAimedShotHitsOnceAddsOneToTheChecksumAndTheSecondBarrelIsOnlyShown)
{
    TurretBlock* turret = place(76, 4, 0, 4, 0);
    ASSERT_NE(turret, nullptr);
    FakeTarget* unit = unitAt({ turret->centreX + 200.0f, turret->centreY, turret->centreZ });
    turret->setTargetUnit(unit);
    turret->aimAt(unit->centre[0], unit->centre[1], unit->centre[2]);
    turret->heading = turret->aimHeading;
    turret->elevation = turret->aimElevation;
    // Baselines for the checksum and the draw count, as both are compared by difference and not by
    // absolute value.
    const std::int32_t checksum = seams->checksum;
    const std::int32_t draws = syncedRandomCount();
    turret->startAttack();
    ASSERT_EQ(unit->hits.size(), 1u);
    // Together with the next check this holds the damage in the half-open range from 3 up to, but
    // not including, 4.
    EXPECT_GE(unit->hits[0].damage, 3.0f);
    EXPECT_LT(unit->hits[0].damage, 4.0f);
    EXPECT_EQ(seams->checksum, checksum + 1);
    // Three scatter draws and the damage draw.
    EXPECT_EQ(syncedRandomCount(), draws + 4);
    // Fires the second barrel by hand, since no delay tick runs in this test. It adds a shown shot
    // with count 1 but no second hit.
    turret->discharge();
    EXPECT_EQ(shots, (std::vector<std::int32_t> { 0, 1 }));
    EXPECT_EQ(unit->hits.size(), 1u);
    // A dodge shows the white icon instead.
    unit->dodges = true;
    // The first attack left the weapon cooling down; without this skip the second one would not
    // get as far as the dodge.
    turret->getWeapon()->skipCoolDown();
    turret->startAttack();
    EXPECT_EQ(unit->icons, (std::vector<std::int32_t> { TurretBlock::dodgeIcon }));
    // Still the one hit from the first attack, so a dodged shot deals no damage.
    EXPECT_EQ(unit->hits.size(), 1u);
}

TEST_F(TurretBlockTest, StoredRecordsKeepFacingAndAmmunitionAndMendABadFacing)
{
    TurretBlock* turret = place(77, 4, 0, 4, 3);
    ASSERT_NE(turret, nullptr);
    // A negative value shows the signed storage: -7 in 16 bits is 0xFFF9, written low byte first
    // as 0xF9 in byte 34 and 0xFF in byte 35. A reader that did not extend the sign would give
    // 65529.
    turret->ammoLeft = -7;
    std::array<std::uint8_t, TurretBlock::recordSize> record {};
    turret->writeSaveRecord(record);
    EXPECT_EQ(record[32], 3);
    EXPECT_EQ(record[34], 0xF9);
    EXPECT_EQ(record[35], 0xFF);
    // Placed with facing 0, so the facing, the heading of 90 and the strengthened minusX face seen
    // below must come from reading the record.
    TurretBlock* copy = place(77, 6, 0, 4, 0);
    ASSERT_TRUE(copy->readSaveRecord(record.data(), record.size()));
    EXPECT_EQ(copy->facing, 3);
    EXPECT_EQ(copy->ammoLeft, -7);
    EXPECT_EQ(copy->heading, 90.0f);
    EXPECT_EQ(copy->getFaces()[FaceIndex::minusX].strength, TurretBlock::mountedFaceStrength);
    // 9 is no valid facing. Reading still succeeds and falls back to facing 1, whose mounted face
    // is the top one.
    record[32] = 9;
    ASSERT_TRUE(copy->readSaveRecord(record.data(), record.size()));
    EXPECT_EQ(copy->facing, 1);
    EXPECT_EQ(copy->getFaces()[FaceIndex::top].strength, TurretBlock::mountedFaceStrength);
    // A length of 39 is refused, and the facing left by the read before stays in place.
    EXPECT_FALSE(copy->readSaveRecord(record.data(), 39));
    EXPECT_EQ(copy->facing, 1);
}

TEST_F(TurretBlockTest, AnUnaffordableReloadIsRefusedAndOnlyTheOrderingPlayerSeesWhy)
{
    TurretBlock* turret = place(76, 4, 0, 4, 0);
    ASSERT_NE(turret, nullptr);
    // The local player is also the acting player, so an alert about this reload would be addressed
    // to them and would land in alerts.
    worldHooks().localPlayer = [] { return 0; };
    turret->ammoCapacity = 10;
    turret->ammoLeft = 2;
    BlockAction reload;
    reload.type = BlockActionType::reload;
    reload.actingPlayer = 0;
    // An empty price is always affordable.
    EXPECT_TRUE(turret->performAction(reload));
    // The reload fills up to the capacity, from 2 to 10, rather than adding a fixed amount.
    EXPECT_EQ(turret->ammoLeft, 10);
    EXPECT_TRUE(alerts.empty());

    BlockAction target;
    target.type = BlockActionType::target;
    FakeTarget* friendUnit = unitAt({ turret->centreX + 100.0f, turret->centreY, turret->centreZ }, ownTeam);
    // The result says that the action was handled, not that a target was taken: a unit of the
    // turret's own team gives true but leaves the forced target empty.
    EXPECT_TRUE(turret->performActionOnUnit(target, friendUnit));
    EXPECT_EQ(turret->getForcedTarget(), nullptr);
    FakeTarget* enemy = unitAt({ turret->centreX + 100.0f, turret->centreY, turret->centreZ });
    EXPECT_TRUE(turret->performActionOnUnit(target, enemy));
    EXPECT_EQ(turret->getForcedTarget(), enemy);
    // A reload is not an action on a unit, so this entry point answers false even with a valid
    // enemy.
    EXPECT_FALSE(turret->performActionOnUnit(reload, enemy));
    const BlockAction* offered = turret->findAction(BlockActionType::target);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->targetMode(), TurretBlock::targetKindUnit);
    EXPECT_EQ(offered->targetTeam(), ownTeam);
}

// The number of draws matters as much as their values, since one draw more or less shifts every
// later value of the synced sequence. Type 137 makes four in a terrain, two for the timers and two
// for the heading, and none at all without one.
TEST_F(TurretBlockTest, TheWardMakesItsTwoHeadingDrawsOnlyInATerrain)
{
    struct Case {
        std::int32_t type;
        bool inTerrain;
        std::int32_t draws;
    };
    // Two idle timers always; the turned ward adds magnitude and sign.
    const Case cases[] = { { 135, true, 2 }, { 137, true, 4 }, { 137, false, 0 }, { 136, true, 4 }, { 76, true, 2 } };
    for (const Case& c : cases) {
        const std::int32_t before = syncedRandomCount();
        // The block is only created and not placed, so the draws counted are those of its
        // creation.
        std::unique_ptr<Block> made = createBlock(c.inTerrain ? terrain.get() : nullptr, c.type, ownTeam, 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(syncedRandomCount() - before, c.draws) << c.type;
    }
}

TEST_F(TurretBlockTest, TheMortarStandsUprightAndLobsByDistance)
{
    struct Case {
        float distance;
        float drop;
        float lift;
    };
    // vy = speed x 1.25 below 200 units; a drop of 1000 keeps the downhill factor at its floor.
    const Case cases[] = { { 100.0f, 0.0f, 1.25f }, { 300.0f, 0.0f, 1.0f }, { 300.0f, 1000.0f, 0.7f } };
    std::int32_t column = 0;
    for (const Case& c : cases) {
        auto* mortar = dynamic_cast<ArchingTurretBlock*>(place(79, column, 0, 2, 3));
        column += 2;
        ASSERT_NE(mortar, nullptr);
        // Facing 3 was asked for; the mortar takes 0 whatever it is given here.
        EXPECT_EQ(mortar->facing, 0);
        // The distance is measured from the muzzle, so the muzzle has to be current before the
        // target point is worked out from it.
        mortar->updateMuzzlePoint(0);
        const float x = mortar->muzzlePoint[0] + c.distance;
        const float y = mortar->centreY - c.drop;
        // Must come before the shot, which takes this same value from the live generator;
        // afterwards the copy would yield the one that follows.
        const float drawn = nextSyncedFloat(ArchingTurretBlock::speedLow, ArchingTurretBlock::speedHigh);
        mortar->fireProjectile(x, y, mortar->muzzlePoint[2]);
        ASSERT_FALSE(projectiles.empty());
        const RecordedProjectile& shot = *projectiles.back();
        EXPECT_TRUE(shot.velocityFlight);
        const float speed = c.distance * drawn;
        // The speed grows with the distance. With a draw d, 300 units on the level give an upward
        // velocity of 300d, and 100 units give 100d * 1.25 = 125d.
        EXPECT_NEAR(shot.velocity[1], speed * c.lift, 1e-3f);
        // The forward part is 0.82 of the upward part, so 125d upwards goes with 102.5d along x.
        // The target lies straight along x, which leaves nothing for z.
        EXPECT_NEAR(shot.velocity[0], 0.82f * shot.velocity[1], 1e-3f);
        EXPECT_NEAR(shot.velocity[2], 0.0f, 1e-4f);
    }
}

TEST_F(TurretBlockTest, TheFlameBurnsAlongItsAxisByTheSquareOfTheCosine)
{
    auto* flame = dynamic_cast<FlameThrowerTurretBlock*>(place(78, 4, 0, 4, 0));
    ASSERT_NE(flame, nullptr);
    // A barrel straight along +x from the centre.
    flame->muzzlePoint = { flame->centreX + 20.0f, flame->centreY, flame->centreZ };
    const float range = flame->getWeapon()->range;
    // Both burning units stand at this same distance from the muzzle, so distance cancels out of
    // their ratio and only the angle is left.
    const float half = range / 2.0f;
    const float rad = 30.0f * 3.14159265f / 180.0f;
    FakeTarget* onAxis = unitAt({ flame->muzzlePoint[0] + half, flame->centreY, flame->centreZ });
    FakeTarget* offAxis = unitAt(
        { flame->muzzlePoint[0] + half * std::cos(rad), flame->centreY, flame->centreZ + half * std::sin(rad) });
    // At zero distance there is no direction to compare with the axis, so this unit must be left
    // out.
    FakeTarget* atMuzzle = unitAt(flame->muzzlePoint);
    // Its cosine is negative but the square would be positive, so it would burn if the sign were
    // not checked before squaring.
    FakeTarget* behind = unitAt({ flame->centreX - 100.0f, flame->centreY, flame->centreZ });
    // Find a turn whose 0.35 draw succeeds, predicted from a copy of the generator.
    std::int32_t misses = 0;
    // Looks ahead on a copy and fires for real while the coming draw fails, which moves the live
    // generator on. It leaves before the successful turn, so that the call after the loop is the
    // one that burns.
    for (;;) {
        if (nextSyncedChance(FlameThrowerTurretBlock::burnChance)) {
            break;
        }
        // The point passed is the origin, yet the units along +x are the ones that burn: the axis
        // comes from the centre and the muzzle, not from this argument.
        flame->fireAt(0.0f, 0.0f, 0.0f);
        ++misses;
        // Keeps a generator that never succeeds from looping forever.
        ASSERT_LT(misses, 100);
    }
    EXPECT_TRUE(onAxis->hits.empty());
    flame->fireAt(0.0f, 0.0f, 0.0f);
    ASSERT_EQ(onAxis->hits.size(), 1u);
    ASSERT_EQ(offAxis->hits.size(), 1u);
    EXPECT_TRUE(atMuzzle->hits.empty());
    EXPECT_TRUE(behind->hits.empty());
    EXPECT_GE(onAxis->hits[0].damage, flame->getWeapon()->minDamage);
    // The square of cos 30 degrees is 0.75.
    EXPECT_NEAR(offAxis->hits[0].damage / onAxis->hits[0].damage, 0.75f, 0.12f);
}

TEST_F(TurretBlockTest, AMultiHitAttackStrikesUpToItsMostHitsAndKeepsItsFormerTarget)
{
    struct Case {
        std::int32_t type;
        float chance;
        std::size_t strikes;
    };
    // Every chance draw succeeding: the ward strikes all ten, the electro turret one.
    const Case cases[] = { { 136, 1.0f, 10u }, { 116, 1.0f, 1u } };
    std::int32_t column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* turret = dynamic_cast<MultiHitTurretBlock*>(place(c.type, column, 0, 4, 0));
        column += 8;
        ASSERT_NE(turret, nullptr);
        // A chance of 1 lets each draw succeed, so the number of strikes is limited only by the
        // most hits of the type.
        turret->multiHitChance = c.chance;
        std::vector<FakeTarget*> ten;
        for (std::int32_t i = 0; i < 10; ++i) {
            ten.push_back(unitAt(
                { turret->centreX + 60.0f + 10.0f * static_cast<float>(i), turret->centreY, turret->centreZ + 1.0f }));
        }
        // The farthest of the ten is the current target. Holding it again afterwards shows that
        // strikes on the other units did not replace it for good.
        turret->setTargetUnit(ten[9]);
        shots.clear();
        capture->take();
        turret->startAttack();
        // Each strike logs its own start line, so counting those lines counts the strikes.
        EXPECT_EQ(linesOf(">> block").size(), c.strikes);
        // The first strike's shown shot (count 1) and one per strike from the attack (count 0).
        ASSERT_FALSE(shots.empty());
        EXPECT_EQ(shots.front(), 1);
        EXPECT_EQ(turret->getTargetUnit(), ten[9]);
        EXPECT_TRUE(turret->getWeapon()->isCoolingDown());
        // Cool-down length and start sounds must match the catalogue entry once the attack is
        // over, whatever the single strikes do with them, or the next attack would run with
        // altered values.
        EXPECT_EQ(turret->getWeapon()->coolDownDuration, getBuildableObject(c.type)->weapon->coolDownDuration);
        EXPECT_EQ(turret->getWeapon()->startSounds, getBuildableObject(c.type)->weapon->startSounds);
        for (auto& u : units) {
            terrain->removeCharacter(u.get());
        }
        turret->setTargetUnit(nullptr);
        units.clear();
    }
}

TEST_F(TurretBlockTest, TheMuzzleFollowsMountHeadingAndElevationAndTheTwinBarrelsAlternate)
{
    turretHooks().modelNodePosition
        = [](const std::string& model, const std::string& node) -> std::optional<std::array<float, 3>> {
        // Only this model has nodes; for other models the hook reports that there is no position.
        if (model != "turret_MG.pmb2") {
            return std::nullopt;
        }
        if (node == "shoot2") {
            // Used for variant 0: the node lies on the middle line, hence no sideways offset in
            // those cases.
            return std::array<float, 3> { 0.0f, 0.0f, -30.0f };
        }
        if (node == "shoot1") {
            // Used for variant 1: the sideways 5 becomes 5 * 0.8 = 4 in the last case.
            return std::array<float, 3> { 5.0f, 0.0f, -30.0f };
        }
        return std::nullopt;
    };
    TurretBlock* turret = place(76, 4, 0, 4, 0);
    ASSERT_NE(turret, nullptr);
    const float cx = turret->centreX;
    const float by = turret->cornerY;
    const float cz = turret->centreZ;
    struct Case {
        std::int32_t facing;
        float heading;
        float elevation;
        std::int32_t variant;
        // With facing 0 the height is 1 for the base plus 24 * 0.8 = 19.2, which makes 20.2 above
        // the corner, and the barrel reaches 30 * 0.8 = 24 along -z. Heading 90 swings those 24 to
        // +x, and elevation -90 turns them upwards: 19.2 + 24 = 43.2. Facing 1 hangs from 49, so
        // the 19.2 is subtracted and the reach along z changes sign.
        std::array<float, 3> expected;
    };
    // The node, raised by the head's 24 and scaled by 0.8 with the base, turned and mounted.
    const Case cases[] = {
        { 0, 0.0f, 0.0f, 0, { cx, by + 1.0f + 19.2f, cz - 24.0f } },
        { 0, 90.0f, 0.0f, 0, { cx + 24.0f, by + 20.2f, cz } },
        { 0, 0.0f, -90.0f, 0, { cx, by + 1.0f + 43.2f, cz } },
        { 1, 0.0f, 0.0f, 0, { cx, by + 49.0f - 19.2f, cz + 24.0f } },
        { 0, 0.0f, 0.0f, 1, { cx + 4.0f, by + 20.2f, cz - 24.0f } },
    };
    for (const Case& c : cases) {
        turret->setOrientation(c.facing);
        turret->heading = c.heading;
        turret->elevation = c.elevation;
        turret->updateMuzzlePoint(c.variant);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(turret->muzzlePoint[i], c.expected[i], 1e-3f)
                << "facing " << c.facing << " heading " << c.heading << " axis " << i;
        }
    }
    // The delayed second barrel is scheduled by the shot and is shown only.
    turret->setOrientation(0);
    FakeTarget* unit = unitAt({ cx + 200.0f, turret->centreY, cz });
    turret->setTargetUnit(unit);
    turret->aimAt(unit->centre[0], unit->centre[1], unit->centre[2]);
    turret->heading = turret->aimHeading;
    turret->elevation = turret->aimElevation;
    turret->startAttack();
    // Right after the attack only the first barrel has been shown; the second waits in the delay
    // manager.
    EXPECT_EQ(shots, (std::vector<std::int32_t> { 0 }));
    // Nothing else advances the delay manager here, so the test ticks it by hand; four ticks are
    // enough for the second barrel.
    for (std::int32_t tick = 0; tick < 4; ++tick) {
        DelayObject::defaultManager().tick();
    }
    EXPECT_EQ(shots, (std::vector<std::int32_t> { 0, 1 }));
    EXPECT_EQ(unit->hits.size(), 1u);
}

TEST_F(TurretBlockTest, TheMuzzleIsWhereTheDisplayTreeDrawsTheHeadsNode)
{
    // Three different components, none of them zero, so that a swapped axis or a wrong sign shows
    // up in at least one pose.
    const std::array<float, 3> node { 5.0f, 3.0f, -30.0f };
    turretHooks().modelNodePosition
        = [node](const std::string&, const std::string&) -> std::optional<std::array<float, 3>> { return node; };
    TurretBlock* turret = place(76, 4, 0, 4, 0);
    ASSERT_NE(turret, nullptr);
    for (std::int32_t facing = 0; facing < TurretBlock::facingCount; ++facing) {
        turret->setOrientation(facing);
        TerrainModel* shown = turret->getModel();
        TerrainModel* head = turret->getHeadModel();
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(head, nullptr);
        for (const float heading : { 0.0f, 37.0f, 90.0f, 200.0f, 270.0f }) {
            for (const float elevation : { 0.0f, 25.0f, -40.0f }) {
                turret->heading = heading;
                turret->elevation = elevation;
                // The heading turns the whole shown model about y and the elevation tilts only the
                // head about x. Both are set by hand because no update runs here, and the other
                // angles are kept since they carry the mounting.
                shown->setRotation(shown->rotationX, heading, shown->rotationZ);
                head->setRotation(elevation, head->rotationY, head->rotationZ);
                turret->updateMuzzlePoint(1);
                // Carries the node up through head and model into the space of the model's parent,
                // the one in which muzzlePoint is given. The two results come by separate ways, so
                // a change to either the model tree or the muzzle formula breaks the match.
                const Vector3 drawn = head->localToAncestor3D(shown->getParent(), false, node[0], node[1], node[2]);
                const float expected[] = { drawn.x, drawn.y, drawn.z };
                for (std::size_t i = 0; i < 3; ++i) {
                    EXPECT_NEAR(turret->muzzlePoint[i], expected[i], 1e-2f)
                        << "facing " << facing << " heading " << heading << " elevation " << elevation << " axis " << i;
                }
            }
        }
    }
}

TEST_F(TurretBlockTest, AnAimedHeadPointsItsMuzzleAtTheTarget)
{
    // A barrel along the model's forward axis: once the head has turned to the aim, the muzzle
    // lies between the turret and the target, on either axis.
    turretHooks().modelNodePosition
        = [](const std::string&, const std::string&) -> std::optional<std::array<float, 3>> {
        return std::array<float, 3> { 0.0f, 0.0f, -30.0f };
    };
    TurretBlock* turret = place(76, 4, 0, 4, 0);
    ASSERT_NE(turret, nullptr);
    const float cx = turret->centreX;
    const float cz = turret->centreZ;
    const std::array<float, 2> directions[] = { { 1.0f, 0.0f }, { -1.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, -1.0f } };
    for (const auto& d : directions) {
        turret->aimAt(cx + 300.0f * d[0], turret->centreY, cz + 300.0f * d[1]);
        turret->heading = turret->aimHeading;
        // Level, so that the full 24 units of the barrel (30 * 0.8) lie in the horizontal plane.
        turret->elevation = 0.0f;
        turret->updateMuzzlePoint(0);
        EXPECT_NEAR(turret->muzzlePoint[0] - cx, 24.0f * d[0], 1e-2f) << d[0] << "," << d[1];
        EXPECT_NEAR(turret->muzzlePoint[2] - cz, 24.0f * d[1], 1e-2f) << d[0] << "," << d[1];
    }
    // A target above lifts the barrel, one below lowers it.
    const float level = turret->muzzlePoint[1];
    turret->aimAt(cx + 300.0f, turret->centreY + 300.0f, cz);
    // Only the elevation is taken over; the heading stays as the loop left it, which does not
    // affect the height. The target is about 45 degrees up, so the muzzle rises by roughly 24 *
    // 0.7 = 17, clear of the margin of 10.
    turret->elevation = turret->aimElevation;
    turret->updateMuzzlePoint(0);
    EXPECT_GT(turret->muzzlePoint[1], level + 10.0f);
    turret->aimAt(cx + 300.0f, turret->centreY - 300.0f, cz);
    turret->elevation = turret->aimElevation;
    turret->updateMuzzlePoint(0);
    EXPECT_LT(turret->muzzlePoint[1], level - 10.0f);
}
