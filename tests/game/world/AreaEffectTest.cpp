/*
 * Exercises area effects at two levels: AOEEffect objects built directly, with passes run by hand,
 * and whole area blocks placed on a terrain and run for the 31 turns that a pass takes. A pass
 * applies an area's bonuses to the characters inside it that are on the right side, and releases
 * those that left. A registry shared by all effects records which area keys act on which
 * character, so one key acts once however many effects carry it. The registry outlives the blocks
 * and effects of a case, so cases that may leave entries behind clear it.
 */
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/NPCUnitType.h"
#include "game/world/AOEBlock.h"
#include "game/world/AOEEffect.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/RadioactiveAddOn.h"
#include "game/world/UnitSpawnBlock.h"
#include "tests/game/world/FakeCommanders.h"
#include "tests/game/world/WorldTestHarness.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t player = 1;
constexpr std::int32_t ownTeam = 1;
constexpr std::int32_t enemyTeam = 2;

// The world point of a cell's centre at floor level (the top of the y = 0 rock).
std::array<float, 3> cellFloor(std::int32_t x, std::int32_t z)
{
    // With cells of 50 units, cellFloor(12, 10) is x = 625, y = 50, z = 525.
    return { x * Block::cellSize + Block::halfCell, Block::cellSize, z * Block::cellSize + Block::halfCell };
}

} // namespace

class AreaEffectTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        seams = std::make_unique<SeamRecorder>();
        // Whether the game screen is shown decides if a destroyed area block lets its units go at
        // once, so the fixture settles it for every test.
        seams->gameScreenShown = true;
        terrain = floorTerrain(30, 6, 30);
        commanders = std::make_unique<FakeCommanders>(terrain.get());
        commanders->side(player).team = ownTeam;
    }
    void TearDown() override
    {
        // Walks a copy, so that a removal that changes activeBlocks cannot invalidate the loop.
        for (Block* block : std::vector<Block*>(terrain->activeBlocks)) {
            terrain->removeBlock(block);
        }
        deleteDeferredBlocks();
        // The commanders were given the terrain's pointer and so go before it; the seam recorder,
        // made first, goes last.
        commanders.reset();
        terrain.reset();
        seams.reset();
        WorldTest::TearDown();
    }
    AOEBlock* place(std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t team = ownTeam)
    {
        // The cast is unchecked, so the code must name an area block; other kinds are created
        // through the terrain directly. A null result stays null through the cast, and the tests
        // assert on it.
        return static_cast<AOEBlock*>(terrain->createBlockAt(code, x, y, z, team, player));
    }
    FakeSquadUnit& unitAt(std::int32_t team, const std::array<float, 3>& at)
    {
        // Every unit is made for the same player and only then given its team, so the team number
        // alone tells an enemy from a friend here.
        FakeSquadUnit& unit = commanders->makeUnit(player, 7, at);
        unit.team = team;
        return unit;
    }
    void runTurns(std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            // The turn number moves on before the update, and removed blocks are deleted after it,
            // so none of them lasts into the next turn.
            ++seams->turn;
            terrain->update();
            deleteDeferredBlocks();
        }
    }
    // Enough turns for one pass of every engine (a pass every 31 turns).
    void runPass() { runTurns(31); }

    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<RecordingTerrain> terrain;
    std::unique_ptr<FakeCommanders> commanders;
};

