/*
 * Drives a real List on a layer of its own and compares its state with numbers worked out by hand.
 * Most tests build a list through makeList, act on it by call, by synthetic touch or by dispatched
 * event, and then read back scroll values, item positions, alphas or the log of sent events. Time
 * moves only when a test asks for it, through frames() or advanceUiTime(), so a tween or a coast
 * can be checked halfway. The later tests feed JSON definitions to lists made on the spot.
 * Deferred deletions must be run before a test can see that an item is gone.
 */
#include "engine/ui/List.h"

#include "ListTestSupport.h"
#include "UITime.h"
#include "UITouch.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Object.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using listtest::box;

// Adds to the shared fixture what the window tests need: a dispatcher that stands for the
// application and a switch for the modal cover. Both hooks capture this, so they are good only
// while the fixture lives; the base TearDown clears them.
class ListTest : public listtest::ListFixture {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first: it clears the window hooks and the button services, and
        // would wipe the two set below.
        ListFixture::SetUp();
        windowHooks().globalDispatcher = [this] { return &application; };
        buttonServices().modalCoverShown = [this] { return coverShown; };
    }
    // A list with `count` items of the size, spaced.
    List* makeList(std::int32_t orientation, float w, float h, int count, float itemW, float itemH, float gap = 0.0f)
    {
        // The layer owns the list, so a test that gets the pointer must not delete it.
        List* list = addList(orientation, w, h);
        list->spacing = gap;
        for (int i = 0; i < count; ++i)
            list->addItem(box(itemW, itemH, "item" + std::to_string(i)), false);
        // The items went in with false, and this one pass places them all; without it the
        // positions and the content height that the tests calculate with would not be up to date.
        list->updateLayout();
        return list;
    }

    // TearDown drops the layer and its lists before the fixture's members are destroyed, so this
    // dispatcher outlives each list that listens to it.
    EventDispatcher application;
    // Read anew at each call of the hook, so a test may change it between two events.
    bool coverShown = true;
};

TEST_F(ListTest, ANewListHasNoItems)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 0, 0.0f, 0.0f);
    EXPECT_FALSE(list->hasItems());
    // An empty list answers index 0 with null, so callers have to check the result before they use
    // it.
    EXPECT_EQ(list->getItemAt(0), nullptr);
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_EQ(list->getClassName(), "List");
    EXPECT_EQ(list->kindCode, List::displayKind);
    EXPECT_FLOAT_EQ(list->width, 100.0f);
    EXPECT_FLOAT_EQ(list->height, 60.0f);
}

// Starts from item0 and item1 and makes three insertions whose order matters, since each index is
// judged against the count at that moment.
TEST_F(ListTest, InsertingOutsideTheItemsAppendsAndInsideTakesTheDisplacedPlace)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 2, 10.0f, 10.0f);
    Sprite* before = box(10, 10, "first");
    Sprite* atEnd = box(10, 10, "end");
    Sprite* negative = box(10, 10, "negative");
    // Index 2 equals the count here, one past the last item, so the item is appended.
    list->insertItem(atEnd, 2, true);
    // A negative index also appends; it is not clamped to the front.
    list->insertItem(negative, -1, true);
    list->insertItem(before, 0, true);
    const std::vector<std::string> want = { "first", "item0", "item1", "end", "negative" };
    ASSERT_EQ(list->getItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->getItemAt(i)->tag, want[static_cast<std::size_t>(i)]) << i;
        // The content keeps the same order, so the layout shows them in list order.
        EXPECT_EQ(list->getContent()->getChildIndex(list->getItemAt(i)), i) << i;
    }
}

TEST_F(ListTest, MovingAnItemToTheFrontReordersAndRelaysOut)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 3, 40.0f, 40.0f, 5.0f);
    DisplayObject* last = list->getItemAt(2);
    // Taken before the move, since afterwards index 0 is the moved item itself.
    const float topY = list->getItemAt(0)->y;
    list->moveItem(last, 0);
    EXPECT_EQ(list->indexOfItem(last), 0);
    EXPECT_FLOAT_EQ(last->y, topY);
    // The stranger lives on the stack and was never in the list. A move must leave it out: a list
    // that adopted it would hold a pointer to an object that dies with this function.
    Sprite stranger;
    list->moveItem(&stranger, 0);
    EXPECT_EQ(list->getItemCount(), 3);
}

