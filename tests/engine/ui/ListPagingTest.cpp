/*
 * Drives a List in swipe paging mode with made-up touch and wheel records and checks both the
 * scroll position and the pages it reports. Most tests build a list with pagingList, whose items
 * are as large as the view, so page n lies at n times the item size. runSteps then presses and
 * moves a finger step by step, while wheel sends wheel records that are judged by a separate
 * pointer position. The page log grows through a whole test, so expected lists include the pages
 * from earlier gestures.
 */
#include "ListTestSupport.h"
#include "UITouch.h"
#include "engine/core/Event.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Object.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using listtest::CountingItem;

// A finger position and what the list shows after it.
struct Step {
    // These are absolute positions, not distances from the step before. The wanted pages are
    // everything logged so far, so a step that must not page repeats the list of the previous one.
    float x, y;
    float wantScroll;
    std::vector<std::int32_t> wantPages;
};

class ListPagingTest : public listtest::ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // A wheel record carries 0, 0 as its position here, so the list learns through this hook
        // where the pointer is. The lambda reads the member at each call, and a test can move the
        // pointer just by assigning to it.
        scrollPaneHooks().pointerPosition = [this] { return pointer; };
    }
    // A paging list of `count` items the size of the view, with the default distances.
    List* pagingList(std::int32_t orientation, float w, float h, int count, std::int32_t alignment = List::alignStart)
    {
        list = addList(orientation, w, h);
        for (int i = 0; i < count; ++i) {
            auto* item = new CountingItem(w, h);
            items.push_back(item);
            list->addItem(item, false);
        }
        list->updateLayout();
        list->setSwipePaging(alignment, List::defaultSwipeTriggerDistance, List::defaultSwipeRearmDistance, 0.0f);
        return list;
    }
    bool send(std::uint16_t phase, float x, float y)
    {
        InputEvent record = touch(phase, x, y);
        return list->handleTouch(&record);
    }
    bool wheel(float dx, float dy)
    {
        InputEvent record = touch(InputEvent::POINTER_WHEEL, 0.0f, 0.0f);
        record.dx = dx;
        record.dy = dy;
        return list->handleTouch(&record);
    }
    // Reads the axis the list runs along, so the same steps and checks serve both orientations.
    float scroll() const
    {
        return list->orientation == ListOrientation::horizontal ? list->getScrollX() : list->getScrollY();
    }
    // Presses at (x0, y0), then moves through the steps, checking each.
    void runSteps(float x0, float y0, const std::vector<Step>& steps)
    {
        // The press starts a drag, but no end is sent after the last step. A test that calls this
        // twice must send TOUCH_ENDED in between. A failed assertion leaves only this helper, and
        // the calling test goes on.
        send(InputEvent::TOUCH_BEGAN, x0, y0);
        ASSERT_TRUE(list->isDragging());
        for (const Step& step : steps) {
            send(InputEvent::TOUCH_MOVED, step.x, step.y);
            EXPECT_FLOAT_EQ(scroll(), step.wantScroll) << step.x << ", " << step.y;
            EXPECT_EQ(log.pages, step.wantPages) << step.x << ", " << step.y;
        }
    }

    List* list = nullptr;
    std::vector<CountingItem*> items;
    std::array<float, 2> pointer { 50.0f, 25.0f };
};

TEST_F(ListPagingTest, ASwipePagesAfterSixUnitsAndAgainOnlyOnceRearmedPastTwenty)
{
    pagingList(ListOrientation::horizontal, 100.0f, 50.0f, 6);
    // The page turns once the distance exceeds 5: 60 to 57 is 3, 60 to 54 is 6. At 41 the finger
    // is 19 from the start, which is not past 20, so the swipe stays spent. From 39 a new distance
    // is measured: 35 is 4 away and does nothing, 33 is 6 away and pages.
    runSteps(60.0f, 25.0f,
        {
            { 57.0f, 25.0f, 0.0f, {} },
            { 54.0f, 25.0f, 100.0f, { 1 } },
            { 45.0f, 25.0f, 100.0f, { 1 } },
            { 41.0f, 25.0f, 100.0f, { 1 } },
            // 21 from the start: re-armed here, from this point on.
            { 39.0f, 25.0f, 100.0f, { 1 } },
            { 35.0f, 25.0f, 100.0f, { 1 } },
            { 33.0f, 25.0f, 200.0f, { 1, 2 } },
        });
}

