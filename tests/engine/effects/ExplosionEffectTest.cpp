/*
 * Tests an explosion from its opening burst through the release of its fire to its end, along with
 * the companion that can carry the fire for it. Fire balls are emitted and later turn to smoke; a
 * linked explosion sends that smoke to its target instead of keeping it. Many tests emit balls
 * directly without playing the effect, so that they can inspect one particle's rates. Where a
 * companion exists, the tests update it and its parent by hand.
 */
#include "engine/effects/ExplosionEffect.h"

#include "EffectsTestFixture.h"
#include "engine/core/Object.h"
#include "engine/display/Sphere.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

class ExplosionEffectTest : public EffectKindTest { };

// Counts the live particles by type, like the fixture's own helper, but accepts a const system.
std::map<int, int> tallyExplosionTypes(const ParticleSystem& system)
{
    std::map<int, int> counts;
    for (Particle* p = system.firstParticle(); p != nullptr; p = p->next)
        ++counts[p->type];
    return counts;
}

TEST_F(ExplosionEffectTest, TheStartBurstFollowsTheFlags)
{
    struct Case {
        int fireCount;
        bool onGround, scorch, embers, ring, flash;
        int scorches, embersMade, rings, cores;
    };
    // Embers come two for each fire ball, so 10 balls give 20, 4 give 8 and none give 0 even with
    // embers on. Scorches need both the ground and their own switch, which is why the second row
    // expects none. The flash switch governs the core only; the flash disc is expected in every
    // row.
    const Case cases[] = {
        { 10, true, true, true, true, true, 2, 20, 1, 1 },
        { 4, false, true, true, true, true, 0, 8, 1, 1 },
        { 10, true, false, false, false, false, 0, 0, 0, 0 },
        { 0, true, true, true, true, true, 2, 0, 1, 1 },
    };
    for (const Case& c : cases) {
        ExplosionEffect boom(ExplosionEffect::fireKind, 1.0f);
        boom.fireCount = c.fireCount;
        boom.onGround = c.onGround;
        boom.scorchEnabled = c.scorch;
        boom.embersEnabled = c.embers;
        boom.ringEnabled = c.ring;
        boom.flashEnabled = c.flash;
        boom.play(0.0f);
        auto counts = tallyExplosionTypes(boom);
        SCOPED_TRACE(c.fireCount);
        EXPECT_EQ(counts[ExplosionEffect::scorchMark], c.scorches);
        EXPECT_EQ(counts[ExplosionEffect::flashDisc], 1);
        EXPECT_EQ(counts[ExplosionEffect::fireBall], c.fireCount);
        EXPECT_EQ(counts[ExplosionEffect::debris], c.fireCount);
        EXPECT_EQ(counts[ExplosionEffect::ember], c.embersMade);
        EXPECT_EQ(counts[ExplosionEffect::groundRing], c.rings);
        EXPECT_EQ(counts[ExplosionEffect::core], c.cores);
        EXPECT_TRUE(boom.hasBegun());
    }
}

TEST_F(ExplosionEffectTest, OnlyTheFirstFireCountBallsGetAVelocityAlsoAfterAReplay)
{
    ExplosionEffect boom(ExplosionEffect::fireKind, 1.0f);
    boom.fireCount = 3;
    boom.onGround = true;
    int moving = 0;
    // Emits two balls more than the fire count. The last two must be left without an upward speed,
    // so exactly three are counted as moving.
    for (int i = 0; i < 5; ++i) {
        Particle* p = boom.emitParticle(ExplosionEffect::fireBall);
        ASSERT_NE(p, nullptr);
        if (p->rates[ParticleRate::y] != 0.0f)
            ++moving;
        // The first ball on the ground is the one sent upwards, at 13 to 16 for a scale of 1.
        if (i == 0) {
            EXPECT_GE(p->rates[ParticleRate::y], 13.0f);
            EXPECT_LE(p->rates[ParticleRate::y], 16.0f);
        }
    }
    EXPECT_EQ(moving, 3);
}

TEST_F(ExplosionEffectTest, TheFanOfLaterBallsTiltsAwayFromTheVertical)
{
    ExplosionEffect boom(ExplosionEffect::fireKind, 2.0f);
    boom.fireCount = 8;
    // Uses up the first ball, which has a launch of its own, so the loop sees only the balls of
    // the fan.
    boom.emitParticle(ExplosionEffect::fireBall);
    for (int i = 1; i < 8; ++i) {
        Particle* p = boom.emitParticle(ExplosionEffect::fireBall);
        const float vx = p->rates[ParticleRate::x], vy = p->rates[ParticleRate::y], vz = p->rates[ParticleRate::z];
        const float speed = std::sqrt(vx * vx + vy * vy + vz * vz);
        // At scale 2 the speed lies between 28 and 40, that is 34 plus or minus 6; the extra 0.01
        // absorbs rounding.
        EXPECT_NEAR(speed, 17.0f * 2.0f, 3.0f * 2.0f + 0.01f) << i;
        // Dividing the upward part by the speed gives the cosine of the angle from the vertical: 0
        // degrees is straight up and 90 is level. The bounds below are 40 and 85 degrees with a
        // tenth of slack.
        const float tilt = std::acos(vy / speed) * 180.0f / 3.14159265f;
        EXPECT_GE(tilt, 39.9f) << i;
        EXPECT_LE(tilt, 85.1f) << i;
    }
}

