/*
 * Fires the different kinds of shot between two points and counts the particles they leave in the
 * system. The tests cover lines too short or degenerate to draw on, the way chains and segments
 * divide their line, and lifetimes of zero or less. The last one runs a long mixed battle, which
 * must fade out completely without drawing from the synchronised random generator. Most tests
 * build a fresh effect per shot, so a particle count belongs to that shot alone.
 */
#include "engine/effects/ShootingEffects.h"

#include "EffectsTestFixture.h"
#include "engine/effects/ExplosionRecipes.h"

#include <functional>
#include <string>
#include <vector>

namespace {

namespace R = ParticleRate;
using Point = ShootingEffects::Point;

class ShootingEffectsTest : public EffectKindTest { };

// Collects the particles in list order, which the tests rely on when they pick one by index. The
// pointers still belong to the system, so a list should be gathered again after an update that may
// remove particles.
std::vector<Particle*> particlesOf(const ParticleSystem& system)
{
    std::vector<Particle*> all;
    for (Particle* p = system.firstParticle(); p != nullptr; p = p->next)
        all.push_back(p);
    return all;
}

TEST_F(ShootingEffectsTest, AShotBetweenCoincidingPointsDrawsNothing)
{
    // Equal end points give a line of length 0, which has no direction. A shot that divided by
    // that length would place its particles at invalid positions, so the expected count is 0 for
    // the whole table.
    const Point at { 5, 6, 7 };
    const std::vector<std::pair<std::string, std::function<void(ShootingEffects&)>>> shots {
        { "muzzle flash", [&](ShootingEffects& e) { e.addMuzzleFlash(255, 0, 0, at, at, 10); } },
        { "tracer", [&](ShootingEffects& e) { e.addTracer(at, at, 0, 0, 5); } },
        { "beam", [&](ShootingEffects& e) { e.addBeam(1, 2, 3, at, at, 5, 1, 0.5f); } },
        { "laser", [&](ShootingEffects& e) { e.addLaser(1, 2, 3, at, at, 5, 1, 0.5f); } },
        { "glow", [&](ShootingEffects& e) { e.addLaserGlow(1, 2, 3, at, at, 5, 1, 0.5f); } },
        { "segment", [&](ShootingEffects& e) { e.addTravellingSegment(1, 2, 3, at, at, -1, 5, 1, 1); } },
        { "chain", [&](ShootingEffects& e) { e.addChain(1, 2, 3, at, at, 5, 1, 1); } },
        { "bolt", [&](ShootingEffects& e) { e.addEnergyBolt(1, 2, 3, 4, 5, 6, 1, at, at, 50, 5); } },
    };
    for (const auto& [name, shoot] : shots) {
        ShootingEffects shots3d(1.0f);
        shoot(shots3d);
        EXPECT_EQ(shots3d.getParticleCount(), 0) << name;
    }
}

TEST_F(ShootingEffectsTest, ShotsThatDoNotFitTheirLineDrawNothing)
{
    struct Case {
        const char* name;
        float distance;
        int expected;
        std::function<void(ShootingEffects&, const Point&)> shoot;
    };
    const Point a { 0, 0, 0 };
    // The end point lies at the given distance along x. Two tracer parts of 80 do not fit on 100
    // units but do on 1000, and a segment of 200 cannot travel along 100. A chain link takes two
    // particles, so four links count as 8. At width 0.001 a line of a million units would want a
    // huge number of links, and maxChainLinks bounds it.
    const Case cases[] = {
        { "tracer too long", 100, 0, [&](ShootingEffects& e, const Point& b) { e.addTracer(a, b, 80, 80, 5); } },
        { "tracer fits", 1000, 2, [&](ShootingEffects& e, const Point& b) { e.addTracer(a, b, 80, 80, 5); } },
        { "segment too long", 100, 0,
            [&](ShootingEffects& e, const Point& b) { e.addTravellingSegment(0, 0, 0, a, b, 200, 5, 1, 1); } },
        { "segment fits", 100, 2,
            [&](ShootingEffects& e, const Point& b) { e.addTravellingSegment(0, 0, 0, a, b, -1, 5, 1, 1); } },
        { "bolt without core", 100, 3,
            [&](ShootingEffects& e, const Point& b) { e.addEnergyBolt(0, 0, 0, 9, 9, 9, 0, a, b, 50, 5); } },
        { "bolt with core", 100, 5,
            [&](ShootingEffects& e, const Point& b) { e.addEnergyBolt(0, 0, 0, 9, 9, 9, 1, a, b, 50, 5); } },
        { "chain of four", 100, 8, [&](ShootingEffects& e, const Point& b) { e.addChain(0, 0, 0, a, b, 10, 1, 1); } },
        { "chain too short for a link", 10, 2,
            [&](ShootingEffects& e, const Point& b) { e.addChain(0, 0, 0, a, b, 10, 1, 1); } },
        { "chain of width 0", 100, 0, [&](ShootingEffects& e, const Point& b) { e.addChain(0, 0, 0, a, b, 0, 1, 1); } },
        { "chain of negative width", 100, 0,
            [&](ShootingEffects& e, const Point& b) { e.addChain(0, 0, 0, a, b, -3, 1, 1); } },
        { "chain of hair links", 1e6f, 2 * ShootingEffects::maxChainLinks,
            [&](ShootingEffects& e, const Point& b) { e.addChain(0, 0, 0, a, b, 1e-3f, 1, 1); } },
    };
    for (const Case& c : cases) {
        ShootingEffects shots(1.0f);
        c.shoot(shots, { c.distance, 0, 0 });
        EXPECT_EQ(shots.getParticleCount(), c.expected) << c.name;
    }
}

TEST_F(ShootingEffectsTest, ChainLinksDivideTheLineEvenly)
{
    ShootingEffects shots(1.0f);
    shots.addChain(0, 0, 0, { 0, 0, 0 }, { 10, 0, 0 }, 10, 1, 1);
    for (Particle* p : particlesOf(shots))
        EXPECT_FLOAT_EQ(p->width, 10.0f) << "a too-short chain is one link of the full length";
    ShootingEffects four(1.0f);
    // The line runs along z, so the position of a link can be read from z alone.
    four.addChain(0, 0, 0, { 0, 0, 0 }, { 0, 0, 100 }, 10, 1, 1);
    auto links = particlesOf(four);
    ASSERT_EQ(links.size(), 8u);
    EXPECT_FLOAT_EQ(links[0]->width, 25.0f);
    // Links come in pairs of particles, so index 6 is the first particle of the fourth link, which
    // starts at 3 x 25 = 75.
    EXPECT_FLOAT_EQ(links[6]->z, 75.0f);
}

TEST_F(ShootingEffectsTest, ANegativeSegmentLengthMeansATenthOfTheLine)
{
    ShootingEffects shots(1.0f);
    // A length of -1 on a line of 200 units stands for 20. The bounds of 16 and 24 allow the
    // random variation of a fifth either way.
    shots.addTravellingSegment(0, 0, 0, { 0, 0, 0 }, { 0, 200, 0 }, -1, 5, 1, 1);
    auto all = particlesOf(shots);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_GE(all[0]->userValue2, 16.0f - 1e-4f);
    EXPECT_LE(all[0]->userValue2, 24.0f + 1e-4f);
    EXPECT_NEAR(all[0]->rotationZ, 90.0f, 1e-3f) << "pitch of a line straight up";
}

TEST_F(ShootingEffectsTest, ShortLivedShotsDieAfterOneStep)
{
    struct Case {
        const char* name;
        std::function<void(ShootingEffects&)> shoot;
    };
    const Point a { 0, 0, 0 }, b { 100, 0, 0 };
    const Case cases[] = {
        { "beam of duration 0", [&](ShootingEffects& e) { e.addBeam(9, 9, 9, a, b, 5, 0.8f, 0.0f); } },
        { "segment of lifetime 0", [&](ShootingEffects& e) { e.addTravellingSegment(9, 9, 9, a, b, 10, 5, 1, 0); } },
        { "segment of negative lifetime",
            [&](ShootingEffects& e) { e.addTravellingSegment(9, 9, 9, a, b, 10, 5, 1, -2); } },
    };
    for (const Case& c : cases) {
        ShootingEffects shots(1.0f);
        c.shoot(shots);
        // Even with a lifetime of zero or less, the two particles must exist until the first
        // update, so that the shot is visible at all. A negative lifetime must behave like zero
        // and not leave particles behind.
        ASSERT_EQ(shots.getParticleCount(), 2) << c.name;
        shots.updateSystem();
        EXPECT_EQ(shots.getParticleCount(), 0) << c.name;
    }
}

TEST_F(ShootingEffectsTest, AFlameHoldsItsPeakThenFadesByThePeak)
{
    ShootingEffects shots(1.0f);
    shots.flashTime = 1.0f;
    Particle* p = shots.emitParticle(ShootingEffects::flame);
    // userValue1 holds the peak alpha of the flame. It is set by hand so that the expected values
    // do not depend on a random peak.
    p->userValue1 = 0.5f;
    float lastAlpha = 0.0f;
    // Three steps at 30 fps bring the age to 0.1 s, still before the 0.13 s at which the fade
    // begins, so alpha must have reached the peak and stayed there.
    for (int i = 0; i < 3; ++i) {
        shots.updateParticle(p, 0);
        EXPECT_LE(p->alpha, 0.5f);
        lastAlpha = p->alpha;
    }
    EXPECT_FLOAT_EQ(lastAlpha, 0.5f);
    shots.updateParticle(p, 0);
    EXPECT_GE(p->age, 0.13f) << "the fourth step at 30 fps passes 0.13 s";
    // The alpha rate scales with the peak: 0.3 x 0.5 gives the 0.15 lost here. The shrink rate is
    // set in the same step.
    EXPECT_FLOAT_EQ(p->rates[R::alpha], -0.15f);
    EXPECT_FLOAT_EQ(p->rates[R::scaleX], -0.1f * 0.8f);
}

TEST_F(ShootingEffectsTest, ABattleOfShotsLeavesTheSynchronisedGeneratorAlone)
{
    // The count moves with each draw from the synchronised generator, so an equal count at the end
    // shows that no shot took a number from it.
    const auto before = syncedRandomCount();
    ShootingEffects shots(1.0f);
    const Point a { 0, 10, 0 }, b { 300, 40, -200 };
    for (int i = 0; i < 20; ++i) {
        shots.addMuzzleFlash(255, 200, 100, a, b, 20);
        shots.addTracer(a, b, 0, 0, 6);
        shots.addBeam(10, 20, 30, a, b, 4, 1, 0.3f);
        shots.addLaser(10, 20, 30, a, b, 4, 1, 0.3f);
        shots.addLaserGlow(10, 20, 30, a, b, 4, 1, 0.3f);
        shots.addTravellingSegment(10, 20, 30, a, b, -1, 4, 1, 0.5f);
        shots.addChain(10, 20, 30, a, b, 8, 1, 0.3f);
        shots.addEnergyBolt(0, 0, 255, 255, 255, 255, 1, a, b, 100, 10);
        shots.updateSystem();
    }
    // No new shots are added here, so a particle left after these 600 updates would be one that
    // never dies.
    for (int i = 0; i < 600; ++i)
        shots.updateSystem();
    EXPECT_EQ(shots.getParticleCount(), 0) << "every shot fades";
    EXPECT_EQ(syncedRandomCount(), before);
}

} // namespace
