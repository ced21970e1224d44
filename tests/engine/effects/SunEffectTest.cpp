/*
 * Plays a SunEffect frame by frame against a fixed 480 x 320 world camera and checks its discs,
 * spots, glow, halo and overlay after set numbers of frames. The effect finds its layers through
 * hooks that read two file-level pointers, so a test can take a layer away by clearing its
 * pointer. A test makes the sun first, then plays it, then runs frames, because the frame loop
 * updates the sun directly. Most expectations are traced from the sun's distance to the screen
 * centre or from how far a fade has run.
 */
#include "engine/effects/SunEffect.h"

#include "EffectsTestFixture.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"

#include <cmath>

namespace {

// Non-owning: the fixture's unique_ptrs hold the layers. They live at file level because the hooks
// are lambdas without captures, and they are read when a hook is called, so a change made after
// SetUp still takes effect.
CameraLayer* worldLayer = nullptr;
CameraLayer* screenLayer = nullptr;

// A world layer whose camera shows the plane z = 0 one to one on a 480 x 320 screen (the
// screen centre is the point (240, 160, 0)), and a screen layer for the overlay.
class SunEffectTest : public EffectKindTest {
public:
    void SetUp() override
    {
        EffectKindTest::SetUp();
        installDisplayTweenHooks();
        screenMetrics().stageWidth = 480.0f;
        screenMetrics().stageHeight = 320.0f;
        corvane::resetUIBoundsForTests();
        world = std::make_unique<CameraLayer>();
        screen = std::make_unique<CameraLayer>();
        world->camera->setViewportSize(480.0f, 320.0f, 0.0f, 0.0f);
        world->camera->update();
        worldLayer = world.get();
        screenLayer = screen.get();
        effectHooks().worldLayer = [] { return static_cast<Layer*>(worldLayer); };
        effectHooks().screenLayer = [] { return static_cast<Layer*>(screenLayer); };
    }
    void TearDown() override
    {
        // The hooks go first so that nothing can reach the layers through them during teardown.
        // The sun is then destroyed and pending deletions are run while both layers still exist,
        // and the layers follow.
        effectHooks() = EffectHooks {};
        sun.reset();
        Object::runPendingDeletions();
        world.reset();
        screen.reset();
        worldLayer = screenLayer = nullptr;
        resetScreenMetricsForTests();
        corvane::resetUIBoundsForTests();
        AnimatorObject::setRemoveTargetHandler(nullptr);
        EffectKindTest::TearDown();
    }
    // Replaces any earlier sun, so a reference returned by a previous call dangles afterwards.
    // Loops that call this for each case must take the new reference each time.
    SunEffect& makeSun(float px, float py, float pz)
    {
        sun = std::make_unique<SunEffect>(1.0f, 1.0f);
        sun->setPosition(px, py, pz);
        return *sun;
    }
    // One frame advances the animators, clears out the finished ones, deletes what they released
    // and updates the sun last. The sun therefore sees this frame's fade values and no sprite
    // whose deletion was due, while a fade it starts itself is first advanced in the next frame.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
            Object::runPendingDeletions();
            sun->updateSystem();
        }
    }
    // Declared before the sun, so that by the reverse order of member destruction the sun would go
    // before the layers even without TearDown.
    std::unique_ptr<CameraLayer> world, screen;
    std::unique_ptr<SunEffect> sun;
};

TEST_F(SunEffectTest, ThreeDiscsSpinInAlternatingDirectionsAndMoveToTheSecondaryColour)
{
    SunEffect& s = makeSun(240, 160, 0);
    s.setPrimaryColor(200, 100, 0, 1.0f);
    s.setSecondaryColor(0, 100, 200, 1.0f);
    s.play(0.0f);
    std::vector<Particle*> discs;
    for (Particle* p = s.firstParticle(); p != nullptr; p = p->next)
        discs.push_back(p);
    ASSERT_EQ(discs.size(), 3u);
    // The expected values rely on the order of the particle list. Each disc turns opposite to the
    // one before it and 0.2 slower.
    const float spins[3] = { 1.0f, -0.8f, 0.6f };
    const float scales[3] = { 1.0f, 0.75f, 0.5f };
    // Equal steps from the primary red of 200 to the secondary red of 0: the middle disc is
    // halfway, at 100.
    const int reds[3] = { 200, 100, 0 };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(discs[i]->rates[8], spins[i]) << i;
        EXPECT_FLOAT_EQ(discs[i]->scaleX, scales[i]) << i;
        EXPECT_EQ(discs[i]->red, reds[i]) << i;
        EXPECT_FLOAT_EQ(discs[i]->width, 2000.0f);
    }
}

