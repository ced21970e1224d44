/*
 * Drives an analog stick with hand-built touch and gamepad records and checks the knob, axes,
 * events and published state that result. A record goes straight into handleTouch, which moves the
 * knob at once; the frames helper then dispatches updates, on which the intensity grows and hold
 * repeats are sent. Axis values are scaled by that intensity, so a test that reads a deflected
 * axis runs a few frames after the touch. The fixture lends its own dispatcher as the
 * application's global one and resets the key table before and after a test.
 */
#include "engine/ui/AnalogStick.h"

#include "FocusTestSupport.h"
#include "UIFixture.h"
#include "UITime.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/core/KeyTable.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

InputEvent touchAt(std::uint16_t phase, float x, float y, std::int16_t finger = 1, std::uint16_t count = 0)
{
    InputEvent record;
    record.kind = InputEvent::TOUCH;
    record.phase = phase;
    record.x = x;
    record.y = y;
    record.index = finger;
    record.count = count;
    return record;
}

// A stick of a 100-wide base and a 30-wide knob at the origin of its parent: centre (50, 50).
std::unique_ptr<AnalogStick> makeStick(float baseSide = 100.0f, float knobSide = 30.0f)
{
    auto stick = std::make_unique<AnalogStick>();
    stick->setChildColor(AnalogStickChild::base, 0x444444, baseSide, baseSide);
    stick->setChildColor(AnalogStickChild::knob, 0x888888, knobSide, knobSide);
    stick->updateLayout();
    return stick;
}

void frames(int count)
{
    for (int i = 0; i < count; ++i)
        GlobalEvents::dispatch(GlobalEvent::updateEvent);
}

class AnalogStickTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        KeyTable::resetForTests();
        KeyTable::init();
        // The move stick publishes through this hook as soon as it is constructed, so the hook
        // must be in place before a test body makes one. It captures the fixture, and TearDown
        // clears it before the dispatcher goes with the fixture.
        windowHooks().globalDispatcher = [this] { return &global; };
    }
    void TearDown() override
    {
        windowHooks().globalDispatcher = nullptr;
        KeyTable::resetForTests();
        IGamePad::resetInstance();
        UIFixture::TearDown();
    }
    EventDispatcher global;
};

TEST_F(AnalogStickTest, KnobTravelIsRadiusLessHalfTheKnobAndFullDeflectionGivesOne)
{
    auto stick = makeStick();
    EXPECT_FLOAT_EQ(stick->radius(), 50.0f);
    EXPECT_FLOAT_EQ(stick->knobTravel(), 35.0f);
    InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 50.0f, 50.0f);
    EXPECT_FALSE(stick->handleTouch(&down));
    // The finger is 100 right of the centre, but the knob stops at its travel: half the base less
    // half the knob, 50 - 15 = 35.
    InputEvent move = touchAt(InputEvent::TOUCH_MOVED, 150.0f, 50.0f);
    stick->handleTouch(&move);
    EXPECT_FLOAT_EQ(stick->knobSprite()->x - stick->base()->x, 35.0f);
    frames(3);
    EXPECT_FLOAT_EQ(stick->getAxisX(), 1.0f);
    EXPECT_FLOAT_EQ(stick->getAxisY(), 0.0f);
}

struct DeadZoneCase {
    float deadZone;
    float knobOffset;
    float axis;
};

// The axis is (offset - dead zone) / (travel - dead zone), with the sign of the offset. With a
// travel of 35 and a dead zone of 5, an offset of 20 gives 15 / 30 = 0.5; with a dead zone of 10,
// an offset of 35 gives 25 / 25, so full deflection still reaches 1.
TEST_F(AnalogStickTest, DeadZoneIsSubtractedBeforeScaling)
{
    const std::vector<DeadZoneCase> cases = {
        { 5.0f, 20.0f, 0.5f },
        { 5.0f, 5.0f, 0.0f },
        { 5.0f, -20.0f, -0.5f },
        { 0.0f, 17.5f, 0.5f },
        { 10.0f, 35.0f, 1.0f },
    };
    for (const DeadZoneCase& c : cases) {
        auto stick = makeStick();
        stick->deadZone = c.deadZone;
        InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 50.0f + c.knobOffset, 50.0f);
        stick->handleTouch(&down);
        frames(3);
        EXPECT_NEAR(stick->getAxisX(), c.axis, 1e-5f) << c.deadZone << " " << c.knobOffset;
    }
}

