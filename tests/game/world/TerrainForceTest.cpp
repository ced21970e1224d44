/*
 * Pins down how area forces on a terrain pick their targets, scale damage and push, and consume
 * synced random draws. Each test places blocks and units around a blast point, calls
 * applyForceToArea or applyForceToCharacters, then reads block hp and the hits and pushes recorded
 * by the fake units. Draw counts are compared before and after because they are part of the
 * expected result, like the captured line. The last tests cover surface effects, which must leave
 * the synced count alone, and non-finite or huge input.
 */
#include "engine/core/RandomGenerator.h"
#include "game/data/GameWeapon.h"
#include "game/world/Block.h"
#include "game/world/BlockStructure.h"
#include "tests/game/world/FakeUnit.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr std::int32_t wall = 54;
constexpr std::int32_t rock = 42;
constexpr std::int32_t water = 32;
constexpr std::int32_t deposit = 52;
constexpr std::int32_t attacker = 2;
constexpr std::int32_t defender = 1;

// Gives each test an 8 x 5 x 8 terrain with a floor, so test blocks stand from layer 1 up. Units
// are owned by the fixture while the terrain refers to them by pointer, which fixes the teardown
// order: units leave, then the terrain goes, then the base cleans up.
class TerrainForceTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        terrain = floorTerrain(8, 5, 8);
    }
    void TearDown() override
    {
        // Units that a test has already removed are still in this list, so they are removed a
        // second time here.
        for (FakeUnit* unit : units) {
            terrain->removeCharacter(unit);
        }
        terrain.reset();
        WorldTest::TearDown();
    }
    // A unit of the defender whose centre is at the point.
    FakeUnit& unitCentredAt(float x, float y, float z)
    {
        owned.push_back(std::make_unique<FakeUnit>(static_cast<std::int32_t>(owned.size()) + 1, defender));
        FakeUnit& unit = *owned.back();
        // The position lies centreRaise below the centre, so subtracting it puts the centre, from
        // which the tests reckon distances, exactly at y.
        unit.position = { x, y - ITerrainCharacter::centreRaise, z };
        unit.maxHp = 1000.0f;
        unit.hp = 1000.0f;
        terrain->addCharacter(&unit);
        units.push_back(&unit);
        return unit;
    }
    std::unique_ptr<RecordingTerrain> terrain;
    // Each unit has its own allocation, so references returned by unitCentredAt stay valid when
    // the vector grows.
    std::vector<std::unique_ptr<FakeUnit>> owned;
    std::vector<FakeUnit*> units;
};
} // namespace

TEST_F(TerrainForceTest, TheLineComesFirstAndTheUpperCellBoundIsNeverVisited)
{
    LockstepCapture capture;
    Block* inside = terrain->createBlockAt(wall, 1, 1, 2, defender, -1);
    Block* beyond = terrain->createBlockAt(wall, 3, 1, 2, defender, -1);
    // Both walls have the same type, so one reading serves as the starting hp of both.
    const float hp = inside->hp;
    terrain->applyForceToArea(attacker, false, false, nullptr, 125.0f, 75.0f, 125.0f, 50.0f, 0.0f, 10.0f);
    const std::vector<std::string> lines = capture.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
        ">> apply force to area: 125.000000, 75.000000, 125.000000 ... rad = 50.000000, force = 0.000000, dmg = "
        "10.000000");
    // Both centres lie 50 from the point: the block at cx + r is not visited; the other takes
    // (1 - 50 / 50 + 0.1) x 10.
    EXPECT_FLOAT_EQ(inside->hp, hp - 1.0f);
    // Cells are 50 wide: the blast spans x from 75 to 175, cells 1 to 3, and the loop stops before
    // 3.
    EXPECT_FLOAT_EQ(beyond->hp, hp);
}