TEST_F(ListPagingTest, TurningBackPagesBackFiveUnitsFromTheTurningPoint)
{
    pagingList(ListOrientation::horizontal, 100.0f, 50.0f, 6);
    // Going back needs no re-arming past 20, as the finger only got 10 from its start. The
    // distance counts from 52, the first position seen after the turn: 56 is 4 away and 58 is 6.
    // Counted from the far point at 50, the page would already turn at 56.
    runSteps(60.0f, 25.0f,
        {
            { 54.0f, 25.0f, 100.0f, { 1 } },
            { 50.0f, 25.0f, 100.0f, { 1 } },
            // Turned back at 52.
            { 52.0f, 25.0f, 100.0f, { 1 } },
            { 56.0f, 25.0f, 100.0f, { 1 } },
            { 58.0f, 25.0f, 0.0f, { 1, 0 } },
        });
}

TEST_F(ListPagingTest, AMostlyCrossMovementDoesNotPage)
{
    pagingList(ListOrientation::horizontal, 100.0f, 50.0f, 6);
    // Both moves go far enough along the list, 6 and 10 units, but drift 2 and 5 across it, and
    // that is enough to stop the page. A drift of 1 on a move of 6 still pages, as the vertical
    // test shows.
    runSteps(60.0f, 25.0f, { { 54.0f, 23.0f, 0.0f, {} }, { 50.0f, 20.0f, 0.0f, {} } });
    send(InputEvent::TOUCH_ENDED, 40.0f, 25.0f);
    EXPECT_EQ(log.drags(), (std::vector<std::int32_t> { ListEvent::dragBegan, ListEvent::dragEnded }));
    EXPECT_FALSE(list->isDragging());
}

TEST_F(ListPagingTest, TheInverseUiScaleShrinksTheFingersDistance)
{
    pagingList(ListOrientation::horizontal, 100.0f, 50.0f, 6);
    corvane::uiBounds().inverseScale = 0.5f;
    // The 6 units to 54 count as 6 * 0.5 = 3, below the trigger. At 49 they are 11 * 0.5 = 5.5,
    // which passes 5.
    runSteps(60.0f, 25.0f, { { 54.0f, 25.0f, 0.0f, {} }, { 49.0f, 25.0f, 100.0f, { 1 } } });
}

TEST_F(ListPagingTest, ALockedAxisStopsSwipesButNotTheWheel)
{
    pagingList(ListOrientation::horizontal, 100.0f, 50.0f, 6);
    list->lockX = true;
    // The lock does not prevent the drag from starting, which runSteps asserts; it only keeps 10
    // units of movement from turning a page. The wheel step after it counts as 6 and does turn
    // one.
    runSteps(60.0f, 25.0f, { { 50.0f, 25.0f, 0.0f, {} } });
    send(InputEvent::TOUCH_ENDED, 50.0f, 25.0f);
    EXPECT_FALSE(wheel(0.0f, -3.0f));
    EXPECT_EQ(log.pages, (std::vector<std::int32_t> { 1 }));
}

TEST_F(ListPagingTest, CentredPagingOfAHorizontalListPicksTheNextCentre)
{
    // Items 60 wide in a 100-wide view, centred: item 1's centre is 90, beyond the view's 50.
    list = addList(ListOrientation::horizontal, 100.0f, 50.0f);
    for (int i = 0; i < 5; ++i)
        list->addItem(new CountingItem(60.0f, 50.0f), false);
    list->updateLayout();
    list->setSwipePaging(LayoutCode::alignCentre, 5.0f, 20.0f, 0.0f);
    // Centring item 1 scrolls to 90 - 50 = 40. On the way back item 0 has its centre at 30, which
    // would need a scroll of -20, and the list stays at its start, 0.
    runSteps(60.0f, 25.0f, { { 50.0f, 25.0f, 40.0f, { 1 } } });
    send(InputEvent::TOUCH_ENDED, 50.0f, 25.0f);
    runSteps(60.0f, 25.0f, { { 70.0f, 25.0f, 0.0f, { 1, 0 } } });
}

