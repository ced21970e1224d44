/*
 * Checks how equipment changes a unit's weapons, hit points, animations and areas, and how a unit
 * blocks hits, thinks, dies and shows its team. Types come from makeType and most units from
 * unitOf or standingUnit, with a terrain built first where a position matters. Outcomes are read
 * from the unit's own fields or from the sounds, triggers and explosions the fixture records.
 * Several tests also compare the synchronised random count before and after a call, because the
 * number of draws is part of the behaviour. Global state such as the device type, the profile and
 * the presentation hooks is put back by the tests that change it.
 */
#include "engine/effects/AuraEffect.h"
#include "engine/platform/Device.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/units/CombatEffects.h"
#include "game/units/NPCAI.h"
#include "game/world/AOEEffect.h"
#include "game/world/SpecialBlockHooks.h"
#include "tests/game/units/RecordingCombatPresentation.h"
#include "tests/game/units/UnitFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t HUMANS = 0;
constexpr std::int32_t MACHETE = 2;
constexpr std::int32_t MACHINE_GUN = 3;
// No weapon; hit points, melee and ranged damage, speed and size.
constexpr std::int32_t SUPER_SOLDIER = 17;
constexpr std::int32_t DISINTEGRATOR = 35;
constexpr std::int32_t LASERPACK = 42;
constexpr std::int32_t UNIT_TYPE = 150;
constexpr std::int32_t SPIKES = 82;
constexpr std::int32_t POISON_SPIKES = 83;
constexpr std::int32_t DAMAGE_FIELD = 105;
constexpr std::int32_t STASIS_FIELD = 106;
constexpr std::int32_t RADIOACTIVE_AURA = 89;
constexpr std::int32_t DAMPENING_FIELD = 107;

// The area record an item of the unit made, or none.
const AreaRecord* itemArea(const NPCUnit& unit, std::int32_t itemId)
{
    const AOEEffect* effect = unit.getAreaEffect();
    const CharacterEquipmentObject* item = getCharacterEquipment(itemId);
    // A unit without any area and an item id that is not known both give null, so callers assert
    // on the result before reading it.
    if (effect == nullptr || item == nullptr) {
        return nullptr;
    }
    for (const auto& area : effect->getAreas()) {
        // Areas are matched by the item's unique key, which keeps the areas of different items on
        // one unit apart.
        if (area->key == item->getUniqueKey()) {
            // The pointer is borrowed: the effect's list keeps the record, so it must not be held
            // beyond the effect.
            return area.get();
        }
    }
    return nullptr;
}

// A unit that counts its AI refreshes.
class CountingUnit : public NPCUnit {
public:
    using NPCUnit::NPCUnit;
    // Counts the call and then runs the normal refresh, so the unit still behaves like a plain
    // NPCUnit while it is observed.
    void refreshAi() override
    {
        ++thinks;
        NPCUnit::refreshAi();
    }
    int thinks = 0;
};

} // namespace

using NPCUnitTest = UnitTest;

// Two copies of the same gun are equipped. At equal range the first stays in place; once its range
// is cut to 1, the second is longer and takes over.
TEST_F(NPCUnitTest, OnlyAStrictlyLongerRangeReplacesTheRangedWeapon)
{
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    struct Case {
        float firstRange;
        bool replaced;
    };
    for (const Case c : { Case { -1.0f, false }, Case { 1.0f, true } }) {
        NPCUnit& unit = unitOf(type, 1);
        unit.equipItem(MACHINE_GUN, true);
        GameWeapon* first = unit.rangedWeapon.get();
        ASSERT_NE(first, nullptr);
        // A negative firstRange means the gun keeps its own range, which makes the two copies tie.
        if (c.firstRange >= 0.0f) {
            first->range = c.firstRange;
        }
        unit.equipItem(MACHINE_GUN, true);
        // The losing gun is kept in furtherWeapons and not destroyed, whichever of the two it is.
        // That also keeps the raw pointer to the first gun valid for the comparisons below.
        ASSERT_EQ(unit.furtherWeapons.size(), 1u);
        EXPECT_EQ(unit.rangedWeapon.get() != first, c.replaced) << c.firstRange;
        EXPECT_EQ(unit.furtherWeapons.front().get() == first, c.replaced) << c.firstRange;
        EXPECT_EQ(unit.currentWeapon, unit.rangedWeapon.get());
        // Both copies go by the item's name, which the attack lines print, and the bare hands of
        // every unit by theirs.
        EXPECT_EQ(unit.rangedWeapon->name, "Machine Gun");
        EXPECT_EQ(unit.furtherWeapons.front()->name, "Machine Gun");
        EXPECT_EQ(unit.bareHands()->name, "Bare Hands");
    }
}

