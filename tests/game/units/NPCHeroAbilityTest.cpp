/*
 * Each test builds a terrain, puts a hero on it through the fixture, sets its ability points by
 * hand and calls useAbility with a face, a target unit or neither. The effect is then read back
 * from shared state: the terrain's characters, the projectile list, the area effect, the recorded
 * messages and the lockstep lines. The terrain has to exist before heroes, enemies or blocks are
 * made. Points are written straight into the hero because a successful use spends them, so a test
 * that repeats an ability fills them again.
 */
#include "tests/game/units/NPCHeroFixture.h"

#include "engine/core/RandomGenerator.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameWeapon.h"
#include "game/data/UnitTypeIds.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/AOEEffect.h"
#include "game/world/ActiveBlock.h"
#include "game/world/BlockFace.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// These numbers serve both as player ids and as teams: a commander is made with side(player,
// player), and the turrets of the stun test take the same number for both arguments.
constexpr std::int32_t OWN = 1;
constexpr std::int32_t FOE = 2;
constexpr std::int32_t TURRET = 76;

// Counts the entries an ability has running on a hero. Entries are matched by the ability's unique
// key, and those whose time has run out are left out even if they are still in the list. A hero
// without an area effect counts as zero, so the tests can call this before the first use.
std::int32_t areasOfKey(const TerrainCharacter& hero, std::int32_t key)
{
    const AOEEffect* effect = hero.getAreaEffect();
    if (effect == nullptr) {
        return 0;
    }
    return static_cast<std::int32_t>(std::count_if(effect->getAreas().begin(), effect->getAreas().end(),
        [key](const std::unique_ptr<AreaRecord>& area) { return area->key == key && area->secondsLeft > 0.0f; }));
}

} // namespace

class HeroAbilityTest : public HeroTest {
public:
    // Gives null when the cell holds no block. The tests hand the result straight to useAbility,
    // so the coordinates must name a block that exists, otherwise a test would exercise the
    // refusal for a missing face instead.
    BlockFace* topFace(std::int32_t x, std::int32_t y, std::int32_t z)
    {
        Block* block = terrain->blockAt(x, y, z);
        return block != nullptr ? block->getFace(FaceIndex::top) : nullptr;
    }
    // A plain enemy unit of the player standing at the column, without armour or dodge.
    NPCUnit& enemyAt(std::int32_t x, std::int32_t z, float hp = 500.0f)
    {
        // The commander is made only when it is missing, so several enemies in one test share a
        // side, also with an enemy hero made earlier.
        if (characterWorld().findCommander(FOE) == nullptr) {
            side(FOE, FOE);
        }
        NPCUnitType& type = makeType(150, 0, 1);
        NPCUnit& unit = standingUnit(type, FOE, x, z);
        // The maximum stays at least 1 even for a weaker unit: with hp 0.5 the unit gets maxHp 1
        // and hp 0.5, which the consume test needs for its case below one hit point.
        unit.maxHp = std::max(hp, 1.0f);
        unit.hp = hp;
        // With armour, dodge and block at zero, the hit points a unit loses can be compared
        // directly with the damage of the ability.
        unit.armour = 0.0f;
        unit.dodgeChance = 0.0f;
        unit.blockChance = 0.0f;
        return unit;
    }
};

