/*
 * Tests the hero outside its single abilities: what the factory gives it, orders, point growth,
 * block work, damage taken, voice lines, healing at the barracks and where its shots start. Time
 * passes only when a test ticks the hero, so expected amounts follow from the number of ticks and
 * the frame time. Where cases must not influence each other, each gets a hero of its own, and
 * sometimes a player of its own as well.
 */
#include "engine/core/EventDispatcher.h"
#include "engine/core/RandomGenerator.h"
#include "engine/graphics/ModelData.h"
#include "engine/resources/BundleIndex.h"
#include "game/data/GameWeapon.h"
#include "game/data/UnitTypeIds.h"
#include "game/world/Barracks.h"
#include "tests/game/units/NPCHeroFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr std::int32_t OWN = 1;
constexpr std::int32_t FOE = 2;

// Derives from Object so that a Functor can bind its method as an event listener. It ignores the
// event's content and just counts.
struct EndCounter : public Object {
    void ended(Event*) { ++count; }
    int count = 0;
};

} // namespace

// The expected ability ids are listed by slot, not sorted: the Ancient has 37 before 36. The slot
// decides which order triggers an ability, so swapping two ids would change what the player's
// command does.
TEST_F(HeroTest, TheFactoryMakesEachKindWithItsWeaponsAbilitiesAndMarks)
{
    makeTerrain(16, 4, 16);
    struct Case {
        std::int32_t kind;
        float hp;
        bool rangedCurrent;
        std::array<std::int32_t, 3> abilities;
        std::size_t extras;
        float shadow;
        std::string name;
    };
    const Case cases[] = {
        { HERO_GENERAL, 600, false, { 0, 1, 2 }, 0, 50, "General" },
        { HERO_ENGINEER, 450, true, { 3, 4, 5 }, 1, 50, "Engineer" },
        { HERO_BRUTE, 1800, false, { 21, 22, 23 }, 0, 70, "Brute" },
        { HERO_ANCIENT, 750, true, { 37, 36, 38 }, 1, 60, "Ancient" },
        { HERO_PSYCHIC, 250, true, { 42, 43, 44 }, 1, 50, "Psychic" },
    };
    std::int32_t column = 1;
    for (const Case& c : cases) {
        NPCHero& hero = heroOf(c.kind, OWN, column++, 2);
        EXPECT_EQ(hero.maxHp, c.hp) << c.kind;
        EXPECT_EQ(hero.baseMaxHp, c.hp) << c.kind;
        EXPECT_EQ(hero.getShadowSize(), c.shadow) << c.kind;
        EXPECT_TRUE(hero.isHero());
        ASSERT_NE(hero.currentWeapon, nullptr);
        EXPECT_EQ(hero.currentWeapon == hero.rangedWeapon.get(), c.rangedCurrent) << c.kind;
        EXPECT_EQ(hero.currentWeapon->autoChoiceWeight, 100.0f) << c.kind;
        EXPECT_EQ(hero.furtherWeapons.size(), c.extras) << c.kind;
        // The weapons go by the hero's name and their slot, which the attack lines print,
        // however many objects were made before them.
        EXPECT_EQ(hero.meleeWeapon->name, c.name + " Melee");
        // The ranged weapon's name is read only where that weapon is current, since only there the
        // earlier check has shown that it exists.
        if (c.rangedCurrent) {
            EXPECT_EQ(hero.rangedWeapon->name, c.name + " Ranged");
        }
        for (const auto& extra : hero.furtherWeapons) {
            EXPECT_EQ(extra->name, c.name + " Extra");
        }
        for (GameWeapon* weapon : { hero.rangedWeapon.get(), hero.meleeWeapon.get() }) {
            // A kind may lack one of the two weapons, so null is passed over.
            if (weapon != nullptr) {
                EXPECT_EQ(weapon->heroMark, 1.0f) << c.kind;
                EXPECT_EQ(weapon->getOwnerObject(), &hero) << c.kind;
            }
        }
        ASSERT_EQ(hero.abilities.size(), 3u) << c.kind;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(hero.abilities[i]->id, c.abilities[i]) << c.kind;
            // Slot i answers to the order FIRST_ABILITY_ORDER + i, and that order must carry the
            // ability's own target range.
            const CharacterAction* order = hero.findAction(NPCHero::FIRST_ABILITY_ORDER + static_cast<std::int32_t>(i));
            ASSERT_NE(order, nullptr);
            EXPECT_EQ(order->range, hero.abilities[i]->targetRange);
        }
    }
}

