/*
 * Checks the equipment catalogue by its two ways in: getCharacterEquipment looks up a shared
 * template by id, while createCharacterEquipment makes a new object that the caller has to
 * destroy. The fixture registers the currency that prices are read in, builds the catalogue before
 * each test and releases it afterwards, so changes to a template do not reach the next test. The
 * tests mostly walk small tables of expected values and add the id to the failure message, since
 * many rows share one assertion. Two sweeps over the whole table cover descriptions and the
 * waiting times of periodic items.
 */
#include "game/data/EquipmentCatalogue.h"

#include "GameDataTestSupport.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameWeapon.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Deleter for objects from createCharacterEquipment: they end through destroy(false), not through
// delete. A unique_ptr does not call its deleter when it holds null, so e needs no check here.
struct DestroyNow {
    void operator()(CharacterEquipmentObject* e) const { e->destroy(false); }
};
using Owned = std::unique_ptr<CharacterEquipmentObject, DestroyNow>;

class EquipmentCatalogueTest : public GameDataTest {
protected:
    void SetUp() override
    {
        // The base reset comes first because it clears process-wide collections and restarts the
        // unique ids; run later, it would wipe what the lines below set up.
        GameDataTest::SetUp();
        resetCurrenciesForTests();
        // Costs are read back under the name "rare_minerals", so the currency is registered before
        // the entries with their prices are built.
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        buildEquipmentCatalogue();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the catalogue goes while its currency is still registered, and
        // the base reset comes last.
        releaseEquipmentCatalogue();
        resetCurrenciesForTests();
        GameDataTest::TearDown();
    }
};

} // namespace

TEST_F(EquipmentCatalogueTest, TheTableHoldsTheEntriesUpTo128AndNoneElsewhere)
{
    // Ids start at 0, so 129 slots cover ids 0 to 128. The size counts slots, including the empty
    // ones, and is therefore larger than the 101 entries counted below.
    EXPECT_EQ(getEquipmentTableSize(), 129);
    int32_t entries = 0;
    for (int32_t id = 0; id <= EQUIPMENT_TABLE_LAST_ID; ++id) {
        if (getCharacterEquipment(id) != nullptr) {
            ++entries;
        }
    }
    // 101 in the table; "Resilient" (132) lies beyond it.
    EXPECT_EQ(entries, 101);
    struct Case {
        int32_t id;
        bool present;
    };
    // The ids mix filled slots, gaps such as 20 and 59, the empty last slot 128, and numbers
    // outside the table. For 132, -1 and 1000 the lookup has to answer null instead of reading
    // beyond its bounds.
    for (const Case& c : { Case { 0, true }, Case { 19, true }, Case { 20, false }, Case { 24, false },
             Case { 38, false }, Case { 59, false }, Case { 71, false }, Case { 123, true }, Case { 124, false },
             Case { 128, false }, Case { 132, false }, Case { -1, false }, Case { 1000, false } }) {
        EXPECT_EQ(getCharacterEquipment(c.id) != nullptr, c.present) << c.id;
    }
}

TEST_F(EquipmentCatalogueTest, RowsCarryNameRaceSlotLevelUnlockAndCost)
{
    struct Case {
        int32_t id;
        const char* name;
        int32_t race;
        int32_t slot;
        int32_t level;
        int32_t unlock;
        int32_t cost;
    };
    // Columns follow the fields of Case. The Laserpack row is the one with level 0 and no cost,
    // and the last row is the entry that a table lookup does not find.
    const Case cases[] = {
        { 0, "Helmet", 0, 7, 1, 0, 90 },
        { 7, "Rocket Launcher", 0, 1, 2, 4, 600 },
        { 14, "Camouflage", 0, 0, 1, 5, 520 },
        { 36, "Melee Banner", 1, 5, 1, 3, 250 },
        { 42, "Laserpack", 1, 5, 0, 0, 0 },
        { 57, "Arc Blast", 3, 2, 3, 5, 500 },
        { 73, "Cloaking Device", 3, 0, 1, 5, 540 },
        { 92, "Giant", 2, 7, 2, 5, 750 },
        { 113, "Heavy Plasma", 4, 3, 2, 4, 460 },
        { 120, "Ancient Armor", 4, 4, 3, 5, 850 },
        { 132, "Resilient", 2, 0, 1, 0, 100 },
    };
    for (const Case& c : cases) {
        // Each row is created, not looked up, because id 132 can be had only this way. The owner
        // -1 is the value that templates carry too.
        Owned e(createCharacterEquipment(c.id, -1));
        // ASSERT leaves the test at once on null, which keeps the lines below from dereferencing
        // it.
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->name, c.name);
        EXPECT_EQ(e->race, c.race) << c.id;
        EXPECT_EQ(e->slot, c.slot) << c.id;
        EXPECT_EQ(e->requiredLevel, c.level) << c.id;
        EXPECT_EQ(e->unlockLevel, c.unlock) << c.id;
        // The unlocked state follows from the unlock level: Helmet with 0 starts unlocked, Rocket
        // Launcher with 4 starts locked.
        EXPECT_EQ(e->unlocked, c.unlock <= 0) << c.id;
        // For the Laserpack this reads 0 from a cost that holds nothing at all, so asking for an
        // absent currency gives 0.
        EXPECT_EQ(e->buildCost->get("rare_minerals"), c.cost) << c.id;
        EXPECT_EQ(e->kind, 3);
        EXPECT_EQ(e->category, 12);
    }
}

