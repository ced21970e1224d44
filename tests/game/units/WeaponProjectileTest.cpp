// Projectiles: the exact remainder at the aimed point, the character scan only on a cell
// change, blocks and liquids, the grid's bounds, the classes and their lockstep line, the
// wobble's draws, the MIRV's split, the vertical drop, the flare shell, and the mends for
// projectiles without a direction and pass-through projectiles held by a block.
#include "game/units/MIRVProjectile.h"
#include "game/units/VerticalProjectile.h"
#include "game/world/FlareLight.h"
#include "tests/game/units/AttackFixture.h"

#include <cmath>
#include <string>

namespace {

// Searching backwards from position 0 can only match at the very start, so this is a test for a
// prefix that does not scan the rest of the line.
bool hasLineStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(AttackTest, AProjectileStopsExactlyAtItsAimPointAndEndsThereNextTurn)
{
    makeTerrain(30, 6, 3);
    WeaponProjectile* p = launch(0, nullptr, 1, { 75.0f, 175.0f, 75.0f });
    p->hitRadius = 0.0f;
    p->aimAt(1075.0f, 175.0f, 75.0f);
    // 1200 units a second at 30 turns a second: 40 a turn, 1000 in exactly 25 turns.
    runTurns(24);
    EXPECT_FLOAT_EQ(p->travelled, 960.0f);
    turn();
    ASSERT_TRUE(p->isFlying());
    // Compared exactly, unlike the 960 above: the last step has to be cut to the remaining
    // distance, so that no rounding error is left at the aimed point. The projectile is still
    // flying then and ends one turn later.
    EXPECT_EQ(p->travelled, 1000.0f);
    EXPECT_EQ(p->x, 1075.0f);
    turn();
    EXPECT_TRUE(projectileList().empty());
}

// A cell is 50 units wide. From 160 four steps of 1 reach 164 and never leave cell 3, so the
// target in that cell is not tested. From 148 the first step of 3 reaches 151, which is a change
// from cell 2 to cell 3, and the target is hit.
TEST_F(AttackTest, CharactersAreTestedOnlyOnTurnsThatChangeTheCell)
{
    struct Case {
        float startX;
        float perTurn;
        bool hit;
    };
    // The target's centre is at x 175 in cell 3 (150..200).
    const Case cases[] = { { 160.0f, 1.0f, false }, { 148.0f, 3.0f, true } };
    makeTerrain(12, 4, 3);
    for (const Case& k : cases) {
        TerrainNPC* target = fighter(2, 3, 1);
        auto weapon = readyWeapon(false, 1000.0f, 10.0f, 0);
        WeaponProjectile* p = launch(0, weapon.get(), 1, { k.startX, 87.5f, 75.0f });
        p->setVelocity(k.perTurn, 0.0f, 0.0f);
        runTurns(4);
        EXPECT_EQ(target->hp < ample, k.hit) << k.startX;
        EXPECT_EQ(projectileList().empty(), k.hit) << k.startX;
        // Both cases share one terrain, so the old target must be gone before the next one is
        // placed in the same cell. The deferred deletions run last, to take what the two lines
        // before them gave up.
        target->destroy(false);
        resetProjectileList();
        Object::runPendingDeletions();
    }
}

TEST_F(AttackTest, EveryEnemyInReachIsStruckAndTheFlareShellBurstsOnce)
{
    makeTerrain(12, 4, 3);
    TerrainNPC* first = fighter(2, 3, 1);
    TerrainNPC* second = fighter(2, 3, 1);
    // Stands in the same cell as the two enemies but on the projectile's own side, so it shows
    // that reach alone does not decide who is hit.
    TerrainNPC* friendly = fighter(1, 3, 1);
    int bursts = 0;
    std::vector<std::int32_t> flashes;
    projectileLooks().playImpactEffects = [&](WeaponProjectile&) { ++bursts; };
    projectileLooks().raiseScreenFlash = [&](std::int32_t level) { flashes.push_back(level); };
    auto weapon = readyWeapon(false, 1000.0f, 10.0f, WeaponProjectile::TYPE_FLARE);
    // Starts in cell 2 (100..150), so the first step towards x 500 brings it into cell 3, where
    // the characters are tested.
    WeaponProjectile* p = launch(WeaponProjectile::TYPE_FLARE, weapon.get(), 1, { 140.0f, 87.5f, 75.0f });
    p->aimAt(500.0f, 87.5f, 75.0f);
    turn();
    EXPECT_LT(first->hp, ample);
    EXPECT_LT(second->hp, ample);
    EXPECT_EQ(friendly->hp, ample);
    // Two enemies were struck, but the effects belong to the shell and not to each victim: one
    // burst and one flash.
    EXPECT_EQ(bursts, 1);
    EXPECT_EQ(flashes, std::vector<std::int32_t> { WeaponProjectile::flareScreenFlash });
    EXPECT_FLOAT_EQ(flareLightSeconds(), WeaponProjectile::flareLightSeconds);
    EXPECT_TRUE(projectileList().empty());
}

// The projectile starts within the liquid's column in both cases and only the direction of flight
// differs. Going up it flies on, going down it ends in the same turn.
TEST_F(AttackTest, ALiquidIsStruckOnlyFromAbove)
{
    struct Case {
        float aimY;
        bool struck;
    };
    const Case cases[] = { { 500.0f, false }, { -500.0f, true } };
    for (const Case& k : cases) {
        makeTerrain(8, 6, 3);
        terrain->createBlockAt(WATER, 3, 1, 1, 0, -1);
        ASSERT_TRUE(terrain->blockAt(3, 1, 1) != nullptr && terrain->blockAt(3, 1, 1)->isLiquid());
        WeaponProjectile* p = launch(0, nullptr, 1, { 175.0f, 60.0f, 75.0f });
        p->aimAt(175.0f, k.aimY, 75.0f);
        turn();
        EXPECT_EQ(projectileList().empty(), k.struck) << k.aimY;
        // Each case builds its own terrain, so the old one goes first, then the projectiles, and
        // then the deletions both have put off.
        terrain.reset();
        resetProjectileList();
        Object::runPendingDeletions();
    }
}

TEST_F(AttackTest, AProjectileLeavingTheGridIsRemovedWithoutDetonating)
{
    makeTerrain(8, 6, 3);
    auto weapon = readyWeapon(false, 1000.0f, 10.0f, 0);
    // Gives the weapon an area of effect, since the check at the end looks for the line that tells
    // of force applied to an area.
    weapon->aoe = 50.0f;
    WeaponProjectile* p = launch(0, weapon.get(), 1, { 25.0f, 137.5f, 75.0f });
    p->aimAt(-500.0f, 137.5f, 75.0f);
    LockstepCapture capture;
    // x 25, -15 (still cell 0: cells truncate towards zero), -55: removed on the third turn.
    runTurns(2);
    EXPECT_EQ(projectileList().size(), 1u);
    turn();
    EXPECT_TRUE(projectileList().empty());
    EXPECT_FALSE(hasLineStarting(capture.take(), ">> apply force to area"));
}

// The type picks the class, and a type without a class of its own, such as 99, falls back to the
// plain one. With a weapon the line reads ">> create projectile: 0, 7, 2", the 7 being the
// weapon's identifier; without one that part is missing. The lines are part of the lockstep log,
// so their number and text matter.
TEST_F(AttackTest, OnlyPlainProjectilesWriteTheirCreationLine)
{
    struct Case {
        std::int32_t type;
        const char* className;
        bool logged;
    };
    const Case cases[] = {
        { 0, "WeaponProjectile", true },
        { 15, "WeaponProjectile", true },
        { 16, "VerticalProjectile", false },
        { 20, "MIRVProjectile", false },
        { 21, "VerticalProjectile", false },
        { 99, "WeaponProjectile", true },
    };
    makeTerrain(4, 4, 3);
    auto weapon = readyWeapon(false, 1000.0f, 10.0f, 0);
    weapon->identifier = 7;
    for (const Case& k : cases) {
        // The cast is needed because a braced list in a range-based for must have elements of one
        // type, and a bare nullptr has its own.
        for (GameWeapon* w : { weapon.get(), static_cast<GameWeapon*>(nullptr) }) {
            LockstepCapture capture;
            std::unique_ptr<WeaponProjectile> p(createWeaponProjectile(terrain.get(), k.type, w, 2));
            EXPECT_EQ(p->getClassName(), k.className);
            const std::vector<std::string> lines = capture.take();
            const std::string expected = w != nullptr ? ">> create projectile: " + std::to_string(k.type) + ", 7, 2"
                                                      : ">> create projectile: " + std::to_string(k.type) + ", 2";
            EXPECT_EQ(!lines.empty() && lines.front() == expected, k.logged) << k.type;
            EXPECT_EQ(lines.size(), k.logged ? 1u : 0u) << k.type;
        }
    }
    // Creating a projectile does not enter it in the list. The unique_ptr above is therefore its
    // only owner here and may delete it.
    EXPECT_TRUE(projectileList().empty());
}

TEST_F(AttackTest, TheWobbleDrawsDeltaSignAndDurationPerComponent)
{
    makeTerrain(8, 6, 3);
    WeaponProjectile* p = launch(WeaponProjectile::TYPE_WOBBLING, nullptr, 1, { 75.0f, 175.0f, 75.0f });
    // Seeded after the launch, so that only the draws made by aimAt count. The same seed is set
    // again below to replay them.
    setSyncedRandomSeed(3);
    p->aimAt(375.0f, 175.0f, 75.0f);
    const std::array<float, 3> d = p->direction;
    setSyncedRandomSeed(3);
    // For each axis the order is amount, sign, duration; a swapped or extra draw would shift all
    // that follow. With a direction of 1, an amount of 0.2 and a negative sign, the component
    // swings between 0.8 and 1.2. The duration is rounded to whole turns: 0.41 seconds are 12.3
    // turns, so 12 turns or 0.4 seconds.
    for (std::size_t i = 0; i < 3; ++i) {
        const float amount = syncedRandomFloat(0.1f, 0.3f);
        const float delta = amount * syncedRandomSign();
        const float seconds = syncedRandomFloat(0.4f, 1.0f);
        Animation* wobble = defaultAnimator().findFieldAnimation(p, &p->direction[i], false);
        ASSERT_NE(wobble, nullptr) << i;
        EXPECT_EQ(wobble->endValue, d[i] + delta) << i;
        EXPECT_EQ(wobble->returnValue, d[i] - delta) << i;
        EXPECT_FLOAT_EQ(wobble->getDuration(), std::round(seconds * 30.0f) / 30.0f) << i;
    }
    EXPECT_TRUE(p->tumbling);
    runTurns(5);
    const float length = std::sqrt(
        p->direction[0] * p->direction[0] + p->direction[1] * p->direction[1] + p->direction[2] * p->direction[2]);
    // The three components are animated separately, which alone would change the length. The
    // direction must still be a unit vector after the turns, or the wobble would alter the speed.
    EXPECT_NEAR(length, 1.0f, 1e-5f);
}

TEST_F(AttackTest, AMIRVSplitsIntoFiveBombletsWhenItTurnsDownwards)
{
    makeTerrain(30, 8, 3);
    WeaponProjectile* mirv = launch(WeaponProjectile::TYPE_MIRV, nullptr, 1, { 100.0f, 200.0f, 75.0f });
    mirv->setVelocity(10.0f, 12.0f, 0.0f);
    int turns = 0;
    // The projectile pass alone, so that the split MIRV is not deleted before it is read.
    while (projectileList().size() == 1u && turns < 40) {
        ASSERT_GT(mirv->direction[1], 0.0f) << "split late at turn " << turns;
        // The turn of the split is not known in advance, so every pass gets its own seed, from
        // which the draws of the splitting pass can be repeated.
        setSyncedRandomSeed(100 + turns);
        updateProjectiles();
        ++turns;
    }
    // The split MIRV is still in the list at index 0, no longer flying, and the five bomblets
    // follow it.
    ASSERT_EQ(projectileList().size(), 6u);
    EXPECT_FALSE(mirv->isFlying());
    const std::array<float, 3> from { mirv->x, mirv->y, mirv->z };
    // The speed is kept per second, while the bomblets' velocities are worked out per turn, hence
    // the 30.
    const float s = mirv->speed / 30.0f;
    const std::array<float, 3> d = mirv->direction;
    // The counter was already raised after the splitting pass, so its seed is one lower. If the
    // pass with turns at 7 split the MIRV, it used seed 107 and turns is now 8.
    setSyncedRandomSeed(100 + turns - 1);
    for (std::size_t i = 1; i < 6; ++i) {
        const WeaponProjectile& bomblet = *projectileList()[i];
        EXPECT_EQ(bomblet.type, WeaponProjectile::TYPE_BOMBLET);
        EXPECT_TRUE(bomblet.ballistic);
        EXPECT_EQ(bomblet.launchPoint, from);
        const float r1 = syncedRandomFloat(-15.0f, 15.0f);
        const float r2 = syncedRandomFloat(-15.0f, 15.0f);
        const float r3 = syncedRandomFloat(-15.0f, 15.0f);
        // Each bomblet takes over the MIRV's velocity per turn plus a draw of up to 15 either way
        // on each axis, three draws per bomblet in the order x, y, z.
        const std::array<float, 3> v { d[0] * s + r1, d[1] * s + r2, d[2] * s + r3 };
        const float lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Already flown one step in the same pass, along its launch direction.
        const std::array<float, 3> moved { bomblet.x - from[0], bomblet.y - from[1], bomblet.z - from[2] };
        const float lm = std::sqrt(moved[0] * moved[0] + moved[1] * moved[1] + moved[2] * moved[2]);
        ASSERT_GT(lm, 0.0f);
        for (std::size_t a = 0; a < 3; ++a) {
            // Both vectors are divided by their lengths, so only the direction of the first step
            // is checked and not how far it went.
            EXPECT_NEAR(moved[a] / lm, v[a] / lv, 1e-4f) << i << " axis " << a;
        }
    }
}

TEST_F(AttackTest, AVerticalShellClimbsThenDropsOnItsFollowedCharacter)
{
    makeTerrain(10, 4, 3);
    TerrainNPC* target = fighter(2, 7, 1);
    WeaponProjectile* shell = launch(WeaponProjectile::TYPE_HOMING_DROP, nullptr, 1, { 75.0f, 100.0f, 75.0f });
    // The aimed point has no effect on the direction: the shell goes straight up, and the
    // character's id decides where it comes down.
    shell->aimAt(0.0f, 0.0f, 0.0f);
    shell->targetCharacterId = target->unitId;
    EXPECT_EQ(shell->direction, (std::array<float, 3> { 0.0f, 1.0f, 0.0f }));
    int turns = 0;
    // The shell climbs without drifting sideways until it is above the turning altitude. The limit
    // of 200 keeps a shell that never gets there from looping for ever, and the ASSERT after the
    // loop reports that case.
    while (shell->y <= VerticalProjectile::defaultTurnAltitude && turns < 200) {
        EXPECT_EQ(shell->x, 75.0f);
        turn();
        ++turns;
    }
    ASSERT_GT(shell->y, VerticalProjectile::defaultTurnAltitude);
    const std::array<float, 3> c = target->getCenterPosition();
    // In the turn that passes the altitude the shell is also moved over the target, off by at most
    // dropJitter on x and z, and pointed downwards.
    EXPECT_LE(std::fabs(shell->x - c[0]), VerticalProjectile::dropJitter);
    EXPECT_LE(std::fabs(shell->z - c[2]), VerticalProjectile::dropJitter);
    EXPECT_EQ(shell->direction, (std::array<float, 3> { 0.0f, -1.0f, 0.0f }));
    const float dropX = shell->x;
    turn();
    EXPECT_LT(shell->y, VerticalProjectile::defaultTurnAltitude);
    // The place is chosen once: the fall keeps the x it was given.
    EXPECT_EQ(shell->x, dropX);
}

// Both cases leave a direction of length zero, one because start and aim are the same point, the
// other because the velocity is zero. The direction must stay finite, and a single turn removes
// the projectile, even one that passes through things.
TEST_F(AttackTest, AProjectileWithoutADirectionEndsAtItsNextUpdate)
{
    struct Case {
        const char* name;
        bool passesThrough;
        bool zeroVelocity;
    };
    // Before: the direction was 0 / 0 and the projectile flew on for ever with a NaN position.
    const Case cases[] = { { "aimed at itself, passing through", true, false }, { "zero velocity", false, true } };
    makeTerrain(8, 6, 3);
    for (const Case& k : cases) {
        auto weapon = readyWeapon(false, 1000.0f, 10.0f, 0);
        weapon->impactFlag = k.passesThrough;
        WeaponProjectile* p = launch(0, weapon.get(), 1, { 175.0f, 175.0f, 75.0f });
        if (k.zeroVelocity) {
            p->setVelocity(0.0f, 0.0f, 0.0f);
        } else {
            p->aimAt(175.0f, 175.0f, 75.0f);
        }
        EXPECT_TRUE(finite(p->direction)) << k.name;
        turn();
        EXPECT_TRUE(projectileList().empty()) << k.name;
        resetProjectileList();
        Object::runPendingDeletions();
    }
}

// Unlike a plain projectile without a direction, a ballistic one must not end here: it hangs at y
// 375 for one turn, and gravity then gives it a downward direction again. Dividing by the step's
// length of 0 would have left NaN in the direction and the position.
TEST_F(AttackTest, ABallisticStepOfLengthZeroKeepsAZeroDirectionAndFallsOn)
{
    makeTerrain(8, 12, 3);
    WeaponProjectile* p = launch(0, nullptr, 1, { 175.0f, 375.0f, 75.0f });
    p->ballistic = true;
    // 1.5 up a turn: gravity takes it all, the first step has length 0.
    p->setVelocity(0.0f, 1.5f, 0.0f);
    turn();
    EXPECT_EQ(p->direction, (std::array<float, 3> { 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ(p->y, 375.0f);
    runTurns(3);
    EXPECT_TRUE(finite(p->direction));
    EXPECT_TRUE(std::isfinite(p->y));
    EXPECT_LT(p->y, 375.0f);
}

TEST_F(AttackTest, APassThroughProjectileHoldsOnlyOnAnEnemyBlock)
{
    struct Case {
        std::int32_t blockTeam;
        bool holds;
    };
    // An enemy block is struck every turn until it is gone; a neutral or own block would hold
    // the projectile for ever, so it ends there.
    const Case cases[] = { { 2, true }, { 1, false }, { 0, false } };
    for (const Case& k : cases) {
        makeTerrain(8, 6, 3);
        terrain->createBlockAt(ROCK, 3, 1, 1, k.blockTeam, -1);
        Block* block = terrain->blockAt(3, 1, 1);
        ASSERT_NE(block, nullptr);
        // Far more hit points than four strikes take, so the block is still there when it is
        // struck again.
        block->maxHp = 1e6f;
        block->hp = 1e6f;
        auto flame = readyWeapon(false, 1000.0f, 10.0f, 0);
        flame->impactFlag = true;
        WeaponProjectile* p = launch(0, flame.get(), 1, { 175.0f, 75.0f, 75.0f });
        p->aimAt(500.0f, 75.0f, 75.0f);
        runTurns(3);
        EXPECT_EQ(!projectileList().empty(), k.holds) << k.blockTeam;
        if (k.holds) {
            // The block must lose hit points again in the fourth turn, which shows that the held
            // projectile strikes repeatedly and not just on arrival. Its x stays at 175 all the
            // while.
            const float after3 = block->hp;
            EXPECT_LT(after3, 1e6f);
            turn();
            EXPECT_LT(block->hp, after3);
            EXPECT_EQ(p->x, 175.0f);
        }
        terrain.reset();
        resetProjectileList();
        Object::runPendingDeletions();
        deleteDeferredBlocks();
    }
}

// Unlike the bare creation function, the hook also puts the projectile in the list and makes the
// terrain its parent. The caller sees only the turret's interface, so the test looks at the list
// entry to check that setVelocityFlight switches on ballistic flight.
TEST_F(AttackTest, TheTurretsHookMakesProjectilesInTheTerrain)
{
    makeTerrain(8, 6, 3);
    installProjectileHooks();
    ITurretProjectile* shot = turretHooks().createWeaponProjectile(terrain.get(), 0, nullptr, 1);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(projectileList().size(), 1u);
    EXPECT_EQ(projectileList().front()->getParent(), terrain.get());
    shot->setVelocityFlight(true);
    EXPECT_TRUE(projectileList().front()->ballistic);
}