TEST_F(ListPagingTest, AVerticalListPagesUpAndDownByItsAlignedPositions)
{
    // Five 60-high items in a 60-high view.
    pagingList(ListOrientation::vertical, 100.0f, 60.0f, 5);
    // Moving the finger up pages forward and moving it down pages back. The three drags are
    // separate, since each distance counts from its own press.
    runSteps(50.0f, 30.0f, { { 50.0f, 37.0f, 60.0f, { 1 } } });
    send(InputEvent::TOUCH_ENDED, 50.0f, 37.0f);
    runSteps(50.0f, 30.0f, { { 51.0f, 36.0f, 120.0f, { 1, 2 } } });
    send(InputEvent::TOUCH_ENDED, 50.0f, 36.0f);
    runSteps(50.0f, 30.0f, { { 50.0f, 24.0f, 60.0f, { 1, 2, 1 } } });
}

TEST_F(ListPagingTest, TheWheelAccumulatesUntilItPassesTheTriggerDistance)
{
    struct Case {
        float dx, dy;
        float wantScroll;
        std::vector<std::int32_t> wantPages;
    };
    // Wheel steps count twice, the vertical one negated: three steps of -1 pass 5.
    const Case cases[] = {
        { 0.0f, -1.0f, 0.0f, {} },
        { 0.0f, -1.0f, 0.0f, {} },
        { 0.0f, -1.0f, 60.0f, { 1 } },
        { 0.0f, -3.0f, 120.0f, { 1, 2 } },
        { 0.0f, 3.0f, 60.0f, { 1, 2, 1 } },
        { 0.0f, 3.0f, 0.0f, { 1, 2, 1, 0 } },
        // At the top the first item is the target again: the list stays and reports it.
        { 0.0f, 3.0f, 0.0f, { 1, 2, 1, 0, 0 } },
        { 0.0f, 1.0f, 0.0f, { 1, 2, 1, 0, 0 } },
    };
    pagingList(ListOrientation::vertical, 100.0f, 60.0f, 5);
    // The sums are 2, 4 and 6, so the third step pages. The sum starts afresh after each page:
    // were the 6 kept, the first step of +3 would only bring it down from 12 to 6 and could not
    // page back. The last step adds just -2 and stays below the trigger.
    for (const Case& c : cases) {
        EXPECT_FALSE(wheel(c.dx, c.dy));
        EXPECT_FLOAT_EQ(scroll(), c.wantScroll) << c.dy;
        EXPECT_EQ(log.pages, c.wantPages) << c.dy;
    }
}

TEST_F(ListPagingTest, AHorizontalWheelPagesOnEitherDelta)
{
    struct Case {
        float dx, dy;
        float wantScroll;
    };
    // A positive dx and a negative dy both page forward, and their opposites page back. Each step
    // counts as 6, so every one of them passes the trigger alone.
    const Case cases[]
        = { { 3.0f, 0.0f, 100.0f }, { 0.0f, -3.0f, 200.0f }, { -3.0f, 0.0f, 100.0f }, { 0.0f, 3.0f, 0.0f } };
    pagingList(ListOrientation::horizontal, 100.0f, 50.0f, 6);
    for (const Case& c : cases) {
        wheel(c.dx, c.dy);
        EXPECT_FLOAT_EQ(scroll(), c.wantScroll) << c.dx << ", " << c.dy;
    }
}