TEST_F(EquipmentCatalogueTest, EachCreationIsASeparateObjectWithItsOwnWeapon)
{
    // The second argument is the owning player. Using 4 and 5 for the same id shows that two
    // owners of a Machine Gun share neither the item nor its weapon.
    Owned a(createCharacterEquipment(3, 4));
    Owned b(createCharacterEquipment(3, 5));
    ASSERT_NE(a->weapon, nullptr);
    ASSERT_NE(b->weapon, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->weapon, b->weapon);
    // The template's weapon must be a third object; sharing it would let one unit's changes reach
    // every later reader of the template.
    EXPECT_NE(a->weapon, getCharacterEquipment(3)->weapon);
    EXPECT_EQ(a->ownerPlayer, 4);
    // Whenever made, the weapon goes by its item's name, not by the order of its making.
    EXPECT_EQ(a->weapon->name, "Machine Gun");
    EXPECT_EQ(b->weapon->name, "Machine Gun");
    // Writes to the copy and then reads the template: the range becomes 1 in the copy but stays
    // 650 in the template, and armour 5 stays 0 there.
    a->weapon->range = 1.0f;
    a->armour = 5.0f;
    EXPECT_FLOAT_EQ(getCharacterEquipment(3)->weapon->range, 650.0f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(3)->armour, 0.0f);
    EXPECT_EQ(getCharacterEquipment(3)->ownerPlayer, -1);
}

