/*
 * Turns pointer reports into two outputs: a fixed-size queue of MouseEvents, and input records
 * written at once for the known types. onPointerEvent fills both from the same per-button state
 * (press position, last position, down flag), and dispatchQueued later hands the queue to the
 * application in arrival order and empties it. One lock covers queue, position and button state,
 * since reports and draining come from different threads. Boot creates the default object, which
 * instance returns until another is set.
 */
#include "engine/platform/Mouse.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/InputEvent.h"
#include "engine/core/KeyTable.h"
#include "engine/core/Stopwatch.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/ui/TopLayer.h"

#include <cmath>
#include <mutex>

namespace {

std::atomic<Mouse*> currentMouse { nullptr };

// Distance in points within which a press and release still count as a click.
constexpr float clickSlop = 2.0f;

std::uint64_t nowMillis(const TimeValue& now)
{
    // Drops the fraction of a millisecond: 12 s and 345678 us give 12345. The sum is made in
    // double because a float cannot hold present-day epoch milliseconds exactly.
    return static_cast<std::uint64_t>(
        static_cast<double>(now.seconds) * 1000.0 + static_cast<double>(now.microseconds) * 0.001);
}

void createDefaultMouse(Event* event)
{
    (void)event;
    Mouse::getDefault();
}

} // namespace

INITIALIZER(
    Mouse, { GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&createDefaultMouse)); }, {});

Mouse::Mouse()
{
    // These point into this object's own array, so they stay valid when resetForTests assigns
    // fresh values to buttons.
    leftButton = &buttons[0];
    middleButton = &buttons[2];
    rightButton = &buttons[1];
}

Mouse::~Mouse() = default;

Mouse& Mouse::getDefault()
{
    static Mouse mouse;
    return mouse;
}

Mouse* Mouse::instance()
{
    Mouse* mouse = currentMouse.load();
    return mouse != nullptr ? mouse : &getDefault();
}

void Mouse::setInstance(Mouse* mouse)
{
    currentMouse = mouse;
}

void Mouse::resetForTests()
{
    currentMouse = nullptr;
    Mouse& mouse = getDefault();
    std::lock_guard<Mutex> hold(mouse.lock_);
    mouse.x = 0.0f;
    mouse.y = 0.0f;
    mouse.buttons = {};
    mouse.cursorEnabled = false;
    mouse.cursorHidden = false;
    mouse.tapTime = 0.2f;
    mouse.pointerReleased = false;
    mouse.queueCount_ = 0;
    mouse.pressTimes_ = {};
    mouse.clock = {};
}

bool Mouse::isReplaced() const
{
    return instance() != &getDefault();
}

int Mouse::queuedCount() const
{
    std::lock_guard<Mutex> hold(lock_);
    return queueCount_;
}

void Mouse::setCursorAlpha(float alpha, bool checkWindows)
{
    (void)checkWindows;
    // Without a pointer sprite (the top layer builds one only when the cursor is enabled)
    // there is nothing to fade; the sprite's alpha goes through the display tree.
    (void)alpha;
}

void Mouse::hideCursor()
{
    cursorHidden = true;
    if (CorvaneApplication::instance() != nullptr && CorvaneApplication::topLayer() != nullptr
        && CorvaneApplication::topLayer()->pointerSprite != nullptr)
        setCursorAlpha(0.0f, true);
}

void Mouse::showCursor()
{
    cursorHidden = false;
    if (CorvaneApplication::instance() != nullptr && CorvaneApplication::topLayer() != nullptr
        && CorvaneApplication::topLayer()->pointerSprite != nullptr)
        setCursorAlpha(1.0f, false);
}

