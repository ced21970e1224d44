/*
 * Turns the platform's touches into records in the application's input queue, keeping each
 * finger's state in a slot. convertPoint maps a touch to stage coordinates; a new touch takes a
 * free slot, and later reports find it again by their previous position, since HostTouch carries
 * no identity. Moves that fall in the same frame are merged into one record through OSPlugin's
 * pendingMoves. The tap count stays in the slot after the finger lifts, so the next touch there
 * can continue a series.
 */
#include "engine/platform/ios/EAGLViewEngine.h"

#include "engine/core/InputEvent.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/OSPlugin.h"

#include <cmath>
#include <mutex>

namespace {

// A second tap must start within this distance (points, on either axis) of the first.
constexpr float tapDistance = 30.0f;
// A finger that strayed further than this from its start (points, either axis) moved.
constexpr float moveSlop = 2.0f;

// The microsecond difference may be negative and then corrects the whole seconds: from 1 s 900000
// us to 2 s 100000 us gives 1 - 0.8 = 0.2.
double secondsBetween(const TimeValue& from, const TimeValue& to)
{
    return static_cast<double>(to.seconds - from.seconds)
        + static_cast<double>(to.microseconds - from.microseconds) * 0.000001;
}

float pressure(const HostTouch& touch)
{
    return touch.maximumForce > 0.0f ? touch.force / touch.maximumForce : 0.0f;
}

// The caller holds the input lock. The deltas are cleared, so a caller with a movement sets them
// afterwards. A negative count becomes 0, because the unsigned field would turn it into a large
// number.
void fill(
    InputEvent* record, const TimeValue& now, std::uint16_t phase, int slot, int count, float x, float y, float force)
{
    record->kind = InputEvent::TOUCH;
    record->phase = phase;
    record->index = static_cast<std::int16_t>(slot);
    record->count = static_cast<std::uint16_t>(count < 0 ? 0 : count);
    record->x = x;
    record->y = y;
    record->dx = 0.0f;
    record->dy = 0.0f;
    record->force = force;
    record->seconds = now.seconds;
    record->microseconds = now.microseconds;
}

} // namespace

EAGLViewEngine::EAGLViewEngine() = default;
EAGLViewEngine::~EAGLViewEngine() = default;

TimeValue EAGLViewEngine::now() const
{
    return clock ? clock() : currentTimeval();
}

// With a content scale of 2, an 800 by 600 viewport at the origin and a 400 by 300 stage, the
// point (100, 50) becomes pixel (200, 100), a quarter across and a sixth down, and so stage point
// (100, 250) once y is flipped. A viewport without a size is replaced by the whole screen.
std::array<float, 2> EAGLViewEngine::convertPoint(float x, float y) const
{
    const std::array<std::int32_t, 2> screen = getScreenSize();
    std::array<std::int32_t, 4> viewport = screenMetrics().screenViewport;
    if (viewport[2] <= 0 || viewport[3] <= 0)
        viewport = { 0, 0, screen[0], screen[1] };
    const float px = x * contentScale;
    const float py = y * contentScale;
    const float u = viewport[2] > 0 ? (px - static_cast<float>(viewport[0])) / static_cast<float>(viewport[2]) : 0.0f;
    const float v = viewport[3] > 0 ? (py - static_cast<float>(viewport[1])) / static_cast<float>(viewport[3]) : 0.0f;
    // Touches are given in the logical units the layers' cameras show.
    const std::array<float, 2> stage = getStageSize();
    const float sx = u * stage[0];
    const float sy = v * stage[1];
    return { sx, stage[1] - sy };
}

// Compares squared distances, so no root is needed. The starting value of best also limits the
// reach: a finger about 1000 units away or further is not found. On null, resultingTouchId is left
// unwritten.
EAGLViewEngine::Finger* EAGLViewEngine::getFinger(float x, float y, int* resultingTouchId)
{
    Finger* nearest = nullptr;
    float best = 999999.0f;
    for (int i = 0; i < FINGER_COUNT; ++i) {
        Finger& finger = fingers[static_cast<std::size_t>(i)];
        if (!finger.active)
            continue;
        const float ddx = finger.x - x;
        const float ddy = finger.y - y;
        const float distance = ddx * ddx + ddy * ddy;
        if (distance < best) {
            best = distance;
            nearest = &finger;
            if (resultingTouchId != nullptr)
                *resultingTouchId = i;
        }
    }
    return nearest;
}

void EAGLViewEngine::touchesBegan(std::span<const HostTouch> touches)
{
    if (CorvaneApplication::instance() == nullptr)
        return;
    activeTouchCount += static_cast<std::int32_t>(touches.size());
    for (const HostTouch& touch : touches) {
        const std::array<float, 2> at = convertPoint(touch.x, touch.y);
        // When all slots are active, a further finger takes over the last one, slot 7.
        int slot = FINGER_COUNT - 1;
        for (int i = 0; i < FINGER_COUNT; ++i) {
            if (!fingers[static_cast<std::size_t>(i)].active) {
                slot = i;
                break;
            }
        }
        Finger& finger = fingers[static_cast<std::size_t>(slot)];
        const TimeValue time = now();
        // The slot still holds the previous touch's start time and last position, so this test
        // must come before they are overwritten. A tap series continues if this touch starts
        // within tapCountDelay of the previous start and near that position; otherwise counting
        // restarts at 1.
        if (finger.tapCount >= 2
            && (secondsBetween(finger.start, time) > static_cast<double>(tapCountDelay)
                || std::fabs(at[0] - finger.x) > tapDistance || std::fabs(at[1] - finger.y) > tapDistance))
            finger.tapCount = 1;
        finger.active = true;
        finger.moved = false;
        finger.moveSeen = false;
        finger.start = time;
        {
            std::lock_guard<Mutex> hold(CorvaneApplication::inputLock());
            if (InputEvent* record = CorvaneApplication::newInputEvent(); record != nullptr)
                fill(record, time, InputEvent::TOUCH_BEGAN, slot, finger.tapCount, at[0], at[1], pressure(touch));
        }
        finger.x = at[0];
        finger.startX = at[0];
        finger.y = at[1];
        finger.startY = at[1];
    }
}

