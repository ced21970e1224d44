/*
 * Builds small terrains, puts computer-moved characters on them and checks how they walk, fall,
 * face, obey orders, choose weapons and react to hits. A test usually triggers one behaviour,
 * through a direct call, a single tick or a run of turns, and then reads the character's public
 * state. Cells are 50 units wide, so the centre of cell n lies at 50n + 25, which is where most
 * expected positions and distances come from. Tests that rebuild the terrain for each row drop it
 * and run the pending deletions before the next one. The synced random counter is shared state, so
 * draws are compared as differences.
 */
#include "tests/game/units/CharacterFixture.h"

#include "game/units/NPCAI.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::int32_t TOP = FaceIndex::top;

// Ticks the terrain until the character stops walking or the turns run out.
int walkUntilIdle(CharacterTest& test, TerrainNPC* npc, int maxTurns)
{
    // The state is checked before each turn, so a character that is not walking costs no turn and
    // gives 0.
    for (int i = 0; i < maxTurns; ++i) {
        if (npc->characterState() != TerrainCharacter::STATE_WALKING) {
            return i;
        }
        test.turns(1);
    }
    // Also returned when the walk ends in the very last turn, because the state is not looked at
    // again. Callers have to check the state themselves.
    return maxTurns;
}

} // namespace

TEST_F(CharacterTest, TheWalkingSpeedFollowsFrameRateSlowSurfaceAndHovering)
{
    struct Case {
        const char* what;
        int fps;
        bool slowed;
        float moveSpeed;
        std::int8_t speedPercent;
        bool hovering;
        float perFrame;
    };
    // The speed is given per frame at 30 frames a second, so 60 halves it: 2.5 x 30 / 60 = 1.25.
    // Slowing leaves 0.4 of it: 2.5 becomes 1.0, while 1.0 would become 0.4 and is raised to 0.5.
    // The -50 percent face halves 2.5 to 1.25, unless the character hovers.
    const Case cases[] = {
        { "default at 30", 30, false, 2.5f, 0, false, 2.5f },
        { "default at 60", 60, false, 2.5f, 0, false, 1.25f },
        { "slowed", 30, true, 2.5f, 0, false, 1.0f },
        { "slowed never below half a unit", 30, true, 1.0f, 0, false, 0.5f },
        { "a face of -50 percent", 30, false, 2.5f, -50, false, 1.25f },
        { "hovering over it", 30, false, 2.5f, -50, true, 2.5f },
    };
    for (const Case& k : cases) {
        resetAll();
        setFrameRate(k.fps);
        makeTerrain(12, 3, 3);
        // Only the start block's top gets the percentage, so the character must be standing on
        // that face when the tick is taken.
        terrain->blockAt(0, 0, 1)->getFace(TOP)->speedPercent = k.speedPercent;
        TerrainNPC* npc = standingNpc(1, 0, 0, 1);
        npc->moveSpeed = k.moveSpeed;
        npc->hovering = k.hovering ? 1 : 0;
        ASSERT_TRUE(npc->moveToCell(10, 0, 1, TOP, false)) << k.what;
        // The attachment to the first point left the start face; stand on it again.
        npc->attachToBlockFace(TOP, 0, 0, 1);
        if (k.slowed) {
            npc->slow(10.0f);
        }
        // Exactly one tick on a fresh path, so the distance travelled is the step of a single
        // frame. The goal ten cells away is too far to cut that step short.
        npc->tick();
        EXPECT_FLOAT_EQ(npc->getMovePath()->getTravelled(), k.perFrame) << k.what;
        terrain.reset();
        Object::runPendingDeletions();
    }
}

