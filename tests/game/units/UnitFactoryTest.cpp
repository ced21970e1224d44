/*
 * Checks what createUnitFromType makes of a unit type: how many synchronised draws it takes and in
 * which order, which items it hands out, and which stats follow from race, rank and type id. Units
 * made with a terrain are fielded and take part in the match, while those made with a null terrain
 * and player -1 are previews that must leave the synchronised stream and the state hash alone. The
 * expected values are written out as numbers or replayed from the same seed.
 */
#include "game/data/CharacterEquipmentObject.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/units/UnitFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t HUMANS = 0;
constexpr std::int32_t ZOMBLOCKS = 2;
constexpr std::int32_t BLOCKBOTS = 3;
constexpr std::int32_t MACHETE = 2;
constexpr std::int32_t MACHINE_GUN = 3;
// Per-squad items: the med pack and the sergeant.
constexpr std::int32_t MED_PACK = 10;
constexpr std::int32_t SERGEANT = 18;
constexpr std::int32_t UNIT_TYPE = 150;

} // namespace

using UnitFactoryTest = UnitTest;

TEST_F(UnitFactoryTest, EveryUnitDrawsItsScaleOnceAndAPreviewDrawsNothingSynchronised)
{
    makeTerrain(6, 3, 6);
    NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    // Equal limits leave only one possible scale, yet the draw must still be taken: the count
    // below stays 2, so the stream does not depend on a type's size range.
    type.sizeMin = type.sizeMax = 1.0f;
    // With a terrain: the think spread of the computer-moved character, then the scale.
    const std::int32_t before = syncedRandomCount();
    unitOf(type, 1);
    EXPECT_EQ(syncedRandomCount() - before, 2);
    const std::int32_t previewBefore = syncedRandomCount();
    auto preview = createUnitFromType(nullptr, &type, -1, nullptr);
    EXPECT_EQ(syncedRandomCount(), previewBefore) << "the preview's scale is cosmetic";
}

// A preview (the unit a menu, a panel or the pause window's cards show, made without a terrain)
// is no part of the match: its paths stay out of the world's state hash, so a program showing one
// hashes its turns as the programs that do not. A fielded unit's paths are in it.
TEST_F(UnitFactoryTest, APreviewsPathsStayOutOfTheWorldsStateHash)
{
    makeTerrain(6, 3, 6);
    NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1, { MACHINE_GUN });
    const std::uint64_t bare = terrainStateHash(*terrain);
    unitOf(type, 1);
    const std::uint64_t fielded = terrainStateHash(*terrain);
    EXPECT_NE(fielded, bare) << "a fielded unit's paths are hashed";
    {
        // The inner scope destroys the preview before the last hash, so both its presence and its
        // removal are covered.
        auto preview = createUnitFromType(nullptr, &type, -1, nullptr);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(terrainStateHash(*terrain), fielded) << "while the preview is shown";
    }
    EXPECT_EQ(terrainStateHash(*terrain), fielded) << "after it is gone";
}

TEST_F(UnitFactoryTest, APreviewGetsEveryEntryAndAFieldedUnitNotThePerSquadOnes)
{
    makeTerrain(6, 3, 6);
    // Of the three items only the machine gun is carried by each unit. The preview lists all 3,
    // the fielded unit 1.
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1, { MACHINE_GUN, MED_PACK, SERGEANT });
    auto preview = createUnitFromType(nullptr, &type, -1, nullptr);
    EXPECT_EQ(preview->getItems().size(), 3u);
    NPCUnit& unit = unitOf(type, 1);
    ASSERT_EQ(unit.getItems().size(), 1u);
    EXPECT_EQ(unit.getItems().front()->id, MACHINE_GUN);
}

// Replays the factory's draws by hand from a seed, then seeds again and lets the factory draw.
// Scale and gun match only if the factory draws in the same order and from the same ranges.
TEST_F(UnitFactoryTest, TheScaleIsDrawnBeforeTheGiveChances)
{
    makeTerrain(6, 3, 6);
    NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1, { MACHINE_GUN });
    type.sizeMin = 0.5f;
    type.sizeMax = 1.5f;
    CharacterEquipmentObject* gun = getCharacterEquipment(MACHINE_GUN);
    const float savedChance = gun->spawnChance;
    gun->spawnChance = 0.5f;
    for (std::int32_t seed = 1; seed <= 8; ++seed) {
        resetSyncedRandomForTests();
        setSyncedRandomSeed(seed);
        // The result is dropped on purpose: this draw stands in for the think spread, which comes
        // before the scale and moves the stream on by one.
        syncedRandomInt(1, 10);
        const float scale = syncedRandomFloat(0.5f, 1.5f);
        const bool given = syncedRandomChance(0.5f);
        resetSyncedRandomForTests();
        setSyncedRandomSeed(seed);
        NPCUnit& unit = unitOf(type, 1);
        EXPECT_FLOAT_EQ(unit.baseScale, scale) << seed;
        EXPECT_EQ(unit.hasEquipmentKind(MACHINE_GUN), given) << seed;
    }
    // The chance belongs to the catalogue's shared object, so it is put back. The checks in the
    // loop are EXPECTs, which do not leave the test early and skip this line.
    gun->spawnChance = savedChance;
}

