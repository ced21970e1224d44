// The attack attempt and the delayed strike of the computer-moved character: facing, reach
// and give-up rules, the hit test with its scatter, instant hits with and without an area,
// projectiles, piercing shots through blocks, the melee strike's delay and reach, the clip
// choice and the lockstep lines.
#include "tests/game/units/AttackFixture.h"

#include <cmath>
#include <string>

namespace {

constexpr std::int16_t ATTACKING = TerrainCharacter::STATE_ATTACKING;

// A character whose model offers the second melee clip or not.
class ClipNpc : public TerrainNPC {
public:
    // In the initialiser list the outer secondClip is the member and the inner one the parameter,
    // so the member takes the value passed in. Without that entry the flag would be read
    // uninitialised in hasAnimation.
    ClipNpc(Terrain* owner, bool secondClip)
        : TerrainNPC(owner, 1)
        , secondClip(secondClip)
    {
    }
    // Answers without a model. Only the name "attack2" can be reported as present, and then only
    // when the flag is set; every other clip name counts as missing.
    bool hasAnimation(const std::string& name) const override { return secondClip && name == "attack2"; }
    bool secondClip;
};

// Opens the piercing walk to the tests.
class PiercingNpc : public TerrainNPC {
public:
    using TerrainNPC::pierceBlocks;
    using TerrainNPC::TerrainNPC;
};

// rfind with start position 0 can match only at the very beginning, so the rest of a long line is
// not searched. An empty prefix matches every line.
bool startsWith(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0;
}

} // namespace

// The two stand in cells 1 and 6, and a cell is 50 units wide, so they are 250 apart with a range
// of 500. Reach therefore never decides a row; the facing error does.
TEST_F(AttackTest, ARangedShotWaitsUntilTheFacingIsWithinThreeDegrees)
{
    struct Case {
        float off;
        bool fires;
    };
    // The limit is exclusive: 2.9 degrees off fires, 3.0 does not. The negative rows show that the
    // size of the error counts and not its sign.
    const Case cases[] = { { 0.0f, true }, { 2.9f, true }, { -2.9f, true }, { 3.0f, false }, { -20.0f, false } };
    makeTerrain(12, 3, 3);
    for (const Case& k : cases) {
        TerrainNPC* shooter = fighter(1, 1, 1);
        TerrainNPC* target = fighter(2, 6, 1);
        auto gun = readyWeapon(false, 500.0f, 10.0f, 1);
        aimAtUnit(*shooter, *target);
        // The error is added to the desired facing as it stands after aiming, so this line has to
        // follow aimAtUnit.
        shooter->rotationY = shooter->desiredFacing + k.off;
        EXPECT_EQ(shooter->updateAttack(gun.get()), k.fires) << k.off;
        EXPECT_EQ(target->hp < ample, k.fires) << k.off;
        // A refused shot leaves the shooter attacking, so a later attempt can fire once it has
        // turned far enough.
        EXPECT_EQ(shooter->characterState(), ATTACKING) << k.off;
        shooter->destroy(false);
        target->destroy(false);
        // destroy comes first and the pending deletions are run after it, so that the next row
        // starts without this row's two characters in the same cells.
        Object::runPendingDeletions();
    }
}

TEST_F(AttackTest, InstantHitsStrikeOnAHitAndAreasStrikeEvenAfterAMiss)
{
    struct Case {
        float accuracy;
        float aoe;
        bool damaged;
    };
    // Accuracy 1 stands for a sure hit and 0 for a sure miss, which keeps the rows free of chance.
    // Only the second row, a miss without an area, leaves the target unhurt.
    const Case cases[] = {
        { 1.0f, 0.0f, true },
        { 0.0f, 0.0f, false },
        { 0.0f, 120.0f, true },
        { 1.0f, 120.0f, true },
    };
    makeTerrain(12, 3, 3);
    for (const Case& k : cases) {
        TerrainNPC* shooter = fighter(1, 1, 1);
        TerrainNPC* target = fighter(2, 6, 1);
        shooter->accuracy = k.accuracy;
        auto gun = readyWeapon(false, 500.0f, 10.0f, 1);
        gun->aoe = k.aoe;
        // A whole second of cool-down, so that the weapon is still cooling when it is checked
        // straight after the attempt.
        gun->coolDownDuration = 1.0f;
        aimAtUnit(*shooter, *target);
        // A miss still uses the weapon up and counts as an attack.
        EXPECT_TRUE(shooter->updateAttack(gun.get())) << k.accuracy << " " << k.aoe;
        EXPECT_TRUE(gun->isCoolingDown());
        EXPECT_EQ(target->hp < ample, k.damaged) << k.accuracy << " " << k.aoe;
        shooter->destroy(false);
        target->destroy(false);
        Object::runPendingDeletions();
    }
}

