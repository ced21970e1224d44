/*
 * Checks how many particles a pixel burst or implosion emits, how far from the requested point
 * they start, and that their rates stay finite. A second test steps a kept effect, which must not
 * finish, and a played burst, which must finish and then be deleted.
 */
#include "engine/effects/PixelExplosionEffect.h"

#include "EffectsTestFixture.h"
#include "engine/core/Object.h"

#include <cmath>

namespace {

class PixelExplosionTest : public EffectKindTest { };

TEST_F(PixelExplosionTest, AShowerScattersAroundThePointAtLeastBySmallestSpread)
{
    struct Case {
        bool implode;
        float speed, spread;
    };
    for (const Case& c : { Case { false, 0.6f, 0.0f }, Case { false, 1.0f, 2.0f }, Case { true, 1.0f, 0.0f },
             Case { true, 0.0f, 2.0f } }) {
        PixelExplosionEffect pixels(1.0f);
        // With burstCount 0, play adds nothing of its own, so the 25 particles counted below come
        // from the one call under test.
        pixels.burstCount = 0;
        pixels.removeWhenFinished = false;
        pixels.play(0.0f);
        if (c.implode)
            pixels.implodeAt(25, 255, 204, 51, 10, 20, 30, c.speed, c.spread, 3.0f);
        else
            pixels.burstAt(25, 255, 204, 51, 10, 20, 30, c.speed, c.spread, 3.0f);
        ASSERT_EQ(pixels.getParticleCount(), 25);
        // A burst with spread 0 still reaches 0.01. An implosion multiplies the spread by 20 times
        // the speed, so speed 1 with spread 0 gives 0.2, and speed 0 gives 0.
        const float reach = c.implode ? 20.0f * c.speed * std::max(c.spread, 0.01f) : std::max(c.spread, 0.01f);
        bool moved = false;
        for (Particle* p = pixels.firstParticle(); p != nullptr; p = p->next) {
            EXPECT_LE(std::fabs(p->x - 10.0f), reach + 1e-4f);
            EXPECT_EQ(p->width, 3.0f);
            for (int a = 3; a < 6; ++a)
                EXPECT_TRUE(std::isfinite(p->rates[a])) << c.implode << " " << c.speed;
            moved = moved || p->x != 10.0f;
        }
        EXPECT_TRUE(moved || reach == 0.0f) << "spread 0 still scatters";
        if (c.implode && c.speed == 0.0f) {
            for (Particle* p = pixels.firstParticle(); p != nullptr; p = p->next)
                EXPECT_EQ(p->rates[3], 0.0f) << "an implosion at speed 0 stays put";
        }
    }
}

TEST_F(PixelExplosionTest, AKeptPixelEffectNeverFinishesAndAPlayedBurstDoes)
{
    PixelExplosionEffect kept(1.0f);
    kept.burstCount = 0;
    kept.removeWhenFinished = false;
    kept.play(0.0f);
    for (int i = 0; i < 60; ++i)
        kept.updateSystem();
    EXPECT_FALSE(kept.isFinished());

    // Created with new because the finished effect is deleted by runPendingDeletions; until then
    // isFinished can still be read.
    auto* burst = new PixelExplosionEffect(1.0f);
    WeakPointer<Effect> alive(burst);
    burst->play(0.0f);
    EXPECT_EQ(burst->getParticleCount(), 30);
    for (int i = 0; i < 200 && !burst->isFinished(); ++i)
        burst->updateSystem();
    EXPECT_TRUE(burst->isFinished());
    Object::runPendingDeletions();
    EXPECT_FALSE(alive);
}

} // namespace
