/*
 * Checks frame animation, the sounds tied to frames, and show and hide transitions. Playing an
 * object registers it with the global frame events; each frame then advances its position, applies
 * the new frame and plays the sounds of the frames crossed. Some tests dispatch those events
 * through the fixture, others call advanceAnimation or updateAnimation directly to control the
 * step. A recording sound engine and a recording object stand in for playback and drawing. Events,
 * the frame rate and the sound engine are shared state, so the fixture resets them around each
 * test.
 */
#include "DisplayTestFixture.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/ISoundEngine.h"
#include "engine/core/SoundCalls.h"
#include "engine/core/SoundSettings.h"
#include "engine/display/BoneControllerCollection.h"
#include "engine/resources/BoneNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays nothing and notes each request instead; a name and its position share the same index in
// the two lists.
class RecordingEngine : public ISoundEngine {
public:
    Sound play(std::string_view name, const SoundPlayParameters& parameters) override
    {
        plays.emplace_back(name);
        positions.push_back(parameters.position);
        // The handle is the number of plays so far, so the first sound gets 1 and no two plays
        // share a handle.
        return Sound(static_cast<std::uint32_t>(plays.size()));
    }
    bool loadSound(std::string_view) override { return true; }
    bool isSoundLoaded(std::string_view) override { return true; }
    void setListenerPosition(Vector3) override { }
    Vector3 listenerPosition() override { return {}; }
    std::vector<std::string> plays;
    std::vector<Vector3> positions;
};

// Records the frames it was asked to show.
class FrameObject : public DisplayObject {
public:
    void applyFrame(float newFrame, float oldFrame) override { applied.emplace_back(newFrame, oldFrame); }
    std::vector<std::pair<float, float>> applied;
};

class DisplayObjectFramesTest : public DisplayTest {
public:
    void SetUp() override
    {
        DisplayTest::SetUp();
        reset();
        // This comes after reset, which resets the sound engine's shared state as well and would
        // undo it.
        ISoundEngine::setInstance(&engine);
    }
    void TearDown() override
    {
        // The engine is a member of the fixture, so the shared pointer to it is cleared before the
        // fixture is destroyed.
        ISoundEngine::setInstance(nullptr);
        reset();
        DisplayTest::TearDown();
    }
    static void reset()
    {
        GlobalEvents::resetForTests();
        AnimatorObject::resetForTests();
        resetFrameRateForTests();
        SoundSettings::resetForTests();
        ISoundEngine::resetForTests();
        // The pause switch is returned by reference and applies to objects in general, so a test
        // that left it on would stop the next one.
        DisplayObject::animationsPaused() = false;
    }
    // Runs one whole animation frame: the begin event, then the end event.
    static void frame()
    {
        GlobalEvents::dispatch(GlobalEvent::animationFrameBegin);
        GlobalEvents::dispatch(GlobalEvent::animationFrameEnd);
    }

    RecordingEngine engine;
};

TEST_F(DisplayObjectFramesTest, FramesAdvanceAtThirtyPerSecondAndWrapOrStopAtTheEnd)
{
    struct Case {
        float from;
        float speed;
        std::int16_t stop;
        float expected;
        bool playing;
    };
    // A thirtieth of a second at speed 1 is one frame. From 10.5 the step reaches 11.5, past the
    // end at 10, and the position becomes 0 or stops at 10; the extra 1.5 is not carried over.
    // Going backwards, 0.5 - 1 falls below 0 and wraps to 10 or stops at 0.
    const Case cases[] = {
        { 3.0f, 1.0f, 0, 4.0f, true },
        { 10.5f, 1.0f, 0, 0.0f, true }, // wraps to exactly the start
        { 10.5f, 1.0f, 1, 10.0f, false },
        { 0.5f, -1.0f, 0, 10.0f, true },
        { 0.5f, -1.0f, 1, 0.0f, false },
        { 4.0f, 2.0f, 0, 6.0f, true },
    };
    for (const Case& c : cases) {
        FrameObject object;
        object.endFrame = 10;
        object.framePosition = c.from;
        object.animationSpeed = c.speed;
        object.setStopAtEnd(c.stop);
        object.playAnimation();
        object.advanceAnimation(false, 1.0f / 30.0f);
        EXPECT_FLOAT_EQ(object.framePosition, c.expected) << c.from << " " << c.speed;
        EXPECT_EQ(object.playing, c.playing) << c.from << " " << c.speed;
        // Stopping at the end also takes the object off the frame events.
        EXPECT_EQ(object.areAnimationUpdatesRegistered(), c.playing) << c.from << " " << c.speed;
        ASSERT_EQ(object.applied.size(), 1u);
        EXPECT_EQ(object.applied[0], (std::pair { c.expected, c.from }));
    }
}

