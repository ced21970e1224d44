// Labels that follow world points: the size and alpha by distance (never a negative alpha
// beyond the far distance), the centring on the projected point, hiding off screen and for an
// invisible object, the fade-out once the followed object is gone, and the battle camera's
// projection onto the program's screen.
#include "game/hud/WorldObjectScreenLabel.h"

#include "HudFixture.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Camera.h"
#include "engine/graphics/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Checks labels that track a point in the world against a real camera. Test points are built along
// the camera's view with ahead(), so their distance is known exactly and they project near the
// middle of the screen. Labels either take a fixed position or follow a display object. Most tests
// call updateScreenPosition directly, while the fade test sends the layersUpdated event and lets
// the label react by itself. Labels and followed objects are adopted into the fixture and are
// removed through its controls.
class WorldObjectScreenLabelTest : public HudFixture {
protected:
    // The point d units ahead of the camera along its view.
    Vector3 ahead(float d) const
    {
        Camera* camera = environment->getCamera();
        const Vector3 eye = camera->getPosition();
        const Vector3 view = camera->getViewDirection();
        return { eye.x + view.x * d, eye.y + view.y * d, eye.z + view.z * d };
    }
    WorldObjectScreenLabel* makeLabel(DisplayObject* followed)
    {
        auto label = std::make_unique<WorldObjectScreenLabel>(followed);
        label->setSize(40.0f, 20.0f);
        return adopt(std::move(label));
    }
    // Sends the event that drives a label in play, so a label that has already been deleted must
    // no longer be listening when this is called.
    static void frame() { GlobalEvents::dispatch(GlobalEvent::layersUpdated); }
};

} // namespace

TEST_F(WorldObjectScreenLabelTest, SizeAndAlphaFollowTheDistance)
{
    // The scale factor is (1000 - distance) / (1000 - 400), capped at 1, and the alpha is 1.5
    // times that, held between 0 and 1. At 700 the factor is 300 / 600 = 0.5 and the alpha 0.75;
    // at 550 it is 0.75 and 1.125 is cut to 1. At 1300 the scale does go negative, to -0.5, while
    // the alpha stops at 0.
    struct Case {
        float distance;
        float scale;
        float alpha;
    };
    // Defaults: full size up to 400, nothing at 1000; the alpha stays full until the factor
    // falls below 2/3 and is never negative.
    for (const Case& c : { Case { 300.0f, 1.0f, 1.0f }, Case { 400.0f, 1.0f, 1.0f }, Case { 700.0f, 0.5f, 0.75f },
             Case { 550.0f, 0.75f, 1.0f }, Case { 1300.0f, -0.5f, 0.0f } }) {
        WorldObjectScreenLabel* label = makeLabel(nullptr);
        label->fixedPosition = ahead(c.distance);
        label->updateScreenPosition(nullptr);
        // A hidden label would say nothing about the distance formula, so the case stops here if
        // the point did not land on the screen.
        ASSERT_FALSE(label->isOffScreen()) << c.distance;
        EXPECT_NEAR(label->scaleX, c.scale, 1e-3f) << c.distance;
        EXPECT_NEAR(label->alpha, c.alpha, 1e-3f) << c.distance;
        EXPECT_GE(label->alpha, 0.0f) << c.distance;
    }
}

TEST_F(WorldObjectScreenLabelTest, EqualNearAndFarDistancesShowFullOrNothing)
{
    WorldObjectScreenLabel* label = makeLabel(nullptr);
    // With both distances at 500 the span between them is zero and cannot be divided by, so the
    // label switches at that distance instead: 300 gives the base scale and full alpha, 600 gives
    // alpha 0.
    label->scaleNear = 500.0f;
    label->scaleFar = 500.0f;
    label->baseScale = 0.75f;
    label->fixedPosition = ahead(300.0f);
    label->updateScreenPosition(nullptr);
    EXPECT_FLOAT_EQ(label->scaleX, 0.75f);
    EXPECT_FLOAT_EQ(label->alpha, 1.0f);
    label->fixedPosition = ahead(600.0f);
    label->updateScreenPosition(nullptr);
    EXPECT_FLOAT_EQ(label->alpha, 0.0f);
    EXPECT_FLOAT_EQ(label->scaleX, 0.75f) << "the scale is left as it was";
}

TEST_F(WorldObjectScreenLabelTest, TheLabelIsCentredOnTheProjectedPointAndItsScreenOffset)
{
    WorldObjectScreenLabel* label = makeLabel(nullptr);
    label->fixedPosition = ahead(200.0f);
    // The two offsets act at different stages: this one moves the point in the world before it is
    // projected, while screenOffset is added to the projected result.
    label->projectionOffset = { 0.0f, 5.0f, 0.0f };
    label->screenOffset = { 3.0f, 18.0f };
    label->updateScreenPosition(nullptr);
    const Vector3 p = ahead(200.0f);
    const std::array<float, 2> s = environment->getCamera()->worldToScreen(p.x, p.y + 5.0f, p.z, true);
    ASSERT_GT(label->width, 0.0f);
    // The label's left edge is x - pivot.x, so centring takes half the width off and adds the
    // pivot back. With a width of 40 and a pivot of 0, x is the projected x + 3 - 20, which is 17
    // to the left of it.
    EXPECT_NEAR(label->x, s[0] + 3.0f - 0.5f * label->width + label->pivot.x, 1e-3f);
    EXPECT_NEAR(label->y, s[1] + 18.0f - 0.5f * label->height + label->pivot.y, 1e-3f);
}

