/*
 * Follows a shockwave from its texture region through its starting particles to its end. The wave
 * is a tube whose scaleX sets the rim length, and updateSystem turns growth of that rim into dust.
 * Some tests set the scale by hand, while the last one lets the animators drive it.
 */
#include "engine/effects/ShockwaveExplosionEffect.h"

#include "EffectsTestFixture.h"
#include "engine/display/Tube.h"
#include "engine/graphics/TextureRegistry.h"

namespace {

class ShockwaveTest : public EffectKindTest { };

TEST_F(ShockwaveTest, TheConstructorRegistersTheBandOfTheSheetTheTubeDrawsWith)
{
    ShockwaveExplosionEffect wave(1.0f);
    const TextureRegion* region = findTextureRegion(ShockwaveExplosionEffect::tubeRegion);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->textureFileName, "explosionParticles.pvr");
    EXPECT_EQ(region->x, 128);
    EXPECT_EQ(region->y, 128);
    EXPECT_FLOAT_EQ(region->width, 384.0f);
    EXPECT_FLOAT_EQ(region->height, 256.0f);
}

TEST_F(ShockwaveTest, RimDustFollowsTheNewRimLengthAtMostEightPerUpdateAndNoneOnTheFirstGrowth)
{
    struct Case {
        float firstScale, secondScale;
        int expected;
    };
    // Scale s = 1: one dust per 5 units of rim; the rim is 2 x 200 x scale x pi long.
    for (const Case& c :
        { Case { 0.1f, 0.1f, 0 }, Case { 0.1f, 0.11f, 2 }, Case { 0.1f, 0.5f, 8 }, Case { 0.1f, 0.1001f, 0 } }) {
        ShockwaveExplosionEffect wave(1.0f);
        wave.sparksEnabled = wave.ringsEnabled = false;
        wave.play(0.0f);
        // The count at the start is the baseline, so the checks measure just the dust that the two
        // updates add.
        const int start = countTypes(wave)[ShockwaveExplosionEffect::rimDust];
        wave.getTube()->scaleX = c.firstScale;
        // A scale of 0.1 is already a rim of about 126 units, enough for 25 dusts, yet the first
        // update must add none.
        wave.updateSystem();
        EXPECT_EQ(countTypes(wave)[ShockwaveExplosionEffect::rimDust], start) << "the first growth throws nothing";
        // Going from 0.1 to 0.11 adds 2 x 200 x 0.01 x pi = 12.6 units of rim, which makes 2 whole
        // dusts. Going to 0.5 adds about 503 units, worth 100 dusts, and is cut to 8.
        wave.getTube()->scaleX = c.secondScale;
        wave.updateSystem();
        EXPECT_EQ(countTypes(wave)[ShockwaveExplosionEffect::rimDust], start + c.expected) << c.secondScale;
    }
}

TEST_F(ShockwaveTest, TheStartHoldsSparksRingsAndOneGlowDiscAndThePrimaryColourTintsTheTube)
{
    ShockwaveExplosionEffect wave(1.0f);
    wave.setPrimaryColor(10, 20, 30, 1.0f);
    wave.play(0.0f);
    auto counts = countTypes(wave);
    EXPECT_EQ(counts[ShockwaveExplosionEffect::spark], 20);
    EXPECT_EQ(counts[ShockwaveExplosionEffect::ring], 10);
    EXPECT_EQ(counts[ShockwaveExplosionEffect::glowDisc], 1);
    EXPECT_FLOAT_EQ(wave.getTube()->height, 30.0f);
    EXPECT_FLOAT_EQ(wave.getRadius(), 200.0f * 0.1f);
}

TEST_F(ShockwaveTest, TheWaveWidensToTheEffectScaleThenFinishesOnceFaded)
{
    auto* wave = new ShockwaveExplosionEffect(1.5f);
    WeakPointer<Effect> alive(wave);
    wave->play(0.0f);
    float widest = 0.0f;
    int frame = 0;
    // The limit of 900 frames makes a wave that never finishes fail the check below instead of
    // hanging the test.
    for (; frame < 900 && !wave->isFinished(); ++frame) {
        AnimatorObject::updateClockedAnimators();
        wave->updateSystem();
        widest = std::max(widest, wave->getTube()->scaleX);
    }
    EXPECT_TRUE(wave->isFinished());
    EXPECT_GE(frame, 36) << "takes its duration";
    EXPECT_NEAR(widest, 1.5f, 1e-3f);
    Object::runPendingDeletions();
    EXPECT_FALSE(alive);
}

} // namespace
