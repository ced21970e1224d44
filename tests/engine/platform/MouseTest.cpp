/*
 * Checks the path of pointer input from the mouse's queue to the screen layer. A test reports
 * events to the mouse, which updates its button state and queues them; processing input then
 * drains the queue into a recording layer, which receives both input records and mouse events.
 * Expectations on the layer therefore come after a drain. Screen size and platform state are
 * shared by the process and are reset around each test.
 */
#include "engine/platform/Mouse.h"

#include "PlatformTestSupport.h"
#include "engine/core/InputEvent.h"
#include "engine/display/Layer2D.h"
#include "engine/graphics/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Stores copies of what it is handed, so the lists can still be read after the drain. The two
// lists can differ in length: a click adds a record but no mouse event.
class RecordingPointerLayer : public Layer2D {
public:
    bool handleTouch(InputEvent* record) override
    {
        records.push_back(*record);
        return true;
    }
    bool dispatchInputToChildren(MouseEvent* event) override
    {
        MouseEvent copy;
        copy.copyFrom(*event);
        events.push_back(copy);
        return true;
    }
    std::vector<InputEvent> records;
    std::vector<MouseEvent> events;
};

class ProbeMouse : public Mouse {
public:
    void onPointerInside(bool fromOverlay) override { inside.push_back(fromOverlay); }
    void onPointerOutside(bool fromOverlay) override { outside.push_back(fromOverlay); }
    std::vector<bool> inside;
    std::vector<bool> outside;
};

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        resetScreenMetricsForTests();
        // The size is set as pending and then applied, before the application and its layer are
        // made.
        setPendingScreenSize(800, 600);
        applyPendingScreenSize();
        app = std::make_unique<CorvaneApplication>();
        layer = new RecordingPointerLayer();
        app->setScreenLayer(layer);
    }
    void TearDown() override
    {
        app.reset();
        resetScreenMetricsForTests();
        resetPlatformForTests();
    }

    // Drains the queue and returns the phases of this drain alone. The layer's events are not
    // cleared, so they add up over several calls in one test.
    std::vector<int> phases()
    {
        layer->records.clear();
        app->processInput();
        std::vector<int> result;
        for (const InputEvent& record : layer->records)
            result.push_back(record.phase);
        return result;
    }

    // Looked up on each call, so a mouse put in with setInstance is the one used.
    Mouse& mouse() { return *Mouse::instance(); }

    std::unique_ptr<CorvaneApplication> app;
    RecordingPointerLayer* layer = nullptr;
};

TEST_F(MouseTest, AQuickStillPressOfTheFirstButtonIsAClick)
{
    mouse().onPointerEvent(Mouse::DOWN, 0, 10, 10, 0, 0);
    // One unit across and two down still count as holding still.
    mouse().onPointerEvent(Mouse::UP, 0, 11, 12, 0, 0);
    EXPECT_EQ(
        phases(), (std::vector<int> { InputEvent::POINTER_DOWN, InputEvent::POINTER_CLICK, InputEvent::POINTER_UP }));
    ASSERT_EQ(layer->events.size(), 2u);
    EXPECT_EQ(layer->events[0].type, Mouse::DOWN);
    EXPECT_EQ(layer->events[1].type, Mouse::UP);
}

TEST_F(MouseTest, APressThatTravelsOrLastsIsNoClick)
{
    mouse().onPointerEvent(Mouse::DOWN, 0, 10, 10, 0, 0);
    // 2.5 units of travel are already too far for a click.
    mouse().onPointerEvent(Mouse::UP, 0, 12.5f, 10, 0, 0);
    EXPECT_EQ(phases(), (std::vector<int> { InputEvent::POINTER_DOWN, InputEvent::POINTER_UP }));
    // With no time allowed, even a press that ends where it began lasts too long.
    mouse().tapTime = 0.0f;
    mouse().onPointerEvent(Mouse::DOWN, 1, 10, 10, 0, 0);
    mouse().onPointerEvent(Mouse::UP, 1, 10, 10, 0, 0);
    EXPECT_EQ(phases(), (std::vector<int> { InputEvent::POINTER_DOWN, InputEvent::POINTER_UP }));
}

TEST_F(MouseTest, TheMiddleButtonNeverClicks)
{
    mouse().onPointerEvent(Mouse::DOWN, 2, 10, 10, 0, 0);
    mouse().onPointerEvent(Mouse::UP, 2, 10, 10, 0, 0);
    EXPECT_EQ(phases(), (std::vector<int> { InputEvent::POINTER_DOWN, InputEvent::POINTER_UP }));
}

TEST_F(MouseTest, AMoveCarriesThePreviousAndStartPositions)
{
    mouse().onPointerEvent(Mouse::DOWN, 0, 10, 10, 0, 0);
    mouse().onPointerEvent(Mouse::MOVE, 0, 20, 15, 10, 5);
    mouse().onPointerEvent(Mouse::MOVE, 0, 30, 25, 10, 10);
    app->processInput();
    // Index 2 is the second move: its previous position is that of the first move, 20 and 15,
    // while its start stays at the press, 10 and 10.
    ASSERT_EQ(layer->events.size(), 3u);
    EXPECT_FLOAT_EQ(layer->events[2].previousX, 20.0f);
    EXPECT_FLOAT_EQ(layer->events[2].previousY, 15.0f);
    EXPECT_FLOAT_EQ(layer->events[2].startX, 10.0f);
    EXPECT_FLOAT_EQ(layer->events[2].startY, 10.0f);
    EXPECT_FLOAT_EQ(layer->records[2].dx, 10.0f);
}

