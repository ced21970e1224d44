/*
 * Tests the health mixin on a plain event dispatcher: damage, healing, death and revival, then the
 * effects that run over time. Hits pass through armour, resistance, caps and floors before they
 * change hp, and the change is published as deltaHp. Regeneration, damage over time and named
 * health increments tick as the fixture's clock is advanced with runSeconds, so their results
 * depend on how far time has run. Several tests also count draws from the synchronised generator,
 * because a tick's use of random numbers is part of the expected behaviour.
 */
#include "game/data/Destructable.h"

#include "GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The mixin over a plain dispatcher, as block structures use it, recording property events.
class Structure : public Destructable<EventDispatcher> {
public:
    // Listens to its own deltaHp, so the list holds each published change in order, zero changes
    // included.
    Structure() { addPropertyListener("deltaHp", Functor(this, &Structure::onDelta)); }
    void onDelta(float value) { deltas.push_back(value); }
    std::vector<float> deltas;
};

class DestructableTest : public GameDataTest {
protected:
    void TearDown() override
    {
        // The structure goes first, then pending deletions are run, and only then does the base
        // fixture shut down.
        structure.reset();
        Object::runPendingDeletions();
        GameDataTest::TearDown();
    }
    // Replaces the structure held by the fixture, so a reference from an earlier call is dangling
    // afterwards. The new one starts at full health.
    Structure& make(float hp = 100.0f)
    {
        structure = std::make_unique<Structure>();
        structure->maxHp = hp;
        structure->hp = hp;
        return *structure;
    }
    std::unique_ptr<Structure> structure;
};

TEST_F(DestructableTest, ANewObjectHasItsDefaults)
{
    Structure s;
    EXPECT_FLOAT_EQ(s.hp, 10.0f);
    EXPECT_FLOAT_EQ(s.maxHp, 10.0f);
    EXPECT_FLOAT_EQ(s.minHp, 0.0f);
    EXPECT_EQ(s.dead, 0);
    EXPECT_FLOAT_EQ(s.maxDamageTaken, -1.0f);
    EXPECT_EQ(s.getIntProperty("Destructable"), 1);
    EXPECT_FLOAT_EQ(s.getFloatProperty("hp"), 10.0f);
}

struct HitCase {
    float armor;
    float resistance;
    float piercing;
    float removed;
};

TEST_F(DestructableTest, ArmourAndResistanceWeakenedByPiercing)
{
    // Armour is subtracted first, then resistance takes its share: (30 - 10) * 0.5 = 10. Piercing
    // shrinks both, so 0.5 gives (30 - 5) * 0.75 = 18.75. Negative general armour adds no damage,
    // and a resistance above 1 stops at zero instead of healing.
    const HitCase cases[] = {
        { 10, 0.5f, 0, 10 },
        { 10, 0.5f, 1, 30 },
        { 10, 0.5f, 0.5f, 18.75f },
        { 0, 0, 0, 30 },
        { -10, 0, 0, 30 },
        { 0, 2, 0, 0 },
    };
    for (const HitCase& c : cases) {
        Structure& s = make();
        s.armor = c.armor;
        s.resistance = c.resistance;
        // The return value tells whether the hit took anything, so it is false for the fully
        // resisted one.
        EXPECT_EQ(s.takeDamage(1, 30.0f, c.piercing), c.removed != 0.0f);
        EXPECT_FLOAT_EQ(100.0f - s.hp, c.removed) << c.armor << " " << c.resistance << " " << c.piercing;
    }
}

TEST_F(DestructableTest, PerTypeValuesCapsAndFloors)
{
    Structure& s = make();
    // Unlike the general value, negative armour for a type adds to the hit: 10 + 5 takes 15. Type
    // 4 has no entry and takes the plain 10.
    s.armorByType[3] = -5.0f;
    s.takeDamage(3, 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.hp, 85.0f);
    s.takeDamage(4, 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.hp, 75.0f);
    s.maxDamageTakenByType[4] = 2.0f;
    s.takeDamage(4, 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.hp, 73.0f);
    s.maxDamageTaken = 0.0f;
    EXPECT_FALSE(s.takeDamage(1, 50.0f, 0.0f));
    // The floor is stronger than the cap: with a cap of 0 and a floor of 1, the hit still takes 1.
    s.minDamageTaken = 1.0f;
    EXPECT_TRUE(s.takeDamage(1, 50.0f, 0.0f));
    EXPECT_FLOAT_EQ(s.hp, 72.0f);
    Structure& armoured = make();
    armoured.armor = 20.0f;
    armoured.minDamageTaken = 1.0f;
    armoured.takeDamage(1, 5.0f, 0.0f);
    EXPECT_FLOAT_EQ(armoured.hp, 99.0f);
}

