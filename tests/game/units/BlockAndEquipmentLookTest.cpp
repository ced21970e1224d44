// The looks of block triggers, equipment, field reactions and projectiles against the recording
// stand-in: their phases and rows, and what shows nothing.
#include "tests/game/units/CharacterFixture.h"
#include "tests/game/units/RecordingCombatPresentation.h"

#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/units/BlockTriggerEffects.h"
#include "game/units/CombatEffects.h"
#include "game/units/EquipmentEffects.h"
#include "game/units/ProjectileVisuals.h"
#include "game/world/ChargeUpBlock.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t bombCode = 86;

// A unit showing one model for every item it wears.
class ModelWearer : public TerrainNPC {
public:
    // The model is a member, not a heap object, and is added as a child so that it has a place on
    // the unit.
    explicit ModelWearer(Terrain* on) : TerrainNPC(on, 1)
    {
        worn.setPosition(0.0f, 40.0f, 0.0f);
        addChild(&worn);
    }
    // Members are destroyed before the base class, so the child must be taken out here or the base
    // would be left with a pointer to a dead object.
    ~ModelWearer() override { removeChild(&worn); }
    DisplayObject* equipmentModel(std::int32_t /*itemId*/) const override
    {
        // The override is const but has to return a mutable pointer, hence the cast.
        return const_cast<DisplayObject*>(&worn);
    }
    DisplayObject worn;
};
constexpr std::int32_t dischargerCode = 119;

// Each test plays a look and then reads the text lines the recorder logged, picked by their first
// word. The recorder is installed globally, so SetUp and TearDown must stay paired.
class BlockAndEquipmentLookTest : public CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        makeTerrain(6, 5, 6);
        // A fixed seed keeps looks that draw cosmetic random numbers the same from run to run.
        cosmeticRandomGenerator().seed(77);
        // Needs the terrain, so it follows makeTerrain. The fixture keeps ownership and hands out
        // a raw pointer.
        look = std::make_unique<recording::Presentation>(terrain.get());
        setCombatPresentation(look.get());
    }
    void TearDown() override
    {
        // Uninstalled while the recorder still exists; the fixture destroys it only after
        // TearDown.
        resetCombatPresentation();
        releaseEquipmentCatalogue();
        CharacterTest::TearDown();
    }
    // Counts since the last log.clear(), which is why tests clear between phases.
    std::size_t count(const std::string& kind) const { return look->linesOf(kind).size(); }
    Block* place(std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t z)
    {
        terrain->createBlockAt(code, x, y, z, 0, -1);
        return terrain->blockAt(x, y, z);
    }
    // Makes a bare item from its id, for looks that don't need the catalogue's weapon data.
    std::unique_ptr<CharacterEquipmentObject> item(std::int32_t id)
    {
        auto made = std::make_unique<CharacterEquipmentObject>(id);
        made->id = id;
        return made;
    }

    // Like standingNpc, but with a model to attach looks to. The unit is added to the terrain
    // before it is stood on its cell.
    ModelWearer* wearer(std::int32_t team, std::int32_t x, std::int32_t z)
    {
        auto* unit = new ModelWearer(terrain.get());
        unit->team = team;
        unit->playerId = team;
        terrain->addChild(unit);
        standOn(*unit, x, 0, z);
        return unit;
    }

    std::unique_ptr<recording::Presentation> look;
};

} // namespace