// The three cases run on one hero and build on each other. The cost is 30: 29.99 points are
// refused and kept, exactly 30 are accepted and leave 0. The third case uses the aura while it
// still runs, which adds its 12 seconds to the existing entry (12 + 12 = 24) and leaves the count
// at one. No turn passes between the cases, so the seconds can be compared exactly.
TEST_F(HeroAbilityTest, PointsEqualToTheCostUseTheAbilityAndAReusedAuraExtendsItsEntry)
{
    makeTerrain(8, 4, 8);
    NPCHero& hero = heroOf(HERO_GENERAL, OWN, 3, 3);
    HeroAbilityObject* inspire = hero.findAbility(0);
    ASSERT_NE(inspire, nullptr);
    const std::int32_t key = inspire->getUniqueKey();
    struct Case {
        float points;
        bool used;
        std::int32_t entries;
        float secondsLeft;
    };
    const Case cases[] = {
        { 29.99f, false, 0, 0.0f },
        { 30.0f, true, 1, 12.0f },
        { 30.0f, true, 1, 24.0f },
    };
    for (const Case& c : cases) {
        hero.abilityPoints = c.points;
        EXPECT_EQ(hero.useAbility(inspire, nullptr, nullptr), c.used) << c.points;
        // A refusal must leave the points untouched, while a use spends the full cost, here the
        // whole 30.
        EXPECT_EQ(hero.abilityPoints, c.used ? 0.0f : c.points);
        ASSERT_EQ(areasOfKey(hero, key), c.entries);
        if (c.entries > 0) {
            for (const auto& area : hero.getAreaEffect()->getAreas()) {
                if (area->key == key) {
                    EXPECT_EQ(area->secondsLeft, c.secondsLeft);
                    EXPECT_FLOAT_EQ(area->damageBonus, 0.8f);
                    EXPECT_FLOAT_EQ(area->protectionBonus, 0.3f);
                    EXPECT_FLOAT_EQ(area->healPerPass, 4.0f);
                }
            }
        }
    }
    // Only the two successful cases write the line; the refused one must leave no trace in the
    // log.
    EXPECT_EQ(linesContaining("using ability Inspire (0) -- 2"), 2);
}

// The false returned here means that the ability was not used, not that nothing happened: the
// hero's AI has switched to its ability mode and the order target is the cell of the face. Points
// and the active flag change at the use itself, so they must still be as before during the
// approach.
TEST_F(HeroAbilityTest, AFaceOutOfRangeStartsOneApproachAndSpendsNothing)
{
    makeTerrain(16, 4, 16);
    NPCHero& hero = heroOf(HERO_RADIOACTIVE, OWN, 1, 1);
    HeroAbilityObject* blast = hero.findAbility(HeroAbilityId::blast);
    ASSERT_NE(blast, nullptr);
    hero.abilityPoints = 80.0f;
    // 13 cells (650) on x against a range of 500.
    BlockFace* far = topFace(14, 0, 1);
    EXPECT_FALSE(hero.useAbility(blast, far, nullptr));
    NPCAI* brain = hero.getAi();
    EXPECT_EQ(brain->mode, NPCAI::MODE_ABILITY);
    EXPECT_EQ(brain->abilityType, HeroAbilityId::blast);
    // The order takes the cell coordinates of the face's block, (14, 0, 1), and not its position
    // in world units.
    EXPECT_EQ(hero.orderTargetCell, (std::array<float, 3> { 14.0f, 0.0f, 1.0f }));
    EXPECT_EQ(hero.abilityPoints, 80.0f);
    EXPECT_EQ(blast->active, false);
    // The approach is under way: a second use changes nothing (a restart would clear the mark).
    brain->targetBlockId = 77;
    EXPECT_FALSE(hero.useAbility(blast, far, nullptr));
    EXPECT_EQ(brain->targetBlockId, 77);
    EXPECT_EQ(hero.abilityPoints, 80.0f);
    EXPECT_EQ(linesContaining("using ability"), 0);
}

// The summoned type follows the weapon held at the moment of use: 109 with the melee weapon, 108
// with the ranged one. The weapon is therefore set before useAbility is called.
TEST_F(HeroAbilityTest, BodyguardSummonsTheMeleeSquadWhileTheMeleeWeaponIsCurrent)
{
    makeTerrain(16, 4, 16);
    struct Case {
        bool melee;
        std::int32_t type;
    };
    const Case cases[] = { { true, 109 }, { false, 108 } };
    std::int32_t column = 3;
    for (const Case& c : cases) {
        NPCHero& hero = heroOf(HERO_GENERAL, OWN, column, 5);
        // The two heroes stand at columns 3 and 9, which leaves room between them for the first
        // squad.
        column += 6;
        hero.currentWeapon = c.melee ? hero.meleeWeapon.get() : hero.rangedWeapon.get();
        hero.abilityPoints = 45.0f;
        // The ids are noted after the hero was made, so the hero and the squad of the earlier case
        // count as known. What is not in this list after the use was summoned by it.
        std::vector<std::int32_t> before;
        for (const ITerrainCharacter* character : terrain->characters) {
            before.push_back(character->characterId());
        }
        ASSERT_TRUE(hero.useAbility(hero.findAbility(HeroAbilityId::bodyguard), nullptr, nullptr));
        std::int32_t summoned = 0;
        for (const ITerrainCharacter* character : terrain->characters) {
            if (std::find(before.begin(), before.end(), character->characterId()) == before.end()) {
                EXPECT_EQ(character->unitTypeId(), c.type);
                ++summoned;
            }
        }
        // The expected number comes from the type's own squad size, so a change in the unit data
        // does not break the test.
        EXPECT_EQ(summoned, getNPCUnitType(c.type)->getSquadSize()) << c.type;
    }
}