void Mouse::onPointerEvent(int type, int button, float px, float py, float dx, float dy)
{
    if (button < 0 || button >= BUTTON_COUNT)
        return;
    {
        // A report that finds the queue full ends here, before the inside or outside callbacks.
        // The lock is released before those callbacks run, so room must be tested again under the
        // later hold.
        std::lock_guard<Mutex> hold(lock_);
        if (queueCount_ >= QUEUE_SIZE)
            return;
    }
    // A primary press with "CTRL" held is a secondary one.
    if (button == 0 && KeyTable::isDown(KeyTable::CTRL))
        button = 1;
    Mouse* current = instance();
    // Pointer positions are in the screen's logical units.
    const std::array<float, 2> screen = getStageSize();
    const bool inside = px >= 0.0f && px <= screen[0] && py >= 0.0f && py <= screen[1];
    if (!current->isPointerReleased() && inside)
        current->onPointerInside(false);
    else
        current->onPointerOutside(false);

    // The position is shared with the game thread (setPosition, resetForTests): it changes
    // only under the lock, even when the queue is full and the event is dropped.
    std::lock_guard<Mutex> hold(lock_);
    x = px;
    y = py;
    if (queueCount_ >= QUEUE_SIZE)
        return;
    // Slots are reused from frame to frame, so the fields are overwritten here first; the switch
    // then changes only what its type needs.
    MouseEvent& queued = queue_[static_cast<std::size_t>(queueCount_)];
    ++queueCount_;
    queued.type = type;
    queued.data = nullptr;
    queued.propagating = true;
    queued.button = button;
    queued.x = px;
    queued.y = py;
    queued.previousX = 0.0f;
    queued.previousY = 0.0f;
    queued.startX = 0.0f;
    queued.startY = 0.0f;
    // Read once per report, so that a click record and its release record carry the same time.
    const TimeValue now = clock ? clock() : currentTimeval();
    ButtonState& state = buttons[static_cast<std::size_t>(button)];

    auto writeRecord = [&](std::uint16_t phase, float rdx, float rdy) {
        std::lock_guard<Mutex> inputHold(CorvaneApplication::inputLock());
        InputEvent* record = CorvaneApplication::newInputEvent();
        // Without a free record only the record is lost; the queued event and the button state
        // still go ahead.
        if (record == nullptr)
            return;
        record->kind = InputEvent::MOUSE;
        record->phase = phase;
        record->count = 1;
        record->index = static_cast<std::int16_t>(button);
        record->x = px;
        record->y = py;
        record->dx = rdx;
        record->dy = rdy;
        record->force = 0.0f;
        record->seconds = now.seconds;
        record->microseconds = now.microseconds;
    };

    switch (type) {
    case DOWN:
        writeRecord(InputEvent::POINTER_DOWN, 0.0f, 0.0f);
        state.down = true;
        state.startX = px;
        state.startY = py;
        state.x = px;
        state.y = py;
        // Press times exist for buttons 0 and 1 alone, so the others never produce a click.
        if (button <= 1)
            pressTimes_[static_cast<std::size_t>(button)] = nowMillis(now);
        break;
    case UP: {
        state.down = false;
        if (button <= 1) {
            // With a tapTime of 0.2, a release after 150 ms can click and one after 250 ms cannot.
            // If the clock stepped back, the unsigned difference wraps to a huge value and no
            // click results.
            const std::uint64_t elapsed = nowMillis(now) - pressTimes_[static_cast<std::size_t>(button)];
            const bool quick = static_cast<double>(tapTime) * 1000.0 > static_cast<double>(elapsed);
            const bool still = std::fabs(state.startX - px) <= clickSlop && std::fabs(state.startY - py) <= clickSlop;
            if (quick && still)
                writeRecord(InputEvent::POINTER_CLICK, 0.0f, 0.0f);
        }
        writeRecord(InputEvent::POINTER_UP, 0.0f, 0.0f);
        break;
    }
    case MOVE:
        writeRecord(InputEvent::POINTER_DRAGGED, dx, dy);
        // Must precede the update of state.x and state.y. Pressed at x 10 and dragged to 15, then
        // 22, the second move reports previousX 15 and startX 10.
        queued.previousX = state.x;
        queued.previousY = state.y;
        queued.startX = state.startX;
        queued.startY = state.startY;
        state.x = px;
        state.y = py;
        break;
    case HOVER:
        writeRecord(InputEvent::POINTER_HOVER, dx, dy);
        // A hover belongs to no button in the queue, while its record keeps the index passed in.
        queued.button = -1;
        break;
    default:
        break;
    }
}

void Mouse::dispatchQueued()
{
    // Held for the whole drain, so no report from another thread can slip in before the count
    // returns to zero and be lost. With no application the queued events are discarded.
    std::lock_guard<Mutex> hold(lock_);
    CorvaneApplication* app = CorvaneApplication::instance();
    for (int i = 0; i < queueCount_; ++i) {
        if (app != nullptr)
            app->dispatchMouseEvent(&queue_[static_cast<std::size_t>(i)]);
    }
    queueCount_ = 0;
}

void Mouse::setPosition(float px, float py)
{
    std::lock_guard<Mutex> hold(lock_);
    x = px;
    y = py;
    // Start and last positions move along for every button, so the next drag is measured from the
    // new point instead of showing a jump. Down flags and press times stay as they were.
    for (ButtonState& state : buttons) {
        state.startX = px;
        state.startY = py;
        state.x = px;
        state.y = py;
    }
}
