// InputEvent: the plain record in which every raw input (touch, pointer, game pad) reaches
// the game thread.
#pragma once

#include <cstdint>

// Kinds: 26 touch, 27 pointer, 29 game pad. Touch phases: 0 began, 1 ended as a tap (`count`
// consecutive taps), 2 moved, 3 ended without a tap, 4 pressure changed in place. Pointer
// phases: 0 down, 1 click, 2 moved with a button down, 3 up, 5 hover. Game pad: 9 pressed,
// 10 released, 11 held. Phases 6 to 8 and kind 28 are never produced.
class InputEvent {
public:
    static constexpr std::uint16_t TOUCH = 26;
    static constexpr std::uint16_t MOUSE = 27;
    static constexpr std::uint16_t GAMEPAD = 29;

    // Kind 26, every value 0, time stamp now (wall clock).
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
