/*
 * Passes motion readings from a shared, locked store to listeners once per update.
 * `dispatchAccelerometerEvents` copies the readings and clears their "new" marks under the lock,
 * then sends up to three events through one shared dispatcher. The initializer ties this to the
 * global update event and drops the listeners at teardown.
 */
#include "engine/platform/AccelerometerEvents.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"

namespace {

void onUpdate(Event* event)
{
    (void)event;
    dispatchAccelerometerEvents();
}

void onTeardown(Event* event)
{
    (void)event;
    accelerometerEvents().removeAllEventListeners();
}

// The array reference makes the compiler insist on exactly three keys, one for each value.
void sendVector(std::int32_t type, const char* const (&keys)[3], const std::array<float, 3>& values)
{
    DataEvent event(type);
    for (std::size_t i = 0; i < 3; ++i)
        event.floats[keys[i]] = values[i];
    accelerometerEvents().dispatchEvent(&event);
}

} // namespace

INITIALIZER(AccelerometerEvents,
    {
        GlobalEvents::addEventListener(GlobalEvent::updatePhaseOne, Functor(&onUpdate));
        GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&onTeardown));
    },
    {});

AccelerometerValues& AccelerometerValues::instance()
{
    static AccelerometerValues values;
    return values;
}

// Clears the readings, marks and switches but leaves the listeners of `accelerometerEvents`
// registered.
void AccelerometerValues::resetForTests()
{
    AccelerometerValues& values = instance();
    std::lock_guard<std::mutex> hold(values.lock);
    values.tiltEnabled = values.accelerationEnabled = values.shakeEnabled = false;
    values.tilt = {};
    values.acceleration = {};
    values.shakeCount = 0;
    values.newTilt = values.newAcceleration = values.newShake = false;
}

bool AccelerometerValues::anyEnabled()
{
    std::lock_guard<std::mutex> hold(lock);
    return tiltEnabled || accelerationEnabled || shakeEnabled;
}

EventDispatcher& accelerometerEvents()
{
    static EventDispatcher dispatcher;
    return dispatcher;
}

void dispatchAccelerometerEvents()
{
    static const char* const accelerationKeys[3] = { "accelerationX", "accelerationY", "accelerationZ" };
    static const char* const tiltKeys[3] = { "tiltX", "tiltY", "tiltZ" };
    AccelerometerValues& values = AccelerometerValues::instance();
    bool sendAcceleration = false;
    bool sendTilt = false;
    bool sendShake = false;
    std::array<float, 3> acceleration {};
    std::array<float, 3> tilt {};
    std::int32_t shakes = 0;
    {
        // Marks and values are taken under one lock, so an event never mixes two readings.
        std::lock_guard<std::mutex> hold(values.lock);
        sendAcceleration = values.newAcceleration && values.accelerationEnabled;
        sendTilt = values.newTilt && values.tiltEnabled;
        sendShake = values.newShake && values.shakeEnabled;
        // A mark is cleared only when its event will be sent. A reading that is new while its kind
        // is disabled stays marked and goes out at the first update after enabling, with the
        // values stored by then.
        values.newAcceleration = values.newAcceleration && !sendAcceleration;
        values.newTilt = values.newTilt && !sendTilt;
        values.newShake = values.newShake && !sendShake;
        acceleration = values.acceleration;
        tilt = values.tilt;
        shakes = values.shakeCount;
    }
    // Sent after the lock is released, because a listener that calls `anyEnabled` would otherwise
    // lock the same mutex twice.
    if (sendAcceleration)
        sendVector(AccelerometerValues::ACCELERATION_EVENT, accelerationKeys, acceleration);
    if (sendTilt)
        sendVector(AccelerometerValues::TILT_EVENT, tiltKeys, tilt);
    if (sendShake) {
        DataEvent event(AccelerometerValues::SHAKE_EVENT);
        // The count is passed on as stored and not reset here.
        event.ints["numShakes"] = shakes;
        accelerometerEvents().dispatchEvent(&event);
    }
}
