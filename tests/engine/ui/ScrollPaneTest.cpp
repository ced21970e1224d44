/*
 * Drives a 100 x 100 pane over 300 x 400 content with made-up touches, wheel events, frames and
 * elapsed time, and checks where the scroll position ends. Scroll positions grow rightwards and
 * downwards from the content's top left corner, while display coordinates grow upwards, so content
 * x is -scrollX and content y is scrollY + view height - content height. Input sets a scroll
 * position and a velocity, frames turn the velocity into further steps, and the scroll limits
 * bound the result. The later tests cover what is tied to that position: indicators, focus cursor,
 * clip rectangle and attached slider bars.
 */
#include "engine/ui/ScrollPane.h"

#include "UIFixture.h"
#include "UITime.h"
#include "UITouch.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Object.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/ScrollingFocusManager.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A content object that counts the touches that reach it and lets them pass.
class CountingContent : public Sprite {
public:
    bool handleTouch(InputEvent* record) override
    {
        (void)record;
        ++touches;
        return true;
    }
    int touches = 0;
};

class ScrollPaneTest : public UIFixture {
protected:
    // The focus manager and the pane hooks are state shared by the whole process, so both are
    // reset before the pane is built and again in TearDown. Otherwise a hook set by one test would
    // still answer in the next.
    void SetUp() override
    {
        UIFixture::SetUp();
        FocusManager::resetForTests();
        resetScrollPaneHooksForTests();
        screen(480.0f, 320.0f);
        layer = std::make_unique<Layer2D>();
        pane = new ScrollPane(100.0f, 100.0f);
        layer->addChild(pane);
        content = new CountingContent();
        content->width = 300.0f;
        content->height = 400.0f;
        pane->setContent(content);
    }
    void TearDown() override
    {
        // The display tree goes first, while the hooks and the focus manager it was used with are
        // still in place. After this line the raw pane and content pointers must not be used.
        layer.reset();
        resetScrollPaneHooksForTests();
        FocusManager::resetForTests();
        UIFixture::TearDown();
    }
    // One drag from (x0, y0) through the moves, released at the last point.
    void drag(float x0, float y0, const std::vector<std::array<float, 2>>& moves, bool release = true)
    {
        // The events go straight to the pane's own handler, without passing through the layer.
        // With release set to false the drag stays open, so a test can look at the pane while the
        // finger is down and send the end itself.
        InputEvent down = touch(InputEvent::TOUCH_BEGAN, x0, y0);
        pane->handleTouch(&down);
        for (const auto& point : moves) {
            InputEvent moved = touch(InputEvent::TOUCH_MOVED, point[0], point[1]);
            pane->handleTouch(&moved);
        }
        if (release) {
            // Without moves the finger lifts where it went down; calling back() on an empty vector
            // would be undefined. The conditional makes a temporary array, which the const
            // reference keeps alive to the end of the block.
            const auto& last = moves.empty() ? std::array<float, 2> { x0, y0 } : moves.back();
            InputEvent up = touch(InputEvent::TOUCH_ENDED, last[0], last[1]);
            pane->handleTouch(&up);
        }
    }

    std::unique_ptr<Layer2D> layer;
    // The fixture never deletes these two itself; they hang in the tree below the layer.
    ScrollPane* pane = nullptr;
    CountingContent* content = nullptr;
};