// Each refusal is tried twice, once with the owner as the local player and once with the enemy.
// The refusal and the kept points are the same on both; only the message differs, and on the other
// player's side the list must stay empty.
TEST_F(HeroAbilityTest, DigAndTheTemporaryWeaponTellOnlyTheOwnerWhyTheyRefuse)
{
    makeTerrain(16, 4, 16);
    // This turret gives dig a face that belongs to a block other than terrain, which is what the
    // first message is about.
    ASSERT_NE(terrain->createBlockAt(TURRET, 6, 1, 6, 0, -1), nullptr);
    struct Case {
        std::int32_t kind;
        std::int32_t ability;
        std::int32_t localPlayer;
        std::string message;
    };
    const Case cases[] = {
        { HERO_DIGGER, HeroAbilityId::dig, OWN, "You can only teleport to a terrain block." },
        { HERO_DIGGER, HeroAbilityId::dig, FOE, "" },
        { HERO_GUNNER, 17, OWN, "You must be attacking to use this ability." },
        { HERO_GUNNER, 17, FOE, "" },
    };
    std::int32_t column = 2;
    for (const Case& c : cases) {
        localPlayer = c.localPlayer;
        // Cleared for each case, since the expected list holds only the message of the current
        // use.
        messages.clear();
        NPCHero& hero = heroOf(c.kind, OWN, column++, 2);
        hero.abilityPoints = 80.0f;
        EXPECT_FALSE(hero.useAbility(hero.findAbility(c.ability), topFace(6, 1, 6), nullptr));
        EXPECT_EQ(hero.abilityPoints, 80.0f);
        EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.message })
            << c.ability << " " << c.localPlayer;
    }
    // Attacking, the temporary weapon is lent for the next attack.
    NPCHero& gunner = heroOf(HERO_GUNNER, OWN, 12, 12);
    gunner.abilityPoints = 80.0f;
    // The state must be set before the use: the same ability was refused above for a gunner that
    // was not attacking.
    gunner.setState(static_cast<std::int16_t>(TerrainCharacter::STATE_ATTACKING));
    HeroAbilityObject* heavy = gunner.findAbility(17);
    EXPECT_TRUE(gunner.useAbility(heavy, nullptr, nullptr));
    // The hero holds the ability's own weapon here, not another one with equal values. The use
    // costs 65 points, so 80 leaves 15.
    EXPECT_EQ(gunner.tempWeapon, heavy->weapon);
    EXPECT_EQ(gunner.abilityPoints, 15.0f);
}

// The bombs are told apart from earlier projectiles by the list's length before the use, so the
// loop starts at that index. With twelve bombs 400 apart and the lowest at the terrain's top
// height, the highest starts 11 * 400 = 4400 above it.
TEST_F(HeroAbilityTest, AirStrikeDropsItsTwelveBombsStackedFourHundredApart)
{
    makeTerrain(16, 4, 16);
    NPCHero& hero = heroOf(HERO_GENERAL, OWN, 3, 3);
    hero.abilityPoints = 80.0f;
    const std::size_t before = projectileList().size();
    // The refused use comes first and the points are not filled again after it, so the strike that
    // follows also depends on the refusal having left enough of them.
    EXPECT_FALSE(hero.useAbility(hero.findAbility(HeroAbilityId::airStrike), nullptr, nullptr))
        << "the strike needs a face";
    EXPECT_EQ(projectileList().size(), before);
    ASSERT_TRUE(hero.useAbility(hero.findAbility(HeroAbilityId::airStrike), topFace(8, 0, 8), nullptr));
    ASSERT_EQ(projectileList().size(), before + 12);
    float highest = 0.0f;
    for (std::size_t i = before; i < projectileList().size(); ++i) {
        const WeaponProjectile* bomb = projectileList()[i];
        EXPECT_TRUE(bomb->ballistic);
        EXPECT_EQ(bomb->team, hero.team);
        // The bombs scatter around the face, so their x is checked within 200 units of the anchor
        // point instead of exactly.
        EXPECT_NEAR(bomb->launchPoint[0], topFace(8, 0, 8)->getAnchorPoint()[0], 200.0f);
        highest = std::max(highest, bomb->launchPoint[1]);
    }
    EXPECT_EQ(highest, terrain->getTopHeight() + 4400.0f);
}