TEST_F(NPCUnitTest, RemovingTheRangedItemRestoresTheWalkAndPicksTheNextWeapon)
{
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    for (const bool withMachete : { true, false }) {
        NPCUnit& unit = unitOf(type, 1);
        if (withMachete) {
            unit.equipItem(MACHETE, true);
        }
        unit.equipItem(MACHINE_GUN, true);
        // Set by hand, so the plain names found afterwards can only come from the removal.
        unit.walkAnimation = "ranged_walk";
        unit.idleAnimation = "ranged_idle";
        ASSERT_EQ(unit.currentWeapon, unit.rangedWeapon.get());
        unit.removeEquipmentKind(MACHINE_GUN);
        EXPECT_EQ(unit.rangedWeapon, nullptr);
        EXPECT_EQ(unit.walkAnimation, "walk");
        EXPECT_EQ(unit.idleAnimation, "idle");
        // The fallback order is the melee weapon if the unit has one, then the bare hands. The
        // current weapon must not keep pointing at the removed gun.
        GameWeapon* expected = withMachete ? unit.meleeWeapon.get() : unit.bareHands();
        EXPECT_EQ(unit.currentWeapon, expected) << withMachete;
        EXPECT_FALSE(unit.hasEquipmentKind(MACHINE_GUN));
    }
}

TEST_F(NPCUnitTest, ACompanionIsEquippedOnceAndLeavesWithItsItem)
{
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    NPCUnit& unit = unitOf(type, 1);
    unit.equipItem(DISINTEGRATOR, true);
    unit.equipItem(DISINTEGRATOR, true);
    // Counts by id, because hasEquipmentKind only answers whether there is at least one and could
    // not tell one companion from two.
    auto count = [&unit](std::int32_t id) {
        std::int32_t n = 0;
        for (const auto& item : unit.getItems()) {
            n += item->id == id ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(count(LASERPACK), 1) << "the second item finds its companion equipped";
    // Two guns share a single laserpack, so equipping does not keep one companion for each gun.
    EXPECT_EQ(count(DISINTEGRATOR), 2);
    // The companion is read before the item is destroyed: the removal takes it too, and the
    // companion's own companion (the second gun) after it.
    unit.removeEquipmentKind(DISINTEGRATOR);
    EXPECT_EQ(count(LASERPACK), 0);
    EXPECT_EQ(count(DISINTEGRATOR), 0);
    EXPECT_TRUE(unit.getItems().empty());
}

TEST_F(NPCUnitTest, BonusesApplyOnceAndTheirRemovalTakesExactlyThemAway)
{
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1, { MACHINE_GUN, SUPER_SOLDIER });
    NPCUnit& unit = unitOf(type, 1);
    const CharacterEquipmentObject* boost = getCharacterEquipment(SUPER_SOLDIER);
    const float hpAfter = unit.maxHp;
    // The unit was equipped when it was made, so this is a second application. Without the refusal
    // the hit point bonus would be added twice.
    unit.applyAllEquipment();
    EXPECT_EQ(unit.maxHp, hpAfter) << "applying again is refused";
    ASSERT_NE(unit.rangedWeapon, nullptr);
    const float boosted = unit.rangedWeapon->maxDamage;
    // The weapon keeps its value from before the bonuses. Reading it here gives a base that does
    // not depend on dividing the boosted damage back.
    const float base = unit.rangedWeapon->getUnmodifiedStat("maxDamage");
    // The bonus is a fraction added to one: a rangedDamage of 0.25 would turn a base of 40 into
    // 50.
    EXPECT_FLOAT_EQ(boosted, base * (1.0f + boost->rangedDamage));
    unit.removeEquipmentKind(SUPER_SOLDIER);
    EXPECT_FLOAT_EQ(unit.rangedWeapon->maxDamage, base);
    // hpAfter was read with the bonus already in it, so exactly one hpBonus has to come off.
    EXPECT_FLOAT_EQ(unit.maxHp, hpAfter - static_cast<float>(boost->hpBonus));
    EXPECT_FLOAT_EQ(unit.speedBonus, 0.0f);
}

TEST_F(NPCUnitTest, ARemovalNeverLeavesTheHitPointsAtTheMinimum)
{
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1, { SUPER_SOLDIER });
    NPCUnit& unit = unitOf(type, 1);
    // The unit is left with fewer hit points than the bonus it is about to lose would need, which
    // is where the lower limit matters.
    unit.hp = 5.0f;
    unit.removeEquipmentKind(SUPER_SOLDIER);
    // The removal stops one point above the minimum, so taking an item off a badly hurt unit does
    // not kill it.
    EXPECT_FLOAT_EQ(unit.hp, unit.minHp + 1.0f);
    EXPECT_GE(unit.maxHp, unit.hp);
}