TEST_F(ScrollPaneTest, ContentStartsWithItsTopLeftCornerInTheViewsTopLeftCorner)
{
    // The range is the part of the content that does not fit: 300 - 100 = 200 across and 400 - 100
    // = 300 down.
    EXPECT_FLOAT_EQ(pane->rangeX, 200.0f);
    EXPECT_FLOAT_EQ(pane->rangeY, 300.0f);
    EXPECT_FLOAT_EQ(content->x, 0.0f);
    // At -300 the content's top edge lies at -300 + 400 = 100, the top edge of the view. Scrolling
    // down by 50 lifts it to -250.
    EXPECT_FLOAT_EQ(content->y, -300.0f);
    pane->scrollTo(-1, 20.0f, 50.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(content->x, -20.0f);
    EXPECT_FLOAT_EQ(content->y, -250.0f);
    EXPECT_FLOAT_EQ(pane->getContentOffsetX(), 20.0f);
    EXPECT_FLOAT_EQ(pane->getContentOffsetY(), 50.0f);
}

TEST_F(ScrollPaneTest, ScrollTargetsAreClampedIntoTheRangeWithItsMargins)
{
    struct Case {
        float marginLeft, marginTop, marginRight, marginBottom, x, y, wantX, wantY;
    };
    // Left and top margins move the lower limits below zero, and right and bottom margins add to
    // the range: -10 and -20 at one end, 200 + 15 = 215 and 300 + 25 = 325 at the other.
    const Case cases[] = {
        { 0, 0, 0, 0, -50, -50, 0, 0 },
        { 0, 0, 0, 0, 999, 999, 200, 300 },
        { 10, 20, 0, 0, -50, -50, -10, -20 },
        { 0, 0, 15, 25, 999, 999, 215, 325 },
    };
    for (const Case& c : cases) {
        pane->marginLeft = c.marginLeft;
        pane->marginTop = c.marginTop;
        pane->marginRight = c.marginRight;
        pane->marginBottom = c.marginBottom;
        pane->scrollTo(-1, c.x, c.y, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(pane->getScrollX(), c.wantX) << c.x;
        EXPECT_FLOAT_EQ(pane->getScrollY(), c.wantY) << c.y;
    }
}

TEST_F(ScrollPaneTest, AReleasedVelocityOfTenCoastsByTheFrictionPerFrame)
{
    pane->scrollTo(-1, 0.0f, 100.0f, 0.0f, 0.0f);
    pane->velocityY = 10.0f;
    // The friction of 0.93 is applied before the step, so the first frame moves by 10 x 0.93 = 9.3
    // and not by 10, the second by 9.3 x 0.93 = 8.649.
    const float steps[] = { 9.3f, 8.649f, 8.04357f, 7.480520f };
    float last = pane->getScrollY();
    for (float step : steps) {
        frames(1);
        EXPECT_NEAR(pane->getScrollY() - last, step, 1e-3f);
        last = pane->getScrollY();
    }
}

TEST_F(ScrollPaneTest, CoastingStopsBelowATenthAndSnapsToAWholeUnit)
{
    pane->scrollTo(-1, 0.0f, 100.0f, 0.0f, 0.0f);
    pane->velocityY = 10.0f;
    // The velocity needs 64 frames to fall below 0.1 (10 x 0.93^64 is about 0.096), so 200 are
    // plenty. The steps before that add up to about 131, which ends near 231, well short of the
    // limit of 300 that would also stop the pane.
    frames(200);
    EXPECT_FLOAT_EQ(pane->getVelocity()[1], 0.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), std::round(pane->getScrollY()));
    EXPECT_GT(pane->getScrollY(), 200.0f);
}

TEST_F(ScrollPaneTest, TheFinalSnapTakesHalvesAwayFromZero)
{
    struct Case {
        float start, want;
    };
    const Case cases[] = { { 12.5f, 13.0f }, { -12.5f, -13.0f }, { 12.4f, 12.0f }, { 40.6f, 41.0f } };
    // Without a top margin the start at -12.5 would be clamped to 0 and the negative half could
    // not be tested.
    pane->marginTop = 50.0f;
    for (const Case& c : cases) {
        pane->scrollTo(-1, 0.0f, c.start, 0.0f, 0.0f);
        // A velocity that falls below 0.1 at the next frame: no step, only the snap.
        pane->velocityY = 0.105f;
        // 0.105 x 0.93 is about 0.098, just under the limit.
        frames(1);
        EXPECT_FLOAT_EQ(pane->getScrollY(), c.want) << c.start;
    }
}

TEST_F(ScrollPaneTest, ADragMovesTheContentWithTheFingerAndHandsOverItsLastStep)
{
    pane->scrollTo(-1, 50.0f, 50.0f, 0.0f, 0.0f);
    // The finger goes left and up by 5 twice. Both directions raise the scroll position, 50 to 55
    // to 60 on each axis, and the velocity is the last step of 5, not the whole way of 10.
    drag(50.0f, 50.0f, { { 45.0f, 55.0f }, { 40.0f, 60.0f } }, false);
    EXPECT_TRUE(pane->isDragging());
    EXPECT_FLOAT_EQ(pane->getScrollX(), 60.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 60.0f);
    EXPECT_FLOAT_EQ(pane->getVelocity()[0], 5.0f);
    EXPECT_FLOAT_EQ(pane->getVelocity()[1], 5.0f);
    // While the finger stays down, the momentum decays without moving the content.
    frames(1);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 60.0f);
    InputEvent up = touch(InputEvent::TOUCH_ENDED, 40.0f, 60.0f);
    pane->handleTouch(&up);
    EXPECT_FALSE(pane->isDragging());
    // The release keeps the momentum that is left, so the first frame without a finger moves the
    // content on.
    frames(1);
    EXPECT_GT(pane->getScrollY(), 60.0f);
}