// Checks the scatter by repeating the random draws by hand from the same seed. Any draw added,
// dropped or moved in the attack code shifts the later numbers and changes the expected point.
TEST_F(AttackTest, AMissedProjectileIsScatteredSizeBeforeSignAndFliesTheFullReach)
{
    makeTerrain(20, 3, 3);
    TerrainNPC* shooter = fighter(1, 1, 1);
    TerrainNPC* target = fighter(2, 9, 1);
    shooter->accuracy = 0.0f;
    auto launcher = readyWeapon(false, 600.0f, 10.0f, 5);
    aimAtUnit(*shooter, *target);
    // Seeded directly before the attempt, so that the first number drawn belongs to the attack and
    // not to the setup.
    setSyncedRandomSeed(11);
    ASSERT_TRUE(shooter->updateAttack(launcher.get()));
    ASSERT_EQ(projectileList().size(), 1u);
    const WeaponProjectile& shot = *projectileList().front();

    // The same draws replayed: hit test, then x, y, z each size then sign, then the spread.
    const std::array<float, 3> c = shooter->getCenterPosition();
    const std::array<float, 3> t = target->getCenterPosition();
    const std::array<float, 3> offset { t[0] - c[0], t[1] - c[1], t[2] - c[2] };
    const float d = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
    // The unscattered aim lies one unit before the target's centre on the line between the two
    // centres: the offset divided by its length is a step of exactly one unit.
    std::array<float, 3> aim { t[0] - offset[0] / d, t[1] - offset[1] / d, t[2] - offset[2] / d };
    setSyncedRandomSeed(11);
    // The outcome is known in advance, but the call must stay: the hit test comes before the
    // scatter in the sequence, and leaving it out could give the scatter the wrong numbers.
    EXPECT_FALSE(syncedRandomChance(0.0f));
    // The shift grows with distance. Cells 1 and 9 are 400 units apart, so m is 100 x 400 / 800 =
    // 50 and each axis moves by 25 to 50 units in either direction.
    const float m = 100.0f * d / 800.0f;
    for (float& axis : aim) {
        // The size is drawn in a statement of its own. C++ does not fix the order in which the two
        // factors of a product are evaluated, so with both draws in one expression size and sign
        // could swap places.
        const float size = syncedRandomFloat(m / 2.0f, m);
        axis += size * syncedRandomSign();
    }
    // The bounds are zero here, so the spread adds nothing to the point. It is applied after the
    // scatter, with the height taking a tenth of what the level axes take.
    aim[0] += syncedRandomFloat(-0.0f, 0.0f);
    aim[1] += 0.1f * syncedRandomFloat(-0.0f, 0.0f);
    aim[2] += syncedRandomFloat(-0.0f, 0.0f);
    // An exact comparison of floats. The replay has to keep the order of operations too, since a
    // rearranged but mathematically equal formula may round differently and fail.
    EXPECT_EQ(shot.targetPoint, aim);
    // Same height: the reach is the range, flown whole past the scattered point.
    EXPECT_FLOAT_EQ(shot.targetDistance, 600.0f);
}

// The centres are 400 units apart and the aim point lies one unit before the target, which gives
// 399. The weapon's range of 600 does not lengthen the flight of a hit, as it does after a miss.
TEST_F(AttackTest, AHitProjectileEndsAtItsAimPointOneUnitShortOfTheTarget)
{
    makeTerrain(20, 3, 3);
    TerrainNPC* shooter = fighter(1, 1, 1);
    TerrainNPC* target = fighter(2, 9, 1);
    auto launcher = readyWeapon(false, 600.0f, 10.0f, 5);
    aimAtUnit(*shooter, *target);
    ASSERT_TRUE(shooter->updateAttack(launcher.get()));
    ASSERT_EQ(projectileList().size(), 1u);
    EXPECT_NEAR(projectileList().front()->targetDistance, 399.0f, 1e-3f);
    EXPECT_EQ(projectileList().front()->getParent(), terrain.get());
}

