/*
 * Drives terrain characters through status effects, weapon hits, death, camouflage, selection,
 * orders and logging, and checks the state they leave behind. A test builds a small block terrain,
 * stands characters on it by player and cell, then calls the character directly or ticks it.
 * Results are read from public fields, from the named children of the status icon layer, from
 * captured lockstep lines and from the count of synced random draws. Destruction is deferred: a
 * destroyed character stays readable until Object::runPendingDeletions, so tests that look at what
 * remains run that step themselves.
 */
#include "tests/game/units/CharacterFixture.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "engine/display/Sprite.h"
#include "engine/effects/AuraEffect.h"
#include "game/data/LockstepLog.h"
#include "game/units/NPCAI.h"

#include <gtest/gtest.h>

namespace {

// Hears a character's two events, noting whether the character was already destroyed.
class EventEar : public ReferenceObject {
public:
    // Both events go to the same handler, so heard keeps them in the order they were sent.
    explicit EventEar(TerrainCharacter& c)
        : character(&c)
    {
        c.addEventListener(ITerrainCharacter::EVENT_CHARACTER_DIED, Functor(this, &EventEar::hear));
        c.addEventListener(ITerrainCharacter::EVENT_CHARACTER_REMOVED, Functor(this, &EventEar::hear));
    }
    void hear(Event* event)
    {
        // The suffix is worked out while the event is being delivered, so an entry without it
        // proves that the event came before destruction. The character must still be in memory
        // when this runs.
        heard.push_back(formatString("%d%s", event->type, character->isDestroyed() ? " destroyed" : ""));
    }
    TerrainCharacter* character;
    std::vector<std::string> heard;
};

// A character without an icon layer counts as zero icons, so callers need no null check of their
// own. Zero therefore doesn't tell a missing layer from an empty one.
std::int32_t iconCount(const TerrainCharacter& c)
{
    return c.getStatusIconLayer() != nullptr ? c.getStatusIconLayer()->getNumChildren() : 0;
}

} // namespace

TEST_F(CharacterTest, IdsComeFromTheSerialCounterAndTheCharacterJoinsTheListsEnd)
{
    makeTerrain(3, 3, 3);
    // The blocks took their ids from the same counter first.
    const std::int32_t last = currentSerialNumber();
    // The ids are compared with the counter's value just before, not with fixed numbers, because
    // building the terrain has already used up some of them.
    TerrainNPC* first = standingNpc(1, 0, 0, 0);
    TerrainNPC* second = standingNpc(2, 1, 0, 0);
    EXPECT_EQ(first->unitId, last + 1);
    EXPECT_EQ(second->unitId, last + 2);
    ASSERT_EQ(terrain->characters.size(), 2u);
    EXPECT_EQ(terrain->characters[1], second);
    // Made without a terrain, the character takes no id and keeps -1.
    TerrainCharacter loose(nullptr);
    EXPECT_EQ(loose.unitId, -1);
}

TEST_F(CharacterTest, StunKeepsTheLongerTimeAndAZeroStunShowsNoIcon)
{
    makeTerrain(3, 3, 3);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    // The zero stun comes first, while the character has no other effect that could have put up an
    // icon.
    c->stun(0.0f);
    EXPECT_EQ(iconCount(*c), 0);
    c->stun(3.0f);
    // The shorter stun neither replaces the longer one nor adds to it: 3 then 1 leaves 3, not 1 or
    // 4.
    c->stun(1.0f);
    EXPECT_FLOAT_EQ(c->stunTime, 3.0f);
    EXPECT_EQ(iconCount(*c), 1);
    // Slowed while the stun icon shows: one shared icon.
    c->slow(2.0f);
    EXPECT_EQ(iconCount(*c), 1);
    EXPECT_NE(c->getStatusIconLayer()->getChildByName("3"), nullptr);
}