TEST_F(CharacterTest, AWalkOverTheFloorEndsIdleOnTheDestinationTop)
{
    makeTerrain(8, 3, 3);
    TerrainNPC* npc = standingNpc(1, 0, 0, 1);
    ASSERT_TRUE(npc->moveToCell(6, 0, 1, TOP, false));
    EXPECT_EQ(npc->characterState(), TerrainCharacter::STATE_WALKING);
    EXPECT_TRUE(npc->hasDestination());
    // Six cells are 300 units, about 120 turns at 2.5 a turn, so 400 leaves ample room. The
    // returned count is ignored, as the state below tells whether the walk ended.
    walkUntilIdle(*this, npc, 400);
    EXPECT_EQ(npc->characterState(), ITerrainCharacter::STATE_IDLE);
    EXPECT_EQ(npc->getAttachedBlockCoords(), (std::array<float, 3> { 6.0f, 0.0f, 1.0f }));
    EXPECT_EQ(npc->getAttachedFaceIndex(), TOP);
    // On the path's point of the top face, which stands a unit above it.
    EXPECT_NEAR(npc->x, 325.0f, 1.0f);
    // The lowest layer's top is at 50, plus the one unit. The x above is the centre of cell 6: 6 x
    // 50 + 25 = 325.
    EXPECT_NEAR(npc->y, 51.0f, 0.01f);
}

TEST_F(CharacterTest, AWalkUpAWallClimbsItsSideAndEndsOnItsTop)
{
    // A wall three blocks high at x = 3 across the floor.
    std::vector<std::array<std::int32_t, 3>> wall;
    // The wall fills the whole depth of the terrain, so the character cannot walk around it and
    // has to climb.
    for (std::int32_t yy = 1; yy <= 3; ++yy) {
        for (std::int32_t zz = 0; zz < 3; ++zz) {
            wall.push_back({ 3, yy, zz });
        }
    }
    makeTerrain(6, 6, 3, wall);
    TerrainNPC* npc = standingNpc(1, 0, 0, 1);
    ASSERT_TRUE(npc->moveToCell(3, 3, 1, TOP, false));
    bool climbed = false;
    for (int i = 0; i < 600 && npc->characterState() == TerrainCharacter::STATE_WALKING; ++i) {
        turns(1);
        // Collected turn by turn, because at the end the character is on a top face again and the
        // climb can no longer be seen.
        climbed = climbed || npc->isOnBlockSide();
    }
    EXPECT_TRUE(climbed);
    EXPECT_EQ(npc->characterState(), ITerrainCharacter::STATE_IDLE);
    EXPECT_EQ(npc->getAttachedBlockCoords(), (std::array<float, 3> { 3.0f, 3.0f, 1.0f }));
    // The top of the block in layer 3 is at 4 x 50 = 200, and the character stands one unit above
    // it.
    EXPECT_NEAR(npc->y, 201.0f, 0.01f);
}

// An order to the cell already occupied counts as accepted and returns true, but leaves a finished
// path and no walking state.
TEST_F(CharacterTest, AWalkToTheCellItStandsOnEndsAtOnceIdle)
{
    makeTerrain(4, 3, 4);
    TerrainNPC* npc = standingNpc(1, 1, 0, 1);
    EXPECT_TRUE(npc->moveToCell(1, 0, 1, TOP, false));
    EXPECT_EQ(npc->characterState(), ITerrainCharacter::STATE_IDLE);
    EXPECT_TRUE(npc->getMovePath()->isFinished());
}

TEST_F(CharacterTest, AWalkIsRefusedOutsideTheGridWhileKnockedBackOrDead)
{
    makeTerrain(4, 3, 4);
    TerrainNPC* npc = standingNpc(1, 1, 0, 1);
    // Cell 9 lies outside a grid four cells wide. The refusal must not leave a destination behind.
    EXPECT_FALSE(npc->moveToCell(9, 0, 1, TOP, false));
    EXPECT_FALSE(npc->hasDestination());
    npc->knockedBack = 1;
    EXPECT_FALSE(npc->moveToCell(2, 0, 1, TOP, false));
    // Cleared before the next check, so that the last refusal can come only from the dead flag.
    npc->knockedBack = 0;
    npc->dead = 1;
    EXPECT_FALSE(npc->moveToCell(2, 0, 1, TOP, false));
}

