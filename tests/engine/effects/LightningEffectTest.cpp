/*
 * Checks how a lightning bolt is built by repeated halving, and how it flickers, repeats in a
 * series and follows bound targets. A test sets the fields, calls play and then strike, and reads
 * the particles and pathPoints that result. Depth drives the size: each level doubles the final
 * segments, and the whole bolt is built in three layers. Series and flickers then depend on
 * updateSystem being called frame by frame.
 */
#include "engine/effects/LightningEffect.h"

#include "EffectsTestFixture.h"

#include <cmath>
#include <set>
#include <tuple>

namespace {

class LightningEffectTest : public EffectKindTest {
protected:
    // Builds a bolt along the x axis from the origin. removeWhenFinished is off because the
    // unique_ptr owns the effect and the tests still read it after it has finished.
    static std::unique_ptr<LightningEffect> bolt(float length)
    {
        auto e = std::make_unique<LightningEffect>(0, 0, 0, length, 0, 0, 1.0f);
        e->removeWhenFinished = false;
        return e;
    }
};

TEST_F(LightningEffectTest, ABoltOfDepthFourHas381ParticlesInThreeLayers)
{
    auto e = bolt(200.0f);
    e->play(0.0f);
    e->strike();
    auto counts = countTypes(*e);
    // Depth 4 gives 16 final segments of 7 particles (2 planes and 5 glows) and 15 glows at the
    // splits: 127 a layer, and 381 in three.
    EXPECT_EQ(e->getParticleCount(), 381);
    EXPECT_EQ(counts[LightningEffect::boltPlane], 3 * 32);
    EXPECT_EQ(counts[LightningEffect::glow], 3 * (64 + 16 + 15));
    EXPECT_EQ(e->pathPoints.size(), 17u) << "the start and each final segment's end";
    EXPECT_FLOAT_EQ(e->boltLength, 200.0f);
}

TEST_F(LightningEffectTest, StartAndEndAtTheSamePointMakeNoParticle)
{
    auto e = std::make_unique<LightningEffect>(5, 5, 5, 5, 5, 5, 1.0f);
    e->play(0.0f);
    e->strike();
    EXPECT_EQ(e->getParticleCount(), 0);
}

TEST_F(LightningEffectTest, TheDepthFollowsTheSegmentLengthAndIsCappedAtSeven)
{
    struct Case {
        float length, segment;
        int depth;
    };
    // The depth is the number of halvings that bring the length down to the segment: 80 / 10 = 8 =
    // 2^3 gives 3. Lengths at or below one segment still give 1.
    for (const Case& c : { Case { 80, 10, 3 }, Case { 10, 10, 1 }, Case { 1, 10, 1 }, Case { 160, 10, 4 },
             Case { 100000, 1, LightningEffect::maxDepth } })
        EXPECT_EQ(LightningEffect::depthForLength(c.length, c.segment), c.depth) << c.length << "/" << c.segment;
}

TEST_F(LightningEffectTest, ADeepBoltIsBuiltAtTheCappedDepthWhateverItsSource)
{
    // Depth 7: 128 final segments of 7 particles and 127 split glows, three times.
    constexpr int cappedCount = (128 * 7 + 127) * 3;
    // Three ways to ask for too much depth: the field itself, the series' depth argument, and a
    // tiny segment length. Uncapped, depth 20 would mean over a million final segments and some 25
    // million particles.
    for (const int source : { 0, 1, 2 }) {
        auto e = bolt(5000.0f);
        e->play(0.0f);
        if (source == 0)
            e->depth = 20;
        else if (source == 1)
            e->startStrikeSeries(30, 0.0f, 0.0f);
        else
            e->segmentLength = 0.001f;
        e->strike();
        EXPECT_EQ(e->getParticleCount(), cappedCount) << "source " << source;
    }
}

TEST_F(LightningEffectTest, VerticalModesKeepTheMidpointOnTheirSideOfTheLine)
{
    for (const int mode : { LightningEffect::verticalUp, LightningEffect::verticalDown }) {
        // The midpoint is displaced at random, so one bolt could land on the right side by luck;
        // forty make that unlikely.
        for (int i = 0; i < 40; ++i) {
            auto e = bolt(100.0f);
            e->depth = 1;
            e->displacement = 50.0f;
            e->verticalMode = mode;
            e->play(0.0f);
            e->strike();
            // One split gives start, midpoint and end. Both ends lie at y = 0, so the sign of the
            // midpoint's y tells its side.
            ASSERT_EQ(e->pathPoints.size(), 3u);
            const float y = e->pathPoints[1][1];
            if (mode == LightningEffect::verticalUp)
                EXPECT_GE(y, 0.0f);
            else
                EXPECT_LE(y, 0.0f);
        }
    }
}

TEST_F(LightningEffectTest, TheLayersRunFromThePrimaryToTheSecondaryColourAndGetThinner)
{
    auto e = bolt(100.0f);
    e->depth = 1;
    e->setPrimaryColor(200, 100, 0, 1.0f);
    e->setSecondaryColor(0, 100, 200, 1.0f);
    e->play(0.0f);
    e->strike();
    std::map<std::tuple<int, int, int>, int> colours;
    std::set<float> planeHeights;
    for (Particle* p = e->firstParticle(); p != nullptr; p = p->next) {
        ++colours[{ p->red, p->green, p->blue }];
        if (p->type == LightningEffect::boltPlane)
            planeHeights.insert(p->height);
    }
    // Depth 1 has two final segments of 7 particles and one split glow, 15 in all; the middle
    // layer mixes both colours half and half.
    const int perLayer = 2 * 7 + 1;
    // The inner parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ((colours[{ 200, 100, 0 }]), perLayer);
    EXPECT_EQ((colours[{ 100, 100, 100 }]), perLayer);
    EXPECT_EQ((colours[{ 0, 100, 200 }]), perLayer);
    EXPECT_EQ(planeHeights, (std::set<float> { 10.0f, 8.0f, 6.0f }));
}

TEST_F(LightningEffectTest, FlickersReflashTheBoltAndKeepEveryParticleUntilTheLastFlash)
{
    auto e = bolt(100.0f);
    e->addFlickers(3);
    // The strike itself is the first of the three flashes, so only two delays are queued.
    ASSERT_EQ(e->flickerDelays.size(), 2u);
    for (const float d : e->flickerDelays) {
        EXPECT_GE(d, 0.15f);
        EXPECT_LT(d, 0.35f);
    }
    e->play(0.0f);
    e->strike();
    const int full = e->getParticleCount();
    int flashes = 0;
    for (int frame = 0; frame < 300 && !e->isFinished(); ++frame) {
        const std::size_t queued = e->flickerDelays.size();
        e->updateSystem();
        // A shorter queue after the update means that a delay has run out and the bolt has flashed
        // again.
        if (e->flickerDelays.size() < queued)
            ++flashes;
        // Checked only while flashes remain, because after the last one the bolt may lose
        // particles.
        if (!e->flickerDelays.empty()) {
            ASSERT_EQ(e->getParticleCount(), full) << "frame " << frame;
        }
    }
    EXPECT_EQ(flashes, 2);
    EXPECT_TRUE(e->isFinished()) << "the bolt fades after its last flash";
}

TEST_F(LightningEffectTest, DuringASeriesABoltIsGoneThreeUpdatesAfterItsStrike)
{
    auto e = bolt(100.0f);
    e->startStrikeSeries(2, 0.0f, 0.0f);
    e->play(0.0f);
    e->strike();
    EXPECT_GT(e->getParticleCount(), 0);
    e->updateSystem();
    e->updateSystem();
    EXPECT_GT(e->getParticleCount(), 0);
    e->updateSystem();
    EXPECT_EQ(e->getParticleCount(), 0);
    // No particles are left here, so only the running series holds the effect open; once stop
    // clears it, a single update finishes the effect.
    EXPECT_FALSE(e->isFinished()) << "a running series keeps the effect";
    e->stop();
    EXPECT_FALSE(e->strikeSeries);
    e->updateSystem();
    EXPECT_TRUE(e->isFinished());
}

TEST_F(LightningEffectTest, ARandomSeriesStrikesThroughTheCentreAndEndsWithItsTime)
{
    // Both ends start at the same point, which by itself yields no particles, so any particle seen
    // must come from the random ends of the series.
    auto e = bolt(0.0f);
    e->startStrikeSeries(2, 100.0f, 1.0f);
    e->seriesTimeLeft = 1.0f;
    e->play(0.0f);
    int frames = 0;
    bool struck = false;
    while (e->strikeSeries && frames < 100) {
        e->updateSystem();
        // Remembered across frames, because a series bolt vanishes again soon after its strike.
        struck = struck || e->getParticleCount() > 0;
        ++frames;
    }
    EXPECT_TRUE(struck);
    EXPECT_FALSE(e->strikeSeries);
    EXPECT_NEAR(frames, 30, 1) << "one second at 30 updates a second";
    const float r = std::hypot(e->startOffset[0], e->startOffset[1], e->startOffset[2]);
    EXPECT_GE(r, 80.0f);
    EXPECT_LE(r, 100.0f);
    // The end mirrors the start, which is what takes the bolt through the centre.
    EXPECT_FLOAT_EQ(e->endOffset[1], -e->startOffset[1]);
}

TEST_F(LightningEffectTest, ABoundEndThatLostItsTargetFinishesTheEffectAtTheNextStrike)
{
    for (const bool finishOnLoss : { true, false }) {
        auto e = bolt(100.0f);
        e->finishOnTargetLoss = finishOnLoss;
        auto* target = new DisplayObject();
        e->setToTarget(target);
        EXPECT_EQ(e->getToTarget(), target);
        EXPECT_EQ(e->getFromTarget(), nullptr);
        e->play(0.0f);
        target->destroy(true);
        // destroy only queues the target, and the effect's link is expected to be null once the
        // queue has run.
        Object::runPendingDeletions();
        EXPECT_EQ(e->getToTarget(), nullptr);
        e->strike();
        EXPECT_EQ(e->isFinished(), finishOnLoss);
        // With finishOnTargetLoss off, the strike still builds a bolt even though its target is
        // gone.
        EXPECT_EQ(e->getParticleCount() > 0, !finishOnLoss);
    }
}

TEST_F(LightningEffectTest, ATargetTakesItsEndOffsetToLayerSpace)
{
    auto e = std::make_unique<LightningEffect>(0, 0, 0, 10, 0, 0, 1.0f);
    auto target = std::make_unique<DisplayObject>();
    target->setPosition(100, 50, 0);
    e->setToTarget(target.get());
    e->depth = 1;
    e->play(0.0f);
    e->strike();
    ASSERT_EQ(e->pathPoints.size(), 3u);
    // The end offset (10, 0, 0) is added to the target's position (100, 50, 0), giving (110, 50,
    // 0).
    EXPECT_FLOAT_EQ(e->pathPoints[2][0], 110.0f);
    EXPECT_FLOAT_EQ(e->pathPoints[2][1], 50.0f);
}

} // namespace