TEST_F(TerrainForceTest, StructureBlocksCutTheDamageForEverythingVisitedAfterThem)
{
    auto* structure = new BlockStructure(terrain.get(), 2, 1, 5);
    structure->addBlock(terrain->createBlockAt(wall, 1, 1, 2, defender, -1));
    structure->addBlock(terrain->createBlockAt(wall, 3, 1, 2, defender, -1));
    FakeUnit& unit = unitCentredAt(145.0f, 87.5f, 125.0f);
    terrain->applyForceToArea(attacker, false, false, nullptr, 125.0f, 87.5f, 125.0f, 100.0f, 0.0f, 10.0f);
    // Each structure block halves the running damage (5 / (2 x 5)); the unit 20 from the
    // centre takes min(1 - 0.2 + 0.1, 1) of a quarter.
    ASSERT_EQ(unit.hits.size(), 1u);
    // Damage runs 10, 5, 2.5 past the two blocks, and 0.9 of that is 2.25. The unit gets the
    // reduced amount because characters are handled after the blocks.
    EXPECT_FLOAT_EQ(unit.hits[0][0], 0.9f * 2.5f);
    structure->releaseBlocks();
}

TEST_F(TerrainForceTest, DirectionsAndTheirDrawsPerCharacter)
{
    struct Case {
        std::array<float, 3> offset;
        std::int32_t draws;
        bool awayInXAndZ;
    };
    const Case cases[] = {
        { { 0.0f, 30.0f, 0.0f }, 3, false }, // straight above: a random horizontal direction
        { { 0.0f, 0.0f, 0.0f }, 3, false }, // at the centre
        { { -10.0f, 5.0f, -10.0f }, 1, true },
    };
    for (const Case& c : cases) {
        FakeUnit& unit = unitCentredAt(200.0f + c.offset[0], 150.0f + c.offset[1], 200.0f + c.offset[2]);
        // The count is read again for each case, and the unit is removed at the end of the case,
        // so the difference belongs to one character.
        const std::int32_t before = syncedRandomCount();
        terrain->applyForceToArea(attacker, false, false, nullptr, 200.0f, 150.0f, 200.0f, 80.0f, 2.0f, 1.0f);
        EXPECT_EQ(syncedRandomCount() - before, c.draws);
        ASSERT_EQ(unit.pushes.size(), 1u);
        if (c.awayInXAndZ) {
            EXPECT_LT(unit.pushes[0][0], 0.0f);
            EXPECT_LT(unit.pushes[0][2], 0.0f);
            // Equal offsets of -10 in x and z must give equal pushes on both axes.
            EXPECT_FLOAT_EQ(unit.pushes[0][0], unit.pushes[0][2]);
        } else {
            // The direction is random here, so only a sideways push on at least one axis can be
            // expected, not its size or sign.
            EXPECT_TRUE(unit.pushes[0][0] != 0.0f || unit.pushes[0][2] != 0.0f);
        }
        terrain->removeCharacter(&unit);
    }
}

TEST_F(TerrainForceTest, ForceZeroStillDrawsButPushesNobody)
{
    for (bool light : { false, true }) {
        FakeUnit& unit = unitCentredAt(220.0f, 150.0f, 200.0f);
        const std::int32_t before = syncedRandomCount();
        terrain->applyForceToArea(attacker, false, light, nullptr, 200.0f, 150.0f, 200.0f, 80.0f, 0.0f, 1.0f);
        // One draw is also what a unit off to the side costs with a real force, so a zero force
        // leaves the synced sequence at the same place.
        EXPECT_EQ(syncedRandomCount() - before, 1) << light;
        EXPECT_TRUE(unit.pushes.empty());
        EXPECT_EQ(unit.hits.size(), 1u);
        terrain->removeCharacter(&unit);
    }
}

TEST_F(TerrainForceTest, TheWeightOfACharacterReducesItsPush)
{
    struct Case {
        float weight;
        float horizontal;
    };
    // 20 from the centre of a radius of 100: g = 0.9, k = 0.9 x 1 x (1 - w) x 30, times 0.8.
    const Case cases[] = { { 0.0f, 0.9f * 30.0f * 0.8f }, { 0.5f, 0.9f * 15.0f * 0.8f }, { 1.0f, 0.0f } };
    // For a weight of 0.5 the push is 0.9 x 0.5 x 30 x 0.8 = 10.8, half that of a weightless unit.
    // At weight 1 no push is made at all, rather than one of zero, while the hit still lands.
    for (const Case& c : cases) {
        FakeUnit& unit = unitCentredAt(220.0f, 150.0f, 200.0f);
        unit.weight = c.weight;
        terrain->applyForceToArea(attacker, false, false, nullptr, 200.0f, 150.0f, 200.0f, 100.0f, 1.0f, 1.0f);
        EXPECT_EQ(unit.hits.size(), 1u);
        if (c.horizontal == 0.0f) {
            EXPECT_TRUE(unit.pushes.empty());
        } else {
            ASSERT_EQ(unit.pushes.size(), 1u);
            EXPECT_FLOAT_EQ(unit.pushes[0][0], c.horizontal) << c.weight;
        }
        terrain->removeCharacter(&unit);
    }
}