TEST_F(AreaEffectTest, InsideTestsOfBoxesAndSpheresAtTheirEdges)
{
    AOEEffect effect(terrain.get());
    effect.centreX = 500.0f;
    effect.centreY = 100.0f;
    effect.centreZ = 500.0f;
    AreaRecord* area = effect.addArea(98, AreaTarget::characters, AreaSide::own, 500.0f);
    struct Case {
        std::uint8_t box;
        float depthDivisor;
        float radiusBonus;
        std::array<float, 3> at;
        bool inside;
    };
    // The centre is (500, 100, 500) and the radius 500. A box includes its edge, so x = 1000 is
    // inside and 1000.01 is not, and the point 800 above the centre still counts. The radius bonus
    // adds to the reach: with 100 more, x = 1100 is inside.
    const std::vector<Case> cases {
        { 1, 1.0f, 0.0f, { 1000.0f, 900.0f, 500.0f }, true },
        { 1, 1.0f, 0.0f, { 1000.01f, 100.0f, 500.0f }, false },
        { 1, 1.0f, 0.0f, { 500.0f, 100.0f, 1000.0f }, true },
        { 1, 1.0f, 100.0f, { 1100.0f, 100.0f, 500.0f }, true },
        // The band: 500 along x reaches 50000 along z.
        { 1, 0.01f, 0.0f, { 500.0f, 100.0f, 4500.0f }, true },
        { 1, 0.01f, 0.0f, { 1001.0f, 100.0f, 4500.0f }, false },
        // A divisor of 0 counts as 1.
        { 1, 0.0f, 0.0f, { 500.0f, 100.0f, 1001.0f }, false },
        { 0, 1.0f, 0.0f, { 500.0f, 600.0f, 500.0f }, true },
        { 0, 1.0f, 0.0f, { 854.0f, 100.0f, 854.0f }, false },
        { 0, 1.0f, 0.0f, { 853.0f, 100.0f, 853.0f }, true },
    };
    // In the band a z distance of 4000 counts as 4000 * 0.01 = 40, while 501 along x is still too
    // far. The sphere measures the straight distance: 354 along both x and z is about 500.6 and
    // outside, 353 along both is about 499.2 and inside, and exactly 500 straight up is inside.
    for (const Case& c : cases) {
        effect.boxShape = c.box;
        area->depthDivisor = c.depthDivisor;
        area->radiusBonus = c.radiusBonus;
        EXPECT_EQ(effect.isInside(*area, c.at[0], c.at[1], c.at[2]), c.inside)
            << "box " << int(c.box) << " at " << c.at[0] << " " << c.at[1] << " " << c.at[2];
    }
    // An index of 0 or below gives the plain name; index 1 puts its number before the key.
    EXPECT_EQ(effect.getRingName(*area, 0), "aoeEffect_98");
    EXPECT_EQ(effect.getRingName(*area, -3), "aoeEffect_98");
    EXPECT_EQ(effect.getRingName(*area, 1), "aoeEffect1_98");
    EXPECT_EQ(effect.findArea(area->id), area);
    effect.removeArea(area->id);
    // Removal shows as a lifetime of 0 on the record, which is still there to be read through the
    // old pointer.
    EXPECT_EQ(area->secondsLeft, 0.0f);
}

// The counter runs 0 to the tick rate: passes on turns 31, 62 and 93 after the first tick.
TEST_F(AreaEffectTest, PassesRunOnEveryThirtyFirstTick)
{
    AOEEffect effect(terrain.get());
    effect.addArea(103, AreaTarget::characters, AreaSide::own, 100.0f);
    std::vector<std::int32_t> passTurns;
    for (std::int32_t turn = 1; turn <= 100; ++turn) {
        const std::int32_t before = effect.passCount;
        effect.tick();
        if (effect.passCount != before) {
            passTurns.push_back(turn);
        }
    }
    EXPECT_EQ(passTurns, (std::vector<std::int32_t> { 31, 62, 93 }));
}