// The second argument of removeItem decides who owns the item afterwards: false hands it back to
// the caller, true has it destroyed.
TEST_F(ListTest, RemovingDetachesOrDestroysAndAnUnknownItemIsNotFound)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 3, 10.0f, 10.0f);
    // Takes ownership while the item is still in the list, which is right only because the next
    // call detaches it without destroying it.
    std::unique_ptr<DisplayObject> kept(list->getItemAt(0));
    EXPECT_TRUE(list->removeItem(kept.get(), false));
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(list->indexOfItem(kept.get()), -1);
    // The item is no longer found, so true must not destroy it; the unique_ptr still owns it and
    // would delete it a second time.
    EXPECT_FALSE(list->removeItem(kept.get(), true));
    // Index 0 is now the former item1, because the first removal closed the gap.
    WeakPointer<DisplayObject> gone(list->getItemAt(0));
    EXPECT_TRUE(list->removeItem(gone.get(), true));
    // Destruction may be put off to a queue, so the queue is run before the weak pointer is
    // expected to read null.
    Object::runPendingDeletions();
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_EQ(list->getItemCount(), 1);
}

// Six items of 40 make the content 240 high in a 60-high view. Item 3's top is at 120, the target
// of a scroll lasting one second, which is cut short by a removal after a tenth of it.
TEST_F(ListTest, RemovingAnItemFinishesARunningScrollAtOnce)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 6, 100.0f, 40.0f);
    list->scrollToItemAt(3, LayoutCode::alignTop, 1.0f, 0.0f, 0.0f);
    advanceUiTime(0.1f);
    const DisplayObject* content = list->getContent();
    // Content y equals scroll + view height - content height, so this expression turns y back into
    // the scroll now on screen. It must differ from 120, or the tween would have ended already and
    // the test would prove nothing.
    ASSERT_NE(content->y + content->height - list->height, 120.0f);
    list->removeItem(list->getItemAt(5), true);
    // The scroll stood at 120 when the item went; the content is now 200 high.
    EXPECT_FLOAT_EQ(list->getScrollY(), 120.0f);
    // Gives -20. The tween was heading for 120 + 60 - 240 = -60, a place worked out from the old
    // height.
    EXPECT_FLOAT_EQ(content->y, 120.0f + 60.0f - 200.0f);
    // The tween on y must be gone as well, or its next step would pull the content away from the
    // corrected place.
    EXPECT_FALSE(defaultAnimator().isAnimatingField(const_cast<DisplayObject*>(content), &content->y, false));
}

// Hands setItems one item the list already holds and one new one. The old items are dropped except
// those in the new set, so a caller can reuse items without detaching them first.
TEST_F(ListTest, SettingItemsReplacesTheOldOnesAndKeepsThoseHandedBack)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 2, 10.0f, 10.0f);
    WeakPointer<DisplayObject> dropped(list->getItemAt(0));
    WeakPointer<DisplayObject> handedBack(list->getItemAt(1));
    // The item that stood at index 1 is passed back while it is still a child of the content; it
    // must survive and move to index 0.
    list->setItems({ handedBack.get(), box(10, 10, "new") });
    Object::runPendingDeletions();
    EXPECT_EQ(dropped.get(), nullptr);
    ASSERT_NE(handedBack.get(), nullptr);
    EXPECT_EQ(list->indexOfItem(handedBack.get()), 0);
    EXPECT_EQ(list->findItemByName("new"), list->getItemAt(1));
    list->removeAllItems();
    EXPECT_FALSE(list->hasItems());
    // Checked apart from hasItems, because the item list and the children of the content are two
    // records that have to stay in step.
    EXPECT_EQ(list->getContent()->getNumChildren(), 0);
}

// Item 1 spans 45 to 85 from the content's top, and the spacing of 5 is taken off each result: top
// 45 - 5 = 40, centre 65 - 30 - 5 = 30, bottom 85 - 60 - 5 = 20. The offset is added last, so -7
// turns 40 into 33. All of these lie inside the scroll range of 0 to 70.
TEST_F(ListTest, ScrollingToTheMiddleItemByAlignment)
{
    struct Case {
        std::int32_t alignment;
        float offset;
        float wantY;
    };
    // Three 40-high items 5 apart (content 130 high) in a 60-high view.
    const Case cases[] = { { LayoutCode::alignTop, 0.0f, 40.0f }, { List::alignStart, 0.0f, 40.0f },
        { LayoutCode::alignCentre, 0.0f, 30.0f }, { LayoutCode::alignBottom, 0.0f, 20.0f },
        { LayoutCode::alignTop, -7.0f, 33.0f } };
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 3, 40.0f, 40.0f, 5.0f);
    ASSERT_FLOAT_EQ(list->getContent()->height, 130.0f);
    for (const Case& c : cases) {
        // Goes back to 0 so that a case cannot pass on the position the one before it left.
        list->scrollToPosition(0.0f, 0.0f, 0.0f, 0.0f);
        list->scrollToItemAt(1, c.alignment, 0.0f, 0.0f, c.offset);
        EXPECT_FLOAT_EQ(list->getScrollY(), c.wantY) << c.alignment;
    }
    // The name leads to the same item as index 1, so the centred result is 30 again.
    list->scrollToItemNamed("item1", LayoutCode::alignCentre, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(list->getScrollY(), 30.0f);
}

