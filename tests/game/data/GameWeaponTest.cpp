/*
 * Checks a weapon's defaults and copying, its attack events, damage rolls, distance factor,
 * timers, sounds and resource handling. The fixture installs a recording sound engine as the
 * global one, so tests compare names and handles instead of listening to output. Attacks start
 * with use(), and runSeconds moves time on so that delayed impacts and cool-downs take place
 * inside a test. The damage tests also read the shared synced random counter, which makes the
 * number of draws per roll part of the expected behaviour.
 */
#include "game/data/GameWeapon.h"

#include "GameDataTestSupport.h"
#include "TestModelFiles.h"
#include "engine/core/ISoundEngine.h"
#include "engine/graphics/ModelData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Keeps event types in arrival order, so a test can compare the whole sequence and notice a
// missing, extra or reordered event.
class Recorder : public ReferenceObject {
public:
    void hear(Event* event) { types.push_back(event->type); }
    std::vector<int32_t> types;
};

// A sound engine that records what plays and hands out handles.
class RecordingSoundEngine : public ISoundEngine {
public:
    Sound play(std::string_view name, const SoundPlayParameters& parameters) override
    {
        played.emplace_back(name);
        positional.push_back(parameters.positional);
        // Counting up before use makes the first handle 1, so no sound handed out here carries
        // handle 0.
        return Sound(++nextHandle);
    }
    void stopInstance(uint32_t handle) override { stopped.push_back(handle); }
    void pauseInstance(uint32_t handle) override { paused.push_back(handle); }
    std::vector<std::string> played;
    // Runs parallel to played: entry i tells whether the sound at played[i] was given a position.
    std::vector<bool> positional;
    std::vector<uint32_t> stopped;
    std::vector<uint32_t> paused;
    uint32_t nextHandle = 0;
};

class GameWeaponTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        ISoundEngine::setInstance(&engine);
        ModelData::resetForTest();
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture, so it has to be cleared before
        // the fixture is destroyed.
        ISoundEngine::setInstance(nullptr);
        ISoundEngine::resetForTests();
        // One test installs a callback that captures a local object by reference; the empty
        // callback drops it before another test can call it.
        setWeaponOwnerPosition({});
        GameDataTest::TearDown();
    }
    RecordingSoundEngine engine;
};

} // namespace

TEST_F(GameWeaponTest, AWeaponWithoutTemplateHasTheDefaults)
{
    GameWeapon weapon;
    EXPECT_EQ(weapon.range, 999999.0f);
    EXPECT_EQ(weapon.damageMultiplier, 1.0f);
    EXPECT_EQ(weapon.effectName, "poison");
    EXPECT_TRUE(weapon.isPausable());
    for (const char* marker : { "Stats", "Usable", "Upgradable", "Equippable" }) {
        EXPECT_EQ(weapon.getIntProperty(marker), 1) << marker;
    }
    // Copying a weapon onto itself must leave its values as they were.
    weapon.copyStatsFrom(&weapon);
    EXPECT_EQ(weapon.range, 999999.0f);
}

TEST_F(GameWeaponTest, ATemplateIsCopiedFieldByField)
{
    GameWeapon source;
    source.identifier = 77;
    source.range = 300.0f;
    source.minDamage = 4.0f;
    source.coolDownDuration = 0.4f;
    source.reloadDuration = 2.0f;
    source.groupSize = 6.0f;
    source.criticalChance = 0.5f;
    source.startSounds = { "fire1", "fire2" };
    source.ints = { 3, 0, -1, 9 };
    source.catalogueInt = 5;
    GameWeapon copy(&source);
    EXPECT_EQ(copy.identifier, 77);
    EXPECT_EQ(copy.range, 300.0f);
    EXPECT_EQ(copy.minDamage, 4.0f);
    EXPECT_EQ(copy.coolDownDuration, 0.4f);
    EXPECT_EQ(copy.reloadDuration, 2.0f);
    EXPECT_EQ(copy.groupSize, 6.0f);
    EXPECT_EQ(copy.startSounds, source.startSounds);
    EXPECT_EQ(copy.ints, source.ints);
    // The source holds 0.5 and 5 for these two fields, so the zeros show that the copy keeps its
    // own starting values.
    EXPECT_EQ(copy.criticalChance, 0.0f) << "the critical chance is not copied";
    EXPECT_EQ(copy.catalogueInt, 0) << "the catalogue values start at 0";
}

