/*
 * Turns gamepad input into movement of a scroll cursor kept between zero and width and height, and
 * announces each move with an event. Outside pointer mode, a search after the move can also shift
 * focus to the item closest to the cursor. Both input paths scale stick deflection by the view
 * size and end in moveFocus. The touch handlers return false for a record used for scrolling and
 * true for one they leave alone.
 */
#include "engine/ui/ScrollingFocusManager.h"

#include "engine/core/FrameRate.h"

#include <algorithm>
#include <cmath>

ScrollingFocusManager::ScrollingFocusManager()
{
    className = "ScrollingFocusManager";
    // A zero range drops every step while the cursor is at 0, so nothing moves until width or
    // height is set.
    autoFocus = false;
    focusAtCurrentCell = false;
    width = 0.0f;
    height = 0.0f;
}

ScrollingFocusManager::~ScrollingFocusManager() = default;

bool ScrollingFocusManager::moveFocus(float dx, float dy, bool search)
{
    // A step that pushes against a limit of the scroll range is dropped.
    if ((scrollCursorX <= 0.0f && dx < 0.0f) || (scrollCursorX >= width && dx > 0.0f))
        dx = 0.0f;
    if ((scrollCursorY <= 0.0f && dy < 0.0f) || (scrollCursorY >= height && dy > 0.0f))
        dy = 0.0f;
    if (dx == 0.0f && dy == 0.0f)
        return true;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With width 100, a cursor at 95 and a step of 10 stops at 100.
    scrollCursorX = std::clamp(scrollCursorX + dx, 0.0f, std::max(0.0f, width));
    scrollCursorY = std::clamp(scrollCursorY + dy, 0.0f, std::max(0.0f, height));
    // Sent before the search, so listeners still see the previously focused item.
    dispatch(FocusEvent::scrollCursorMoved);
    if (pointerMode || !search)
        return true;
    DisplayObject* nearest = nullptr;
    float nearestDistance = farDistance;
    for (DisplayObject* item : getItems()) {
        // Truncation makes near distances tie: 0.4 and 0.6 both become 0, and the strict
        // comparison below then keeps the earlier item.
        const float distance = std::trunc(std::fabs(static_cast<float>(item->focusColumn) - scrollCursorX)
            + std::fabs(static_cast<float>(item->focusRow) - scrollCursorY));
        if (distance < nearestDistance) {
            nearest = item;
            nearestDistance = distance;
        }
    }
    if (nearest != nullptr && nearest != getFocusedItem()) {
        setFocusedItem(nearest);
        dispatch(FocusEvent::focusMoved);
    }
    return true;
}

void ScrollingFocusManager::moveFocusTowards(float x, float y, bool search)
{
    moveFocus(x - scrollCursorX, y - scrollCursorY, search);
}

bool ScrollingFocusManager::stickStep(const InputEvent& record, float deadZone, float& stepX, float& stepY) const
{
    // Rejected only when both axes are inside the dead zone; once one passes, the other's small
    // deflection counts too.
    if (std::fabs(record.x) < deadZone && std::fabs(record.y) < deadZone)
        return false;
    const float scale = viewStepShare * stepScale30();
    stepX = record.x * viewWidthPoints * scale;
    // Negated, so a positive stick y lowers scrollCursorY.
    stepY = -record.y * viewHeightPoints * scale;
    return true;
}

bool ScrollingFocusManager::handleTouch(InputEvent* record)
{
    if (record == nullptr)
        return true;
    if (pointerMode) {
        if (record->kind != InputEvent::GAMEPAD || record->index != rightStickCode
            || (record->phase != InputEvent::GAMEPAD_PRESSED && record->phase != InputEvent::GAMEPAD_HELD))
            return true;
        float stepX = 0.0f;
        float stepY = 0.0f;
        if (!stickStep(*record, stickDeadZone, stepX, stepY))
            return true;
        moveFocus(stepX, stepY, true);
        return false;
    }
    return handleScrollNavigation(record);
}

bool ScrollingFocusManager::handleScrollNavigation(InputEvent* record)
{
    if (!active || focusNavigationCount() < 1 || record->kind != InputEvent::GAMEPAD)
        return true;
    const std::int32_t code = record->index;
    const bool direction = isDirectionCode(code);
    const bool stickPhase = record->phase == InputEvent::GAMEPAD_PRESSED || record->phase == InputEvent::GAMEPAD_HELD;
    if (direction && stickPhase && (nextCode == noCode || nextCode == code)) {
        // A pending repeat delay swallows the record while it counts down, so holding a direction
        // moves nothing until it runs out.
        if (focusRepeatDelay() > 0.0f) {
            focusRepeatDelay() -= frameTime();
            return false;
        }
        float stepX = 0.0f;
        float stepY = 0.0f;
        if (stickStep(*record, code == directionPadCode ? directionPadDeadZone : stickDeadZone, stepX, stepY))
            moveFocus(stepX, stepY, true);
        return false;
    }
    if (record->phase == InputEvent::GAMEPAD_PRESSED && code == effectiveConfirmCode()) {
        if (DisplayObject* item = getFocusedItem(); item != nullptr)
            return item->activate();
        dispatch(FocusEvent::confirmedUnfocused);
        return true;
    }
    // A nextCode that is also a direction was handled above, so this step serves the other codes.
    if (record->phase == InputEvent::GAMEPAD_PRESSED && nextCode != noCode && code == nextCode) {
        if (focusRepeatDelay() <= 0.0f)
            moveFocus(1.0f, 0.0f, true);
        return false;
    }
    // Clearing the delay lets the next press move at once.
    if (record->phase == InputEvent::GAMEPAD_RELEASED && direction) {
        focusRepeatCount() = 0;
        focusRepeatDelay() = 0.0f;
    }
    return true;
}