// The shield is used twice: alone, then beside two living enemies, an ally and a dead enemy. The
// sound and the burst come even when there is nobody to strike.
TEST_F(BlockAndEquipmentLookTest, TheEnergyShieldStrikesEveryLivingEnemyInReachWithOneBolt)
{
    buildEquipmentCatalogue();
    CharacterEquipmentObject* shield = getCharacterEquipment(52);
    ASSERT_NE(shield, nullptr);
    ASSERT_NE(shield->weapon, nullptr);
    const float reach = shield->weapon->getStat("aoe");
    // Cells are 50 units wide, so a reach above 50 is needed to take in the enemies on the two
    // adjoining cells.
    ASSERT_GT(reach, 50.0f);
    ModelWearer* unit = wearer(1, 1, 1);
    playEquipmentEffect(shield, unit, EquipmentPhase::use);
    EXPECT_EQ(count("effect"), 0u) << "no enemy in reach: no bolt";
    EXPECT_EQ(count("soundAt"), 1u);
    EXPECT_EQ(count("burst"), 1u);
    look->log.clear();
    standingNpc(2, 2, 0, 1);
    standingNpc(2, 1, 0, 2);
    standingNpc(1, 2, 0, 2);
    TerrainNPC* dead = standingNpc(2, 2, 0, 2);
    dead->dead = 1;
    playEquipmentEffect(shield, unit, EquipmentPhase::use);
    const auto effects = look->linesOf("effect");
    ASSERT_EQ(effects.size(), 1u) << "one bolt for both enemies";
    EXPECT_NE(effects[0].find("LightningEffect"), std::string::npos) << effects[0];
    EXPECT_NE(effects[0].find(" 0,0,0 "), std::string::npos) << "it stands at the terrain's origin";
}

TEST_F(BlockAndEquipmentLookTest, ALeapLandsWithItsThudAndTheSoundOfTheBlockLandedOn)
{
    TerrainNPC* unit = standingNpc(1, 1, 0, 1);
    auto leaping = item(98);
    playEquipmentEffect(leaping.get(), unit, EquipmentPhase::landing);
    const auto sounds = look->linesOf("soundAt");
    ASSERT_EQ(sounds.size(), 2u);
    // rfind with position 0 can match at the start alone, so this is a "starts with" test; npos
    // two lines down means the second sound is a different one.
    EXPECT_EQ(sounds[0].rfind("soundAt fall_impact.wav ", 0), 0u) << sounds[0];
    EXPECT_NE(sounds[1].find(".wav "), std::string::npos) << sounds[1];
    EXPECT_EQ(sounds[1].rfind("soundAt fall_impact.wav ", 0), std::string::npos) << sounds[1];
}

// The plain character has no model to hang the glow on and logs nothing, while the wearer gets
// exactly one object.
TEST_F(BlockAndEquipmentLookTest, ThePowerCubeGlowsOnItsModelOnly)
{
    auto cube = item(108);
    TerrainNPC* bare = standingNpc(1, 1, 0, 1);
    applyEquipmentLook(cube.get(), bare);
    EXPECT_TRUE(look->log.empty());
    ModelWearer* unit = wearer(1, 2, 2);
    applyEquipmentLook(cube.get(), unit);
    ASSERT_EQ(count("object"), 1u);
}

TEST_F(BlockAndEquipmentLookTest, ABombExplodesOnItsTriggerAndShowsNothingWhenArmed)
{
    Block* bomb = place(bombCode, 2, 1, 2);
    ASSERT_NE(bomb, nullptr);
    blocklook::triggerBlockEffect(bomb, 0);
    EXPECT_TRUE(look->log.empty());
    blocklook::triggerBlockEffect(bomb, 1);
    EXPECT_EQ(count("effect"), 2u);
    EXPECT_EQ(count("soundAt"), 1u);
    look->log.clear();
    // A null block and an ordinary ground block are both accepted and leave the log empty.
    blocklook::triggerBlockEffect(nullptr, 1);
    Block* plain = terrain->blockAt(0, 0, 0);
    blocklook::triggerBlockEffect(plain, 1);
    EXPECT_TRUE(look->log.empty());
}

TEST_F(BlockAndEquipmentLookTest, OnlyTheBottomDischargerOfAStackShows)
{
    // The cast gives null if the terrain made another class of block, which the assertions catch
    // before charge is written.
    auto* bottom = dynamic_cast<ChargeUpBlock*>(place(dischargerCode, 3, 1, 3));
    auto* top = dynamic_cast<ChargeUpBlock*>(place(dischargerCode, 3, 2, 3));
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(top, nullptr);
    bottom->charge = 0.5f;
    top->charge = 0.5f;
    blocklook::triggerBlockEffect(top, 0);
    EXPECT_TRUE(look->log.empty());
    blocklook::triggerBlockEffect(bottom, 0);
    EXPECT_EQ(count("soundAt"), 1u);
    EXPECT_GE(count("effect"), 3u);
    look->log.clear();
    // The charging display stands on the top block of the stack.
    blocklook::triggerBlockEffect(bottom, 1);
    const auto beams = look->linesOf("beam");
    ASSERT_EQ(beams.size(), 2u);
    // Formatted by the recorder's own helper, so the text matches the logged beam exactly. The
    // trigger is called on the bottom block, yet the beam must start at the top one.
    const std::string topCentre = recording::point({ top->centreX, top->centreY, top->centreZ });
    EXPECT_EQ(beams[0].rfind("beam 109,255,240 " + topCentre + " ", 0), 0u) << beams[0];
    EXPECT_FALSE(look->anyNotANumber());
}