TEST_F(TerrainForceTest, WhichBlocksTakeDamage)
{
    struct Case {
        std::int32_t type;
        std::int32_t team;
        bool hitsTerrainBlocks;
        bool withBlocklessWeapon;
        bool damaged;
    };
    // Walls are spared for the attacker's own team or when the weapon's block flag is 0. Rock of
    // team 0 needs hitsTerrainBlocks, and water and deposit stay unharmed even with it.
    const Case cases[] = {
        { wall, defender, false, false, true },
        { wall, attacker, false, false, false },
        { wall, defender, false, true, false },
        { rock, 0, false, false, false },
        { rock, 0, true, false, true },
        { water, 0, true, false, false },
        { deposit, 0, true, false, false },
    };
    GameWeapon blockless;
    blockless.flags[WEAPON_HITS_BLOCKS_FLAG] = 0;
    for (const Case& c : cases) {
        Block* block = terrain->createBlockAt(c.type, 3, 1, 3, c.team, -1);
        ASSERT_NE(block, nullptr) << c.type;
        const float hp = block->hp;
        FakeUnit& unit = unitCentredAt(175.0f, 100.0f, 175.0f);
        terrain->applyForceToArea(attacker, c.hitsTerrainBlocks, false, c.withBlocklessWeapon ? &blockless : nullptr,
            175.0f, 75.0f, 175.0f, 60.0f, 0.0f, 10.0f);
        EXPECT_EQ(block->hp < hp, c.damaged) << c.type << " team " << c.team;
        // The unit, 25 above the blast, is hit in every case: the rules that spare a block do not
        // spare characters.
        EXPECT_EQ(unit.hits.size(), 1u);
        terrain->removeCharacter(&unit);
        terrain->removeBlock(block);
    }
}

TEST_F(TerrainForceTest, AnUnusableRadiusHitsNothingAfterItsLine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN fails every ordered comparison, so a check for radius <= 0 alone would let it through;
    // infinity passes such a check too.
    for (float radius : { 0.0f, -5.0f, nan, std::numeric_limits<float>::infinity() }) {
        LockstepCapture capture;
        Block* block = terrain->createBlockAt(wall, 3, 1, 3, defender, -1);
        const float hp = block->hp;
        FakeUnit& unit = unitCentredAt(175.0f, 75.0f, 175.0f);
        const std::int32_t before = syncedRandomCount();
        terrain->applyForceToArea(attacker, true, false, nullptr, 175.0f, 75.0f, 175.0f, radius, 1.0f, 10.0f);
        terrain->applyForceToCharacters(attacker, nullptr, 175.0f, 75.0f, 175.0f, radius, 1.0f, 10.0f);
        // Two calls leave one line: applyForceToArea writes its line even for a radius it then
        // rejects, and applyForceToCharacters writes none.
        EXPECT_EQ(capture.take().size(), 1u) << radius;
        EXPECT_EQ(block->hp, hp) << radius;
        EXPECT_TRUE(unit.hits.empty()) << radius;
        EXPECT_EQ(syncedRandomCount(), before) << radius;
        terrain->removeCharacter(&unit);
        terrain->removeBlock(block);
    }
}

TEST_F(TerrainForceTest, TheCylinderHitsInvulnerableCharactersPushesThemAndAddsNoRim)
{
    // The unit floats 150 above the blast, outside a sphere of radius 100, so only a distance that
    // ignores height can reach it.
    FakeUnit& unit = unitCentredAt(220.0f, 300.0f, 200.0f);
    unit.invulnerable = true;
    FakeUnit& ally = unitCentredAt(210.0f, 150.0f, 200.0f);
    ally.team = attacker;
    const std::int32_t before = syncedRandomCount();
    terrain->applyForceToCharacters(attacker, nullptr, 200.0f, 150.0f, 200.0f, 100.0f, 1.0f, 10.0f);
    // Measured on the ground plane: 20 away whatever the height; f x damage without the rim.
    ASSERT_EQ(unit.hits.size(), 1u);
    EXPECT_FLOAT_EQ(unit.hits[0][0], 8.0f);
    // Invulnerability keeps the hp but not the hit or the push from being delivered.
    EXPECT_EQ(unit.hp, 1000.0f);
    ASSERT_EQ(unit.pushes.size(), 1u);
    EXPECT_FLOAT_EQ(unit.pushes[0][0], 0.8f * 0.8f * 30.0f);
    EXPECT_TRUE(ally.hits.empty());
    // The single draw is the enemy unit's; the ally, though nearer, is passed over without using
    // one.
    EXPECT_EQ(syncedRandomCount() - before, 1);
}

