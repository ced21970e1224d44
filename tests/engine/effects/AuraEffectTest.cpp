/*
 * Drives AuraEffect by hand, one updateSystem call per frame, and looks at its named aura records
 * and at the particles they emit. A particle carries the id of its aura as its tag, which is how a
 * test tells whose it is and whether it has been released. Energy rings take another path: they
 * are child tubes moved by the global animators, so their test steps those instead. The remaining
 * tests cover reference counts, life times, id wrapping and stopping.
 */
#include "engine/effects/AuraEffect.h"

#include "EffectsTestFixture.h"
#include "engine/core/Easing.h"
#include "engine/display/Tube.h"
#include "engine/effects/ExplosionRecipes.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class AuraEffectTest : public EffectKindTest { };

// Walks the system's linked list of live particles, so an empty system gives 0.
int tagged(const ParticleSystem& system, int tag)
{
    int n = 0;
    for (Particle* p = system.firstParticle(); p != nullptr; p = p->next)
        n += p->tag == tag ? 1 : 0;
    return n;
}

TEST_F(AuraEffectTest, AddingAnExistingNameCountsAReferenceOrMergesLifeTimes)
{
    struct Case {
        float first, second, expectedLife;
        int expectedRefs;
    };
    // A life time of 0 or below means permanent. References are counted only when both adds are
    // permanent; the mixed and timed cases keep a single reference and settle on one life time.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 2 }, // two permanent adds: two references
        { 2.0f, 5.0f, 5.0f, 1 }, // a longer life extends
        { 5.0f, 2.0f, 5.0f, 1 }, { 2.0f, 0.0f, 0.0f, 1 }, // a permanent add over a timed aura makes it permanent
        { -1.0f, 3.0f, -1.0f, 1 }, // a timed add over a permanent aura changes nothing
    };
    for (const Case& c : cases) {
        AuraEffect aura(1.0f);
        aura.addAura("buff", 0, 10, 20, 30, 1.0f, c.first, -1.0f, 0.0f);
        AuraEffect::Aura* record = aura.addAura("buff", 0, 10, 20, 30, 1.0f, c.second, -1.0f, 0.0f);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(aura.getAuraCount(), 1);
        EXPECT_FLOAT_EQ(record->lifeTime, c.expectedLife) << c.first << " then " << c.second;
        EXPECT_EQ(record->refCount, c.expectedRefs) << c.first << " then " << c.second;
    }
}

TEST_F(AuraEffectTest, EveryReferenceNeedsItsOwnRemoval)
{
    AuraEffect aura(1.0f);
    aura.addAura("shield", 22, 1, 2, 3, 1.0f, 0.0f, -1.0f, 0.0f);
    aura.addAura("shield", 22, 1, 2, 3, 1.0f, 0.0f, -1.0f, 0.0f);
    aura.removeAura("shield");
    EXPECT_TRUE(aura.hasAura("shield"));
    aura.removeAura("shield");
    EXPECT_FALSE(aura.hasAura("shield"));
    // Removing an unknown name must do nothing, and the count must not fall below 0.
    aura.removeAura("never added");
    EXPECT_EQ(aura.getAuraCount(), 0);
}

TEST_F(AuraEffectTest, ReplacingOrKeepingWithoutReferenceCounts)
{
    for (bool replace : { true, false }) {
        AuraEffect aura(1.0f);
        aura.countAuraRefs = false;
        aura.replaceAuras = replace;
        // The id is copied out because the record itself may be gone after the second add.
        // Replacing gives a new id and type 2, while keeping returns the first record with type 0.
        const int firstId = aura.addAura("a", 0, 1, 1, 1, 1.0f, 0.0f, 0.1f, 0.0f)->id;
        const AuraEffect::Aura* second = aura.addAura("a", 2, 1, 1, 1, 1.0f, 0.0f, 0.1f, 0.0f);
        EXPECT_EQ(second->type, replace ? 2 : 0);
        EXPECT_EQ(second->id == firstId, !replace);
        EXPECT_EQ(second->refCount, 1);
    }
}

TEST_F(AuraEffectTest, TheIdCounterWrapsFromTheTopToTheBottom)
{
    AuraEffect aura(1.0f);
    // The counter is stepped before it is used, so setting it to one below the top makes the next
    // aura take the top id itself.
    aura.setNextAuraId(AuraEffect::lastAuraId - 1);
    EXPECT_EQ(aura.addAura("a", 0, 1, 1, 1, 1, 0, -1, 0)->id, AuraEffect::lastAuraId);
    EXPECT_EQ(aura.addAura("b", 0, 1, 1, 1, 1, 0, -1, 0)->id, AuraEffect::firstAuraId);
    EXPECT_EQ(aura.addAura("c", 0, 1, 1, 1, 1, 0, -1, 0)->id, AuraEffect::firstAuraId + 1);
}

