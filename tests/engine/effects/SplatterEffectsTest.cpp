/*
 * Follows drops of liquid from spraying through falling to landing, where they leave stains,
 * splashes or decals. The splatter effect holds the settings for the next drop, such as position,
 * velocity and size factor, and the blood effect adds blots and timed bursts on top. Landing is
 * decided in updateSystem, so the tests emit drops and then step frames. Decal creation can be
 * replaced through a global hook, which the fixture clears around each test.
 */
#include "engine/effects/SplatterEffects.h"

#include "EffectsTestFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/display/Sprite.h"
#include "engine/effects/BloodEffects.h"

#include <cmath>
#include <map>

namespace {

class SplatterTest : public EffectKindTest {
public:
    // The hook is shared by all splatter effects, so it is cleared before the test as well as
    // after it. Without a hook, the effect makes its own decal sprites.
    void SetUp() override
    {
        EffectKindTest::SetUp();
        SplatterEffects::decalHook() = nullptr;
    }
    void TearDown() override
    {
        // A test may install a lambda that refers to its own local counter. It has to be removed
        // before another test can call it, since the counter is gone by then.
        SplatterEffects::decalHook() = nullptr;
        EffectKindTest::TearDown();
    }
    // Steps the effect alone. Animators and pending deletions do not run here, so tests that need
    // them have their own loop.
    static void frames(Effect& effect, int count)
    {
        for (int i = 0; i < count; ++i)
            effect.updateSystem();
    }
};

TEST_F(SplatterTest, ALandingDropLeavesOneStainOneSplashAndFourDroplets)
{
    SplatterEffects splatter;
    splatter.splashAt(0, 5, 0, 2.0f, 200, 10, 10);
    // The loop stops in the frame in which the stain appears, so the splash and droplets are
    // counted while they are fresh. The limit of 120 frames ends it if the drop never lands.
    for (int frame = 0; frame < 120 && countTypes(splatter)[SplatterEffects::groundStain] == 0; ++frame)
        splatter.updateSystem();
    std::map<int, int> counts = countTypes(splatter);
    EXPECT_EQ(counts[SplatterEffects::fallingDrop], 0) << "the landed drop is dead";
    EXPECT_EQ(counts[SplatterEffects::groundStain], 1);
    EXPECT_EQ(counts[SplatterEffects::splash], 1);
    EXPECT_EQ(counts[SplatterEffects::droplet], 4);
    for (Particle* p = splatter.firstParticle(); p != nullptr; p = p->next) {
        EXPECT_GE(p->red, 144) << "0.85 of 0.85 of 200 at least (the landing varies the drop's colour again)";
        EXPECT_LE(p->red, 200);
    }
}

TEST_F(SplatterTest, LandingDependsOnTheGroundTestDecalsAndTheDropType)
{
    struct Case {
        bool groundStains;
        bool decals;
        int type;
        int stains;
        int decalsMade;
        bool dropAlive;
    };
    // A landing drop leaves either a stain or a decal, not both. Without the ground test or decals
    // it falls on and stays alive. A droplet dies on landing but leaves no mark, which keeps
    // droplets from producing more of themselves.
    const Case cases[] = {
        { true, false, SplatterEffects::fallingDrop, 1, 0, false },
        { false, false, SplatterEffects::fallingDrop, 0, 0, true },
        { true, true, SplatterEffects::fallingDrop, 0, 1, false },
        { true, false, SplatterEffects::droplet, 0, 0, false },
    };
    for (const Case& c : cases) {
        SplatterEffects splatter;
        int decals = 0;
        SplatterEffects::decalHook() = [&decals](SplatterEffects&, const SplatterDecal& d) {
            ++decals;
            // The drop lands near height 0, but its decal is placed at height 1, above the ground.
            EXPECT_EQ(d.position[1], 1.0f);
        };
        splatter.groundStainsEnabled = c.groundStains;
        splatter.decalsEnabled = c.decals;
        splatter.setSplat(100, 100, 100, 0, 0.5f, 0, 0, 0, 0, 2.0f);
        Particle* drop = splatter.emitSplat(c.type, nullptr);
        ASSERT_NE(drop, nullptr);
        // Replaces the vertical rate, so that a drop starting at height 0.5 reaches the ground
        // within the three frames below.
        drop->rates[4] = -1.0f;
        frames(splatter, 3);
        std::map<int, int> counts = countTypes(splatter);
        EXPECT_EQ(counts[SplatterEffects::groundStain], c.stains) << c.type << c.groundStains << c.decals;
        EXPECT_EQ(decals, c.decalsMade);
        // The first drop type must be gone after landing, and exactly one must remain where it
        // keeps falling.
        EXPECT_EQ(counts[c.type] == 1, c.dropAlive);
        if (c.dropAlive) {
            EXPECT_LT(splatter.firstParticle()->y, 0.0f) << "it keeps falling below the ground";
        }
    }
}

TEST_F(SplatterTest, AZeroDirectionSpraysTheUndirectedWayAndScaledSprayRestoresTheFactor)
{
    SplatterEffects splatter;
    // The three zeros after the position are the direction. A zero vector cannot be scaled to
    // length 1, so the spray must use the undirected rule and leave splatVelocity at zero.
    splatter.sprayDirected(3, 0, 2, 0, 0, 0, 0, 5.0f, 2.0f, 50, 50, 50);
    EXPECT_EQ(splatter.splatVelocity, (std::array<float, 3> { 0, 0, 0 }));
    for (Particle* p = splatter.firstParticle(); p != nullptr; p = p->next)
        EXPECT_GT(p->rates[4], 0.0f) << "the undirected rule throws up";
    // A value other than the default 1 shows that the scaled spray puts back what it found and
    // does not just reset the factor.
    splatter.sizeFactor = 1.5f;
    splatter.sprayAtScaled(2, 0, 2, 0, 2.0f, 50, 50, 50, 4.0f);
    EXPECT_EQ(splatter.sizeFactor, 1.5f);
}

TEST_F(SplatterTest, ASizeOfZeroOrLessThrowsDropsWithFiniteVelocities)
{
    // Speeds that depend on the size could become infinite or NaN at 0 or below, so all three ways
    // of throwing drops are tried.
    for (float size : { 0.0f, -3.0f }) {
        SplatterEffects splatter;
        splatter.sprayAt(4, 0, 2, 0, size, 10, 10, 10);
        splatter.sprayDirected(2, 0, 2, 0, 1, 0, 0, 5.0f, size, 10, 10, 10);
        splatter.splashAt(0, 2, 0, size, 10, 10, 10);
        frames(splatter, 5);
        for (Particle* p = splatter.firstParticle(); p != nullptr; p = p->next)
            for (int v = 3; v < 6; ++v)
                EXPECT_TRUE(std::isfinite(p->rates[v]) && std::isfinite(p->x)) << size;
    }
}

TEST_F(SplatterTest, APausedOrDisabledSplatterFreezesItsParticles)
{
    // Covers both ways to stop: pausing this one effect, and switching effects off globally.
    for (bool pause : { true, false }) {
        SplatterEffects splatter;
        splatter.splashAt(0, 5, 0, 2.0f, 10, 10, 10);
        if (pause)
            splatter.pause();
        else
            disableEffects(true, false);
        // A copy by value is needed here; a pointer would show the same particle after the updates
        // and the comparison would always hold.
        const Particle before = *splatter.firstParticle();
        frames(splatter, 10);
        EXPECT_EQ(splatter.firstParticle()->y, before.y);
        EXPECT_EQ(splatter.firstParticle()->age, before.age);
        // The switch is global, so it must be turned back on or the following tests would run
        // frozen.
        enableEffects(true, true);
    }
}

TEST_F(SplatterTest, ABloodBurstComesOnlyAfterHalfASecondOfUpdates)
{
    BloodEffects blood;
    blood.bleed(5, 0, 3, 0, 2.0f, 150, 0, 0, 0.0f, -1.0f);
    EXPECT_EQ(countTypes(blood)[BloodEffects::blot], 1);
    EXPECT_EQ(countTypes(blood)[SplatterEffects::sprayDrop], 0);
    // Sixteen updates are 0.533 s at 30 fps, just past the half second after which a burst is due.
    frames(blood, 16);
    blood.bleed(5, 0, 3, 0, 2.0f, 150, 0, 0, 0.0f, 45.0f);
    // The first bleed of this frame uses up the burst and the wait starts again, so the second
    // adds a blot but no spray.
    blood.bleed(5, 0, 3, 0, 2.0f, 150, 0, 0, 0.0f, -1.0f);
    std::map<int, int> counts = countTypes(blood);
    EXPECT_EQ(counts[BloodEffects::blot], 2) << "the first blot has faded out";
    EXPECT_EQ(counts[SplatterEffects::sprayDrop], 5) << "one burst for two bleeds in one frame";
}

TEST_F(SplatterTest, ABlotTakesItsSizeFromTheCallOrTheScaleAndKeepsAGivenRotation)
{
    struct Case {
        float size, rotation, width;
    };
    // The width is 28 times the size: 2 gives 56. A size of 0 or less falls back to the scale,
    // here 1, and gives 28. Rotation 0 counts as given and must be kept, while -1 leaves the
    // choice to the effect.
    for (const Case& c : { Case { 2.0f, 30.0f, 56.0f }, Case { 0.0f, -1.0f, 28.0f }, Case { -1.0f, 0.0f, 28.0f } }) {
        BloodEffects blood;
        blood.bleed(1, 0, 0, 0, 1.0f, 100, 0, 0, c.size, c.rotation);
        Particle* p = blood.firstParticle();
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->width, c.width) << c.size;
        EXPECT_FLOAT_EQ(p->anchorX, -0.16f * c.width);
        EXPECT_GE(p->textureFrame, 2);
        EXPECT_LE(p->textureFrame, 5);
        if (c.rotation >= 0.0f) {
            EXPECT_EQ(p->rotationZ, c.rotation);
        }
        EXPECT_EQ(blood.sizeFactor, 1.0f);
    }
}

