// Accel: the accelerometer delegate: smooths the samples into a tilt vector, detects
// shaking and notes changed raw samples for the once-a-frame events.
#pragma once

#include "engine/core/Matrix4.h"
#include "engine/platform/host/HostAccelerometer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// Samples arrive on the main thread; the filtered vector and the counters sit under the
// instance's lock so that `getAccelerometerVector` may be asked from any thread.
class Accel {
public:
    static constexpr double FILTER_NEW = 0.1;
    static constexpr double FILTER_KEEP = 0.9;
    static constexpr double SHAKE_THRESHOLD = 0.3;
    // Shaking comparisons in a row before a shake is reported (the level then is one more).
    static constexpr std::int32_t SHAKES_BEFORE_REPORT = 2;
    static constexpr std::int32_t CALM_SAMPLES_TO_RESET = 5;
    static constexpr std::int32_t DECAY_REPORT_LEVEL = 3;

    Accel() = default;
    ~Accel();

    // Clears the previous sample and the counters and becomes the shared accelerometer's
    // delegate at 1 / rate seconds a sample.
    void setupAccelerometer(float samplesPerSecond);
    void didAccelerate(const AccelerationSample& sample);
    static bool accelerationIsShaking(
        const AccelerationSample& previous, const AccelerationSample& current, double threshold);
    std::array<float, 3> getAccelerometerVector() const;
    // An orientation from gravity; the identity when the vector or its z is 0.
    void getAccelerometerMatrix(Matrix4& out) const;

    // The installed delegate (removed at the application's teardown).
    static void install(std::unique_ptr<Accel> delegate);
    static Accel* installed();
    static void uninstall();

    // The filtered vector, for tests.
    void setFilteredVector(double x, double y, double z);

private:
    mutable std::mutex lock_;
    std::array<double, 3> iphoneVector_ {};
    std::optional<AccelerationSample> lastAcceleration_;
    std::int32_t numFramesNotShaking_ = 0;
    std::int32_t numShakes_ = 0;
};