TEST_F(DisplayObjectFramesTest, FrameSoundsPlayForTheFramesCrossed)
{
    struct Case {
        float from;
        float to;
        float speed;
        std::vector<std::string> played;
    };
    // Going forwards, the frame landed on plays and the frame left does not: 4.5 to 5 plays five,
    // 5 to 5.5 plays nothing. Going backwards it is the other way round, so a frame sounds once as
    // the position passes over it.
    const Case cases[] = {
        { 4.5f, 5.0f, 1.0f, { "five" } },
        { 5.0f, 5.5f, 1.0f, {} },
        { 5.5f, 4.5f, -1.0f, { "five" } },
        // A forward wrap crosses the frames to the end, then the start.
        { 9.5f, 0.0f, 1.0f, { "start", "end" } },
        // A backward wrap crosses the frames down to the start; the end frame it lands on
        // plays when the position leaves it, as in any backward step.
        { 0.5f, 10.0f, -1.0f, { "start" } },
        { 10.0f, 9.0f, -1.0f, { "end" } },
        { 2.0f, 8.0f, 1.0f, { "five" } },
    };
    for (const Case& c : cases) {
        DisplayObject object;
        object.endFrame = 10;
        object.x = 7;
        object.animationSpeed = c.speed;
        object.addFrameSound("start", 0);
        object.addFrameSound("five", 5);
        object.addFrameSound("end", 10);
        engine.plays.clear();
        object.playFrameSounds(c.from, c.to);
        EXPECT_EQ(engine.plays, c.played) << c.from << " to " << c.to;
    }
    ASSERT_FALSE(engine.positions.empty());
    EXPECT_EQ(engine.positions.back(), (Vector3 { 7, 0, 0 }));
}

TEST_F(DisplayObjectFramesTest, AdvancingOverTheEndPlaysTheWrappedFrameSounds)
{
    DisplayObject object;
    object.endFrame = 10;
    object.framePosition = 9.5f;
    // The sounds are added out of order on purpose: they are expected in order of their frame,
    // start before end.
    object.addFrameSound("five", 5);
    object.addFrameSound("end", 10);
    object.addFrameSound("start", 0);
    object.playAnimation();
    frame(); // 10.5: above the end, wraps to 0
    EXPECT_EQ(object.framePosition, 0.0f);
    EXPECT_EQ(engine.plays, (std::vector<std::string> { "start", "end" }));
}

TEST_F(DisplayObjectFramesTest, SyncedChildrenShowTheParentFrameUpToTheirCap)
{
    FrameObject parent;
    parent.endFrame = 20;
    parent.framePosition = 6.0f;
    auto* child = new FrameObject();
    parent.addChild(child);
    child->syncedToParent = true;
    // The parent steps from 6 to 7, and the child shows the smaller of 7 and its cap of 3.
    child->syncedFrameCap = 3;
    child->endFrame = 20;
    parent.playAnimation();
    child->playAnimation();
    // The child's hook may run first; it advances the parent before reading its frame.
    child->updateAnimation(nullptr);
    EXPECT_EQ(parent.framePosition, 7.0f);
    EXPECT_EQ(child->framePosition, 3.0f);
    parent.updateAnimation(nullptr);
    EXPECT_EQ(parent.framePosition, 7.0f); // once a frame
}

TEST_F(DisplayObjectFramesTest, PausedAnimationsStandStill)
{
    DisplayObject object;
    object.endFrame = 10;
    object.playAnimation();
    DisplayObject::animationsPaused() = true;
    frame();
    EXPECT_EQ(object.framePosition, 0.0f);
    // The object stays registered during the pause, so it goes on without another playAnimation.
    DisplayObject::animationsPaused() = false;
    frame();
    EXPECT_EQ(object.framePosition, 1.0f);
    object.stopAnimation();
    frame();
    EXPECT_EQ(object.framePosition, 1.0f);
}