TEST_F(ScrollPaneTest, AxisDominanceIgnoresTheCrossPartOfAMostlyOtherStep)
{
    struct Case {
        float ratioX;
        float wantX;
    };
    // 3 across and 10 down: |3 / 10| is below a ratio of 1, so x stays.
    const Case cases[] = { { 1.0f, 50.0f }, { 0.0f, 47.0f }, { 0.2f, 47.0f } };
    for (const Case& c : cases) {
        pane->dominanceRatioX = c.ratioX;
        pane->scrollTo(-1, 50.0f, 50.0f, 0.0f, 0.0f);
        // The step's ratio is 0.3: it fails against 1 and passes against 0.2, and a ratio of 0
        // lets any cross part through. Where x follows, the finger's 3 to the right takes 50 to
        // 47; y follows in all three cases, 50 - 10 = 40.
        drag(50.0f, 50.0f, { { 53.0f, 40.0f } });
        EXPECT_FLOAT_EQ(pane->getScrollX(), c.wantX) << c.ratioX;
        EXPECT_FLOAT_EQ(pane->getScrollY(), 40.0f) << c.ratioX;
        // The release hands the drag's velocity to the pane; clearing it keeps one case from
        // coasting into the next.
        pane->stopMomentum();
    }
}

TEST_F(ScrollPaneTest, ALockedAxisAnswersTheLockedValueUnlessTheFlagIgnoresIt)
{
    pane->lockY = true;
    pane->lockedScrollY = 7.0f;
    pane->marginTop = 5.0f;
    // A lock makes the lower and upper limit the same number, so clamping any target gives the
    // locked 7. The flag brings back the real limits: minus the top margin, and the range of 300.
    EXPECT_FLOAT_EQ(pane->getMinScrollY(0), 7.0f);
    EXPECT_FLOAT_EQ(pane->getMaxScrollY(0), 7.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 7.0f);
    EXPECT_FLOAT_EQ(pane->getMinScrollY(ScrollPane::ignoreLockFlag), -5.0f);
    EXPECT_FLOAT_EQ(pane->getMaxScrollY(ScrollPane::ignoreLockFlag), 300.0f);
    drag(50.0f, 50.0f, { { 50.0f, 90.0f } });
    EXPECT_FLOAT_EQ(pane->getScrollY(), 7.0f);
    // The content is placed by the locked position too, not by the drag: 7 + 100 - 400 = -293.
    EXPECT_FLOAT_EQ(content->y, 7.0f + 100.0f - 400.0f);
}