// Support is checked in the character's own tick, not when the block is removed. An unsupported
// character becomes knocked back and airborne together, while either exemption keeps both from
// happening.
TEST_F(CharacterTest, LosingTheBlockUnderfootStartsAFallUnlessFreeOrImmovable)
{
    struct Case {
        const char* what;
        std::int32_t groundMode;
        bool immovable;
        bool falls;
    };
    // One exemption is switched on at a time, so each is shown to be enough alone.
    const Case cases[] = {
        { "ordinary", 0, false, true },
        { "needs no support", TerrainNPC::GROUND_FREE, false, false },
        { "immovable", 0, true, false },
    };
    for (const Case& k : cases) {
        resetAll();
        makeTerrain(4, 4, 4, { { 1, 1, 1 } });
        TerrainNPC* npc = standingNpc(1, 1, 1, 1);
        npc->groundMode = k.groundMode;
        npc->immovable = k.immovable ? 1 : 0;
        terrain->removeBlockAt(1, 1, 1);
        npc->tick();
        EXPECT_EQ(npc->isKnockedBack(), k.falls) << k.what;
        EXPECT_EQ(npc->characterState() == TerrainCharacter::STATE_AIRBORNE, k.falls) << k.what;
        terrain.reset();
        Object::runPendingDeletions();
    }
}

TEST_F(CharacterTest, AFallingCharacterLandsIdleOnTheBlockBelow)
{
    makeTerrain(4, 6, 4, { { 1, 3, 1 } });
    TerrainNPC* npc = standingNpc(1, 1, 3, 1);
    terrain->removeBlockAt(1, 3, 1);
    // The turns have to cover noticing the loss, falling from layer 3 to layer 0 and landing.
    // Anything left over is spent standing idle.
    turns(200);
    EXPECT_FALSE(npc->isKnockedBack());
    EXPECT_EQ(npc->characterState(), ITerrainCharacter::STATE_IDLE);
    EXPECT_EQ(npc->getAttachedBlockCoords(), (std::array<float, 3> { 1.0f, 0.0f, 1.0f }));
}

// Standing on layer 0, the character fills the cell in layer 1, which is where the water goes. One
// tick re-attaches it to the new block without a fall or a change from idle.
TEST_F(CharacterTest, AWaterBlockPlacedInTheCharactersCellLiftsItOntoTheColumnsTop)
{
    makeTerrain(4, 5, 4);
    TerrainNPC* npc = standingNpc(1, 1, 0, 1);
    terrain->createBlockAt(WATER, 1, 1, 1, 0, -1);
    npc->tick();
    EXPECT_EQ(npc->getAttachedBlockCoords(), (std::array<float, 3> { 1.0f, 1.0f, 1.0f }));
    EXPECT_EQ(npc->characterState(), ITerrainCharacter::STATE_IDLE);
}

TEST_F(CharacterTest, ACharacterBelowTheGridIsRemoved)
{
    makeTerrain(4, 3, 4);
    TerrainNPC* npc = standingNpc(1, 1, 0, 1);
    // Without need of support the character does not start to fall, so the removal comes from its
    // height alone.
    npc->groundMode = TerrainNPC::GROUND_FREE;
    npc->setCharacterPosition(75.0f, -10.0f, 75.0f);
    npc->tick();
    // Read before any pending deletions are run, while the pointer still refers to a live object.
    EXPECT_TRUE(npc->isDestroyed());
}

TEST_F(CharacterTest, TheDesiredFacingTurnsTheShortWay)
{
    struct Case {
        float facing;
        float heading;
        float desired;
    };
    // The desired angle may leave the range 0 to 360 so that turning straight towards it takes the
    // short way. From 10 to 350 is 20 degrees back, giving -10 instead of a turn of 340; from 350
    // to 10 gives 370.
    const Case cases[] = { { 10.0f, 350.0f, -10.0f }, { 350.0f, 10.0f, 370.0f }, { 90.0f, 180.0f, 180.0f } };
    makeTerrain(30, 3, 30);
    for (const Case& k : cases) {
        TerrainNPC* npc = standingNpc(1, 15, 0, 15);
        npc->setRotation(0.0f, k.facing, 0.0f);
        npc->setState(static_cast<int16_t>(TerrainCharacter::STATE_ATTACKING));
        // A target cell 10 cells away in the heading.
        const float radians = k.heading / 57.29578f;
        // Heading 0 points to lower z and 90 to higher x. Rounding to whole cells bends the
        // heading: 350 degrees lands on cell (13, 5), two across and ten along, which is really
        // about 348.7. That is why the check allows 3 degrees.
        npc->attackTargetCell = { std::round(15.0f + 10.0f * std::sin(radians)), 0.0f,
            std::round(15.0f - 10.0f * std::cos(radians)) };
        npc->updateFacingTarget();
        EXPECT_NEAR(npc->desiredFacing, k.desired, 3.0f) << k.facing << " to " << k.heading;
        npc->destroy(true);
    }
}