TEST_F(WorldObjectScreenLabelTest, APointBehindTheCameraOrAnUnseenObjectHidesTheLabel)
{
    WorldObjectScreenLabel* behind = makeLabel(nullptr);
    // A negative distance puts the point behind the eye, where a projection could still yield
    // plausible screen coordinates; the label must be parked instead.
    behind->fixedPosition = ahead(-200.0f);
    behind->updateScreenPosition(nullptr);
    EXPECT_TRUE(behind->isOffScreen());
    EXPECT_FLOAT_EQ(behind->x, WorldObjectScreenLabel::hiddenPosition);
    EXPECT_FLOAT_EQ(behind->y, WorldObjectScreenLabel::hiddenPosition);

    DisplayObject* object = adopt(std::make_unique<DisplayObject>());
    const Vector3 p = ahead(200.0f);
    object->setPosition(p.x, p.y, p.z);
    WorldObjectScreenLabel* label = makeLabel(object);
    label->updateScreenPosition(nullptr);
    // Proves the label was placed before the object turns invisible, otherwise the hidden position
    // checked below could be left over from the start.
    EXPECT_GT(label->x, WorldObjectScreenLabel::hiddenPosition);
    object->setAlpha(0.0f);
    label->updateScreenPosition(nullptr);
    EXPECT_FLOAT_EQ(label->x, WorldObjectScreenLabel::hiddenPosition);
    // Being parked for an invisible object is a separate state from being off screen: the position
    // is the hidden one, but the flag stays false because the point itself is in view.
    EXPECT_FALSE(label->isOffScreen());
    EXPECT_FALSE(label->isDestroyed()) << "an invisible object keeps its label";
}

TEST_F(WorldObjectScreenLabelTest, ALabelFadesOutAndGoesOnceItsObjectIsGone)
{
    DisplayObject* object = adopt(std::make_unique<DisplayObject>());
    const Vector3 p = ahead(200.0f);
    object->setPosition(p.x, p.y, p.z);
    WorldObjectScreenLabel* label = makeLabel(object);
    // The label deletes itself at the end of the fade, so from here on its life is followed
    // through a weak pointer.
    WeakPointer<WorldObjectScreenLabel> watch(label);
    frame();
    ASSERT_FLOAT_EQ(label->alpha, 1.0f);
    controls->destroyChild(object);
    // The object's removal is deferred; the label sees its target as null once the deletions have
    // run.
    CorvaneApplication::runDeferredDeletions();
    ASSERT_EQ(label->getTarget(), nullptr);
    frame();
    ASSERT_NE(watch.get(), nullptr) << "the fade takes 0.1 s";
    step(30);
    // The label may already be deleted during the steps, so its alpha is read just when it still
    // exists.
    if (watch.get() != nullptr) {
        EXPECT_FLOAT_EQ(watch.get()->alpha, 0.0f);
    }
    CorvaneApplication::runDeferredDeletions();
    EXPECT_EQ(watch.get(), nullptr);
    // One more event after the label has gone would reach any listener it had left behind.
    frame();
}

TEST_F(WorldObjectScreenLabelTest, OnTheProgramsScreenAPointAheadIsLabelledAtTheScreensCentre)
{
    // The program's HUD is laid out in the screen's logical units, which touches and labels
    // share with the battle's camera: a point straight ahead lies at the middle of the screen.
    struct Case {
        std::int32_t width;
        std::int32_t height;
        float unitsWide;
        float unitsHigh;
    };
    // The metrics are shared by the whole program, so they are copied here and put back after the
    // loop.
    const ScreenMetrics saved = screenMetrics();
    for (const Case& c : { Case { 1024, 768, 480.0f, 360.0f }, Case { 1280, 720, 1280.0f / 720.0f * 320.0f, 320.0f } }) {
        screenMetrics().screenSize = { c.width, c.height };
        screenMetrics().stageWidth = c.unitsWide;
        screenMetrics().stageHeight = c.unitsHigh;
        // The shared pointer is cleared before the environment is replaced, so it does not refer
        // to the old one while that is destroyed. The new environment is made after the metrics
        // are set, because its camera takes its viewport from them.
        gameState().environment = nullptr;
        environment = std::make_unique<Environment>();
        gameState().environment = environment.get();
        Camera* camera = environment->getCamera();
        EXPECT_FLOAT_EQ(camera->getViewportWidth(), c.unitsWide) << c.width;
        EXPECT_FLOAT_EQ(camera->getViewportHeight(), c.unitsHigh) << c.width;
        WorldObjectScreenLabel* label = makeLabel(nullptr);
        label->fixedPosition = ahead(300.0f);
        label->updateScreenPosition(nullptr);
        ASSERT_FALSE(label->isOffScreen()) << c.width;
        // Undoes the centring to get back the projected point: x plus half the width less the
        // pivot must be half the logical width, 240 for a screen 480 units wide.
        EXPECT_NEAR(label->x + 0.5f * label->width - label->pivot.x, 0.5f * c.unitsWide, 0.05f) << c.width;
        EXPECT_NEAR(label->y + 0.5f * label->height - label->pivot.y, 0.5f * c.unitsHigh, 0.05f) << c.width;
        // A touch at the middle of the screen looks straight ahead.
        const Vector3 view = camera->getViewDirection();
        const Vector3 ray = camera->screenToRay(0.5f * c.unitsWide, 0.5f * c.unitsHigh, false, true).direction;
        const float length = std::sqrt(ray.x * ray.x + ray.y * ray.y + ray.z * ray.z);
        ASSERT_GT(length, 0.0f);
        // The dot product divided by the ray's length is the cosine of the angle between the two
        // directions, so 1 means the ray runs along the view. The ray need not have unit length.
        EXPECT_NEAR((ray.x * view.x + ray.y * view.y + ray.z * view.z) / length, 1.0f, 1e-4f) << c.width;
        controls->destroyChild(label);
    }
    screenMetrics() = saved;
}