// The target is 250 units away and the range is 100. A weapon passed in makes the call a mere
// trial that leaves target and state alone; with null the character uses its own weapon and drops
// the target on failure.
TEST_F(AttackTest, UnreachableTargetsYieldFalseWithAGivenWeaponAndGiveUpWithout)
{
    struct Case {
        bool given;
        bool keepsTarget;
    };
    const Case cases[] = { { true, true }, { false, false } };
    makeTerrain(12, 3, 3);
    for (const Case& k : cases) {
        TerrainNPC* shooter = fighter(1, 1, 1);
        TerrainNPC* target = fighter(2, 6, 1);
        // The character holds the same weapon in both rows, so the only difference between them is
        // whether it is also passed as the argument.
        shooter->rangedWeapon = readyWeapon(false, 100.0f, 10.0f, 1);
        shooter->currentWeapon = shooter->rangedWeapon.get();
        aimAtUnit(*shooter, *target);
        EXPECT_FALSE(shooter->updateAttack(k.given ? shooter->rangedWeapon.get() : nullptr));
        EXPECT_EQ(shooter->characterState() == ATTACKING, k.keepsTarget) << k.given;
        EXPECT_EQ(shooter->attackTargetId == target->unitId, k.keepsTarget) << k.given;
        // An attempt refused for reach must not start the cool-down, or the weapon would be
        // unusable when the target does come near.
        EXPECT_FALSE(shooter->rangedWeapon->isCoolingDown());
        shooter->destroy(false);
        target->destroy(false);
        Object::runPendingDeletions();
    }
}

// The target is one cell away, 50 units, well inside its camouflage distance of 300. The shot is
// refused all the same, so nearness does not help a ranged attempt here, while detection does.
TEST_F(AttackTest, ACamouflagedTargetStopsShotsButNotBlows)
{
    struct Case {
        bool melee;
        bool detects;
        bool attacks;
    };
    const Case cases[] = { { false, false, false }, { false, true, true }, { true, false, true } };
    makeTerrain(12, 3, 3);
    for (const Case& k : cases) {
        TerrainNPC* shooter = fighter(1, 1, 1);
        TerrainNPC* target = fighter(2, 2, 1);
        target->camouflageDistance = 300.0f;
        target->revealed = 0;
        shooter->detectsCamouflage = k.detects ? 1 : 0;
        auto weapon = readyWeapon(k.melee, k.melee ? 100.0f : 500.0f, 10.0f, 1);
        shooter->meleeWeapon = readyWeapon(true, 100.0f, 10.0f, 1);
        // currentWeapon is a bare pointer to a weapon owned by this pass of the loop. The shooter
        // is therefore deleted at the end of the body, before the weapon goes out of scope.
        shooter->currentWeapon = k.melee ? weapon.get() : nullptr;
        aimAtUnit(*shooter, *target);
        // Confirms that the target really is hidden; otherwise the rows that expect an attack
        // would pass without showing anything.
        ASSERT_TRUE(target->isCamouflaged());
        EXPECT_EQ(shooter->updateAttack(weapon.get()), k.attacks) << k.melee << k.detects;
        EXPECT_EQ(shooter->characterState() == ATTACKING, k.attacks) << k.melee << k.detects;
        shooter->destroy(false);
        target->destroy(false);
        Object::runPendingDeletions();
    }
}

TEST_F(AttackTest, ARangedWeaponOnAWallFaceNeverFires)
{
    makeTerrain(12, 3, 3, { { 2, 1, 1 } });
    TerrainNPC* shooter = fighter(1, 1, 1);
    TerrainNPC* target = fighter(2, 6, 1);
    auto gun = readyWeapon(false, 500.0f, 10.0f, 1);
    aimAtUnit(*shooter, *target);
    // Attached only after aiming. The weapon would reach the target from here, so the refusal
    // comes from hanging on the side of the block.
    shooter->attachToBlockFace(FaceIndex::minusX, 2, 1, 1);
    // Repeated attempts would expose a refusal that held only for the first one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(shooter->updateAttack(gun.get()));
    }
    EXPECT_FALSE(gun->isCoolingDown());
    EXPECT_EQ(target->hp, ample);
}

