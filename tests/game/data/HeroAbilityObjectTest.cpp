/*
 * Fixes the values of the 45 hero abilities and the rules for creating, charging and looking them
 * up. Most tests create separate abilities through make(), which hands ownership to a smart
 * pointer that calls destroy. The last test builds the shared catalogue instead and reads borrowed
 * pointers from it, and the fixture releases that catalogue after each test. Ids, hero types and
 * weapon settings are compared as plain numbers, so a changed table row shows up as a failure
 * naming its id.
 */
#include "game/data/HeroAbilityObject.h"

#include "GameDataTestSupport.h"
#include "game/data/GameWeapon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class HeroAbilityObjectTest : public GameDataTest {
protected:
    void TearDown() override
    {
        // Runs after tests that never built the catalogue too, so releasing has to work when there
        // is nothing to release.
        releaseHeroAbilityCatalogue();
        GameDataTest::TearDown();
    }
};

// Abilities are ended through their own destroy call rather than with delete. A unique_ptr does
// not call its deleter on null, so the ids that make no ability need no check here.
struct DestroyNow {
    void operator()(HeroAbilityObject* ability) const { ability->destroy(false); }
};
using Ability = std::unique_ptr<HeroAbilityObject, DestroyNow>;

// The default owner of -1 is the same value the catalogue's entries carry, meaning no particular
// player.
Ability make(int32_t id, int32_t owner = -1)
{
    return Ability(createHeroAbility(id, owner));
}

TEST_F(HeroAbilityObjectTest, OnlyIdsZeroToFortyFourMakeAnAbility)
{
    // Both sides of the range are tried: 44 is the last id that works, while 45 and -1 give null
    // rather than an ability with default values.
    EXPECT_EQ(make(45), nullptr);
    EXPECT_EQ(make(-1), nullptr);
    EXPECT_NE(make(44), nullptr);
}

TEST_F(HeroAbilityObjectTest, InspireHasItsListedValues)
{
    Ability inspire = make(0, 3);
    EXPECT_EQ(inspire->getClassName(), "HeroAbilityObject");
    EXPECT_EQ(inspire->name, "Inspire");
    EXPECT_EQ(inspire->ownerPlayer, 3);
    EXPECT_EQ(inspire->heroType, 0);
    EXPECT_EQ(inspire->abilityMode, 2);
    EXPECT_FLOAT_EQ(inspire->duration, 12.0f);
    EXPECT_FLOAT_EQ(inspire->radius, 300.0f);
    EXPECT_FLOAT_EQ(inspire->coolDownDuration, 30.0f);
    EXPECT_EQ(inspire->requiredLevel, 1);
    EXPECT_EQ(inspire->useSound, "attack_voice_shout7.wav");
    EXPECT_EQ(inspire->icon, "ui_icon_boost");
    EXPECT_EQ(inspire->description, "Increases the damage, armor, and speed of your hero and nearby units.");
    EXPECT_EQ(inspire->weapon, nullptr);
}

// Charges add up instead of restarting the clock: two of them give 12 + 12 = 24 seconds.
TEST_F(HeroAbilityObjectTest, ChargesAddOneDurationEach)
{
    Ability inspire = make(0);
    EXPECT_FALSE(inspire->isAvailable());
    inspire->addCharge();
    EXPECT_FLOAT_EQ(inspire->timeLeft, 12.0f);
    EXPECT_TRUE(inspire->isAvailable());
    inspire->addCharge();
    EXPECT_FLOAT_EQ(inspire->timeLeft, 24.0f);
    // Setting the time to 0 directly leaves active true, yet the ability is no longer available,
    // so callers should ask isAvailable() and not read the flag.
    inspire->timeLeft = 0.0f;
    EXPECT_TRUE(inspire->active);
    EXPECT_FALSE(inspire->isAvailable());
}

// An ability names either a placed object or a summoned unit type by id, and -1 stands for none,
// as Inspire shows for both. The temporary ability lives until the end of its statement, long
// enough to read one field.
TEST_F(HeroAbilityObjectTest, PlacedAndSummonedIdsNameTheirEntries)
{
    EXPECT_EQ(make(4)->placedObjectId, 85);
    EXPECT_EQ(make(8)->placedObjectId, 86);
    EXPECT_EQ(make(13)->placedObjectId, 91);
    EXPECT_EQ(make(6)->placedObjectId, 2);
    EXPECT_EQ(make(1)->summonUnitType, 108);
    EXPECT_EQ(make(11)->summonUnitType, 118);
    EXPECT_EQ(make(23)->summonUnitType, 128);
    EXPECT_EQ(make(26)->summonUnitType, 130);
    EXPECT_EQ(make(0)->summonUnitType, -1);
    EXPECT_EQ(make(0)->placedObjectId, -1);
}