TEST_F(AreaEffectTest, TwoBannersActOnceOnAUnitAndHandItOverWhenItLeavesOne)
{
    AOEBlock* first = place(BlockType::banner, 10, 1, 10);
    AOEBlock* second = place(BlockType::banner, 14, 1, 10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    FakeSquadUnit& unit = unitAt(ownTeam, cellFloor(12, 10));
    runPass();
    // Both banners reach the unit, yet the factor is 1.05 and not 1.10: their areas share key 98,
    // which acts only once on a character.
    EXPECT_FLOAT_EQ(unit.values.speedFactor, 1.05f);
    EXPECT_EQ(unit.rings.count("aoeEffect_98"), 1u);
    EXPECT_EQ(areaRegistry().at(unit.unitId), (std::set<std::int32_t> { 98 }));
    // Beyond the first banner's 500 along x, still inside the second's.
    unit.position = cellFloor(21, 10);
    runPass();
    EXPECT_FLOAT_EQ(unit.values.speedFactor, 1.05f);
    EXPECT_TRUE(second->getEffect()->isAffecting(unit.unitId, *second->getArea()));
    EXPECT_FALSE(first->getEffect()->isAffecting(unit.unitId, *first->getArea()));
    // An enemy is no banner's concern.
    FakeSquadUnit& enemy = unitAt(enemyTeam, cellFloor(12, 10));
    runPass();
    EXPECT_FLOAT_EQ(enemy.values.speedFactor, 1.0f);
}

TEST_F(AreaEffectTest, ACursedTotemTakesMaximumHitPointsEveryPassAndTheLossStays)
{
    AOEBlock* totem = place(BlockType::cursedTotem, 10, 1, 10);
    ASSERT_NE(totem, nullptr);
    FakeSquadUnit& enemy = unitAt(enemyTeam, cellFloor(11, 10));
    FakeSquadUnit& friendUnit = unitAt(ownTeam, cellFloor(11, 11));
    runPass();
    // Each pass takes 1 off the maximum and 2 off the current hit points: from 100 they go to 99
    // and 98, then to 98 and 96.
    EXPECT_FLOAT_EQ(enemy.maxHp, 99.0f);
    EXPECT_FLOAT_EQ(enemy.hp, 98.0f);
    runPass();
    EXPECT_FLOAT_EQ(enemy.maxHp, 98.0f);
    EXPECT_FLOAT_EQ(enemy.hp, 96.0f);
    EXPECT_EQ(enemy.rings.count("aoeEffect_107"), 1u);
    enemy.position = cellFloor(29, 29);
    runPass();
    // Leaving the area removes the ring but gives no hit points back, unlike a speed bonus, which
    // ends with the hold.
    EXPECT_FLOAT_EQ(enemy.maxHp, 98.0f);
    EXPECT_EQ(enemy.rings.count("aoeEffect_107"), 0u);
    EXPECT_FLOAT_EQ(friendUnit.maxHp, 100.0f);
}

TEST_F(AreaEffectTest, TheChargerFeedsTheHeroOrElseTheFirstAllyInside)
{
    struct Case {
        bool withHero;
    };
    for (const bool withHero : { false, true }) {
        AOEBlock* charger = place(BlockType::charger, 10, 1, 10);
        ASSERT_NE(charger, nullptr);
        charger->getPower()->supplied = 1.0f;
        FakeSquadUnit& first = unitAt(ownTeam, cellFloor(10, 11));
        FakeSquadUnit& second = unitAt(ownTeam, cellFloor(11, 10));
        FakeSquadUnit& hero = unitAt(ownTeam, cellFloor(9, 10));
        hero.hero = true;
        // The unit's own hero flag is set in both cases; what decides is the commander's pointer.
        // Without it the flagged unit stays at 100 and the first unit made is fed instead.
        commanders->side(player).hero = withHero ? &hero : nullptr;
        runPass();
        SCOPED_TRACE(withHero ? "with a hero" : "without a hero");
        FakeSquadUnit& fed = withHero ? hero : first;
        EXPECT_FLOAT_EQ(fed.maxHp, 102.0f);
        EXPECT_FLOAT_EQ(second.maxHp, 100.0f);
        EXPECT_FLOAT_EQ((withHero ? first : hero).maxHp, 100.0f);
        // Both cases run in one fixture, so the charger, the units, the hero pointer into them and
        // the registry entries must all go before the next case starts.
        terrain->removeBlock(charger);
        deleteDeferredBlocks();
        commanders->clearUnits();
        commanders->side(player).hero = nullptr;
        clearAreaRegistry();
    }
}

// A stunned or unpowered block's engine is disabled; its next pass takes everything away.
TEST_F(AreaEffectTest, AStunnedOrUnpoweredAreaBlockReleasesItsUnitsWithinAPass)
{
    for (const char* how : { "stunned", "unpowered" }) {
        const bool stun = std::string(how) == "stunned";
        // The fear totem acts on enemies and works here without a supply, so it serves the stun
        // case. The energy aura acts on its own team and needs power, which can then be cut.
        AOEBlock* block = place(stun ? BlockType::fearTotem : BlockType::energyAura, 10, 1, 10);
        ASSERT_NE(block, nullptr);
        if (!stun) {
            block->getPower()->supplied = 1.0f;
        }
        FakeSquadUnit& unit = unitAt(stun ? enemyTeam : ownTeam, cellFloor(11, 10));
        runPass();
        EXPECT_NE(unit.values.speedFactor, 1.0f) << how;
        if (stun) {
            // Five seconds is far longer than the 31 turns that follow, so the block is still
            // stunned when its engine's next pass comes.
            block->addStunTime(5.0f);
        } else {
            block->getPower()->supplied = 0.0f;
        }
        runPass();
        EXPECT_FLOAT_EQ(unit.values.speedFactor, 1.0f) << how;
        EXPECT_FLOAT_EQ(unit.values.accuracy, 0.0f) << how;
        EXPECT_TRUE(unit.rings.empty()) << how;
        EXPECT_EQ(areaRegistry().count(unit.unitId), 0u) << how;
        terrain->removeBlock(block);
        deleteDeferredBlocks();
    }
}

TEST_F(AreaEffectTest, DestroyingAnAreaBlockOnTheGameScreenReleasesAtOnce)
{
    for (const bool gameScreen : { true, false }) {
        seams->gameScreenShown = gameScreen;
        AOEBlock* totem = place(BlockType::healingTotem, 10, 1, 10);
        ASSERT_NE(totem, nullptr);
        FakeSquadUnit& unit = unitAt(ownTeam, cellFloor(3, 3));
        runPass();
        EXPECT_FLOAT_EQ(unit.values.resistance, 0.15f);
        // No turn runs after this, so a release seen below comes from the destruction itself and
        // not from a later pass. Off the game screen the bonus, the ring and the registry entry
        // all stay.
        totem->destroy();
        deleteDeferredBlocks();
        EXPECT_FLOAT_EQ(unit.values.resistance, gameScreen ? 0.0f : 0.15f);
        EXPECT_EQ(unit.rings.empty(), gameScreen);
        EXPECT_EQ(areaRegistry().count(unit.unitId), gameScreen ? 0u : 1u);
        // The case without the game screen leaves its entry in the shared registry, where a later
        // test would find it.
        clearAreaRegistry();
    }
}

// Three healing totems widen each other by 50 a block; a spawn totem in the column counts too.
TEST_F(AreaEffectTest, TotemStacksWidenTheirAreasAndSpawnTotemsCountInThem)
{
    std::vector<AOEBlock*> totems;
    for (std::int32_t y = 1; y <= 3; ++y) {
        totems.push_back(place(BlockType::healingTotem, 10, y, 10));
        ASSERT_NE(totems.back(), nullptr);
    }
    // One turn is enough, because the widening does not wait for an area pass, which would take
    // 31.
    runTurns(1);
    for (AOEBlock* totem : totems) {
        // Each totem gains 50 for every other block that counts in its column: three blocks give 2
        // * 50 = 100, and the spawn totem added below makes it 3 * 50 = 150.
        EXPECT_FLOAT_EQ(totem->getArea()->radiusBonus, 100.0f);
    }
    ASSERT_NE(terrain->createBlockAt(BlockType::spawnTotemOne, 10, 4, 10, ownTeam, player), nullptr);
    runTurns(1);
    for (AOEBlock* totem : totems) {
        EXPECT_FLOAT_EQ(totem->getArea()->radiusBonus, 150.0f);
    }
}

TEST_F(AreaEffectTest, TheRadioactiveTotemCoatsTopFacesAndRenewsItsCoatings)
{
    AOEBlock* totem = place(BlockType::radioactiveTotem, 10, 1, 10);
    ASSERT_NE(totem, nullptr);
    std::int32_t coated = 0;
    for (std::int32_t i = 0; i < 40; ++i) {
        // Called directly, so the forty triggers depend neither on the block's own schedule nor on
        // turns passing.
        totem->trigger();
    }
    for (std::int32_t x = 0; x < terrain->gridWidth(); ++x) {
        for (std::int32_t z = 0; z < terrain->gridDepth(); ++z) {
            const BlockFaceAddOn* addOn = terrain->blockAt(x, 0, z)->getFace(FaceIndex::top)->getAddOn();
            if (addOn != nullptr) {
                ++coated;
                EXPECT_NE(dynamic_cast<const RadioactiveAddOn*>(addOn), nullptr);
                // Within six cells (300 units) of the totem, never its own column.
                EXPECT_LE(std::abs(x - 10), 7);
                EXPECT_LE(std::abs(z - 10), 6);
            }
        }
    }
    // More than one coated cell shows that the triggers spread out and do not just renew a single
    // place.
    EXPECT_GT(coated, 1);
    EXPECT_EQ(totem->getFace(FaceIndex::top)->getAddOn(), nullptr);
}

// The registry keys objects by simulation id across effects; the reset empties it.
TEST_F(AreaEffectTest, ModifiersClampHitPointsAndTheRegistryEmptiesOnClear)
{
    AOEEffect effect(terrain.get());
    effect.ownerTeam = ownTeam;
    AreaRecord* area = effect.addArea(500, AreaTarget::characters, AreaSide::all, 100.0f);
    FakeSquadUnit& unit = unitAt(ownTeam, { 0.0f, 0.0f, 0.0f });
    unit.maxHp = 3.0f;
    unit.hp = 3.0f;
    area->maxHpBonus = -5.0f;
    area->targetabilityBonus = -1;
    EXPECT_TRUE(effect.applyToCharacter(*area, unit));
    // 3 - 5 = -2 is held at the minimum of 1, and the current hit points come down with the
    // maximum.
    EXPECT_FLOAT_EQ(unit.maxHp, 1.0f);
    EXPECT_FLOAT_EQ(unit.hp, 1.0f);
    EXPECT_EQ(unit.targetable, 0);
    // A repeated call is refused, because this effect already holds the unit under the key; the
    // bonuses are not applied again.
    EXPECT_FALSE(effect.applyToCharacter(*area, unit));
    AOEEffect other(terrain.get());
    AreaRecord* same = other.addArea(500, AreaTarget::characters, AreaSide::all, 100.0f);
    EXPECT_FALSE(other.applyToCharacter(*same, unit)) << "one key acts once on an object";
    EXPECT_TRUE(effect.releaseCharacter(*area, unit));
    EXPECT_EQ(unit.targetable, 1);
    // The release adds the full 5 to the clamped 1, hence 6 and not the 3 that the unit started
    // with.
    EXPECT_FLOAT_EQ(unit.maxHp, 6.0f);
    EXPECT_TRUE(other.applyToCharacter(*same, unit));
    EXPECT_FALSE(areaRegistry().empty());
    clearAreaRegistry();
    EXPECT_TRUE(areaRegistry().empty());
}

// A pass whose damage kills a character leaves it alone afterwards and forgets it.
TEST_F(AreaEffectTest, APassThatKillsSkipsTheDeadAndForgetsThem)
{
    AOEEffect effect(terrain.get());
    effect.ownerTeam = ownTeam;
    AreaRecord* area = effect.addArea(700, AreaTarget::characters, AreaSide::others, 1000.0f);
    area->damagePerPass = 60.0f;
    area->speedBonus = 0.5f;
    FakeSquadUnit& victim = unitAt(enemyTeam, { 0.0f, 0.0f, 0.0f });
    effect.runPass();
    EXPECT_FLOAT_EQ(victim.values.speedFactor, 1.5f);
    // At 60 points a pass the unit falls from 100 to 40 and then dies in this second pass. Neither
    // the effect nor the shared registry may keep an entry for it afterwards.
    effect.runPass();
    EXPECT_NE(victim.dead, 0);
    EXPECT_EQ(effect.getAffectedKeyCount(), 0);
    EXPECT_TRUE(areaRegistry().empty());
}

TEST_F(AreaEffectTest, WhatOneAreaDoesInAPassIsSeenByTheAreasAfterIt)
{
    struct Case {
        const char* name;
        float damage;
        std::int32_t targetability;
        bool laterTakes;
    };
    // The first area kills the unit, or makes it untargetable, or leaves it as it was; the
    // second area of the same pass takes it only in the last case.
    const Case cases[] = {
        { "killed", 500.0f, 0, false },
        { "hidden", 0.0f, -1, false },
        { "untouched", 0.0f, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AOEEffect effect(terrain.get());
        effect.ownerTeam = ownTeam;
        // Areas of one effect act in the order they were added, so 710 comes before 711. The keys
        // differ, so the registry cannot be what keeps the second area off the unit.
        AreaRecord* first = effect.addArea(710, AreaTarget::characters, AreaSide::others, 1000.0f);
        first->damagePerPass = c.damage;
        // A unit starts with a targetable value of 1, so a bonus of -1 brings it to 0 and hides it
        // from the next area.
        first->targetabilityBonus = c.targetability;
        AreaRecord* later = effect.addArea(711, AreaTarget::characters, AreaSide::others, 1000.0f);
        later->speedBonus = 0.5f;
        FakeSquadUnit& unit = unitAt(enemyTeam, { 0.0f, 0.0f, 0.0f });
        FakeSquadUnit& bystander = unitAt(enemyTeam, { 50.0f, 0.0f, 0.0f });
        // Now on the owner's own side, the bystander is within reach but is no target for areas
        // that act on others.
        bystander.team = ownTeam;
        effect.runPass();
        EXPECT_EQ(effect.isAffecting(unit.characterId(), *later), c.laterTakes);
        EXPECT_FLOAT_EQ(unit.values.speedFactor, c.laterTakes ? 1.5f : 1.0f);
        // The effect is finished while its characters are still on the terrain. They are then
        // taken off, so the next case's areas do not find them.
        effect.finish();
        terrain->removeCharacter(&unit);
        terrain->removeCharacter(&bystander);
    }
}

// A pass over an area that only holds confirms the characters whose standing did not change
// and takes up the full steps at the first one whose standing did, whatever its place in the
// list: each leaving character is released once, each returning one taken once, the others keep
// their one bonus.
// The characters' ids need not follow the list: listed against their id order, a pass still
// releases exactly the ones that left and keeps confirming the others.
TEST_F(AreaEffectTest, CharactersListedAgainstTheirIdOrderAreConfirmedAndReleasedAlike)
{
    AOEEffect effect(terrain.get());
    effect.ownerTeam = ownTeam;
    AreaRecord* area = effect.addArea(721, AreaTarget::characters, AreaSide::own, 300.0f);
    area->speedBonus = 0.5f;
    std::vector<FakeSquadUnit*> row;
    for (int i = 0; i < 5; ++i) {
        FakeSquadUnit& unit = unitAt(ownTeam, { 50.0f * static_cast<float>(i), 0.0f, 0.0f });
        // The ids run 900, 800, 700, 600, 500, against the order of the list. They are set before
        // the first pass, because holds are recorded by id and a later change would lose them.
        unit.unitId = 900 - 100 * i;
        row.push_back(&unit);
    }
    effect.runPass();
    for (FakeSquadUnit* unit : row) {
        EXPECT_TRUE(effect.isAffecting(unit->characterId(), *area)) << unit->characterId();
    }
    row[1]->position[0] = 5000.0f;
    row[3]->position[0] = 5000.0f;
    effect.runPass();
    // The pass before this one releases units 1 and 3; this one must leave the result as it is,
    // with no bonus given or taken a second time.
    effect.runPass();
    for (std::size_t i = 0; i < row.size(); ++i) {
        const bool left = i == 1 || i == 3;
        EXPECT_EQ(effect.isAffecting(row[i]->characterId(), *area), !left) << i;
        EXPECT_FLOAT_EQ(row[i]->values.speedFactor, left ? 1.0f : 1.5f) << i;
    }
    effect.finish();
}

// A pass keeps, between passes, where each character's entry stands among the held objects; a
// change made between passes to what is held, or to which characters are considered, must be
// seen by the next pass, not answered from what was kept.
TEST_F(AreaEffectTest, AChangeBetweenPassesToTheHeldObjectsOrTheConsideredCharactersIsSeenByTheNextPass)
{
    struct Case {
        const char* name;
        // Index 2 of the row is released by hand; index 5 (outside) is taken by hand; index 1
        // goes over to the other side and the outsider of the other side (index 6, inside)
        // comes over to this one.
        bool releaseByHand;
        bool takeByHand;
        bool swapSides;
    };
    const Case cases[] = {
        { "one held character released by hand", true, false, false },
        { "a character outside taken by hand", false, true, false },
        { "one character leaves the side and another joins it", false, false, true },
        { "all three at once", true, true, true },
    };
    std::int32_t key = 730;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AOEEffect effect(terrain.get());
        effect.ownerTeam = ownTeam;
        // A fresh key for each case (731, 732 and so on) keeps the cases apart in the shared
        // registry.
        AreaRecord* area = effect.addArea(++key, AreaTarget::characters, AreaSide::own, 300.0f);
        area->speedBonus = 0.5f;
        std::vector<FakeSquadUnit*> row;
        for (int i = 0; i < 5; ++i) {
            row.push_back(&unitAt(ownTeam, { 50.0f * static_cast<float>(i), 0.0f, 0.0f }));
        }
        FakeSquadUnit& outside = unitAt(ownTeam, { 5000.0f, 0.0f, 0.0f });
        FakeSquadUnit& stranger = unitAt(enemyTeam, { 100.0f, 0.0f, 0.0f });
        // Two passes: the second confirms from what the first worked out.
        effect.runPass();
        effect.runPass();
        if (c.releaseByHand) {
            // Asserted, because a release or a take that did not happen would leave no change for
            // the next pass to notice.
            ASSERT_TRUE(effect.releaseCharacter(*area, *row[2]));
        }
        if (c.takeByHand) {
            ASSERT_TRUE(effect.applyToCharacter(*area, outside));
        }
        if (c.swapSides) {
            row[1]->team = enemyTeam;
            stranger.team = ownTeam;
        }
        effect.runPass();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const bool leftTheSide = c.swapSides && i == 1;
            // The character that changed sides is no longer held but keeps its 1.5, since the pass
            // forgets it without taking the bonus back. The one released by hand had dropped to
            // 1.0 and is taken again, for a single bonus.
            EXPECT_EQ(effect.isAffecting(row[i]->characterId(), *area), !leftTheSide) << i;
            EXPECT_FLOAT_EQ(row[i]->values.speedFactor, 1.5f) << i;
        }
        EXPECT_FALSE(effect.isAffecting(outside.characterId(), *area)) << "an outsider taken by hand is released";
        EXPECT_FLOAT_EQ(outside.values.speedFactor, 1.0f);
        EXPECT_EQ(effect.isAffecting(stranger.characterId(), *area), c.swapSides);
        EXPECT_FLOAT_EQ(stranger.values.speedFactor, c.swapSides ? 1.5f : 1.0f);
        effect.finish();
        for (FakeSquadUnit* unit : row) {
            // Units left on the terrain would stand inside the next case's area and on its side,
            // so they would be taken along with its own row.
            terrain->removeCharacter(unit);
        }
        terrain->removeCharacter(&outside);
        terrain->removeCharacter(&stranger);
    }
}