// The stunned range is not symmetric. With the hero at column 10 it runs from 10 - 5 = 5 to 10 + 4
// = 14, so the cases sit on both sides of each edge: 4 and 15 stay free, 5 and 14 are stunned. The
// turret at 12 is well inside but on the hero's own team, and is spared.
TEST_F(HeroAbilityTest, EmpStunsTheColumnsFromFiveBelowToFourAboveTheCentre)
{
    makeTerrain(20, 4, 20);
    NPCHero& hero = heroOf(HERO_ENGINEER, OWN, 10, 10);
    struct Case {
        std::int32_t x;
        std::int32_t team;
        float stun;
    };
    const Case cases[] = {
        { 4, FOE, 0.0f },
        { 5, FOE, 20.0f },
        { 14, FOE, 20.0f },
        { 15, FOE, 0.0f },
        { 12, OWN, 0.0f },
    };
    // Filled in the order of the cases, because the final loop pairs a block with its case by
    // index.
    std::vector<ActiveBlock*> blocks;
    for (const Case& c : cases) {
        // The stun time is a field of ActiveBlock, while createBlockAt gives a more general block,
        // hence the cast and the null check after it.
        auto* block = dynamic_cast<ActiveBlock*>(terrain->createBlockAt(TURRET, c.x, 1, 12, c.team, c.team));
        ASSERT_NE(block, nullptr);
        blocks.push_back(block);
    }
    hero.abilityPoints = 80.0f;
    ASSERT_TRUE(hero.useAbility(hero.findAbility(HeroAbilityId::emp), nullptr, nullptr));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // A running stun of whatever length is mapped to 20 before comparing, so this tells
        // stunned from unstunned and does not measure the duration.
        EXPECT_EQ(blocks[i]->stunTime > 0.0f ? 20.0f : 0.0f, cases[i].stun) << cases[i].x;
    }
}

// Units are drained down to 1 hit point and no further: 11 falls to 1 and yields 10, while 1 and
// 0.5 stay as they are and yield nothing. The speed gain goes by the number of units, 3 * 0.1 =
// 0.3, and the gain in maximum hit points by the amount drained, 1.5 * 10 = 15.
TEST_F(HeroAbilityTest, ConsumeDrainsNothingFromUnitsAtOneHitPointButCountsThem)
{
    makeTerrain(16, 4, 16);
    NPCHero& hero = heroOf(HERO_OVERLORD, OWN, 5, 5);
    struct Case {
        float hp;
        float after;
    };
    const Case cases[] = { { 1.0f, 1.0f }, { 0.5f, 0.5f }, { 11.0f, 1.0f } };
    std::vector<NPCUnit*> units;
    std::int32_t column = 4;
    for (const Case& c : cases) {
        units.push_back(&enemyAt(column++, 6, c.hp));
    }
    // Both values are read before the use, because the ability changes these fields on the hero
    // itself.
    const float speed = hero.baseMoveSpeed;
    const float maxHp = hero.maxHp;
    hero.abilityPoints = 80.0f;
    ASSERT_TRUE(hero.useAbility(hero.findAbility(HeroAbilityId::consume), nullptr, nullptr));
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_FLOAT_EQ(units[i]->hp, cases[i].after) << cases[i].hp;
    }
    EXPECT_FLOAT_EQ(hero.baseMoveSpeed, speed + 0.3f);
    EXPECT_FLOAT_EQ(hero.maxHp, maxHp + 1.5f * 10.0f);
    // The speed never passes 5.
    hero.baseMoveSpeed = 4.95f;
    hero.abilityPoints = 80.0f;
    ASSERT_TRUE(hero.useAbility(hero.findAbility(HeroAbilityId::consume), nullptr, nullptr));
    EXPECT_FLOAT_EQ(hero.baseMoveSpeed, 5.0f);
}