// Rows are filled by position, so the member order must match the column order of the table below.
struct AbilityCase {
    int32_t id;
    const char* name;
    int32_t heroType;
    int32_t race;
    int32_t level;
    float coolDown;
    int32_t mode;
    int32_t targeting;
    float targetRange;
    float duration;
    float radius;
};

// The rows sample different modes, targeting kinds and races. In the mode and targeting columns -1
// is a real expected value, not a gap in the table. The id is printed on failure because the loop
// shares one set of checks.
TEST_F(HeroAbilityObjectTest, AbilitiesHoldTheirListedRows)
{
    const AbilityCase cases[] = {
        { 2, "Air Strike", 0, 0, 5, 70, -1, 1, 1000, 0, 0 },
        { 5, "E.M.P.", 1, 0, 5, 60, -1, 0, 1000, 20, 250 },
        { 12, "Dig", 7, 1, 1, 18, 5, 1, 1500, 0, 0 },
        { 13, "Generator", 7, 0, 3, 40, 4, 0, 250, 0, 0 },
        { 14, "Earthquake", 7, 0, 5, 56, 0, -1, 0, 0, 0 },
        { 16, "Barrage", 8, 1, 3, 36, -1, -1, 0, 2.5f, 0 },
        { 17, "Heavy Shot", 8, 1, 5, 65, 1, -1, 0, 0, 0 },
        { 29, "High Yield", 18, 3, 5, 70, -1, -1, 0, 8, 50000 },
        { 36, "Energy Aura", 24, 4, 2, 45, 2, -1, 0, 10, 200 },
        { 37, "Teleport", 24, 4, 1, 25, 5, 1, 1500, 0, 200 },
        { 39, "Overdrive", 25, 3, 1, 26, 2, -1, 0, 12, 0 },
        { 40, "Thrusters", 25, 4, 3, 34, -1, 1, 1000, 0, 0 },
        { 42, "Psychic Blast", 26, 4, 1, 20, 0, 2, 1000, 0, 0 },
        { 44, "Mind Control", 26, 4, 5, 75, -1, 2, 1000, 0, 0 },
    };
    for (const AbilityCase& c : cases) {
        Ability ability = make(c.id);
        EXPECT_EQ(ability->name, c.name) << c.id;
        EXPECT_EQ(ability->heroType, c.heroType) << c.id;
        EXPECT_EQ(ability->race, c.race) << c.id;
        EXPECT_EQ(ability->requiredLevel, c.level) << c.id;
        EXPECT_FLOAT_EQ(ability->coolDownDuration, c.coolDown) << c.id;
        EXPECT_EQ(ability->abilityMode, c.mode) << c.id;
        EXPECT_EQ(ability->targeting, c.targeting) << c.id;
        EXPECT_FLOAT_EQ(ability->targetRange, c.targetRange) << c.id;
        EXPECT_FLOAT_EQ(ability->duration, c.duration) << c.id;
        EXPECT_FLOAT_EQ(ability->radius, c.radius) << c.id;
    }
}

TEST_F(HeroAbilityObjectTest, EveryAbilityIsAnUnselectableKindFiveEntry)
{
    for (int32_t id = 0; id < 45; ++id) {
        Ability ability = make(id);
        EXPECT_FALSE(ability->selectable) << id;
        EXPECT_EQ(ability->kind, 5) << id;
        // Keys are the id shifted by 50000, so id 44 has key 50044 and no two abilities share one.
        EXPECT_EQ(ability->getUniqueKey(), 50000 + id) << id;
        EXPECT_TRUE(ability->unlocked) << id;
        EXPECT_FALSE(ability->name.empty()) << id;
        // The price object exists even though the ability is unlocked from the start; its total is
        // simply 0.
        EXPECT_EQ(ability->unlockPrice->getTotal(), 0) << id;
    }
}

// Three patterns occur here: { 1, 0 } for the listed ids, { 0, -1 } for id 3, and { -1, -1 } for
// id 2, which has its effect flag set although both codes are -1.
TEST_F(HeroAbilityObjectTest, AreaEffectCodesFollowTheAbility)
{
    for (int32_t id : { 0, 7, 9, 18, 19, 21, 27, 30, 31, 36, 39 }) {
        EXPECT_EQ(make(id)->effectCodes, (std::array<int32_t, 2> { 1, 0 })) << id;
    }
    EXPECT_EQ(make(3)->effectCodes, (std::array<int32_t, 2> { 0, -1 }));
    EXPECT_EQ(make(2)->effectCodes, (std::array<int32_t, 2> { -1, -1 }));
    EXPECT_TRUE(make(2)->effectFlag);
}