// The draws column records the order of the checks. A hit from behind or without a direction still
// spends a draw before it is let through, while full piercing or a zero block chance ends the
// matter before any draw. The last case is a melee hit, so the melee minimum does not help a unit
// that has no block chance of its own.
TEST_F(NPCUnitTest, BlockedHitsFollowChanceDirectionAndPiercing)
{
    makeTerrain(6, 3, 6);
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    struct Case {
        const char* name;
        float blockChance;
        bool melee;
        float piercing;
        float towards; // the hit's direction along the facing: -1 frontal, +1 from behind, 0 none
        bool blocked;
        bool draws;
    };
    const Case cases[] = {
        { "frontal", 1.0f, false, 0.0f, -1.0f, true, true },
        { "from behind", 1.0f, false, 0.0f, 1.0f, false, true },
        { "no direction", 1.0f, false, 0.0f, 0.0f, false, true },
        { "piercing 1", 1.0f, true, 1.0f, -1.0f, false, false },
        { "no block chance", 0.0f, true, 0.0f, -1.0f, false, false },
    };
    for (const Case& c : cases) {
        NPCUnit& unit = standingUnit(type, 1, 2, 2);
        unit.blockChance = c.blockChance;
        unit.hp = unit.maxHp = 100.0f;
        auto weapon = weaponOf(-1, 2, c.melee);
        weapon->armorPiercing = c.piercing;
        // The hit direction is the facing scaled by towards: -1 gives a hit travelling against the
        // facing, which strikes the front, and 0 gives a zero vector.
        const Vector3 facing = unit.getForwardVector();
        const std::int32_t before = syncedRandomCount();
        unit.takeWeaponHit(weapon.get(), 10.0f, facing.x * c.towards, facing.y * c.towards, facing.z * c.towards);
        // A blocked hit takes nothing at all, so an exact comparison with the starting 100 is
        // enough.
        EXPECT_EQ(unit.hp == 100.0f, c.blocked) << c.name;
        EXPECT_EQ(syncedRandomCount() > before, c.draws) << c.name;
    }
}

// The unit's own chance is 0.1, which a melee hit raises to 0.3. One seed that lands between the
// two separates the cases without relying on averages.
TEST_F(NPCUnitTest, AMeleeHitIsBlockedWithAtLeastThreeTenths)
{
    makeTerrain(6, 3, 6);
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    // A seed whose first chance passes at 0.3 but not at 0.1.
    std::int32_t seed = -1;
    for (std::int32_t s = 1; s < 200 && seed < 0; ++s) {
        // The generator is reset and seeded again before each of the two tries, so both see the
        // same first draw. Without that, the second would be judged on a different number.
        resetSyncedRandomForTests();
        setSyncedRandomSeed(s);
        const bool at03 = syncedRandomChance(0.3f);
        resetSyncedRandomForTests();
        setSyncedRandomSeed(s);
        const bool at01 = syncedRandomChance(0.1f);
        if (at03 && !at01) {
            seed = s;
        }
    }
    // If none of the seeds from 1 to 199 fits, the test stops here instead of checking hits with a
    // meaningless seed.
    ASSERT_GE(seed, 0);
    for (const bool melee : { true, false }) {
        NPCUnit& unit = standingUnit(type, 1, 2, 2);
        unit.blockChance = 0.1f;
        unit.hp = unit.maxHp = 100.0f;
        auto weapon = weaponOf(-1, 2, melee);
        const Vector3 facing = unit.getForwardVector();
        // Seeded only after the unit and weapon exist, so that draws made while building them
        // cannot use up the one the block has to get.
        resetSyncedRandomForTests();
        setSyncedRandomSeed(seed);
        unit.takeWeaponHit(weapon.get(), 10.0f, -facing.x, -facing.y, -facing.z);
        // Same draw for both: the melee hit passes at 0.3 and is blocked, the ranged hit fails at
        // 0.1 and does damage.
        EXPECT_EQ(unit.hp == 100.0f, melee) << melee;
    }
}

