/*
 * Counts the particles an energy explosion emits under several switch settings, and follows one
 * hand-placed piece of debris through a single update. The counting test only plays the effect, so
 * it sees the opening burst before any particle can age. The debris test sets the particle's
 * height and speed itself, which leaves nothing random in the result.
 */
#include "engine/effects/EnergyExplosionEffect.h"

#include "EffectsTestFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"

#include <map>

namespace {

class EnergyExplosionTest : public EffectKindTest { };

TEST_F(EnergyExplosionTest, TheFlagsChooseTheBurst)
{
    struct Case {
        bool bolts, ground;
        int sparks, bolt, scorches;
    };
    for (const Case& c :
        { Case { true, false, 25, 12, 0 }, Case { false, false, 40, 0, 0 }, Case { true, true, 25, 12, 2 } }) {
        EnergyExplosionEffect boom(1.0f);
        boom.boltsEnabled = c.bolts;
        boom.onGround = c.ground;
        boom.play(0.0f);
        // Reading a type that was never emitted adds a zero entry to this local map, so the rows
        // expecting 0 bolts or scorches need no separate lookup.
        std::map<int, int> counts = countTypes(boom);
        EXPECT_EQ(counts[EnergyExplosionEffect::spark], c.sparks) << c.bolts;
        EXPECT_EQ(counts[EnergyExplosionEffect::bolt], c.bolt);
        EXPECT_EQ(counts[EnergyExplosionEffect::scorch], c.scorches);
        EXPECT_EQ(counts[EnergyExplosionEffect::ring], 28);
        EXPECT_EQ(counts[EnergyExplosionEffect::glow], 3);
        EXPECT_EQ(counts[EnergyExplosionEffect::flash], 1);
    }
}

TEST_F(EnergyExplosionTest, GroundDebrisBouncesAtHalfItsSpeedAtThirtyFramesASecond)
{
    EnergyExplosionEffect boom(1.0f);
    boom.onGround = true;
    boom.removeWhenFinished = false;
    boom.sparksEnabled = boom.ringsEnabled = boom.glowEnabled = boom.boltsEnabled = false;
    boom.play(0.0f);
    Particle* d = boom.emitParticle(EnergyExplosionEffect::debris);
    d->y = 0.5f;
    d->rates[4] = -3.0f;
    boom.updateSystem();
    // -3 moved it to -2.5; the rate fell by 1 (gravity at scale 1) to -4, then bounced to +2.
    EXPECT_FLOAT_EQ(d->rates[4], 2.0f);
}

} // namespace
