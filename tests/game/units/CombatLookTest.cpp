// The combat look rules against a recording stand-in of the battle's effect systems: the rows
// of their tables, kinds without a row, the shots without a direction, the counts that
// saturate, and the simulation steps that run whatever is shown.
#include "engine/core/AnimatorObject.h"
#include "game/units/CombatEffects.h"
#include "game/units/HeroAbilityEffects.h"
#include "game/units/HeroShotEffects.h"
#include "game/units/RangedDischargeEffects.h"
#include "game/units/TurretShotEffects.h"
#include "game/world/TurretHooks.h"
#include "tests/game/units/CharacterFixture.h"
#include "tests/game/units/RecordingCombatPresentation.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds the cosmetic generator before each test, so the looks' random jitter repeats from run to
// run. The synchronised generator has its own seed, set in resetWorlds.
constexpr std::uint32_t lookSeed = 5150;

// A projectile the rules ask for, with where it was launched and aimed.
struct LaunchedProjectile : ITurretProjectile {
    // The launcher id is kept beside the start point, because the tests expect tracers launched
    // with id -1 and not with the shooter's id.
    void launchFrom(std::int32_t source, float x, float y, float z) override
    {
        launcher = source;
        from = { x, y, z };
    }
    void aimAt(float x, float y, float z) override { to = { x, y, z }; }
    void setVelocityFlight(bool) override { }
    void setVelocity(float, float, float) override { }
    void setHitRadius(float radius) override { hitRadius = radius; }
    // Starts at -1 so that a test expecting 0 can pass only if the rule really called
    // setHitRadius(0).
    float hitRadius = -1.0f;
    std::int32_t type = 0;
    std::int32_t team = 0;
    // Filled by the creation hook, not by the projectile interface: true when the rule passed a
    // null weapon.
    bool weaponless = false;
    std::int32_t launcher = 0;
    std::array<float, 3> from { 0, 0, 0 };
    std::array<float, 3> to { 0, 0, 0 };
};

// A shooter whose equipped items and hero kind the test sets.
class Shooter : public TerrainNPC {
public:
    using TerrainNPC::TerrainNPC;
    // The list is read when a rule asks for it, so a test may change the items between two shots
    // of the same shooter.
    std::vector<std::int32_t> equippedItemIds() const override { return items; }
    std::int32_t heroKind() const override { return kind; }
    std::vector<std::int32_t> items;
    // Tests of hero shots set this first. The ability tests leave it at -1, since
    // applyHeroAbilityRule picks its row by the rule's id.
    std::int32_t kind = -1;
};

// Every test here works the same way: call a rule, then read what it asked for. Drawing requests
// land as text lines in look->log, and projectiles created through the turret hook land in the
// projectiles list. A test that takes the presentation away can therefore still see what the
// simulation did.
class CombatLookTest : public CharacterTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it resets the process-wide worlds; whatever is
        // installed below has to come after that reset.
        CharacterTest::SetUp();
        // A flat floor of 6 by 6 cells, 3 high. It must exist before the recorder, which is given
        // the terrain's pointer.
        makeTerrain(6, 3, 6);
        cosmeticRandomGenerator().seed(lookSeed);
        look = std::make_unique<recording::Presentation>(terrain.get());
        setCombatPresentation(look.get());
        // The rules get a raw pointer while the list keeps ownership. The elements are
        // unique_ptrs, so a projectile's address stays valid when the list grows.
        turretHooks().createWeaponProjectile
            = [this](Terrain*, std::int32_t type, GameWeapon* weapon, std::int32_t team) -> ITurretProjectile* {
            auto made = std::make_unique<LaunchedProjectile>();
            made->type = type;
            made->team = team;
            // Recorded here because the weapon pointer is seen only at creation.
            made->weaponless = weapon == nullptr;
            projectiles.push_back(std::move(made));
            return projectiles.back().get();
        };
    }
    void TearDown() override
    {
        // The global presentation pointer refers to look, which dies with this fixture, so it is
        // cleared before the terrain and the recorder go.
        resetCombatPresentation();
        // A process-wide switch that the death test turns on. Clearing it here also covers a test
        // that ended early at a failed ASSERT.
        setSuppressDestroyEffects(false);
        CharacterTest::TearDown();
    }

    // Takes the cell's column only; the shooter stands on the floor block at level 0.
    Shooter& shooterAt(std::int32_t x, std::int32_t z)
    {
        auto* made = new Shooter(terrain.get(), 1);
        standOn(*made, x, 0, z);
        // Set after standOn, as the centre follows from the position. With the muzzle at a known
        // point, a test can aim exactly at it or at a fixed distance from it.
        made->muzzlePoint = made->getCenterPosition();
        return *made;
    }
    // The identifier selects the row in the discharge rules. Tests whose row is chosen by a
    // turret's block type or by the hero's kind pass -1. The attacker id is -1 and the owning
    // player 1.
    std::unique_ptr<GameWeapon> weaponWithId(std::int32_t id, bool melee = false)
    {
        auto weapon = weaponOf(-1, 1, melee);
        weapon->identifier = id;
        return weapon;
    }
    // Counts since the log was last cleared, so a loop over cases must clear the log before each
    // shot.
    std::size_t count(const std::string& kind) const { return look->linesOf(kind).size(); }

    std::unique_ptr<recording::Presentation> look;
    std::vector<std::unique_ptr<LaunchedProjectile>> projectiles;
};

// ---- the pieces ----

TEST(CombatLookParts, CountsSaturateAndRefuseWhatIsNotAPositiveNumber)
{
    struct Case {
        float value;
        int expected;
    };
    // Fractions are cut off, not rounded: 3.7 gives 3 and 4095.9 gives 4095. Converting 1e30,
    // infinity or NaN straight to int is undefined in C++, so the function has to sort these out
    // before its cast. Too large gives the maximum, NaN gives 0.
    const Case cases[] = {
        { -3.0f, 0 },
        { 0.0f, 0 },
        { 0.9f, 0 },
        { 3.7f, 3 },
        { 4095.9f, 4095 },
        { 1e30f, combatlook::maxDistanceCount },
        { std::numeric_limits<float>::infinity(), combatlook::maxDistanceCount },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(combatlook::saturatingCount(c.value, combatlook::maxDistanceCount), c.expected) << c.value;
    }
}

