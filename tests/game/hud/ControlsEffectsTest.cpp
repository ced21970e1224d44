// The HUD's screen effects and markers: the edge flashes, the glow, the darkening switch, the
// freeze of a pause, the marker pool and its fades, and the grid of small screens.
#include "tests/game/hud/HudFixture.h"

#include "engine/display/Camera.h"

#include <cmath>

namespace {

// Plays screen effects and places markers through the controls layer, then inspects the particles
// these leave in the effects system. Time passes only when a test calls updateSystem(), so counts
// taken between two calls show the immediate effect of a request, and loops of updates show its
// fading. The fixture puts its own effects object into the layer, so both sides work on the same
// particle list.
class ControlsEffectsTest : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // The layer and the tests share this raw pointer; adopt() takes over the object itself.
        effects = adopt(std::make_unique<ControlsEffects>(480.0f, 320.0f));
        controls->effects = effects;
    }
    // The live particles of the kind (dead ones are still listed until the next update).
    int count(int16_t kind) const
    {
        int n = 0;
        for (Particle* p = effects->firstParticle(); p != nullptr; p = p->next) {
            if (p->tag == kind && p->dead == 0)
                ++n;
            // The walk stops at the system's last particle and does not follow that particle's
            // next link.
            if (p == effects->lastParticleForTests())
                break;
        }
        return n;
    }
    // Returns null when no live particle of the kind exists. The pointer is borrowed and is of use
    // only while the particle stays in the system.
    Particle* firstOf(int16_t kind) const
    {
        for (Particle* p = effects->firstParticle(); p != nullptr; p = p->next) {
            if (p->tag == kind && p->dead == 0)
                return p;
            if (p == effects->lastParticleForTests())
                break;
        }
        return nullptr;
    }
    // A camera at the origin looking along its view direction; the point d units ahead of it.
    std::array<float, 3> ahead(float d) const
    {
        // A negative d gives a point behind the camera. The result lies d units away as long as
        // the view direction has unit length, which the fade distances below count on.
        Camera* camera = environment->getCamera();
        const Vector3 eye = camera->getPosition();
        const Vector3 view = camera->getViewDirection();
        return { eye.x + view.x * d, eye.y + view.y * d, eye.z + view.z * d };
    }

    ControlsEffects* effects = nullptr;
};

TEST_F(ControlsEffectsTest, ASecondRedFlashReplacesTheFirstButGreenFlashesStay)
{
    controls->playScreenEffect(ControlsEffects::redFlash, 1.0f);
    const int red = count(ControlsEffects::redFlash);
    ASSERT_GT(red, 0);
    controls->playScreenEffect(ControlsEffects::greenFlash, 1.0f);
    const int green = count(ControlsEffects::greenFlash);
    ASSERT_GT(green, 0);
    EXPECT_EQ(count(ControlsEffects::redFlash), 0) << "a flash kills the live red flash first";
    // Two red flashes in a row must leave the count of one flash, not double it. The green count
    // is compared as well, because a new flash removes live red particles but not green ones.
    controls->playScreenEffect(ControlsEffects::redFlash, 1.0f);
    controls->playScreenEffect(ControlsEffects::redFlash, 1.0f);
    EXPECT_EQ(count(ControlsEffects::redFlash), red);
    EXPECT_EQ(count(ControlsEffects::greenFlash), green);
}

TEST_F(ControlsEffectsTest, AWeakerGlowDimsTheExistingOneSmoothly)
{
    controls->playScreenEffect(ControlsEffects::edgeGlow, 1.0f);
    const int cells = count(ControlsEffects::edgeGlow);
    ASSERT_GT(cells, 0);
    // The pointer is kept across the second call to show that the same particle is dimmed, not
    // replaced.
    Particle* glow = firstOf(ControlsEffects::edgeGlow);
    const float alphaBefore = glow->alpha;
    controls->playScreenEffect(ControlsEffects::edgeGlow, 0.1f);
    EXPECT_EQ(count(ControlsEffects::edgeGlow), cells) << "no particles are added";
    EXPECT_LT(glow->userValue1, alphaBefore);
    effects->updateSystem();
    // userValue1 holds the target alpha. The maximum covers a target that is nearer than one step,
    // where the alpha must land on the target and not below it.
    EXPECT_NEAR(glow->alpha, std::max(alphaBefore - ControlsEffects::glowStep, glow->userValue1), 1e-6f)
        << "one step of 0.05 towards the target";
    // Forty steps of 0.05 add up to 2.0, more than the whole alpha range, so the target is reached
    // whatever the starting value.
    for (int i = 0; i < 40; ++i)
        effects->updateSystem();
    EXPECT_FLOAT_EQ(glow->alpha, glow->userValue1) << "without overshooting";
}