// The General already holds three abilities, so adding another gives null and leaves the list as
// it was. An order code past the held ones still counts as handled, but it spends no points and
// writes no line.
TEST_F(HeroTest, AFourthAbilityIsRefusedAndOrdersBeyondTheHeldCountAreHandledWithoutEffect)
{
    makeTerrain(8, 4, 8);
    NPCHero& hero = heroOf(HERO_GENERAL, OWN, 2, 2);
    EXPECT_EQ(hero.addAbility(7), nullptr);
    EXPECT_EQ(hero.abilities.size(), 3u);
    hero.abilityPoints = 80.0f;
    UnitOrder order;
    order.code = NPCHero::LAST_ABILITY_ORDER;
    EXPECT_TRUE(hero.handleOrder(order));
    EXPECT_EQ(hero.abilityPoints, 80.0f);
    EXPECT_EQ(linesContaining("use ability"), 0);
}

// Growth is 1 point a second at level 1 and 0.1 more for each further level, so level 5 gives 1 +
// 4 * 0.1 = 1.4. One tick adds that rate times the frame time.
TEST_F(HeroTest, PointsGrowWithTheLevelAndStayUnderTheLevelsCap)
{
    makeTerrain(8, 4, 8);
    struct Case {
        std::int32_t level;
        float perTurn;
        float cap;
    };
    const Case cases[] = {
        { 1, 1.0f, 40.0f },
        { 2, 1.1f, 60.0f },
        { 5, 1.4f, 80.0f },
    };
    std::int32_t column = 1;
    for (const Case& c : cases) {
        NPCHero& hero = heroOf(HERO_SCOUT, OWN, column++, 2);
        hero.setLevel(c.level, false);
        EXPECT_EQ(hero.abilityPointCap, c.cap) << c.level;
        hero.abilityPoints = 10.0f;
        hero.tick();
        EXPECT_NEAR(hero.abilityPoints - 10.0f, c.perTurn * frameTime(), 1e-5f) << c.level;
        // Starting just under the cap makes the tick overshoot it, so exact equality shows that
        // the points are cut off at the cap.
        hero.abilityPoints = c.cap - 0.001f;
        hero.tick();
        EXPECT_EQ(hero.abilityPoints, c.cap) << c.level;
    }
}