// Separates two values: getScrollY gives the target as soon as the scroll is asked for, while the
// content's y travels there over the duration.
TEST_F(ListTest, AnAnimatedScrollToAnItemArrivesAfterItsDuration)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 3, 40.0f, 40.0f, 5.0f);
    list->scrollToItemAt(2, LayoutCode::alignTop, 0.5f, 0.0f, 0.0f);
    // Item 2's top is 90 below the content's top, less the spacing; the range ends at 70.
    EXPECT_FLOAT_EQ(list->getScrollY(), 70.0f);
    // Read after the call but before time moves on, so the next check sees a real step of the
    // tween.
    const float startY = list->getContent()->y;
    advanceUiTime(0.25f);
    EXPECT_NE(list->getContent()->y, startY);
    // Together 0.75 s, past the 0.5 s duration; the content must rest at 70 + 60 - 130 = 0 and not
    // run beyond it.
    advanceUiTime(0.5f);
    EXPECT_FLOAT_EQ(list->getContent()->y, 70.0f + 60.0f - 130.0f);
}

// Here the spacing is not taken off, unlike in a vertical list: item 2 spans 100 to 140, so left
// gives 100, right 140 - 100 = 40 and centre 120 - 50 = 70. An alignment of the other axis, such
// as alignTop, counts as the start.
TEST_F(ListTest, AHorizontalListScrollsAnItemToTheStartEndOrCentre)
{
    struct Case {
        std::int32_t alignment;
        float wantX;
    };
    // Five 40-wide items 10 apart in a 100-wide view; item 2 starts at 100.
    const Case cases[] = { { LayoutCode::alignLeft, 100.0f }, { LayoutCode::alignRight, 40.0f },
        { LayoutCode::alignCentre, 70.0f }, { LayoutCode::alignTop, 100.0f } };
    List* list = makeList(ListOrientation::horizontal, 100.0f, 50.0f, 5, 40.0f, 40.0f, 10.0f);
    for (const Case& c : cases) {
        list->scrollToItemAt(2, c.alignment, 0.0f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(list->getScrollX(), c.wantX) << c.alignment;
    }
}

// The alpha is the visible share of the item raised to the given power. Item 2 spans 80 to 120 in
// a view of 100, so half of it shows and 0.5 squared gives 0.25.
TEST_F(ListTest, EdgeFadeOfPowerTwoGivesAHalfOutsideItemAQuarter)
{
    List* list = makeList(ListOrientation::horizontal, 100.0f, 50.0f, 3, 40.0f, 40.0f);
    list->enableEdgeFade(2.0f);
    // Clipping is off while the fade runs, so an item at the edge is drawn whole and faint instead
    // of being cut; disabling the fade turns it on again.
    EXPECT_FALSE(list->clipsContent);
    EXPECT_FLOAT_EQ(list->getItemAt(0)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(list->getItemAt(1)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(list->getItemAt(2)->alpha, 0.25f);
    // The fade follows the content as it scrolls, once per frame.
    list->scrollTo(-1, 20.0f, 0.0f, 0.0f, 0.0f);
    // The alphas are brought up to date in the frame step, so reading them straight after scrollTo
    // would be too early. At 20, item 0 spans -20 to 20 and item 2 spans 60 to 100.
    frames(1);
    EXPECT_FLOAT_EQ(list->getItemAt(0)->alpha, 0.25f);
    EXPECT_FLOAT_EQ(list->getItemAt(2)->alpha, 1.0f);
    list->disableEdgeFade();
    EXPECT_TRUE(list->clipsContent);
    // Item 0 is still half outside at this scroll, so an alpha of 1 shows that switching the fade
    // off restores the items.
    EXPECT_FLOAT_EQ(list->getItemAt(0)->alpha, 1.0f);
}

// With power 1 the alpha is the plain visible share. At scroll 20 the first item spans -20 to 20
// and gets 0.5, while the last spans 100 to 140 and only touches the edge, which counts as
// outside. At 60, the end of the range, the two have changed roles.
TEST_F(ListTest, VerticalEdgeFadeMeasuresFromTheViewsEdgesLessTheMargin)
{
    struct Case {
        float scrollY;
        float wantFirst;
        float wantLast;
    };
    // Four 40-high items in a 100-high view: the third is half below the bottom edge.
    const Case cases[] = { { 0.0f, 1.0f, 0.0f }, { 20.0f, 0.5f, 0.0f }, { 60.0f, 0.0f, 1.0f } };
    List* list = makeList(ListOrientation::vertical, 100.0f, 100.0f, 4, 40.0f, 40.0f);
    list->enableEdgeFade(1.0f);
    for (const Case& c : cases) {
        // No frame is run here: after scrollToPosition the alphas are expected to be right at
        // once.
        list->scrollToPosition(0.0f, c.scrollY, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(list->getItemAt(0)->alpha, c.wantFirst) << c.scrollY;
        EXPECT_FLOAT_EQ(list->getItemAt(3)->alpha, c.wantLast) << c.scrollY;
    }
    // The last case left the scroll at 60, where item 2 is wholly inside; back at 0 it spans 80 to
    // 120 and half of it shows.
    list->scrollToPosition(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(list->getItemAt(2)->alpha, 0.5f);
}

// An item of zero width has no visible share to calculate, so its alpha must come out as a plain
// 0. It stands at 80, inside the view, so it is the size and not the place that hides it.
TEST_F(ListTest, AnItemOfNoSizeIsHiddenByTheEdgeFade)
{
    List* list = makeList(ListOrientation::horizontal, 100.0f, 50.0f, 2, 40.0f, 40.0f);
    list->addItem(box(0.0f, 40.0f), true);
    list->enableEdgeFade(2.0f);
    EXPECT_FLOAT_EQ(list->getItemAt(2)->alpha, 0.0f);
    EXPECT_FLOAT_EQ(list->getItemAt(0)->alpha, 1.0f);
}

// Culling knows only 0 and 1: an item with any part in the view, such as item 1 with 30 of its 40
// units, stays at full alpha, unlike under the edge fade.
TEST_F(ListTest, CullingHidesItemsWhollyOutsideTheView)
{
    struct Case {
        int index;
        float wantAlpha;
    };
    // Five 40-wide items; scrolled by 50 they span -50..-10, -10..30, 30..70, 70..110, 110..150.
    const Case cases[] = { { 0, 0.0f }, { 1, 1.0f }, { 2, 1.0f }, { 3, 1.0f }, { 4, 0.0f } };
    List* list = makeList(ListOrientation::horizontal, 100.0f, 50.0f, 5, 40.0f, 40.0f);
    list->setCullItems(true);
    list->scrollTo(-1, 50.0f, 0.0f, 0.0f, 0.0f);
    // Culling follows the scroll in the frame step, so one frame has to pass before the alphas are
    // read.
    frames(1);
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(list->getItemAt(c.index)->alpha, c.wantAlpha) << c.index;
    // Switching culling off shows the hidden items again at once, with no frame between.
    list->setCullItems(false);
    EXPECT_FLOAT_EQ(list->getItemAt(0)->alpha, 1.0f);
}

// The finger moves by 10, which scrolls from 100 to 110 and leaves a velocity of 10. The content
// is 800 high and the range ends at 740; the coast adds less than 133, so neither end of the range
// disturbs the numbers.
TEST_F(ListTest, AReleasedDragCoastsByTheFrictionAndSnapsToAWholeUnit)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 20, 100.0f, 40.0f);
    list->scrollToPosition(0.0f, 100.0f, 0.0f, 0.0f);
    InputEvent down = touch(InputEvent::TOUCH_BEGAN, 50.0f, 30.0f);
    list->handleTouch(&down);
    InputEvent moved = touch(InputEvent::TOUCH_MOVED, 50.0f, 40.0f);
    list->handleTouch(&moved);
    InputEvent up = touch(InputEvent::TOUCH_ENDED, 50.0f, 40.0f);
    list->handleTouch(&up);
    ASSERT_FLOAT_EQ(list->getScrollY(), 110.0f);
    // Each frame multiplies the velocity by 0.93 before it moves the list: 10 x 0.93 = 9.3, then
    // 8.649, then 8.04357.
    const float steps[] = { 9.3f, 8.649f, 8.04357f };
    float last = list->getScrollY();
    for (float step : steps) {
        frames(1);
        EXPECT_NEAR(list->getScrollY() - last, step, 1e-3f);
        last = list->getScrollY();
    }
    // The velocity falls below 0.1 after 64 frames, so 200 leave ample room for the stop and the
    // snap.
    frames(200);
    EXPECT_FLOAT_EQ(list->getScrollY(), std::round(list->getScrollY()));
    // A vertical list keeps its x locked.
    EXPECT_FLOAT_EQ(list->getScrollX(), 0.0f);
}

// One frame of friction takes 0.105 to 0.09765, under the limit of 0.1, and 12.5 becomes 13.
// Rounding halves to even, or cutting off the fraction, would give 12.
TEST_F(ListTest, CoastingEndsOnTheNearestWholeUnitHalvesAwayFromZero)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 5, 100.0f, 40.0f);
    list->scrollToPosition(0.0f, 12.5f, 0.0f, 0.0f);
    // A velocity that falls below 0.1 at the next frame: no step, only the snap.
    list->velocityY = 0.105f;
    // Friction comes before the comparison with the limit; with the order reversed, 0.105 would
    // still count as moving and the list would take a step first.
    frames(1);
    EXPECT_FLOAT_EQ(list->getScrollY(), 13.0f);
}

// The view loses the margin on both sides and one gap fewer than there are lines, and the rest is
// shared equally: (320 - 20 - 2 x 5) / 3 for three columns, (200 - 20 - 5) / 2 = 87.5 for two
// rows.
TEST_F(ListTest, ColumnWidthAndRowHeightShareTheViewLessMarginsAndGaps)
{
    List* list = makeList(ListOrientation::vertical, 320.0f, 200.0f, 0, 0.0f, 0.0f);
    list->margin = 10.0f;
    // The gap is the content layout's spacing; list->spacing is left alone here.
    list->getContentLayout()->spacing = 5.0f;
    EXPECT_FLOAT_EQ(list->getColumnWidth(3), 290.0f / 3.0f);
    EXPECT_FLOAT_EQ(list->getColumnWidth(1), 300.0f);
    list->getContentLayout()->columns = 2;
    // A count of 0 means the layout's own count, now 2: (300 - 5) / 2 = 147.5.
    EXPECT_FLOAT_EQ(list->getColumnWidth(0), 147.5f);
    EXPECT_FLOAT_EQ(list->getRowHeight(2), 87.5f);
    EXPECT_FLOAT_EQ(list->getRowHeight(0), 180.0f);
}

// Below zero, exactly the count, and far beyond it: each gives a pair of zeros instead of reading
// outside the items. Zeros can also be a real position, so a caller cannot take them as proof of a
// bad index.
TEST_F(ListTest, ABadIndexGivesNoPositionOrSize)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 2, 30.0f, 20.0f);
    for (std::int32_t index : { -1, 2, 1000 }) {
        EXPECT_EQ(list->getItemPosition(index), (std::array<float, 2> { 0.0f, 0.0f })) << index;
        EXPECT_EQ(list->getItemSize(index), (std::array<float, 2> { 0.0f, 0.0f })) << index;
    }
    EXPECT_EQ(list->getItemSize(1), (std::array<float, 2> { 30.0f, 20.0f }));
    EXPECT_FLOAT_EQ(list->getItemPosition(0)[1], list->getItemAt(0)->y);
}

