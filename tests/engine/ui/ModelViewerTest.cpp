/*
 * Checks how a ModelViewer turns, zooms and spins the object it shows. Touches go in through
 * handleTouch, with the pinch distance taken from the shared PinchValues, and each test reads back
 * the angles, the velocities or the zoom. Momentum and spin advance by frames, while zoom, fades
 * and the idle delay run on the UI clock, so tests use frames() for the first and advanceUiTime()
 * for the second. The zoom field changes at once, but the object's scale follows it by a tween.
 */
#include "engine/ui/ModelViewer.h"

#include "UIFixture.h"
#include "UITime.h"
#include "UITouch.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/core/PinchValues.h"
#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Gives each test a viewer 200 by 100 with a sprite as its object. PinchValues is one shared
// instance, so it is reset before and after each test, or the distance of one pinch would leak
// into the next test.
class ModelViewerTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        PinchValues::resetForTests();
        viewer = std::make_unique<ModelViewer>();
        // The viewer has no size of its own here; its box comes from this background.
        viewer->setChildColorAlpha(ModelViewerChild::background, 0x202020, 1.0f, 200.0f, 100.0f);
        model = new Sprite();
        model->width = 40.0f;
        model->height = 60.0f;
        // Deeper than it is wide, so that the shadow's side of 50 can only come from the depth.
        model->extentDepth = 50.0f;
        // Has to be off before setModel, which is the call that would flash the hint.
        viewer->flashHintOnSet = false;
        viewer->setModel(model);
    }
    void TearDown() override
    {
        // The viewer goes first, while the services of the base fixture are still up.
        viewer.reset();
        PinchValues::resetForTests();
        UIFixture::TearDown();
    }
    std::unique_ptr<ModelViewer> viewer;
    // A plain pointer the fixture never deletes, since setModel places the sprite under the
    // viewer's holder. No test reads it after setting the model to null.
    Sprite* model = nullptr;
};

// The holder stands at half the box, 100 and 50, so the object turns about the middle of the view.
TEST_F(ModelViewerTest, TheBoxTakesTheBackgroundSizeAndCentresTheHolder)
{
    EXPECT_FLOAT_EQ(viewer->width, 200.0f);
    EXPECT_FLOAT_EQ(viewer->height, 100.0f);
    EXPECT_FLOAT_EQ(viewer->holderObject()->x, 100.0f);
    EXPECT_FLOAT_EQ(viewer->holderObject()->y, 50.0f);
    EXPECT_EQ(model->getParent(), viewer->holderObject());
    // The shadow's side is the larger of the object's width and depth.
    EXPECT_FLOAT_EQ(viewer->shadowSprite()->width, 50.0f);
    EXPECT_FLOAT_EQ(viewer->shadowSprite()->alpha, 0.4f);
}

TEST_F(ModelViewerTest, MomentumLosesTheFrictionEachFrameAndStopsBelowATenth)
{
    viewer->yawVelocity = 5.0f;
    std::vector<float> yaws;
    // The bound of 40 ends the loop even if the velocity never reaches zero.
    for (int i = 0; i < 40 && (viewer->yawVelocity != 0.0f || yaws.empty()); ++i) {
        frames(1);
        yaws.push_back(viewer->getYaw());
    }
    // 4.5, 4.05, 3.645, ... added up; the run ends once 5 x 0.9^n falls below 0.1.
    ASSERT_GE(yaws.size(), 3u);
    EXPECT_NEAR(yaws[0], 4.5f, 1e-4f);
    EXPECT_NEAR(yaws[1], 8.55f, 1e-4f);
    EXPECT_NEAR(yaws[2], 12.195f, 1e-3f);
    // 5 x 0.9^n first falls below 0.1 at n = 38, so 37 frames move the object. The 38th only sets
    // the velocity to zero, hence the one added below.
    const int movingFrames = static_cast<int>(std::ceil(std::log(0.1 / 5.0) / std::log(0.9))) - 1;
    EXPECT_EQ(static_cast<int>(yaws.size()), movingFrames + 1);
    EXPECT_FLOAT_EQ(viewer->yawVelocity, 0.0f);
}