// Block work can end in three ways, and each must send the event once: the countdown completes,
// the hero is busy for too long, or another mining state is set. The counter runs through the
// whole test, hence the expected 1, 2 and 3.
TEST_F(HeroTest, BlockWorkEndsWithItsEventWhenCompletedAndWhenDropped)
{
    makeTerrain(8, 4, 8);
    NPCHero& hero = heroOf(HERO_GENERAL, OWN, 2, 2);
    EndCounter counter;
    const std::int32_t& ended = counter.count;
    hero.addEventListener(NPCHero::EVENT_BLOCK_WORK_ENDED, Functor(&counter, &EndCounter::ended));
    struct Case {
        bool idle;
        std::int32_t turns;
        bool stillWorking;
    };
    // Idle: 10 seconds complete it. Busy: the countdown climbs from 10 at twice real time
    // from the first turn, so it is dropped at once.
    const Case cases[] = {
        { true, static_cast<std::int32_t>(frameRate() * 10.0f) - 2, true },
        { true, 4, false },
    };
    hero.setMiningState(NPCHero::MINING_WORKING);
    EXPECT_EQ(hero.getMiningTimerA(), 10.0f);
    for (const Case& c : cases) {
        for (std::int32_t i = 0; i < c.turns; ++i) {
            // Set before every tick, because the countdown depends on the state and the tick may
            // have changed it.
            hero.setState(static_cast<std::int16_t>(ITerrainCharacter::STATE_IDLE));
            hero.tick();
        }
        EXPECT_EQ(hero.getMiningState() == NPCHero::MINING_WORKING, c.stillWorking);
    }
    EXPECT_EQ(ended, 1);
    hero.setMiningState(NPCHero::MINING_WORKING);
    // Half the countdown idle, then busy: the gap of 5 seconds climbs back in 2.5.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(frameRate() * 5.0f); ++i) {
        hero.setState(static_cast<std::int16_t>(ITerrainCharacter::STATE_IDLE));
        hero.tick();
    }
    EXPECT_EQ(hero.getMiningState(), NPCHero::MINING_WORKING);
    hero.setState(static_cast<std::int16_t>(TerrainCharacter::STATE_WALKING));
    // The remaining 5 seconds climb back to 10 at double speed, which takes 2.5 seconds; two more
    // turns allow for rounding.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(frameRate() * 2.5f) + 2; ++i) {
        hero.setState(static_cast<std::int16_t>(TerrainCharacter::STATE_WALKING));
        hero.tick();
    }
    EXPECT_EQ(hero.getMiningState(), NPCHero::MINING_NONE);
    EXPECT_EQ(ended, 2);
    hero.setMiningState(NPCHero::MINING_WORKING);
    hero.setMiningState(5);
    EXPECT_EQ(ended, 3) << "every end of block work is heard";
    // The counter is a local and the hero lives on in the fixture, so the listener is removed
    // before the counter goes out of scope.
    hero.removeEventListener(NPCHero::EVENT_BLOCK_WORK_ENDED, Functor(&counter, &EndCounter::ended));
}

// Armour is zero and the weapon pierces fully, so the share alone decides the loss: of 50 damage a
// ranged hit takes 50 * 0.2 = 10, a melee hit the full 50.
TEST_F(HeroTest, TheRadioactiveTakesAFifthOfRangedHitsAndFullMelee)
{
    makeTerrain(8, 4, 8);
    struct Case {
        bool melee;
        float share;
    };
    const Case cases[] = { { false, 0.2f }, { true, 1.0f } };
    std::int32_t column = 1;
    for (const Case& c : cases) {
        NPCHero& hero = heroOf(HERO_RADIOACTIVE, OWN, column++, 2);
        hero.armour = 0.0f;
        auto weapon = weaponOf(99, FOE, c.melee);
        weapon->armorPiercing = 1.0f;
        const float before = hero.hp;
        hero.takeWeaponHit(weapon.get(), 50.0f, 1.0f, 0.0f, 0.0f);
        EXPECT_NEAR(before - hero.hp, 50.0f * c.share, 1e-3f) << c.melee;
    }
}

TEST_F(HeroTest, VoiceLinesCycleThroughTheKindsCount)
{
    struct Case {
        std::int32_t kind;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { HERO_GENERAL,
            { "hero_voice_human_leader1.wav", "hero_voice_human_leader2.wav", "hero_voice_human_leader3.wav",
                "hero_voice_human_leader4.wav", "hero_voice_human_leader1.wav" } },
        { HERO_ENGINEER,
            { "hero_voice_human_engineer1.wav", "hero_voice_human_engineer2.wav", "hero_voice_human_engineer3.wav",
                "hero_voice_human_engineer4.wav", "hero_voice_human_engineer5.wav",
                "hero_voice_human_engineer1.wav" } },
        { 3, { "", "" } },
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(getHeroVoiceSound(c.kind, static_cast<std::int32_t>(i)), c.lines[i]) << c.kind;
        }
    }
    const std::int32_t drawsBefore = syncedRandomCount();
    // An index of -1 names no particular line but must still give one. Choosing it must not
    // advance the synchronised generator, which would set peers apart over a mere sound.
    EXPECT_FALSE(getHeroVoiceSound(HERO_GENERAL, -1).empty());
    EXPECT_EQ(syncedRandomCount(), drawsBefore) << "a voice line never draws from the synchronised generator";
}

