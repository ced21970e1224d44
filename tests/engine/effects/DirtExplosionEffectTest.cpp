#include "engine/effects/DirtExplosionEffect.h"

#include "EffectsTestFixture.h"
#include "engine/core/Object.h"

#include <map>

namespace {

class DirtExplosionTest : public EffectKindTest { };

TEST_F(DirtExplosionTest, TheFlagsChooseTheStartingBurst)
{
    struct Case {
        bool upward, debris, smoke, flash, plumes;
        int puffs, clods, smokes, flashes;
    };
    const Case cases[] = {
        { false, false, false, false, false, 18, 0, 0, 0 },
        { true, false, false, false, false, 24, 0, 0, 0 },
        { false, true, false, false, true, 22, 35, 0, 0 },
        { false, false, false, false, true, 22, 0, 0, 0 },
        { false, true, true, true, false, 18, 25, 10, 1 },
    };
    for (const Case& c : cases) {
        DirtExplosionEffect dirt(1.0f);
        dirt.upward = c.upward;
        dirt.showDebris = c.debris;
        dirt.showSmoke = c.smoke;
        dirt.showFlash = c.flash;
        dirt.showPlumes = c.plumes;
        dirt.play(0.0f);
        std::map<int, int> counts = countTypes(dirt);
        EXPECT_EQ(counts[DirtExplosionEffect::dustPuff], c.puffs) << c.upward << c.debris << c.plumes;
        EXPECT_EQ(counts[DirtExplosionEffect::clod], c.clods) << c.upward << c.debris << c.plumes;
        EXPECT_EQ(counts[DirtExplosionEffect::smoke], c.smokes);
        EXPECT_EQ(counts[DirtExplosionEffect::flash], c.flashes);
    }
}

TEST_F(DirtExplosionTest, SmokeWaitsForItsDelayThenFadesInAndOut)
{
    DirtExplosionEffect dirt(1.0f);
    dirt.showDebris = dirt.showFlash = false;
    dirt.removeWhenFinished = false;
    dirt.play(0.0f);
    Particle* smoke = nullptr;
    for (Particle* p = dirt.firstParticle(); p != nullptr; p = p->next)
        if (p->type == DirtExplosionEffect::smoke)
            smoke = p;
    ASSERT_NE(smoke, nullptr);
    const float delay = smoke->userValue1;
    EXPECT_GE(delay, 0.45f);
    EXPECT_LE(delay, 0.55f);
    for (int frame = 0; frame < 13; ++frame)
        dirt.updateSystem();
    EXPECT_EQ(smoke->alpha, 0.0f) << "still waiting at 0.43 s";
    for (int frame = 0; frame < 4; ++frame)
        dirt.updateSystem();
    EXPECT_GT(smoke->alpha, 0.0f);
    EXPECT_FLOAT_EQ(smoke->rates[2], 0.05f);
    for (int frame = 0; frame < 35; ++frame)
        dirt.updateSystem();
    EXPECT_FLOAT_EQ(smoke->rates[2], -0.05f) << "fading out after 1.65 s";
}

TEST_F(DirtExplosionTest, APrimaryColourAlsoTintsTheSmokeInTheDarkerRange)
{
    DirtExplosionEffect dirt(1.0f);
    dirt.setPrimaryColor(200, 100, 0, 1.0f);
    EXPECT_EQ(dirt.secondaryColor, (std::array<float, 3> { 200, 100, 0 }));
    for (int i = 0; i < 50; ++i) {
        Particle* p = dirt.emitParticle(DirtExplosionEffect::smoke);
        EXPECT_GE(p->red, 119);
        EXPECT_LE(p->red, 180) << "0.6 to 0.9 of 200";
    }
}

TEST_F(DirtExplosionTest, APausedBurstNeitherMovesNorFinishesAndARunningOneFinishesOnce)
{
    auto* dirt = new DirtExplosionEffect(0.5f);
    WeakPointer<Effect> alive(dirt);
    dirt->play(0.0f);
    dirt->pause();
    const float y = dirt->firstParticle()->y;
    for (int frame = 0; frame < 300; ++frame)
        dirt->updateSystem();
    EXPECT_EQ(dirt->firstParticle()->y, y);
    EXPECT_FALSE(dirt->isFinished());
    dirt->play(0.0f);
    for (int frame = 0; frame < 900 && !dirt->isFinished(); ++frame)
        dirt->updateSystem();
    EXPECT_TRUE(dirt->isFinished());
    Object::runPendingDeletions();
    EXPECT_FALSE(alive);
}

} // namespace