namespace {
// Whether the object is one of the parent's children, by address only: the object may have
// been destroyed already.
bool holdsChild(const DisplayObject& parent, const DisplayObject* object)
{
    // Only pointer values are compared and object is never dereferenced, which keeps the call
    // valid after the object has been deleted.
    for (int i = 0; i < parent.getNumChildren(); ++i) {
        if (parent.getChildAt(i) == object)
            return true;
    }
    return false;
}
} // namespace

TEST_F(CharacterTest, TheIconsFadeOutAfterTheCharacterGoesAndThenLeaveTheTerrain)
{
    // The program's display tween hooks: a finished fade removes its target.
    installDisplayTweenHooks();
    makeTerrain(3, 3, 3);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    c->stun(3.0f);
    // The layer's address has to be fetched now, because the character that hands it out is
    // deleted below.
    DisplayObject* layer = c->getStatusIconLayer();
    ASSERT_NE(layer, nullptr);
    c->destroy(false);
    // Deletes the character for real, so finding the layer afterwards shows that it hangs on the
    // terrain and outlives its character.
    Object::runPendingDeletions();
    ASSERT_TRUE(holdsChild(*terrain, layer)) << "the icons stay for their fade";
    float previous = layer->alpha;
    bool faded = false;
    // 0.2 s at 30 frames a second is 6 frames.
    for (int frame = 0; frame < 12 && holdsChild(*terrain, layer); ++frame) {
        // The loop condition has just found the layer among the terrain's children, so reading its
        // alpha is valid here. The limit of 12 passes is twice the fade's length and ends the loop
        // if the layer never leaves.
        EXPECT_LE(layer->alpha, previous);
        // Needed beside the check above, which an alpha that never changed would also pass.
        faded = faded || layer->alpha < 1.0f;
        previous = layer->alpha;
        // One frame's order: advance the fades, drop the finished animators, then delete what they
        // released. The next pass looks at the terrain's children only after all three.
        AnimatorObject::updateClockedAnimators();
        AnimatorObject::cleanupAllAnimators();
        Object::runPendingDeletions();
    }
    EXPECT_TRUE(faded);
    EXPECT_FALSE(holdsChild(*terrain, layer)) << "the layer goes at the fade's end";
}

TEST_F(CharacterTest, ThePoisonWithTheLargerProductWins)
{
    struct Case {
        float strength;
        float seconds;
        float expectedStrength;
        float expectedSeconds;
    };
    // The poison already present has strength 1 for 10 seconds, a product of 10. The first case
    // offers 2 * 4 = 8 and is refused, the second 2 * 6 = 12 and replaces both strength and time.
    // The third ties at 10 with equal values, so the result is the same whichever is kept.
    const Case cases[] = { { 2.0f, 4.0f, 1.0f, 10.0f }, { 2.0f, 6.0f, 2.0f, 6.0f }, { 1.0f, 10.0f, 1.0f, 10.0f } };
    makeTerrain(3, 3, 3);
    for (const Case& k : cases) {
        // A new character for each case, so that no poison carries over from the case before.
        TerrainNPC* c = standingNpc(1, 0, 0, 0);
        c->poison(1.0f, 10.0f);
        c->poison(k.strength, k.seconds);
        EXPECT_FLOAT_EQ(c->poisonStrength, k.expectedStrength) << k.strength << " for " << k.seconds;
        EXPECT_FLOAT_EQ(c->poisonTime, k.expectedSeconds) << k.strength << " for " << k.seconds;
        EXPECT_NE(c->getStatusIconLayer()->getChildByName("9"), nullptr);
    }
}

TEST_F(CharacterTest, FullResistanceRefusesEveryEffectWithTheResistedIcon)
{
    makeTerrain(3, 3, 3);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    c->statusResistance = 1.0f;
    const std::int32_t before = syncedRandomCount();
    c->stun(2.0f);
    c->slow(2.0f);
    c->poison(1.0f, 2.0f);
    // Each refused effect still takes one synced draw, even at a resistance of 1. The number of
    // draws is part of what is checked, not just the outcome.
    EXPECT_EQ(syncedRandomCount(), before + 3);
    EXPECT_EQ(c->stunTime, 0.0f);
    EXPECT_EQ(c->slowTime, 0.0f);
    EXPECT_EQ(c->poisonTime, 0.0f);
    // Three refusals share a single icon, under the same child name that the stun test looks up.
    ASSERT_EQ(iconCount(*c), 1);
    EXPECT_NE(c->getStatusIconLayer()->getChildByName("3"), nullptr);
}