TEST_F(DestructableTest, AFatalHitStopsAtTheFloorAndReportsTheFullAmount)
{
    Structure& s = make(20.0f);
    s.minHp = 2.0f;
    EXPECT_TRUE(s.takeDamage(1, 50.0f, 0.0f));
    EXPECT_FLOAT_EQ(s.hp, 2.0f);
    // Only 18 hp could be lost above the floor of 2, but the published change is the whole hit of
    // 50.
    EXPECT_FLOAT_EQ(s.deltaHp, -50.0f);
    EXPECT_EQ(s.dead, 1);
    EXPECT_FALSE(s.takeDamage(1, 5.0f, 0.0f));
}

TEST_F(DestructableTest, DamageToHealHealsInsteadOfHurting)
{
    Structure& s = make();
    s.hp = 50.0f;
    s.damageToHealFactor = 0.3f;
    // 100 damage times 0.3 becomes 30 hp healed, and the call still reports success.
    EXPECT_TRUE(s.takeDamage(1, 100.0f, 0.0f));
    EXPECT_FLOAT_EQ(s.hp, 80.0f);
}

TEST_F(DestructableTest, HealStopsAtTheCeilingAndNotifiesTheChange)
{
    Structure& s = make();
    s.hp = 90.0f;
    s.heal(50.0f);
    EXPECT_FLOAT_EQ(s.hp, 100.0f);
    EXPECT_FLOAT_EQ(s.deltaHp, 10.0f);
    s.heal(5.0f);
    // The first heal publishes the 10 hp gained, not the 50 asked for. The second, at full health,
    // gains nothing and still notifies with 0.
    EXPECT_EQ(s.deltas, (std::vector<float> { 10.0f, 0.0f }));
    s.invulnerable = 1;
    EXPECT_FALSE(s.takeDamage(1, 10.0f, 0.0f));
}

TEST_F(DestructableTest, DeadObjectsIgnoreHealsUntilRevived)
{
    Structure& s = make();
    s.die();
    EXPECT_FLOAT_EQ(s.hp, 0.0f);
    s.heal(30.0f);
    EXPECT_FLOAT_EQ(s.hp, 0.0f);
    // Reviving with 0 means full health. The later call with 5 finds a living object and changes
    // nothing.
    s.revive(0.0f);
    EXPECT_EQ(s.dead, 0);
    EXPECT_FLOAT_EQ(s.hp, 100.0f);
    s.revive(5.0f);
    EXPECT_FLOAT_EQ(s.hp, 100.0f);
}

TEST_F(DestructableTest, RegenerationWithMaxBelowMinHealsTheMinAndDrawsEachTick)
{
    Structure& s = make();
    s.hp = 50.0f;
    const int32_t before = syncedRandomCount();
    // The minimum is 2 and the maximum 1, so each tick heals 2 and three ticks give 56. A draw is
    // still made per tick. With a duration of 0 there is no end time, and the amount left is what
    // is missing: 100 - 56 = 44.
    s.startRegeneration(2.0f, 1.0f, 1.0f, 0.0f);
    runSeconds(3.0f);
    EXPECT_FLOAT_EQ(s.hp, 56.0f);
    EXPECT_EQ(syncedRandomCount() - before, 3);
    EXPECT_FLOAT_EQ(s.getRegenerationAmountLeft(), 44.0f);
}

TEST_F(DestructableTest, RegenerationStopsOnDeathAndStaysStoppedAfterRevival)
{
    Structure& s = make();
    s.hp = 50.0f;
    s.startRegeneration(1.0f, 1.0f, 1.0f, 0.0f);
    runSeconds(1.0f);
    s.die();
    runSeconds(1.0f);
    s.revive(10.0f);
    runSeconds(3.0f);
    EXPECT_FLOAT_EQ(s.hp, 10.0f);
    // The flag stays set although no more ticks arrive, so it does not by itself prove that
    // healing is under way.
    EXPECT_EQ(s.regenerating, 1);
}

TEST_F(DestructableTest, ExtendingRegenerationCanOnlyShortenIt)
{
    Structure& s = make();
    s.startRegeneration(1.0f, 1.0f, 1.0f, 10.0f);
    runSeconds(7.0f);
    EXPECT_NEAR(s.getRegenerationTimeLeft(), 3.0f, 0.05f);
    // Only 3 seconds remain, so asking for 5 ends the regeneration instead of lengthening it. In
    // the second round 8 remain and are cut to 5, which makes the whole duration 2 + 5 = 7.
    s.extendRegeneration(5.0f);
    EXPECT_EQ(s.regenerating, 0);

    s.startRegeneration(1.0f, 1.0f, 1.0f, 10.0f);
    runSeconds(2.0f);
    s.extendRegeneration(5.0f);
    EXPECT_EQ(s.regenerating, 1);
    EXPECT_NEAR(s.getRegenerationTimeLeft(), 5.0f, 0.05f);
    EXPECT_NEAR(s.regenerationDuration, 7.0f, 0.05f);
    runSeconds(5.0f);
    EXPECT_EQ(s.regenerating, 0);
}