TEST_F(ExplosionEffectTest, SmokeRisesSlowerWhenTheReleaseTimeIsLong)
{
    struct Case {
        float releaseTime, lowest, highest;
    };
    // A release time of 1 still gives the same range as 0, while 2 halves both ends, so the middle
    // row guards the near side of the limit.
    for (const Case& c : { Case { 0.0f, 0.3f, 0.5f }, Case { 1.0f, 0.3f, 0.5f }, Case { 2.0f, 0.15f, 0.25f } }) {
        ExplosionEffect boom(ExplosionEffect::fireKind, 1.0f);
        boom.releaseTime = c.releaseTime;
        Particle* ball = boom.emitParticle(ExplosionEffect::fireBall);
        Particle* smoke = boom.spawnSmoke(ball);
        ASSERT_NE(smoke, nullptr);
        EXPECT_EQ(smoke->type, ExplosionEffect::smoke);
        EXPECT_GE(smoke->rates[ParticleRate::y], c.lowest - 1e-5f) << c.releaseTime;
        EXPECT_LE(smoke->rates[ParticleRate::y], c.highest + 1e-5f) << c.releaseTime;
        // Fresh smoke holds its opacity; no fade is set when it is spawned.
        EXPECT_EQ(smoke->rates[ParticleRate::alpha], 0.0f);
    }
}

TEST_F(ExplosionEffectTest, AColourStepStopsWithinOneStepOfTheSecondaryColour)
{
    ExplosionEffect boom(ExplosionEffect::fireKind, 1.0f);
    boom.setPrimaryColor(250, 100, 0, 1.0f);
    boom.setSecondaryColor(50, 50, 50, 1.0f);
    boom.fireCount = 1;
    boom.play(0.0f);
    Particle* smoke = boom.spawnSmoke(boom.emitParticle(ExplosionEffect::fireBall));
    ASSERT_NE(smoke, nullptr);
    // Holding the opacity at full keeps the smoke from fading away during the 200 updates, so only
    // the colour changes.
    smoke->rates[ParticleRate::alpha] = 0.0f;
    smoke->alpha = 1.0f;
    for (int i = 0; i < 200; ++i)
        boom.updateParticle(smoke, 0);
    // Steps are 10 % to 16 % of the distance, so the red channel ends within one step.
    EXPECT_LE(std::abs(static_cast<int>(smoke->red) - 50), 33);
    // The red distance is 250 - 50 = 200, so a step is 20 to 32 and the channel may stop up to one
    // step to either side of 50. The allowance of 33 leaves one unit for rounding, and this line
    // rules out a channel that hardly moved.
    EXPECT_LT(smoke->red, 100);
    EXPECT_GE(smoke->red, 50 - 33);
}

TEST_F(ExplosionEffectTest, AnEmptyBurstReleasesAtOnceAndFinishesWhenTheRestFades)
{
    ExplosionEffect boom(ExplosionEffect::fireKind, 1.0f);
    // With no balls there is nothing to wait for, so the first update releases the fire. The
    // companion is switched off to leave this explosion on its own.
    boom.fireCount = 0;
    boom.companionEnabled = false;
    boom.play(0.0f);
    boom.updateSystem();
    EXPECT_FALSE(boom.hasBegun()) << "released in the first update";
    for (int i = 0; i < 900 && !boom.isFinished(); ++i)
        boom.updateSystem();
    EXPECT_TRUE(boom.isFinished());
}

TEST_F(ExplosionEffectTest, AnAdditiveExplosionLetsItsCompanionCarryTheFire)
{
    auto boom = std::make_unique<ExplosionEffect>(ExplosionEffect::fireKind, 1.0f);
    boom->setBlendType(ParticleBlend::additive);
    boom->fireCount = 6;
    boom->play(0.0f);
    // The parent emits nothing itself when played: the companion, its first child, makes the
    // burst, and the parent changes to normal blending to receive the smoke.
    EXPECT_EQ(boom->getParticleCount(), 0);
    EXPECT_TRUE(boom->madeCompanion());
    EXPECT_EQ(boom->getBlendType(), ParticleBlend::normal);
    ASSERT_TRUE(boom->hasChildren());
    auto* companion = dynamic_cast<ExplosionEffect*>(boom->getChildAt(0));
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->getSmokeTarget(), boom.get());
    EXPECT_EQ(tallyExplosionTypes(*companion)[ExplosionEffect::fireBall], 6) << "the fire count is taken over";
    int smokeAtParent = 0;
    for (int i = 0; i < 60; ++i) {
        // The companion is updated first, so smoke it hands over is already in the parent's list
        // when the parent is updated in the same pass.
        companion->updateSystem();
        boom->updateSystem();
        // Keeps the highest count, since smoke may have faded again by the last of the 60 frames.
        smokeAtParent = std::max(smokeAtParent, tallyExplosionTypes(*boom)[ExplosionEffect::smoke]);
        EXPECT_EQ(tallyExplosionTypes(*companion)[ExplosionEffect::smoke], 0) << "the companion keeps no smoke";
    }
    EXPECT_GT(smokeAtParent, 0);
}