// Finger 2 goes 10 to the left and 5 up in y, which adds 10 to the yaw and 5 to the pitch. The
// last step stays behind as velocity, but it acts only after that same finger is lifted.
TEST_F(ModelViewerTest, DraggingTurnsAndLeavesMomentumButOnlyTheDragFingerEndsIt)
{
    InputEvent down = touch(InputEvent::TOUCH_BEGAN, 100.0f, 50.0f, 2);
    viewer->handleTouch(&down);
    ASSERT_TRUE(viewer->isDragging());
    InputEvent move = touch(InputEvent::TOUCH_MOVED, 90.0f, 55.0f, 2);
    viewer->handleTouch(&move);
    EXPECT_FLOAT_EQ(viewer->getYaw(), 10.0f);
    EXPECT_FLOAT_EQ(viewer->getPitch(), 5.0f);
    EXPECT_FLOAT_EQ(viewer->yawVelocity, 10.0f);
    frames(1);
    EXPECT_FLOAT_EQ(viewer->getYaw(), 10.0f) << "no momentum while dragging";
    // Finger 3 never began the drag, so lifting it must not end it.
    InputEvent otherUp = touch(InputEvent::TOUCH_ENDED, 90.0f, 55.0f, 3);
    viewer->handleTouch(&otherUp);
    EXPECT_TRUE(viewer->isDragging());
    InputEvent up = touch(InputEvent::TOUCH_ENDED, 90.0f, 55.0f, 2);
    viewer->handleTouch(&up);
    EXPECT_FALSE(viewer->isDragging());
    // The release keeps the velocity, so the first frame after it already turns the object
    // further.
    frames(1);
    EXPECT_GT(viewer->getYaw(), 10.0f);
}

// With both limits at 5 there is no room to move: a drag of 40 in y must change neither the pitch
// nor its velocity, or momentum would push against the limits after the release.
TEST_F(ModelViewerTest, EqualPitchLimitsKeepThePitchFixed)
{
    viewer->minimumPitch = 5.0f;
    viewer->maximumPitch = 5.0f;
    InputEvent down = touch(InputEvent::TOUCH_BEGAN, 100.0f, 50.0f);
    viewer->handleTouch(&down);
    viewer->setPitch(5.0f, 0.0f);
    InputEvent move = touch(InputEvent::TOUCH_MOVED, 100.0f, 90.0f);
    viewer->handleTouch(&move);
    EXPECT_FLOAT_EQ(viewer->getPitch(), 5.0f);
    EXPECT_FLOAT_EQ(viewer->pitchVelocity, 0.0f);
}

// The zoom changes by the distance divided by 2000: phase 24 adds and phase 23 subtracts. The
// cases build on each other from 1.0: + 0.1 = 1.1, + 1.0 = 2.1, + 2.0 is held at 3.0, - 0.5 = 2.5,
// and - 50 is held at 1.0.
TEST_F(ModelViewerTest, PinchesZoomByTheFingerDistanceWithinTheLimits)
{
    struct Case {
        std::uint16_t phase;
        float distance;
        float zoom;
    };
    const std::vector<Case> cases = {
        { 24, 200.0f, 1.1f },
        { 24, 2000.0f, 2.1f },
        { 24, 4000.0f, 3.0f },
        { 23, 1000.0f, 2.5f },
        { 23, 100000.0f, 1.0f },
    };
    for (const Case& c : cases) {
        PinchValues::instance().pinchDistance = c.distance;
        InputEvent pinch = touch(c.phase, 0.0f, 0.0f);
        viewer->handleTouch(&pinch);
        EXPECT_NEAR(viewer->zoom, c.zoom, 1e-5f) << c.phase << " " << c.distance;
    }
    // The scale is a tween behind the zoom; after 0.6 s it has settled on the last value, 1.0.
    advanceUiTime(0.6f);
    EXPECT_FLOAT_EQ(model->scaleX, 1.0f);
}