// The list listens on the application dispatcher. With the cover shown and cancelDragOnModal left
// as the list was made, an opening window ends the drag just as lifting the finger would, event
// included.
TEST_F(ListTest, AWindowOpeningDuringADragEndsItWithEventTwo)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 5, 100.0f, 40.0f);
    InputEvent down = touch(InputEvent::TOUCH_BEGAN, 50.0f, 30.0f);
    list->handleTouch(&down);
    ASSERT_TRUE(list->isDragging());
    // Forgets the events of the drag's start, so the log can be compared with exactly one entry.
    log.types.clear();
    application.dispatch(WindowEvent::opened);
    EXPECT_FALSE(list->isDragging());
    EXPECT_EQ(log.types, (std::vector<std::int32_t> { ListEvent::dragEnded }));
}

// The drag ends only if the cover is shown and the list has cancelDragOnModal set; each case
// switches off one of the two, and either is enough to keep the drag.
TEST_F(ListTest, AWindowOpeningKeepsTheDragWithoutACoverOrWhenTold)
{
    struct Case {
        bool cover;
        bool cancels;
    };
    const Case cases[] = { { false, true }, { true, false } };
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 5, 100.0f, 40.0f);
    for (const Case& c : cases) {
        coverShown = c.cover;
        list->cancelDragOnModal = c.cancels;
        InputEvent down = touch(InputEvent::TOUCH_BEGAN, 50.0f, 30.0f);
        list->handleTouch(&down);
        application.dispatch(WindowEvent::opened);
        EXPECT_TRUE(list->isDragging()) << c.cover;
        // Ends the drag by hand, or the second case would find it still running and pass without a
        // new touch.
        list->endDrag();
    }
}