TEST_F(CharacterTest, ModeOrdersSetTheAiModes)
{
    struct Case {
        std::int32_t code;
        std::int32_t mode;
    };
    // The modes do not follow the order of the codes, so each pair is spelled out. The same
    // character takes all of them, each order replacing the mode set by the one before.
    const Case cases[] = { { 29, 14 }, { 30, 10 }, { 31, 15 }, { 32, 16 } };
    makeTerrain(3, 3, 3);
    TerrainNPC* npc = standingNpc(1, 1, 0, 1);
    for (const Case& k : cases) {
        UnitOrder order;
        order.code = k.code;
        EXPECT_TRUE(npc->handleOrder(order));
        EXPECT_EQ(npc->getAi()->mode, k.mode) << k.code;
    }
    UnitOrder other;
    other.code = 33;
    // A code outside the table is reported as not handled.
    EXPECT_FALSE(npc->handleOrder(other));
}

TEST_F(CharacterTest, ATargetOrderShowsItsMarkerOnlyForTheLocalCommander)
{
    makeTerrain(4, 3, 4);
    CountingCommander& local = addCommander(1);
    CountingCommander& remote = addCommander(2);
    // Markers depend on this global: both units obey their orders, but only the one whose
    // commander is the local one leaves a marker.
    localCommander = &local;
    TerrainNPC* mine = standingNpc(1, 0, 0, 0);
    mine->commander = &local;
    TerrainNPC* theirs = standingNpc(2, 3, 0, 3);
    theirs->commander = &remote;
    UnitOrder order;
    order.code = 17;
    order.face = TOP;
    EXPECT_TRUE(mine->handleBlockOrder(order, terrain->blockAt(2, 0, 2)));
    EXPECT_TRUE(theirs->handleBlockOrder(order, terrain->blockAt(1, 0, 1)));
    EXPECT_EQ(mine->getAi()->mode, TerrainNPC::AI_MODE_ATTACK_TARGET);
    EXPECT_EQ(theirs->getAi()->targetBlockId, terrain->blockAt(1, 0, 1)->id);
    // Compares the whole list, so the remote unit's order must have added nothing.
    EXPECT_EQ(terrain->markers, (std::vector<std::string> { "face 3 2 0 2 0 unit_action_marker beep5.wav" }));
    // The same order code works with a unit as its target, and the AI then stores that unit's id
    // instead of a block's.
    EXPECT_TRUE(mine->handleUnitOrder(order, theirs));
    EXPECT_EQ(mine->getAi()->targetUnitId, theirs->unitId);
    EXPECT_EQ(terrain->markers.back(), formatString("unit 3 %d unit_action_marker beep5.wav", theirs->unitId));
    order.code = 18;
    // The neighbouring code is refused by the block handler, even with a valid block.
    EXPECT_FALSE(mine->handleBlockOrder(order, terrain->blockAt(2, 0, 2)));
}

// selectWeapon decides anew at each call from where the character stands. On a block side the
// ranged weapon is passed over: the default weapon serves as long as there is no melee weapon, and
// the melee weapon wins once there is one.
TEST_F(CharacterTest, AClimberFightsHandToHand)
{
    makeTerrain(4, 4, 4, { { 1, 1, 1 } });
    TerrainNPC* npc = standingNpc(1, 0, 0, 1);
    npc->rangedWeapon = weaponOf(npc->unitId, 1, false);
    npc->defaultWeapon = weaponOf(npc->unitId, 1, false);
    npc->currentWeapon = npc->rangedWeapon.get();
    EXPECT_EQ(npc->selectWeapon(), npc->rangedWeapon.get());
    npc->attachToBlockFace(FaceIndex::minusX, 1, 1, 1);
    EXPECT_EQ(npc->selectWeapon(), npc->defaultWeapon.get());
    npc->meleeWeapon = weaponOf(npc->unitId, 1, true);
    EXPECT_EQ(npc->selectWeapon(), npc->meleeWeapon.get());
}

