/*
 * Puts units on small floors, sets the state of their NPCAI by hand and checks what one think, or
 * a single step of it, leaves behind: mode, search range, destination cell, attack target. The
 * fixture's helpers arm the units and wind the synchronised random generator back, so that a test
 * can repeat the draws a think made and compare the outcome. Parameterised suites hold one row per
 * case, while plain tests cover sequences and ties. Fakes stand in for pickups and for a hero with
 * one ability. A test that rewinds the generator has to wind it forward again before the next
 * think, or the later draws would repeat.
 */
#include "game/units/NPCAI.h"

#include "game/data/HeroAbilityObject.h"
#include "game/units/NPCHero.h"
#include "game/world/ITerrainPickup.h"
#include "tests/game/units/CharacterFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Six cells, since a cell is 50 units wide in these tests: the pickup at x 325 is expected at cell
// 6.
constexpr float RANGE = 300.0f;
// A wall block: filed in the terrain's block lists by team.
constexpr int32_t WALL = 54;

// An AI whose offset draw the tests may call.
class OpenAI : public NPCAI {
public:
    using NPCAI::drawFollowOffset;
    using NPCAI::NPCAI;
};

// The position is in world units, not cells. The taken flag can be flipped between two thinks, so
// one test can watch the choice move on to another pickup.
class FakePickup : public ITerrainPickup {
public:
    FakePickup(std::array<float, 3> at, bool isTakenNow)
        : position(at)
        , taken(isTakenNow)
    {
    }
    std::array<float, 3> pickupPosition() const override { return position; }
    bool isTaken() const override { return taken; }
    float pickupRadius() const override { return 25.0f; }
    std::array<float, 3> position;
    bool taken;
};

// A hero with one ability that notes its uses and answers with `accepts`.
class FakeHero : public NPCHero {
public:
    FakeHero(Terrain* owner)
        : NPCHero(owner, 1)
        , ability(1)
    {
        // The kind is set by hand next to the base constructor's arguments, as the tests create
        // this hero directly with new.
        characterKind = heroKindCode;
        // Four cells of 50: in the ability cases a target 3 cells off (150) is in range and one 6
        // cells off (300) is not.
        ability.targetRange = 200.0f;
        // The cases for points lie on both sides of this number: with 2.0 points the ability goes
        // unused, with exactly 3.0 it is used.
        ability.coolDownDuration = 3.0f;
    }
    // Only type 1 exists, so a test has to set abilityType to 1 for the hero to find its ability.
    HeroAbilityObject* findAbility(int32_t type) override { return type == 1 ? &ability : nullptr; }
    // A use is noted before the answer is given, so refused uses appear in the list too. A missing
    // face or target is written as -1, and "other" would show that the AI passed an ability that
    // is not this hero's.
    bool useAbility(HeroAbilityObject* used, BlockFace* face, TerrainCharacter* target) override
    {
        uses.push_back(formatString("%s face %d target %d", used == &ability ? "ability" : "other",
            face != nullptr ? face->index : -1, target != nullptr ? target->unitId : -1));
        return accepts;
    }
    HeroAbilityObject ability;
    std::vector<std::string> uses;
    bool accepts = true;
};

// The last value is a ranged weapon whose range is 0, which lets a test tell having a ranged
// weapon from being able to engage with it.
enum class Arms { none, melee, ranged, rangedWithoutReach };

