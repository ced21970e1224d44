/*
 * Checks the explosion's opening particle set, the values given to beams and planes, early
 * stopping, and the full-screen flash. The particle tests call play or emitParticle and then walk
 * the linked particle list. The flash test advances only the animators, because the flash runs on
 * them and not on the effect's own updates. It reaches its layer through a global hook, which the
 * fixture clears after each test.
 */
#include "engine/effects/LightBeamExplosionEffect.h"

#include "EffectsTestFixture.h"
#include "engine/display/Fill.h"

namespace {

// Lets the hook's lambda, which captures nothing, reach a layer that lives on the test's stack.
CameraLayer* flashLayer = nullptr;

class LightBeamExplosionTest : public EffectKindTest {
public:
    void TearDown() override
    {
        // The hook and the pointer are cleared here because the layer they lead to is already
        // destroyed when the test body has returned.
        effectHooks() = EffectHooks {};
        flashLayer = nullptr;
        EffectKindTest::TearDown();
    }
};

TEST_F(LightBeamExplosionTest, TheStartHoldsARingSparksBeamsAndPlanesByItsSwitches)
{
    struct Case {
        bool sparks, beams;
        int total;
    };
    // The ring and 20 planes are always there, which gives 21; sparks add 30 and beams add 10, so
    // both together make 61.
    for (const Case& c :
        { Case { true, true, 61 }, Case { false, true, 31 }, Case { true, false, 51 }, Case { false, false, 21 } }) {
        LightBeamExplosionEffect boom(1.0f);
        boom.showSparks = c.sparks;
        boom.showBeams = c.beams;
        boom.play(0.0f);
        auto counts = countTypes(boom);
        EXPECT_EQ(boom.getParticleCount(), c.total);
        EXPECT_EQ(counts[LightBeamExplosionEffect::ring], 1);
        EXPECT_EQ(counts[LightBeamExplosionEffect::plane], 20);
        EXPECT_EQ(counts[LightBeamExplosionEffect::spark], c.sparks ? 30 : 0);
        EXPECT_EQ(counts[LightBeamExplosionEffect::beam], c.beams ? 10 : 0);
    }
}

TEST_F(LightBeamExplosionTest, ABeamIsSixHundredToSevenHundredFiftyLongAndOneFifthAsWide)
{
    LightBeamExplosionEffect boom(1.0f);
    // The length varies from beam to beam, so many are drawn to test the range. The width must
    // follow the length drawn: 600 gives 120 and 750 gives 150.
    for (int i = 0; i < 50; ++i) {
        Particle* p = boom.emitParticle(LightBeamExplosionEffect::beam);
        EXPECT_GE(p->height, 600.0f);
        EXPECT_LE(p->height, 750.0f);
        EXPECT_FLOAT_EQ(p->width, 0.2f * p->height);
        EXPECT_FLOAT_EQ(p->alpha, 0.0f);
    }
}

TEST_F(LightBeamExplosionTest, TheLastThreePlanesAreFlatGlowsAndTheColourMovesToTheSecondary)
{
    LightBeamExplosionEffect boom(1.0f);
    boom.showSparks = boom.showBeams = false;
    boom.setPrimaryColor(200, 0, 0, 1.0f);
    boom.setSecondaryColor(0, 0, 200, 1.0f);
    boom.play(0.0f);
    std::vector<Particle*> planes;
    for (Particle* p = boom.firstParticle(); p != nullptr; p = p->next)
        if (p->type == LightBeamExplosionEffect::plane)
            planes.push_back(p);
    // Must be an ASSERT, since the checks below index up to planes[19].
    ASSERT_EQ(planes.size(), 20u);
    for (std::size_t i = 0; i < planes.size(); ++i)
        EXPECT_EQ(planes[i]->textureFrame, i >= 17 ? 4 : 7) << i;
    // u = clamp((i - 2) x 0.05, 0, 1): 0 for the first three, 0.5 at i = 12.
    EXPECT_EQ(planes[2]->red, 200);
    EXPECT_EQ(planes[12]->red, 100);
    EXPECT_EQ(planes[12]->blue, 100);
    EXPECT_FLOAT_EQ(planes[19]->anchorY, 0.0f);
}

TEST_F(LightBeamExplosionTest, WithAShortFadeTimeTheBeamsAppearWithinItsFirstPart)
{
    LightBeamExplosionEffect boom(1.0f);
    boom.fadeTime = 0.3f;
    for (int i = 0; i < 100; ++i) {
        Particle* p = boom.emitParticle(LightBeamExplosionEffect::beam);
        // userValue1 is the age at which a beam appears and userValue2 the age at which it starts
        // to fade, so each beam shows before it fades even with this short time.
        EXPECT_LT(p->userValue1, 0.2f);
        EXPECT_GE(p->userValue2, 0.3f);
    }
}

TEST_F(LightBeamExplosionTest, StoppingRemovesTheBeamsNotYetShownAndFadesTheOthersAtOnce)
{
    LightBeamExplosionEffect boom(1.0f);
    boom.showSparks = false;
    boom.play(0.0f);
    for (int frame = 0; frame < 4; ++frame)
        boom.updateSystem();
    // Shown, or showing at the next update (its appear age comes first).
    int kept = 0;
    // Counts what stop must spare. At an age of 0.133 s the limit is about 0.167, so a beam due at
    // 0.16 is kept and one due at 0.19 is not.
    for (Particle* p = boom.firstParticle(); p != nullptr; p = p->next)
        if (p->type == LightBeamExplosionEffect::beam
            && (p->alpha > 0.0f || p->userValue1 <= p->age + 1.0f / 30.0f + 1e-4f))
            ++kept;
    // With all ten beams kept, the removal check after stop would prove nothing.
    ASSERT_LT(kept, 10) << "some beams are still hidden";
    boom.stop();
    for (Particle* p = boom.firstParticle(); p != nullptr; p = p->next)
        if (p->type == LightBeamExplosionEffect::beam) {
            // Before stop these fade ages lay further ahead; a value under 0.1 has already passed
            // after four updates, so the fade can begin at once.
            EXPECT_GE(p->userValue2, 0.0f);
            EXPECT_LT(p->userValue2, 0.1f);
        }
    // The first update after stop drops the hidden beams; the fade rate is checked only after the
    // second.
    boom.updateSystem();
    EXPECT_EQ(countTypes(boom)[LightBeamExplosionEffect::beam], kept);
    boom.updateSystem();
    for (Particle* p = boom.firstParticle(); p != nullptr; p = p->next)
        if (p->type == LightBeamExplosionEffect::beam) {
            EXPECT_LT(p->rates[2], 0.0f) << "every shown beam fades";
        }
    for (int frame = 0; frame < 300 && !boom.isFinished(); ++frame)
        boom.updateSystem();
    EXPECT_TRUE(boom.isFinished());
}

TEST_F(LightBeamExplosionTest, TheFlashStaysHiddenHalfASecondThenShowsAndFades)
{
    installDisplayTweenHooks();
    CameraLayer layer;
    flashLayer = &layer;
    // Must be set before play, which creates the flash and looks up the layer to put it on.
    effectHooks().topLayer = [] { return static_cast<Layer*>(flashLayer); };
    LightBeamExplosionEffect boom(1.0f);
    boom.flashScreen = true;
    boom.setPrimaryColor(0x12, 0x34, 0x56, 1.0f);
    boom.play(0.0f);
    Fill* fill = boom.getFlash();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->getParent(), &layer);
    struct Sample {
        int frame;
        float low, high;
    };
    // 30 frames a second: 0.5 s is frame 15, the fade from 0.55 s over 1.2 s ends near frame 53.
    const std::vector<Sample> samples { { 10, 0.0f, 0.0f }, { 16, 0.8f, 0.8f }, { 30, 0.3f, 0.79f },
        { 50, 0.0f, 0.2f } };
    int frame = 0;
    for (const Sample& s : samples) {
        while (frame < s.frame) {
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
            ++frame;
        }
        ASSERT_NE(boom.getFlash(), nullptr) << s.frame;
        EXPECT_GE(boom.getFlash()->alpha, s.low - 1e-4f) << s.frame;
        EXPECT_LE(boom.getFlash()->alpha, s.high + 1e-4f) << s.frame;
    }
    for (; frame < 70; ++frame) {
        AnimatorObject::updateClockedAnimators();
        AnimatorObject::cleanupAllAnimators();
    }
    // The finished flash is deleted through a queue, so the queue has to run before the effect's
    // pointer is checked.
    Object::runPendingDeletions();
    EXPECT_EQ(boom.getFlash(), nullptr) << "removed when its fade ends";
    AnimatorObject::setRemoveTargetHandler(nullptr);
}

} // namespace