TEST_F(TerrainForceTest, TheSurfaceEffectsDrawOnlyTheCosmeticGenerator)
{
    SeamRecorder seams;
    terrain->createBlockAt(water, 5, 1, 5, 0, -1);
    // Read after the water is placed, so the comparison covers the effect calls alone.
    const std::int32_t before = syncedRandomCount();
    terrain->showGroundBurst(0, true, 125.0f, 80.0f, 125.0f, 1.0f);
    terrain->showImpactPuff(125.0f, 80.0f, 125.0f, 1.0f);
    terrain->showImpactDust(125.0f, 80.0f, 125.0f, 1.0f);
    // 275 / 50 is cell 5 on both axes, the column holding the water; the earlier points fall in
    // cell 2, over plain floor.
    terrain->showImpactDust(275.0f, 80.0f, 275.0f, 1.0f);
    // Nothing below a point outside the grid (positions truncate toward zero: -60 is cell -1).
    terrain->showImpactPuff(-60.0f, 80.0f, 125.0f, 1.0f);
    EXPECT_EQ(syncedRandomCount(), before);
    ASSERT_EQ(seams.effects.size(), 5u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the text open.
    EXPECT_EQ(seams.effects[2].rfind("burst 4 x5 (136 136 136) 50", 0), 0u) << seams.effects[2];
    EXPECT_EQ(seams.effects[4].rfind("particle 24", 0), 0u) << seams.effects[4];
}

TEST_F(TerrainForceTest, ACharacterAtANonFinitePositionIsOutOfRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN coordinate makes the distance NaN, and a test that skips only what is farther than the
    // radius would count the unit as hit. NaN damage would then spoil its hp for good.
    FakeUnit& unit = unitCentredAt(nan, 150.0f, 200.0f);
    terrain->applyForceToArea(attacker, false, false, nullptr, 200.0f, 150.0f, 200.0f, 80.0f, 2.0f, 10.0f);
    terrain->applyForceToCharacters(attacker, nullptr, 200.0f, 150.0f, 200.0f, 80.0f, 2.0f, 10.0f);
    EXPECT_TRUE(unit.hits.empty());
    EXPECT_TRUE(unit.pushes.empty());
    EXPECT_EQ(unit.hp, 1000.0f);
}

TEST_F(TerrainForceTest, AHugeRadiusHitsEverythingInTheGridWithFiniteAmounts)
{
    // The wall stands in the last cell in x and z, far from the blast in cell 0, so the exclusive
    // upper bound must still take in the grid's edge.
    Block* block = terrain->createBlockAt(wall, 7, 1, 7, defender, -1);
    FakeUnit& unit = unitCentredAt(300.0f, 100.0f, 300.0f);
    const float hp = block->hp;
    // Neither radius fits a 32-bit cell index, and squaring either overflows a float to infinity.
    for (float radius : { 1.0e30f, std::numeric_limits<float>::max() }) {
        terrain->applyForceToArea(attacker, false, false, nullptr, 10.0f, 60.0f, 10.0f, radius, 2.0f, 10.0f);
        terrain->applyForceToCharacters(attacker, nullptr, 10.0f, 60.0f, 10.0f, radius, 2.0f, 10.0f);
    }
    EXPECT_LT(block->hp, hp);
    EXPECT_TRUE(std::isfinite(block->hp));
    // Two radii times two calls make four hits, so neither call drops the unit at either radius.
    ASSERT_EQ(unit.hits.size(), 4u);
    for (const auto& push : unit.pushes) {
        for (float value : push) {
            EXPECT_TRUE(std::isfinite(value));
        }
    }
    EXPECT_TRUE(std::isfinite(unit.hp));
}