TEST_F(AuraEffectTest, ASingleShotDiscEmitsTwiceOnceAndFadesWhenRemoved)
{
    AuraEffect aura(1.0f);
    aura.play(0.0f);
    const int id = aura.addAura("ring", 4, 200, 100, 50, 1.0f, 0.0f, -1.0f, 0.0f)->id;
    for (int i = 0; i < 30; ++i)
        aura.updateSystem();
    // Thirty updates still leave two particles, so the emission happened once and was not
    // repeated.
    EXPECT_EQ(tagged(aura, id), 2);
    EXPECT_EQ(aura.getParticleCount(), 2);
    aura.removeAura("ring");
    // Removal does not delete the particles. They change to the released tag, stay alive while
    // they fade, and are gone within the next 60 updates.
    EXPECT_EQ(tagged(aura, AuraEffect::releasedTag), 2);
    for (int i = 0; i < 60; ++i)
        aura.updateSystem();
    EXPECT_EQ(aura.getParticleCount(), 0);
}

TEST_F(AuraEffectTest, EnergyRingsAreSpinningTubesThatFadeInAndOutAndAreDestroyed)
{
    // The rings move through display tweens, which need these hooks. The handler is cleared again
    // at the end because it is global.
    installDisplayTweenHooks();
    struct Case {
        int type;
        float radius; // max(w, d), and h too for type 36 (50 x 80 x 50 at scale 1)
        bool raised, narrows;
    };
    for (const Case& c :
        { Case { 36, 80.0f, true, true }, Case { 37, 50.0f, false, true }, Case { 38, 50.0f, false, false } }) {
        AuraEffect aura(1.0f);
        aura.play(0.0f);
        // A null result is expected here although something was made: the ring is added as a child
        // named "energy".
        EXPECT_EQ(aura.emitParticle(c.type), nullptr);
        EXPECT_EQ(aura.getParticleCount(), 0) << "a ring takes no particle";
        auto* ring = dynamic_cast<Tube*>(aura.getChildByName("energy"));
        ASSERT_NE(ring, nullptr) << c.type;
        // The weak pointer turns false when the ring is destroyed, so the loops can notice it
        // without reading a dead object.
        WeakPointer<Tube> alive(ring);
        EXPECT_FLOAT_EQ(ring->upperRadius, c.radius) << c.type;
        // A raised ring sits at half the target's height, 80 / 2 = 40.
        EXPECT_FLOAT_EQ(ring->y, c.raised ? 40.0f : 0.0f) << c.type;
        EXPECT_NEAR(ring->alpha, 0.2f, 1e-4) << c.type;
        if (!c.narrows) {
            EXPECT_GE(ring->scaleX, 0.8f);
            EXPECT_FLOAT_EQ(ring->scaleX, ring->scaleZ);
        }
        float brightest = 0.0f;
        const float spinStart = ring->rotationY;
        // These four frames run no pending deletions, and the plain ring pointer is used in the
        // checks that follow.
        for (int frame = 0; frame < 4; ++frame) {
            brightest = std::max(brightest, ring->alpha);
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
        }
        EXPECT_NE(ring->rotationY, spinStart) << "spinning";
        if (c.narrows)
            EXPECT_LT(ring->scaleX, 1.0f) << c.type;
        else
            EXPECT_GT(ring->y, 0.0f) << "rising";
        // The condition tests the weak pointer before the ring's alpha is read. Deletion is
        // deferred, so runPendingDeletions must run for the ring to disappear, and the limit of 60
        // frames makes a ring that stays alive fail the test.
        for (int frame = 0; frame < 60 && alive; ++frame) {
            brightest = std::max(brightest, ring->alpha);
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
            Object::runPendingDeletions();
        }
        EXPECT_FALSE(alive) << c.type << ": destroyed when its fade ends";
        EXPECT_GT(brightest, 0.8f) << c.type;
    }
    AnimatorObject::setRemoveTargetHandler(nullptr);
}

TEST_F(AuraEffectTest, ADiscSwellsToOnePointOneAndBackWithoutEnd)
{
    fillEasingLookupTables();
    AuraEffect aura(1.0f);
    aura.play(0.0f);
    aura.emitParticle(4);
    Particle* disc = aura.firstParticle();
    ASSERT_NE(disc, nullptr);
    // The disc keeps its swelling time here, from 0.6 up to 0.8. It peaks at this age and is back
    // to scale 1 at twice this age.
    const float period = disc->userValue3;
    ASSERT_GE(period, 0.6f);
    ASSERT_LT(period, 0.8f);
    float top = 0.0f, lowAfterTop = 2.0f;
    bool passedTop = false;
    for (int frame = 0; frame < 90; ++frame) {
        aura.updateSystem();
        // The disc may have left the list during the update, so this comes before its fields are
        // read.
        if (aura.firstParticle() != disc)
            break;
        top = std::max(top, disc->scaleX);
        if (disc->age > period + 0.05f)
            passedTop = true;
        // The minimum is taken only from just after the peak until just past the low point.
        // Otherwise the scale from before the peak could pass for the return to 1.
        if (passedTop && disc->age < 2.0f * period + 0.02f)
            lowAfterTop = std::min(lowAfterTop, disc->scaleX);
        EXPECT_FLOAT_EQ(disc->scaleX, disc->scaleY);
    }
    EXPECT_NEAR(top, 1.1f, 0.005f);
    EXPECT_NEAR(lowAfterTop, 1.0f, 0.01f);
}