TEST_F(MouseTest, AHoverQueuesButtonMinusOneAndWritesPhaseFive)
{
    mouse().onPointerEvent(Mouse::HOVER, 0, 5, 6, 1.5f, -2.0f);
    app->processInput();
    ASSERT_EQ(layer->events.size(), 1u);
    // The caller passed button 0, but a hover belongs to no button.
    EXPECT_EQ(layer->events[0].button, -1);
    ASSERT_EQ(layer->records.size(), 1u);
    EXPECT_EQ(layer->records[0].phase, InputEvent::POINTER_HOVER);
    EXPECT_FLOAT_EQ(layer->records[0].dy, -2.0f);
    EXPECT_FALSE(mouse().buttons[0].down);
}

TEST_F(MouseTest, TheHundredTwentyNinthEventIsDroppedWhole)
{
    // Hovers fill the queue without pressing a button, so a down flag found afterwards could only
    // come from the extra DOWN. It must not be set, or the button would seem held although the
    // layer never heard of the press.
    for (int i = 0; i < Mouse::QUEUE_SIZE; ++i)
        mouse().onPointerEvent(Mouse::HOVER, 0, 1, 1, 0, 0);
    mouse().onPointerEvent(Mouse::DOWN, 3, 1, 1, 0, 0);
    EXPECT_FALSE(mouse().buttons[3].down);
    EXPECT_EQ(mouse().queuedCount(), Mouse::QUEUE_SIZE);
    app->processInput();
    EXPECT_EQ(mouse().queuedCount(), 0);
}

TEST_F(MouseTest, PositionsOutsideTheScreenCallTheOutsideHook)
{
    ProbeMouse probe;
    Mouse::setInstance(&probe);
    // The 800 x 600 screen is 480 x 360 logical units, the pointer's.
    probe.onPointerEvent(Mouse::HOVER, 0, 10, 10, 0, 0);
    probe.onPointerEvent(Mouse::HOVER, 0, 481, 10, 0, 0);
    probe.onPointerEvent(Mouse::HOVER, 0, 10, -1, 0, 0);
    EXPECT_EQ(probe.inside, (std::vector<bool> { false }));
    EXPECT_EQ(probe.outside, (std::vector<bool> { false, false }));
    EXPECT_TRUE(probe.isReplaced());
    app->processInput();
    // The probe lives on this test's stack, so it has to be taken out before the test returns.
    Mouse::setInstance(nullptr);
}

TEST_F(MouseTest, SetPositionKeepsTheDownFlags)
{
    mouse().onPointerEvent(Mouse::DOWN, 0, 10, 10, 0, 0);
    mouse().setPosition(50, 60);
    EXPECT_TRUE(mouse().buttons[0].down);
    // Button 5 was never pressed: placing the pointer moves the start position of idle buttons
    // too.
    EXPECT_FLOAT_EQ(mouse().buttons[5].startX, 50.0f);
    EXPECT_FLOAT_EQ(mouse().y, 60.0f);
}

// The platform thread reports moves while the game thread places the pointer and drains the
// queue, taking turns through two signals: each side sees the whole position the other left,
// and every move reaches the layer once.
TEST_F(MouseTest, MovesFromThePlatformThreadAndPlacementsFromTheGameThreadEachSeeTheOthersWholePosition)
{
    constexpr int rounds = 50;
    // Both start at 0, so each side waits until the other has finished its turn. The release and
    // acquire pairs also order the reads and writes of the position between the threads.
    std::binary_semaphore moved { 0 };
    std::binary_semaphore placed { 0 };
    std::vector<std::pair<float, float>> seenByPlatform;
    std::thread platform([&] {
        for (int i = 0; i < rounds; ++i) {
            mouse().onPointerEvent(Mouse::MOVE, 0, static_cast<float>(i * 10), 40.0f, 1.0f, 0.0f);
            moved.release();
            placed.acquire();
            seenByPlatform.emplace_back(mouse().x, mouse().y);
        }
    });
    for (int i = 0; i < rounds; ++i) {
        moved.acquire();
        // EXPECT and not ASSERT: an early return would destroy a thread that is still joinable,
        // which terminates the program.
        EXPECT_EQ(mouse().x, static_cast<float>(i * 10)) << i;
        EXPECT_EQ(mouse().y, 40.0f) << i;
        EXPECT_EQ(mouse().queuedCount(), 1) << i;
        // Placed before the drain on purpose of the check at the end: the queued move has to keep
        // its own position, so the layer gets i * 10 and not 7.
        mouse().setPosition(7.0f, 8.0f);
        mouse().dispatchQueued();
        placed.release();
    }
    // The other thread fills seenByPlatform without a lock, so it is read only after the join.
    platform.join();
    EXPECT_EQ(seenByPlatform, (std::vector<std::pair<float, float>>(rounds, { 7.0f, 8.0f })));
    EXPECT_EQ(mouse().queuedCount(), 0);
    ASSERT_EQ(layer->events.size(), static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i)
        EXPECT_EQ(layer->events[static_cast<std::size_t>(i)].x, static_cast<float>(i * 10)) << i;
}

} // namespace