TEST_F(DisplayObjectFramesTest, ObjectsThatDieLeaveTheFrameHooks)
{
    {
        DisplayObject object;
        object.endFrame = 10;
        // The object leaves its scope while still playing, so its destructor has to unregister it
        // or the next frame would call a dead object.
        object.playAnimation();
        EXPECT_TRUE(object.areAnimationUpdatesRegistered());
    }
    frame(); // nothing left to call
    DisplayObject still;
    still.playAnimation();
    EXPECT_FALSE(still.areAnimationUpdatesRegistered()); // not animated: end frame 0
}

TEST_F(DisplayObjectFramesTest, GotoFrameClampsBelowZeroAndSkipsTheSameFrame)
{
    FrameObject object;
    object.framePosition = 4.0f;
    object.gotoFrame(-2.0f);
    EXPECT_EQ(object.framePosition, 0.0f);
    // The position is already 0 after the clamp, so this applies nothing and the count stays at 1.
    object.gotoFrame(0.0f);
    EXPECT_EQ(object.applied.size(), 1u);
}

TEST_F(DisplayObjectFramesTest, BoneControllersStepWithTheAnimationSpeed)
{
    BoneNames::resetForTest();
    DisplayObject object;
    auto* collection = new BoneControllerCollection("none.pmb2", {});
    object.setBoneControllers(collection);
    object.animationSpeed = 2.0f;
    object.endFrame = 5;
    object.framePosition = 4.0f;
    // One second at 30 frames and speed 2 adds 60 to the starting 4.
    object.advanceAnimation(false, 1.0f);
    // Frames are not wrapped while bone controllers drive the object.
    EXPECT_FLOAT_EQ(object.framePosition, 64.0f);
    EXPECT_EQ(object.getBoneControllers(), collection);
}

TEST_F(DisplayObjectFramesTest, ShowAndHideTransitionsAlternate)
{
    DisplayObject object;
    DisplayObject::Transition slide;
    slide.property = DisplayObject::transitionX;
    slide.easing = 16;
    slide.duration = 0.4f;
    slide.delay = 0.1f;
    slide.startValue = -100;
    slide.endValue = 0;
    slide.difference = 100;
    slide.field = &object.x;
    object.addTransition(slide);
    EXPECT_TRUE(object.hasTransitions(false));
    // Objects start shown: a show does nothing.
    EXPECT_EQ(object.playShowTransition(0.0f), 0.0f);
    // A hide takes half the duration, 0.4 / 2, and leaves out the delay.
    EXPECT_FLOAT_EQ(object.playHideTransition(0.0f), 0.2f);
    EXPECT_FALSE(object.isShown());
    EXPECT_TRUE(object.isTransitionRunning(false));
    // The object already counts as hidden, even though the transition is still running, so a
    // second hide returns 0.
    EXPECT_EQ(object.playHideTransition(0.0f), 0.0f);
    // Showing while the hide runs jumps it to its end first.
    EXPECT_FLOAT_EQ(object.playShowTransition(0.5f), 1.0f);
    EXPECT_EQ(object.x, -100.0f);
    EXPECT_TRUE(object.finishTransitions());
    EXPECT_EQ(object.x, 0.0f);
}

TEST_F(DisplayObjectFramesTest, TransitionsOfChildrenCountTowardsTheLongestTime)
{
    DisplayObject parent;
    auto* child = new DisplayObject();
    parent.addChild(child);
    DisplayObject::Transition fade;
    fade.property = 2;
    fade.duration = 1.0f;
    fade.startValue = 0.0f;
    fade.endValue = 1.0f;
    fade.difference = 1.0f;
    fade.field = &child->alpha;
    child->addTransition(fade);
    EXPECT_FALSE(parent.hasTransitions(false));
    EXPECT_TRUE(parent.hasTransitions(true));
    // The parent has no transition of its own; the time is the child's, half of its 1.0.
    EXPECT_FLOAT_EQ(parent.playHideTransition(0.0f), 0.5f);
    EXPECT_TRUE(parent.isTransitionRunning(true));
    EXPECT_FALSE(parent.isTransitionRunning(false));
    child->x = 30;
    DisplayObject::Transition slide;
    slide.difference = 20;
    child->addTransition(slide);
    // The child's present x of 30 becomes the end value, and the start lies the difference of 20
    // before it, at 10.
    child->updateTransitionStartPositions();
    EXPECT_EQ(child->transitions[1].endValue, 30.0f);
    EXPECT_EQ(child->transitions[1].startValue, 10.0f);
}

} // namespace
