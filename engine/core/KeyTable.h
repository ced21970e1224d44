// KeyTable: the process-wide state of the 103 keyboard keys, written by a platform thread
// and read by the game thread from a copy that changes only once a frame.
#pragma once

#include "engine/core/Mutex.h"

#include <array>
#include <cstdint>
#include <vector>

// One key.
struct KeyState {
    bool down = false;
    // The frame counter value in which the last press (release) is visible.
    std::int32_t pressFrame = 0;
    std::int32_t releaseFrame = 0;
};

// Two copies: the writer changes `write` under the lock; at the end of every game-thread
// update (GlobalEvent::layersUpdated) `swap` copies it over `read` and the two exchange roles, so
// readers see one state for a whole frame. Readers index `read` without the lock: only the
// swap changes it, on their own thread. Nothing swaps until `keyboardAttached` is set.
class KeyTable {
public:
    static constexpr int KEY_COUNT = 103;

    // Indexes readers use by name.
    static constexpr int UNDEFINED = 0;
    static constexpr int SHIFT = 1;
    static constexpr int CTRL = 2;
    static constexpr int CMD = 3;
    static constexpr int FN = 4;
    static constexpr int A = 5;
    static constexpr int Z = 30;
    static constexpr int DIGIT_0 = 31;
    static constexpr int F1 = 41;
    static constexpr int F19 = 59;
    static constexpr int SPACE = 60;
    static constexpr int ENTER = 73;
    static constexpr int BACKSPACE = 74;
    static constexpr int ESC = 75;
    static constexpr int LEFT = 76;
    static constexpr int RIGHT = 77;
    static constexpr int UP = 78;
    static constexpr int DOWN = 79;
    static constexpr int NUMPAD_0 = 85;

    // The key names in index order, for showing and storing bindings.
    static const std::array<const char*, KEY_COUNT>& keyNames();

    // The read copy (held, pressed and released in this frame are answered from it).
    static const KeyState* read();
    static std::int32_t frame();
    static bool keyboardAttached();
    static void setKeyboardAttached(bool attached);
    // Keys pressed since the last swap, in order of pressing.
    static std::vector<int> pressedThisFrame();

    // Readers' tests (game thread). Indexes outside 0..102 answer false.
    static bool isDown(int key);
    static bool wasPressedThisFrame(int key);
    static bool wasReleasedThisFrame(int key);
    // The last key pressed in this frame, or -1.
    static int lastPressed();

    // The writer (any thread, under the lock): the change becomes visible at the next swap
    // and reads as pressed (released) during exactly the frame after it. Returns false for
    // an index outside 1..102.
    static bool writeKey(int key, bool down);

    // GlobalEvent::pathsAboutToBeSet: the read pointer is the first copy, the write pointer the second.
    static void init();
    // GlobalEvent::layersUpdated.
    static void swap();

    // Every key released, frames 0, no keyboard, the list empty. For tests.
    static void resetForTests();

private:
    struct State;
    static State& state();
};