// The hero stands next to the deposit and its order points at the deposit's cell. Going idle then
// starts the work in the defend and move modes, but not in hold mode, and not for a hero that is
// not registered as its commander's hero.
TEST_F(HeroTest, IdlingAtAResourceBlockStartsBlockWorkOnlyForTheSidesHero)
{
    makeTerrain(8, 4, 8);
    ASSERT_NE(terrain->createBlockAt(BlockType::rareMineralDeposit, 4, 1, 4, 0, -1), nullptr);
    struct Case {
        std::int32_t aiMode;
        bool sidesHero;
        bool working;
    };
    const Case cases[] = {
        { NPCAI::MODE_DEFEND, true, true },
        { NPCAI::MODE_MOVE, true, true },
        { NPCAI::MODE_DEFEND, false, false },
        { NPCAI::MODE_HOLD, true, false },
    };
    std::int32_t player = 1;
    for (const Case& c : cases) {
        // A new player for each case gives each hero its own commander, so the hero pointer set
        // below cannot carry over.
        NPCHero& hero = heroOf(HERO_ENGINEER, player++, 3, 4);
        hero.commander->hero = c.sidesHero ? &hero : nullptr;
        hero.getAi()->setMode(c.aiMode);
        hero.orderTargetCell = { 4.0f, 1.0f, 4.0f };
        hero.goIdle();
        EXPECT_EQ(hero.getMiningState() == NPCHero::MINING_WORKING, c.working) << c.aiMode << " " << c.sidesHero;
        hero.commander->hero = nullptr;
    }
}

namespace {

// A barracks whose door stands at a fixed cell.
class DoorAtBarracks : public Barracks {
public:
    DoorAtBarracks(Terrain* terrain, std::int32_t player, std::array<float, 3> cell)
        : Barracks(terrain, player, player, 0)
        , door(cell)
    {
    }
    // The door is fixed independently of where the barracks is placed, so the test decides the
    // distance between hero and door.
    std::array<float, 3> getDoorCell() const override { return door; }
    std::array<float, 3> door;
};

} // namespace

// The first row is the healing case, and the next three change one condition each: the hero 16
// cells from the door, a computer side, a pending regeneration delay. The last two rows are a
// multiplayer pair in which only the attacking state differs. Healing is 20 a second, so one tick
// adds 20 times the frame time.
TEST_F(HeroTest, AHumanSidesHeroHealsTwentyASecondNearItsBarracksDoorOnly)
{
    makeTerrain(40, 6, 40);
    bool multiplayer = false;
    commanderWorld().isMultiplayerGame = [&multiplayer] { return multiplayer; };
    struct Case {
        std::int32_t column;
        std::int32_t computer;
        bool multiplayer;
        bool attacking;
        float regenDelay;
        bool heals;
    };
    const Case cases[] = {
        { 20, 0, false, false, 0.0f, true },
        { 36, 0, false, false, 0.0f, false },
        { 20, 1, false, false, 0.0f, false },
        { 20, 0, false, false, 1.0f, false },
        { 20, 0, true, true, 0.0f, false },
        { 20, 0, true, false, 0.0f, true },
    };
    std::int32_t player = 1;
    for (const Case& c : cases) {
        PlayerCommander& own = side(player, player, c.computer);
        auto* barracks = new DoorAtBarracks(terrain.get(), player, { 20.0f, 1.0f, 20.0f });
        // Each barracks gets its own place along z = 30, four columns from the last: 1, 5, 9 and
        // so on. The doors all stay at (20, 1, 20).
        ASSERT_EQ(terrain->placeStructure(barracks, 1 + 4 * (player - 1), 1, 30), barracks);
        own.barracks = barracks;
        NPCHero& hero = heroOf(HERO_GENERAL, player, c.column, 20);
        ++player;
        multiplayer = c.multiplayer;
        // Far below the General's maximum of 600, so the healing is not cut short.
        hero.hp = 100.0f;
        hero.regenDelay = c.regenDelay;
        if (c.attacking) {
            hero.setState(static_cast<std::int16_t>(TerrainCharacter::STATE_ATTACKING));
        }
        const float before = hero.hp;
        hero.tick();
        EXPECT_NEAR(hero.hp - before, c.heals ? 20.0f * frameTime() : 0.0f, 1e-3f)
            << c.column << " " << c.computer << " " << c.multiplayer << " " << c.attacking << " " << c.regenDelay;
        own.barracks = nullptr;
    }
}