TEST_F(AttackTest, TheMeleeStrikeLandsAfterItsDelayInTurns)
{
    // In numbers: 1.0 x 0.4 is 0.4 seconds or 12 turns; slowed, 0.4 / 0.4 is a full second or 30
    // turns; 0.5 x 0.4 is 0.2 seconds or 6 turns; an impact delay of 0.3 replaces the formula and
    // gives 9.
    struct Case {
        float impactDelay;
        float coolDown;
        bool slowed;
        int turns;
    };
    // 30 turns a second: min(cool-down x 0.4, 0.4) or the impact delay, over 0.4 while slowed.
    const Case cases[] = {
        { 0.0f, 1.0f, false, 12 },
        { 0.0f, 1.0f, true, 30 },
        { 0.0f, 0.5f, false, 6 },
        { 0.3f, 1.0f, false, 9 },
    };
    makeTerrain(12, 3, 3);
    for (const Case& k : cases) {
        TerrainNPC* fighterA = fighter(1, 1, 1);
        TerrainNPC* target = fighter(2, 2, 1);
        fighterA->meleeWeapon = readyWeapon(true, 100.0f, 10.0f, 1);
        fighterA->currentWeapon = fighterA->meleeWeapon.get();
        fighterA->meleeWeapon->impactDelay = k.impactDelay;
        fighterA->meleeWeapon->coolDownDuration = k.coolDown;
        if (k.slowed) {
            // Long enough to outlast the 30 turns of the slowed row.
            fighterA->slowTime = 100.0f;
        }
        aimAtUnit(*fighterA, *target);
        // True means that the swing has begun, not that it has landed; the damage follows later
        // through the turns run below.
        ASSERT_TRUE(fighterA->updateAttack(nullptr));
        EXPECT_EQ(target->hp, ample) << "struck at once";
        // Stops one turn short, then takes a single turn more, which pins the strike to one exact
        // turn instead of a latest one.
        runTurns(k.turns - 1);
        EXPECT_EQ(target->hp, ample) << k.turns << " turns: struck early";
        turn();
        EXPECT_LT(target->hp, ample) << k.turns << " turns: not struck";
        fighterA->destroy(false);
        target->destroy(false);
        Object::runPendingDeletions();
        DelayObject::resetForTests();
    }
}

TEST_F(AttackTest, APendingStrikeMissesATargetThatWalkedOutOfReach)
{
    struct Case {
        std::int32_t targetX;
        bool struck;
    };
    // Range 100 from x 1: the neighbour is struck, a target 150 away is not.
    const Case cases[] = { { 2, true }, { 4, false } };
    makeTerrain(12, 3, 3);
    for (const Case& k : cases) {
        TerrainNPC* striker = fighter(1, 1, 1);
        TerrainNPC* target = fighter(2, 2, 1);
        striker->meleeWeapon = readyWeapon(true, 100.0f, 10.0f, 1);
        striker->currentWeapon = striker->meleeWeapon.get();
        aimAtUnit(*striker, *target);
        ASSERT_TRUE(striker->updateAttack(nullptr));
        // The strike must still be open at this point, or moving the target afterwards would prove
        // nothing.
        EXPECT_GT(striker->pendingStrikeSeconds(), 0.0f);
        standOn(*target, k.targetX, 0, 1);
        // Carries out the strike directly instead of waiting for its delay. The reach is measured
        // now, from where the target stands at this moment and not from where it stood when the
        // swing began.
        striker->performAttack(nullptr);
        EXPECT_EQ(target->hp < ample, k.struck) << k.targetX;
        striker->destroy(false);
        target->destroy(false);
        Object::runPendingDeletions();
        DelayObject::resetForTests();
    }
}