// The effect's size tells the phases apart: 0.6 on take-off and 0.7 on landing, where the sound is
// absent.
TEST_F(BlockAndEquipmentLookTest, JumpPacksSoundOnlyOnTakeOffAndLandLarger)
{
    auto* unit = standingNpc(1, 1, 0, 1);
    auto pack = item(40);
    playEquipmentEffect(pack.get(), unit, EquipmentPhase::use);
    ASSERT_EQ(count("sound"), 1u);
    EXPECT_EQ(look->linesOf("sound")[0].rfind("sound jump_pack", 0), 0u);
    EXPECT_NE(look->linesOf("effect")[0].find(" 0.6 "), std::string::npos) << look->linesOf("effect")[0];
    look->log.clear();
    playEquipmentEffect(pack.get(), unit, EquipmentPhase::landing);
    EXPECT_EQ(count("sound"), 0u);
    EXPECT_NE(look->linesOf("effect")[0].find(" 0.7 "), std::string::npos) << look->linesOf("effect")[0];
}

TEST_F(BlockAndEquipmentLookTest, ItemsWithoutARowAndFieldItemsWithoutAModelShowNothing)
{
    auto* unit = standingNpc(1, 1, 0, 1);
    // Item 108 is in the list because this unit has no model; on a ModelWearer it does glow. The
    // log isn't cleared between ids, so the first id reported is the culprit.
    for (const std::int32_t id : { 1, 2, 50, 104, 108, 200 }) {
        auto worn = item(id);
        applyEquipmentLook(worn.get(), unit);
        playEquipmentEffect(worn.get(), unit, EquipmentPhase::use);
        EXPECT_TRUE(look->log.empty()) << id;
    }
    auto heal = item(0);
    // The first call has no unit and the second an item without rings; neither may log.
    playItemUseRings(heal.get(), nullptr);
    auto other = item(3);
    playItemUseRings(other.get(), unit);
    EXPECT_TRUE(look->log.empty());
}

TEST_F(BlockAndEquipmentLookTest, TheStasisFieldShowsItsBoxOnlyOnTheTurnTheStunWasApplied)
{
    buildEquipmentCatalogue();
    CharacterEquipmentObject* field = getCharacterEquipment(106);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->weapon, nullptr);
    auto* unit = standingNpc(1, 1, 0, 1);
    const float stun = field->weapon->stunDuration;
    // With a stun of zero, "not stunned" and "just stunned" would be the same value and the test
    // would prove nothing.
    ASSERT_GT(stun, 0.0f);
    playFieldEffect(106, unit, nullptr, 10, 10, 10);
    EXPECT_TRUE(look->log.empty()) << "not stunned";
    unit->stunTime = stun;
    playFieldEffect(106, unit, nullptr, 10, 10, 10);
    EXPECT_EQ(count("object"), 1u);
    look->log.clear();
    // A remaining time 0.1 short of the full duration stands for a later turn, so the box isn't
    // shown again while the stun runs down.
    unit->stunTime = stun - 0.1f;
    playFieldEffect(106, unit, nullptr, 10, 10, 10);
    EXPECT_TRUE(look->log.empty()) << "a later turn";
    // This field needs no unit: its burst appears at the given point even with null.
    playFieldEffect(105, nullptr, nullptr, 10, 10, 10);
    EXPECT_EQ(count("burst"), 1u);
    look->log.clear();
    playFieldEffect(104, unit, nullptr, 10, 10, 10);
    EXPECT_TRUE(look->log.empty());
}