TEST(CombatLookParts, PointsThatMeetHaveNoDirection)
{
    // With a length of 0, dividing to get the unit vector would be 0/0, which is NaN. The result
    // must be marked invalid and hold plain zeros instead.
    const combatlook::Direction none = combatlook::directionBetween({ 5, 5, 5 }, { 5, 5, 5 });
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.length, 0.0f);
    EXPECT_EQ(none.unit, (combatlook::Point { 0, 0, 0 }));
    // A length of 10 along z, divided by itself, gives the unit vector (0, 0, 1).
    const combatlook::Direction along = combatlook::directionBetween({ 0, 0, 0 }, { 0, 0, 10 });
    EXPECT_TRUE(along.valid);
    EXPECT_FLOAT_EQ(along.length, 10.0f);
    EXPECT_EQ(along.unit, (combatlook::Point { 0, 0, 1 }));
}

// ---- explosions ----

TEST_F(CombatLookTest, ExplosionKindsShowTheirRowsAndOtherKindsNothing)
{
    // Colour parts of -1 leave the choice to the row, which answers 255,204,51. The scale of 1.5
    // also reaches the burst: its 22.5 is 15 times 1.5.
    spawnExplosion(ExplosionKind::explosion, 2, -1, -1, -1, "", 10, 20, 30, 1.5f);
    ASSERT_EQ(look->log.size(), 3u);
    EXPECT_NE(look->log[0].find("ExplosionEffect 1.5 10,20,30"), std::string::npos) << look->log[0];
    EXPECT_EQ(look->log[1], "burst 30 255,204,51 10,20,30 1.5 22.5 3");
    EXPECT_EQ(look->log[2], "soundAt explosion_medium.wav 10,20,30");

    look->log.clear();
    // The same kind with its own colour and sound: both replace the row's values, and at scale 1
    // the burst's 22.5 becomes 15.
    spawnExplosion(ExplosionKind::explosion, 0, 1, 2, 3, "boom.wav", 0, 0, 0, 1.0f);
    EXPECT_EQ(look->linesOf("burst").at(0), "burst 30 1,2,3 0,0,0 1 15 3");
    EXPECT_EQ(look->linesOf("soundAt").at(0), "soundAt boom.wav 0,0,0");

    struct SparkCase {
        float scale;
        int count;
    };
    // The number of pieces grows with the scale and stops at 5: 0.25 gives 2, while 0.5 and 3.0
    // both give 5.
    for (const SparkCase c : { SparkCase { 0.25f, 2 }, SparkCase { 0.5f, 5 }, SparkCase { 3.0f, 5 } }) {
        look->log.clear();
        spawnExplosion(ExplosionKind::sparks, 0, 9, 9, 9, "", 0, 0, 0, c.scale);
        ASSERT_EQ(look->log.size(), 1u);
        // Twelve characters reach exactly to the space after a one-digit count ("debris 14 5 "),
        // so a count of 50 would not pass as 5.
        EXPECT_EQ(look->log[0].substr(0, 12), "debris 14 " + std::to_string(c.count) + " ") << c.scale;
    }

    // Kinds without a row. A sound is passed on purpose: the missing row must silence the caller's
    // sound as well as the visuals.
    for (const std::int32_t kind : { -1, 0, 7, 11 }) {
        look->log.clear();
        spawnExplosion(kind, 0, 1, 1, 1, "boom.wav", 0, 0, 0, 1.0f);
        EXPECT_TRUE(look->log.empty()) << kind;
    }
}

TEST_F(CombatLookTest, NothingIsDrawnWithoutAPresentationOrATerrain)
{
    // Only the global pointer is cleared; the recorder lives on, so its log can still be checked
    // at the end.
    resetCombatPresentation();
    spawnExplosion(ExplosionKind::explosion, 0, -1, -1, -1, "", 0, 0, 0, 1.0f);
    // The second way to have nothing to draw on: a presentation is installed, but it has no
    // terrain.
    look->terrain = nullptr;
    setCombatPresentation(look.get());
    spawnExplosion(ExplosionKind::explosion, 0, -1, -1, -1, "", 0, 0, 0, 1.0f);
    auto weapon = weaponWithId(WeaponLook::machineGun);
    // The terrain is still null here, so this covers the discharge path under the same condition.
    rangedDischarge(weapon.get(), nullptr, 100, 50, 100);
    EXPECT_TRUE(look->log.empty());
}

// ---- the ranged discharge ----

struct DischargeRow {
    std::int32_t id;
    std::size_t muzzles, tracers, streaks, beams, chains, flames, effects, objects;
};