// A draw spent without a choice to make would shift every later number of the synced sequence, so
// the count matters as much as the clip.
TEST_F(AttackTest, TheSecondMeleeClipCostsADrawOnlyWhenTheModelHasIt)
{
    struct Case {
        bool secondClip;
        bool melee;
        int draws;
    };
    const Case cases[] = { { true, true, 1 }, { false, true, 0 }, { true, false, 0 } };
    makeTerrain(6, 3, 3);
    for (const Case& k : cases) {
        auto npc = std::make_unique<ClipNpc>(terrain.get(), k.secondClip);
        standOn(*npc, 1, 0, 1);
        auto weapon = readyWeapon(k.melee, 100.0f, 1.0f, 1);
        const int before = syncedRandomCount();
        npc->playAttackAnimation(weapon.get());
        EXPECT_EQ(syncedRandomCount() - before, k.draws) << k.secondClip << k.melee;
        npc->destroy(false);
        // The object is already queued by destroy and is deleted by runPendingDeletions. Without
        // the release the unique_ptr would delete it a second time at the end of the pass.
        npc.release();
        Object::runPendingDeletions();
    }
}

TEST_F(AttackTest, APiercingShotBreaksThroughBlocksUntilOneSurvives)
{
    struct Case {
        bool pierces;
        std::vector<std::int32_t> destroyed;
        std::int32_t firstIntact;
    };
    // Team-2 blocks at x 3..7 on level 1, the one at 6 too strong to break.
    const Case cases[] = { { false, { 3 }, 4 }, { true, { 3, 4, 5 }, 6 } };
    // The terrain is built anew in each pass because the shot breaks blocks that the next row
    // needs whole.
    for (const Case& k : cases) {
        makeTerrain(12, 4, 3);
        for (std::int32_t x = 3; x <= 7; ++x) {
            terrain->createBlockAt(ROCK, x, 1, 1, 2, -1);
        }
        // The shot's 1e6 is far below these 1e9 hit points, so this block is damaged but stays and
        // ends the piercing.
        Block* strong = terrain->blockAt(6, 1, 1);
        strong->maxHp = 1e9f;
        strong->hp = 1e9f;
        TerrainNPC* shooter = fighter(1, 1, 1);
        // A level line of fire through the row's centres.
        shooter->setCharacterPosition(75.0f, 37.5f, 75.0f);
        auto beam = readyWeapon(false, 1000.0f, 1e6f, 1);
        beam->impactFlag = k.pierces;
        aimAtBlock(*shooter, 3, 1, 1);
        ASSERT_TRUE(shooter->updateAttack(beam.get())) << k.pierces;
        for (std::int32_t x : k.destroyed) {
            const Block* b = terrain->blockAt(x, 1, 1);
            // A broken block may be gone from the grid or still be there with its dead flag set;
            // both count as destroyed.
            EXPECT_TRUE(b == nullptr || b->dead != 0) << x;
        }
        const Block* intact = terrain->blockAt(k.firstIntact, 1, 1);
        ASSERT_NE(intact, nullptr);
        EXPECT_EQ(intact->dead, 0);
        EXPECT_NE(terrain->blockAt(7, 1, 1), nullptr);
        // Full hit points behind the strong block show that the shot stopped at it and did not
        // merely fail to break the last one.
        EXPECT_EQ(terrain->blockAt(7, 1, 1)->hp, terrain->blockAt(7, 1, 1)->maxHp);
        shooter->destroy(false);
        terrain.reset();
        Object::runPendingDeletions();
        deleteDeferredBlocks();
    }
}

// Start and aim point coincide, so the line has length zero and no direction. The walk must end
// before it draws a random number or touches the block right beside the shooter.
TEST_F(AttackTest, APiercingShotAimedAtTheShootersCentrePiercesNothing)
{
    makeTerrain(8, 3, 3, { { 2, 1, 1 } });
    // Built by hand because the test needs the derived type: pierceBlocks is opened there and not
    // through the TerrainNPC pointer that fighter returns.
    auto* shooter = new PiercingNpc(terrain.get(), 1);
    shooter->team = 1;
    standOn(*shooter, 1, 0, 1);
    auto beam = readyWeapon(false, 1000.0f, 1e6f, 1);
    beam->impactFlag = true;
    const std::array<float, 3> c = shooter->getCenterPosition();
    const int before = syncedRandomCount();
    shooter->pierceBlocks(beam.get(), c, c);
    EXPECT_EQ(syncedRandomCount(), before);
    EXPECT_EQ(terrain->blockAt(2, 1, 1)->hp, terrain->blockAt(2, 1, 1)->maxHp);
}