TEST_F(AnalogStickTest, IntensityGrowsToOneWithinATenthOfASecondWithoutAnArea)
{
    auto stick = makeStick();
    InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 100.0f, 50.0f);
    stick->handleTouch(&down);
    EXPECT_FLOAT_EQ(stick->intensity, 0.0f);
    EXPECT_FLOAT_EQ(stick->getAxisX(), 0.0f);
    frames(1);
    EXPECT_GT(stick->intensity, 0.0f);
    EXPECT_LT(stick->intensity, 1.0f);
    frames(2);
    EXPECT_FLOAT_EQ(stick->intensity, 1.0f);
}

TEST_F(AnalogStickTest, AStickAreaHoldsAtFullIntensityAndFloatsToTheFinger)
{
    auto stick = makeStick();
    stick->setStickArea(300.0f, 200.0f);
    EXPECT_FLOAT_EQ(stick->width, 300.0f);
    EXPECT_FLOAT_EQ(stick->base()->alpha, 0.0f);
    // With an area set, a press moves the base to the finger, here (200, 120), instead of
    // measuring the finger from a fixed centre. The intensity is 1 with no update run in between.
    InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 200.0f, 120.0f);
    stick->handleTouch(&down);
    EXPECT_FLOAT_EQ(stick->intensity, 1.0f);
    EXPECT_FLOAT_EQ(stick->base()->x, 200.0f);
    EXPECT_FLOAT_EQ(stick->base()->y, 120.0f);
}

// The packed byte holds the x step in its high four bits and the y step in its low four, with the
// step count itself as the centre. Seven steps at full right give 7 + 7 = 14 for x and 7 for y. A
// count above 7 is held to 7, as twice 8 would no longer fit four bits, and a count of zero or
// less gives 0.
TEST_F(AnalogStickTest, PackedDirectionTable)
{
    struct Case {
        float touchX;
        std::int32_t steps;
        std::int32_t packed;
    };
    const std::vector<Case> cases = {
        { 50.0f, 7, (7 << 4) | 7 },
        { 50.0f, 12, (7 << 4) | 7 },
        { 200.0f, 7, (14 << 4) | 7 },
        { -100.0f, 7, (0 << 4) | 7 },
        { 200.0f, 3, (6 << 4) | 3 },
        { 200.0f, -4, 0 },
        { 200.0f, 0, 0 },
    };
    for (const Case& c : cases) {
        auto stick = makeStick();
        InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 50.0f, 50.0f);
        stick->handleTouch(&down);
        InputEvent move = touchAt(InputEvent::TOUCH_MOVED, c.touchX, 50.0f);
        stick->handleTouch(&move);
        frames(3);
        // The largest case is 14 * 16 + 7 = 231, which a signed byte would show as -25, so the
        // cast compares the bits as unsigned.
        EXPECT_EQ(static_cast<std::uint8_t>(stick->getPackedDirection(c.steps)), c.packed)
            << c.touchX << " steps " << c.steps;
    }
}

TEST_F(AnalogStickTest, RadiusOrTravelOfZeroOrLessGivesZeroAxes)
{
    // The sizes give a radius of 0, a travel of 15 - 15 = 0 and a travel of 10 - 15 = -5, none of
    // which can serve as a divisor for the axis.
    const std::vector<std::pair<float, float>> sizes = { { 0.0f, 0.0f }, { 30.0f, 30.0f }, { 20.0f, 30.0f } };
    for (const auto& [baseSide, knobSide] : sizes) {
        auto stick = makeStick(baseSide, knobSide);
        InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, baseSide * 0.5f, baseSide * 0.5f);
        stick->handleTouch(&down);
        // Moved by hand so that the offset is not zero: a zero axis then comes from the size check
        // and not from a centred knob.
        stick->knobSprite()->x += 10.0f;
        frames(3);
        EXPECT_FLOAT_EQ(stick->getAxisX(), 0.0f) << baseSide << " " << knobSide;
    }
    auto negative = makeStick();
    negative->stickRadius = 0.0f;
    InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 90.0f, 50.0f);
    negative->handleTouch(&down);
    frames(3);
    EXPECT_FLOAT_EQ(negative->getAxisX(), 0.0f);
}