TEST_F(GameWeaponTest, AnAttackWithoutDelaySendsItsThreePhasesAtOnce)
{
    GameWeapon weapon;
    Recorder recorder;
    weapon.addAnyEventListener(Functor(&recorder, &Recorder::hear));
    // With no impact delay set, start, impact and finish are all sent before use() returns, with
    // no time step needed.
    ASSERT_TRUE(weapon.use());
    EXPECT_EQ(
        recorder.types, (std::vector<int32_t> { WEAPON_ATTACK_STARTED, WEAPON_ATTACK_IMPACT, WEAPON_ATTACK_FINISHED }));
}

TEST_F(GameWeaponTest, ADelayedAttackImpactsLaterUnlessCancelled)
{
    GameWeapon weapon;
    weapon.impactDelay = 0.25f;
    Recorder recorder;
    weapon.addAnyEventListener(Functor(&recorder, &Recorder::hear));
    weapon.use();
    EXPECT_EQ(recorder.types, std::vector<int32_t> { WEAPON_ATTACK_STARTED });
    // Running exactly the delay is enough: the impact falls due at 0.25 seconds, and the finish
    // follows in the same run.
    runSeconds(0.25f);
    EXPECT_EQ(
        recorder.types, (std::vector<int32_t> { WEAPON_ATTACK_STARTED, WEAPON_ATTACK_IMPACT, WEAPON_ATTACK_FINISHED }));

    recorder.types.clear();
    weapon.use();
    // Cancelling drops the finish along with the pending impact, so listeners see a start that
    // nothing follows, even after a full second.
    weapon.cancelAttack();
    runSeconds(1.0f);
    EXPECT_EQ(recorder.types, std::vector<int32_t> { WEAPON_ATTACK_STARTED });
}

// The draw count matters because the synced generator is shared: one draw more or less would shift
// the rolls that come after it. A chance of 0 costs one draw, a chance of 1 costs three.
TEST_F(GameWeaponTest, RollsDrawOnceTwiceOrThreeTimesFromB)
{
    struct Case {
        float criticalChance;
        int32_t draws;
    };
    for (const Case& c : { Case { 0.0f, 1 }, Case { 1.0f, 3 } }) {
        GameWeapon weapon;
        weapon.minDamage = 10.0f;
        weapon.maxDamage = 20.0f;
        weapon.criticalChance = c.criticalChance;
        for (int i = 0; i < 50; ++i) {
            const int32_t before = syncedRandomCount();
            const float damage = weapon.rollDamage();
            EXPECT_EQ(syncedRandomCount() - before, c.draws);
            // A certain critical hit moves the span from 10 to 20 up to 20 to 40. The upper end is
            // exclusive in both cases.
            const float low = c.criticalChance > 0.0f ? 20.0f : 10.0f;
            EXPECT_GE(damage, low);
            EXPECT_LT(damage, low * 2.0f);
        }
    }
    GameWeapon weakened;
    weakened.minDamage = 10.0f;
    weakened.maxDamage = 20.0f;
    // A multiplier of -1 would turn a roll of 10 to 20 negative; the result is held at 0, so
    // damage cannot heal.
    weakened.damageMultiplier = -1.0f;
    EXPECT_EQ(weakened.rollDamage(), 0.0f);
}

