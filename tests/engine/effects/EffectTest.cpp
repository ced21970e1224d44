#include "EffectsTestFixture.h"
#include "engine/core/Event.h"
#include "engine/core/Functor.h"

namespace {

int finishedEvents = 0;
void countFinished(Event* /*event*/)
{
    ++finishedEvents;
}

TEST_F(EffectsTest, AnEffectBeginsAfterItsDelayStopsWhenAskedAndFinishesOnceWhenEmpty)
{
    finishedEvents = 0;
    Effect effect;
    effect.addEventListener(Effect::EFFECT_FINISHED, Functor(&countFinished));
    effect.startDelay = 0.1f;
    effect.play();
    EXPECT_FALSE(effect.isActive() && effect.isStopping());
    effect.newParticle();
    effect.stopAfter(0.2f);
    for (int frame = 0; frame < 3; ++frame)
        effect.updateSystem();
    EXPECT_FALSE(effect.isStopping());
    for (int frame = 0; frame < 6; ++frame)
        effect.updateSystem();
    EXPECT_TRUE(effect.isStopping());
    EXPECT_FALSE(effect.isFinished()) << "a particle is still alive";
    effect.firstParticle()->dead = 1;
    effect.updateSystem();
    effect.updateSystem();
    EXPECT_TRUE(effect.isFinished());
    effect.finish();
    EXPECT_EQ(finishedEvents, 1);
}

TEST_F(EffectsTest, AZeroSpeedStopsTheEffectsClockAndRatesPerSecond)
{
    Effect effect;
    effect.integrationMode = ParticleIntegration::perSecond;
    effect.play();
    Particle* p = effect.newParticle();
    p->rates[3] = 30.0f;
    effect.setTimeScaleOfEffect(0.0f);
    effect.updateSystem();
    EXPECT_EQ(effect.getTimeStep(), 0.0f);
    EXPECT_EQ(p->x, 0.0f);
    effect.setTimeScaleOfEffect(1.0f);
    effect.updateSystem();
    EXPECT_FLOAT_EQ(p->x, 1.0f);
}

} // namespace