// A listener left behind would have the application dispatcher call into a deleted list at the
// next window.
TEST_F(ListTest, ADestroyedListNoLongerHearsWindows)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 1, 100.0f, 40.0f);
    // Makes sure that the list did register; otherwise the final check would hold for a list that
    // never listened.
    ASSERT_TRUE(application.hasEventListener(WindowEvent::opened));
    layer->destroyChild(list);
    Object::runPendingDeletions();
    EXPECT_FALSE(application.hasEventListener(WindowEvent::opened));
}

// The focus goes to a sprite inside item 3, not to the item itself, so the list has to work out
// which of its items holds the focused object. Centring gives 120 + 20 - 30 = 110.
TEST_F(ListTest, FollowingTheFocusCentresTheItemAndReportsItWhilePaging)
{
    List* list = makeList(ListOrientation::vertical, 100.0f, 60.0f, 5, 100.0f, 40.0f);
    // With paging on, the scroll that follows the focus is also reported as a page, which is how
    // the index 3 gets into the log.
    list->setSwipePaging(LayoutCode::alignCentre, 5.0f, 20.0f, 0.0f);
    auto* inner = new Sprite();
    list->getItemAt(3)->addChild(inner);
    FocusManager* manager = list->getFocusManager();
    ASSERT_NE(manager, nullptr);
    manager->setFocusedItem(inner);
    // The test sends the event itself after setting the focused item; the order matters, since the
    // list looks for the item when the event arrives.
    manager->dispatch(FocusEvent::focusMoved);
    // Waits a little longer than the scroll takes, so the scroll has arrived and the page has been
    // reported.
    advanceUiTime(list->focusScrollDuration + 0.1f);
    // Item 3's top is 120 below the content's top: centred in 60, 10 above it.
    EXPECT_FLOAT_EQ(list->getScrollY(), 110.0f);
    EXPECT_EQ(log.pages, (std::vector<std::int32_t> { 3 }));
}