TEST_F(ScrollPaneTest, ContentSmallerThanTheViewStaysPutButMovesWithinMargins)
{
    content->width = 50.0f;
    content->height = 60.0f;
    // The layout pass brings the ranges in line with the new size. View minus content would leave
    // -50 and -40 here, so the ranges are held at zero.
    pane->updateLayout();
    EXPECT_FLOAT_EQ(pane->rangeX, 0.0f);
    EXPECT_FLOAT_EQ(pane->rangeY, 0.0f);
    EXPECT_FALSE(pane->isScrollable());
    drag(50.0f, 50.0f, { { 30.0f, 80.0f } });
    EXPECT_FLOAT_EQ(pane->getScrollX(), 0.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 0.0f);
    EXPECT_FLOAT_EQ(content->x, 0.0f);
    // A margin gives room even where the range is zero: the upper limit becomes 0 + 10, and the
    // drag of 30 upwards stops there.
    pane->marginBottom = 10.0f;
    pane->stopMomentum();
    drag(50.0f, 50.0f, { { 50.0f, 80.0f } });
    EXPECT_FLOAT_EQ(pane->getScrollY(), 10.0f);
}

TEST_F(ScrollPaneTest, AWheelOverAPaneThatCannotScrollVerticallyScrollsItHorizontally)
{
    // Content exactly as high as the view leaves a vertical range of zero, which is what turns the
    // wheel's vertical delta to the x axis.
    content->height = 100.0f;
    pane->updateLayout();
    pane->scrollTo(-1, 50.0f, 0.0f, 0.0f, 0.0f);
    // The pointer position comes from this hook and not from the event, whose own coordinates stay
    // at 0, 0.
    scrollPaneHooks().pointerPosition = [] { return std::array<float, 2> { 50.0f, 50.0f }; };
    InputEvent wheel = touch(InputEvent::POINTER_WHEEL, 0.0f, 0.0f);
    wheel.kind = InputEvent::MOUSE;
    wheel.dy = 2.0f;
    EXPECT_FALSE(pane->handleTouch(&wheel));
    // The delta of 2 becomes a step of 2 x 2.5 = 5 against the wheel's sign: 50 - 5 = 45. The same
    // step is left as velocity.
    EXPECT_FLOAT_EQ(pane->getScrollX(), 45.0f);
    EXPECT_FLOAT_EQ(pane->getVelocity()[0], -5.0f);
}

TEST_F(ScrollPaneTest, AWheelMovesBothAxesByTwoAndAHalfTimesItsDeltas)
{
    pane->scrollTo(-1, 50.0f, 50.0f, 0.0f, 0.0f);
    scrollPaneHooks().pointerPosition = [] { return std::array<float, 2> { 50.0f, 50.0f }; };
    InputEvent wheel = touch(InputEvent::POINTER_WHEEL, 0.0f, 0.0f);
    wheel.kind = InputEvent::MOUSE;
    wheel.dx = 4.0f;
    wheel.dy = -2.0f;
    pane->handleTouch(&wheel);
    // The horizontal delta is added and the vertical one subtracted: 50 + 4 x 2.5 = 60 and 50 -
    // (-2) x 2.5 = 55.
    EXPECT_FLOAT_EQ(pane->getScrollX(), 60.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 55.0f);
    // A pointer away from the pane leaves it alone.
    scrollPaneHooks().pointerPosition = [] { return std::array<float, 2> { 300.0f, 300.0f }; };
    pane->handleTouch(&wheel);
    EXPECT_FLOAT_EQ(pane->getScrollX(), 60.0f);
}