TEST_F(CharacterTest, HeightAdvantageExtendsTheReach)
{
    struct Case {
        float below;
        float horizontal;
        bool reaches;
    };
    // Range 300 from a firing point at the standing cell's centre (y 75): a tenth of the range
    // per block below, so 100 below reaches 360, 250 below 450, and 1000 below at most 600.
    auto across = [](float reach, float below) { return std::sqrt(reach * reach - below * below); };
    // Each pair probes one unit either side of the limit: 300 x (1 + 0.1 x 100 / 50) = 360 and 300
    // x 1.5 = 450. For 1000 below the formula would give 900, but the cap of 600 makes even a
    // target straight down too far. across turns the slanted reach into its level part.
    const Case cases[] = {
        { 0.0f, 299.0f, true },
        { 0.0f, 301.0f, false },
        { 100.0f, across(359.0f, 100.0f), true },
        { 100.0f, across(361.0f, 100.0f), false },
        { 250.0f, across(449.0f, 250.0f), true },
        { 250.0f, across(451.0f, 250.0f), false },
        { 1000.0f, 0.0f, false },
    };
    makeTerrain(3, 3, 3);
    TerrainNPC* npc = standingNpc(1, 1, 0, 1);
    auto weapon = weaponOf(npc->unitId, 1, false);
    weapon->range = 300.0f;
    for (const Case& k : cases) {
        EXPECT_EQ(npc->canWeaponReach(weapon.get(), 75.0f + k.horizontal, 75.0f - k.below, 75.0f), k.reaches)
            << k.below << " below, " << k.horizontal << " across";
    }
    auto melee = weaponOf(npc->unitId, 1, true);
    EXPECT_TRUE(npc->canWeaponReach(melee.get(), 75.0f + 100.0f, npc->getCenterPosition()[1], 75.0f));
    // The melee limit is inclusive: 100 units reach, 101 do not. The target is kept at the height
    // of the character's centre, so only the level distance counts.
    EXPECT_FALSE(npc->canWeaponReach(melee.get(), 75.0f + 101.0f, npc->getCenterPosition()[1], 75.0f));
    npc->detachFromBlockFace();
    // A character attached to no face cannot strike hand to hand, however near the point is.
    EXPECT_FALSE(npc->canWeaponReach(melee.get(), 75.0f, 75.0f, 75.0f));
}

TEST_F(CharacterTest, ACamouflagedEnemyIsAttackedOnlyWithinItsDistanceOrByADetector)
{
    makeTerrain(30, 3, 3);
    TerrainNPC* shooter = standingNpc(1, 0, 0, 1);
    TerrainNPC* hidden = standingNpc(2, 5, 0, 1);
    shooter->rangedWeapon = weaponOf(shooter->unitId, 1, false);
    // Larger than any distance used here, so the weapon's reach never causes a refusal.
    shooter->rangedWeapon->range = 2000.0f;
    shooter->currentWeapon = shooter->rangedWeapon.get();
    hidden->camouflageDistance = 300.0f;
    hidden->revealed = 0;
    shooter->setAttackTargetUnit(hidden);
    shooter->followTargetUnit(hidden);
    EXPECT_TRUE(shooter->canAttackTarget());
    // Now 20 cells or 1000 units away, beyond the camouflage distance of 300; before it was 5
    // cells or 250, which is inside.
    standOn(*hidden, 20, 0, 1);
    EXPECT_FALSE(shooter->canAttackTarget());
    shooter->detectsCamouflage = 1;
    EXPECT_TRUE(shooter->canAttackTarget());
    // A friend is no target.
    hidden->team = 1;
    // The shooter still detects camouflage, so this refusal is due to the team alone.
    EXPECT_FALSE(shooter->canAttackTarget());
}

TEST_F(CharacterTest, AFollowedUnitThatIsRemovedIsDroppedAndTheWalkEnds)
{
    makeTerrain(8, 3, 3);
    TerrainNPC* follower = standingNpc(1, 0, 0, 1);
    TerrainNPC* leader = standingNpc(2, 6, 0, 1);
    follower->followTargetUnit(leader);
    ASSERT_TRUE(follower->moveToCell(6, 0, 1, TOP, false));
    leader->destroy(true);
    // Checked before the deletions are run: the follower must let go as soon as the leader is
    // destroyed, or it would keep a pointer to an object about to be deleted.
    EXPECT_EQ(follower->getTargetUnit(), nullptr);
    EXPECT_FALSE(follower->hasDestination());
    Object::runPendingDeletions();
    // Asked again after the leader is really gone, which must not bring the old target back.
    EXPECT_EQ(follower->getTargetUnit(), nullptr);
}

