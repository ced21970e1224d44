// Mouse: the pointer object: the state of up to 32 buttons or fingers, the queue of pointer
// events for the layers, and their input-event records.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Mutex.h"
#include "engine/core/Stopwatch.h"

#include <array>
#include <cstdint>
#include <functional>

// A platform thread reports pointer occurrences with `onPointerEvent`; each becomes a
// queued MouseEvent (at most 128 between two frames; more are dropped whole) and, for the
// four known types, an InputEvent of kind 27 from the application's input buffer. The game
// thread drains the queue with `dispatchQueued` once per frame. Lock order: the pointer's
// lock, then the application's input lock.
class Mouse {
public:
    static constexpr int DOWN = 0;
    static constexpr int UP = 1;
    static constexpr int MOVE = 2;
    static constexpr int HOVER = 3;
    static constexpr int BUTTON_COUNT = 32;
    static constexpr int QUEUE_SIZE = 128;

    struct ButtonState {
        bool down = false;
        float startX = 0.0f;
        float startY = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
    };

    Mouse();
    virtual ~Mouse();
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    // The process-wide default object (built on first use).
    static Mouse& getDefault();
    // The current pointer object (the default one unless a platform replaced it).
    static Mouse* instance();
    static void setInstance(Mouse* mouse);
    // Back to the default object with every value as constructed. For tests.
    static void resetForTests();

    virtual bool isReplaced() const;
    virtual void onCursorWindowsOpened() { }
    virtual void warpCursor(float x, float y)
    {
        (void)x;
        (void)y;
    }
    virtual void onPointerInside(bool fromOverlay) { (void)fromOverlay; }
    virtual void onPointerOutside(bool fromOverlay) { (void)fromOverlay; }
    virtual bool isPointerReleased() const { return pointerReleased; }
    virtual void onCursorHidden() { }
    virtual void onCursorShown() { }
    virtual void hideCursor();
    virtual void showCursor();
    // type DOWN/UP/MOVE/HOVER, button 0 primary, 1 secondary, 2 middle (0..31); buttons
    // outside 0..31 are ignored.
    virtual void onPointerEvent(int type, int button, float x, float y, float dx, float dy);
    virtual void dispatchQueued();
    virtual void setPosition(float x, float y);

    float x = 0.0f;
    float y = 0.0f;
    std::array<ButtonState, BUTTON_COUNT> buttons {};
    ButtonState* leftButton = nullptr;
    ButtonState* middleButton = nullptr;
    ButtonState* rightButton = nullptr;
    bool cursorEnabled = false;
    bool cursorHidden = false;
    float tapTime = 0.2f;
    bool pointerReleased = false;
    // The time stamps' clock: the wall clock while empty; a repeatable run sets its own.
    std::function<TimeValue()> clock;

    int queuedCount() const;

private:
    void setCursorAlpha(float alpha, bool checkWindows);

    int queueCount_ = 0;
    std::array<MouseEvent, QUEUE_SIZE> queue_ {};
    std::array<std::uint64_t, 2> pressTimes_ {};
    mutable Mutex lock_;
};
