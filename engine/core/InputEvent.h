// InputEvent: the plain record in which every raw input (touch, pointer, key, game pad)
// reaches the game thread.
#pragma once

#include <cstdint>

// The kinds and phases are the numbers below. Key records (kind 28, phases 7 and 8, the key
// table's index as `index`) and wheel steps (kind 27, phase 6, the step in `dy`) come only
// from a host with a keyboard or a wheel. Gestures arrive as touch records with count 0.
class InputEvent {
public:
    // Kinds.
    static constexpr std::uint16_t TOUCH = 26;
    static constexpr std::uint16_t MOUSE = 27;
    static constexpr std::uint16_t KEY = 28;
    static constexpr std::uint16_t GAMEPAD = 29;
    // A touch that carries its own picking ray (the display tree's RayInputEvent).
    static constexpr std::uint16_t RAY = 30;

    // Touch phases. A tap ends the touch with `count` consecutive taps; pressure changes in place.
    static constexpr std::uint16_t TOUCH_BEGAN = 0;
    static constexpr std::uint16_t TOUCH_TAPPED = 1;
    static constexpr std::uint16_t TOUCH_MOVED = 2;
    static constexpr std::uint16_t TOUCH_ENDED = 3;
    static constexpr std::uint16_t TOUCH_PRESSURE_CHANGED = 4;

    // Pointer phases. Dragged is a move with a button down; hover a move with none.
    static constexpr std::uint16_t POINTER_DOWN = 0;
    static constexpr std::uint16_t POINTER_CLICK = 1;
    static constexpr std::uint16_t POINTER_DRAGGED = 2;
    static constexpr std::uint16_t POINTER_UP = 3;
    static constexpr std::uint16_t POINTER_HOVER = 5;
    static constexpr std::uint16_t POINTER_WHEEL = 6;

    // Key phases.
    static constexpr std::uint16_t KEY_DOWN = 7;
    static constexpr std::uint16_t KEY_UP = 8;

    // Game pad phases.
    static constexpr std::uint16_t GAMEPAD_PRESSED = 9;
    static constexpr std::uint16_t GAMEPAD_RELEASED = 10;
    static constexpr std::uint16_t GAMEPAD_HELD = 11;

    // A touch record (TOUCH_BEGAN), every value 0, time stamp now (wall clock).
    InputEvent();

    // Stamps the record with the current wall-clock time.
    void stampNow();

    std::uint16_t kind = TOUCH;
    std::int16_t index = 0;
    std::uint16_t phase = 0;
    std::uint16_t count = 0;
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float force = 0.0f;
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;
};