TEST_F(ScrollPaneTest, TheFirstPageStepFixesThePageSizeToTheViewWidthForLaterStepsToo)
{
    // Unequal sides show which one is taken. The first step stores the width of 100 as the page
    // size, and the later step down also moves by 100, not by the height of 80.
    pane->setSize(100.0f, 80.0f);
    pane->scrollTo(-1, 150.0f, 0.0f, 0.0f, 0.0f);
    pane->pageLeft(-1, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(pane->getScrollX(), 50.0f);
    EXPECT_FLOAT_EQ(pane->pageSize, 100.0f);
    pane->pageDown(-1, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 100.0f);
}

TEST_F(ScrollPaneTest, NudgeFromTheStartReturnsToTheStartAndFromTheMiddleEndsADistanceAbove)
{
    struct Case {
        float start, distance, want;
    };
    // From 0 there is no room 20 above, so the pane ends at 0 again; from 150 it ends at 150 - 20
    // = 130.
    const Case cases[] = { { 0.0f, 20.0f, 0.0f }, { 150.0f, 20.0f, 130.0f } };
    for (const Case& c : cases) {
        pane->scrollTo(-1, 0.0f, c.start, 0.0f, 0.0f);
        pane->nudgeY(0.4f, c.distance, 0.0f);
        advanceUiTime(1.0f);
        EXPECT_NEAR(pane->getContentOffsetY(), c.want, 1e-3f) << c.start;
        EXPECT_FLOAT_EQ(pane->getScrollY(), c.want) << c.start;
    }
}

TEST_F(ScrollPaneTest, AnAnimatedScrollEndsAtTheClampedTarget)
{
    pane->scrollTo(-1, 500.0f, 120.0f, 0.3f, 0.0f);
    // With a duration the call itself moves nothing; the content travels as time advances. The
    // target of 500 is cut to the range of 200, hence the final x of -200.
    EXPECT_FLOAT_EQ(content->x, 0.0f);
    advanceUiTime(0.5f);
    EXPECT_FLOAT_EQ(content->x, -200.0f);
    EXPECT_FLOAT_EQ(pane->getContentOffsetY(), 120.0f);
}

TEST_F(ScrollPaneTest, TouchesBeginningOutsideAClippingPaneNeverReachTheContent)
{
    InputEvent outside = touch(InputEvent::TOUCH_BEGAN, 200.0f, 50.0f);
    // The answer true passes the touch on, so an outside touch is neither consumed nor shown to
    // the content. Inside, the pane answers false although the content let the touch pass.
    EXPECT_TRUE(pane->handleTouch(&outside));
    EXPECT_EQ(content->touches, 0);
    pane->passesOutsideTouches = true;
    pane->handleTouch(&outside);
    EXPECT_EQ(content->touches, 1);
    InputEvent inside = touch(InputEvent::TOUCH_BEGAN, 50.0f, 50.0f);
    EXPECT_FALSE(pane->handleTouch(&inside));
    EXPECT_EQ(content->touches, 2);
}

TEST_F(ScrollPaneTest, ADragShowsTheIndicatorsAndTheReleaseFadesThemOut)
{
    Fill* vertical = pane->getVerticalIndicator();
    ASSERT_NE(vertical, nullptr);
    // (view / content) x (view - 2 x margin - thickness) = 0.25 x 88.
    EXPECT_FLOAT_EQ(vertical->height, 22.0f);
    // The indicator exists from the start but is invisible at rest; a drag brings it to an alpha
    // of 0.6, and the release takes it back to 0.
    EXPECT_FLOAT_EQ(vertical->alpha, 0.0f);
    drag(50.0f, 50.0f, { { 50.0f, 60.0f } }, false);
    advanceUiTime(0.3f);
    EXPECT_NEAR(vertical->alpha, 0.6f, 1e-4f);
    InputEvent up = touch(InputEvent::TOUCH_ENDED, 50.0f, 60.0f);
    pane->handleTouch(&up);
    advanceUiTime(0.5f);
    EXPECT_FLOAT_EQ(vertical->alpha, 0.0f);
}

TEST_F(ScrollPaneTest, TheVerticalIndicatorRunsFromTheTopToTheBottomOfTheView)
{
    struct Case {
        float scroll, wantY;
    };
    // y = (100 - 22 - 4) - f x (100 - 12 - 22).
    const Case cases[] = { { 0.0f, 74.0f }, { 300.0f, 8.0f }, { 150.0f, 41.0f } };
    // The bar's y is its lower edge, so it falls as the scroll grows: 74 at the start, 74 - 66 = 8
    // at the end and 74 - 33 = 41 halfway.
    for (const Case& c : cases) {
        pane->scrollTo(-1, 0.0f, c.scroll, 0.0f, 0.0f);
        pane->updateScrollBars();
        EXPECT_FLOAT_EQ(pane->getVerticalIndicator()->y, c.wantY) << c.scroll;
        EXPECT_FLOAT_EQ(pane->getVerticalIndicator()->x, 100.0f - 4.0f - 4.0f) << c.scroll;
    }
}

TEST_F(ScrollPaneTest, ChildCentringPutsTheChildsMiddleInTheViewsMiddle)
{
    auto* child = new Sprite();
    child->width = 20.0f;
    child->height = 20.0f;
    child->setPosition(140.0f, 190.0f, 0.0f);
    content->addChild(child);
    // With the flag the sum is 140 - 50 + 10 = 100 across and 210 - 50 - 10 = 150 down. Half the
    // child's height is subtracted because scroll positions count downwards from the top.
    pane->scrollToChild(child, ScrollPane::centreAlignment, -1, 0.0f, 0.0f, 0.0f, 0.0f);
    // Base (140, 400 - 190), less half the view, plus (10, -10).
    EXPECT_FLOAT_EQ(pane->getScrollX(), 100.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 150.0f);
    // Without the flag the child's own position lands in the view's top left corner: 140 across
    // and 400 - 190 = 210 down.
    pane->scrollToChild(child, 0, -1, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(pane->getScrollX(), 140.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 210.0f);
}

TEST_F(ScrollPaneTest, TheFocusCursorFollowsTheScrollAndMovingItScrollsThePane)
{
    ScrollingFocusManager& manager = pane->getFocusManager();
    // The manager's area is the pane's scroll range, not the size of the content, so its cursor
    // and the scroll position are the same numbers. The link works both ways: a scroll moves the
    // cursor, and a cursor move of 10, 20 scrolls from 30, 40 to 40, 60.
    EXPECT_FLOAT_EQ(manager.width, 200.0f);
    EXPECT_FLOAT_EQ(manager.height, 300.0f);
    pane->scrollTo(-1, 30.0f, 40.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(manager.scrollCursorX, 30.0f);
    EXPECT_FLOAT_EQ(manager.scrollCursorY, 40.0f);
    manager.moveFocus(10.0f, 20.0f, false);
    EXPECT_FLOAT_EQ(pane->getScrollX(), 40.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 60.0f);
}

TEST_F(ScrollPaneTest, ClippingFollowsTheApplicationLayerAndSwitchesOffOffScreen)
{
    // Until the hook recognises a layer above the pane as the application's, the clip rectangle
    // stays empty.
    pane->updateClipRect();
    EXPECT_FLOAT_EQ(content->clipRect.width, 0.0f);
    const DisplayObject* top = layer.get();
    // The layer pointer is only compared, never followed.
    scrollPaneHooks().isApplicationLayer = [top](const DisplayObject* node) { return node == top; };
    pane->setPosition(30.0f, 40.0f, 0.0f);
    pane->clipOutsetX = 2.0f;
    pane->updateClipRect();
    // The outset widens the rectangle on both sides: 30 - 2 = 28 for the left edge and 100 + 2 x 2
    // = 104 for the width. The y axis has no outset and keeps the pane's own edge and height.
    EXPECT_FLOAT_EQ(content->clipRect.x, 28.0f);
    EXPECT_FLOAT_EQ(content->clipRect.y, 40.0f);
    EXPECT_FLOAT_EQ(content->clipRect.width, 104.0f);
    EXPECT_FLOAT_EQ(content->clipRect.height, 100.0f);
    EXPECT_EQ(content->renderEnableCount, 1);
    // At x = 900 the pane lies beyond the 480 wide screen, and the content's render count must
    // drop back to zero.
    pane->setPosition(900.0f, 40.0f, 0.0f);
    pane->updateClipRect();
    EXPECT_EQ(content->renderEnableCount, 0);
}

TEST_F(ScrollPaneTest, WithoutContentEveryGetterAnswersZero)
{
    pane->setContent(nullptr);
    EXPECT_EQ(pane->getContent(), nullptr);
    EXPECT_FLOAT_EQ(pane->getMaxScrollX(0), 0.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 0.0f);
    EXPECT_FALSE(pane->isScrollable());
    EXPECT_FALSE(pane->fitToContent(true, true));
    // A scroll without content must be ignored and leave no position behind.
    pane->scrollTo(-1, 50.0f, 50.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(pane->getScrollX(), 0.0f);
}

// A bar of the orientation whose track is `length` long and 10 across.
Slider* makeBar(std::int32_t orientation, float length)
{
    // The range of 0 to 1 is only a start value: attaching the bar to a pane replaces it with the
    // scroll range. The caller has to hand the new slider to a pane, since nothing here owns it.
    auto* bar = new Slider(0.0, 1.0, 0.0);
    bar->setOrientation(orientation);
    const bool across = orientation == Slider::horizontal;
    const float w = across ? length : 10.0f;
    const float h = across ? 10.0f : length;
    bar->setChildColorAlpha(SliderChild::track, 0x808080, 1.0f, w, h);
    bar->track()->setWidth(w);
    bar->track()->setHeight(h);
    bar->updateLayout();
    return bar;
}

TEST_F(ScrollPaneTest, AttachedBarsSitJustAboveTheContentWithTheScrollRangeAndPosition)
{
    pane->scrollTo(-1, 50.0f, 120.0f, 0.0f, 0.0f);
    Slider* across = makeBar(Slider::horizontal, 100.0f);
    pane->setHorizontalScrollBar(across, 0.0f, 0.0f);
    Slider* down = makeBar(Slider::vertical, 100.0f);
    pane->setVerticalScrollBar(down, 90.0f, 0.0f);
    // Each bar is put in directly above the content, so the one attached second pushes the first
    // up to two places above it.
    EXPECT_EQ(pane->getChildIndex(across), pane->getChildIndex(content) + 2);
    EXPECT_EQ(pane->getChildIndex(down), pane->getChildIndex(content) + 1);
    EXPECT_FLOAT_EQ(down->x, 90.0f);
    EXPECT_DOUBLE_EQ(across->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(across->getMaximum(), 200.0);
    EXPECT_DOUBLE_EQ(down->getMaximum(), 300.0);
    EXPECT_DOUBLE_EQ(across->getValue(), 50.0);
    EXPECT_DOUBLE_EQ(down->getValue(), 120.0);
    EXPECT_FLOAT_EQ(across->alpha, 1.0f);
}

TEST_F(ScrollPaneTest, MovingABarScrollsItsAxisOnly)
{
    Slider* across = makeBar(Slider::horizontal, 100.0f);
    pane->setHorizontalScrollBar(across, 0.0f, 0.0f);
    Slider* down = makeBar(Slider::vertical, 100.0f);
    pane->setVerticalScrollBar(down, 90.0f, 0.0f);
    // Setting the bar's value is enough to scroll the pane; no frame or update call is needed. The
    // second bar must then leave the x position of 80 alone.
    across->setValue(false, 80.0);
    EXPECT_FLOAT_EQ(pane->getScrollX(), 80.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 0.0f);
    down->setValue(false, 250.0);
    EXPECT_FLOAT_EQ(pane->getScrollX(), 80.0f);
    EXPECT_FLOAT_EQ(pane->getScrollY(), 250.0f);
    EXPECT_FLOAT_EQ(content->x, -80.0f);
}

TEST_F(ScrollPaneTest, ABarFollowsThePaneOnlyOnceTheyAreAWholeUnitApart)
{
    Slider* across = makeBar(Slider::horizontal, 100.0f);
    pane->setHorizontalScrollBar(across, 0.0f, 0.0f);
    struct Case {
        float scroll;
        double barValue;
    };
    // The cases share one pane and bar, so their order matters. From 50 the gaps of 0.6 and 0.8
    // leave the bar where it is, a gap of exactly 1 moves it to 51, and 40 is far enough away
    // again.
    for (const Case& c : { Case { 50.0f, 50.0 }, Case { 50.6f, 50.0 }, Case { 49.2f, 50.0 }, Case { 51.0f, 51.0 },
             Case { 40.0f, 40.0 } }) {
        SCOPED_TRACE(c.scroll);
        pane->scrollToX(-1, c.scroll, 0.0f, 0.0f);
        pane->updateScrollBars();
        EXPECT_DOUBLE_EQ(across->getValue(), c.barValue);
    }
}

TEST_F(ScrollPaneTest, ABarIsHiddenWhileItsAxisCannotScroll)
{
    Slider* across = makeBar(Slider::horizontal, 100.0f);
    pane->setHorizontalScrollBar(across, 0.0f, 0.0f);
    pane->scrollsX = false;
    pane->updateScrollBars();
    EXPECT_FLOAT_EQ(across->alpha, 0.0f);
    pane->scrollsX = true;
    pane->updateScrollBars();
    EXPECT_FLOAT_EQ(across->alpha, 1.0f);
    // Content of 80 fits into the view of 100, so the range is zero and the bar disappears
    // although scrolling is switched on. The layout pass refreshes the bars by itself.
    content->width = 80.0f;
    pane->updateLayout();
    EXPECT_FLOAT_EQ(across->alpha, 0.0f);
    content->width = 300.0f;
    pane->updateLayout();
    EXPECT_FLOAT_EQ(across->alpha, 1.0f);
    pane->setContent(nullptr);
    // After the content is removed, the next frame hides the bar without an explicit update.
    frames(1);
    EXPECT_FLOAT_EQ(across->alpha, 0.0f);
}

TEST_F(ScrollPaneTest, AReplacedBarIsDestroyedAndNoLongerScrollsThePane)
{
    Slider* first = makeBar(Slider::horizontal, 100.0f);
    pane->setHorizontalScrollBar(first, 0.0f, 0.0f);
    // The weak pointer turns null once the slider is destroyed, so the old bar can be watched
    // without being kept alive.
    const WeakPointer<Slider> watched(first);
    Slider* second = makeBar(Slider::horizontal, 100.0f);
    pane->setHorizontalScrollBar(second, 0.0f, 0.0f);
    EXPECT_EQ(pane->getHorizontalScrollBar(), second);
    // Deletion may be deferred: until then the old bar is off the pane and moves nothing.
    if (Slider* old = watched.get(); old != nullptr) {
        EXPECT_NE(old->getParent(), pane);
        old->setValue(false, 70.0);
        EXPECT_FLOAT_EQ(pane->getScrollX(), 0.0f);
    }
    Object::runPendingDeletions();
    EXPECT_EQ(watched.get(), nullptr);
    // A null bar removes the current one and puts nothing in its place.
    pane->setHorizontalScrollBar(nullptr, 0.0f, 0.0f);
    Object::runPendingDeletions();
    EXPECT_EQ(pane->getHorizontalScrollBar(), nullptr);
    EXPECT_EQ(pane->getChildIndex(content), 1);
}

TEST_F(ScrollPaneTest, ATouchOnAVisibleBarGoesToTheBarAndNotToThePaneDrag)
{
    Slider* across = makeBar(Slider::horizontal, 100.0f);
    pane->setHorizontalScrollBar(across, 0.0f, 0.0f);
    struct Case {
        const char* name;
        bool scrollsX;
        float y;
        bool paneDrags;
    };
    // The bar lies along the pane's lower edge and is 10 high, so y = 5 hits it and y = 60 misses.
    // A hidden bar takes no touches, and the same point then starts a pane drag.
    for (const Case& c : { Case { "on the bar", true, 5.0f, false }, Case { "above the bar", true, 60.0f, true },
             Case { "on the hidden bar", false, 5.0f, true } }) {
        SCOPED_TRACE(c.name);
        pane->scrollsX = c.scrollsX;
        pane->updateScrollBars();
        InputEvent down = touch(InputEvent::TOUCH_BEGAN, 60.0f, c.y);
        EXPECT_FALSE(pane->handleTouch(&down)) << "the pane or its bar consumes the touch";
        // The handler answers false in all three cases, so only the two drag states tell who took
        // the touch.
        EXPECT_EQ(pane->isDragging(), c.paneDrags);
        EXPECT_EQ(across->isDraggedBy(-1), !c.paneDrags);
        InputEvent up = touch(InputEvent::TOUCH_ENDED, 60.0f, c.y);
        pane->handleTouch(&up);
        // Frees the bar before the next case, whose checks expect it to be undragged.
        across->stopDragging();
    }
}

} // namespace