class NPCAITest : public CharacterTest {
public:
    TerrainNPC* armed(int32_t team, int32_t x, int32_t z, Arms arms)
    {
        TerrainNPC* npc = standingNpc(team, x, 0, z);
        arm(*npc, arms);
        return npc;
    }
    // Can be called again on the same unit to swap its weapon. It never takes away the weapon of
    // the other sort, and with none it leaves the unit as it is.
    static void arm(TerrainNPC& npc, Arms arms)
    {
        if (arms == Arms::none) {
            return;
        }
        if (arms == Arms::melee) {
            npc.meleeWeapon = weaponOf(npc.unitId, npc.playerId, true);
            // A plain pointer to the weapon held by the line above, so it must be set after that
            // assignment, and again whenever the weapon is replaced.
            npc.currentWeapon = npc.meleeWeapon.get();
            return;
        }
        npc.rangedWeapon = weaponOf(npc.unitId, npc.playerId, false);
        npc.rangedWeapon->range = arms == Arms::ranged ? RANGE : 0.0f;
        npc.currentWeapon = npc.rangedWeapon.get();
    }
    static void setMode(TerrainNPC& npc, int32_t mode) { npc.getAi()->setMode(mode); }
    // Replays the synchronised draws made so far, from the fixture's seed.
    static void replayDraws(int32_t count)
    {
        // The count restarts along with the seed, then one draw is made per step up to the wanted
        // position. This relies on each draw moving the generator by the same amount whatever its
        // bounds, as the draws repeated here are all from 0 to 1.
        resetSyncedRandomForTests();
        setSyncedRandomSeed(7);
        for (int32_t i = 0; i < count; ++i) {
            syncedRandomInt(0, 1);
        }
    }
};

// An enemy stands one cell away and a walk is ordered, so a mode that did anything would show it
// as a target, a destination, a random draw or a changed search range.
TEST_F(NPCAITest, AModeOutsideOneToSixteenDoesNothingNotEvenWalking)
{
    makeTerrain(8, 3, 8);
    for (const int32_t mode : { 0, 17, 99, -1 }) {
        TerrainNPC* npc = armed(1, 1, 1, Arms::melee);
        armed(2, 2, 1, Arms::melee);
        // Written straight to the field, so the value reaches think whatever setMode would make of
        // it.
        npc->getAi()->mode = mode;
        npc->orderTargetCell = { 6.0f, 0.0f, 6.0f };
        const int32_t draws = syncedRandomCount();
        npc->getAi()->think();
        EXPECT_FALSE(npc->hasDestination()) << "mode " << mode;
        EXPECT_FALSE(npc->hasAttackTarget()) << "mode " << mode;
        EXPECT_EQ(syncedRandomCount(), draws) << "mode " << mode;
        EXPECT_FLOAT_EQ(npc->getAi()->searchRange, AI_SEARCH_RANGE) << "mode " << mode;
    }
}

TEST_F(NPCAITest, ModeOnePicksANewColumnOfTheMiddleHalfWithTwoDrawsOnEveryThink)
{
    // A tower at (4, 1..2, 4): its column's destination is its top.
    makeTerrain(9, 4, 9, { { 4, 1, 4 }, { 4, 2, 4 } });
    TerrainNPC* npc = armed(1, 0, 0, Arms::none);
    setMode(*npc, NPCAI::MODE_RANDOM_COLUMN);
    for (int think = 0; think < 6; ++think) {
        // The column takes the think's first two draws (the path search draws after them).
        const int32_t before = syncedRandomCount();
        // The counts taken before and after this call mark where the think's own draws begin and
        // end in the sequence.
        npc->getAi()->think();
        const int32_t after = syncedRandomCount();
        ASSERT_GE(after - before, 2);
        // Goes back to where the think began, so the next two draws are the ones it used: x first,
        // then z, both from 2 to 6 with the ends included.
        replayDraws(before);
        const int32_t x = syncedRandomInt(2, 6);
        const int32_t z = syncedRandomInt(2, 6);
        // Puts the generator where the think left it, so the next round goes on as if the test had
        // drawn nothing.
        replayDraws(after);
        // The destination names the block to stand on, not the free cell above it: height 2 for
        // the tower's column, 0 for the bare floor.
        const float top = x == 4 && z == 4 ? 2.0f : 0.0f;
        EXPECT_EQ(npc->orderTargetCell, (std::array<float, 3> { float(x), top, float(z) }));
        EXPECT_FLOAT_EQ(npc->getAi()->searchRange, 0.0f);
    }
}

