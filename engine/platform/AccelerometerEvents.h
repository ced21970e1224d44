// AccelerometerEvents: the accelerometer's process-wide values, switches and dispatcher, and
// the once-a-frame step that turns new values into data events.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <array>
#include <cstdint>
#include <mutex>

// The delegate writes the values on the main thread under `lock`; the event step (global
// event 15, game thread) reads and clears the flags under it. All three switches start off,
// so nothing is produced until a component turns one on. Event types: 0 acceleration
// ("accelerationX/Y/Z"), 1 shake ("numShakes"), 2 tilt ("tiltX/Y/Z").
struct AccelerometerValues {
    static constexpr std::int32_t ACCELERATION_EVENT = 0;
    static constexpr std::int32_t SHAKE_EVENT = 1;
    static constexpr std::int32_t TILT_EVENT = 2;

    std::mutex lock;
    bool tiltEnabled = false;
    bool accelerationEnabled = false;
    bool shakeEnabled = false;
    std::array<float, 3> tilt {};
    std::array<float, 3> acceleration {};
    std::int32_t shakeCount = 0;
    bool newTilt = false;
    bool newAcceleration = false;
    bool newShake = false;

    static AccelerometerValues& instance();
    // Switches off, values zero, flags clear. For tests.
    static void resetForTests();
    bool anyEnabled();
};

// The dispatcher the data events go out on.
EventDispatcher& accelerometerEvents();
// Sends the events of what is new and enabled, in the order acceleration, tilt, shake.
void dispatchAccelerometerEvents();
