/*
 * Checks the opening particles, the ring colours and the growing sphere of an energy sphere
 * explosion. The first two tests read the particle list straight after play, where list order
 * stands for ring number. The last one advances animators and particles together, records the
 * sphere's extremes on the way, and then lets the deletion queue destroy the effect.
 */
#include "engine/effects/EnergySphereExplosionEffect.h"

#include "EffectsTestFixture.h"
#include "engine/display/Sphere.h"

#include <vector>

namespace {

class EnergySphereTest : public EffectKindTest { };

TEST_F(EnergySphereTest, TheStartHoldsTheSwitchedOnPartsAndTheFirstFourRingsLieFlatAtTheCentre)
{
    struct Case {
        bool scorch, sparks, glow;
        int scorches, sparkCount, glows;
    };
    for (const Case& c : { Case { false, true, true, 0, 30, 1 }, Case { true, false, false, 2, 0, 0 } }) {
        EnergySphereExplosionEffect ball(1.0f);
        ball.scorchEnabled = c.scorch;
        ball.sparksEnabled = c.sparks;
        ball.glowEnabled = c.glow;
        ball.play(0.0f);
        auto counts = countTypes(ball);
        EXPECT_EQ(counts[EnergySphereExplosionEffect::scorchMark], c.scorches);
        EXPECT_EQ(counts[EnergySphereExplosionEffect::spark], c.sparkCount);
        EXPECT_EQ(counts[EnergySphereExplosionEffect::glow], c.glows);
        std::vector<Particle*> rings;
        for (Particle* p = ball.firstParticle(); p != nullptr; p = p->next)
            if (p->type == EnergySphereExplosionEffect::ring)
                rings.push_back(p);
        ASSERT_EQ(rings.size(), 10u);
        for (std::size_t i = 0; i < rings.size(); ++i) {
            const bool flat = i < 4;
            // Compares both ways: rings 0 to 3 must have billboarding off, and rings 4 to 9 must
            // not.
            EXPECT_EQ(rings[i]->billboardMode == ParticleBillboard::off, flat) << "ring " << i;
            if (flat) {
                // A sum of squares is zero only if x, y and z are all zero, so one comparison
                // covers the whole position.
                EXPECT_EQ(rings[i]->x * rings[i]->x + rings[i]->y * rings[i]->y + rings[i]->z * rings[i]->z, 0.0f);
            }
        }
    }
}

TEST_F(EnergySphereTest, RingsShadeTowardTheSecondaryColourFromTheThirdOn)
{
    EnergySphereExplosionEffect ball(1.0f);
    ball.sparksEnabled = ball.glowEnabled = false;
    ball.setPrimaryColor(0, 0, 0, 0.0f);
    ball.setSecondaryColor(200, 200, 200, 1.0f);
    ball.play(0.0f);
    std::vector<int> reds;
    for (Particle* p = ball.firstParticle(); p != nullptr; p = p->next)
        reds.push_back(p->red);
    // The list is not filtered by type, so this count also proves that only the ten rings were
    // emitted; otherwise the indices below would be off.
    ASSERT_EQ(reds.size(), 10u);
    EXPECT_EQ(reds[2], 0);
    // The blend gains 20 a ring after index 2: (7 - 2) * 20 = 100 here and (9 - 2) * 20 = 140 for
    // the last ring.
    EXPECT_EQ(reds[7], 100);
    EXPECT_EQ(reds[9], 140);
}

TEST_F(EnergySphereTest, TheSphereGrowsBeyondTheEffectScaleStaysTranslucentAndTheEffectFinishes)
{
    for (const bool twoStage : { true, false }) {
        auto* ball = new EnergySphereExplosionEffect(2.0f);
        WeakPointer<Effect> alive(ball);
        ball->twoStage = twoStage;
        ball->play(0.0f);
        float largest = 0.0f, mostOpaque = 0.0f;
        for (int frame = 0; frame < 900 && !ball->isFinished(); ++frame) {
            AnimatorObject::updateClockedAnimators();
            ball->updateSystem();
            largest = std::max(largest, ball->getSphere()->scaleX);
            mostOpaque = std::max(mostOpaque, ball->getSphere()->alpha);
        }
        EXPECT_TRUE(ball->isFinished()) << twoStage;
        // The peak is 1.2 times the effect scale of 2, with or without the second stage.
        EXPECT_NEAR(largest, 2.4f, 1e-3f) << twoStage;
        EXPECT_LE(mostOpaque, 0.3f + 1e-6f) << twoStage;
        // The lower bound matters too: a sphere that stayed invisible would pass the upper one.
        EXPECT_GT(mostOpaque, 0.2f) << twoStage;
        Object::runPendingDeletions();
        EXPECT_FALSE(alive);
    }
}

} // namespace