TEST_F(GameWeaponTest, ASeededRollRepeatsExactly)
{
    GameWeapon weapon;
    weapon.minDamage = 10.0f;
    weapon.maxDamage = 20.0f;
    weapon.criticalChance = 0.3f;
    setSyncedRandomSeed(42);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(weapon.rollDamage());
    }
    // Equal counts after both runs show that seeding also restarts the counter; otherwise the
    // second run would add its draws to the first.
    const int32_t draws = syncedRandomCount();
    setSyncedRandomSeed(42);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(weapon.rollDamage(), first[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(syncedRandomCount(), draws);
}

// The bonus is scaled by how far the distance lies between start and range. At 200 that is (200 -
// 100) / (300 - 100) = 0.5, so the factor is 1 - 0.5 * 0.5 = 0.75. Before the start it stays 1,
// and beyond the range it stays at the full bonus.
TEST_F(GameWeaponTest, TheDistanceFactorRisesFromItsStartToTheRange)
{
    GameWeapon weapon;
    weapon.range = 300.0f;
    weapon.distanceBonusStart = 100.0f;
    weapon.distanceBonus = -0.5f;
    EXPECT_FLOAT_EQ(weapon.getDistanceFactor(50.0f), 1.0f);
    EXPECT_FLOAT_EQ(weapon.getDistanceFactor(200.0f), 0.75f);
    EXPECT_FLOAT_EQ(weapon.getDistanceFactor(500.0f), 0.5f);
    // With start equal to range the span is 0, and a plain division would give 0 / 0, which is not
    // a number.
    weapon.distanceBonusStart = 300.0f;
    EXPECT_FLOAT_EQ(weapon.getDistanceFactor(300.0f), 0.5f) << "start equal to range gives the full bonus";
    EXPECT_FALSE(std::isnan(weapon.getDistanceFactor(300.0f)));
}

TEST_F(GameWeaponTest, MakeReadyEndsReloadAndCoolDown)
{
    GameWeapon weapon;
    weapon.maxUses = 10.0f;
    weapon.uses = 10.0f;
    weapon.groupSize = 2.0f;
    weapon.groupUses = 1.0f;
    weapon.reloadDuration = 3.0f;
    weapon.coolDownDuration = 1.0f;
    weapon.startCoolDown();
    weapon.startReload(false);
    // A cool-down is requested both before and during the reload, so makeReady has to end the two
    // states whichever came first. It also fills the group from 1 back to its size of 2.
    weapon.startCoolDown();
    ASSERT_TRUE(weapon.isReloading());
    weapon.makeReady();
    EXPECT_FALSE(weapon.isReloading());
    EXPECT_FALSE(weapon.isCoolingDown());
    EXPECT_EQ(weapon.getGroupUsesCount(), 2);
}

TEST_F(GameWeaponTest, TheLoopSoundIsHeldPausedAndStoppedWithItsStopSound)
{
    GameWeapon weapon;
    weapon.loopSound = "loop";
    weapon.stopSound = "stop";
    weapon.startSounds = { "start" };
    weapon.impactSounds = { "hit" };
    weapon.coolDownDuration = 0.5f;
    Object owner;
    // The weapon finds its position through this callback. Because the owner has one, the three
    // sounds are played as positional.
    setWeaponOwnerPosition([&owner](Object* object) -> std::optional<Vector3> {
        if (object == &owner) {
            return Vector3 { 1.0f, 2.0f, 3.0f };
        }
        return std::nullopt;
    });
    weapon.setOwner(&owner);
    weapon.use();
    // No impact delay is set, so the hit sound already follows the start and loop sounds within
    // use().
    EXPECT_EQ(engine.played, (std::vector<std::string> { "start", "loop", "hit" }));
    EXPECT_EQ(engine.positional, (std::vector<bool> { true, true, true }));
    ASSERT_FALSE(weapon.attackSoundInstance().isNull());
    weapon.pause();
    EXPECT_EQ(engine.paused.size(), 1u);
    weapon.resume();
    // One second outlasts the 0.5 second cool-down, after which the loop is stopped, its handle is
    // cleared and the stop sound plays.
    runSeconds(1.0f);
    EXPECT_TRUE(weapon.attackSoundInstance().isNull());
    EXPECT_EQ(engine.stopped.size(), 1u);
    EXPECT_EQ(engine.played.back(), "stop");
}

TEST_F(GameWeaponTest, ResourcesKeepTheModelAndLoadOrQueueTheSounds)
{
    const TestModelFolder models({ "cannon.pmb2" });
    GameWeapon weapon;
    weapon.modelName = "cannon.pmb2";
    weapon.startSounds = { "boom" };
    weapon.retainResources();
    EXPECT_TRUE(ModelData::isKeptLoaded("cannon.pmb2"));
    // Releasing gives up the hold on the model, while the sound name is still in the preload list
    // afterwards.
    weapon.releaseResources();
    EXPECT_FALSE(ModelData::isKeptLoaded("cannon.pmb2"));
    EXPECT_EQ(ISoundEngine::instance().soundPreloads(), std::vector<std::string> { "boom" });
}
