// List: touch handling - the scroll pane's drag, or swipe and wheel paging one item at a time.
#include "engine/core/AnimatorObject.h"
#include "engine/core/InputEvent.h"
#include "engine/display/Fill.h"
#include "engine/display/UIBounds.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"

#include <cmath>

namespace {

// Whether the movement along the main axis is clearly more than across it. Written as a
// product so that a movement of no cross component needs no division.
bool alongAxis(float along, float across)
{
    // Strictly more than three times: 12 along and 3 across passes (12 > 9), 12 along and 4 across
    // does not.
    return std::fabs(along) > List::swipeDirectionRatio * std::fabs(across);
}

} // namespace

// Returning false means the record was taken; true lets it go on, which is also the answer for a
// null record or a disabled list.
bool List::handleTouch(InputEvent* record)
{
    if (record == nullptr || !isEnabled())
        return true;
    if (!swipePaging) {
        const bool passed = ScrollPane::handleTouch(record);
        // Items drawn outside the view can still be touched. A pane that does not clip has
        // offered such a touch to the items already; offering it again would repeat it.
        const bool paneKeptOutside = clipsContent && !passesOutsideTouches;
        if (edgeFade && passed && paneKeptOutside && hitTest(record, false, record->x, record->y) == 0)
            return UIComponent::handleTouch(record);
        return passed;
    }
    return handlePagingTouch(record);
}

bool List::handlePagingTouch(InputEvent* record)
{
    switch (record->phase) {
    case InputEvent::TOUCH_BEGAN:
        if (dragging || hitTest(record, false, record->x, record->y) == 0)
            return true;
        beginPagingDrag(record);
        break;
    case InputEvent::TOUCH_TAPPED:
    case InputEvent::TOUCH_ENDED:
        // Done before the hit test, so a drag also ends when its finger lifts outside the list.
        // Other fingers cannot end it.
        if (dragging && record->index == dragTouchId) {
            endDrag();
            dispatch(ListEvent::dragEnded);
        }
        if (hitTest(record, false, record->x, record->y) == 0)
            return true;
        break;
    case InputEvent::TOUCH_MOVED:
        if (dragging && record->index == dragTouchId)
            continuePagingDrag(record);
        break;
    case InputEvent::POINTER_WHEEL:
        return handleWheelPaging(record);
    default:
        break;
    }
    return UIComponent::handleTouch(record);
}

// The swipe area is tested in the list's local coordinates, edges included, while the stored
// points keep the record's own coordinates. Outside the area no drag starts, so later moves of
// that finger cannot page.
void List::beginPagingDrag(InputEvent* record)
{
    const std::array<float, 2> local = globalToLocal(false, record->x, record->y);
    const bool inside = local[0] >= swipeAreaMinX && local[0] <= swipeAreaMaxX && local[1] >= swipeAreaMinY
        && local[1] <= swipeAreaMaxY;
    if (!inside)
        return;
    dragTouchId = record->index;
    dragging = true;
    pagedThisDrag = false;
    reversed = false;
    referencePoint = { record->x, record->y };
    previousTouch = referencePoint;
    dragStart = referencePoint;
    dragLast = referencePoint;
    dragStartScrollX = getScrollX();
    dragStartScrollY = getScrollY();
    if (showsIndicators) {
        const auto show = [](Fill* indicator) {
            if (indicator != nullptr)
                AnimatorObject::animateAlpha(defaultAnimator(), indicator, indicatorEasing, &indicator->alpha,
                    AnimatorObject::START_CANCEL_NOW, indicatorShowSeconds, indicatorShownAlpha, 0.0f);
        };
        if (getMaxScrollY(0) > 0.0f)
            show(getVerticalIndicator());
        if (getMaxScrollX(0) > 0.0f)
            show(getHorizontalIndicator());
    }
    dispatch(ListEvent::dragBegan);
}