TEST_F(CombatLookTest, EachWeaponDrawsItsRecipeAndWeaponsWithoutOneNothing)
{
    // The numbers follow the field order of DischargeRow: the bigGun row reads as one muzzle
    // flash, one tracer and one streak.
    const DischargeRow rows[] = {
        { WeaponLook::machineGun, 1, 1, 0, 0, 0, 0, 0, 0 },
        { WeaponLook::gun, 1, 1, 0, 0, 0, 0, 0, 0 },
        { WeaponLook::flameThrower, 0, 0, 0, 0, 0, 1, 0, 0 },
        { WeaponLook::sniperRifle, 1, 0, 1, 0, 0, 0, 0, 0 },
        { WeaponLook::rocketLauncher, 0, 0, 0, 0, 0, 0, 0, 0 },
        { WeaponLook::bigGun, 1, 1, 1, 0, 0, 0, 0, 0 },
        { WeaponLook::disintegrator, 0, 0, 0, 1, 1, 0, 0, 0 },
        { WeaponLook::arcBeam, 0, 0, 0, 0, 0, 0, 3, 0 },
        { WeaponLook::heavyArcBeam, 0, 0, 0, 0, 1, 0, 7, 0 },
        { WeaponLook::arcSpread, 0, 0, 0, 0, 0, 0, 1, 0 },
        { WeaponLook::plasmaRifle, 0, 0, 1, 0, 0, 0, 0, 0 },
        { WeaponLook::laser, 0, 0, 0, 2, 0, 0, 0, 0 },
        { WeaponLook::heavyPlasma, 0, 0, 1, 1, 1, 0, 0, 0 },
        { WeaponLook::stasisGun, 0, 0, 1, 0, 0, 0, 0, 1 },
    };
    Shooter& shooter = shooterAt(1, 1);
    for (const DischargeRow& row : rows) {
        look->log.clear();
        auto weapon = weaponWithId(row.id);
        rangedDischarge(weapon.get(), &shooter, 400, 60, 300);
        EXPECT_EQ(count("muzzle"), row.muzzles) << row.id;
        EXPECT_EQ(count("tracer"), row.tracers) << row.id;
        EXPECT_EQ(count("streak"), row.streaks) << row.id;
        EXPECT_EQ(count("beam"), row.beams) << row.id;
        EXPECT_EQ(count("chain"), row.chains) << row.id;
        EXPECT_EQ(count("flame"), row.flames) << row.id;
        EXPECT_EQ(count("effect"), row.effects) << row.id;
        EXPECT_EQ(count("object"), row.objects) << row.id;
        // This is what tests the rocketLauncher row: all its counts are 0, yet the shot must
        // record something.
        EXPECT_FALSE(look->log.empty()) << row.id;
    }
    // Having a named constant is not enough to have a recipe: energyBlast is named and still draws
    // nothing here.
    for (const std::int32_t id : { -1, 1, WeaponLook::energyBlast, 200 }) {
        look->log.clear();
        auto weapon = weaponWithId(id);
        rangedDischarge(weapon.get(), &shooter, 400, 60, 300);
        EXPECT_TRUE(look->log.empty()) << id;
    }
    look->log.clear();
    // A null weapon is a permitted input and shows nothing, even with a shooter present.
    rangedDischarge(nullptr, &shooter, 400, 60, 300);
    EXPECT_TRUE(look->log.empty());
}

TEST_F(CombatLookTest, TheStasisGunBurstsSixteenAtTheMuzzleAndTenAtTheImpact)
{
    Shooter& shooter = shooterAt(1, 1);
    auto weapon = weaponWithId(WeaponLook::stasisGun);
    weapon->aoe = 50.0f;
    rangedDischarge(weapon.get(), &shooter, 400, 60, 300);
    const auto bursts = look->linesOf("burst");
    ASSERT_EQ(bursts.size(), 2u);
    // Calling rfind with position 0 can match only at the start of the line, so comparing with 0
    // is a "starts with" test. It leaves the rest of the line, such as the position, unchecked.
    // Many tests below use the same form.
    EXPECT_EQ(bursts[0].rfind("burst 16 255,255,255 ", 0), 0u) << bursts[0];
    EXPECT_EQ(bursts[1].rfind("burst 10 255,255,255 ", 0), 0u) << bursts[1];
    ASSERT_EQ(count("object"), 1u);
    EXPECT_EQ(look->linesOf("object")[0].rfind("object effect_stasis_box 90 ", 0), 0u) << look->linesOf("object")[0];
}

TEST_F(CombatLookTest, TheMachineGunFlashesLevelAndTracesToTheImpactShortOfTheTarget)
{
    Shooter& shooter = shooterAt(1, 1);
    auto weapon = weaponWithId(WeaponLook::machineGun);
    const auto muzzle = shooter.muzzlePoint;
    // The aim differs from the muzzle along z only, so the shortening shows in z alone and x shows
    // nothing but jitter: 200 less 20 gives 180, plus or minus 5.
    rangedDischarge(weapon.get(), &shooter, muzzle[0], muzzle[1], muzzle[2] + 200.0f);
    const auto tracers = look->linesOf("tracer");
    ASSERT_EQ(tracers.size(), 1u);
    // The impact lies 20 short of the target, jittered by at most 5 per axis.
    float tx = 0, ty = 0, tz = 0;
    // The %*f fields skip the tracer's start point. Skipped fields are not counted by sscanf, so a
    // full match returns 3, not 6.
    ASSERT_EQ(std::sscanf(tracers[0].c_str(), "tracer %*f,%*f,%*f %f,%f,%f", &tx, &ty, &tz), 3) << tracers[0];
    EXPECT_NEAR(tz, muzzle[2] + 180.0f, 5.0f);
    EXPECT_NEAR(tx, muzzle[0], 5.0f);
    EXPECT_NE(tracers[0].find(" 60 80 3"), std::string::npos);
}

TEST_F(CombatLookTest, AShotAtItsOwnMuzzleHasNoDirectionAndNoNumberThatIsNotOne)
{
    Shooter& shooter = shooterAt(1, 1);
    const auto muzzle = shooter.muzzlePoint;
    // Recipes run with start and target at the same point. Normalising that zero vector would
    // produce NaN, which would spread into every position computed from it.
    for (const std::int32_t id : { WeaponLook::heavyPlasma, WeaponLook::stasisGun, WeaponLook::arcBeam,
             WeaponLook::sniperRifle, WeaponLook::heavyArcBeam }) {
        look->log.clear();
        auto weapon = weaponWithId(id);
        rangedDischarge(weapon.get(), &shooter, muzzle[0], muzzle[1], muzzle[2]);
        // The looks may still draw something for such a shot; what is ruled out is a NaN among the
        // recorded numbers.
        EXPECT_FALSE(look->anyNotANumber()) << id;
    }
    // The Heavy Plasma's tracer is not made for a shot without a direction.
    EXPECT_TRUE(projectiles.empty());
}