// The rows are successive uses on one hero, so their order matters. From the first row to the
// second both damage values rise by 20; the next step would give 116 and 120 but is held at 100
// and 110. The speed grows by 0.5 a use until it stops at 4, which the last row repeats to show
// that it stays there.
TEST_F(HeroAbilityTest, MutateKeepsWithinItsCaps)
{
    makeTerrain(8, 4, 8);
    NPCHero& hero = heroOf(HERO_BRUTE, OWN, 3, 3);
    struct Case {
        float minDamage;
        float maxDamage;
        float speed;
    };
    const Case cases[] = {
        { 76, 80, 2.5f },
        { 96, 100, 3.0f },
        { 100, 110, 3.5f },
        { 100, 110, 4.0f },
        { 100, 110, 4.0f },
    };
    for (const Case& c : cases) {
        // Filled again before each use, since the previous one spent points.
        hero.abilityPoints = 80.0f;
        ASSERT_TRUE(hero.useAbility(hero.findAbility(HeroAbilityId::mutate), nullptr, nullptr));
        EXPECT_EQ(hero.meleeWeapon->minDamage, c.minDamage);
        EXPECT_EQ(hero.meleeWeapon->maxDamage, c.maxDamage);
        EXPECT_FLOAT_EQ(hero.baseMoveSpeed, c.speed);
    }
}

// The first half checks that a refusal on a hero changes neither points nor team. The second half
// aims at the middle one of three squad members and expects the other two to change sides with it,
// along with player id, commander and the live unit counts of both sides.
TEST_F(HeroAbilityTest, MindControlRefusesAHeroAndTakesAWholeSquadWithItsCounts)
{
    makeTerrain(16, 4, 16);
    NPCHero& psychic = heroOf(HERO_PSYCHIC, OWN, 3, 3);
    NPCHero& enemyHero = heroOf(HERO_GENERAL, FOE, 5, 3);
    HeroAbilityObject* control = psychic.findAbility(HeroAbilityId::mindControl);
    psychic.abilityPoints = 80.0f;
    EXPECT_FALSE(psychic.useAbility(control, nullptr, &enemyHero));
    EXPECT_EQ(messages, std::vector<std::string> { "You can't use mind control on this unit." });
    EXPECT_EQ(psychic.abilityPoints, 80.0f);
    EXPECT_EQ(enemyHero.team, FOE);

    // Both commanders exist by now because heroOf made one for each player; the pointers are
    // dereferenced without a check.
    PlayerCommander& foe = *characterWorld().findCommander(FOE);
    PlayerCommander& own = *characterWorld().findCommander(OWN);
    auto squad = std::make_unique<Squad>(4);
    NPCUnitType& type = makeType(150, 0, 1);
    std::vector<NPCUnit*> members;
    for (std::int32_t i = 0; i < 3; ++i) {
        made.push_back(createUnitFromType(terrain.get(), &type, FOE, squad.get()));
        standOn(*made.back(), 6 + i, 0, 6);
        members.push_back(made.back().get());
    }
    // The counts are set by hand to known values, so that the move of the whole squad reads as 3
    // to 0 on one side and 0 to 3 on the other.
    foe.liveUnits = 3;
    own.liveUnits = 0;
    ASSERT_TRUE(psychic.useAbility(control, nullptr, members[1]));
    for (const NPCUnit* member : members) {
        EXPECT_EQ(member->team, OWN);
        EXPECT_EQ(member->playerId, OWN);
        EXPECT_EQ(member->commander, &own);
    }
    EXPECT_EQ(foe.liveUnits, 0);
    EXPECT_EQ(own.liveUnits, 3);
    // The squad is a local of this test, while the units stay with the fixture and outlive it.
    // They are taken out of the squad before it is destroyed.
    for (NPCUnit* member : members) {
        squad->removeMember(member);
    }
}

