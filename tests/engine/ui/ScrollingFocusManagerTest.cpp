// The scrolling focus manager: steps against the scroll limits, the clamped cursor, the
// nearest item taking the focus, and the stick scrolling by a share of the view.
#include "engine/ui/ScrollingFocusManager.h"

#include "FocusTestSupport.h"

namespace {

class ScrollingFocusManagerTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        manager = std::make_unique<ScrollingFocusManager>();
        manager->addAnyEventListener(Functor(&heard, &HeardEvents::hear));
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, which would take heard before the manager that
        // has a listener on it; the reset ends the manager first.
        manager.reset();
        FocusTest::TearDown();
    }
    std::unique_ptr<ScrollingFocusManager> manager;
    HeardEvents heard;
};

TEST_F(ScrollingFocusManagerTest, StartsWithoutAutoFocusAndWithAnEmptyRange)
{
    EXPECT_FALSE(manager->autoFocus);
    EXPECT_FALSE(manager->focusAtCurrentCell);
    EXPECT_EQ(manager->width, 0.0f);
    manager->addItem(item("a"), 0, 0);
    EXPECT_EQ(manager->getFocusedItem(), nullptr);
    // With width and height both 0 there is nowhere to scroll, so pointer mode is refused. The
    // pointer test at the end gives a width alone, and there the right stick scrolls.
    manager->activatePointerMode(false, false, false);
    EXPECT_FALSE(manager->isPointerMode());
}

TEST_F(ScrollingFocusManagerTest, StepsAgainstALimitAreDroppedAndTheCursorIsClamped)
{
    struct Case {
        float width;
        float height;
        float startX;
        float startY;
        float dx;
        float dy;
        float endX;
        float endY;
        bool moved;
    };
    // Row 2 drops the step left at x 0 but still takes y to 7. Row 3 goes past both limits, 10 +
    // 100 = 110 cut to 50 and 10 - 100 = -90 cut to 0, and sends one event for the two axes. Row 4
    // pushes outwards from a corner, so nothing moves and nothing is sent.
    const Case cases[] = {
        { 0.0f, 100.0f, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, false },
        { 0.0f, 100.0f, 0.0f, 0.0f, -5.0f, 7.0f, 0.0f, 7.0f, true },
        { 50.0f, 50.0f, 10.0f, 10.0f, 100.0f, -100.0f, 50.0f, 0.0f, true },
        { 50.0f, 50.0f, 50.0f, 0.0f, 3.0f, -3.0f, 50.0f, 0.0f, false },
        { 50.0f, 50.0f, 50.0f, 0.0f, -3.0f, 3.0f, 47.0f, 3.0f, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        heard.types.clear();
        manager->width = c.width;
        manager->height = c.height;
        manager->scrollCursorX = c.startX;
        manager->scrollCursorY = c.startY;
        // The result is true even where the step is dropped, so it does not tell whether the
        // cursor moved; the event does.
        EXPECT_TRUE(manager->moveFocus(c.dx, c.dy, false));
        EXPECT_EQ(manager->scrollCursorX, c.endX);
        EXPECT_EQ(manager->scrollCursorY, c.endY);
        EXPECT_EQ(heard.count(FocusEvent::scrollCursorMoved), c.moved ? 1 : 0);
    }
}

TEST_F(ScrollingFocusManagerTest, TheItemNearestTheCursorTakesTheFocusAndTiesKeepTheEarlierOne)
{
    manager->width = 300.0f;
    manager->height = 300.0f;
    Sprite* a = item("a");
    Sprite* b = item("b");
    Sprite* c = item("c");
    manager->addItem(a, 0, 0);
    manager->addItem(b, 100, 0);
    manager->addItem(c, 200, 0);
    manager->moveFocusTowards(50.0f, 0.0f, true);
    EXPECT_EQ(manager->getFocusedItem(), a) << "50 against 50: the earlier item";
    EXPECT_EQ(heard.count(FocusEvent::focusMoved), 1);
    manager->moveFocusTowards(49.5f, 0.0f, true);
    EXPECT_EQ(manager->getFocusedItem(), a) << "distances truncate: 49 against 50";
    EXPECT_EQ(heard.count(FocusEvent::focusMoved), 1) << "no event while the focus stays";
    // The target is a place, not a step: at 180 the distances are 180, 80 and 20, so c wins.
    manager->moveFocusTowards(180.0f, 0.0f, true);
    EXPECT_EQ(manager->getFocusedItem(), c);
    // At 120 item b is nearer, 20 against 80 for c, so it is the false flag that lets c keep the
    // focus.
    manager->moveFocusTowards(120.0f, 0.0f, false);
    EXPECT_EQ(manager->getFocusedItem(), c) << "without search the focus stays";
}

TEST_F(ScrollingFocusManagerTest, TheStickScrollsByAShareOfTheViewOutsideItsDeadZone)
{
    manager->width = 1000.0f;
    manager->height = 1000.0f;
    // A positive y on the stick lowers the cursor, so it starts away from 0 to leave room for the
    // step.
    manager->scrollCursorY = 500.0f;
    manager->viewWidthPoints = 200.0f;
    manager->viewHeightPoints = 100.0f;
    manager->activate(false, false);
    // Inside the dead zone the cursor stays, yet the result is false, so the record is not passed
    // on.
    InputEvent inside = padRecord(FocusManager::leftStickCode, InputEvent::GAMEPAD_HELD, 0.2f, 0.1f);
    EXPECT_FALSE(manager->handleTouch(&inside));
    EXPECT_EQ(manager->scrollCursorX, 0.0f);
    InputEvent push = padRecord(FocusManager::leftStickCode, InputEvent::GAMEPAD_HELD, 1.0f, 0.5f);
    EXPECT_FALSE(manager->handleTouch(&push));
    // A full push moves the cursor 200 * 0.04 = 8 across, and the half push takes y from 500 to
    // 498.
    EXPECT_FLOAT_EQ(manager->scrollCursorX, 200.0f * 0.04f);
    EXPECT_FLOAT_EQ(manager->scrollCursorY, 500.0f - 0.5f * 100.0f * 0.04f);
    InputEvent release = padRecord(FocusManager::leftStickCode, InputEvent::GAMEPAD_RELEASED);
    EXPECT_TRUE(manager->handleTouch(&release));
    manager->deactivate();
    EXPECT_TRUE(manager->handleTouch(&push)) << "an inactive manager passes";
}

TEST_F(ScrollingFocusManagerTest, InPointerModeOnlyTheRightStickScrolls)
{
    manager->width = 1000.0f;
    manager->viewWidthPoints = 100.0f;
    manager->activatePointerMode(false, false, false);
    InputEvent left = padRecord(FocusManager::leftStickCode, InputEvent::GAMEPAD_HELD, 1.0f, 0.0f);
    EXPECT_TRUE(manager->handleTouch(&left));
    InputEvent right = padRecord(FocusManager::rightStickCode, InputEvent::GAMEPAD_HELD, 1.0f, 0.0f);
    EXPECT_FALSE(manager->handleTouch(&right));
    EXPECT_FLOAT_EQ(manager->scrollCursorX, 4.0f);
    // In pointer mode a stick at rest lets the record pass, unlike the dead zone in the test
    // above.
    InputEvent still = padRecord(FocusManager::rightStickCode, InputEvent::GAMEPAD_HELD, 0.1f, 0.0f);
    EXPECT_TRUE(manager->handleTouch(&still));
}

} // namespace