TEST_F(BlockAndEquipmentLookTest, TrailsFollowTheirModeAndFadeWithTheDistanceTravelled)
{
    struct Case {
        std::int32_t type;
        std::size_t lines;
        std::string first;
    };
    // Type, number of log lines and the start of the first line. Type 14 draws two lines, of which
    // the first is compared; an empty text goes with zero lines and isn't checked.
    const Case cases[] = {
        { 0, 0, "" },
        { 1, 0, "" },
        { 2, 1, "line 0 " },
        { 5, 1, "line 1 109,255,240 " },
        { 8, 1, "line 27 109,255,240 " },
        { 14, 2, "line 11 109,255,240 6 " },
        { 19, 1, "line 2 51,51,51 " },
        { 22, 0, "" },
    };
    for (const Case& c : cases) {
        look->log.clear();
        drawProjectileTrail(projectileTrailSettings(c.type), 0.0f, { 0, 100, 0 }, { 50, 100, 0 });
        // Checks the size of the whole log, so an unexpected line of another kind fails too.
        ASSERT_EQ(look->log.size(), c.lines) << c.type;
        if (c.lines > 0) {
            EXPECT_EQ(look->log[0].rfind(c.first, 0), 0u) << look->log[0];
        }
    }
    look->log.clear();
    const ProjectileTrailSettings rock = projectileTrailSettings(19);
    EXPECT_FLOAT_EQ(rock.fadeDistance, 400.0f);
    // At exactly the fade distance of 400 the trail is already gone, and far beyond it nothing
    // comes back.
    drawProjectileTrail(rock, 400.0f, { 0, 100, 0 }, { 50, 100, 0 });
    drawProjectileTrail(rock, 1e9f, { 0, 100, 0 }, { 50, 100, 0 });
    EXPECT_TRUE(look->log.empty()) << "a trail faded out";
}

TEST_F(BlockAndEquipmentLookTest, ProjectilesShedTheirGlowsOnTheFirstTurn)
{
    // The particles go into a log of their own, so the test can also show that the presentation's
    // log stays empty.
    recording::Log shed;
    recording::Particles trailEffect(shed);
    shedProjectileParticles(8, 30.0f, true, trailEffect, { 1, 2, 3 });
    ASSERT_EQ(shed.size(), 2u);
    // The order counts: the coloured particle comes first, then the white one, both at the given
    // point.
    EXPECT_EQ(shed[0].rfind("particle 18 109,255,240 84 1,2,3 ", 0), 0u) << shed[0];
    EXPECT_EQ(shed[1].rfind("particle 18 255,255,255 72 1,2,3 ", 0), 0u) << shed[1];
    shed.clear();
    for (const std::int32_t type : { 0, 2, 7, 19 }) {
        shedProjectileParticles(type, 30.0f, true, trailEffect, { 1, 2, 3 });
    }
    EXPECT_TRUE(shed.empty());
    EXPECT_TRUE(look->log.empty());
}

TEST_F(BlockAndEquipmentLookTest, ImpactsShowTheirTypeAndTypesWithoutARowNothing)
{
    for (const std::int32_t type : { 0, 1, 15, 20, 25, 99 }) {
        playProjectileImpactEffects(type, 100.0f, { 0, 60, 0 }, { 1, 0, 0 }, { 1, 2, 3 });
        EXPECT_TRUE(look->log.empty()) << type;
    }
    // Moving along +x and hitting at x = 100, the effect is drawn at 100 - 15 = 85; the burst
    // below must lie at the same point.
    playProjectileImpactEffects(2, 200.0f, { 100, 60, 0 }, { 1, 0, 0 }, { 1, 2, 3 });
    ASSERT_EQ(count("effect"), 1u);
    // The impact lies 15 back along the direction.
    EXPECT_NE(look->linesOf("effect")[0].find(" 85,60,0 0 explosion_medium.wav"), std::string::npos)
        << look->linesOf("effect")[0];
    EXPECT_EQ(look->linesOf("burst")[0], "burst 25 255,204,51 85,60,0 1 20 3");
    look->log.clear();
    // This type adds a screen flash, logged as one controls line and one layer line, even with a
    // size of zero.
    playProjectileImpactEffects(4, 0.0f, { 0, 60, 0 }, { 0, 0, 1 }, { 1, 2, 3 });
    EXPECT_EQ(count("flashControls"), 1u);
    EXPECT_EQ(count("flashLayer"), 1u);
}