TEST_F(ListPagingTest, TheWheelAwayFromTheListOrWithWheelPagingOffDoesNotPage)
{
    pagingList(ListOrientation::vertical, 100.0f, 60.0f, 5);
    pointer = { 300.0f, 300.0f };
    wheel(0.0f, -5.0f);
    // The pointer returns to the list before wheel paging is switched off, so that each condition
    // has to stop the page by itself. Either wheel step counts as 10 and would be enough to page.
    pointer = { 50.0f, 30.0f };
    list->wheelPaging = false;
    wheel(0.0f, -5.0f);
    EXPECT_TRUE(log.pages.empty());
    EXPECT_FLOAT_EQ(scroll(), 0.0f);
}

TEST_F(ListPagingTest, ATouchOutsideTheSwipeAreaStartsNoDragButReachesTheItem)
{
    pagingList(ListOrientation::horizontal, 100.0f, 50.0f, 3);
    // The area is unlimited across and covers y from 0 to 25. The press at y 40 is thus outside it
    // though still on the item, and the one at y 10 is inside.
    list->setSwipeArea(-List::swipeAreaLimit, List::swipeAreaLimit, 0.0f, 25.0f);
    send(InputEvent::TOUCH_BEGAN, 50.0f, 40.0f);
    EXPECT_FALSE(list->isDragging());
    EXPECT_GE(items[0]->touches, 1);
    EXPECT_TRUE(log.drags().empty());
    send(InputEvent::TOUCH_BEGAN, 50.0f, 10.0f);
    EXPECT_TRUE(list->isDragging());
    EXPECT_EQ(log.drags(), (std::vector<std::int32_t> { ListEvent::dragBegan }));
}

TEST_F(ListPagingTest, APagingDragNeverMovesTheContentWithTheFinger)
{
    pagingList(ListOrientation::horizontal, 100.0f, 50.0f, 6);
    runSteps(60.0f, 25.0f, { { 58.0f, 25.0f, 0.0f, {} }, { 56.0f, 25.0f, 0.0f, {} } });
    EXPECT_FLOAT_EQ(list->getContent()->x, 0.0f);
    send(InputEvent::TOUCH_ENDED, 56.0f, 25.0f);
    // The frames after release show that no late movement or settling shifts the content either,
    // as the 4 units moved are below the trigger.
    frames(30);
    EXPECT_FLOAT_EQ(list->getContent()->x, 0.0f);
}

TEST_F(ListPagingTest, AFadedItemOutsideTheViewIsOfferedATouchOnce)
{
    struct Case {
        bool clipped;
    };
    // Fading turns the clipping off; a list clipped again still hands the item the touch.
    const Case cases[] = { { false }, { true } };
    for (const Case& c : cases) {
        list = addList(ListOrientation::horizontal, 100.0f, 50.0f);
        auto* inside = new CountingItem(60.0f, 50.0f);
        auto* outside = new CountingItem(60.0f, 50.0f);
        list->addItem(inside, false);
        list->addItem(outside, true);
        list->enableEdgeFade(1.0f);
        // This has to come after enableEdgeFade, which would otherwise undo the clipped case.
        list->setClipContent(c.clipped);
        // 110 is right of the list, on the second item.
        send(InputEvent::TOUCH_BEGAN, 110.0f, 25.0f);
        EXPECT_EQ(outside->touches, 1) << c.clipped;
        EXPECT_FALSE(list->isDragging()) << c.clipped;
        // Each pass builds its own list at the same place, so the old one is destroyed before the
        // next is added. The list member is not used again until it is reassigned.
        layer->destroyChild(list);
    }
}

TEST_F(ListPagingTest, ADisabledListLetsEveryTouchPass)
{
    pagingList(ListOrientation::horizontal, 100.0f, 50.0f, 3);
    list->setEnabled(false, 0.0f);
    // The result true means that the touch passes on, in contrast to the false that a wheel step
    // on a paging list returns.
    EXPECT_TRUE(send(InputEvent::TOUCH_BEGAN, 50.0f, 25.0f));
    EXPECT_FALSE(list->isDragging());
}

} // namespace