TEST_F(NPCUnitTest, TwoBlockedHitsWithinAQuarterSecondSoundOnce)
{
    makeTerrain(6, 3, 6);
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    NPCUnit& unit = standingUnit(type, 1, 2, 2);
    unit.blockChance = 1.0f;
    auto weapon = weaponOf(-1, 2, true);
    const Vector3 facing = unit.getForwardVector();
    unit.takeWeaponHit(weapon.get(), 10.0f, -facing.x, -facing.y, -facing.z);
    // The second hit follows at once with no tick between them, well inside the quarter second.
    unit.takeWeaponHit(weapon.get(), 10.0f, -facing.x, -facing.y, -facing.z);
    ASSERT_EQ(sounds.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The part of the name between prefix and ending is left open.
    EXPECT_EQ(sounds.front().rfind("armorhit", 0), 0u);
    EXPECT_EQ(sounds.front().substr(sounds.front().size() - 4), ".wav");
}

// With an interval of 4 a think comes round every five frames, so 20 frames give 4 thinks. An
// interval counted without the extra frame would give 5.
TEST_F(NPCUnitTest, TheThinkRunsEveryIntervalPlusOneFramesAndNotWhileStunned)
{
    makeTerrain(6, 3, 6);
    for (const bool stunned : { false, true }) {
        // Built directly because the fixture's helpers return a plain NPCUnit. The test owns it,
        // and each pass destroys its unit before the next one starts.
        auto unit = std::make_unique<CountingUnit>(terrain.get(), UNIT_TYPE);
        standOn(*unit, 2, 0, 2);
        unit->aiThinkInterval = 4;
        unit->aiThinkCountdown = 0;
        if (stunned) {
            // Long enough to outlast the 20 ticks, so the stun does not run out partway and let a
            // think through.
            unit->stun(1000.0f);
        }
        for (int frame = 0; frame < 20; ++frame) {
            unit->tick();
        }
        EXPECT_EQ(unit->thinks, stunned ? 0 : 4) << stunned;
    }
}

TEST_F(NPCUnitTest, DeathFiresTheUnitTriggerWithTheTeam)
{
    makeTerrain(6, 3, 6);
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    auto made = createUnitFromType(terrain.get(), &type, 1, nullptr);
    // Ownership passes from the unique_ptr to the terrain with addChild, so the test must not
    // delete the unit itself.
    NPCUnit* unit = made.release();
    terrain->addChild(unit);
    // The team differs from the unit's player number 1, so the trigger's value shows which of the
    // two was sent.
    unit->team = 3;
    unit->die();
    ASSERT_FALSE(triggers.empty());
    // Only the last trigger is compared, which leaves room for others fired earlier.
    EXPECT_EQ(triggers.back(), std::make_pair(NPCUnit::TRIGGER_UNIT_DIED, 3));
}

TEST_F(NPCUnitTest, SelfDestructionExplodesOnlyAnItemWithAModel)
{
    makeTerrain(6, 3, 6);
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1, { MACHINE_GUN, SUPER_SOLDIER });
    NPCUnit& unit = standingUnit(type, 1, 2, 2);
    unit.selfDestructEquipment(SUPER_SOLDIER);
    EXPECT_TRUE(explosions.empty()) << "an item without a model only goes";
    EXPECT_FALSE(unit.hasEquipmentKind(SUPER_SOLDIER));
    // Checked first, because the explosion below depends on the gun having a model.
    ASSERT_NE(unit.getEquipmentModel(MACHINE_GUN), nullptr);
    unit.selfDestructEquipment(MACHINE_GUN);
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions.front(), "0 explosion_medium.wav");
    // The model and the weapon go together with the item, so nothing is left to draw or fire.
    EXPECT_EQ(unit.getEquipmentModel(MACHINE_GUN), nullptr);
    EXPECT_EQ(unit.rangedWeapon, nullptr);
    unit.selfDestructEquipment(MACHINE_GUN);
    EXPECT_EQ(explosions.size(), 1u) << "an item not equipped changes nothing";
}