TEST_F(SunEffectTest, WithoutAnOrbitTheDiscsSitAtTheEffectWhateverTheTimeOfDay)
{
    DisplayObject parent;
    parent.setPosition(10, 20, 0);
    SunEffect& s = makeSun(1, 2, 3);
    parent.addChild(sun.get());
    for (const float hour : { 0.0f, 10.0f, 18.5f }) {
        s.timeOfDay = hour;
        // The later hours run on the effect that is already playing, so a change of timeOfDay has
        // to be harmless without a restart.
        if (s.hasNeverBegun())
            s.play(0.0f);
        frames(2);
        for (Particle* p = s.firstParticle(); p != nullptr; p = p->next) {
            EXPECT_FLOAT_EQ(p->y, 0.0f) << hour;
            EXPECT_FLOAT_EQ(p->z, 0.0f) << hour;
        }
        // Both forms of the query give the parent's position plus the sun's own: (10, 20, 0) + (1,
        // 2, 3) = (11, 22, 3).
        for (const bool layerSpace : { false, true }) {
            const auto at = s.getSunPosition(layerSpace);
            EXPECT_FLOAT_EQ(at[0], 11.0f);
            EXPECT_FLOAT_EQ(at[1], 22.0f);
            EXPECT_FLOAT_EQ(at[2], 3.0f);
        }
    }
    // The parent is a local and the sun belongs to the fixture, so the two are separated before
    // the parent goes out of scope.
    parent.removeChild(sun.get());
}

TEST_F(SunEffectTest, AnOrbitPlacesTheSunPointOnItsArcByTheHour)
{
    SunEffect& s = makeSun(0, 0, 0);
    s.orbitDistance = 100.0f;
    s.play(0.0f);
    struct Case {
        float hour, y, z;
    };
    // The points fit y = -100 cos(15h) and z = 100 sin(15h) in degrees. Hour 6 is 90 degrees,
    // giving (0, 100); hour 12 is the top of the arc and hour 0 the bottom.
    for (const Case& c : { Case { 6, 0, 100 }, Case { 12, 100, 0 }, Case { 0, -100, 0 } }) {
        s.timeOfDay = c.hour;
        frames(1);
        EXPECT_NEAR(s.sunPoint[1], c.y, 1e-3) << c.hour;
        EXPECT_NEAR(s.sunPoint[2], c.z, 1e-3) << c.hour;
        EXPECT_NEAR(s.getSunPosition(false)[1], c.y, 1e-3);
    }
}

TEST_F(SunEffectTest, ASunThatNeverEntersTheScreenMakesNoSpotsAndItsOverlayStaysHidden)
{
    // The visible plane ends at x = 480, so 5000 is far off the right edge. The overlay is still
    // made and attached to the screen layer, with an alpha of zero.
    SunEffect& s = makeSun(5000, 160, 0);
    s.play(0.0f);
    frames(10);
    EXPECT_FALSE(s.isInView());
    EXPECT_TRUE(s.liveSpots().empty());
    ASSERT_NE(s.getOverlay(), nullptr);
    EXPECT_EQ(s.getOverlay()->getParent(), screen.get());
    EXPECT_FLOAT_EQ(s.getOverlay()->alpha, 0.0f);
}