TEST_F(ModelViewerTest, ZoomTweensTheObjectScaleFromTheBaseScale)
{
    viewer->setZoom(2.0f);
    advanceUiTime(0.6f);
    EXPECT_FLOAT_EQ(model->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(model->scaleZ, 2.0f);
    // Values above the limit are cut to 3 and not refused.
    viewer->setZoom(9.0f);
    EXPECT_FLOAT_EQ(viewer->zoom, 3.0f);
    // Setting a model starts again at zoom 1, even when it is the same object.
    viewer->setModel(model);
    EXPECT_FLOAT_EQ(viewer->zoom, 1.0f);
}

// The first frame arms the idle timer; 0.9 s later the spin is still off, and at 1.1 s it has
// begun. From then on each frame adds one degree of yaw.
TEST_F(ModelViewerTest, AutoSpinStartsThroughTheDelayedEventAfterTheIdleDelay)
{
    frames(1);
    EXPECT_TRUE(viewer->isIdleArmed());
    EXPECT_FALSE(viewer->isSpinning());
    advanceUiTime(0.9f);
    EXPECT_FALSE(viewer->isSpinning());
    advanceUiTime(0.2f);
    EXPECT_TRUE(viewer->isSpinning());
    const float before = viewer->getYaw();
    frames(1);
    EXPECT_NEAR(viewer->getYaw() - before, 1.0f, 1e-5f);
    // A touch disarms the timer and the spin.
    InputEvent down = touch(InputEvent::TOUCH_BEGAN, 100.0f, 50.0f);
    viewer->handleTouch(&down);
    EXPECT_FALSE(viewer->isSpinning());
    EXPECT_FALSE(viewer->isIdleArmed());
}

// The first frame only starts the spin. After that the pitch goes 2.5, 1.5, 0.5 and then stops at
// 0: the last step is shortened so that it does not swing past to -0.5.
TEST_F(ModelViewerTest, TheSpinReturnsThePitchToRestOneDegreeAFrame)
{
    viewer->setPitch(2.5f, 0.0f);
    viewer->setAutoSpin(true, 0.0f);
    frames(1);
    ASSERT_TRUE(viewer->isSpinning());
    frames(1);
    EXPECT_FLOAT_EQ(viewer->getPitch(), 1.5f);
    frames(1);
    EXPECT_FLOAT_EQ(viewer->getPitch(), 0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(viewer->getPitch(), 0.0f);
}

// The event carries the viewer it is meant for, and onEvent compares that with itself; otherwise
// one viewer's timer would set another one spinning.
TEST_F(ModelViewerTest, AnEventOf600ForAnotherViewerStartsNothing)
{
    ModelViewer other;
    Event foreign(ModelViewer::autoSpinEvent, &other);
    viewer->onEvent(&foreign);
    EXPECT_FALSE(viewer->isSpinning());
    Event own(ModelViewer::autoSpinEvent, viewer.get());
    viewer->onEvent(&own);
    EXPECT_TRUE(viewer->isSpinning());
}

// The buttons are 30 wide and stand 5 from each side, so the right one is at 200 - 5 - 30 = 165.
// Once they exist a touch starts no drag, but a pinch of 1000 still raises the zoom to 1.5.
TEST_F(ModelViewerTest, SpinButtonsStopDragTurningButPinchesStillZoom)
{
    viewer->addSpinButtons();
    ASSERT_NE(viewer->spinLeftButton(), nullptr);
    for (Button* button : { viewer->spinLeftButton(), viewer->spinRightButton() }) {
        EXPECT_NE(dynamic_cast<LabelButton*>(button), nullptr);
        EXPECT_TRUE(button->isHoldRepeatEnabled());
        EXPECT_FLOAT_EQ(button->repeatInterval, 0.0f);
        ASSERT_NE(button->getBackground(), nullptr);
        EXPECT_FLOAT_EQ(button->getBackground()->width, 30.0f);
    }
    EXPECT_FLOAT_EQ(viewer->spinLeftButton()->x, 5.0f);
    EXPECT_FLOAT_EQ(viewer->spinRightButton()->x, 165.0f);
    EXPECT_FLOAT_EQ(viewer->spinRightButton()->y, 35.0f);
    InputEvent down = touch(InputEvent::TOUCH_BEGAN, 100.0f, 50.0f);
    viewer->handleTouch(&down);
    EXPECT_FALSE(viewer->isDragging());
    PinchValues::instance().pinchDistance = 1000.0f;
    InputEvent pinch = touch(24, 0.0f, 0.0f);
    viewer->handleTouch(&pinch);
    EXPECT_FLOAT_EQ(viewer->zoom, 1.5f);
    // A press is sent straight to the button. Each one turns the yaw by 6 degrees, and the two
    // buttons cancel each other out.
    viewer->spinLeftButton()->dispatch(ButtonEventType::press);
    EXPECT_FLOAT_EQ(viewer->getYaw(), 6.0f);
    viewer->spinRightButton()->dispatch(ButtonEventType::press);
    EXPECT_FLOAT_EQ(viewer->getYaw(), 0.0f);
}

// Rotation has nothing to act on without an object and is dropped, so the angles read 0. The zoom
// is the viewer's own field and keeps its value.
TEST_F(ModelViewerTest, WithoutAnObjectAnglesReadZeroAndOnlyTheZoomIsStored)
{
    viewer->setModel(nullptr);
    viewer->setRotation(40.0f, 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(viewer->getYaw(), 0.0f);
    EXPECT_FLOAT_EQ(viewer->getPitch(), 0.0f);
    viewer->setZoom(2.0f);
    EXPECT_FLOAT_EQ(viewer->zoom, 2.0f);
    InputEvent down = touch(InputEvent::TOUCH_BEGAN, 100.0f, 50.0f);
    // The touch still returns true, though it begins no drag.
    EXPECT_TRUE(viewer->handleTouch(&down));
    EXPECT_FALSE(viewer->isDragging());
}

TEST_F(ModelViewerTest, TheSilhouetteFadesInWithItsColour)
{
    viewer->showBackground(0x112233, 0.2f);
    advanceUiTime(0.3f);
    EXPECT_FLOAT_EQ(viewer->silhouetteFill()->alpha, 1.0f);
    // A duration of 0 is allowed; the silhouette must be gone once the clock has moved on.
    viewer->hideBackground(0.0f);
    advanceUiTime(0.1f);
    EXPECT_FLOAT_EQ(viewer->silhouetteFill()->alpha, 0.0f);
}

} // namespace