TEST_F(CharacterTest, DodgeIsCappedAndAStunnedCharacterNeverDodgesNorDraws)
{
    makeTerrain(3, 3, 3);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    c->dodgeChance = 0.95f;
    int dodged = 0;
    for (int i = 0; i < 2000; ++i) {
        // Without a weapon there is no melee or ranged kind to test, so this measures dodgeChance
        // and its cap alone.
        dodged += c->rollDodge(nullptr) ? 1 : 0;
    }
    // A cap of 0.8: about 1600 of 2000; an uncapped 0.95 would give about 1900.
    EXPECT_GT(dodged, 1500);
    EXPECT_LT(dodged, 1700);
    // The second test runs only after a failed first, with the weapon's kind.
    auto melee = weaponOf(-1, -1, true);
    // With the general and ranged chances at zero, a dodge can only come from the melee chance.
    c->dodgeChance = 0.0f;
    c->meleeDodgeChance = 0.8f;
    c->rangedDodgeChance = 0.0f;
    const std::int32_t drawsBefore = syncedRandomCount();
    int meleeDodged = 0;
    for (int i = 0; i < 100; ++i) {
        meleeDodged += c->rollDodge(melee.get()) ? 1 : 0;
    }
    // Exactly one draw per call, although two chances are considered: the general chance of zero
    // adds no draw of its own.
    EXPECT_EQ(syncedRandomCount(), drawsBefore + 100);
    EXPECT_GT(meleeDodged, 60);
    c->stun(1.0f);
    c->dodgeChance = 0.8f;
    const std::int32_t stunnedBefore = syncedRandomCount();
    EXPECT_FALSE(c->rollDodge(melee.get()));
    // The stunned character has chances of 0.8 in both tests, yet the count stands still, so the
    // stun is decided before any draw.
    EXPECT_EQ(syncedRandomCount(), stunnedBefore);
}

