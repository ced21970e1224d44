#include "engine/effects/EnergyExplosionEffect.h"

#include "EffectsTestFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"

#include <map>

namespace {

class EnergyExplosionTest : public EffectsTest {
public:
    void SetUp() override
    {
        EffectsTest::SetUp();
        Effect::resetForTests();
    }
    void TearDown() override
    {
        Object::runPendingDeletions();
        Effect::resetForTests();
        EffectsTest::TearDown();
    }
    static std::map<int, int> countTypes(ParticleSystem& system)
    {
        std::map<int, int> counts;
        for (Particle* p = system.firstParticle(); p != nullptr; p = p->next)
            ++counts[p->type];
        return counts;
    }
};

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

TEST_F(EnergyExplosionTest, ABurstFinishesOnceEmptyAndTouchesOnlyTheCosmeticGenerator)
{
    const std::int32_t before = syncedRandomCount();
    auto* boom = new EnergyExplosionEffect(0.8f);
    WeakPointer<Effect> alive(boom);
    boom->onGround = true;
    boom->play(0.0f);
    for (int i = 0; i < 900 && !boom->isFinished(); ++i)
        boom->updateSystem();
    EXPECT_TRUE(boom->isFinished());
    Object::runPendingDeletions();
    EXPECT_FALSE(alive);
    EXPECT_EQ(syncedRandomCount(), before);
}

} // namespace