// Texts that name no known alignment, such as "middle" or an empty one, fall back to left. The
// other keys stay the same in each case, so they are also shown not to depend on the alignment.
TEST_F(ListTest, DefinitionKeysSetDirectionSpacingGridAndAlignment)
{
    struct Case {
        const char* align;
        std::int32_t want;
    };
    const Case cases[] = { { "Center", LayoutCode::alignCentre }, { "top", LayoutCode::alignTop },
        { "left", LayoutCode::alignLeft }, { "R", LayoutCode::alignRight }, { "bottom", LayoutCode::alignBottom },
        { "middle", LayoutCode::alignLeft }, { "", LayoutCode::alignLeft } };
    for (const Case& c : cases) {
        // Made vertical on purpose, so that the horizontal result below can only come from the
        // definition.
        List list(ListOrientation::vertical, 200.0f, 200.0f);
        Data node
            = Data::fromJson(R"({"list_dirV":"0","sp":"4","margin":"3","rows":"2","cols":"5","w":"150","h":"80"})");
        node.child("align").setText(c.align);
        list.applyData(&node);
        EXPECT_EQ(list.getContentLayout()->alignment, c.want) << c.align;
        EXPECT_EQ(list.orientation, ListOrientation::horizontal);
        EXPECT_FLOAT_EQ(list.spacing, 4.0f);
        EXPECT_FLOAT_EQ(list.margin, 3.0f);
        EXPECT_EQ(list.getContentLayout()->rows, 2);
        EXPECT_EQ(list.getContentLayout()->columns, 5);
        EXPECT_FLOAT_EQ(list.width, 150.0f);
        EXPECT_FLOAT_EQ(list.height, 80.0f);
        // A horizontal list locks y.
        EXPECT_TRUE(list.lockY);
        EXPECT_FALSE(list.lockX);
    }
}

// Pivot and ratios are two forms of one value: rx 0.5 of width 120 puts the pivot at 60, and ry
// 0.25 of height 60 at 15. The ratios are recorded as properties beside the size. Of the two
// numbers under "a", the first is the list's alpha and the second the background's.
TEST_F(ListTest, DefinitionSizeGoesToTheBackgroundAndIsRecorded)
{
    Sprite parent;
    parent.width = 400.0f;
    parent.height = 300.0f;
    // Starts horizontal, and the definition has no direction key, yet the list ends up vertical:
    // applying a definition sets the direction even when the key is absent.
    auto* list = new List(ListOrientation::horizontal, 200.0f, 200.0f);
    parent.addChild(list);
    Data node = Data::fromJson(
        R"({"w":"120","h":"60","rx":"0.5","ry":"0.25","x":"30","y":"40","a":"0.5,0.25","color":"10,20,30"})");
    list->applyData(&node);
    const DisplayObject* back = list->getChildById(ScrollPaneChild::background);
    // The background is made by applying the definition; it must exist before its size and colour
    // can be read.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(list->orientation, ListOrientation::vertical);
    EXPECT_FLOAT_EQ(back->width, 120.0f);
    EXPECT_FLOAT_EQ(back->height, 60.0f);
    EXPECT_FLOAT_EQ(list->pivot.x, 60.0f);
    EXPECT_FLOAT_EQ(list->pivot.y, 15.0f);
    EXPECT_FLOAT_EQ(list->x, 30.0f);
    EXPECT_FLOAT_EQ(list->y, 40.0f);
    EXPECT_FLOAT_EQ(list->alpha, 0.5f);
    EXPECT_FLOAT_EQ(back->alpha, 0.25f);
    // The three decimal parts are packed as red, green and blue bytes: 10, 20, 30 become 0A, 14,
    // 1E.
    EXPECT_EQ(back->getColor(), 0x0A141E);
    EXPECT_FLOAT_EQ(list->getFloatProperty("sdkW"), 120.0f);
    EXPECT_FLOAT_EQ(list->getFloatProperty("sdkH"), 60.0f);
    EXPECT_FLOAT_EQ(list->getFloatProperty("sdkRx"), 0.5f);
    EXPECT_FLOAT_EQ(list->getFloatProperty("sdkRy"), 0.25f);
    EXPECT_FLOAT_EQ(list->getFloatProperty("sdkBgW"), 1.0f);
    // The parent is on the stack but the list on the heap, so the list is destroyed through its
    // parent while that still exists.
    parent.destroyChild(list);
}