TEST_F(CharacterTest, KnockBacksAddUpAndAreClampedWhileAnImmovableCharacterStays)
{
    makeTerrain(3, 3, 3);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    c->knockBack(true, 8.0f, 10.0f, -8.0f);
    c->knockBack(true, 8.0f, 10.0f, -8.0f);
    // The pushes are summed and then limited per axis: 8 + 8 = 16 becomes 10 sideways, 10 + 10 =
    // 20 becomes 15 upwards, and -16 becomes -10.
    EXPECT_EQ(c->getKnockBackVelocity(), (std::array<float, 3> { 10.0f, 15.0f, -10.0f }));
    EXPECT_EQ(c->characterState(), TerrainCharacter::STATE_AIRBORNE);
    // Once airborne the character is no longer attached to a block face, which -1 stands for.
    EXPECT_EQ(c->attachedFace, -1);
    TerrainNPC* still = standingNpc(1, 1, 0, 0);
    still->immovable = 1;
    still->knockBack(true, 5.0f, 5.0f, 5.0f);
    EXPECT_EQ(still->getKnockBackVelocity(), (std::array<float, 3> { 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ(still->characterState(), ITerrainCharacter::STATE_IDLE);
    EXPECT_FALSE(still->isKnockedBack());
}

TEST_F(CharacterTest, WeaponHitsLoseWhatArmourAbsorbs)
{
    struct Case {
        const char* what;
        float armour;
        float meleeArmour;
        float piercing;
        bool melee;
        float damage;
        float expectedLoss;
        bool logged;
    };
    // Melee armour adds to the general armour only for melee hits: 4 * (1 - 0.25 - 0.25) = 2,
    // against 4 * (1 - 0.25) = 3 for a ranged one. Full piercing against full armour still absorbs
    // 0.004 of 4. Hits that cost nothing must write no lockstep line.
    const Case cases[] = {
        { "no armour", 0.0f, 0.0f, 0.0f, false, 4.0f, 4.0f, true },
        { "half armour", 0.5f, 0.0f, 0.0f, false, 4.0f, 2.0f, true },
        { "melee armour on a melee hit", 0.25f, 0.25f, 0.0f, true, 4.0f, 2.0f, true },
        { "melee armour on a ranged hit", 0.25f, 0.25f, 0.0f, false, 4.0f, 3.0f, true },
        { "full piercing leaves a thousandth", 1.0f, 0.0f, 1.0f, false, 4.0f, 4.0f - 0.004f, true },
        { "full armour absorbs all", 1.0f, 0.0f, 0.0f, false, 4.0f, 0.0f, false },
        { "no damage", 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, false },
    };
    makeTerrain(3, 3, 3);
    LockstepCapture capture;
    for (const Case& k : cases) {
        TerrainNPC* c = standingNpc(1, 0, 0, 0);
        c->armour = k.armour;
        c->meleeArmour = k.meleeArmour;
        auto weapon = weaponOf(-1, -1, k.melee);
        weapon->armorPiercing = k.piercing;
        const float before = c->hp;
        // Discards the lines gathered so far, so that the take after the hit sees only what this
        // hit logged.
        capture.take();
        c->takeWeaponHit(weapon.get(), k.damage, 0.0f, 0.0f, 0.0f);
        // The tolerance is far below the 0.004 that separates the full piercing case from an
        // unarmoured hit, so the two can't be confused.
        EXPECT_NEAR(before - c->hp, k.expectedLoss, 1e-4f) << k.what;
        EXPECT_EQ(!capture.take().empty(), k.logged) << k.what;
    }
}

TEST_F(CharacterTest, InvulnerabilityTimeStopsHitsAndLinesButTheMixinFlagOnlyStopsTheDamage)
{
    makeTerrain(3, 3, 3);
    LockstepCapture capture;
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    auto weapon = weaponOf(-1, -1, false);
    c->addInvulnerableTime(1.0f);
    c->takeWeaponHit(weapon.get(), 3.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(c->takeDamage(-1, 3.0f, 0.0f));
    EXPECT_FLOAT_EQ(c->hp, 10.0f);
    EXPECT_TRUE(capture.take().empty());
    // The timer is cleared so that the flag set next is the only protection left.
    c->invulnerableTime = 0.0f;
    c->invulnerable = 1;
    c->takeWeaponHit(weapon.get(), 3.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(c->hp, 10.0f);
    const std::vector<std::string> lines = capture.take();
    // The flag keeps the hit points at 10, but the hit still gets as far as its lockstep line,
    // which states the full 3 damage. Under the timer no line was written at all.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], formatString(">> %d: take 3.000000 damage (type = 0, piercing = 0.000000) -- srands = %d",
                            c->unitId, syncedRandomCount()));
}

TEST_F(CharacterTest, AKillCountsOnceAndGivesTheAttackerItsShareOfTheReward)
{
    struct Case {
        bool melee;
        float expectedExperience;
    };
    // The reward is 40: a melee kill pays all of it, a ranged kill half.
    const Case cases[] = { { true, 40.0f }, { false, 20.0f } };
    makeTerrain(3, 3, 3);
    for (const Case& k : cases) {
        CountingCommander& killer = addCommander(2);
        killer.unitsKilled = 0;
        TerrainNPC* attacker = standingNpc(2, 1, 0, 0);
        TerrainNPC* victim = standingNpc(1, 0, 0, 0);
        victim->rewardValue = 40;
        // The weapon carries the attacker's unit id, which leads to the experience, and player 2,
        // whose commander gets the kill.
        auto weapon = weaponOf(attacker->unitId, 2, k.melee);
        // 25 damage exceeds the character's 10 hit points, so one hit kills.
        victim->takeWeaponHit(weapon.get(), 25.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(victim->dead, 1);
        EXPECT_EQ(killer.unitsKilled, 1);
        EXPECT_FLOAT_EQ(attacker->totalExperience, k.expectedExperience);
        // A hit on the dead character counts no second kill and gives nothing more.
        victim->takeWeaponHit(weapon.get(), 25.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(killer.unitsKilled, 1);
        EXPECT_FLOAT_EQ(attacker->totalExperience, k.expectedExperience);
    }
}

TEST_F(CharacterTest, AWoundingHitGivesExperienceForTheShareOfHitPointsTaken)
{
    makeTerrain(3, 3, 3);
    TerrainNPC* attacker = standingNpc(2, 1, 0, 0);
    TerrainNPC* victim = standingNpc(1, 0, 0, 0);
    victim->rewardValue = 100;
    // A ranged weapon, hence the factor of one half below: 0.5 * 4 / 10 * 100 = 20. Player 9 has
    // no commander here, which matters for the kill that follows.
    auto weapon = weaponOf(attacker->unitId, 9, false);
    victim->takeWeaponHit(weapon.get(), 4.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(attacker->totalExperience, 0.5f * 4.0f / 10.0f * 100.0f);
    // A kill for a player without a commander gives nothing.
    victim->takeWeaponHit(weapon.get(), 40.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(victim->dead, 1);
    EXPECT_FLOAT_EQ(attacker->totalExperience, 20.0f);
}

TEST_F(CharacterTest, DeathSetsTheStateTellsTheCommanderThenSendsDiedAndRemovedBeforeDestruction)
{
    makeTerrain(3, 3, 3);
    CountingCommander& owner = addCommander(1);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    c->commander = &owner;
    // Has to listen before die() is called, since both events are sent during that call.
    EventEar ear(*c);
    c->die();
    EXPECT_EQ(c->characterState(), TerrainCharacter::STATE_DEAD);
    EXPECT_EQ(owner.deaths, 1);
    EXPECT_EQ(c->commander, nullptr);
    // Neither entry ends in " destroyed", so listeners can still use the character in both events.
    // The order, died before removed, is checked too.
    EXPECT_EQ(ear.heard, (std::vector<std::string> { "72801", "72802" }));
    EXPECT_TRUE(c->isDestroyed());
    // The character leaves the terrain's list only when it is really deleted. From here on c must
    // not be used.
    Object::runPendingDeletions();
    EXPECT_TRUE(terrain->characters.empty());
    // The commander heard of the death once, not again from the destructor.
    EXPECT_EQ(owner.deaths, 1);
}

TEST_F(CharacterTest, HealthTimersRunOnlyWhileAttacksRun)
{
    makeTerrain(3, 3, 3);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    c->hp = 5.0f;
    c->regenAmount = 1;
    c->regenInterval = 0.01f;
    c->addInvulnerableTime(0.05f);
    // Any value other than attacksRunning holds the timers: this tick neither heals nor shortens
    // the invulnerability.
    subState = 10;
    c->tick();
    EXPECT_FLOAT_EQ(c->hp, 5.0f);
    EXPECT_FLOAT_EQ(c->invulnerableTime, 0.05f);
    subState = TerrainCharacter::attacksRunning;
    // An interval below one frame heals every tick.
    c->tick();
    // Two ticks heal 1 point each, 5 to 7, with no extra healing for the several intervals that
    // fit in one frame. They also outlast the 0.05 seconds of invulnerability, which stops at
    // exactly zero and doesn't go negative.
    c->tick();
    EXPECT_FLOAT_EQ(c->hp, 7.0f);
    EXPECT_EQ(c->invulnerableTime, 0.0f);
    // A poisoned character never regenerates; the poison hits once a second and ends cured.
    c->poison(2.0f, 1.5f);
    const float poisoned = c->hp;
    int hits = 0;
    // At 30 frames a second 60 ticks are two seconds, longer than the 1.5 seconds of poison. Just
    // one full second passes while poisoned, hence a single hit.
    for (int i = 0; i < 60; ++i) {
        const float before = c->hp;
        c->tick();
        hits += c->hp < before ? 1 : 0;
        // Regeneration resumes after the cure, so the hit points are held to the poisoned level
        // only while the poison lasts.
        if (c->isPoisoned()) {
            EXPECT_LE(c->hp, poisoned);
        }
    }
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(c->isPoisoned());
    // With its last icon gone the character has no layer at all, not an empty one.
    EXPECT_EQ(c->getStatusIconLayer(), nullptr);
}

TEST_F(CharacterTest, TheCamouflagePeriodIsAtLeastOneFrame)
{
    struct Case {
        float fps;
        std::int32_t frames;
    };
    // The period is half the frame rate, cut to a whole number but never below 1: 30 gives 15,
    // while 1 gives 0.5 and is raised to 1.
    const Case cases[] = { { 30.0f, 15 }, { 60.0f, 30 }, { 2.0f, 1 }, { 1.0f, 1 }, { 0.5f, 1 } };
    for (const Case& k : cases) {
        EXPECT_EQ(camouflagePeriodFrames(k.fps), k.frames) << k.fps;
    }
    // A tick at one frame a second runs the reveal check (it divided by zero before).
    makeTerrain(3, 3, 3);
    setFrameRate(1);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    c->camouflageDistance = 500.0f;
    c->revealed = 0;
    standingNpc(2, 2, 0, 2);
    // At this rate the period is a single frame, so one tick is enough to reach the check and find
    // the enemy two cells away.
    c->tick();
    EXPECT_EQ(c->revealed, 1);
}

TEST_F(CharacterTest, CamouflageHoldsUntilAttackingOrRevealedByAnEnemyNearby)
{
    makeTerrain(30, 3, 3);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    TerrainNPC* enemy = standingNpc(2, 20, 0, 0);
    c->camouflageDistance = 500.0f;
    c->revealed = 0;
    EXPECT_TRUE(c->isCamouflaged());
    c->setState(static_cast<int16_t>(TerrainCharacter::STATE_ATTACKING));
    EXPECT_FALSE(c->isCamouflaged());
    // A negative distance keeps the camouflage up even in the attacking state, which is still set
    // here.
    c->camouflageDistance = -1.0f;
    EXPECT_TRUE(c->isCamouflaged());
    // Revealed at the next half-second check by an enemy within the distance.
    c->camouflageDistance = 500.0f;
    c->setState(static_cast<int16_t>(ITerrainCharacter::STATE_IDLE));
    standOn(*enemy, 8, 0, 0);
    // 15 ticks are one whole period at 30 frames a second, so the check falls due once wherever in
    // the period the count begins.
    for (int i = 0; i < 15; ++i) {
        // The qualified name calls the base class's tick directly, bypassing any override in the
        // derived class.
        c->TerrainCharacter::tick();
    }
    EXPECT_EQ(c->revealed, 1);
    EXPECT_FALSE(c->isCamouflaged());
}

TEST_F(CharacterTest, SelectionShowsARingOnlyForTheLocalPlayersCharacters)
{
    makeTerrain(3, 3, 3);
    TerrainNPC* own = standingNpc(1, 0, 0, 0);
    TerrainNPC* other = standingNpc(2, 1, 0, 0);
    own->setSelected(true);
    other->setSelected(true);
    EXPECT_TRUE(own->isSelected());
    EXPECT_TRUE(other->isSelected());
    ASSERT_NE(own->getAura(), nullptr);
    EXPECT_TRUE(own->getAura()->hasAura("selected_status"));
    // Selection itself is recorded for both characters; only the ring depends on the owner, so the
    // other player's character never gets an aura.
    EXPECT_EQ(other->getAura(), nullptr);
}

TEST_F(CharacterTest, OfferedActionsAreMadeOncePerType)
{
    makeTerrain(3, 3, 3);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    CharacterAction* first = c->getOrCreateAction(5, "go");
    CharacterAction* again = c->getOrCreateAction(5, "other");
    // The type alone is the key: asking again with another name returns the action already made.
    EXPECT_EQ(first, again);
    EXPECT_EQ(c->actions.size(), 1u);
    EXPECT_TRUE(c->hasAction(first));
    c->removeActionsOfType(5);
    EXPECT_EQ(c->findAction(5), nullptr);
}

TEST_F(CharacterTest, AnOrderOnAWholeBlockDoesNothingWhileTheToggleOrderFlips)
{
    constexpr std::int32_t WHOLE_BLOCK_KIND = 12;
    makeTerrain(3, 3, 3);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    // Hashing the state before and after catches a side effect anywhere in the hashed state, which
    // the false return value alone would not show.
    const std::uint64_t before = stateHash();
    for (std::int32_t code : { 16, 17, 26, 29 }) {
        UnitOrder order;
        order.code = code;
        order.player = 1;
        EXPECT_FALSE(c->handleOrderHook(order, terrain->blockAt(1, 0, 1), WHOLE_BLOCK_KIND)) << code;
    }
    EXPECT_EQ(stateHash(), before);
    EXPECT_EQ(c->getAi()->mode, 0);
    UnitOrder toggle;
    toggle.code = TerrainCharacter::ORDER_TOGGLE_CODE;
    toggle.player = 1;
    EXPECT_TRUE(c->handleOrder(toggle));
    EXPECT_TRUE(c->hasFocusMark());
    EXPECT_NE(c->getStatusIconLayer()->getChildByName("1"), nullptr);
    // The same order sent a second time is accepted again and takes the mark away.
    EXPECT_TRUE(c->handleOrder(toggle));
    EXPECT_FALSE(c->hasFocusMark());
}

TEST_F(CharacterTest, TheLightSelectsLevelsOneToFifteen)
{
    struct Case {
        float light;
        std::int32_t level;
    };
    // The levels fit 1 + 14 * light: 0.5 gives 8. Level 0 is never chosen, even in full darkness.
    const Case cases[] = { { 0.0f, 1 }, { 0.5f, 8 }, { 1.0f, 15 } };
    makeTerrain(3, 3, 3);
    TerrainNPC* c = standingNpc(1, 0, 0, 0);
    for (const Case& k : cases) {
        c->setCharacterLight(k.light);
        EXPECT_EQ(c->lightLevel, k.level) << k.light;
        // The mask has just the level's own bit set, so level 8 gives 256.
        EXPECT_EQ(c->lightMask, 1u << static_cast<std::uint32_t>(k.level)) << k.light;
    }
}

// The event lines are for the runs that check lockstep: a character logs its poisoning,
// knock-back, fall and death only while the run wants its lockstep lines.
TEST_F(CharacterTest, EventLinesAreLoggedOnlyWhileTheLockstepLinesAreWanted)
{
    makeTerrain(3, 3, 3);
    for (const bool wanted : { false, true }) {
        SCOPED_TRACE(wanted ? "wanted" : "not wanted");
        // The log of this process from here on, kept in memory.
        Log::resetForTests();
        Log::setLogToFile(false);
        setLockstepLinesWantedQuery([wanted] { return wanted; });
        TerrainNPC* c = standingNpc(1, 0, 0, 0);
        c->poison(1.0f, 2.0f);
        c->knockBack(false, 1.0f, 0.0f, 0.0f);
        TerrainNPC* faller = standingNpc(1, 1, 0, 0);
        faller->knockBack(false, 0.0f, -1.0f, 0.0f);
        // Comes after the poisoning and the knock-back, which need the character alive.
        c->die();
        const std::string log = Log::text();
        // The id can still be read after die(), because the character is only marked as destroyed
        // and its deletion is pending.
        const std::string id = "character " + std::to_string(c->unitId);
        for (const std::string& line : { id + " is poisoned", id + " is knocked back", id + " dies at",
                 "character " + std::to_string(faller->unitId) + " falls from cell" })
            EXPECT_EQ(log.find(line) != std::string::npos, wanted) << line;
    }
    // The query and the log are global, so both are put back for the tests that run later in this
    // process.
    setLockstepLinesWantedQuery({});
    Log::resetForTests();
}