TEST_F(SunEffectTest, EnteringTheScreenMakesTenSpotsThreeOfThemLargeAndLeavingFadesThemAway)
{
    SunEffect& s = makeSun(300, 200, 0);
    s.play(0.0f);
    frames(1);
    ASSERT_TRUE(s.isInView());
    const std::vector<Sprite*> spots = s.liveSpots();
    ASSERT_EQ(spots.size(), 10u);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        // The large spots are picked by their index in the list, so the order in which spots are
        // made matters here.
        const bool large = i == 3 || i == 5 || i == 8;
        EXPECT_EQ(spots[i]->scaleX >= 0.25f, large) << i << ": " << spots[i]->scaleX;
        EXPECT_FLOAT_EQ(spots[i]->width, 250.0f);
        EXPECT_GE(s.getFlareOffsets()[i], -0.2f);
        EXPECT_LT(s.getFlareOffsets()[i], 0.2f);
    }
    EXPECT_GT(s.getOverlay()->alpha, 0.0f);
    frames(10);
    EXPECT_GT(spots[0]->alpha, 0.15f) << "faded in over 0.2 s";
    // Moving the sun off screen starts the fade but keeps the spots alive: one frame later all ten
    // are still listed. After 15 more frames the spots and their offsets must both be gone, as the
    // two lists are kept in step.
    s.setPosition(5000, 200, 0);
    frames(1);
    EXPECT_FALSE(s.isInView());
    EXPECT_EQ(s.liveSpots().size(), 10u) << "still fading out";
    frames(15);
    EXPECT_TRUE(s.liveSpots().empty());
    EXPECT_TRUE(s.getFlareOffsets().empty());
    EXPECT_FLOAT_EQ(s.getOverlay()->alpha, 0.0f);
}

TEST_F(SunEffectTest, ASpotStillFadingOutIsReusedWhenTheSunComesBack)
{
    SunEffect& s = makeSun(300, 200, 0);
    s.play(0.0f);
    frames(8);
    const std::vector<Sprite*> first = s.liveSpots();
    s.setPosition(5000, 200, 0);
    frames(2);
    s.setPosition(300, 200, 0);
    // Twenty frames is more than the 15 that the test above allows for a complete fade-out, so a
    // fade that was not cancelled would have removed the spots by now. Equal pointers in equal
    // order show that the same sprites were kept.
    frames(20);
    EXPECT_EQ(s.liveSpots(), first);
}

TEST_F(SunEffectTest, TheGlowVanishesAtItsReachAndTheHaloPeaksAQuarterScreenFromTheCentre)
{
    struct Case {
        float offset; // screen units right of the centre; a quarter of the 320 high screen is 80
        float glowAlpha, glowScale, haloAlpha;
    };
    // The glow scale fits 1 - offset / 150 and its alpha fits (150 - offset) / 100, held to 0..1:
    // at 80 they are 0.46667 and 0.7. The halo rises as 0.25 * offset / 80 with a floor of 0.07,
    // then falls as 0.25 * ((160 - offset) / 80) squared: at 120 that is 0.25 * 0.25 = 0.0625.
    for (const Case& c : { Case { 0, 1.0f, 1.0f, 0.07f }, Case { 40, 1.0f, 0.73333f, 0.125f },
             Case { 80, 0.7f, 0.46667f, 0.25f }, Case { 120, 0.3f, 0.2f, 0.0625f },
             Case { 150, 0.0f, 0.0f, 0.00390625f }, Case { 200, 0.0f, 0.0f, 0.0f } }) {
        SunEffect& s = makeSun(240 + c.offset, 160, 0);
        s.play(0.0f);
        frames(1);
        ASSERT_NE(s.getGlow(), nullptr);
        ASSERT_NE(s.getHalo(), nullptr);
        EXPECT_NEAR(s.getGlow()->alpha, c.glowAlpha, 2e-3) << c.offset;
        EXPECT_NEAR(s.getGlow()->scaleX, c.glowScale, 2e-3) << c.offset;
        EXPECT_NEAR(s.getHalo()->alpha, c.haloAlpha, 2e-3) << c.offset;
    }
}

TEST_F(SunEffectTest, AScreenOfNoSizeHidesTheHalo)
{
    // Only the metrics become zero; the world camera keeps its viewport from SetUp. A quarter of
    // the screen height is then zero, so a division by it must not leave an infinite or undefined
    // halo position.
    screenMetrics().stageWidth = 0.0f;
    screenMetrics().stageHeight = 0.0f;
    SunEffect& s = makeSun(240, 160, 0);
    s.play(0.0f);
    frames(2);
    ASSERT_NE(s.getHalo(), nullptr);
    EXPECT_FLOAT_EQ(s.getHalo()->alpha, 0.0f);
    EXPECT_FLOAT_EQ(s.getHalo()->scaleX, 0.0f);
    EXPECT_TRUE(std::isfinite(s.getHalo()->x));
}