TEST_F(NPCAITest, ModeOneKeepsTheOldDestinationWhenTheChosenColumnIsEmpty)
{
    makeTerrain(8, 3, 8);
    // Clears every column the draw can yield, 2 to 6 on both axes. A single one left standing
    // could be drawn and would replace the old destination.
    for (int32_t x = 2; x <= 6; ++x) {
        for (int32_t z = 2; z <= 6; ++z) {
            terrain->removeBlockAt(x, 0, z);
        }
    }
    Object::runPendingDeletions();
    TerrainNPC* npc = armed(1, 0, 0, Arms::none);
    setMode(*npc, NPCAI::MODE_RANDOM_COLUMN);
    // Lies on the rim that is left around the hole, so the unit can still walk there and the final
    // check for a destination holds.
    npc->orderTargetCell = { 7.0f, 0.0f, 7.0f };
    for (int think = 0; think < 4; ++think) {
        npc->getAi()->think();
        EXPECT_EQ(npc->orderTargetCell, (std::array<float, 3> { 7.0f, 0.0f, 7.0f }));
    }
    EXPECT_TRUE(npc->hasDestination());
}

struct RangeCase {
    // Becomes part of the GoogleTest test name, so within a suite it must be unique and made of
    // letters, digits and underscores only.
    const char* name;
    int32_t mode;
    Arms arms;
    // The value expected after one think. The same mode can differ by weapon: mode 5 gives 400 to
    // a melee unit but 150 to a ranged or unarmed one.
    float searchRange;
};

// The fixture already derives from GoogleTest's Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class NPCAIRangeTest : public NPCAITest, public ::testing::WithParamInterface<RangeCase> { };