TEST_F(CharacterTest, AMeleeFighterThatDiesReleasesTheOpponentItHeld)
{
    makeTerrain(4, 3, 4);
    TerrainNPC* fighter = standingNpc(1, 1, 0, 1);
    TerrainNPC* shooter = standingNpc(2, 2, 0, 1);
    fighter->meleeWeapon = weaponOf(fighter->unitId, 1, true);
    fighter->currentWeapon = fighter->meleeWeapon.get();
    shooter->rangedWeapon = weaponOf(shooter->unitId, 2, false);
    shooter->currentWeapon = shooter->rangedWeapon.get();
    fighter->setAttackTargetUnit(shooter);
    fighter->followTargetUnit(shooter);
    fighter->setState(static_cast<int16_t>(TerrainCharacter::STATE_ATTACKING));
    shooter->setState(static_cast<int16_t>(TerrainCharacter::STATE_ATTACKING));
    // The tie is one-sided. Both are marked as engaged, but only the fighter records an opponent;
    // the shooter keeps -1 and is merely turned round to target the fighter.
    fighter->engageMelee(shooter);
    EXPECT_EQ(fighter->meleeOpponentId, shooter->unitId);
    EXPECT_EQ(fighter->meleeEngaged, 1);
    EXPECT_EQ(shooter->meleeEngaged, 1);
    EXPECT_EQ(shooter->meleeOpponentId, -1);
    EXPECT_EQ(shooter->getTargetUnit(), fighter);
    EXPECT_EQ(shooter->attackTargetId, fighter->unitId);
    // Engaged, the shooter holds a melee weapon when it has one.
    shooter->meleeWeapon = weaponOf(shooter->unitId, 2, true);
    EXPECT_EQ(shooter->selectWeapon(), shooter->meleeWeapon.get());
    // The death has to undo what the engagement did to the other side: flag, followed unit, attack
    // target and state. Otherwise the shooter would stay bound to a dead opponent.
    fighter->die();
    EXPECT_EQ(shooter->meleeEngaged, 0);
    EXPECT_EQ(shooter->getTargetUnit(), nullptr);
    EXPECT_FALSE(shooter->hasAttackTarget());
    EXPECT_EQ(shooter->characterState(), ITerrainCharacter::STATE_IDLE);
}

TEST_F(CharacterTest, AShooterAFighterLockedOntoAnswersThatFighter)
{
    makeTerrain(4, 3, 4);
    TerrainNPC* fighter = standingNpc(1, 1, 0, 1);
    TerrainNPC* shooter = standingNpc(2, 2, 0, 1);
    // Only the fighter's side is set, without engageMelee. The shooter therefore has to find out
    // for itself who has locked onto it.
    fighter->meleeOpponentId = shooter->unitId;
    fighter->setState(static_cast<int16_t>(TerrainCharacter::STATE_ATTACKING));
    shooter->setState(static_cast<int16_t>(TerrainCharacter::STATE_ATTACKING));
    shooter->findMeleeOpponent();
    EXPECT_EQ(shooter->meleeEngaged, 1);
    EXPECT_EQ(shooter->getTargetUnit(), fighter);
    EXPECT_EQ(shooter->attackTargetId, fighter->unitId);
}