// A shot starts at a model's node: the hero's own, or that of the gun a creep holds. The
// simulation reads it at the models' rest pose: the posed node follows the drawn frames, and
// peers draw their turns in other frames.
TEST_F(HeroTest, AShotStartsFromTheModelsNodeAtRestHoweverManyFramesWereDrawn)
{
    // The built models with their bones and clips; the data read go with the test, after the
    // units that hold them.
    struct BuiltAssets {
        std::vector<std::unique_ptr<NPCUnit>>& units;
        explicit BuiltAssets(std::vector<std::unique_ptr<NPCUnit>>& made)
            : units(made)
        {
            setBundlePath(KM_BINARY_DIR "/game/assets/");
        }
        ~BuiltAssets()
        {
            // The order matters: units hold models, so they go first, then the pending deletions
            // are run, and only then are the model data dropped and the bundle path restored.
            units.clear();
            Object::runPendingDeletions();
            ModelData::resetForTest();
            setBundlePath("/");
        }
    } assets { made };
    constexpr std::int32_t machineGun = 3;
    // The terrain and the units are made after the bundle path was set, so the models named below
    // are looked up among the built assets.
    makeTerrain(10, 3, 10);
    // The type is set up here instead of through heroOf, which makes type and unit in one call and
    // leaves no moment to name the model in between.
    NPCUnitType& heroType = makeType(HERO_GENERAL, 0, 1);
    heroType.category = CATEGORY_HERO_TYPE;
    heroType.model = "human_hero_general.pmb2";
    NPCUnitType& creepType = makeType(150, 0, 1, { machineGun });
    creepType.model = "human_creep.pmb2";
    struct Shooter {
        const char* what;
        NPCUnit& unit;
        GameWeapon* weapon;
        // The drawn node the shot started from before the fix.
        std::function<std::array<float, 3>()> posedNode;
    };
    GameWeapon heroGun;
    NPCUnit& hero = standingUnit(heroType, 1, 3, 5);
    NPCUnit& creep = standingUnit(creepType, 1, 6, 5);
    // Stops the test here if the creep did not get its gun model, which is dereferenced right
    // below.
    ASSERT_NE(creep.getEquipmentModel(machineGun), nullptr);
    ASSERT_NE(creep.rangedWeapon, nullptr);
    TerrainModel& gunModel = *creep.getEquipmentModel(machineGun);
    ASSERT_TRUE(gunModel.hasNode("shoot"));
    const Shooter shooters[] = {
        { "hero", hero, &heroGun, [&hero] { return hero.getNodePosition("shoot", true); } },
        { "creep", creep, creep.rangedWeapon.get(), [&gunModel] { return gunModel.getNodePosition("shoot", true); } },
    };
    for (const Shooter& s : shooters) {
        ASSERT_TRUE(s.unit.hasSkeleton()) << s.what;
        const std::array<float, 3> atRest = s.unit.getMuzzlePosition(s.weapon, 0.0f, 0.0f, 0.0f);
        // A start equal to the unit's centre would mean that the node played no part, and the
        // later comparisons would then hold for the wrong reason.
        EXPECT_NE(atRest, s.unit.getCenterPosition()) << s.what << ": the shot starts at the node";
        // Standing as made, the drawn node is where the shot starts.
        EXPECT_EQ(s.posedNode(), atRest) << s.what;
        for (const char* clip : { "shoot", "walk" }) {
            s.unit.playNamedAnimationLooped(clip, true, 0.0f);
            // Nine frames of a thirtieth of a second play 0.3 seconds of the clip, enough to move
            // the node away from its rest position.
            for (int frame = 0; frame < 9; ++frame)
                s.unit.advanceAnimation(false, 1.0f / 30.0f);
            // This has to hold before the next check means something: if the drawn node had not
            // moved, an unchanged muzzle position would prove nothing.
            ASSERT_NE(s.posedNode(), atRest) << s.what << ", " << clip << ": the drawn node has moved";
            EXPECT_EQ(s.unit.getMuzzlePosition(s.weapon, 0.0f, 0.0f, 0.0f), atRest) << s.what << ", " << clip;
        }
    }
}
