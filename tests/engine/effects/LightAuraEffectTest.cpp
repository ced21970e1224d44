/*
 * Steps a light aura update by update and checks its emission rates, glow colour, counter-rotation
 * and ending. A subclass counts emissions at the virtual call, while the other tests inspect live
 * particles or the aura's own fields. The frame rate is global state, so the test that changes it
 * restores it after each case.
 */
#include "engine/effects/LightAuraEffect.h"

#include "EffectsTestFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"

#include <map>

namespace {

class LightAuraTest : public EffectKindTest { };

// Counts what the aura emits (short-lived sparks may die before they are counted otherwise).
class CountingAura : public LightAuraEffect {
public:
    CountingAura()
        : LightAuraEffect(1.0f)
    {
    }
    // Counting happens before the base call, so a particle counts even if it is gone by the end of
    // the update.
    Particle* emitParticle(int type) override
    {
        ++emitted[type];
        return LightAuraEffect::emitParticle(type);
    }
    std::map<int, int> emitted;
};

TEST_F(LightAuraTest, SparksAndGlowsComeAtTheirIntervalsAtEveryFrameRate)
{
    struct Case {
        int fps, updates, sparks, glows;
    };
    // 60 fps: a spark every second update, a glow every sixth; below 30 fps every update.
    for (const Case& c : { Case { 60, 12, 6, 2 }, Case { 30, 9, 9, 3 }, Case { 20, 6, 6, 3 }, Case { 10, 3, 3, 3 } }) {
        setFrameRate(c.fps);
        CountingAura aura;
        aura.showSparks = true;
        aura.showBeams = false;
        aura.removeWhenFinished = false;
        aura.play(0.0f);
        for (int i = 0; i < c.updates; ++i)
            aura.updateSystem();
        EXPECT_EQ(aura.emitted[LightAuraEffect::spark], c.sparks) << c.fps;
        EXPECT_EQ(aura.emitted[LightAuraEffect::glow], c.glows) << c.fps;
        resetFrameRateForTests();
    }
}

TEST_F(LightAuraTest, AGlowTurnsFromTheSecondaryToThePrimaryColourInAboutTwentyUpdates)
{
    LightAuraEffect aura(1.0f);
    aura.showBeams = false;
    aura.removeWhenFinished = false;
    aura.setSecondaryColor(55, 255, 255, 1.0f);
    aura.play(0.0f);
    Particle* glow = aura.emitParticle(LightAuraEffect::glow);
    EXPECT_EQ(glow->red, 55);
    // Keeps later updates from adding glows while the held one is followed. Red rising by about 10
    // an update from 55 is near 155 after ten, inside the window below.
    aura.showGlows = false;
    for (int i = 0; i < 10; ++i)
        aura.updateSystem();
    EXPECT_GT(glow->red, 120);
    EXPECT_LT(glow->red, 190);
    for (int i = 0; i < 11; ++i)
        aura.updateSystem();
    EXPECT_GE(glow->red, 245);
}

TEST_F(LightAuraTest, TheAuraCancelsItsParentsRotation)
{
    DisplayObject holder;
    holder.setRotation(0, 45, 0);
    auto* aura = new LightAuraEffect(1.0f);
    holder.addChild(aura);
    aura->updateFollow();
    EXPECT_FLOAT_EQ(aura->rotationY, -45.0f);
    EXPECT_EQ(aura->rotationOrder, 1);
}

TEST_F(LightAuraTest, AnUnknownTypeDisappearsOnTheNextUpdateAndAStoppedAuraFinishes)
{
    LightAuraEffect aura(1.0f);
    aura.removeWhenFinished = false;
    aura.play(0.0f);
    EXPECT_EQ(countTypes(aura)[LightAuraEffect::beam], LightAuraEffect::beamCount);
    aura.emitParticle(7);
    aura.updateSystem();
    EXPECT_EQ(countTypes(aura)[7], 0);
    aura.stop();
    // The bound turns an aura that doesn't finish into a failed check instead of an endless loop.
    for (int i = 0; i < 300 && !aura.isFinished(); ++i)
        aura.updateSystem();
    EXPECT_TRUE(aura.isFinished());
}

} // namespace
