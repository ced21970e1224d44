// The unit info panel: the damage rate, the rows read from a unit, the comparison colours and
// the unit type's equipment list given back in its order.
#include "game/units/UnitInfoPanel.h"

#include "engine/ui/Layout.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameWeapon.h"
#include "game/data/NPCUnitType.h"
#include "game/units/CharacterWorld.h"
#include "game/units/TerrainNPC.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr std::int32_t machineGun = 3;
constexpr std::int32_t sniperRifle = 5;
constexpr std::int32_t backpack = 8;
// A player-made type's id.
constexpr std::int32_t playerTypeId = 150;

// Builds a weapon with just the values the panel reads; the caller owns it. The melee mark is kept
// in flags[1], and the range of a weapon marked so does not count for the panel.
std::unique_ptr<GameWeapon> weapon(float minDamage, float maxDamage, float coolDown, float range, bool melee)
{
    auto made = std::make_unique<GameWeapon>();
    made->minDamage = minDamage;
    made->maxDamage = maxDamage;
    made->coolDownDuration = coolDown;
    made->range = range;
    made->flags[1] = melee ? 1 : 0;
    return made;
}

class UnitInfoPanelTest : public ::testing::Test {
protected:
    // The characters' hooks may still point at another suite's fixture.
    void SetUp() override
    {
        resetWorldForTests();
        resetCharacterWorldForTests();
    }
    // The catalogue is released after every test, though only the equipment list test builds it.
    void TearDown() override
    {
        releaseEquipmentCatalogue();
        resetCharacterWorldForTests();
        resetWorldForTests();
    }
};

} // namespace

// The mean of 10 and 20 is 15. A cool-down of 0.5 gives 15 / 0.5 = 30 and 0.25 gives 60, while 1,
// 2, 0 and -1 all leave 15. Zero must not reach the division, or the rate would be infinite.
TEST(UnitInfoPanelRate, TheMeanDamageIsDividedOnlyByACoolDownBetweenZeroAndOne)
{
    struct Case {
        float coolDown;
        float rate;
    };
    for (const Case c : { Case { 0.5f, 30.0f }, Case { 0.25f, 60.0f }, Case { 1.0f, 15.0f }, Case { 2.0f, 15.0f },
             Case { 0.0f, 15.0f }, Case { -1.0f, 15.0f } }) {
        const float rate = panelDamageRate(10.0f, 20.0f, c.coolDown);
        EXPECT_TRUE(std::isfinite(rate)) << c.coolDown;
        EXPECT_FLOAT_EQ(rate, c.rate) << c.coolDown;
    }
}

TEST_F(UnitInfoPanelTest, RowsAreReadFromTheUnitAndItsWeapons)
{
    TerrainNPC unit(nullptr, 1);
    unit.maxHp = 120.0f;
    unit.moveSpeed = 2.5f;
    unit.speedBonus = 0.5f;
    unit.armour = 0.1f;
    unit.rangedArmour = 0.2f;
    unit.meleeArmour = 0.4f;
    unit.damageTakenFactor = 0.9f;
    unit.dodgeChance = 1.5f;
    unit.blockChance = -0.2f;
    unit.meleeWeapon = weapon(10, 20, 0.5f, 80, true);
    unit.meleeWeapon->armorPiercing = 0.25f;
    // currentWeapon is a bare pointer to the weapon that meleeWeapon owns, so the same weapon is
    // reachable twice but must count once: the attack row below is 30, not 60.
    unit.currentWeapon = unit.meleeWeapon.get();
    UnitPanelValues values = readUnitPanelValues(unit, 3.0f);
    EXPECT_FLOAT_EQ(values[UnitPanelRow::hp], 120.0f);
    // The bonus is added to the base speed: 2.5 + 0.5.
    EXPECT_FLOAT_EQ(values[UnitPanelRow::speed], 3.0f);
    EXPECT_FLOAT_EQ(values[UnitPanelRow::attack], 30.0f);
    EXPECT_FLOAT_EQ(values[UnitPanelRow::piercing], 25.0f);
    // A melee-only unit has no range...
    EXPECT_FLOAT_EQ(values[UnitPanelRow::range], 0.0f);
    // General armour counts in full, ranged and melee armour by half each, and a damage factor of
    // 0.9 adds the missing 0.1: 0.1 + 0.1 + 0.2 + 0.1 = 0.5, shown as 50 percent.
    EXPECT_NEAR(values[UnitPanelRow::armor], (0.1f + 0.5f * 0.2f + 0.5f * 0.4f + 0.1f) * 100.0f, 1e-3f);
    // Chances are limited to 0 to 100 percent: 1.5 shows as 100, and the block chance of -0.2 as
    // 0.
    EXPECT_FLOAT_EQ(values[UnitPanelRow::dodge], 100.0f);
    EXPECT_FLOAT_EQ(values[UnitPanelRow::block], 0.0f);
    EXPECT_FLOAT_EQ(values[UnitPanelRow::units], 3.0f);

    // ...unless an extra weapon has one; an extra weapon's cool-down of 0 leaves its mean.
    unit.furtherWeapons.push_back(weapon(4, 6, 0.0f, 250, false));
    values = readUnitPanelValues(unit, 0.0f);
    EXPECT_FLOAT_EQ(values[UnitPanelRow::range], 250.0f);
    // The rates add up: 30 from the melee weapon and the plain mean of 4 and 6 from the extra one,
    // which gives 35.
    EXPECT_FLOAT_EQ(values[UnitPanelRow::attack], 35.0f);
}