TEST_F(ControlsEffectsTest, TheDarkeningStartsOnAPositiveIntensityAndFadesOnZero)
{
    // Zero intensity while nothing is dark must change nothing: no flag and no particle.
    controls->playScreenEffect(ControlsEffects::darkening, 0.0f);
    EXPECT_FALSE(effects->darkeningOn);
    EXPECT_EQ(count(ControlsEffects::darkening), 0);
    controls->playScreenEffect(ControlsEffects::darkening, 0.02f);
    ASSERT_TRUE(effects->darkeningOn);
    Particle* dark = firstOf(ControlsEffects::darkening);
    ASSERT_NE(dark, nullptr);
    for (int i = 0; i < 10; ++i)
        effects->updateSystem();
    EXPECT_GT(dark->alpha, 0.0f) << "it darkens gradually";
    // The flag drops at once, but the particles need updates to fade, so their count is checked
    // only after the loop.
    controls->playScreenEffect(ControlsEffects::darkening, 0.0f);
    EXPECT_FALSE(effects->darkeningOn);
    for (int i = 0; i < 60; ++i)
        effects->updateSystem();
    EXPECT_EQ(count(ControlsEffects::darkening), 0) << "it faded out";
}

TEST_F(ControlsEffectsTest, KindsAboveFiveDoNothingAndAPauseFreezesEverything)
{
    // The effect kinds end at 5, so 6 is the first number that must be ignored.
    controls->playScreenEffect(6, 1.0f);
    EXPECT_EQ(effects->getParticleCount(), 0);
    controls->playScreenEffect(ControlsEffects::haze, 1.0f);
    const int particles = effects->getParticleCount();
    ASSERT_GT(particles, 0);
    controls->onGamePaused(nullptr);
    // The same 200 updates empty the system after the resume, so an unchanged count here shows
    // that the pause holds it. The age is still 0 because no update ran before the pause.
    for (int i = 0; i < 200; ++i)
        effects->updateSystem();
    EXPECT_EQ(effects->getParticleCount(), particles);
    EXPECT_EQ(effects->firstParticle()->age, 0.0f);
    controls->onGameResumed(nullptr);
    for (int i = 0; i < 200; ++i)
        effects->updateSystem();
    EXPECT_EQ(effects->getParticleCount(), 0) << "the haze fades once resumed";
}

// Under 32 units an axis is one cell, never a division by a zero cell count.
TEST_F(ControlsEffectsTest, TheCellSizeTakesAtLeastOneCellPerAxis)
{
    // The cell count is the size divided by 32 and cut to a whole number. 480 gives 15 cells of
    // 32; 500 gives 15.6, so 15 cells of 33.3; 33 gives one cell of 33; 20 would give none and
    // becomes one cell of 20.
    const struct {
        float w;
        float h;
        float cellW;
        float cellH;
    } cases[] = { { 480.0f, 320.0f, 32.0f, 32.0f }, { 20.0f, 10.0f, 20.0f, 10.0f }, { 500.0f, 33.0f, 500.0f / 15.0f,
                                                                                         33.0f } };
    for (const auto& c : cases) {
        const std::array<float, 2> cell = ControlsEffects::cellSizeFor(c.w, c.h);
        EXPECT_FLOAT_EQ(cell[0], c.cellW);
        EXPECT_FLOAT_EQ(cell[1], c.cellH);
    }
}