TEST_F(UnitFactoryTest, TheRaceTableByRaceAndRank)
{
    makeTerrain(6, 3, 6);
    struct Case {
        std::int32_t race;
        std::int32_t rank;
        float hp;
        float speed;
        float meleeMin;
        float meleeMax;
        bool hovers;
    };
    const Case cases[] = {
        { HUMANS, 1, 30.0f, 2.75f, 1.0f, 2.0f, false },
        { HUMANS, 3, 50.0f, 3.25f, 3.0f, 6.0f, false },
        { ZOMBLOCKS, 2, 90.0f, 1.9f, 10.0f, 20.0f, false },
        { BLOCKBOTS, 1, 45.0f, 4.25f, 3.0f, 3.0f, true },
    };
    for (const Case& c : cases) {
        // Each case adds a new type under the same id. The fixture keeps them all on the heap, so
        // earlier references stay valid as its list grows.
        const NPCUnitType& type = makeType(UNIT_TYPE, c.race, c.rank);
        NPCUnit& unit = unitOf(type, 1);
        EXPECT_FLOAT_EQ(unit.maxHp, c.hp) << c.race << " " << c.rank;
        EXPECT_FLOAT_EQ(unit.baseMoveSpeed, c.speed) << c.race << " " << c.rank;
        // Without a melee item the bare hands are the melee weapon and take the bonus once.
        ASSERT_NE(unit.meleeWeapon, nullptr);
        EXPECT_EQ(unit.bareHands(), unit.meleeWeapon.get());
        EXPECT_FLOAT_EQ(unit.meleeWeapon->minDamage, c.meleeMin) << c.race << " " << c.rank;
        EXPECT_FLOAT_EQ(unit.meleeWeapon->maxDamage, c.meleeMax) << c.race << " " << c.rank;
        EXPECT_EQ(unit.hovering != 0, c.hovers) << c.race;
    }
}

// The exception to the table above, where a blockbot of rank 1 hovers: type id 20 switches it off.
TEST_F(UnitFactoryTest, ABlockbotOfTypeTwentyDoesNotHover)
{
    makeTerrain(6, 3, 6);
    const NPCUnitType& type = makeType(20, BLOCKBOTS, 1);
    EXPECT_EQ(unitOf(type, 1).hovering, 0);
}

TEST_F(UnitFactoryTest, AMeleeItemTakesTheMeleeBonusAndTheBareHandsTheirOwn)
{
    makeTerrain(6, 3, 6);
    const NPCUnitType& type = makeType(UNIT_TYPE, ZOMBLOCKS, 1, { MACHETE });
    NPCUnit& unit = unitOf(type, 1);
    ASSERT_NE(unit.meleeWeapon, nullptr);
    EXPECT_NE(unit.bareHands(), unit.meleeWeapon.get());
    EXPECT_FLOAT_EQ(unit.bareHands()->minDamage, 6.0f);
    EXPECT_FLOAT_EQ(unit.bareHands()->maxDamage, 8.0f);
    // Read after the unit was made: had the bonus of 5 been written into the catalogue's own
    // weapon, both sides would contain it and the check would fail.
    const float baseMin = getCharacterEquipment(MACHETE)->weapon->minDamage;
    EXPECT_FLOAT_EQ(unit.meleeWeapon->minDamage, baseMin + 5.0f);
}

TEST_F(UnitFactoryTest, TheTwoFixedTypesIgnoreTheRaceTable)
{
    makeTerrain(6, 3, 6);
    // Two races with different table rows must give the same numbers, which shows that the ids 121
    // and 128 take precedence over race and rank.
    for (const std::int32_t race : { HUMANS, BLOCKBOTS }) {
        NPCUnit& giant = unitOf(makeType(121, race, 3), 1);
        EXPECT_FLOAT_EQ(giant.maxHp, 1800.0f);
        EXPECT_FLOAT_EQ(giant.baseMoveSpeed, 3.0f);
        EXPECT_FLOAT_EQ(giant.meleeWeapon->maxDamage, 90.0f);
        NPCUnit& brute = unitOf(makeType(128, race, 3), 1);
        EXPECT_FLOAT_EQ(brute.maxHp, 900.0f);
        EXPECT_FLOAT_EQ(brute.meleeWeapon->armorPiercing, 0.5f);
        EXPECT_FLOAT_EQ(brute.meleeWeapon->statParameter, 0.75f);
        EXPECT_EQ(brute.regenAmount, 1);
    }
}