// The hero stands at (2, 5) and the first target four cells away at (6, 5). The unit at (9, 5)
// lies beyond it and takes one bounce; the one at (4, 8) is about 3.6 cells from the hero, closer
// than the first target, and must stay untouched. A hit does 18 to 20 damage, so the first target,
// hit twice, loses 36 to 40.
TEST_F(HeroAbilityTest, PsychicBlastHitsItsFirstTargetTwiceAndBouncesOnlyAwayFromTheHero)
{
    makeTerrain(16, 4, 16);
    NPCHero& hero = heroOf(HERO_PSYCHIC, OWN, 2, 5);
    NPCUnit& first = enemyAt(6, 5);
    NPCUnit& farther = enemyAt(9, 5);
    NPCUnit& nearer = enemyAt(4, 8);
    hero.abilityPoints = 80.0f;
    ASSERT_TRUE(hero.useAbility(hero.findAbility(HeroAbilityId::psychicBlast), nullptr, &first));
    const float firstLoss = 500.0f - first.hp;
    EXPECT_GE(firstLoss, 2.0f * 18.0f);
    EXPECT_LE(firstLoss, 2.0f * 20.0f);
    EXPECT_GE(500.0f - farther.hp, 18.0f);
    EXPECT_LE(500.0f - farther.hp, 20.0f);
    EXPECT_EQ(nearer.hp, 500.0f);
    EXPECT_FALSE(hero.useAbility(hero.findAbility(HeroAbilityId::psychicBlast), nullptr, nullptr))
        << "without a target the blast is refused";
}

// The synchronised generator has to advance equally on all peers, so the number of draws is part
// of the behaviour. Without an enemy a salvo makes no draw and no projectile; with one in reach it
// makes exactly one of each. The effect is applied directly, without ticking the hero, so nothing
// else can add to the counts.
TEST_F(HeroAbilityTest, TheBlockbotsSalvoDrawsNothingWithoutACandidate)
{
    makeTerrain(8, 4, 8);
    NPCHero& tank = heroOf(HERO_TANK, OWN, 3, 3);
    tank.abilityPoints = 80.0f;
    HeroAbilityObject* barrage = tank.findAbility(HeroAbilityId::blockbotBarrage);
    ASSERT_TRUE(tank.useAbility(barrage, nullptr, nullptr));
    ASSERT_TRUE(barrage->isAvailable());
    const std::int32_t draws = syncedRandomCount();
    const std::size_t shots = projectileList().size();
    tank.applyAbilityEffect(barrage);
    EXPECT_EQ(syncedRandomCount(), draws);
    EXPECT_EQ(projectileList().size(), shots);
    enemyAt(6, 6);
    // Counted anew after the enemy was made, so that draws during its creation are not charged to
    // the salvo.
    const std::int32_t drawsWithAnEnemy = syncedRandomCount();
    tank.applyAbilityEffect(barrage);
    EXPECT_EQ(syncedRandomCount(), drawsWithAnEnemy + 1);
    EXPECT_EQ(projectileList().size(), shots + 1);
}