TEST_F(SplatterTest, ABlotGrowsThenFadesAndDiesWhenItsAlphaReachesZero)
{
    BloodEffects blood;
    blood.groundStainsEnabled = false;
    blood.bleed(1, 0, 0, 0, 1.0f, 100, 0, 0, 1.0f, 0.0f);
    // After 8 frames the blot is still growing, with a scale between 1 and 1.3; the 60 frames that
    // follow are enough for its alpha to run out.
    frames(blood, 8);
    ASSERT_NE(blood.firstParticle(), nullptr);
    EXPECT_GT(blood.firstParticle()->scaleX, 1.0f);
    EXPECT_LT(blood.firstParticle()->scaleX, 1.3f);
    frames(blood, 60);
    EXPECT_EQ(countTypes(blood)[BloodEffects::blot], 0);
}

TEST_F(SplatterTest, SplatteringForManyFramesLeavesTheSynchronisedGeneratorAlone)
{
    const std::int32_t before = syncedRandomCount();
    BloodEffects blood;
    // At 30 fps, 90 frames are three seconds, so the loop passes several bursts and not just
    // blots.
    for (int frame = 0; frame < 90; ++frame) {
        blood.bleed(4, 0, 4, 0, 2.0f, 120, 0, 0, 1.0f, -1.0f);
        blood.updateSystem();
    }
    EXPECT_EQ(syncedRandomCount(), before);
}