TEST_F(CharacterTest, WeaponBorneEffectsDrawInOrderAndPowerKnocksBack)
{
    makeTerrain(4, 3, 4);
    TerrainNPC* npc = standingNpc(1, 1, 0, 1);
    auto weapon = weaponOf(-1, -1, false);
    weapon->stunChance = 1.0f;
    weapon->slowChance = 1.0f;
    weapon->poisonChance = 1.0f;
    weapon->power = 0.5f;
    // Chances of 1 make the effects certain, yet each still costs a draw, three in all. The count
    // is taken around the first hit only.
    const std::int32_t before = syncedRandomCount();
    npc->takeWeaponHit(weapon.get(), 1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(syncedRandomCount(), before + 3);
    EXPECT_FLOAT_EQ(npc->stunTime, 5.0f);
    EXPECT_FLOAT_EQ(npc->slowTime, 5.0f);
    EXPECT_FLOAT_EQ(npc->poisonTime, 5.0f);
    // Power equal to the resistance: no knock-back.
    EXPECT_FALSE(npc->isKnockedBack());
    // Now above the resistance of 0.5, but the next hit has no direction and so still throws
    // nobody.
    weapon->power = 1.5f;
    npc->takeWeaponHit(weapon.get(), 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(npc->isKnockedBack());
    npc->takeWeaponHit(weapon.get(), 1.0f, 2.0f, 0.0f, 0.0f);
    EXPECT_TRUE(npc->isKnockedBack());
    // The push was along x only; the upward 12.5 is added by the knock-back itself, and z stays 0.
    EXPECT_EQ(npc->getKnockBackVelocity(), (std::array<float, 3> { 10.0f, 12.5f, 0.0f }));
}

TEST_F(CharacterTest, AKnockBackDropsTheTargetAndTheWalk)
{
    makeTerrain(8, 3, 3);
    TerrainNPC* npc = standingNpc(1, 0, 0, 1);
    // Target and walk are both given first, so that their loss can be seen afterwards.
    npc->setAttackTargetCell(3, 0, 1);
    ASSERT_TRUE(npc->moveToCell(6, 0, 1, TOP, false));
    npc->knockBack(true, 1.0f, 1.0f, 0.0f);
    EXPECT_FALSE(npc->hasAttackTarget());
    EXPECT_FALSE(npc->hasDestination());
    EXPECT_EQ(npc->characterState(), TerrainCharacter::STATE_AIRBORNE);
}

TEST_F(CharacterTest, AStuckPartialPathWidensTheSearchThenGivesUp)
{
    // The destination's top is covered by a pillar: the path ends short of it, no closer than
    // the walker standing beside it already is.
    makeTerrain(8, 7, 7, { { 5, 1, 3 }, { 5, 2, 3 }, { 5, 3, 3 }, { 5, 4, 3 } });
    TerrainNPC* walker = standingNpc(1, 4, 0, 3);
    // A starting cap unlike any of the widened ones, so that the saved value can be told apart
    // from them.
    walker->getMovePath()->iterationCap = 50;
    // What is expected after each repeated order. The rows build on one another with the same
    // walker, so unlike the other tables they cannot be reordered or run singly.
    struct Step {
        std::int32_t cap;
        bool widened;
        std::int32_t state;
    };
    // The cap goes from 50 to 1000 and then to 5000 while the walker keeps trying. The third stuck
    // attempt gives up: the cap drops to 200, the flag is set and the walker stays idle, also on
    // further attempts.
    const Step steps[] = {
        { 1000, false, TerrainCharacter::STATE_WALKING },
        { 5000, false, TerrainCharacter::STATE_WALKING },
        { 200, true, ITerrainCharacter::STATE_IDLE },
        { 200, true, ITerrainCharacter::STATE_IDLE },
    };
    for (const Step& step : steps) {
        // Returns true even when the walker gives up, so success here does not mean that it is
        // walking.
        EXPECT_TRUE(walker->moveToCell(5, 0, 3, TOP, false));
        ASSERT_TRUE(walker->getMovePath()->isPartial());
        // The first cap is saved once and must survive the later steps; saving again would
        // overwrite 50 with 1000.
        EXPECT_EQ(walker->savedSearchCap, 50);
        EXPECT_EQ(walker->getMovePath()->iterationCap, step.cap);
        EXPECT_EQ(walker->searchWidened != 0, step.widened);
        EXPECT_EQ(walker->characterState(), step.state);
    }
    // A block order restores the first cap: the AI's walk that follows the order, stuck as
    // before, widens again from it (the first step, not a give-up at 200).
    UnitOrder order;
    order.code = 16;
    walker->handleBlockOrder(order, terrain->blockAt(5, 0, 3));
    EXPECT_EQ(walker->getMovePath()->iterationCap, 1000);
    EXPECT_EQ(walker->savedSearchCap, 50);
    EXPECT_EQ(walker->searchWidened, 0);
}