// Pages at most once until the finger turns back or moves on by the re-arm distance. With the
// defaults, scale 1 and a horizontal list, a touch from x = 100 can page at 94 (6 > 5), is
// re-armed at 80 (20 >= 20) and can page again at 74.
void List::continuePagingDrag(InputEvent* record)
{
    const std::array<float, 2>& from = reversed ? referencePoint : dragStart;
    const float s = corvane::uiBounds().inverseScale;
    const float dx = (record->x - from[0]) * s;
    const float dy = (record->y - from[1]) * s;
    if (!pagedThisDrag || reversed) {
        const std::int32_t target = swipeTarget(dx, dy);
        const bool axisLocked = isHorizontal() ? lockX : lockY;
        if (target >= 0 && target < getItemCount() && !axisLocked) {
            pagedThisDrag = true;
            pageTo(target);
            if (reversed) {
                reversed = false;
                dragStart = referencePoint;
            }
        }
    }
    trackReversal(*record, dx, dy);
    previousTouch = { record->x, record->y };
}

// The finger has turned when it moves back towards the drag's start without having passed it. From
// 100 out to 85 and back to 90, point 90 becomes the reference; at 96 and scale 1, the 6 units
// from there exceed the default trigger of 5 and can page the other way, even though this drag has
// already paged.
void List::trackReversal(const InputEvent& record, float movedX, float movedY)
{
    const std::size_t axis = isHorizontal() ? 0 : 1;
    const float p = previousTouch[axis];
    const float c = axis == 0 ? record.x : record.y;
    const float a = dragStart[axis];
    if ((p > c && a < c) || (p < c && a > c)) {
        if (!reversed) {
            referencePoint = { record.x, record.y };
            reversed = true;
        }
        return;
    }
    // Reached when the finger resumes its first direction, passes the start or stands still on
    // this axis; distances count from dragStart again.
    if (reversed) {
        referencePoint = dragStart;
        reversed = false;
    }
    const float moved = std::fabs(axis == 0 ? movedX : movedY);
    if (moved >= swipeRearmDistance) {
        dragStart = { record.x, record.y };
        if (isHorizontal())
            referencePoint = dragStart;
        pagedThisDrag = false;
    }
}

// Content y grows upwards, so v is the distance from the content's top down to the item's top,
// less the spacing. Content 500 high, an item at y 350 and 100 high, spacing 10 and pivot 0 give v
// = 40; with margin 5, top alignment gives 35, and centring in a view 300 high gives -60. The
// result is not clamped, so verticalTarget compares it with 0 and the maximum.
float List::pagingScrollY(const DisplayObject& item) const
{
    const DisplayObject* holder = getContent();
    const float contentHeight = holder != nullptr ? holder->height : 0.0f;
    const float v = contentHeight - item.y - item.height - spacing + item.pivot.y;
    if (swipeAlignment == LayoutCode::alignCentre)
        return v - (height - item.height) / 2.0f;
    if (swipeAlignment == LayoutCode::alignBottom)
        return v - (height - item.height - margin);
    return v - margin;
}

// Relies on indexes running down the content. With positions 0, 100 and 200, scroll 100 and
// maximum 250, forward gives index 2 and backward index 0; the tolerance keeps the item already
// shown from being chosen. Forward from scroll 250 finds nothing and gives -1.
std::int32_t List::verticalTarget(bool forward) const
{
    const std::int32_t n = getItemCount();
    const float scroll = getScrollY();
    const float maximum = getMaxScrollY(0);
    if (forward) {
        for (std::int32_t i = 0; i < n; ++i) {
            const DisplayObject* item = getItemAt(i);
            if (item == nullptr)
                continue;
            const float v = pagingScrollY(*item);
            if (v > 0.0f && (v > scroll + pagingTolerance || v >= maximum))
                return i;
        }
        return -1;
    }
    for (std::int32_t i = n - 1; i >= 0; --i) {
        const DisplayObject* item = getItemAt(i);
        if (item == nullptr)
            continue;
        const float v = pagingScrollY(*item);
        // At the top, v <= 0 still gives the item there, so a backward swipe aligns it again
        // instead of finding nothing.
        if (v < maximum && (v < scroll - pagingTolerance || v <= 0.0f))
            return i;
    }
    return -1;
}