// Only rows that differ are returned, in row order, each paired with its colour. A row with equal
// values has no entry, so two equal sets give an empty list.
TEST(UnitInfoPanelColours, RaisedLinesAreGreenLoweredOrangeRedAndTheUnitsLineOnlyWithAType)
{
    UnitPanelValues without {};
    UnitPanelValues with {};
    with[UnitPanelRow::hp] = 5.0f;
    with[UnitPanelRow::armor] = -5.0f;
    with[UnitPanelRow::units] = 2.0f;
    const auto typed = panelLineColours(with, without, true);
    ASSERT_EQ(typed.size(), 3u);
    EXPECT_EQ(typed[0], std::make_pair(UnitPanelRow::hp, panelRaisedColour));
    EXPECT_EQ(typed[1], std::make_pair(UnitPanelRow::armor, panelLoweredColour));
    EXPECT_EQ(typed[2], std::make_pair(UnitPanelRow::units, panelRaisedColour));
    // Without a type the units row is left out although it differs, so hp and armor remain.
    EXPECT_EQ(panelLineColours(with, without, false).size(), 2u);
    EXPECT_TRUE(panelLineColours(without, without, true).empty());
}

TEST(UnitInfoPanelLayout, ThePanelIsARowOfTheLabelsAndTheValues)
{
    UnitPanelValues values {};
    std::unique_ptr<Layout> panel = buildUnitInfoPanel(values, nullptr, true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getNumChildren(), 2);
}

TEST_F(UnitInfoPanelTest, AComparisonOnAUnitTypeGivesItsListBackInItsOrder)
{
    setModelScaleHook([](const std::string&, float) { });
    buildEquipmentCatalogue();
    NPCUnitType type(playerTypeId);
    type.setRace(0);
    type.setRank(1);
    ASSERT_NE(type.addEquipment(machineGun, false), nullptr);
    ASSERT_NE(type.addEquipment(backpack, false), nullptr);
    // A copy of the pointers, so the comparison at the end checks the order as well as the
    // contents.
    const std::vector<CharacterEquipmentObject*> before = type.equipment;
    const int squadBonus = type.squadBonus;
    const float spawnTimeBonus = type.spawnTimeBonus;
    // Starts as false, so the test fails if withItemOnType never calls the function.
    bool carried = false;
    bool displaced = true;
    // The change lasts only for the call. The sniper rifle pushes out the machine gun meanwhile,
    // so taking the rifle off again is not enough: the gun must return to its old place before the
    // backpack.
    withItemOnType(type, sniperRifle, [&] {
        carried = type.hasEquipment(sniperRifle);
        displaced = !type.hasEquipment(machineGun);
    });
    EXPECT_TRUE(carried);
    EXPECT_TRUE(displaced);
    EXPECT_EQ(type.equipment, before);
    EXPECT_FALSE(type.hasEquipment(sniperRifle));
    EXPECT_EQ(type.squadBonus, squadBonus);
    EXPECT_FLOAT_EQ(type.spawnTimeBonus, spawnTimeBonus);
    // This fixture's TearDown does not clear the hook, so the test does it itself.
    setModelScaleHook(nullptr);
}