TEST_F(AnalogStickTest, ReleaseSnapsTheKnobBackInTheSameFrameAndSendsRelease)
{
    auto stick = makeStick();
    HeardEvents heard;
    stick->addEventListener(ButtonEventType::press, Functor(&heard, &HeardEvents::hear));
    stick->addEventListener(ButtonEventType::release, Functor(&heard, &HeardEvents::hear));
    InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 90.0f, 50.0f);
    stick->handleTouch(&down);
    // The press belongs to finger 1, so the lift of finger 4 is not the stick's. handleTouch
    // returns true for this record, where it returned false for the press it took, and the stick
    // stays pressed.
    InputEvent other = touchAt(InputEvent::TOUCH_ENDED, 90.0f, 50.0f, 4);
    EXPECT_TRUE(stick->handleTouch(&other));
    EXPECT_TRUE(stick->isStickPressed());
    InputEvent up = touchAt(InputEvent::TOUCH_ENDED, 90.0f, 50.0f);
    stick->handleTouch(&up);
    EXPECT_FALSE(stick->isStickPressed());
    // No frame has run since the lift, so the release itself puts the knob back, not an animation.
    EXPECT_FLOAT_EQ(stick->knobSprite()->x, stick->base()->x);
    EXPECT_EQ(heard.types, (std::vector<int> { ButtonEventType::press, ButtonEventType::release }));
}

TEST_F(AnalogStickTest, HoldRepeatIsSentOnEveryUpdateWhileHeld)
{
    auto stick = makeStick();
    HeardEvents heard;
    stick->addEventListener(AnalogStickEvent::holdRepeat, Functor(&heard, &HeardEvents::hear));
    frames(2);
    InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 60.0f, 50.0f);
    stick->handleTouch(&down);
    frames(4);
    stick->release();
    frames(2);
    // Of the 2 + 4 + 2 updates, the ones before the press and after the release send nothing,
    // which leaves one event for each of the four while held.
    EXPECT_EQ(heard.types.size(), 4u);
}

TEST_F(AnalogStickTest, ThirdActionKeyGivesMinusOneRegardlessOfTheKnob)
{
    KeyTable::setKeyboardAttached(true);
    auto stick = makeStick();
    stick->setAxisKeys(KeyTable::UP, KeyTable::DOWN, KeyTable::LEFT, KeyTable::RIGHT);
    EXPECT_FLOAT_EQ(stick->getAxisX(), 0.0f);
    InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 100.0f, 50.0f);
    stick->handleTouch(&down);
    frames(3);
    EXPECT_GT(stick->getAxisX(), 0.0f);
    KeyTable::writeKey(KeyTable::LEFT, true);
    KeyTable::swap();
    // The third key given to setAxisKeys is the left one. Once down it overrides the knob, which
    // still stands to the right, and the axis is the full -1 and not a sum of both.
    EXPECT_FLOAT_EQ(stick->getAxisX(), -1.0f);
}

TEST_F(AnalogStickTest, PadStickPlacesTheKnobByItsVector)
{
    auto stick = makeStick();
    stick->setPadButton(IGamePad::LEFT_STICK, false, false, false);
    InputEvent press = padRecord(IGamePad::LEFT_STICK, InputEvent::GAMEPAD_PRESSED, 0.5f, 0.0f);
    EXPECT_FALSE(stick->handleTouch(&press));
    // The pad vector is multiplied by the radius, not by the travel: 0.5 * 50 = 25. The result is
    // then held to the travel, so the vector of -1 below gives -50, limited to -35.
    EXPECT_FLOAT_EQ(stick->knobSprite()->x - stick->base()->x, 25.0f);
    InputEvent held = padRecord(IGamePad::LEFT_STICK, InputEvent::GAMEPAD_HELD, 0.0f, -1.0f);
    stick->handleTouch(&held);
    EXPECT_FLOAT_EQ(stick->knobSprite()->y - stick->base()->y, -35.0f);
    InputEvent up = padRecord(IGamePad::LEFT_STICK, InputEvent::GAMEPAD_RELEASED);
    stick->handleTouch(&up);
    EXPECT_FALSE(stick->isStickPressed());
}