std::int32_t List::swipeTarget(float dx, float dy) const
{
    if (!isHorizontal()) {
        if (dy > swipeTriggerDistance && alongAxis(dy, dx))
            return verticalTarget(true);
        if (dy < -swipeTriggerDistance && alongAxis(dy, dx))
            return verticalTarget(false);
        return -1;
    }
    const std::int32_t n = getItemCount();
    const float scroll = getScrollX();
    const bool centred = swipeAlignment == LayoutCode::alignCentre;
    // The item's reference point along x and the view's, both as scroll positions.
    const auto itemPoint
        = [centred](const DisplayObject& item) { return centred ? item.x + item.width / 2.0f : item.x; };
    // When centred, a view 300 wide at scroll 100 has its point at 250, so an item at x 300 and
    // 100 wide (centre 350) lies ahead; otherwise left edges are compared with the scroll.
    const float viewPoint = centred ? width / 2.0f + scroll : scroll;
    if (dx < -swipeTriggerDistance && alongAxis(dx, dy)) {
        for (std::int32_t i = 0; i < n; ++i)
            if (const DisplayObject* item = getItemAt(i);
                item != nullptr && itemPoint(*item) > viewPoint + pagingTolerance)
                return i;
    } else if (dx > swipeTriggerDistance && alongAxis(dx, dy)) {
        for (std::int32_t i = n - 1; i >= 0; --i)
            if (const DisplayObject* item = getItemAt(i);
                item != nullptr && itemPoint(*item) < viewPoint - pagingTolerance)
                return i;
    }
    return -1;
}

// Compares left edges whatever the swipe alignment. Forward, the allowance grows with the index:
// margin 5 and spacing 10 make item 3 count only past scroll + 35.
std::int32_t List::horizontalWheelTarget(bool forward) const
{
    const std::int32_t n = getItemCount();
    const float scroll = getScrollX();
    if (!forward) {
        for (std::int32_t i = n - 1; i >= 0; --i)
            if (const DisplayObject* item = getItemAt(i); item != nullptr && item->x < scroll)
                return i;
        return -1;
    }
    for (std::int32_t i = 0; i < n; ++i)
        if (const DisplayObject* item = getItemAt(i);
            item != nullptr && item->x > scroll + margin + spacing * static_cast<float>(i))
            return i;
    return -1;
}

// With wheel paging on, a wheel record over the list is taken (false) even when no page results.
// referencePoint holds the running sum here: in a vertical list, steps with dy -1 add 2 each, so
// from zero the third (6 > 5) passes the default trigger.
bool List::handleWheelPaging(InputEvent* record)
{
    const ScrollPaneHooks& hooks = scrollPaneHooks();
    const std::array<float, 2> pointer = hooks.pointerPosition ? hooks.pointerPosition() : std::array<float, 2> {};
    if (!wheelPaging || hitTest(record, false, pointer[0], pointer[1]) == 0)
        return UIComponent::handleTouch(record);
    const float deltaX = record->dx * wheelPagingFactor;
    const float deltaY = record->dy * -wheelPagingFactor;
    std::int32_t target = -1;
    if (isHorizontal()) {
        // A wheel with vertical movement only can therefore page a horizontal list too.
        const float amount = std::fabs(deltaX) > wheelPagingEpsilon ? deltaX : deltaY;
        referencePoint[0] += amount;
        referencePoint[1] += deltaY;
        const float accumulated = referencePoint[0];
        if (accumulated < -swipeTriggerDistance || accumulated > swipeTriggerDistance) {
            target = horizontalWheelTarget(accumulated > swipeTriggerDistance);
            // Cleared even when no target was found, so the next page needs a full new distance.
            referencePoint = { 0.0f, 0.0f };
        }
    } else {
        referencePoint[0] += deltaX;
        referencePoint[1] += deltaY;
        const float accumulated = referencePoint[1];
        // Targets by the aligned scroll position, as the swipes of a vertical list choose them.
        if (accumulated < -swipeTriggerDistance || accumulated > swipeTriggerDistance) {
            target = verticalTarget(accumulated > swipeTriggerDistance);
            referencePoint = { 0.0f, 0.0f };
        }
    }
    if (target >= 0 && target < getItemCount())
        pageTo(target);
    return false;
}