// The definition gives no size, so the list takes the 64 by 32 of the image. Image and colour go
// to the background child only; if the list kept them too, the picture would be drawn twice.
TEST_F(ListTest, TheBackgroundShowsTheImageAndTheListItselfDrawsNothing)
{
    // The image must be known before applyData runs, since the size is taken from it there.
    fakeImage("panel", 64.0f, 32.0f);
    List list(ListOrientation::vertical, 200.0f, 200.0f);
    Data node = Data::fromJson(R"({"texture":"panel","color":"255,0,0"})");
    list.applyData(&node);
    const auto* back = dynamic_cast<const Sprite*>(list.getChildById(ScrollPaneChild::background));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getImageName(), "panel");
    EXPECT_TRUE(list.getImageName().empty());
    EXPECT_FALSE(list.solidColor);
    EXPECT_FLOAT_EQ(list.width, 64.0f);
    EXPECT_FLOAT_EQ(list.height, 32.0f);
    // With an image the colour tints it rather than replacing it.
    EXPECT_EQ(back->getColor(), 0xFF0000);
    EXPECT_FALSE(back->solidColor);
}

// The counterpart of the image case: with nothing to tint, the colour itself fills the background,
// and the size has to come from the w and h keys. The list stays without a fill of its own.
TEST_F(ListTest, AColourWithoutAnImageMakesASolidBackground)
{
    List list(ListOrientation::vertical, 200.0f, 200.0f);
    Data node = Data::fromJson(R"({"color":"0,128,255","w":"50","h":"40"})");
    list.applyData(&node);
    const auto* back = dynamic_cast<const Sprite*>(list.getChildById(ScrollPaneChild::background));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->solidColor);
    EXPECT_FALSE(list.solidColor);
    EXPECT_EQ(back->getColor(), 0x0080FF);
    EXPECT_FLOAT_EQ(back->width, 50.0f);
}

// Definitions are outside data, so the counts are bounded. A number that fits its type but is too
// large is cut to maxGridLines, while one too big for 32 bits counts as no number at all, as do
// "nan" and "two".
TEST_F(ListTest, GridCountsFromADefinitionAreBounded)
{
    struct Case {
        const char* cols;
        std::int32_t want;
    };
    // Texts that are no number keep the layout's column count.
    const Case cases[] = { { "3", 3 }, { "100000", List::maxGridLines }, { "99999999999", 1 }, { "1e300", 1 },
        { "nan", 1 }, { "two", 1 } };
    for (const Case& c : cases) {
        List list(ListOrientation::vertical, 200.0f, 200.0f);
        Data node;
        node.child("cols").setText(c.cols);
        list.applyData(&node);
        EXPECT_EQ(list.getContentLayout()->columns, c.want) << c.cols;
    }
}

// Only "0" gives a horizontal list; "1", a text that is no number and a missing key all give a
// vertical one.
TEST_F(ListTest, TheDirectionKeyMakesAHorizontalListOnlyForZero)
{
    struct Case {
        const char* json;
        std::int32_t want;
    };
    const Case cases[] = { { R"({"list_dirV":"0"})", ListOrientation::horizontal },
        { R"({"list_dirV":"1"})", ListOrientation::vertical }, { R"({"list_dirV":"no"})", ListOrientation::vertical },
        { R"({})", ListOrientation::vertical } };
    for (const Case& c : cases) {
        // Made horizontal, so that the vertical results show the definition overriding the
        // constructor's direction.
        List list(ListOrientation::horizontal, 200.0f, 200.0f);
        Data node = Data::fromJson(c.json);
        list.applyData(&node);
        EXPECT_EQ(list.orientation, c.want) << c.json;
    }
}