TEST_F(CombatLookTest, TheHeavyPlasmaTracerIsMadeForAShooterWhateverIsShown)
{
    Shooter& shooter = shooterAt(1, 1);
    auto weapon = weaponWithId(WeaponLook::heavyPlasma);
    // Without a presentation only the simulation steps remain, so the projectile found below
    // cannot depend on drawing.
    resetCombatPresentation();
    rangedDischarge(weapon.get(), &shooter, 400, 60, 300);
    ASSERT_EQ(projectiles.size(), 1u);
    EXPECT_EQ(projectiles[0]->type, WeaponLook::tracerProjectileType);
    // The discharge itself had a weapon, but the tracer is created with a null one.
    EXPECT_TRUE(projectiles[0]->weaponless);
    // Team and launcher are both -1, while the recorder starts them at 0, so these checks prove
    // that the rule passed the values itself.
    EXPECT_EQ(projectiles[0]->team, -1);
    EXPECT_EQ(projectiles[0]->launcher, -1);
    EXPECT_EQ(projectiles[0]->from, shooter.muzzlePoint);
    EXPECT_EQ(projectiles[0]->hitRadius, 0.0f);
    EXPECT_TRUE(look->log.empty());
}

TEST_F(CombatLookTest, TheSecondaryDischargeWithoutAShooterIsVisualsOnly)
{
    auto weapon = weaponWithId(WeaponLook::heavyPlasma);
    // With a null shooter the chain of the heavyPlasma row is still drawn, but the tracer
    // projectile is left out.
    rangedDischarge(weapon.get(), nullptr, 200, 60, 200);
    EXPECT_TRUE(projectiles.empty());
    EXPECT_EQ(count("chain"), 1u);
}