TEST_F(DestructableTest, AmountLeftCountsTheTicksToCome)
{
    Structure& s = make();
    s.hp = 10.0f;
    s.startRegeneration(2.0f, 4.0f, 1.0f, 5.0f);
    // Ticks at 1 .. 5 seconds: five to come, three on average.
    EXPECT_NEAR(s.getRegenerationAmountLeft(), 15.0f, 0.01f);
    EXPECT_FLOAT_EQ(s.getRegenerationElapsed(), 0.0f);
}

TEST_F(DestructableTest, AnIntervalOfNothingCountsAsOneFrame)
{
    Structure& s = make();
    s.startDamageOverTime(1.0f, 1.0f, 0.0f, 1.0f);
    const float left = s.getDamageOverTimeAmountLeft();
    // Dividing by an interval of zero would give infinity. Counted as one frame, one second holds
    // about 30 ticks of 1, and the tolerance allows for one tick more or less.
    EXPECT_TRUE(std::isfinite(left));
    EXPECT_NEAR(left, 30.0f, 1.01f);
}

TEST_F(DestructableTest, DamageOverTimeGoesOnWhileDeadAndTakesNothing)
{
    Structure& s = make(3.0f);
    const int32_t before = syncedRandomCount();
    s.startDamageOverTime(2.0f, 2.0f, 1.0f, 0.0f);
    // Without an end time the amount left is limited by the remaining hp, here 3.
    EXPECT_FLOAT_EQ(s.getDamageOverTimeAmountLeft(), 3.0f);
    runSeconds(3.0f);
    EXPECT_EQ(s.dead, 1);
    // Two ticks of 2 use up the 3 hp. The third tick finds the object dead, takes nothing and
    // still draws.
    EXPECT_EQ(syncedRandomCount() - before, 3);
    s.refreshDamageOverTime();
    runSeconds(0.1f);
    EXPECT_EQ(s.damageOverTimeActive, 0);
}

TEST_F(DestructableTest, HealthColourRunsFromGreenThroughYellowToRed)
{
    using Colour = std::array<float, 3>;
    // Red rises to full over the upper half and green falls over the lower half, so both are at
    // 255 at exactly 50 percent.
    EXPECT_EQ(destructable::healthColour(100.0f, 100.0f), (Colour { 0, 255, 0 }));
    EXPECT_EQ(destructable::healthColour(50.0f, 100.0f), (Colour { 255, 255, 0 }));
    EXPECT_EQ(destructable::healthColour(0.0f, 100.0f), (Colour { 255, 0, 0 }));
    // Above the ceiling and without a ceiling the components stay in range.
    EXPECT_EQ(destructable::healthColour(300.0f, 100.0f), (Colour { 0, 255, 0 }));
    EXPECT_EQ(destructable::healthColour(-5.0f, 100.0f), (Colour { 255, 0, 0 }));
    EXPECT_EQ(destructable::healthColour(5.0f, 0.0f), (Colour { 255, 0, 0 }));
    EXPECT_EQ(make().getHealthColour(), (Colour { 0, 255, 0 }));
}

TEST_F(DestructableTest, AnIncrementAddedAgainKeepsItsPhase)
{
    Structure& s = make();
    s.hp = 50.0f;
    HealthIncrement* first = s.addHealthIncrement("x", 1.0f, 1.0f, 1.0f, 0.0f);
    runSeconds(0.6f);
    HealthIncrement* again = s.addHealthIncrement("x", 1.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(first, again);
    EXPECT_EQ(s.healthIncrements.size(), 1u);
    // 1.1 seconds have passed since the first call but only 0.5 since the second. One heal has
    // happened, so the second call did not restart the interval.
    runSeconds(0.5f);
    EXPECT_FLOAT_EQ(s.hp, 51.0f);
    EXPECT_TRUE(s.removeHealthIncrement("x"));
    EXPECT_FALSE(s.removeHealthIncrement("x"));
    runSeconds(2.0f);
    EXPECT_FLOAT_EQ(s.hp, 51.0f);
}

TEST_F(DestructableTest, AFractionIncrementDamagesByTheShareOfMaxHp)
{
    Structure& s = make(200.0f);
    HealthIncrement* poison = s.addHealthIncrement("poison", 0.0f, 0.0f, 1.0f, 2.5f);
    // The share is negative, so each tick takes 0.05 * 200 = 10 hp. The resistance set below would
    // halve that if it applied.
    poison->fractionOfMaxHp = -0.05f;
    s.resistanceByType[DAMAGE_OVER_TIME_TYPE] = 0.5f;
    const int32_t before = syncedRandomCount();
    runSeconds(1.0f);
    // Piercing 1 removes the type's resistance.
    EXPECT_FLOAT_EQ(s.hp, 190.0f);
    EXPECT_EQ(syncedRandomCount(), before);
    // Three seconds in total against a duration of 2.5: ticks at 1 and 2 seconds take 20 hp, then
    // the increment removes itself before a third.
    runSeconds(2.0f);
    EXPECT_FLOAT_EQ(s.hp, 180.0f);
    EXPECT_TRUE(s.healthIncrements.empty());
}

} // namespace