void EAGLViewEngine::touchesMoved(std::span<const HostTouch> touches)
{
    if (CorvaneApplication::instance() == nullptr)
        return;
    OSPlugin* plugin = OSPlugin::instance();
    for (const HostTouch& touch : touches) {
        const std::array<float, 2> at = convertPoint(touch.x, touch.y);
        const std::array<float, 2> before = convertPoint(touch.previousX, touch.previousY);
        const float force = pressure(touch);
        const bool still = at[0] == before[0] && at[1] == before[1];
        if (force == 0.0f && still)
            continue;
        int slot = 0;
        Finger* finger = getFinger(before[0], before[1], &slot);
        if (finger == nullptr)
            continue;
        const TimeValue time = now();
        if (still) {
            {
                std::lock_guard<Mutex> hold(CorvaneApplication::inputLock());
                if (InputEvent* record = CorvaneApplication::newInputEvent(); record != nullptr)
                    fill(record, time, InputEvent::TOUCH_PRESSURE_CHANGED, slot, finger->tapCount, at[0], at[1], force);
            }
            finger->x = at[0];
            finger->y = at[1];
            finger->startX = at[0];
            finger->startY = at[1];
            continue;
        }
        // The first movement of a touch updates the position but queues nothing, and its distance
        // is not added to a later record.
        if (!finger->moveSeen) {
            finger->x = at[0];
            finger->y = at[1];
            finger->moveSeen = true;
            continue;
        }
        if (std::fabs(finger->x - finger->startX) > moveSlop || std::fabs(finger->y - finger->startY) > moveSlop)
            finger->moved = true;
        // The pending moves and the input buffers swap together, so the record found here
        // still belongs to the buffer being filled.
        std::unique_lock<Mutex> movesHold;
        // pendingMovesLock is taken before the input lock. Code that holds both must keep this
        // order, or two threads can block each other.
        if (plugin != nullptr)
            movesHold = std::unique_lock<Mutex>(plugin->pendingMovesLock);
        std::lock_guard<Mutex> hold(CorvaneApplication::inputLock());
        InputEvent* record = nullptr;
        bool reused = false;
        if (plugin != nullptr) {
            if (auto found = plugin->pendingMoves.find(slot); found != plugin->pendingMoves.end()) {
                record = found->second;
                reused = true;
            }
        }
        if (record == nullptr) {
            record = CorvaneApplication::newInputEvent();
            if (record == nullptr) {
                // The record is lost, but the position must still advance: the next report looks
                // for the finger there.
                finger->x = at[0];
                finger->y = at[1];
                continue;
            }
            fill(record, time, InputEvent::TOUCH_MOVED, slot, finger->tapCount, at[0], at[1], force);
            if (plugin != nullptr)
                plugin->pendingMoves[slot] = record;
        }
        record->index = static_cast<std::int16_t>(slot);
        record->phase = InputEvent::TOUCH_MOVED;
        record->x = at[0];
        record->y = at[1];
        record->force = force;
        record->seconds = time.seconds;
        record->microseconds = time.microseconds;
        // A merged record has the newest position and the summed movement: moves from 10 to 12 and
        // from 12 to 15 in one frame leave x at 15 and dx at 2 + 3 = 5.
        if (reused) {
            record->dx += at[0] - before[0];
            record->dy += at[1] - before[1];
        } else {
            record->dx = at[0] - before[0];
            record->dy = at[1] - before[1];
        }
        finger->x = at[0];
        finger->y = at[1];
    }
}

void EAGLViewEngine::endTouches(std::span<const HostTouch> touches)
{
    if (CorvaneApplication::instance() == nullptr)
        return;
    const std::int32_t remaining = activeTouchCount - static_cast<std::int32_t>(touches.size());
    // Touches that began while no application existed were not counted, so the difference can fall
    // below 0.
    activeTouchCount = remaining < 0 ? 0 : remaining;
    for (const HostTouch& touch : touches) {
        const std::array<float, 2> at = convertPoint(touch.x, touch.y);
        const std::array<float, 2> before = convertPoint(touch.previousX, touch.previousY);
        int slot = 0;
        Finger* finger = getFinger(before[0], before[1], &slot);
        if (finger == nullptr)
            continue;
        const TimeValue time = now();
        finger->active = false;
        // tapCount runs one ahead of the completed taps: a quick, unmoved first touch raises it
        // from 1 to 2 and reports a tap with count 1, the next one reports count 2. A long or
        // moved touch sets it back to 1, which gives count 0 and TOUCH_ENDED.
        if (!finger->moved && secondsBetween(finger->start, time) < static_cast<double>(tapCountDelay))
            ++finger->tapCount;
        else
            finger->tapCount = 1;
        const int count = finger->tapCount - 1;
        std::lock_guard<Mutex> hold(CorvaneApplication::inputLock());
        if (InputEvent* record = CorvaneApplication::newInputEvent(); record != nullptr)
            fill(record, time, count >= 1 ? InputEvent::TOUCH_TAPPED : InputEvent::TOUCH_ENDED, slot, count, at[0],
                at[1], pressure(touch));
    }
}

void EAGLViewEngine::touchesEnded(std::span<const HostTouch> touches)
{
    endTouches(touches);
}

void EAGLViewEngine::touchesCancelled(std::span<const HostTouch> touches)
{
    endTouches(touches);
}