TEST_F(EquipmentCatalogueTest, ResilientExistsOnlyWhenMadeDirectly)
{
    Owned e(createCharacterEquipment(132, -1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "Resilient");
    EXPECT_EQ(e->hpBonus, 40);
    EXPECT_FLOAT_EQ(e->ailmentResistance, 0.2f);
    // A gap in the table and a negative id both give null, so callers have to test the result
    // before using it. Nothing is created here that would need destroying.
    EXPECT_EQ(createCharacterEquipment(20, -1), nullptr);
    EXPECT_EQ(createCharacterEquipment(-1, -1), nullptr);
}

TEST_F(EquipmentCatalogueTest, WeaponsTakeTheirNumbersAndTheEntrysIdAndKind)
{
    struct Case {
        int32_t id;
        float range;
        float minDamage;
        float maxDamage;
        float coolDown;
        float piercing;
        int32_t projectile;
        bool melee;
    };
    // The melee row has projectile -1, meaning none, and a range of 999999. The ranged rows have a
    // projectile number of 1 or more.
    const Case cases[] = {
        { 2, 999999.0f, 12, 14, 1.5f, 0.3f, -1, true },
        { 5, 900, 100, 105, 6, 1, 1, false },
        { 7, 900, 80, 90, 6, 0.3f, 3, false },
        { 57, 800, 40, 50, 6, 0.6f, 11, false },
        { 112, 900, 60, 70, 5, 0.5f, 24, false },
        { 115, 800, 18, 20, 0.2f, 0.3f, 5, false },
    };
    for (const Case& c : cases) {
        // The weapon belongs to the template in the catalogue, so it is only borrowed here and
        // must not be destroyed.
        const GameWeapon* w = getCharacterEquipment(c.id)->weapon;
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_FLOAT_EQ(w->range, c.range) << c.id;
        EXPECT_FLOAT_EQ(w->minDamage, c.minDamage) << c.id;
        EXPECT_FLOAT_EQ(w->maxDamage, c.maxDamage) << c.id;
        EXPECT_FLOAT_EQ(w->coolDownDuration, c.coolDown) << c.id;
        EXPECT_FLOAT_EQ(w->armorPiercing, c.piercing) << c.id;
        EXPECT_EQ(w->projectileType, c.projectile) << c.id;
        EXPECT_EQ(w->isMelee(), c.melee) << c.id;
        // The ranged flag and isMelee() have to be opposites. An entry that set both or neither
        // would pass one of these two checks and fail the other.
        EXPECT_EQ(w->flags[WEAPON_RANGED_FLAG] != 0, !c.melee) << c.id;
        // The weapon repeats its item's id and kind 3, so the entry can be found again from the
        // weapon alone.
        EXPECT_EQ(w->identifier, c.id);
        EXPECT_EQ(w->entryKind, 3);
        EXPECT_EQ(w->ints[0], -1) << "the commander number stays unset in templates";
    }
    // Helmet and Camouflage carry no weapon. Code that walks the catalogue has to allow for a null
    // weapon pointer.
    EXPECT_EQ(getCharacterEquipment(0)->weapon, nullptr);
    EXPECT_EQ(getCharacterEquipment(14)->weapon, nullptr);
}

TEST_F(EquipmentCatalogueTest, FurtherWeaponSettingsFollowTheUseAndTheExceptions)
{
    EXPECT_FLOAT_EQ(getCharacterEquipment(5)->weapon->blockDamageBonus, -0.8f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(7)->weapon->unitDamageBonus, -0.2f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(7)->weapon->force, 1.4f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(4)->weapon->meleeUsable, 1.0f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(5)->weapon->meleeUsable, 0.0f);
    EXPECT_EQ(getCharacterEquipment(115)->weapon->getGroupSize(), 6);
    EXPECT_FLOAT_EQ(getCharacterEquipment(115)->weapon->reloadDuration, 10.0f);
    // Ranged: the catalogue value, but not on the missile pack; melee: the impact delay, but
    // not on the energy fist.
    EXPECT_FLOAT_EQ(getCharacterEquipment(109)->weapon->catalogueFloats[WEAPON_RANGED_CATALOGUE_FLOAT], 35.0f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(115)->weapon->catalogueFloats[WEAPON_RANGED_CATALOGUE_FLOAT], 0.0f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(53)->weapon->impactDelay, 0.5f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(54)->weapon->impactDelay, 0.0f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(81)->weapon->poisonChance, 1.0f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(91)->weapon->poisonChance, 0.5f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(106)->weapon->stunDuration, 5.0f);
}

TEST_F(EquipmentCatalogueTest, ContinuousWeaponsLoopTheirSound)
{
    struct Case {
        int32_t id;
        const char* loop;
    };
    // Id 3 is the counterexample: the Machine Gun has no loop, so its loop sound must be the empty
    // string.
    for (const Case& c :
        { Case { 4, "attack_ranged_flame_thrower_loop.wav" }, Case { 33, "attack_ranged_flame_thrower_loop.wav" },
            Case { 110, "attack_ranged_flame_thrower_loop.wav" }, Case { 6, "attack_ranged_minigun_loop.wav" },
            Case { 111, "attack_ranged_laser_loop.wav" }, Case { 3, "" } }) {
        EXPECT_EQ(getCharacterEquipment(c.id)->weapon->loopSound, c.loop) << c.id;
    }
    const GameWeapon* rifle = getCharacterEquipment(5)->weapon;
    // The size is asserted first because the next line indexes the second element.
    ASSERT_EQ(rifle->startSounds.size(), 2u);
    EXPECT_EQ(rifle->startSounds[1], "attack_ranged_rifle2.wav");
}

TEST_F(EquipmentCatalogueTest, TellingEntriesSetTheirFields)
{
    const CharacterEquipmentObject* helmet = getCharacterEquipment(0);
    EXPECT_EQ(helmet->model, "human_equip_helmet.pmb2");
    EXPECT_EQ(helmet->exclusive, 0);
    EXPECT_FLOAT_EQ(helmet->weaponRange, -0.2f);
    EXPECT_FLOAT_EQ(helmet->meleeArmour, 0.4f);
    // Disintegrator and Laserpack point at each other, 35 to 42 and 42 to 35. Changing either id
    // means changing both links.
    const CharacterEquipmentObject* disintegrator = getCharacterEquipment(35);
    EXPECT_EQ(disintegrator->linkedEquipment, 42);
    EXPECT_EQ(disintegrator->squadSizeChange, -2);
    const CharacterEquipmentObject* laserpack = getCharacterEquipment(42);
    EXPECT_TRUE(laserpack->hidden);
    EXPECT_EQ(laserpack->linkedEquipment, 35);
    EXPECT_EQ(laserpack->attachPoint, "head");
    EXPECT_EQ(laserpack->points, 0);
    EXPECT_TRUE(laserpack->buildCost->isEmpty());
    const CharacterEquipmentObject* kamikaze = getCharacterEquipment(39);
    EXPECT_EQ(kamikaze->timedEffect, 1);
    EXPECT_EQ(kamikaze->attackWeapon, 0);
    // The two times form a range, 40 to 90, and the minimum above zero is what gives this item its
    // wait in the periodic tests below.
    EXPECT_FLOAT_EQ(kamikaze->effectTimeMin, 40.0f);
    EXPECT_FLOAT_EQ(kamikaze->effectTimeMax, 90.0f);
    CharacterEquipmentObject* veterancy = getCharacterEquipment(19);
    EXPECT_EQ(veterancy->getUses(), 10);
    EXPECT_FLOAT_EQ(veterancy->coolDownDuration, 16.0f);
    EXPECT_EQ(getCharacterEquipment(15)->spawnLocation, 1);
    EXPECT_EQ(getCharacterEquipment(95)->spawnLocation, 3);
    EXPECT_EQ(getCharacterEquipment(81)->modelColour, 0x00CC00);
    EXPECT_EQ(getCharacterEquipment(81)->secondModel, "zomblock_equip_leftclaws.pmb2");
    EXPECT_EQ(getCharacterEquipment(105)->modelColour, 0xFF3300);
    EXPECT_EQ(getCharacterEquipment(123)->hovers, 1);
    EXPECT_FLOAT_EQ(getCharacterEquipment(14)->camouflageRange, 200.0f);
    EXPECT_FLOAT_EQ(getCharacterEquipment(69)->size, 1.1f);
}

TEST_F(EquipmentCatalogueTest, EveryEntryHasADescriptionExceptTheLaserpack)
{
    for (int32_t id = 0; id <= EQUIPMENT_TABLE_LAST_ID; ++id) {
        const CharacterEquipmentObject* e = getCharacterEquipment(id);
        if (e == nullptr) {
            continue;
        }
        // Comparing the two conditions for equality checks both directions: it fails if another
        // entry lacks a description, and also if the Laserpack gains one.
        EXPECT_EQ(e->description.empty(), id == EQUIPMENT_LASERPACK) << id;
        EXPECT_EQ(e->description.find("Lorem"), std::string::npos) << id;
    }
}

// A periodic item is used whenever it can be: one that never waits would act every frame (an
// Unstable unit's damage compounded into the thousands within seconds). The items whose
// effect comes at death, on a hit or in melee are not periodic at all.
TEST_F(EquipmentCatalogueTest, EveryPeriodicItemWaitsBetweenUsesAndDeathEffectsAreNotPeriodic)
{
    struct Case {
        int32_t id;
        bool periodic;
    };
    const Case cases[] = { { 19, true }, { 39, true }, { 44, true }, { 88, true }, { 89, true }, { 90, true },
        { 93, true }, { 94, true }, { 62, false }, { 91, false }, { 96, false }, { 116, false }, { 118, false } };
    for (const Case& c : cases) {
        CharacterEquipmentObject* item = getCharacterEquipment(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->timedEffect != 0, c.periodic) << c.id;
        if (c.periodic) {
            // Either field can supply the wait. Id 19 has a cooldown of 16, while id 39 relies on
            // its minimum effect time of 40.
            EXPECT_TRUE(item->coolDownDuration > 0.0f || item->effectTimeMin > 0.0f) << c.id;
        }
    }
    // The list above names known ids; this sweep also covers periodic entries that are not in it,
    // including ones added to the table later.
    for (int32_t id = 0; id <= EQUIPMENT_TABLE_LAST_ID; ++id) {
        const CharacterEquipmentObject* e = getCharacterEquipment(id);
        if (e != nullptr && e->timedEffect != 0) {
            EXPECT_TRUE(e->coolDownDuration > 0.0f || e->effectTimeMin > 0.0f) << id;
        }
    }
}
