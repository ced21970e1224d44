/*
 * Exercises the shared system for loose particles, where a numbered kind selects the recipe.
 * Single spawns are checked first for colour, velocity and placement, then glow copies, lines and
 * group spawns built on the same kinds. The tests use the effect without calling play, since
 * particles may be added at any time and the system does not finish by itself. Random results are
 * checked against bounds, not exact values.
 */
#include "engine/effects/SingleParticleEffects.h"

#include "EffectsTestFixture.h"
#include "engine/effects/ExplosionRecipes.h"

#include <cmath>
#include <vector>

namespace {

namespace R = ParticleRate;

class SingleParticleEffectsTest : public EffectKindTest { };

// Returns the particles in list order, so that for a line index 2 is the third one spawned.
std::vector<Particle*> particlesOf(const ParticleSystem& system)
{
    std::vector<Particle*> all;
    for (Particle* p = system.firstParticle(); p != nullptr; p = p->next)
        all.push_back(p);
    return all;
}

float horizontalSpeed(const Particle& p)
{
    return std::sqrt(p.rates[R::x] * p.rates[R::x] + p.rates[R::z] * p.rates[R::z]);
}

TEST_F(SingleParticleEffectsTest, AnUncolouredEmberGetsARandomOrange)
{
    SingleParticleEffects loose;
    for (int i = 0; i < 20; ++i) {
        // A red of -1 marks the colour as missing, even though green and blue are 0 here. The
        // colour is random, so 20 spawns are tried against the bounds.
        Particle* p = loose.spawnParticle(0, -1, 0, 0, 10.0f, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_GE(p->red, 183);
        EXPECT_GE(p->green, 91);
        EXPECT_LE(p->green, 153);
        EXPECT_EQ(p->blue, 0);
        EXPECT_GE(p->red - p->green, 90) << "the orange keeps its red lead";
    }
}

TEST_F(SingleParticleEffectsTest, APrimaryColourStandsInForAMissingColour)
{
    SingleParticleEffects loose;
    // The fractional colours show that the values are cut to whole numbers and not rounded: 10.7
    // becomes 10.
    loose.setPrimaryColor(10.7f, 200.2f, 100.0f, 1.0f);
    Particle* p = loose.spawnParticle(5, -1, -1, -1, 10.0f, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(p->red, 10);
    EXPECT_EQ(p->green, 200);
    EXPECT_EQ(p->blue, 100);
}

TEST_F(SingleParticleEffectsTest, KindsWithoutARecipeGetOnlyColourAndVelocity)
{
    SingleParticleEffects loose;
    // The size 50 and the position 7, 8, 9 are passed in but must be left unused, as just a recipe
    // applies them. Colour and velocity are set for kinds without a recipe too.
    for (int kind : { 5, 19, 32 }) {
        Particle* p = loose.spawnParticle(kind, 1, 2, 3, 50.0f, 7, 8, 9, 0.5f, -0.25f, 2.0f);
        EXPECT_EQ(p->width, 0.0f) << kind;
        EXPECT_EQ(p->x, 0.0f) << kind << ": no recipe places it";
        EXPECT_EQ(p->rates[R::x], 0.5f) << kind;
        EXPECT_EQ(p->rates[R::y], -0.25f) << kind;
        EXPECT_EQ(p->rates[R::z], 2.0f) << kind;
        EXPECT_EQ(p->green, 2) << kind;
    }
}

TEST_F(SingleParticleEffectsTest, AGroundMarkIgnoresTheVelocityItIsGiven)
{
    SingleParticleEffects loose;
    // Switched on to show that a ground mark gets no glow copy, which is why the count below stays
    // at 1.
    loose.glowCopies = true;
    Particle* p = loose.spawnParticle(SingleParticleEffects::groundMarkKind, 1, 1, 1, 10.0f, 0, 0, 0, 3, 4, 30.0f);
    EXPECT_EQ(p->rates[R::x], 0.0f);
    EXPECT_EQ(p->rates[R::y], 0.0f);
    EXPECT_EQ(p->rates[R::z], 0.0f);
    EXPECT_EQ(p->rotationZ, 30.0f) << "vz is the mark's turn";
    EXPECT_EQ(loose.getParticleCount(), 1);
}

TEST_F(SingleParticleEffectsTest, GlowCopiesAreMadeOnlyWhenSwitchedOnAndOnlyForGlowingKinds)
{
    const std::vector<int> glowing { 11, 12, 13, 18, 20, 21, 22 };
    for (bool on : { false, true }) {
        SingleParticleEffects loose;
        loose.glowCopies = on;
        // Walking through all kinds also catches a kind that starts to glow without being on the
        // list above.
        for (int kind = 0; kind < SingleParticleEffects::kindCount; ++kind) {
            Particle* p = loose.spawnParticle(kind, 100, 100, 100, 10.0f, 0, 0, 0, 0, 0, 0);
            const bool expected = on && std::find(glowing.begin(), glowing.end(), kind) != glowing.end();
            // The result is null when the switch is off or the kind does not glow, so callers must
            // test it before use.
            Particle* copy = loose.addGlowCopy(p);
            EXPECT_EQ(copy != nullptr, expected) << "kind " << kind << (on ? " on" : " off");
            if (copy != nullptr) {
                EXPECT_EQ(copy->textureFrame, 7);
                EXPECT_GE(copy->red, 180) << "the colour is doubled on a normal blend";
            }
        }
    }
}

TEST_F(SingleParticleEffectsTest, ALineEndsOnceAStepNoLongerMovesForward)
{
    struct Case {
        std::array<float, 3> to;
        float spacing, jitter;
        int fewest, most;
    };
    // A line of 100 with spacing 10 makes 10 particles and not 11, so reaching the far end adds
    // none. With jitter 50 on a spacing of 1, a step may go backwards and end the line at once, or
    // the line may run on, so just the limits can be checked.
    const Case cases[] = {
        { { 0, 0, 0 }, 10.0f, 0.0f, 1, 1 }, // equal ends: one particle
        { { 100, 0, 0 }, 10.0f, 0.0f, 10, 10 },
        { { 100, 0, 0 }, 0.0f, 0.0f, 1, 1 }, // spacing 0 would never advance
        { { 100, 0, 0 }, 1.0f, 50.0f, 1, SingleParticleEffects::maxLineParticles },
    };
    for (const Case& c : cases) {
        SingleParticleEffects loose;
        const int made
            = loose.spawnLine(5, 1, 1, 1, 5.0f, { 0, 0, 0 }, c.to, c.spacing, c.jitter, 0.0f, { 0, 0, 0 }, 1.0f);
        EXPECT_GE(made, c.fewest) << c.spacing << " " << c.jitter;
        EXPECT_LE(made, c.most) << c.spacing << " " << c.jitter;
        // The returned number must match the system's count; kind 5 makes no extra copies that
        // would upset this.
        EXPECT_EQ(loose.getParticleCount(), made);
    }
}

TEST_F(SingleParticleEffectsTest, ADelayedLineShowsItsThirdParticleTwoTenthsLater)
{
    // The frame rate is fixed because the waiting time below is counted in updates of 1/30 s.
    setFrameRate(30.0f);
    SingleParticleEffects loose;
    loose.lineDelay = 0.1f;
    loose.spawnLine(5, 1, 1, 1, 5.0f, { 0, 0, 0 }, { 25, 0, 0 }, 10.0f, 0.0f, 0.0f, { 0, 0, 0 }, 1.0f);
    auto all = particlesOf(loose);
    ASSERT_EQ(all.size(), 3u);
    Particle* third = all[2];
    // The line of 25 units holds three particles, and each waits 0.1 s longer than the one before.
    // The third starts at age -0.2 and counts up to 0.
    EXPECT_NEAR(third->age, -0.2f, 1e-6f);
    EXPECT_LT(third->alpha, 0.0f) << "hidden while it waits";
    EXPECT_GT(all[0]->alpha, 0.0f);
    // Five updates make 0.167 s, still short of 0.2 s; two more make 0.233 s. The test steps over
    // the sixth update, where the age is about 0 and rounding could decide the result.
    for (int i = 0; i < 5; ++i)
        loose.updateSystem();
    EXPECT_LT(third->alpha, 0.0f);
    for (int i = 0; i < 2; ++i)
        loose.updateSystem();
    EXPECT_GT(third->alpha, 0.0f) << "visible after 0.2 s";
}

TEST_F(SingleParticleEffectsTest, GroupSpeedsFallBackToTheSize)
{
    SingleParticleEffects burst;
    // With zero vectors given, the speed comes from the size: 0.3 x 10 limits each axis to 3. The
    // check on the fastest particle below rules out a burst that stands still.
    burst.spawnBurst(5, 40, 1, 1, 1, 10.0f, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, 0.0f, 1.0f);
    float fastest = 0.0f;
    for (Particle* p : particlesOf(burst)) {
        for (int r : { R::x, R::y, R::z }) {
            EXPECT_LE(std::fabs(p->rates[r]), 3.0f + 1e-5f);
            fastest = std::max(fastest, std::fabs(p->rates[r]));
        }
        EXPECT_EQ(p->tag, SingleParticleEffects::dampedTag);
    }
    EXPECT_GT(fastest, 1.0f);

    SingleParticleEffects ring;
    ring.spawnRing(5, 8, 1, 1, 1, 10.0f, { 0, 0, 0 }, -1.0f, 1.0f);
    for (Particle* p : particlesOf(ring)) {
        // A speed of -1 also falls back to the size 10: half of it outwards and a fifth of it
        // upwards, both varied by a tenth.
        EXPECT_NEAR(horizontalSpeed(*p), 5.0f, 0.5f + 1e-4f);
        EXPECT_NEAR(p->rates[R::y], 2.0f, 0.2f + 1e-4f);
    }
}

TEST_F(SingleParticleEffectsTest, AStreakStraightUpPointsUpAndShowsFromEverySide)
{
    SingleParticleEffects loose;
    // A velocity straight up has no horizontal part to take a heading from, so the test makes sure
    // that rotationY does not become NaN.
    Particle* p = loose.spawnParticle(SingleParticleEffects::streakKind, 1, 1, 1, 1.0f, 0, 0, 0, 0, 3.0f, 0);
    ASSERT_EQ(loose.getParticleCount(), 2);
    EXPECT_NEAR(p->rotationZ, 90.0f, 1e-3f);
    EXPECT_FALSE(std::isnan(p->rotationY));
    // The second particle follows the streak in the list and is turned a quarter around x, so that
    // the streak is not seen edge-on.
    Particle* copy = p->next;
    EXPECT_EQ(copy->rotationOrder, 1);
    EXPECT_EQ(copy->rotationX, -90.0f);
    EXPECT_EQ(copy->rates[R::y], 0.0f) << "the copy takes no velocity";
    EXPECT_EQ(p->rates[R::y], 3.0f);
}

TEST_F(SingleParticleEffectsTest, EveryKindLivesAndDiesWithoutTheSynchronisedGenerator)
{
    const auto before = syncedRandomCount();
    SingleParticleEffects loose;
    loose.glowCopies = true;
    loose.wind = { 0.1f, 0.0f, 0.0f };
    for (int kind = 0; kind < SingleParticleEffects::kindCount; ++kind) {
        // Colours of -1 take the random colour path, so its draws are covered by the generator
        // count as well.
        loose.spawnParticle(kind, -1, -1, -1, 20.0f, 0, 0, 0, 0, 0, 0);
        loose.spawnSphereBurst(kind, 3, 50, 60, 70, 10.0f, { 0, 0, 0 }, 1.0f, 2.0f, 5.0f, 0.8f);
        loose.spawnImplode(kind, 3, 50, 60, 70, 10.0f, { 0, 0, 0 }, { 0, 0, 0 }, { 1, 1, 1 }, 4.0f, 0.8f);
        loose.spawnCluster(kind, 3, 50, 60, 70, 10.0f, 0, 0, 0, 4.0f, 0, 0, 0, 0.8f);
    }
    for (int i = 0; i < 600; ++i)
        loose.updateSystem();
    // Some kinds may still be alive after 600 updates; those that are must hold valid numbers.
    for (Particle* p : particlesOf(loose)) {
        EXPECT_FALSE(std::isnan(p->x)) << "kind " << p->type;
        EXPECT_FALSE(std::isnan(p->alpha)) << "kind " << p->type;
    }
    EXPECT_EQ(syncedRandomCount(), before);
    EXPECT_FALSE(loose.isFinished()) << "the shared system never finishes by itself";
}

} // namespace