TEST_F(AnalogStickTest, MoveStickPublishesItsStateOnTheApplicationDispatcher)
{
    GameMoveStick stick;
    EXPECT_FLOAT_EQ(stick.width, 100.0f);
    EXPECT_FLOAT_EQ(stick.knobSprite()->alpha, AnalogStick::dimmedKnobAlpha);
    EXPECT_EQ(global.getIntProperty("moveFinger"), -1);
    InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 50.0f, 50.0f, 3);
    stick.handleTouch(&down);
    EXPECT_EQ(global.getIntProperty("moveFinger"), 3);
    InputEvent move = touchAt(InputEvent::TOUCH_MOVED, 50.0f, 150.0f, 3);
    stick.handleTouch(&move);
    frames(4);
    EXPECT_EQ(global.getIntProperty("moved"), 1);
    EXPECT_FLOAT_EQ(global.getFloatProperty("moveX"), 0.0f);
    EXPECT_FLOAT_EQ(global.getFloatProperty("moveY"), 1.0f);
    InputEvent up = touchAt(InputEvent::TOUCH_ENDED, 50.0f, 150.0f, 3);
    stick.handleTouch(&up);
    frames(1);
    EXPECT_EQ(global.getIntProperty("moved"), 0);
    EXPECT_EQ(global.getIntProperty("moveFinger"), -1);
    // The last direction stays published after the lift, so a reader has to look at moved, now 0,
    // to know that the stick is idle.
    EXPECT_FLOAT_EQ(global.getFloatProperty("moveY"), 1.0f);
}

TEST_F(AnalogStickTest, MoveStickDoubleTapSends92800Globally)
{
    GameMoveStick stick;
    HeardEvents heard;
    global.addEventListener(GameMoveStick::doubleTapEvent, Functor(&heard, &HeardEvents::hear));
    InputEvent single = touchAt(InputEvent::TOUCH_TAPPED, 50.0f, 50.0f, 1, 1);
    stick.animateClick(&single);
    EXPECT_TRUE(heard.types.empty());
    InputEvent twice = touchAt(InputEvent::TOUCH_TAPPED, 50.0f, 50.0f, 1, 2);
    stick.animateClick(&twice);
    EXPECT_EQ(heard.types, (std::vector<int> { 92800 }));
}

TEST_F(AnalogStickTest, IdleLooksFadeInOnPressAndBackOnRelease)
{
    auto stick = makeStick();
    stick->setDimmedWhenIdle(true);
    // The idle look applies at once when it is switched on, while press and release fade to
    // theirs; half a second of UI time covers either fade.
    EXPECT_FLOAT_EQ(stick->knobSprite()->alpha, 0.7f);
    EXPECT_FLOAT_EQ(stick->base()->alpha, 0.0f);
    InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 60.0f, 50.0f);
    stick->handleTouch(&down);
    advanceUiTime(0.5f);
    EXPECT_FLOAT_EQ(stick->base()->alpha, 1.0f);
    stick->release();
    advanceUiTime(0.5f);
    EXPECT_FLOAT_EQ(stick->knobSprite()->alpha, 0.7f);
    EXPECT_FLOAT_EQ(stick->base()->alpha, 0.0f);
    stick->setHiddenWhenIdle(true);
    EXPECT_FLOAT_EQ(stick->knobSprite()->alpha, 0.0f);
}

TEST_F(AnalogStickTest, TheBaseIsTheButtonsBackgroundAndAHoldingTouchMayLeaveTheStick)
{
    auto stick = makeStick();
    EXPECT_EQ(stick->base(), stick->getBackground());
    EXPECT_EQ(stick->getChildAt(0), stick->getBackground());
    EXPECT_EQ(stick->getNumChildren(), 2) << "the background and the knob";
    // A drag often goes well past the base, so the press has to survive leaving it, while a touch
    // that slides in from elsewhere does not start one. The repeat interval of 0 goes with a hold
    // repeat on each update.
    EXPECT_FALSE(stick->slideInPresses);
    EXPECT_TRUE(stick->staysPressedOutside);
    EXPECT_FALSE(stick->repeatCancelsClick);
    EXPECT_TRUE(stick->isHoldRepeatEnabled());
    EXPECT_FLOAT_EQ(stick->repeatInterval, 0.0f);
}

TEST_F(AnalogStickTest, APressHidesTheTooltip)
{
    auto stick = makeStick();
    stick->setTooltip("Move", "");
    stick->showTooltip(0.0f, 0.0f);
    ASSERT_TRUE(stick->isTooltipShown());
    HeardEvents heard;
    stick->addEventListener(ButtonEventType::tooltipHidden, Functor(&heard, &HeardEvents::hear));
    InputEvent down = touchAt(InputEvent::TOUCH_BEGAN, 60.0f, 50.0f);
    stick->handleTouch(&down);
    EXPECT_FALSE(stick->isTooltipShown());
    EXPECT_EQ(heard.types, (std::vector<int> { ButtonEventType::tooltipHidden }));
}

} // namespace
