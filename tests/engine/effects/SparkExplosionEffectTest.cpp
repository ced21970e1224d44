/*
 * Checks what a spark explosion contains when it starts, and how its optional sphere fades. Sparks
 * and glows are emitted in pairs, so their particle counts are twice the configured numbers. The
 * sphere is a separate display object driven by animators, and it can disappear while the effect
 * itself lives on.
 */
#include "engine/effects/SparkExplosionEffect.h"

#include "EffectsTestFixture.h"
#include "engine/core/Object.h"
#include "engine/display/Sphere.h"

#include <map>
#include <vector>

namespace {

class SparkExplosionTest : public EffectKindTest { };

TEST_F(SparkExplosionTest, TheBurstHoldsSparksWithCoresRingsGlowPairsAndNoSmokeByDefault)
{
    struct Case {
        bool smoke;
        int glows, sparks, expectedSmoke;
    };
    for (const Case& c : { Case { false, 1, 30, 0 }, Case { true, 3, 10, 4 } }) {
        SparkExplosionEffect boom(1.0f);
        EXPECT_FALSE(boom.smokeEnabled);
        boom.smokeEnabled = c.smoke;
        boom.glowCount = c.glows;
        boom.sparkCount = c.sparks;
        boom.play(0.0f);
        std::map<int, int> counts;
        std::vector<int> ringCells;
        for (Particle* p = boom.firstParticle(); p != nullptr; p = p->next) {
            ++counts[p->type];
            // Rings appear in the list in the order they were emitted, so the index in ringCells
            // is the ring's number.
            if (p->type == SparkExplosionEffect::ring)
                ringCells.push_back(p->textureFrame);
        }
        EXPECT_EQ(counts[SparkExplosionEffect::spark], 2 * c.sparks) << "each spark has a core";
        EXPECT_EQ(counts[SparkExplosionEffect::glow], 2 * c.glows) << "each glow has a copy";
        EXPECT_EQ(counts[SparkExplosionEffect::smoke], c.expectedSmoke);
        ASSERT_EQ(ringCells.size(), 12u);
        // Ring 5 is the last one that uses its own number as its cell; from ring 6 on the cell is
        // 15.
        EXPECT_EQ(ringCells[5], 5) << "ring 5 keeps its cell";
        for (std::size_t i = 6; i < 12; ++i)
            EXPECT_EQ(ringCells[i], 15) << "ring " << i;
    }
}

TEST_F(SparkExplosionTest, ASparkReturnsItsSmallerCoreInTheSecondaryColour)
{
    SparkExplosionEffect boom(1.0f);
    boom.setSecondaryColor(10, 20, 30, 1.0f);
    // The call emits two particles and returns the core, not the spark. The system was empty, so
    // the spark is the first in the list.
    Particle* core = boom.emitParticle(SparkExplosionEffect::spark);
    Particle* sparkItself = boom.firstParticle();
    ASSERT_NE(core, sparkItself);
    EXPECT_FLOAT_EQ(core->width, 0.4f * sparkItself->width);
    EXPECT_EQ(core->red, 10);
    EXPECT_EQ(core->blue, 30);
}

TEST_F(SparkExplosionTest, TheFadingSphereShowsOnlyWhenAskedAndIsDestroyedWhenFaded)
{
    // Fading the sphere ends in its removal through these hooks. The handler is global and is
    // reset at the end, so that later tests do not run with it.
    installDisplayTweenHooks();
    for (const bool wanted : { false, true }) {
        auto* boom = new SparkExplosionEffect(1.0f);
        WeakPointer<Effect> alive(boom);
        boom->sphereEnabled = wanted;
        boom->play(0.0f);
        ASSERT_EQ(boom->getSphere() != nullptr, wanted);
        if (wanted) {
            EXPECT_FLOAT_EQ(boom->getSphere()->alpha, 0.3f);
            EXPECT_NEAR(boom->getSphere()->radius, 150.0f, 10.0f);
        }
        // The order matters: the animators move the fade on, cleanup lets go of finished ones, and
        // the pending deletions then destroy the sphere before the effect updates.
        for (int frame = 0; frame < 30; ++frame) {
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
            Object::runPendingDeletions();
            boom->updateSystem();
        }
        EXPECT_EQ(boom->getSphere(), nullptr) << "gone after its 0.4 s fade";
        EXPECT_TRUE(alive);
        // The effect has outlived its sphere and is still owned by the test, so it is destroyed by
        // hand.
        boom->destroy(true);
        Object::runPendingDeletions();
    }
    AnimatorObject::setRemoveTargetHandler(nullptr);
}

} // namespace
