/*
 * Checks the large explosion's opening particles, its smoke over time, the smoke shed by
 * fireballs, and its screen flash. Values that depend on age are tested by running the effect's
 * clock to a given second and then reading or emitting a particle. Others are tested by calling
 * emitParticle or leaveSmoke directly, without play. The flash needs a layer supplied through a
 * global hook, which the fixture resets after each test.
 */
#include "engine/effects/MassiveExplosionEffect.h"

#include "EffectsTestFixture.h"
#include "engine/effects/ExplosionRecipes.h"

#include <cmath>

namespace {

// Null stands for having no layer to flash on; the flash test switches between the two cases
// through it.
CameraLayer* flashLayer = nullptr;

class MassiveExplosionTest : public EffectKindTest {
public:
    void TearDown() override
    {
        effectHooks() = EffectHooks {};
        flashLayer = nullptr;
        EffectKindTest::TearDown();
    }
    static int countOf(ParticleSystem& system, int type) { return countTypes(system)[type]; }
    // Runs updates (with the animators) until the effect's clock reaches `seconds`.
    static void runUntil(MassiveExplosionEffect& boom, float seconds)
    {
        // The clock is a sum of float steps and may end a hair below the target; the 1e-3 margin
        // prevents an extra update in that case. A target of 0 runs no update at all.
        while (boom.getElapsed() < seconds - 1e-3f) {
            AnimatorObject::updateClockedAnimators();
            boom.updateSystem();
        }
    }
};

TEST_F(MassiveExplosionTest, TheStartHoldsRisingPuffsFireballsARingAndOnTheGroundTwoScorchMarks)
{
    struct Case {
        bool onGround, fireballs, ringShown;
        int scorches, fireballCount, rings;
    };
    for (const Case& c : { Case { false, true, true, 0, 10, 1 }, Case { true, true, true, 2, 10, 1 },
             Case { false, false, false, 0, 0, 0 } }) {
        MassiveExplosionEffect boom(0, 1.0f);
        boom.onGround = c.onGround;
        boom.showFireballs = c.fireballs;
        boom.showRing = c.ringShown;
        boom.play(0.0f);
        auto counts = countTypes(boom);
        EXPECT_EQ(counts[MassiveExplosionEffect::risingPuff], 10);
        EXPECT_EQ(counts[MassiveExplosionEffect::fireball], c.fireballCount);
        EXPECT_EQ(counts[MassiveExplosionEffect::ring], c.rings);
        EXPECT_EQ(counts[MassiveExplosionEffect::scorchMark], c.scorches);
        // Reads the scale after play, so a change made only for the fireballs and left in place
        // would show here.
        EXPECT_FLOAT_EQ(boom.getEffectScale(), 1.0f) << "the fireballs' larger scale is undone";
    }
}

TEST_F(MassiveExplosionTest, TheSmokeColumnsTargetAlphaFallsFromOneToNothingBySixSeconds)
{
    struct Case {
        float seconds, target;
    };
    MassiveExplosionEffect boom(0, 1.0f);
    boom.removeWhenFinished = false;
    boom.play(0.0f);
    // The targets fit min(1, (6 - t) / 5): 2 s gives 0.8, 5 s gives 0.2, and 6 s would give 0.
    for (const Case& c : { Case { 0.0f, 1.0f }, Case { 1.0f, 1.0f }, Case { 2.0f, 0.8f }, Case { 5.0f, 0.2f } }) {
        runUntil(boom, c.seconds);
        // This extra update emits a fresh smoke particle, which goes to the front of the list, so
        // firstParticle returns the one made at this time.
        boom.updateSystem();
        Particle* newest = boom.firstParticle();
        ASSERT_NE(newest, nullptr);
        ASSERT_EQ(newest->type, MassiveExplosionEffect::smokeColumn) << "drawn first";
        EXPECT_NEAR(newest->userValue1, c.target, 2e-3f) << c.seconds;
    }
}

TEST_F(MassiveExplosionTest, ARisingPuffAtTwoSecondsLiesOnARingOf120TimesTheScaleWithTargetAlphaPointTwo)
{
    MassiveExplosionEffect boom(1, 0.5f);
    boom.removeWhenFinished = false;
    boom.play(0.0f);
    runUntil(boom, 2.0f);
    // Emitted by hand because its radius and target alpha depend on the effect's clock at that
    // moment. The ring's radius is 120 x 0.5 = 60, measured in the x-z plane.
    Particle* puff = boom.emitParticle(MassiveExplosionEffect::risingPuff);
    ASSERT_NE(puff, nullptr);
    EXPECT_NEAR(std::hypot(puff->x, puff->z), 60.0f, 0.05f);
    EXPECT_NEAR(puff->userValue1, 0.2f, 1e-4f);
    EXPECT_EQ(puff->textureFrame, 1) << "kind 1 draws its smoke with the cloud cell";
}

TEST_F(MassiveExplosionTest, LeavingSmokeAddsOneParticleAndTheOldFireballRisesStraightUp)
{
    MassiveExplosionEffect boom(0, 2.0f);
    Particle* ball = boom.emitParticle(MassiveExplosionEffect::fireball);
    ASSERT_NE(ball, nullptr);
    for (int call = 1; call <= 3; ++call) {
        // The old record turns into smoke in place and a new record flies on as the fireball, so
        // each call adds one particle. The caller must go on with the returned pointer, as the
        // loop does.
        Particle* flying = boom.leaveSmoke(ball);
        ASSERT_NE(flying, nullptr);
        EXPECT_EQ(boom.getParticleCount(), 1 + call);
        EXPECT_EQ(ball->type, MassiveExplosionEffect::trailSmoke);
        EXPECT_EQ(ball->rates[ParticleRate::x], 0.0f);
        EXPECT_EQ(ball->rates[ParticleRate::z], 0.0f);
        // The upward speed equals the scale of 2 given to the constructor.
        EXPECT_FLOAT_EQ(ball->rates[ParticleRate::y], 2.0f);
        EXPECT_EQ(flying->type, MassiveExplosionEffect::fireball);
        ball = flying;
    }
}

TEST_F(MassiveExplosionTest, ShrunkenFireballsShedSmokeOnceEachPerUpdateRatherThanWithoutEnd)
{
    MassiveExplosionEffect boom(0, 1.0f);
    boom.showSmokeColumn = false;
    boom.showRing = false;
    boom.removeWhenFinished = false;
    boom.play(0.0f);
    for (Particle* p = boom.firstParticle(); p != nullptr; p = p->next)
        if (p->type == MassiveExplosionEffect::fireball) {
            // Makes each fireball small enough to shed smoke, and the zero rate keeps it from
            // growing back during the update.
            p->scaleX = 0.4f;
            p->rates[ParticleRate::scaleX] = 0.0f;
        }
    const int smokeBefore = countOf(boom, MassiveExplosionEffect::trailSmoke);
    boom.updateSystem();
    // A fireball created by shedding must not shed again in the same update. Ten fireballs
    // therefore stay ten and add exactly ten smoke particles.
    EXPECT_EQ(countOf(boom, MassiveExplosionEffect::fireball), 10);
    EXPECT_EQ(countOf(boom, MassiveExplosionEffect::trailSmoke), smokeBefore + 10);
}

TEST_F(MassiveExplosionTest, TheScreenFlashNeedsATwoDimensionalLayer)
{
    for (const bool withLayer : { false, true }) {
        CameraLayer layer;
        // The layer object exists in both cases, but the hook hands it out only in the second, so
        // the first must leave it without children.
        flashLayer = withLayer ? &layer : nullptr;
        effectHooks().topLayer = [] { return static_cast<Layer*>(flashLayer); };
        MassiveExplosionEffect boom(0, 0.8f);
        boom.flashAlpha = 0.6f;
        boom.play(0.0f);
        const auto& children = layer.childList().get();
        ASSERT_EQ(children.size(), withLayer ? 1u : 0u);
        if (withLayer) {
            EXPECT_FLOAT_EQ(children[0]->alpha, 0.6f);
            // Removes the flash while both the layer and the effect still exist.
            layer.destroyChild(children[0]);
        }
    }
}

} // namespace