TEST_F(SplatterTest, ALandingDropLeavesAFlatDecalSpriteThatFadesAndIsDestroyed)
{
    installDisplayTweenHooks();
    SplatterEffects splatter;
    // No hook is set in this test, so landing takes the built-in path, which adds a sprite as a
    // child of the effect.
    splatter.decalsEnabled = true;
    splatter.setSplat(90, 30, 10, 5.0f, 0.5f, -5.0f, 0, 0, 0, 2.0f);
    Particle* drop = splatter.emitSplat(SplatterEffects::fallingDrop, nullptr);
    ASSERT_NE(drop, nullptr);
    drop->rates[4] = -1.0f;
    frames(splatter, 3);
    const auto& children = splatter.childList().get();
    ASSERT_EQ(children.size(), 1u);
    auto* decal = dynamic_cast<Sprite*>(children[0]);
    ASSERT_NE(decal, nullptr);
    EXPECT_FLOAT_EQ(decal->rotationX, 90.0f);
    EXPECT_FLOAT_EQ(decal->y, 1.0f);
    EXPECT_NEAR(decal->x, 5.0f, 0.5f);
    EXPECT_TRUE(decal->ignoreLighting);
    WeakPointer<Sprite> alive(decal);
    // The fade belongs to the animators, so the effect itself is not updated here. The 0.5 s take
    // 15 frames at 30 fps, and the 30 frames leave time for cleanup and deletion.
    for (int frame = 0; frame < 30; ++frame) {
        AnimatorObject::updateClockedAnimators();
        AnimatorObject::cleanupAllAnimators();
        Object::runPendingDeletions();
    }
    EXPECT_FALSE(alive) << "destroyed once faded (0.2 s + 0.3 s)";
    EXPECT_TRUE(splatter.childList().get().empty());
    AnimatorObject::setRemoveTargetHandler(nullptr);
}

} // namespace