TEST_F(NPCUnitTest, OwnerSetUpTellsEveryWeaponItsOwnerAndTheTargetAction)
{
    makeTerrain(6, 3, 6);
    // Player 4 is on team 2. The two numbers differ on purpose, so a weapon or action given the
    // wrong one fails the checks below.
    PlayerCommander& commander = side(4, 2);
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1, { MACHINE_GUN, MACHETE });
    NPCUnit& unit = unitOf(type, commander.playerNumber);
    EXPECT_EQ(unit.team, 2);
    // Each weapon carries the unit's id, the player number and the owner object, so all three have
    // to agree for the gun and the machete alike.
    for (GameWeapon* weapon : unit.allWeapons()) {
        EXPECT_EQ(weapon->ints[WEAPON_ATTACKER_ID_INT], unit.unitId);
        EXPECT_EQ(weapon->ints[WEAPON_OWNER_PLAYER_INT], 4);
        EXPECT_EQ(weapon->getOwnerObject(), &unit);
    }
    CharacterAction* target = unit.findAction(17);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->name, "Target");
    EXPECT_EQ(target->targetMode, 7);
    // The target action takes the unit's team, 2, and not the player number 4.
    EXPECT_EQ(target->targetTeam, 2);
    // The machete is equipped after the gun, yet the ranged walk stays.
    EXPECT_EQ(unit.walkAnimation, "ranged_walk");
}

TEST_F(NPCUnitTest, TheTeamRingShowsInTheTeamViewOrOnAPointerDeviceWithTheOption)
{
    makeTerrain(6, 3, 6);
    const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1);
    auto* player = new Player();
    setCurrentProfile(player, false);
    struct Case {
        std::int32_t viewMode;
        std::int32_t device;
        std::int32_t option;
        bool ring;
    };
    // View mode 9 shows the ring with the option off and on a phone. In view mode 6 it takes both
    // a pointer device and the option: either one alone, as in the last two cases, gives none.
    const Case cases[] = {
        { 9, Device::DEVICE_TYPE_PHONE, 0, true },
        { 6, Device::DEVICE_TYPE_POINTER, 1, true },
        { 6, Device::DEVICE_TYPE_POINTER, 0, false },
        { 6, Device::DEVICE_TYPE_TABLET, 1, false },
    };
    for (const Case& c : cases) {
        // The case is captured by value, because the function stays installed after this pass of
        // the loop has ended.
        unitWorld().sceneViewMode = [c] { return c.viewMode; };
        Device::setDeviceType(c.device);
        player->showTeams = c.option;
        // The view, device and option are all set before the unit is made, and each case needs a
        // new unit to pick them up.
        NPCUnit& unit = unitOf(type, 1);
        // A unit without any aura object counts as showing no ring, hence the null check first.
        const bool shown = unit.getAura() != nullptr && unit.getAura()->hasAura("team_status");
        EXPECT_EQ(shown, c.ring) << c.viewMode << " " << c.device << " " << c.option;
    }
    // The device type and the profiles are global and would otherwise carry over into later tests.
    Device::setDeviceType(-1);
    resetProfilesForTests();
}

TEST_F(NPCUnitTest, AFieldItemsAreaNamesItsEquipmentAndOnlyFieldsWithAWeaponDo)
{
    makeTerrain(6, 3, 6);
    side(1, 1);
    struct Case {
        std::int32_t item;
        std::int32_t field;
    };
    // The expected field is the item's own id when its area has a weapon and -1 when it has none.
    // For the aura and the dampening field an area still exists, but it names no equipment.
    const Case cases[] = {
        { SPIKES, SPIKES },
        { POISON_SPIKES, POISON_SPIKES },
        { DAMAGE_FIELD, DAMAGE_FIELD },
        { STASIS_FIELD, STASIS_FIELD },
        { RADIOACTIVE_AURA, -1 },
        { DAMPENING_FIELD, -1 },
    };
    for (const Case& c : cases) {
        const NPCUnitType& type = makeType(UNIT_TYPE, HUMANS, 1, { c.item });
        NPCUnit& unit = unitOf(type, 1);
        const AreaRecord* area = itemArea(unit, c.item);
        ASSERT_NE(area, nullptr) << c.item;
        EXPECT_EQ(area->fieldEquipmentId, c.field) << c.item;
        // The same column answers both questions: a field id of 1 or more also means that the area
        // must hold a weapon.
        EXPECT_EQ(area->weapon != nullptr, c.field >= 1) << c.item;
    }
}