// With a width of 0 the pivot is 0 too, and a ratio taken from them would be 0 / 0. The recorded
// value must be 0, not NaN and not the 3 from the definition.
TEST_F(ListTest, AListOfNoSizeRecordsRatiosOfZero)
{
    List list(ListOrientation::vertical, 200.0f, 200.0f);
    Data node = Data::fromJson(R"({"w":"0","h":"0","rx":"3"})");
    list.applyData(&node);
    EXPECT_FLOAT_EQ(list.getFloatProperty("sdkRx"), 0.0f);
    EXPECT_FLOAT_EQ(list.getFloatProperty("sdkBgW"), 0.0f);
}

// An icon without a number adds one item, zero and negative numbers add none, and a huge one stops
// at maxIconItems, so a bad definition cannot fill the memory. A number without an icon adds
// nothing.
TEST_F(ListTest, IconKeysAddBoundedNumbersOfItems)
{
    struct Case {
        const char* json;
        std::int32_t want;
    };
    const Case cases[] = { { R"({"icon":"dot"})", 1 }, { R"({"icon":"dot","iconNum":"3"})", 3 },
        { R"({"icon":"dot","iconNum":"0"})", 0 }, { R"({"icon":"dot","iconNum":"-4"})", 0 },
        { R"({"icon":"dot","iconNum":"99999999"})", List::maxIconItems }, { R"({"iconNum":"3"})", 0 } };
    for (const Case& c : cases) {
        List list(ListOrientation::vertical, 200.0f, 200.0f);
        Data node = Data::fromJson(c.json);
        list.applyData(&node);
        EXPECT_EQ(list.getItemCount(), c.want) << c.json;
    }
}

// The natural width is 3 x 40 + 2 x 5 = 130. The second argument is false, so the height stays at
// 50 although the items are only 30 high.
TEST_F(ListTest, FittingToTheContentTakesTheItemsNaturalSize)
{
    List* list = makeList(ListOrientation::horizontal, 300.0f, 50.0f, 3, 40.0f, 30.0f, 5.0f);
    EXPECT_TRUE(list->fitToContent(true, false));
    EXPECT_FLOAT_EQ(list->width, 130.0f);
    EXPECT_FLOAT_EQ(list->height, 50.0f);
    list->setSize(100.0f, 50.0f);
    // Shrinking never widens: the content needs 130 and the list is 100 wide, so it stays at 100.
    list->shrinkToContent(true, false);
    EXPECT_FLOAT_EQ(list->width, 100.0f);
    EXPECT_FALSE(list->fitToContentFromLayout(true, false));
}

// A list that puts a plain container in place of its content layout, as lists of their own
// placement do.
class PlainContentList : public List {
public:
    PlainContentList()
        : List(ListOrientation::vertical, 100.0f, 60.0f)
    {
        // The layout is released before the sprite becomes the content, so from here on
        // getContentLayout gives null and every user of the layout has to cope with that.
        releaseContentLayout();
        setContent(new Sprite());
    }
};

// Calls that normally go through the layout must work without one: no focus manager is offered,
// and items go straight into the plain container.
TEST_F(ListTest, AListWithoutItsLayoutKeepsWorkingOnThePlainContent)
{
    auto* list = new PlainContentList();
    layer->addChild(list);
    EXPECT_EQ(list->getContentLayout(), nullptr);
    EXPECT_EQ(list->getFocusManager(), nullptr);
    ASSERT_NE(list->getContent(), nullptr);
    list->spacing = 4.0f;
    // With no layout to ask, the gap is the list's own spacing: (100 - 4) / 2 = 48.
    EXPECT_FLOAT_EQ(list->getColumnWidth(2), 48.0f);
    list->addItem(box(10.0f, 10.0f), true);
    // The item added just before is replaced, so the content holds two children and not three.
    list->setItems({ box(10.0f, 10.0f), box(10.0f, 10.0f) });
    EXPECT_EQ(list->getContent()->getNumChildren(), 2);
    list->removeAllItems();
    EXPECT_EQ(list->getContent()->getNumChildren(), 0);
    // Runs the queued deletions of the removed items while the list and its layer still exist.
    Object::runPendingDeletions();
}

TEST_F(ListTest, TheFactoryMakesAListFromADefinitionNode)
{
    // The factory returns a plain pointer that the caller owns; here the unique_ptr takes it, as
    // the list is never given to a parent.
    std::unique_ptr<DisplayObject> made(createComponentByType("list"));
    ASSERT_NE(made, nullptr);
    auto* list = dynamic_cast<List*>(made.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->orientation, ListOrientation::vertical);
    EXPECT_FLOAT_EQ(list->width, List::initialPaneSize);
}

} // namespace