TEST_F(AuraEffectTest, GroundParticlesDoubleTheGlowEmission)
{
    for (bool ground : { true, false }) {
        AuraEffect aura(1.0f);
        aura.groundParticles = ground;
        aura.emitParticle(1);
        EXPECT_EQ(aura.getParticleCount(), ground ? 2 : 1);
    }
}

TEST_F(AuraEffectTest, ATimedAuraLeavesAfterItsLifeTimeInEffectTime)
{
    struct Case {
        float timeScale;
        int framesBefore, framesAfter;
    };
    // An update advances the clock by about 1/30, so a life of 2 lasts about 60 updates, or 30 at
    // double speed. The counts 58 + 3 and 28 + 3 lie on both sides of the end and leave room for
    // rounding.
    for (const Case& c : { Case { 1.0f, 58, 3 }, Case { 2.0f, 28, 3 } }) {
        AuraEffect aura(1.0f);
        aura.play(0.0f);
        aura.setTimeScale(c.timeScale);
        aura.addAura("haste", 22, 1, 2, 3, 1.0f, 2.0f, -1.0f, 0.0f);
        for (int i = 0; i < c.framesBefore; ++i)
            aura.updateSystem();
        EXPECT_TRUE(aura.hasAura("haste")) << c.timeScale;
        for (int i = 0; i < c.framesAfter; ++i)
            aura.updateSystem();
        EXPECT_FALSE(aura.hasAura("haste")) << c.timeScale;
    }
}

TEST_F(AuraEffectTest, AnUnknownTypeEmitsNothingVisibleAndStoppingFinishes)
{
    // Effects must not draw from the synchronised random numbers, so the count has to be the same
    // after every type has run.
    const auto before = syncedRandomCount();
    AuraEffect aura(1.0f);
    aura.play(0.0f);
    aura.addAura("odd", 45, 1, 1, 1, 1, 0, 0, 0);
    // A separate name for each type keeps the adds from merging into one aura.
    for (int type = 0; type < AuraEffect::typeCount; ++type)
        aura.addAura("t" + std::to_string(type), type, 50, 100, 150, 1.0f, 0.0f, -1.0f, 0.5f);
    for (int i = 0; i < 120; ++i)
        aura.updateSystem();
    EXPECT_TRUE(aura.hasAura("odd"));
    for (Particle* p = aura.firstParticle(); p != nullptr; p = p->next)
        EXPECT_NE(p->type, 45);
    aura.stop();
    // The limit keeps the loop from running for ever if the effect does not finish.
    for (int i = 0; i < 300 && !aura.isFinished(); ++i)
        aura.updateSystem();
    EXPECT_TRUE(aura.isFinished());
    EXPECT_EQ(syncedRandomCount(), before);
}

} // namespace

namespace {

TEST_F(AuraEffectTest, OrbitingMotesCircleTheirCentre)
{
    struct Case {
        int type;
        float spread;
        bool shrinks;
    };
    for (const Case& c : { Case { 39, 2.0f, false }, Case { 8, 0.0f, true } }) {
        AuraEffect aura(1.0f);
        aura.play(0.0f);
        AuraEffect::Aura* record = aura.addAura("orbit", c.type, 10, 200, 30, 1.0f, 0.0f, 100.0f, c.spread);
        // The interval is 100, so moving the last emission 200 back makes one due in the very next
        // update.
        record->lastEmission = aura.getClock() - 200.0f;
        aura.updateSystem();
        Particle* p = aura.firstParticle();
        ASSERT_NE(p, nullptr) << c.type;
        const float radius = p->userValue3;
        if (c.type == 39) {
            // For type 39 the radius is 0.4 * 50 * 2 = 40, in proportion to the spread.
            EXPECT_FLOAT_EQ(radius, 0.4f * 50.0f * c.spread);
        }
        aura.updateSystem();
        const float dx = p->x - p->userValue1, dz = p->z - p->userValue2;
        // The position is worked out from the radius before it shrinks, so for type 8 the mote
        // lies 0.5 further out than the radius now stored. For type 39 the two agree.
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), p->userValue3 + (c.shrinks ? 0.5f : 0.0f), 1e-3f) << c.type;
        EXPECT_EQ(p->userValue3 < radius, c.shrinks) << c.type;
    }
}

} // namespace