TEST_F(NPCUnitTest, AFieldsPassPlaysItsReactionOnEveryEnemyItHitsWithoutSynchronisedDraws)
{
    makeTerrain(6, 3, 6);
    side(1, 1);
    side(2, 2);
    recording::Presentation look(terrain.get());
    setCombatPresentation(&look);
    // Declared after the presentation, so it is destroyed before it. The global presentation and
    // hooks are therefore reset while look still exists, even when an assertion leaves the test
    // early.
    struct Restore {
        ~Restore()
        {
            resetSpecialBlockHooks();
            resetCombatPresentation();
        }
    } restore;
    struct Call {
        std::int32_t equipment;
        ITerrainCharacter* target;
        std::int32_t drawsBefore;
        std::int32_t drawsAfter;
    };
    std::vector<Call> calls;
    // The hook is wrapped to read the draw count on both sides of the real reaction. The call
    // inside names the free function and not the hook, so it does not call itself.
    specialBlockHooks().playFieldEffect
        = [&calls](std::int32_t equipment, float x, float y, float z, ITerrainCharacter* target) {
              const std::int32_t before = syncedRandomCount();
              playFieldEffect(equipment, TerrainCharacter::of(target), nullptr, x, y, z);
              calls.push_back({ equipment, target, before, syncedRandomCount() });
          };
    const NPCUnitType& fieldType = makeType(UNIT_TYPE, HUMANS, 1, { DAMAGE_FIELD });
    // A type number of its own keeps the friend and the enemies without a field, so only the
    // holder has an area to run.
    const NPCUnitType& plainType = makeType(UNIT_TYPE + 1, HUMANS, 1);
    NPCUnit& holder = standingUnit(fieldType, 1, 2, 2);
    // The friend and the near enemy both stand one cell from the holder, so distance cannot
    // explain why only the enemy is hit.
    NPCUnit& friendNear = standingUnit(plainType, 1, 2, 3);
    NPCUnit& enemyNear = standingUnit(plainType, 2, 3, 2);
    NPCUnit& enemyFar = standingUnit(plainType, 2, 5, 5);
    // Plenty of hit points, so the enemy outlives the hit and the loss can be read from it
    // afterwards.
    enemyNear.maxHp = enemyNear.hp = 1000.0f;
    ASSERT_NE(holder.getAreaEffect(), nullptr);
    // Centred on its holder, as the holder's turn keeps it.
    AOEEffect& field = *holder.getAreaEffect();
    field.centreX = holder.x;
    field.centreY = holder.y;
    field.centreZ = holder.z;
    const float hpBefore = enemyNear.hp;
    // The pass is run directly, without ticking the units, so the hits counted below belong to one
    // pass.
    field.runPass();
    ASSERT_EQ(calls.size(), 1u) << "only the enemy inside is hit";
    EXPECT_EQ(calls[0].equipment, DAMAGE_FIELD);
    EXPECT_EQ(calls[0].target, &enemyNear);
    // An equal count shows that the reaction took nothing from the synchronised sequence. Damage
    // draws fall outside the two readings and do not disturb the comparison.
    EXPECT_EQ(calls[0].drawsAfter, calls[0].drawsBefore) << "the reaction is cosmetic";
    EXPECT_LT(enemyNear.hp, hpBefore) << "the field's weapon hit";
    EXPECT_FALSE(look.linesOf("burst").empty()) << "the damage field's reaction shows";
    EXPECT_FLOAT_EQ(friendNear.hp, friendNear.maxHp);
    EXPECT_FLOAT_EQ(enemyFar.hp, enemyFar.maxHp);
}