TEST_F(AreaEffectTest, APassReleasesAndTakesExactlyTheCharactersThatMovedWhereverTheyAreListed)
{
    AOEEffect effect(terrain.get());
    effect.ownerTeam = ownTeam;
    AreaRecord* area = effect.addArea(720, AreaTarget::characters, AreaSide::own, 300.0f);
    area->speedBonus = 0.5f;
    std::vector<FakeSquadUnit*> row;
    for (int i = 0; i < 5; ++i) {
        row.push_back(&unitAt(ownTeam, { 50.0f * static_cast<float>(i), 0.0f, 0.0f }));
    }
    FakeSquadUnit& foe = unitAt(enemyTeam, { 0.0f, 0.0f, 0.0f });
    effect.runPass();
    struct Case {
        const char* name;
        std::vector<int> moved;
    };
    const Case cases[] = {
        { "nobody moves", {} },
        { "the first leaves", { 0 } },
        { "the middle and the fourth leave", { 2, 3 } },
        { "the last leaves", { 4 } },
        { "all leave", { 0, 1, 2, 3, 4 } },
    };
    // The cases share one effect, and each expects all five to be held at its start. That is why
    // each one ends by bringing the movers back and checking the whole row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int i : c.moved) {
            row[static_cast<std::size_t>(i)]->position[0] = 5000.0f;
        }
        effect.runPass();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const bool left = std::find(c.moved.begin(), c.moved.end(), static_cast<int>(i)) != c.moved.end();
            EXPECT_EQ(effect.isAffecting(row[i]->characterId(), *area), !left) << i;
            EXPECT_FLOAT_EQ(row[i]->values.speedFactor, left ? 1.0f : 1.5f) << i;
        }
        // Back in, taken again at the next pass.
        for (const int i : c.moved) {
            row[static_cast<std::size_t>(i)]->position[0] = 50.0f * static_cast<float>(i);
        }
        effect.runPass();
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_TRUE(effect.isAffecting(row[i]->characterId(), *area)) << i;
            EXPECT_FLOAT_EQ(row[i]->values.speedFactor, 1.5f) << i;
        }
        EXPECT_FLOAT_EQ(foe.values.speedFactor, 1.0f) << "another team is never taken";
    }
    // A character taken off the list and another put in: the newcomer is taken, the one that
    // left is forgotten with its bonus left as it was.
    terrain->removeCharacter(row[1]);
    FakeSquadUnit& newcomer = unitAt(ownTeam, { 60.0f, 0.0f, 0.0f });
    effect.runPass();
    EXPECT_TRUE(effect.isAffecting(newcomer.characterId(), *area));
    EXPECT_FLOAT_EQ(newcomer.values.speedFactor, 1.5f);
    EXPECT_FALSE(effect.isAffecting(row[1]->characterId(), *area));
    EXPECT_FLOAT_EQ(row[1]->values.speedFactor, 1.5f);
    effect.finish();
}