// Reading a value that was not listed gives 0 rather than failing. Values may be negative, as the
// -0.14 of id 15 shows.
TEST_F(HeroAbilityObjectTest, EffectValuesAreTheListedOnesAndZeroElsewhere)
{
    Ability boost = make(3);
    EXPECT_FLOAT_EQ(boost->effectValues.get(7), 10.0f);
    EXPECT_FLOAT_EQ(boost->effectValues.get(9), 0.4f);
    EXPECT_FLOAT_EQ(boost->effectValues.get(13), 1.0f);
    EXPECT_FLOAT_EQ(boost->effectValues.get(19), 0.5f);
    EXPECT_FLOAT_EQ(boost->effectValues.get(8), 0.0f);
    EXPECT_EQ(make(7)->effectValues.first, -1);
    EXPECT_EQ(make(30)->effectValues.first, -1);
    EXPECT_FLOAT_EQ(make(15)->effectValues.get(20), -0.14f);
    EXPECT_FLOAT_EQ(make(19)->effectValues.get(12), 1000.0f);
    EXPECT_FLOAT_EQ(make(22)->effectValues.get(1), 200.0f);
    EXPECT_FLOAT_EQ(make(39)->effectValues.get(14), 0.5f);
    Ability plain = make(2);
    for (int32_t n = 0; n < 22; ++n) {
        EXPECT_FLOAT_EQ(plain->effectValues.get(n), 0.0f) << n;
    }
    // Index 22 lies just past the 22 values read in the loop, and it gives 0 as well.
    EXPECT_FLOAT_EQ(plain->effectValues.get(22), 0.0f);
}

TEST_F(HeroAbilityObjectTest, AbilityWeaponsCarryTheirSettingsAndEntry)
{
    // The list supplies the expected number of armed abilities, 16. The loop below finds them by
    // their weapon pointer.
    const int32_t armed[] = { 2, 12, 14, 16, 17, 21, 25, 28, 32, 33, 34, 35, 38, 41, 42, 43 };
    int count = 0;
    for (int32_t id = 0; id < 45; ++id) {
        Ability ability = make(id);
        if (ability->weapon == nullptr) {
            continue;
        }
        ++count;
        // A weapon carries the id of its ability and the same kind number, 5, so the entry it
        // belongs to can be found from the weapon alone.
        EXPECT_EQ(ability->weapon->identifier, id);
        EXPECT_EQ(ability->weapon->entryKind, 5);
        EXPECT_EQ(ability->weapon->ints[0], -1);
    }
    EXPECT_EQ(count, static_cast<int>(std::size(armed)));

    Ability barrage = make(16);
    // A borrowed pointer: barrage stays in scope for as long as w is read.
    GameWeapon* w = barrage->weapon;
    EXPECT_FLOAT_EQ(w->range, 900.0f);
    EXPECT_FLOAT_EQ(w->coolDownDuration, 0.33f);
    EXPECT_EQ(w->projectileType, 3);
    EXPECT_FLOAT_EQ(w->catalogueFloats[0], 0.3f);
    EXPECT_EQ(w->flags[1], 0);
    EXPECT_EQ(w->flags[8], 1);
    EXPECT_FLOAT_EQ(w->statParameter, 35.0f);
    EXPECT_EQ(make(12)->weapon->flags[1], 1);
    Ability blast = make(25);
    EXPECT_FLOAT_EQ(blast->weapon->stunChance, 0.4f);
    EXPECT_FLOAT_EQ(blast->weapon->poisonDuration, 10.0f);
    EXPECT_EQ(blast->weapon->startSounds, std::vector<std::string> { "explosion_dark2.wav" });
    EXPECT_EQ(make(2)->weapon->getGroupSize(), 12);
    EXPECT_EQ(make(35)->weapon->startSounds,
        (std::vector<std::string> { "attack_ranged_launcher1.wav", "attack_ranged_launcher2.wav" }));
}

TEST_F(HeroAbilityObjectTest, TheTableHoldsThreeAbilitiesPerHeroType)
{
    // The lookups below read the shared table, so it has to be built first. Its range is the same
    // as that of make(): ids 0 to 44, and null outside it.
    buildHeroAbilityCatalogue();
    ASSERT_NE(getHeroAbility(44), nullptr);
    EXPECT_EQ(getHeroAbility(45), nullptr);
    EXPECT_EQ(getHeroAbility(-1), nullptr);
    EXPECT_EQ(getHeroAbility(10)->ownerPlayer, -1);
    std::vector<std::string> names;
    // The names come back in id order: Psychic Blast is id 42 and Mind Control is id 44.
    for (HeroAbilityObject* ability : getHeroAbilitiesOfHeroType(26)) {
        names.push_back(ability->name);
    }
    EXPECT_EQ(names, (std::vector<std::string> { "Psychic Blast", "Stasis", "Mind Control" }));
    // Fifteen hero types with three abilities each give 45, which accounts for the whole id range.
    for (int32_t heroType : { 0, 1, 2, 6, 7, 8, 12, 13, 14, 18, 19, 20, 24, 25, 26 }) {
        EXPECT_EQ(getHeroAbilitiesOfHeroType(heroType).size(), 3u) << heroType;
    }
}

} // namespace