TEST_P(NPCAIRangeTest, EachModeSetsItsSearchRangeByTheWeapon)
{
    const RangeCase& c = GetParam();
    makeTerrain(6, 3, 6);
    TerrainNPC* npc = armed(1, 0, 0, c.arms);
    setMode(*npc, c.mode);
    npc->orderTargetCell = { 5.0f, 0.0f, 5.0f };
    npc->getAi()->think();
    EXPECT_FLOAT_EQ(npc->getAi()->searchRange, c.searchRange);
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCAIRangeTest,
    ::testing::Values(RangeCase { "attackUnarmed", 5, Arms::none, 150.0f },
        RangeCase { "attackMelee", 5, Arms::melee, 400.0f }, RangeCase { "attackRanged", 5, Arms::ranged, 150.0f },
        RangeCase { "moveAnything", 3, Arms::melee, 0.0f }, RangeCase { "defendMelee", 4, Arms::melee, 100.0f },
        RangeCase { "defendRanged", 4, Arms::ranged, 0.0f }, RangeCase { "guard", 6, Arms::ranged, 400.0f },
        RangeCase { "followMelee", 7, Arms::melee, 300.0f }, RangeCase { "followRanged", 7, Arms::ranged, 0.0f },
        RangeCase { "hunt", 10, Arms::melee, 99999.0f }, RangeCase { "pursue", 12, Arms::melee, 300.0f },
        RangeCase { "seekPickup", 14, Arms::melee, 99999.0f }),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(NPCAITest, AnUnarmedUnitInModeFiveOnlyWalks)
{
    makeTerrain(6, 3, 6);
    TerrainNPC* npc = armed(1, 0, 0, Arms::none);
    // The enemy is on the very next cell, so distance cannot be the reason why no target is taken.
    armed(2, 1, 0, Arms::melee);
    setMode(*npc, NPCAI::MODE_ATTACK);
    npc->orderTargetCell = { 5.0f, 0.0f, 5.0f };
    npc->getAi()->think();
    EXPECT_FALSE(npc->hasAttackTarget());
    EXPECT_TRUE(npc->hasDestination());
    EXPECT_EQ(npc->destinationCell, (std::array<float, 3> { 5.0f, 0.0f, 5.0f }));
}

TEST_F(NPCAITest, ARangedWeaponOfRangeZeroNeverEngagesThroughTheRangedVariant)
{
    makeTerrain(6, 3, 6);
    TerrainNPC* npc = armed(1, 2, 2, Arms::rangedWithoutReach);
    armed(2, 3, 2, Arms::melee);
    setMode(*npc, NPCAI::MODE_HUNT);
    npc->getAi()->think();
    EXPECT_FALSE(npc->hasAttackTarget());
    // Called directly as well, so the refusal is seen in the ranged step itself and not only in
    // the result of the whole think.
    EXPECT_FALSE(npc->getAi()->engageRanged(-1.0f, 0.0f, 0.0f));

    // Same unit, same enemy, same mode: only the range changes from 0 to 300, so the range alone
    // decides between the two outcomes.
    arm(*npc, Arms::ranged);
    npc->getAi()->think();
    EXPECT_TRUE(npc->hasAttackTarget());
}

// The thinking unit is in team 1, so enemyTeam 2 is an enemy, 1 its own side and 0 neutral. The
// other unit stands on the next cell in every row, which rules out distance as a reason for not
// being targeted.
struct TargetCase {
    const char* name;
    int32_t enemyTeam;
    bool camouflaged;
    bool detects;
    Arms arms;
    bool targeted;
};

class NPCAITargetTest : public NPCAITest, public ::testing::WithParamInterface<TargetCase> { };

TEST_P(NPCAITargetTest, NeutralCharactersAreNeverTargetsAndCamouflagedOnesOnlyForDetectors)
{
    const TargetCase& c = GetParam();
    makeTerrain(6, 3, 6);
    TerrainNPC* npc = armed(1, 2, 2, c.arms);
    npc->detectsCamouflage = c.detects ? 1 : 0;
    TerrainNPC* other = armed(c.enemyTeam, 3, 2, Arms::none);
    if (c.camouflaged) {
        other->camouflageDistance = 100.0f;
        other->revealed = 0;
        // Stops the test if the two fields above do not hide the unit; otherwise a row could pass
        // or fail for a reason other than camouflage.
        ASSERT_TRUE(other->isCamouflaged());
    }
    setMode(*npc, NPCAI::MODE_HUNT);
    npc->getAi()->think();
    EXPECT_EQ(npc->hasAttackTarget() && npc->attackTargetId == other->unitId, c.targeted);
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCAITargetTest,
    ::testing::Values(TargetCase { "enemyMelee", 2, false, false, Arms::melee, true },
        TargetCase { "enemyRanged", 2, false, false, Arms::ranged, true },
        TargetCase { "neutralMelee", 0, false, false, Arms::melee, false },
        TargetCase { "neutralRanged", 0, false, false, Arms::ranged, false },
        TargetCase { "ownTeam", 1, false, false, Arms::melee, false },
        TargetCase { "camouflaged", 2, true, false, Arms::melee, false },
        TargetCase { "camouflagedRanged", 2, true, false, Arms::ranged, false },
        TargetCase { "camouflagedDetected", 2, true, true, Arms::melee, true }),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// The candidates stand one cell to the left and one to the right. Swapping which is created first
// shows that the order of creation settles the tie, not the side, for both kinds of weapon.
TEST_F(NPCAITest, OfTwoEquallyCloseCandidatesTheOneMetFirstStays)
{
    for (const Arms arms : { Arms::melee, Arms::ranged }) {
        for (const bool leftFirst : { true, false }) {
            makeTerrain(7, 3, 7);
            TerrainNPC* npc = armed(1, 3, 3, arms);
            TerrainNPC* first = armed(2, leftFirst ? 2 : 4, 3, Arms::none);
            armed(2, leftFirst ? 4 : 2, 3, Arms::none);
            setMode(*npc, NPCAI::MODE_HUNT);
            npc->getAi()->think();
            EXPECT_EQ(npc->attackTargetId, first->unitId) << (arms == Arms::melee ? "melee" : "ranged");
            // Each pass builds its own terrain, so the old one and its pending deletions are
            // cleared away first and no unit of an earlier pass can be a candidate.
            terrain.reset();
            Object::runPendingDeletions();
        }
    }
}

TEST_F(NPCAITest, AStrictlyCloserCandidateReplacesTheBest)
{
    makeTerrain(8, 3, 8);
    TerrainNPC* npc = armed(1, 3, 3, Arms::melee);
    // The farther enemy, 3 cells off, is created first, so a search that simply kept its first
    // find would fail here; the second one is 1 cell off.
    armed(2, 6, 3, Arms::none);
    TerrainNPC* near = armed(2, 4, 3, Arms::none);
    setMode(*npc, NPCAI::MODE_HUNT);
    npc->getAi()->think();
    EXPECT_EQ(npc->attackTargetId, near->unitId);
    EXPECT_EQ(npc->getTargetUnit(), near);
}

struct FollowCase {
    const char* name;
    Arms arms;
    // Distance to the leader in cells of 50. The rows bracket both limits: a ranged follower is
    // content at 100 but not at 150, a melee one at 200 but not at 250.
    int32_t cells;
    bool stillOnItsWay;
};

class NPCAIFollowTest : public NPCAITest, public ::testing::WithParamInterface<FollowCase> { };

TEST_P(NPCAIFollowTest, AMeleeFollowerStopsClosingInAtOneAndAHalfFollowDistancesARangedOneAtOne)
{
    const FollowCase& c = GetParam();
    makeTerrain(10, 3, 3);
    TerrainNPC* npc = armed(1, 0, 1, c.arms);
    TerrainNPC* leader = armed(1, c.cells, 1, Arms::none);
    setMode(*npc, NPCAI::MODE_FOLLOW);
    npc->getAi()->targetUnitId = leader->unitId;
    // pursueTarget is called without a think around it, so the test chooses the weapon itself; the
    // distance at which the follower stops depends on it.
    npc->getAi()->weapon = npc->selectWeapon();
    EXPECT_EQ(npc->getAi()->pursueTarget(false), c.stillOnItsWay);
    // Holds in every row: the leader becomes the target unit even when the follower is already
    // close enough to stay.
    EXPECT_EQ(npc->getTargetUnit(), leader);
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCAIFollowTest,
    ::testing::Values(FollowCase { "meleeAt100", Arms::melee, 2, false },
        FollowCase { "rangedAt100", Arms::ranged, 2, false }, FollowCase { "meleeAt200", Arms::melee, 4, false },
        FollowCase { "rangedAt200", Arms::ranged, 4, true }, FollowCase { "meleeAt250", Arms::melee, 5, true },
        FollowCase { "rangedAt150", Arms::ranged, 3, true }),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

TEST_F(NPCAITest, AFollowOffsetNeverHasZZeroWhenXIsZero)
{
    makeTerrain(3, 3, 3);
    // No unit is needed, as the draw only fills followOffset from the bound it is given.
    OpenAI ai(nullptr, NPCAI::MODE_FOLLOW);
    int zeroX = 0;
    for (const int32_t h : { 1, 2, 3 }) {
        for (int i = 0; i < 300; ++i) {
            ai.drawFollowOffset(h);
            EXPECT_LE(std::abs(ai.followOffset[0]), h);
            EXPECT_LE(std::abs(ai.followOffset[1]), h);
            if (ai.followOffset[0] == 0) {
                ++zeroX;
                // An offset of (0, 0) would be the followed unit's own cell. With x at 0, z
                // therefore has to be something else, and with any other x it may be 0.
                EXPECT_NE(ai.followOffset[1], 0);
            }
        }
    }
    // Makes sure the case in question came up at all; without it the test would pass even if x had
    // never been 0.
    EXPECT_GT(zeroX, 0);
}

TEST_F(NPCAITest, AFollowerWhoseTargetIsGoneFallsBackToModeFive)
{
    makeTerrain(6, 3, 6);
    TerrainNPC* npc = armed(1, 0, 0, Arms::melee);
    setMode(*npc, NPCAI::MODE_FOLLOW);
    // The only unit on the floor is the follower itself, so this id leads nowhere. The think must
    // also clear it to -1, or the stale id would outlive the change of mode.
    npc->getAi()->targetUnitId = 9999;
    npc->getAi()->think();
    EXPECT_EQ(npc->getAi()->mode, NPCAI::MODE_ATTACK);
    EXPECT_EQ(npc->getAi()->targetUnitId, -1);
}

// What the unit does after losing its target, chosen by behaviour. For example, behaviour 1 gives
// mode 5 with blocks only and category 4, while 5 without a hero and the unknown 9 end up just
// like 0.
struct FallBackCase {
    const char* name;
    int32_t behaviour;
    int32_t mode;
    bool seekUnits;
    bool seekBlocks;
    int32_t onlyCategory;
    bool preferPriority;
};

class NPCAIFallBackTest : public NPCAITest, public ::testing::WithParamInterface<FallBackCase> { };

TEST_P(NPCAIFallBackTest, ModeElevenWithoutTargetsFollowsTheBehaviourCode)
{
    const FallBackCase& c = GetParam();
    makeTerrain(6, 3, 6);
    TerrainNPC* npc = armed(1, 0, 0, Arms::melee);
    npc->behaviourCode = c.behaviour;
    // No target id is given, so the very first think finds nothing to attack and has to fall back.
    setMode(*npc, NPCAI::MODE_ATTACK_TARGET);
    npc->getAi()->think();
    const NPCAI& ai = *npc->getAi();
    EXPECT_EQ(ai.mode, c.mode);
    EXPECT_EQ(ai.seekUnits, c.seekUnits);
    EXPECT_EQ(ai.seekBlocks, c.seekBlocks);
    EXPECT_EQ(ai.onlyCategory, c.onlyCategory);
    EXPECT_EQ(ai.preferPriority, c.preferPriority);
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCAIFallBackTest,
    ::testing::Values(FallBackCase { "plain", 0, 5, true, true, -1, false },
        FallBackCase { "barracks", 1, 5, false, true, 4, false },
        FallBackCase { "unitsOnly", 2, 10, true, false, -1, false },
        FallBackCase { "blocksOnly", 3, 10, false, true, -1, false },
        FallBackCase { "priority", 4, 10, true, true, -1, true },
        FallBackCase { "herolessFollower", 5, 5, true, true, -1, false },
        FallBackCase { "unknown", 9, 5, true, true, -1, false }),
    [](const ::testing::TestParamInfo<FallBackCase>& info) { return std::string(info.param.name); });

TEST_F(NPCAITest, ModeThirteenWithoutAHeroAbilityHolds)
{
    makeTerrain(6, 3, 6);
    TerrainNPC* npc = armed(1, 0, 0, Arms::melee);
    setMode(*npc, NPCAI::MODE_ABILITY);
    // The unit is an ordinary NPC and not a hero, so there is no ability to look up, and the think
    // ends in holding instead of trying again.
    npc->getAi()->abilityType = 3;
    npc->getAi()->think();
    EXPECT_EQ(npc->getAi()->mode, NPCAI::MODE_HOLD);
}

struct AbilityCase {
    const char* name;
    float points;
    bool onUnit;
    int32_t cells;
    bool accepts;
    int32_t modeAfter;
    // Tells whether useAbility was called, not whether it succeeded. A refused use has this true
    // while the mode stays MODE_ABILITY, so the hero keeps approaching.
    bool used;
};

class NPCAIAbilityTest : public NPCAITest, public ::testing::WithParamInterface<AbilityCase> { };

TEST_P(NPCAIAbilityTest, AHeroUsesItsAbilityInRangeAndWithThePointsElseApproachesOrHolds)
{
    const AbilityCase& c = GetParam();
    makeTerrain(10, 3, 3);
    auto* hero = new FakeHero(terrain.get());
    hero->team = 1;
    hero->playerId = 1;
    standOn(*hero, 0, 0, 1);
    hero->abilityPoints = c.points;
    hero->accepts = c.accepts;
    // Placed in the rows aimed at a block too, above the ordered block. There the noted target
    // must still be -1, so an enemy on the spot must not be picked up in place of the face.
    TerrainNPC* enemy = armed(2, c.cells, 1, Arms::none);
    setMode(*hero, NPCAI::MODE_ABILITY);
    hero->getAi()->abilityType = 1;
    if (c.onUnit) {
        hero->getAi()->targetUnitId = enemy->unitId;
    } else {
        hero->orderTargetCell = { float(c.cells), 0.0f, 1.0f };
        hero->orderFace = FaceIndex::minusX;
    }
    hero->getAi()->think();
    EXPECT_EQ(hero->getAi()->mode, c.modeAfter);
    const std::string expected = c.onUnit ? formatString("ability face -1 target %d", enemy->unitId)
                                          : formatString("ability face %d target -1", FaceIndex::minusX);
    // Compares the whole list, so one think may use the ability at most once.
    EXPECT_EQ(hero->uses, c.used ? std::vector<std::string> { expected } : std::vector<std::string> {});
    // Staying in this mode means the hero is still closing in, whether it follows a unit or walks
    // to a block, so it must have somewhere to go.
    if (c.modeAfter == NPCAI::MODE_ABILITY) {
        EXPECT_TRUE(hero->hasDestination());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCAIAbilityTest,
    ::testing::Values(AbilityCase { "unitInRange", 5.0f, true, 3, true, NPCAI::MODE_HOLD, true },
        AbilityCase { "unitRefusedIsFollowed", 5.0f, true, 3, false, NPCAI::MODE_ABILITY, true },
        AbilityCase { "unitOutOfRangeIsFollowed", 5.0f, true, 6, true, NPCAI::MODE_ABILITY, false },
        AbilityCase { "pointsShort", 2.0f, true, 3, true, NPCAI::MODE_HOLD, false },
        AbilityCase { "pointsExactlyTheCost", 3.0f, true, 3, true, NPCAI::MODE_HOLD, true },
        AbilityCase { "blockInRange", 5.0f, false, 3, true, NPCAI::MODE_HOLD, true },
        AbilityCase { "blockRefusedWalks", 5.0f, false, 3, false, NPCAI::MODE_ABILITY, true },
        AbilityCase { "blockOutOfRangeWalks", 5.0f, false, 6, true, NPCAI::MODE_ABILITY, false }),
    [](const ::testing::TestParamInfo<AbilityCase>& info) { return std::string(info.param.name); });

TEST_F(NPCAITest, GuardingDrawsTheChanceThenEachOffsetsDistanceAndSide)
{
    // With the guarded cell at 6 and offsets of up to 4, the cells drawn run from 2 to 10 and stay
    // on the floor of 12.
    makeTerrain(12, 3, 12);
    TerrainNPC* npc = armed(1, 6, 6, Arms::none);
    setMode(*npc, NPCAI::MODE_GUARD);
    npc->orderTargetCell = { 6.0f, 0.0f, 6.0f };
    bool moved = false;
    for (int think = 0; think < 12; ++think) {
        const std::array<float, 3> previous = npc->getAi()->lastDestination;
        const int32_t before = syncedRandomCount();
        npc->getAi()->think();
        const int32_t after = syncedRandomCount();
        replayDraws(before);
        // The chance takes its draw whether it succeeds or not. The four draws after it must keep
        // this order, distance before sign and x before z, or the replay no longer matches the
        // think.
        if (syncedRandomChance(0.4f)) {
            const int32_t x = syncedRandomInt(1, 4);
            const float sx = syncedRandomSign();
            const int32_t z = syncedRandomInt(1, 4);
            const float sz = syncedRandomSign();
            // lastDestination holds the signed offset from the guarded cell, not a cell: distance
            // 3 with sign -1 gives -3.
            EXPECT_FLOAT_EQ(npc->getAi()->lastDestination[0], float(x) * sx);
            EXPECT_FLOAT_EQ(npc->getAi()->lastDestination[2], float(z) * sz);
            moved = true;
        } else {
            // A failed chance leaves the offset of an earlier walk untouched.
            EXPECT_EQ(npc->getAi()->lastDestination, previous);
        }
        replayDraws(after);
        // The ordered cell is restored after the walk.
        EXPECT_EQ(npc->orderTargetCell, (std::array<float, 3> { 6.0f, 0.0f, 6.0f }));
    }
    // Fails if none of the 12 thinks passed the chance, in which case the offsets would never have
    // been compared.
    EXPECT_TRUE(moved);
}

TEST_F(NPCAITest, TheNearestFreePickupOverAStandableFaceIsSought)
{
    makeTerrain(8, 3, 3);
    TerrainNPC* npc = armed(1, 0, 1, Arms::melee);
    // Over (2, 0, 1): taken. Over (4, 0, 1) and (6, 0, 1): free; (1, 2, 1) floats over no block.
    std::vector<std::unique_ptr<FakePickup>> pickups;
    // Dividing by 50 gives the cell: 125 is in cell 2, 225 in 4, 325 in 6 and z 75 in 1. The taken
    // one is the nearest with a block beneath it, and the free one at cell 6 is added before the
    // one at 4, so neither nearness alone nor the order of adding gives the right answer.
    pickups.push_back(std::make_unique<FakePickup>(std::array<float, 3> { 125.0f, 60.0f, 75.0f }, true));
    pickups.push_back(std::make_unique<FakePickup>(std::array<float, 3> { 325.0f, 60.0f, 75.0f }, false));
    pickups.push_back(std::make_unique<FakePickup>(std::array<float, 3> { 225.0f, 60.0f, 75.0f }, false));
    pickups.push_back(std::make_unique<FakePickup>(std::array<float, 3> { 75.0f, 140.0f, 75.0f }, false));
    for (const auto& p : pickups) {
        // The terrain gets plain pointers while the vector keeps ownership.
        terrain->addPickup(p.get());
    }
    setMode(*npc, NPCAI::MODE_SEEK_PICKUP);
    npc->getAi()->think();
    EXPECT_EQ(npc->destinationCell, (std::array<float, 3> { 4.0f, 0.0f, 1.0f }));
    // Index 2 is the pickup at cell 4; with it taken, the next best is the one at cell 6.
    pickups[2]->taken = true;
    npc->getAi()->think();
    EXPECT_EQ(npc->destinationCell, (std::array<float, 3> { 6.0f, 0.0f, 1.0f }));
    pickups[1]->taken = true;
    // The one pickup still free is the floating one, so the search has nothing to walk to.
    EXPECT_FALSE(npc->getAi()->seekNearestPickup());
    // The terrain outlives this function and the pickups do not, so they have to be taken out
    // here. The checks above are EXPECTs, which do not return early, so this loop is reached even
    // when one fails.
    for (const auto& p : pickups) {
        terrain->removePickup(p.get());
    }
}

TEST_F(NPCAITest, TheDamagedBlockSearchLowersTheProbeCapOnlyWhileItRuns)
{
    makeTerrain(8, 3, 3);
    TerrainNPC* npc = armed(1, 0, 1, Arms::none);
    TerrainPath* probe = npc->getProbePath();
    // Kept for comparison after each way out of the search: no block, none damaged, one found. A
    // lowered cap left behind would shorten later searches with the same probe path.
    const int32_t cap = probe->iterationCap;
    // No block of the team.
    EXPECT_FALSE(npc->getAi()->seekDamagedBlock());
    EXPECT_EQ(probe->iterationCap, cap);
    // An own block, whole: none found.
    Block* own = terrain->createBlockAt(WALL, 4, 1, 1, 1, 1);
    ASSERT_NE(own, nullptr);
    // Run after the wall is added, so that the walk graph knows its top as a place to stand.
    buildWalkGraph(*terrain);
    EXPECT_FALSE(npc->getAi()->seekDamagedBlock());
    EXPECT_EQ(probe->iterationCap, cap);
    // Damaged: found and walked to.
    own->hp = own->maxHp - 1.0f;
    EXPECT_TRUE(npc->getAi()->seekDamagedBlock());
    EXPECT_EQ(probe->iterationCap, cap);
    // Height 1 is the wall block itself, standing on the floor block at 0. One missing hit point
    // was enough for it to count as damaged.
    EXPECT_EQ(npc->destinationCell, (std::array<float, 3> { 4.0f, 1.0f, 1.0f }));
}

TEST_F(NPCAITest, WalkingReportsTheWayUntilTheUnitIsThere)
{
    makeTerrain(6, 3, 3);
    TerrainNPC* npc = armed(1, 0, 1, Arms::none);
    setMode(*npc, NPCAI::MODE_MOVE);
    npc->orderTargetCell = { 3.0f, 0.0f, 1.0f };
    EXPECT_TRUE(npc->getAi()->moveToDestination());
    // The second call finds the walk already under way and must report the same as the first.
    EXPECT_TRUE(npc->getAi()->moveToDestination());
    turns(400);
    // The order named the block at height 0; on arrival the unit's own cell is the one above it,
    // at height 1.
    EXPECT_EQ(npc->currentCell, (std::array<float, 3> { 3.0f, 1.0f, 1.0f }));
    EXPECT_FALSE(npc->getAi()->moveToDestination());
    npc->orderTargetCell = { 30.0f, 0.0f, 1.0f };
    // False stands for two outcomes, having arrived and having no way to go: x 30 lies beyond a
    // floor 6 cells wide. A caller cannot tell them apart by the result alone.
    EXPECT_FALSE(npc->getAi()->moveToDestination());
}

} // namespace
