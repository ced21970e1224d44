/*
 * Runs a weather field that follows a camera, and checks how it fills, recycles, loses and finally
 * drops its particles. The fixture owns the camera layer and the field; make builds and plays a
 * field, and frames advances it. Tests switch the particle kinds on after play, so the first
 * update is what fills the field. Some tests emit particles directly to fix their state before an
 * update.
 */
#include "engine/effects/EnvironmentEffects.h"

#include "EffectsTestFixture.h"

#include <cmath>

namespace {

class EnvironmentEffectsTest : public EffectKindTest {
protected:
    void SetUp() override
    {
        EffectKindTest::SetUp();
        layer = std::make_unique<CameraLayer>();
        layer->camera->setPosition(0, 0, 0);
        layer->camera->setRotation(0, 0, 0);
    }
    void TearDown() override
    {
        // The field goes first because it was built on the layer's camera. Both are gone before
        // the base class runs the pending deletions and resets the shared state.
        weather.reset();
        layer.reset();
        EffectKindTest::TearDown();
    }
    // Replaces any earlier field, so a reference from a previous call dangles afterwards. Call it
    // before frames, which dereferences the field.
    EnvironmentEffects& make(float intensity = 0.75f)
    {
        weather = std::make_unique<EnvironmentEffects>(layer->camera.get(), 1.0f, intensity);
        weather->play(0.0f);
        return *weather;
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            weather->updateSystem();
    }
    std::unique_ptr<CameraLayer> layer;
    std::unique_ptr<EnvironmentEffects> weather;
};

TEST_F(EnvironmentEffectsTest, TheFieldMeasuresByTheScaleAndTheCountByTheIntensity)
{
    EnvironmentEffects& w = make(0.75f);
    EXPECT_FLOAT_EQ(w.radius, 1800.0f);
    EXPECT_EQ(w.targetCount, 300);
    // The height is 1.6 times the radius: 1.6 * 1800 = 2880.
    EXPECT_FLOAT_EQ(w.fieldHeight(), 2880.0f);
    EXPECT_LT(w.primaryColor[0], 0.0f) << "unset colours leave each kind its own";
    EXPECT_FALSE(w.removeWhenFinished);
}

TEST_F(EnvironmentEffectsTest, WithEveryKindOffTheFieldStaysEmpty)
{
    make();
    frames(60);
    EXPECT_EQ(weather->getParticleCount(), 0);
    EXPECT_FALSE(weather->isFinished());
}

TEST_F(EnvironmentEffectsTest, RainIsToppedUpByAQuarterOfTheMissingCountAndOtherKindsByAllOfIt)
{
    struct Case {
        bool rain, snow, motes;
        int first;
    };
    // With a target of 300 for each kind, rain gets 300 / 4 = 75 in the first frame and another
    // kind the full 300. Kinds add up: rain with snow gives 75 + 300 = 375, snow with motes 600.
    for (const Case& c : { Case { true, false, false, 75 }, Case { false, true, false, 300 },
             Case { true, true, false, 375 }, Case { false, true, true, 600 } }) {
        EnvironmentEffects& w = make();
        w.rainEnabled = c.rain;
        w.snowEnabled = c.snow;
        w.motesEnabled = c.motes;
        w.frontOnly = false;
        frames(1);
        EXPECT_EQ(w.getParticleCount(), c.first) << c.rain << c.snow << c.motes;
    }
}

TEST_F(EnvironmentEffectsTest, NewParticlesLieInFrontOfTheCameraAndTurningAwayKillsThem)
{
    EnvironmentEffects& w = make();
    w.snowEnabled = true;
    frames(1);
    EXPECT_EQ(w.getParticleCount(), 300) << "each new flake lies in front";
    // A half turn puts the flakes that were in front behind the camera, which forces the field to
    // drop and refill them in the next update.
    layer->camera->setRotation(0, 180, 0);
    weather->updateSystem();
    const Vector3 look = layer->camera->getViewDirection();
    // This product leaves out y, so it tests only the horizontal direction; a value below zero
    // would mean a flake behind the camera.
    for (Particle* p = w.firstParticle(); p != nullptr; p = p->next)
        EXPECT_GE(look.x * p->x + look.z * p->z, 0.0f);
    EXPECT_LT(w.getParticleCount(), 400) << "the flakes behind died and the front half was refilled";
}

TEST_F(EnvironmentEffectsTest, APlacedParticleDiesWhereAFieldParticleIsRecycled)
{
    EnvironmentEffects& w = make();
    // A target of zero stops the field from topping itself up, so the two particles made here are
    // the only ones in play.
    w.targetCount = 0;
    w.rainEnabled = true;
    w.frontOnly = false;
    Particle* placed = w.emitAt(EnvironmentEffects::rain, 10, 0, 10, 1.0f);
    Particle* field = w.emitParticle(EnvironmentEffects::rain);
    field->x = field->z = 20.0f;
    field->y = 0.0f;
    for (Particle* p : { placed, field }) {
        // With no vertical speed the particle cannot leave through the floor, so fading is what
        // ends it: 0.05 - 0.1 is below zero after one frame.
        p->rates[4] = 0.0f;
        p->alpha = 0.05f;
        p->rates[2] = -0.1f;
    }
    EXPECT_FLOAT_EQ(placed->userValue3, EnvironmentEffects::placedMark);
    frames(1);
    ASSERT_EQ(w.getParticleCount(), 1);
    // Only the pointer is compared, since the placed particle has already been removed and must
    // not be read.
    EXPECT_EQ(w.firstParticle(), field);
    EXPECT_GT(field->rates[2], 0.0f) << "recycled: fading in again";
    EXPECT_GT(field->y, 0.3f * w.fieldHeight());
}

TEST_F(EnvironmentEffectsTest, ARippleTakesItsSourceOrStaysAtTheOrigin)
{
    EnvironmentEffects& w = make();
    Particle* lone = w.addRipple(nullptr);
    EXPECT_FLOAT_EQ(lone->x, 0.0f);
    EXPECT_FLOAT_EQ(lone->z, 0.0f);
    EXPECT_FLOAT_EQ(lone->y, 1.0f);
    EXPECT_FLOAT_EQ(lone->rotationX, -90.0f);
    Particle source {};
    source.x = 5;
    source.z = 7;
    source.rotationY = 33;
    source.anchorZ = 4;
    Particle* ripple = w.addRipple(&source);
    EXPECT_FLOAT_EQ(ripple->x, 5.0f);
    EXPECT_FLOAT_EQ(ripple->z, 7.0f);
    // The ripple is tipped by -90 degrees about x to lie flat, so the source's turn about the
    // vertical becomes a turn about the ripple's own z, and the source's z anchor becomes its
    // negated y anchor.
    EXPECT_FLOAT_EQ(ripple->rotationZ, 33.0f);
    EXPECT_FLOAT_EQ(ripple->anchorY, -4.0f);
    EXPECT_EQ(ripple->red, 140);
}

TEST_F(EnvironmentEffectsTest, AWindStreakOfNoLengthHasNoPitch)
{
    EnvironmentEffects& w = make();
    w.wind = { 1.0f, 5.0f, 0.0f };
    // The wind still has a vertical part of 5, so a pitch of 0 shows that the zero length is
    // handled apart from the wind's slope.
    w.streakLength = 0.0f;
    Particle* p = w.emitParticle(EnvironmentEffects::windStreak);
    EXPECT_FLOAT_EQ(p->rotationZ, 0.0f);
    EXPECT_FLOAT_EQ(p->rotationY, 0.0f) << "atan2(1, 0) is 90 degrees, less 90";
    w.streakLength = 1.0f;
    w.wind = { 0.0f, 1e6f, 0.0f };
    p = w.emitParticle(EnvironmentEffects::windStreak);
    EXPECT_FLOAT_EQ(p->rotationZ, 90.0f) << "a steep wind is clamped to straight up";
}

TEST_F(EnvironmentEffectsTest, WithoutItsCameraTheFieldPlacesAndRecyclesNothing)
{
    EnvironmentEffects& w = make();
    w.snowEnabled = true;
    w.frontOnly = false;
    frames(1);
    const int count = w.getParticleCount();
    ASSERT_GT(count, 0);
    // The layer lets go of the camera before it is destroyed, so the layer keeps no pointer to a
    // deleted object.
    layer->clearCamera();
    layer->camera.reset();
    EXPECT_EQ(w.getCamera(), nullptr);
    // Marking leaves the list intact, so walking on through next is fine. If the field still
    // recycled or refilled without a camera, the count after three frames would not be zero.
    for (Particle* p = w.firstParticle(); p != nullptr; p = p->next)
        p->dead = 1;
    frames(3);
    EXPECT_EQ(w.getParticleCount(), 0);
}

TEST_F(EnvironmentEffectsTest, StoppingFadesTheFieldAndTheFirstEmptyUpdateFinishesIt)
{
    EnvironmentEffects& w = make();
    w.rainEnabled = w.dustEnabled = w.windStreaksEnabled = w.motesEnabled = true;
    frames(5);
    ASSERT_GT(w.getParticleCount(), 0);
    w.stop();
    int frame = 0;
    // Stopping does not finish the field at once; the particles must fade first. The limit of 3000
    // frames is 100 seconds at 30 frames a second.
    for (; frame < 3000 && !w.isFinished(); ++frame)
        frames(1);
    EXPECT_TRUE(w.isFinished());
}

TEST_F(EnvironmentEffectsTest, EveryKindPlayedForManyFramesDrawsNoSynchronisedNumber)
{
    // Read before the field is built, so numbers drawn during construction and play would count as
    // well.
    const std::int32_t before = syncedRandomCount();
    EnvironmentEffects& w = make();
    w.rainEnabled = w.snowEnabled = w.ashEnabled = w.leavesEnabled = true;
    w.dustEnabled = w.motesEnabled = w.windStreaksEnabled = true;
    w.wind = { 2, 0, -1 };
    for (int i = 0; i < 200; ++i) {
        // Turning one degree a frame keeps moving the view, so particles fall out of it and are
        // replaced while the count is watched.
        layer->camera->setRotation(0, static_cast<float>(i), 0);
        frames(1);
    }
    EXPECT_GT(w.getParticleCount(), 0);
    EXPECT_EQ(syncedRandomCount(), before);
}

} // namespace