TEST_F(AttackTest, AShotWritesItsLockstepLinesInOrder)
{
    makeTerrain(12, 3, 3);
    TerrainNPC* shooter = fighter(1, 1, 1);
    TerrainNPC* target = fighter(2, 6, 1);
    auto gun = readyWeapon(false, 500.0f, 10.0f, 1);
    aimAtUnit(*shooter, *target);
    // Opened after the setup, so that only lines written from here on are collected.
    LockstepCapture capture;
    ASSERT_TRUE(shooter->updateAttack(gun.get()));
    std::vector<std::string> ours;
    for (const std::string& line : capture.take()) {
        if (startsWith(line, ">> " + std::to_string(shooter->unitId)) || startsWith(line, ">> attack")) {
            ours.push_back(line);
        }
    }
    const std::vector<std::string> prefixes {
        ">> " + std::to_string(shooter->unitId) + " (",
        ">> attack2 - 0, 0, 0.000000, 0",
        ">> attack3 - 0, 0 ... ",
        ">> attack4 - aoe = 0.000000 ... start = ",
        ">> " + std::to_string(shooter->unitId) + ": finish attack1 with test weapon (",
    };
    // Asserted rather than expected, because the loop below indexes both lists by the same count.
    // It also catches a surplus line.
    ASSERT_EQ(ours.size(), prefixes.size());
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        EXPECT_TRUE(startsWith(ours[i], prefixes[i])) << ours[i];
    }
}

TEST_F(AttackTest, ABlockTargetThatIsGoneEndsTheAttemptAndGivesUpWithoutAGivenWeapon)
{
    makeTerrain(12, 3, 3);
    terrain->createBlockAt(ROCK, 5, 1, 1, 2, -1);
    TerrainNPC* shooter = fighter(1, 1, 1);
    shooter->rangedWeapon = readyWeapon(false, 500.0f, 10.0f, 1);
    shooter->currentWeapon = shooter->rangedWeapon.get();
    aimAtBlock(*shooter, 5, 1, 1);
    // Removed after aiming and then flushed, so the shooter still holds the cell as its target
    // while no block is left in it.
    terrain->removeBlock(terrain->blockAt(5, 1, 1));
    Object::runPendingDeletions();
    deleteDeferredBlocks();
    LockstepCapture capture;
    EXPECT_FALSE(shooter->updateAttack(nullptr));
    EXPECT_NE(shooter->characterState(), ATTACKING);
    const auto lines = capture.take();
    // Ends the test on an empty capture, since calling back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(startsWith(lines.back(), ">> " + std::to_string(shooter->unitId) + ": finish attack5 with"))
        << lines.back();
}

// A computer side's team is -1: its units take its own blocks (team -1 too) for friends and
// every other side's for foes; a neutral block is nobody's foe.
TEST_F(AttackTest, ABlockIsAFoeOnlyOfAnotherSideTheComputersTeamMinusOneIncluded)
{
    struct Case {
        std::int32_t unitTeam;
        std::int32_t blockTeam;
        bool foe;
    };
    // The second and third rows would fail if a negative team were taken for no side at all; the
    // last one keeps team 0 out of the fight.
    const Case cases[] = {
        { -1, -1, false },
        { -1, 2, true },
        { 2, -1, true },
        { 2, 2, false },
        { -1, 0, false },
    };
    makeTerrain(12, 3, 3);
    for (const Case& k : cases) {
        Block* block = terrain->createBlockAt(ROCK, 5, 1, 1, k.blockTeam, 2);
        ASSERT_NE(block, nullptr);
        TerrainNPC* unit = fighter(k.unitTeam, 1, 1);
        unit->setAttackTargetCell(5, 1, 1);
        EXPECT_EQ(unit->isEnemyBlock(block), k.foe) << k.unitTeam << " against " << k.blockTeam;
        unit->destroy(false);
        // Frees the cell, so that the next row can create its own block in the same place.
        terrain->removeBlock(block);
        Object::runPendingDeletions();
        deleteDeferredBlocks();
    }
}
