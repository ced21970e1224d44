/*
 * Plays a pillar explosion and checks its opening particles, the layout and shading of its light
 * planes, its tube, and its end. The layout tests read the particles right after play, so they see
 * start values. The lifetime test steps the clocked animators and the particle system by hand
 * until the effect reports itself finished, then runs the deletion queue. The scorch test emits
 * its particle directly, without playing the effect.
 */
#include "engine/effects/EnergyPillarExplosion.h"

#include "EffectsTestFixture.h"
#include "engine/display/Tube.h"

#include <vector>

namespace {

class EnergyPillarTest : public EffectKindTest {
public:
    // Keeps the order of the system's particle list, which the tests below rely on when they index
    // planes by number. The pointers belong to the system and must not outlive it.
    static std::vector<Particle*> ofType(ParticleSystem& system, int type)
    {
        std::vector<Particle*> found;
        for (Particle* p = system.firstParticle(); p != nullptr; p = p->next)
            if (p->type == type)
                found.push_back(p);
        return found;
    }
};

TEST_F(EnergyPillarTest, TheStartHoldsTheSwitchedOnPartsWithACoreForEverySpark)
{
    struct Case {
        bool sparks, puffs, glow;
        int expectedSparks, expectedPuffs, expectedGlows;
    };
    for (const Case& c : { Case { true, true, true, 40, 10, 2 }, Case { false, true, false, 0, 10, 0 },
             Case { true, false, true, 40, 0, 2 } }) {
        EnergyPillarExplosion pillar(1.0f);
        pillar.showSparks = c.sparks;
        pillar.showPuffs = c.puffs;
        pillar.showGlow = c.glow;
        pillar.play(0.0f);
        auto counts = countTypes(pillar);
        EXPECT_EQ(counts[EnergyPillarExplosion::spark], c.expectedSparks);
        EXPECT_EQ(counts[EnergyPillarExplosion::puff], c.expectedPuffs);
        EXPECT_EQ(counts[EnergyPillarExplosion::glow], c.expectedGlows);
        // The light planes have no switch in this table, so 20 are expected in every row.
        EXPECT_EQ(counts[EnergyPillarExplosion::lightPlane], 20);
    }
}

TEST_F(EnergyPillarTest, GroundedLightPlanesAreHalfAsWideAndRiseFromTheGround)
{
    struct Case {
        bool grounded;
        float width, y;
    };
    // On the ground the width halves from 10000 to 5000, and y becomes 2500, half of that new
    // width.
    for (const Case& c : { Case { false, 10000.0f, 0.0f }, Case { true, 5000.0f, 2500.0f } }) {
        EnergyPillarExplosion pillar(1.0f);
        pillar.grounded = c.grounded;
        pillar.play(0.0f);
        const auto planes = ofType(pillar, EnergyPillarExplosion::lightPlane);
        ASSERT_EQ(planes.size(), 20u);
        for (const Particle* p : planes) {
            EXPECT_FLOAT_EQ(p->width, c.width);
            EXPECT_FLOAT_EQ(p->y, c.y);
        }
        EXPECT_FLOAT_EQ(planes[0]->height, 100.0f);
        // From 100 at plane 0 to 62 at plane 19 is a drop of 38 over 19 steps, or 2 a plane on
        // average.
        EXPECT_NEAR(planes[19]->height, 62.0f, 1e-3f);
    }
}

TEST_F(EnergyPillarTest, LightPlanesShadeFromThePrimaryToTheSecondaryColour)
{
    EnergyPillarExplosion pillar(1.0f);
    pillar.setPrimaryColor(0, 100, 200, 1.0f);
    pillar.setSecondaryColor(200, 100, 0, 1.0f);
    pillar.play(0.0f);
    const auto planes = ofType(pillar, EnergyPillarExplosion::lightPlane);
    ASSERT_EQ(planes.size(), 20u);
    struct Case {
        std::size_t plane;
        int red, blue;
    };
    // The samples fit a ramp over planes 2 to 12: plane 7 is (7 - 2) / 10 = half way, so red is
    // 100 of 200. Planes outside that span keep the pure colours.
    for (const Case& c :
        { Case { 0, 0, 200 }, Case { 2, 0, 200 }, Case { 7, 100, 100 }, Case { 12, 200, 0 }, Case { 19, 200, 0 } }) {
        EXPECT_EQ(planes[c.plane]->red, c.red) << "plane " << c.plane;
        EXPECT_EQ(planes[c.plane]->blue, c.blue) << "plane " << c.plane;
    }
}

TEST_F(EnergyPillarTest, TheTubeStaysFaintAndTheEffectFinishesOnceEverythingFaded)
{
    // Allocated with new because the deletion queue destroys it at the end; a local object would
    // be destroyed twice.
    auto* pillar = new EnergyPillarExplosion(1.0f);
    WeakPointer<Effect> alive(pillar);
    pillar->play(0.0f);
    ASSERT_NE(pillar->getPillar(), nullptr);
    EXPECT_FLOAT_EQ(pillar->getPillar()->height, 20.0f * 10000.0f);
    float brightest = 0.0f;
    int frame = 0;
    // The limit of 900 frames, 30 seconds at the fixture's rate, keeps an effect that never
    // finishes from hanging the test.
    for (; frame < 900 && !pillar->isFinished(); ++frame) {
        AnimatorObject::updateClockedAnimators();
        pillar->updateSystem();
        brightest = std::max(brightest, pillar->getPillar()->alpha);
    }
    EXPECT_TRUE(pillar->isFinished());
    EXPECT_GT(frame, 30) << "lasts about its duration";
    EXPECT_GT(brightest, 0.0f);
    EXPECT_LE(brightest, EnergyPillarExplosion::peakTubeAlpha + 1e-6f);
    EXPECT_TRUE(alive) << "deleted only by the queue";
    Object::runPendingDeletions();
    EXPECT_FALSE(alive);
}

TEST_F(EnergyPillarTest, AScorchIsBlackAndLiesOnTheGroundWhateverTheEffectsHeight)
{
    for (const float height : { 0.0f, 120.0f }) {
        EnergyPillarExplosion pillar(2.0f);
        pillar.y = height;
        Particle* p = pillar.emitParticle(EnergyPillarExplosion::scorchMark);
        ASSERT_NE(p, nullptr);
        // The particle's y is relative to the effect, so at height 120 it must be -116 to end up
        // at 4.
        EXPECT_FLOAT_EQ(p->y + height, 4.0f);
        EXPECT_EQ(p->red + p->green + p->blue, 0);
    }
}

} // namespace