TEST_F(CombatLookTest, AmmoAddOnsScaleWithTheCoolDownWithinTheirBounds)
{
    Shooter& shooter = shooterAt(1, 1);
    struct Case {
        std::int32_t item;
        float coolDown;
        std::size_t glows;
        std::string burst;
    };
    // For ammoPack and biggerAmmo the glows stay between 3 and 10 and the burst is one less: 0.55
    // gives 5 and 4, while 2.0 and 1e30 both stop at 10 and 9. A NaN cool-down takes the lower
    // bound. The backpack makes no such glows, and its burst runs from 2 to 10.
    const Case cases[] = {
        { WeaponLook::ammoPack, 0.05f, 3, "burst 2 " },
        { WeaponLook::ammoPack, 0.55f, 5, "burst 4 " },
        { WeaponLook::biggerAmmo, 2.0f, 10, "burst 9 " },
        { WeaponLook::ammoPack, 1e30f, 10, "burst 9 " },
        { WeaponLook::ammoPack, std::numeric_limits<float>::quiet_NaN(), 3, "burst 2 " },
        { WeaponLook::backpack, 0.05f, 0, "burst 2 " },
        { WeaponLook::backpack, 5.0f, 0, "burst 10 " },
    };
    for (const Case& c : cases) {
        look->log.clear();
        shooter.items = { c.item };
        auto weapon = weaponWithId(WeaponLook::rocketLauncher);
        weapon->coolDownDuration = c.coolDown;
        rangedDischarge(weapon.get(), &shooter, 400, 60, 300);
        std::size_t addOnGlows = 0;
        for (const std::string& line : look->linesOf("particle")) {
            // Counts only lines that begin with the add-on's own values, so other particles of the
            // same shot do not disturb the number.
            addOnGlows += line.rfind("particle 14 255,221,68 ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(addOnGlows, c.glows) << c.item << " " << c.coolDown;
        ASSERT_FALSE(look->linesOf("burst").empty());
        EXPECT_EQ(look->linesOf("burst")[0].rfind(c.burst, 0), 0u) << look->linesOf("burst")[0];
    }
}

TEST_F(CombatLookTest, LoopsStopWhenTheParticlePoolIsFull)
{
    Shooter& shooter = shooterAt(1, 1);
    shooter.items = { WeaponLook::ammoPack };
    // The recorder now refuses particles but still logs each request.
    look->particlesRecorder.full = true;
    auto weapon = weaponWithId(WeaponLook::rocketLauncher);
    weapon->coolDownDuration = 1.0f;
    rangedDischarge(weapon.get(), &shooter, 400, 60, 300);
    std::size_t addOnGlows = 0;
    for (const std::string& line : look->linesOf("particle")) {
        addOnGlows += line.rfind("particle 14 ", 0) == 0 ? 1 : 0;
    }
    // The glow loop would run at least 3 times for this item. One logged request shows that it
    // stopped at the first refusal.
    EXPECT_EQ(addOnGlows, 1u);
}

// ---- turrets ----

TEST_F(CombatLookTest, TheOrbitalLaserGrowsWithItsCount)
{
    Block* block = terrain->blockAt(2, 0, 2);
    ASSERT_NE(block, nullptr);
    // The turret rules choose their row by the block's type code, so an ordinary floor block is
    // turned into the wanted turret by overwriting it.
    block->typeCode = 129;
    auto weapon = weaponWithId(-1);
    weapon->aoe = 100.0f;
    struct Case {
        std::int32_t count;
        std::size_t beams;
        std::size_t flashes;
        std::size_t effects;
    };
    // Beams do not simply follow the count: 0, 1 and 2 give 1, 2 and 3, but 4 gives 4. The effect
    // starts at count 1, and the flash is absent up to 2 and present at 4.
    for (const Case c : { Case { 0, 1, 0, 0 }, Case { 1, 2, 0, 1 }, Case { 2, 3, 0, 1 }, Case { 4, 4, 1, 1 } }) {
        look->log.clear();
        fireTurret(weapon.get(), block, 0, 0, c.count, 100, 60, 100, 300, 60, 300);
        EXPECT_EQ(count("beam"), c.beams) << c.count;
        EXPECT_EQ(count("flashControls"), c.flashes) << c.count;
        EXPECT_EQ(count("effect"), c.effects) << c.count;
    }
}

TEST_F(CombatLookTest, ATurretWithoutARowShowsNothingAndThePulseGunAlwaysLaunches)
{
    Block* block = terrain->blockAt(2, 0, 2);
    auto weapon = weaponWithId(-1);
    // A code without a row must neither draw nor launch.
    block->typeCode = 130;
    fireTurret(weapon.get(), block, 0, 0, 1, 100, 60, 100, 300, 60, 300);
    EXPECT_TRUE(look->log.empty());
    EXPECT_TRUE(projectiles.empty());

    block->typeCode = 127;
    // Taken away before the shot, so the launch is shown to be a simulation step and not part of
    // the look.
    resetCombatPresentation();
    fireTurret(weapon.get(), block, 0, 0, 1, 100, 60, 100, 300, 60, 300);
    ASSERT_EQ(projectiles.size(), 1u);
    EXPECT_EQ(projectiles[0]->type, 7);
    EXPECT_TRUE(projectiles[0]->weaponless);
    EXPECT_EQ(projectiles[0]->hitRadius, 0.0f);
    // A shot with no direction launches none.
    fireTurret(weapon.get(), block, 0, 0, 1, 100, 60, 100, 100, 60, 100);
    // Still the projectile of the first shot; the second one started and ended at the same point.
    EXPECT_EQ(projectiles.size(), 1u);
}

TEST_F(CombatLookTest, TheBlastWardShowsItsFirstBarrelOnlyOnCountOne)
{
    Block* block = terrain->blockAt(2, 0, 2);
    block->typeCode = 136;
    auto weapon = weaponWithId(-1);
    fireTurret(weapon.get(), block, 0, 0, 0, 100, 60, 100, 300, 60, 300);
    // Only the flash is ruled out at count 0. The test leaves open what else may be drawn then.
    EXPECT_EQ(count("flashControls"), 0u);
    look->log.clear();
    fireTurret(weapon.get(), block, 0, 0, 1, 100, 60, 100, 300, 60, 300);
    EXPECT_EQ(count("flashControls"), 1u);
}

// ---- hero shots and abilities ----

TEST_F(CombatLookTest, TheAncientLaunchesOneWeaponlessProjectileForItsOtherWeaponsOnly)
{
    Shooter& hero = shooterAt(1, 1);
    hero.kind = HeroKind::ancient;
    hero.rangedWeapon = weaponWithId(-1);
    // Both weapons carry identifier -1, so what tells them apart is whether the weapon is the one
    // held in the hero's rangedWeapon.
    auto other = weaponWithId(-1);
    playHeroShotEffects(hero.rangedWeapon.get(), &hero, nullptr, nullptr, 0, 400, 60, 300);
    EXPECT_TRUE(projectiles.empty());
    // The hero's own weapon is not ignored: it draws its look and just launches nothing.
    EXPECT_FALSE(look->log.empty());
    // Removed before the second shot, so the launch is checked with nothing shown.
    resetCombatPresentation();
    playHeroShotEffects(other.get(), &hero, nullptr, nullptr, 0, 400, 60, 300);
    ASSERT_EQ(projectiles.size(), 1u);
    EXPECT_EQ(projectiles[0]->type, 8);
    EXPECT_TRUE(projectiles[0]->weaponless);
    EXPECT_EQ(projectiles[0]->hitRadius, 0.0f);
}

TEST_F(CombatLookTest, HeroKindsWithoutARowAndAbilityIdsWithoutOneShowNothing)
{
    Shooter& hero = shooterAt(1, 1);
    hero.rangedWeapon = weaponWithId(-1);
    hero.kind = 12;
    playHeroShotEffects(hero.rangedWeapon.get(), &hero, nullptr, nullptr, 0, 400, 60, 300);
    EXPECT_TRUE(look->log.empty());
    // Weapon ids that match no ability row. The hero keeps kind 12, which has no row either, so
    // neither path can draw. The log is not cleared between rounds because it has to stay empty
    // throughout.
    for (const std::int32_t id : { 0, 14, 18, 29, 35, 99 }) {
        auto weapon = weaponWithId(id);
        playHeroShotEffects(weapon.get(), &hero, nullptr, nullptr, 0, 400, 60, 300);
        EXPECT_TRUE(look->log.empty()) << id;
    }
}

TEST_F(CombatLookTest, ThePsychicShakesTheCameraForItsOwnWeaponsAndStrikesForOthers)
{
    Shooter& hero = shooterAt(1, 1);
    hero.kind = HeroKind::psychic;
    hero.rangedWeapon = weaponWithId(-1);
    playHeroShotEffects(hero.rangedWeapon.get(), &hero, nullptr, nullptr, 0, 400, 60, 300);
    EXPECT_EQ(count("shake"), 1u);
    look->log.clear();
    auto other = weaponWithId(-1);
    // The same hero and the same identifier, but not the hero's rangedWeapon: two effects replace
    // the shake.
    playHeroShotEffects(other.get(), &hero, nullptr, nullptr, 0, 400, 60, 300);
    EXPECT_EQ(count("shake"), 0u);
    EXPECT_EQ(count("effect"), 2u);
}

TEST_F(CombatLookTest, TheEarthquakeHopRunsWithNothingShown)
{
    Shooter& hero = shooterAt(1, 1);
    resetCombatPresentation();
    // This ability moves the hero and does not merely draw, so it must take effect without a
    // presentation too. The upward part of the knock-back is the hop.
    applyHeroAbilityRule({ 14, 100.0f, 200.0f }, &hero, std::nullopt, nullptr, 0);
    EXPECT_TRUE(hero.isKnockedBack());
    EXPECT_GT(hero.getKnockBackVelocity()[1], 0.0f);
}

TEST_F(CombatLookTest, PowerSurgeCracklesAboutTheHeroForItsDurationWithItsRing)
{
    Shooter& hero = shooterAt(1, 1);
    // Kept in a variable so that the same rule can be run again below with only its duration
    // changed.
    HeroAbilityLook surge { 31, 0.0f, 0.0f, 8.0f, 31 };
    applyHeroAbilityRule(surge, &hero, std::nullopt, nullptr, 0);
    const auto effects = look->linesOf("effect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_NE(effects[0].find("LightningEffect"), std::string::npos) << effects[0];
    look->log.clear();
    surge.duration = 0.0f;
    applyHeroAbilityRule(surge, &hero, std::nullopt, nullptr, 0);
    EXPECT_EQ(count("effect"), 0u) << "a crackle without a duration would never end";
}

// Psychic Blast: the cast (phase 0) bursts about the hero with a white flash of the game layer;
// each hit (phase 1) runs a cyan beam and a thinner white one from the bounce point, or from the
// hero without one, to the unit hit, with sparks there. A hit without a unit shows nothing.
TEST_F(CombatLookTest, PsychicBlastBurstsAtTheCastAndBeamsFromItsBouncePointToEachUnitHit)
{
    constexpr std::int32_t psychicBlast = 42;
    Shooter& hero = shooterAt(1, 1);
    Shooter& hit = shooterAt(4, 4);
    const combatlook::Point bounce { 120.0f, 80.0f, 260.0f };
    // The expected positions go through the recorder's own formatting, so they can be compared as
    // text without rounding differences.
    const std::string centre = recording::point(hero.getCenterPosition());
    const std::string target = recording::point(hit.getCenterPosition());
    struct Case {
        const char* what;
        std::int32_t phase;
        Shooter* unit;
        std::optional<combatlook::Point> start;
        std::vector<std::string> beams;
    };
    const std::vector<Case> cases = {
        { "a hit from its bounce point", 1, &hit, bounce,
            { "beam 109,255,240 " + recording::point(bounce) + " " + target + " 12 1 0.3",
                "beam 255,255,255 " + recording::point(bounce) + " " + target + " 6 1 0.3" } },
        { "a first hit from the hero", 1, &hit, std::nullopt,
            { "beam 109,255,240 " + centre + " " + target + " 12 1 0.3",
                "beam 255,255,255 " + centre + " " + target + " 6 1 0.3" } },
        { "a hit without a unit", 1, nullptr, bounce, {} },
        { "the cast", 0, nullptr, std::nullopt, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        look->log.clear();
        applyHeroAbilityRule({ psychicBlast, 100.0f, 120.0f }, &hero, std::nullopt, c.unit, c.phase, c.start);
        // Compares the whole list, so a beam too many fails, and so does drawing the white beam
        // before the cyan one.
        EXPECT_EQ(look->linesOf("beam"), c.beams);
        const auto effects = look->linesOf("effect");
        const auto flashes = look->linesOf("flashLayer");
        if (c.phase == 0) {
            ASSERT_EQ(effects.size(), 1u);
            EXPECT_NE(effects[0].find("EnergyExplosionEffect"), std::string::npos) << effects[0];
            EXPECT_NE(effects[0].find(centre), std::string::npos) << effects[0];
            // 16777215 is 0xFFFFFF, white as a packed colour.
            EXPECT_EQ(flashes, (std::vector<std::string> { "flashLayer 16777215 0.2 0.5" }));
        } else {
            EXPECT_TRUE(effects.empty());
            EXPECT_TRUE(flashes.empty());
        }
        // Comparing two conditions checks both directions: pixels must appear at the cast and at a
        // hit with a unit, and must be absent for a hit without one.
        EXPECT_EQ(count("pixel") > 0, c.phase == 0 || c.unit != nullptr) << "pixels about the burst or the hit";
    }
}

// Camouflage shimmers about the hero, now and then, in pairs of glows: the colour of the face
// it stands on, then white; a hero on no face shimmers not, and the hit phases show nothing.
TEST_F(CombatLookTest, CamouflageShimmersInTheColourOfTheHerosFaceThenWhite)
{
    constexpr std::int32_t camouflage = 7;
    Shooter& hero = shooterAt(2, 2);
    // Present because standOn attached the character to the top face of its block.
    const BlockFace* face = hero.getAttachedFace();
    ASSERT_NE(face, nullptr);
    const std::uint32_t rgb = face->getMaterialColor();
    // The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. For
    // example, 0x6DFFF0 would unpack to 109,255,240.
    const std::string tint = recording::colour(
        static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
    // Each call stands for one frame, and chance decides whether that frame shimmers, so many
    // frames are needed. The fixed cosmetic seed keeps the outcome the same on each run.
    for (int frame = 0; frame < 200; ++frame)
        applyHeroAbilityRule({ camouflage, 0.0f, 0.0f }, &hero, std::nullopt, nullptr, 0);
    const auto glows = look->linesOf("particle");
    ASSERT_GE(glows.size(), 2u) << "about six a second";
    // An odd number would mean that a glow was shown without its partner, and the loop below would
    // read past the end.
    ASSERT_EQ(glows.size() % 2, 0u);
    for (std::size_t i = 0; i < glows.size(); i += 2) {
        EXPECT_EQ(glows[i].rfind("particle 8 " + tint + " 12 ", 0), 0u) << glows[i];
        EXPECT_EQ(glows[i + 1].rfind("particle 8 255,255,255 12 ", 0), 0u) << glows[i + 1];
    }
    look->log.clear();
    // As many frames as before, so an empty log cannot be put down to chance.
    for (int frame = 0; frame < 200; ++frame)
        applyHeroAbilityRule({ camouflage, 0.0f, 0.0f }, &hero, std::nullopt, nullptr, 1);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(look->log.empty()) << look->log.front();
}

TEST_F(CombatLookTest, NoLookDrawsFromTheSynchronisedGenerator)
{
    Shooter& shooter = shooterAt(1, 1);
    shooter.items = { WeaponLook::ammoPack, WeaponLook::backpack };
    Shooter& target = shooterAt(4, 4);
    Block* block = terrain->blockAt(2, 0, 2);
    // Taken after the characters are placed, so only draws made by the looks can change it. A look
    // is not shown alike everywhere, so a draw from the synchronised generator would let the
    // simulations drift apart.
    const std::int32_t before = syncedRandomCount();
    for (std::int32_t id = 0; id <= 120; ++id) {
        // The hammer and the powerCube are made as melee weapons; the other ids are ranged.
        auto weapon = weaponWithId(id, id == WeaponLook::hammer || id == WeaponLook::powerCube);
        weapon->aoe = 120.0f;
        rangedDischarge(weapon.get(), &shooter, 400, 60, 300);
        rangedDischarge(weapon.get(), nullptr, 400, 60, 300);
        playHeroShotEffects(weapon.get(), &shooter, nullptr, nullptr, 0, 400, 60, 300);
        // The remainders pair abilities 0 to 44 with phases 0 to 3. As 45 is not a multiple of 4,
        // an ability meets a new phase when it returns: ability 20 comes up at ids 20, 65 and 110,
        // in phases 0, 1 and 2.
        applyHeroAbilityRule({ id % 45, 100.0f, 120.0f }, &shooter, std::nullopt, &target, id % 4);
    }
    for (std::int32_t kind = 0; kind <= 26; ++kind) {
        shooter.kind = kind;
        auto own = weaponWithId(-1);
        playHeroShotEffects(own.get(), &shooter, nullptr, nullptr, 0, 400, 60, 300);
    }
    for (std::int32_t code = 70; code <= 140; ++code) {
        block->typeCode = static_cast<std::uint8_t>(code);
        auto weapon = weaponWithId(-1);
        fireTurret(weapon.get(), block, 0, 0, 1, 100, 60, 100, 300, 60, 300);
    }
    for (std::int32_t kind = 0; kind <= 8; ++kind) {
        // Spreads races 0 to 5 over the nine effect kinds; kind 6 starts again at race 0.
        target.race = kind % 6;
        playUnitEffect(target, kind);
    }
    stopAnimationsOf(&target, true);
    EXPECT_EQ(syncedRandomCount(), before);
    // Guards against an empty pass: if nothing had been drawn, an unchanged count would prove
    // nothing.
    EXPECT_FALSE(look->log.empty());
    EXPECT_FALSE(look->anyNotANumber());
}

// ---- unit effects ----

TEST_F(CombatLookTest, HitsBleedByRace)
{
    Shooter& unit = shooterAt(1, 1);
    struct Case {
        std::int32_t race;
        std::string first;
    };
    // Races 0 and 3 show nothing when hit, 1 and 2 bleed, and 7 gets a grey burst instead of
    // blood.
    const Case cases[] = {
        { 0, "" },
        { 1, "bleed 1 " },
        { 2, "bleed 1 " },
        { 3, "" },
        { 7, "burst 3 102,102,102 " },
    };
    for (const Case& c : cases) {
        look->log.clear();
        unit.race = c.race;
        playUnitEffect(unit, UnitEffectKind::hit);
        if (c.first.empty()) {
            EXPECT_TRUE(look->log.empty()) << c.race;
        } else {
            ASSERT_EQ(look->log.size(), 1u) << c.race;
            EXPECT_EQ(look->log[0].rfind(c.first, 0), 0u) << look->log[0];
        }
    }
    look->log.clear();
    unit.race = 2;
    playUnitEffect(unit, UnitEffectKind::hit);
    // Race 2 bleeds in a colour of its own, the same 34,102,0 that its death burst uses.
    EXPECT_NE(look->log.at(0).find(" 34,102,0 "), std::string::npos) << look->log[0];
}

// The fields of a recorded splat: "bleed COUNT X,Y,Z DROPS R,G,B BLOT ROTATION".
struct RecordedSplat {
    float drops = 0.0f;
    float blot = 0.0f;
};

// Splits the line at spaces. Position and colour are joined by commas, so each is read as one
// word. If the line does not parse, the sizes stay 0 and fail the lower bounds of the caller.
RecordedSplat splatOf(const std::string& line)
{
    std::istringstream in(line);
    std::string word, position, colour;
    int count = 0;
    RecordedSplat splat;
    float rotation = 0.0f;
    in >> word >> count >> position >> splat.drops >> colour >> splat.blot >> rotation;
    return splat;
}

// The splat's size goes to its droplets and its scale to the blot, so the blot stays about as
// wide as the character (28 world units per unit of scale), less than a cell, never many cells
// across.
TEST_F(CombatLookTest, ASplatsSizeGoesToItsDropsAndItsScaleToTheBlot)
{
    Shooter& unit = shooterAt(1, 1);
    const float k = unit.scaleX;
    struct Case {
        std::int32_t kind;
        std::int32_t race;
        float dropsFrom, dropsTo, blotFrom, blotTo;
    };
    // A hit has a fixed droplet size of 30, while a death's runs from 30 to 50 times the unit's
    // scale. The blot's range does not depend on that scale in either case.
    const Case cases[] = {
        { UnitEffectKind::hit, 1, 30.0f, 30.0f, 1.2f, 1.5f },
        { UnitEffectKind::hit, 2, 30.0f, 30.0f, 1.2f, 1.5f },
        { UnitEffectKind::death, 1, 30.0f * k, 50.0f * k, 1.2f, 1.6f },
        { UnitEffectKind::death, 4, 30.0f * k, 50.0f * k, 1.2f, 1.6f },
    };
    for (const Case& c : cases) {
        look->log.clear();
        unit.race = c.race;
        playUnitEffect(unit, c.kind);
        const std::vector<std::string> splats = look->linesOf("bleed");
        // Without this, a unit that did not bleed would skip the loop and pass unchecked.
        ASSERT_FALSE(splats.empty()) << c.race;
        for (const std::string& line : splats) {
            const RecordedSplat splat = splatOf(line);
            EXPECT_GE(splat.drops, c.dropsFrom) << line;
            EXPECT_LE(splat.drops, c.dropsTo) << line;
            EXPECT_GE(splat.blot, c.blotFrom) << line;
            EXPECT_LE(splat.blot, c.blotTo) << line;
            // The widest blot allowed above is 1.6, which at 28 units comes to 44.8 and must still
            // be less than a cell.
            EXPECT_LT(splat.blot * BloodEffects::blotUnit, Terrain::cellSize) << line;
        }
    }
}

TEST_F(CombatLookTest, DeathShowsTheRaceTableAndNothingWhileDestroyEffectsAreOff)
{
    Shooter& unit = shooterAt(1, 1);
    struct Case {
        std::int32_t race;
        std::string pixels;
    };
    const Case cases[] = {
        { 0, "burst 20 222,163,130 " },
        { 1, "burst 25 0,34,0 " },
        { 2, "burst 25 34,102,0 " },
        { 3, "burst 20 109,255,240 " },
        { 4, "burst 20 109,255,240 " },
        { 9, "burst 25 102,102,102 " },
    };
    for (const Case& c : cases) {
        look->log.clear();
        unit.race = c.race;
        playUnitEffect(unit, UnitEffectKind::death);
        // Eight splats whatever the race, including 0 and 3, which do not bleed from a hit. Only
        // the colour of the burst changes with the race.
        EXPECT_EQ(count("bleed"), 8u) << c.race;
        ASSERT_EQ(count("burst"), 1u) << c.race;
        EXPECT_EQ(look->linesOf("burst")[0].rfind(c.pixels, 0), 0u) << look->linesOf("burst")[0];
    }
    look->log.clear();
    setSuppressDestroyEffects(true);
    playUnitEffect(unit, UnitEffectKind::death);
    EXPECT_TRUE(look->log.empty());
}

TEST_F(CombatLookTest, TheItemFlashRaisesALightColumnAndTheAbilityFlashDoesNot)
{
    Shooter& unit = shooterAt(1, 1);
    unit.race = 0;
    playUnitEffect(unit, UnitEffectKind::item);
    EXPECT_EQ(count("object"), 1u);
    EXPECT_EQ(count("effect"), 1u);
    EXPECT_EQ(look->linesOf("soundAt").at(0).rfind("soundAt sfx_powerup5.wav ", 0), 0u);
    look->log.clear();
    playUnitEffect(unit, UnitEffectKind::ability);
    // The recorded object is the light column. Both flashes have one effect, so the object is what
    // separates them.
    EXPECT_EQ(count("object"), 0u);
    EXPECT_EQ(count("effect"), 1u);
}

TEST_F(CombatLookTest, AbilitiesWithoutAHeroOrOutsideTheirIdsShowNothing)
{
    Shooter& hero = shooterAt(1, 1);
    for (const std::int32_t id : { 0, 45, -1 }) {
        applyHeroAbilityRule({ id, 100.0f, 100.0f }, &hero, std::nullopt, nullptr, 0);
    }
    applyHeroAbilityRule({ 25, 100.0f, 100.0f }, nullptr, std::nullopt, nullptr, 0);
    EXPECT_TRUE(look->log.empty());
    // The same rule that stayed silent with a null hero now draws, which shows that the missing
    // hero was the cause and not the id.
    applyHeroAbilityRule({ 25, 100.0f, 100.0f }, &hero, std::nullopt, nullptr, 0);
    EXPECT_EQ(count("effect"), 2u);
}

TEST_F(CombatLookTest, ConsumeStreamsFromEachDrainedUnitAndDischargeStrikesOnlyFarUnits)
{
    Shooter& hero = shooterAt(1, 1);
    Shooter& near = shooterAt(2, 1);
    Shooter& far = shooterAt(4, 4);
    // With a drained unit the ability draws two streaks. Without one, below, there is no streak
    // and a single cluster remains.
    applyHeroAbilityRule({ 20, 100.0f, 100.0f }, &hero, std::nullopt, &far, 0);
    EXPECT_EQ(count("streak"), 2u);
    look->log.clear();
    applyHeroAbilityRule({ 20, 100.0f, 100.0f }, &hero, std::nullopt, nullptr, 0);
    EXPECT_EQ(count("streak"), 0u);
    EXPECT_EQ(count("cluster"), 1u);
    look->log.clear();
    // The near unit stands one cell from the hero, the far one three cells away along both axes,
    // about 4.2 cells in a straight line. Only the far one is struck.
    applyHeroAbilityRule({ 32, 100.0f, 100.0f }, &hero, std::nullopt, &near, 3);
    EXPECT_EQ(count("effect"), 0u);
    applyHeroAbilityRule({ 32, 100.0f, 100.0f }, &hero, std::nullopt, &far, 3);
    EXPECT_EQ(count("effect"), 3u) << "three strands";
    EXPECT_FALSE(look->anyNotANumber());
}

TEST_F(CombatLookTest, TheArrivalPopTweensTheScaleWithNothingShownAndOtherKindsDoNothing)
{
    Shooter& unit = shooterAt(1, 1);
    for (const std::int32_t kind : { 1, 8, -1 }) {
        playUnitEffect(unit, kind);
    }
    EXPECT_TRUE(look->log.empty());
    // The pop changes the unit's own scale, so it has to run with no presentation installed.
    resetCombatPresentation();
    playUnitEffect(unit, UnitEffectKind::arrival);
    // The scale drops to 0.2 at once, inside the call, and the tween works on from there.
    EXPECT_FLOAT_EQ(unit.scaleX, 0.2f);
    EXPECT_FLOAT_EQ(unit.scaleY, 0.2f);
    EXPECT_TRUE(defaultAnimator().isAnimatingField(&unit, &unit.scaleZ, true));
    // The animator is shared by the whole process, so the tween is ended before the fixture is
    // torn down.
    stopAnimationsOf(&unit, true);
}

} // namespace