TEST_F(ExplosionEffectTest, ACompanionWhoseTargetIsGoneKeepsItsOwnSmoke)
{
    // Held by pointer so that the target can be destroyed while the companion linked to it lives
    // on.
    auto parent = std::make_unique<ExplosionEffect>(ExplosionEffect::fireKind, 1.0f);
    ExplosionEffect companion(ExplosionEffect::fireKind, 1.0f);
    companion.linkTo(parent.get());
    EXPECT_EQ(companion.getSmokeTarget(), parent.get());
    parent.reset();
    // The link clears itself when the target dies, so spawning smoke afterwards falls back to the
    // companion's own particles instead of reaching a deleted object.
    EXPECT_EQ(companion.getSmokeTarget(), nullptr);
    Particle* ball = companion.emitParticle(ExplosionEffect::fireBall);
    EXPECT_NE(companion.spawnSmoke(ball), nullptr);
    companion.releaseFire();
    EXPECT_EQ(tallyExplosionTypes(companion)[ExplosionEffect::fireBall], 0) << "balls turn to smoke on release";
}

TEST_F(ExplosionEffectTest, LinkingTakesTheLookButNotTheTiming)
{
    ExplosionEffect source(ExplosionEffect::energyKind, 1.0f);
    source.setPrimaryColor(109.7f, 255, 240, 1.0f);
    source.fireCount = 3;
    source.onGround = false;
    source.emberSize = 2.0f;
    source.releaseTime = 5.0f;
    source.velocityScale = { 2, 2, 2 };
    source.companionEnabled = false;
    ExplosionEffect linked(ExplosionEffect::energyKind, 1.0f);
    linked.linkTo(&source);
    EXPECT_EQ(linked.fireCount, 3);
    EXPECT_FALSE(linked.onGround);
    EXPECT_EQ(linked.emberSize, 2.0f);
    // The source's release time of 5, its velocity scale of 2 and its disabled companion are not
    // copied; the linked explosion keeps the values it started with.
    EXPECT_EQ(linked.releaseTime, 0.0f);
    EXPECT_EQ(linked.velocityScale[0], 1.0f);
    EXPECT_TRUE(linked.companionEnabled);
    // The colour loses its fraction on the way: 109.7 becomes 109, cut off rather than rounded to
    // 110.
    EXPECT_EQ(linked.primaryColor[0], 109.0f);
    // Linking to null is allowed and just drops the target.
    linked.linkTo(nullptr);
    EXPECT_EQ(linked.getSmokeTarget(), nullptr);
}

TEST_F(ExplosionEffectTest, PlayingForManyFramesLeavesTheSynchronisedGeneratorAlone)
{
    // Taken before either kind is built, so the comparison at the end covers construction, play
    // and 300 updates of both parent and companion.
    const auto before = syncedRandomCount();
    for (int kind : { ExplosionEffect::fireKind, ExplosionEffect::energyKind }) {
        auto boom = std::make_unique<ExplosionEffect>(kind, 1.0f);
        boom->setBlendType(ParticleBlend::additive);
        boom->play(0.0f);
        auto* companion = dynamic_cast<ExplosionEffect*>(boom->getChildAt(0));
        ASSERT_NE(companion, nullptr);
        for (int i = 0; i < 300; ++i) {
            companion->updateSystem();
            boom->updateSystem();
        }
    }
    EXPECT_EQ(syncedRandomCount(), before);
}

} // namespace

namespace {

TEST_F(ExplosionEffectTest, AskingForTheSphereAddsOneSwellingFromATenth)
{
    for (bool wanted : { false, true }) {
        ExplosionEffect boom(ExplosionEffect::fireKind, 1.0f);
        boom.sphereEnabled = wanted;
        boom.setPrimaryColor(200, 100, 0, 1.0f);
        boom.play(0.0f);
        // A null pointer passes through the cast unchanged, and the check for children avoids
        // asking an empty explosion for its first child. A first child of another type would also
        // give null.
        auto* sphere = dynamic_cast<Sphere*>(boom.hasChildren() ? boom.getChildAt(0) : nullptr);
        EXPECT_EQ(sphere != nullptr, wanted);
        if (sphere != nullptr) {
            EXPECT_FLOAT_EQ(sphere->alpha, 0.3f);
            // The sphere is read right after play, before any animator has run, so this is the
            // start of its growth: a tenth of the explosion's scale of 1.
            EXPECT_FLOAT_EQ(sphere->scaleY, 0.1f);
        }
    }
    Object::runPendingDeletions();
    AnimatorObject::resetForTests();
}

} // namespace