TEST_F(ControlsEffectsTest, APointAtTheCameraOrBehindItGetsNoMarker)
{
    Camera* camera = environment->getCamera();
    ASSERT_NE(camera, nullptr);
    const Vector3 eye = camera->getPosition();
    EXPECT_EQ(controls->addMarker(0xFFFFFF, true, eye.x, eye.y, eye.z, 0.0f), nullptr);
    // The points behind and in front are both 100 units away, so the side of the camera decides
    // and not the distance.
    const std::array<float, 3> behind = ahead(-100.0f);
    EXPECT_EQ(controls->addMarker(0xFFFFFF, true, behind[0], behind[1], behind[2], 0.0f), nullptr);
    const std::array<float, 3> front = ahead(100.0f);
    EXPECT_NE(controls->addMarker(0xFFFFFF, true, front[0], front[1], front[2], 0.0f), nullptr);
}

TEST_F(ControlsEffectsTest, AMarkerAtHalfItsFadeDistanceHasScaleHalfAndFullAlpha)
{
    const std::array<float, 3> point = ahead(500.0f);
    // The three colour bytes differ, so swapped channels would show up below.
    Particle* marker = controls->addMarker(0x102030, true, point[0], point[1], point[2], 1000.0f);
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(marker->scaleX, 0.5f, 1e-4f);
    EXPECT_NEAR(marker->scaleY, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(marker->alpha, 1.0f);
    EXPECT_EQ(marker->red, 0x10);
    EXPECT_EQ(marker->green, 0x20);
    EXPECT_EQ(marker->blue, 0x30);
    // At 900 of 1000 units the scale has reached its lower limit, and the alpha, still full at
    // half the distance, has dropped as well.
    const std::array<float, 3> far = ahead(900.0f);
    Particle* faint = controls->addMarker(0xFFFFFF, true, far[0], far[1], far[2], 1000.0f);
    EXPECT_NEAR(faint->scaleX, Controls::markerMinimumScale, 1e-4f);
    EXPECT_NEAR(faint->alpha, 0.3f, 1e-4f);
}

// Markers last only while their owner renews them every frame, reusing the pooled particles.
TEST_F(ControlsEffectsTest, ASteadyFrameReusesEveryMarkerAndAnEmptyOneClearsThePool)
{
    const std::array<float, 3> a = ahead(100.0f);
    const std::array<float, 3> b = ahead(200.0f);
    controls->addMarker(0xFFFFFF, true, a[0], a[1], a[2], 0.0f);
    controls->addMarker(0xFFFFFF, true, b[0], b[1], b[2], 0.0f);
    // A copy of the pointers: the comparison in the loop demands the same particles in the same
    // order, not just as many.
    const std::vector<Particle*> first = controls->markers;
    const int particles = effects->getParticleCount();
    for (int frame = 0; frame < 3; ++frame) {
        controls->recycleMarkers();
        controls->addMarker(0xFFFFFF, true, a[0], a[1], a[2], 0.0f);
        controls->addMarker(0xFFFFFF, true, b[0], b[1], b[2], 0.0f);
        EXPECT_EQ(controls->markers, first);
        EXPECT_EQ(effects->getParticleCount(), particles) << "nothing new is emitted";
    }
    // The first call closes the frame in which both markers were renewed and keeps them for reuse.
    // The second finds that none was added since and drops them. The particles themselves leave
    // the system at the next update.
    controls->recycleMarkers();
    controls->recycleMarkers();
    EXPECT_TRUE(controls->markers.empty());
    effects->updateSystem();
    EXPECT_EQ(effects->getParticleCount(), 0);
}

TEST_F(ControlsEffectsTest, TheUnitsFlashFillsTheHudsWhiteFlash)
{
    // The hook is checked first because the next line calls it.
    ASSERT_TRUE(worldHooks().raiseScreenFlash);
    worldHooks().raiseScreenFlash(30.0f);
    EXPECT_EQ(count(ControlsEffects::whiteFlash), 1);
    // A value of zero neither adds a second white flash nor kills the one that is showing.
    worldHooks().raiseScreenFlash(0.0f);
    EXPECT_EQ(count(ControlsEffects::whiteFlash), 1);
}

} // namespace