TEST_F(SunEffectTest, WithoutAScreenLayerTheDiscsStillDrawAndNoOverlayIsMade)
{
    // Cleared before the sun is made, so the hook returns null from the start. Being in view
    // depends on the world layer and still holds, but the spots need the overlay.
    screenLayer = nullptr;
    SunEffect& s = makeSun(240, 160, 0);
    s.play(0.0f);
    frames(5);
    EXPECT_EQ(s.getOverlay(), nullptr);
    EXPECT_EQ(s.getParticleCount(), 3);
    EXPECT_TRUE(s.isInView());
    EXPECT_TRUE(s.liveSpots().empty());
}

TEST_F(SunEffectTest, HidingTheSunFadesItTowardZeroAtTheFadeRate)
{
    SunEffect& s = makeSun(240, 160, 0);
    s.play(0.0f);
    s.setHidden(true);
    EXPECT_TRUE(s.isHidden());
    EXPECT_FLOAT_EQ(s.targetAlpha, 0.0f);
    frames(1);
    // A frame closes a quarter of the distance to the target: 1 becomes 0.75, and 0.75 * 0.75
    // gives 0.5625.
    EXPECT_NEAR(s.alpha, 0.75f, 1e-5);
    EXPECT_NEAR(s.getOverlay()->alpha, 0.75f, 1e-5) << "the overlay follows the effect";
    frames(1);
    EXPECT_NEAR(s.alpha, 0.5625f, 1e-5);
    // A marker value. A repeated setHidden(true) that wrote the target again would put it back to
    // 0.
    s.targetAlpha = 0.25f;
    s.setHidden(true);
    EXPECT_FLOAT_EQ(s.targetAlpha, 0.25f) << "an unchanged value touches nothing";
    s.setHidden(false);
    EXPECT_FLOAT_EQ(s.targetAlpha, 1.0f);
}

TEST_F(SunEffectTest, TheGlowSpinsOnlyWithoutTheStreak)
{
    for (const bool streak : { true, false }) {
        SunEffect& s = makeSun(240, 160, 0);
        s.showStreak = streak;
        s.play(0.0f);
        frames(10);
        ASSERT_NE(s.getGlow(), nullptr);
        // Compares two truth values, so it fails both when the glow turns with the streak and when
        // it stands still without it.
        EXPECT_EQ(s.getGlow()->rotationZ != 0.0f, !streak) << streak;
        EXPECT_EQ(s.getGlow()->childList().get().size(), streak ? 2u : 1u) << "core, and the streak";
    }
}

TEST_F(SunEffectTest, ChangingTheFlareStyleForgetsTheSpotsAndTheSameStyleDoesNothing)
{
    SunEffect& s = makeSun(300, 200, 0);
    s.play(0.0f);
    frames(2);
    s.setFlareStyle(0);
    EXPECT_EQ(s.liveSpots().size(), 10u);
    // Weak pointers, because the old sprites are destroyed during the frames below and raw
    // pointers could not be tested after that.
    std::vector<WeakPointer<Sprite>> old;
    for (Sprite* spot : s.liveSpots())
        old.emplace_back(spot);
    // The list is emptied at once, though the sprites themselves live on until their fade ends.
    // The sun is still in view, so the check below follows the old sprites and not the list.
    s.setFlareStyle(1);
    EXPECT_TRUE(s.liveSpots().empty());
    frames(5);
    for (const WeakPointer<Sprite>& spot : old)
        EXPECT_EQ(spot.get(), nullptr) << "destroyed by its 0.1 s fade";
}

TEST_F(SunEffectTest, PlayedForManyFramesTheSunStaysAndDrawsNoSynchronisedNumber)
{
    const std::int32_t before = syncedRandomCount();
    SunEffect& s = makeSun(240, 160, 0);
    s.play(0.0f);
    for (int i = 0; i < 300; ++i) {
        // Even frames put the sun at the centre and odd ones far off screen, so the enter and
        // leave paths are both taken again and again. The unchanged count shows that none of it
        // draws from the synchronised random sequence.
        s.setPosition(i % 2 == 0 ? 240.0f : 5000.0f, 160, 0);
        frames(1);
    }
    EXPECT_FALSE(s.isFinished());
    EXPECT_EQ(syncedRandomCount(), before);
}

} // namespace