// Scout and striker are ticked separately, so the time of one does not run while the other is
// ticked. Cloak and discharge are paid from a single fill of 80 points and are both active during
// the hit.
TEST_F(HeroAbilityTest, TimedAbilitiesEndAndUndoTheirChanges)
{
    makeTerrain(8, 4, 8);
    NPCHero& striker = heroOf(HERO_STRIKER, OWN, 3, 3);
    NPCHero& scout = heroOf(HERO_SCOUT, OWN, 5, 5);
    const float camouflage = scout.camouflageDistance;
    scout.abilityPoints = 80.0f;
    ASSERT_TRUE(scout.useAbility(scout.findAbility(HeroAbilityId::camouflage), nullptr, nullptr));
    EXPECT_EQ(scout.camouflageDistance, camouflage - 1000.0f);
    striker.abilityPoints = 80.0f;
    ASSERT_TRUE(striker.useAbility(striker.findAbility(HeroAbilityId::cloak), nullptr, nullptr));
    EXPECT_EQ(striker.canAttack, 0);
    ASSERT_TRUE(striker.useAbility(striker.findAbility(HeroAbilityId::discharge), nullptr, nullptr));
    EXPECT_NE(striker.invulnerable, 0);
    // Hits while discharging charge the weapon instead of hurting.
    const float hp = striker.hp;
    auto weapon = weaponOf(99, FOE, true);
    striker.takeWeaponHit(weapon.get(), 40.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(striker.hp, hp);
    EXPECT_EQ(striker.findAbility(HeroAbilityId::discharge)->weapon->minDamage, 30.0f);
    // Eight seconds in turns, plus one turn so that rounding the product down cannot leave the
    // ability just short of its end.
    ticks(scout, static_cast<std::int32_t>(frameRate() * 8.0f) + 1);
    EXPECT_EQ(scout.camouflageDistance, camouflage);
    EXPECT_FALSE(scout.findAbility(HeroAbilityId::camouflage)->active);
    ticks(striker, static_cast<std::int32_t>(frameRate() * 8.0f) + 1);
    EXPECT_EQ(striker.canAttack, 1);
    EXPECT_EQ(striker.invulnerable, 0);
    EXPECT_FALSE(striker.findAbility(HeroAbilityId::discharge)->active);
}

namespace {

// A commander that offers the build on faces: one object stands for its action.
class BuildingCommander : public PlayerCommander {
public:
    using PlayerCommander::PlayerCommander;
    // Answers with the address of its own member for the build action and with null for the
    // others. The commander keeps ownership of the action.
    CommanderAction* findAction(std::int32_t type) override
    {
        return type == NPCHero::COMMANDER_BUILD_ACTION ? &build : nullptr;
    }
    CommanderAction build;
};

} // namespace

// Every peer accepts the use and returns true, but the build may be queued only once. In a
// multiplayer game the peer whose local commander owns the hero does it; the computer's build is
// queued in a single player game and not here in multiplayer, where it is not the local commander.
TEST_F(HeroAbilityTest, OnlyTheOwnersPeerQueuesAHerosBuild)
{
    makeTerrain(16, 4, 16);
    std::vector<std::string> queued;
    // Stands in for the real queue and records the block's cell, the face and the type as text.
    // This hook and the next one refer to locals of the test, so they must not be called after it
    // ends.
    characterWorld().queueBuildOnFace
        = [&queued](std::int32_t actionType, Block& block, std::int32_t face, float type) {
              EXPECT_EQ(actionType, 7);
              queued.push_back(formatString("%d %d %d %d %d", block.gridX, block.gridY, block.gridZ, face,
                  static_cast<std::int32_t>(type)));
              return true;
          };
    bool multiplayer = false;
    commanderWorld().isMultiplayerGame = [&multiplayer] { return multiplayer; };
    struct Case {
        std::int32_t player;
        std::int32_t computer;
        bool local;
        bool multiplayer;
        bool queues;
    };
    const Case cases[] = {
        { 3, 0, true, true, true },
        { 4, 0, false, true, false },
        { 5, 1, false, false, true },
        { 6, 1, false, true, false },
    };
    std::int32_t column = 2;
    for (const Case& c : cases) {
        auto commander = std::make_unique<BuildingCommander>(c.player, c.computer);
        commander->team = c.player;
        commander->terrain = terrain.get();
        commander->held = 0;
        // Taken before the pointer is moved into the list below; the commander itself stays where
        // it is, so the reference remains valid.
        BuildingCommander& own = *commander;
        // Added before heroOf runs, which would otherwise find no commander for this player and
        // make a plain one without the build action.
        sides.push_back(std::move(commander));
        localCommander = c.local ? &own : nullptr;
        multiplayer = c.multiplayer;
        queued.clear();
        NPCHero& engineer = heroOf(HERO_ENGINEER, c.player, column, 3);
        engineer.abilityPoints = 80.0f;
        EXPECT_TRUE(engineer.useAbility(engineer.findAbility(4), topFace(column, 0, 4), nullptr));
        EXPECT_EQ(engineer.abilityPoints, 80.0f) << "the build charges its own price";
        // For the first case, at column 2, the text starts with "2 0 4 0": the block (2, 0, 4),
        // its top face 0, then the type to build.
        const std::vector<std::string> expected = c.queues
            ? std::vector<std::string> { formatString("%d 0 4 0 %d", column, BLOCK_HIDDEN_MACHINE_GUN) }
            : std::vector<std::string> {};
        EXPECT_EQ(queued, expected) << c.player;
        column += 3;
    }
}
