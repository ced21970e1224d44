/*
 * Keeps at most one installed delegate, which takes samples from the shared accelerometer and
 * publishes tilt, shakes and raw acceleration through AccelerometerValues. setupAccelerometer
 * starts the flow by registering a callback that holds a bare pointer to the instance, so
 * uninstall unhooks the callback before it destroys the object. Where both locks are needed, the
 * instance's is taken before that of the values.
 */
#include "engine/platform/ios/Accel.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/platform/AccelerometerEvents.h"

#include <cmath>

namespace {

std::unique_ptr<Accel>& delegateSlot()
{
    static std::unique_ptr<Accel> delegate;
    return delegate;
}

void onTeardown(Event* event)
{
    (void)event;
    Accel::uninstall();
}

} // namespace

INITIALIZER(Accel, { GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&onTeardown)); }, {});

Accel::~Accel() = default;

void Accel::install(std::unique_ptr<Accel> delegate)
{
    uninstall();
    delegateSlot() = std::move(delegate);
}

Accel* Accel::installed()
{
    return delegateSlot().get();
}

void Accel::uninstall()
{
    if (!delegateSlot())
        return;
    HostAccelerometer::sharedAccelerometer().setDelegate({});
    delegateSlot().reset();
}

void Accel::setupAccelerometer(float samplesPerSecond)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        lastAcceleration_.reset();
        numFramesNotShaking_ = 0;
        numShakes_ = 0;
    }
    HostAccelerometer& shared = HostAccelerometer::sharedAccelerometer();
    shared.setDelegate([this](const AccelerationSample& sample) { didAccelerate(sample); });
    // 60 samples a second give 1/60 s; 0 or less leaves the interval as it is.
    if (samplesPerSecond > 0.0f)
        shared.setUpdateInterval(1.0 / static_cast<double>(samplesPerSecond));
}

// At least two axes must change by more than the threshold: with 0.3, changes of 0.4, 0.5 and 0
// are shaking, 0.9 on one axis alone is not.
bool Accel::accelerationIsShaking(
    const AccelerationSample& previous, const AccelerationSample& current, double threshold)
{
    const bool x = std::fabs(current.x - previous.x) > threshold;
    const bool y = std::fabs(current.y - previous.y) > threshold;
    const bool z = std::fabs(current.z - previous.z) > threshold;
    return (x && y) || (z && (x || y));
}

void Accel::didAccelerate(const AccelerationSample& sample)
{
    AccelerometerValues& values = AccelerometerValues::instance();
    if (!values.anyEnabled())
        return;
    std::lock_guard<std::mutex> hold(lock_);
    // The weights add up to 1, so a steady input is approached step by step: from 0, a constant 1
    // gives 0.1, 0.19, 0.271.
    iphoneVector_[0] = sample.x * FILTER_NEW + iphoneVector_[0] * FILTER_KEEP;
    iphoneVector_[1] = sample.y * FILTER_NEW + iphoneVector_[1] * FILTER_KEEP;
    iphoneVector_[2] = sample.z * FILTER_NEW + iphoneVector_[2] * FILTER_KEEP;
    std::lock_guard<std::mutex> valuesHold(values.lock);
    if (lastAcceleration_.has_value()) {
        const AccelerationSample& previous = *lastAcceleration_;
        bool skipRaw = false;
        if (accelerationIsShaking(previous, sample, SHAKE_THRESHOLD)) {
            numFramesNotShaking_ = 0;
            // The first two shaking comparisons only count; on the third, before is 2, so a level
            // of 3 is reported and the raw sample held back.
            const std::int32_t before = numShakes_++;
            if (before >= SHAKES_BEFORE_REPORT) {
                values.shakeCount = numShakes_;
                values.newShake = true;
                skipRaw = true;
            }
        } else if (numFramesNotShaking_ >= CALM_SAMPLES_TO_RESET) {
            numShakes_ = 0;
        } else if (numShakes_ > 0) {
            // The level sinks by one per calm sample, and the raw sample is held back while the
            // level before was above 3: from 5, two are held back and the third may pass. From 10,
            // five calm samples lead to 5 and the sixth resets it to 0.
            ++numFramesNotShaking_;
            const std::int32_t before = numShakes_--;
            skipRaw = before > DECAY_REPORT_LEVEL;
        }
        if (!skipRaw && sample.x != previous.x && sample.y != previous.y && sample.z != previous.z) {
            values.acceleration
                = { static_cast<float>(sample.x), static_cast<float>(sample.y), static_cast<float>(sample.z) };
            values.newAcceleration = true;
        }
    }
    values.tilt = { static_cast<float>(iphoneVector_[0]), static_cast<float>(iphoneVector_[1]),
        static_cast<float>(iphoneVector_[2]) };
    values.newTilt = true;
    // Stored last, since the comparisons above need the sample before this one.
    lastAcceleration_ = sample;
}

std::array<float, 3> Accel::getAccelerometerVector() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return { static_cast<float>(iphoneVector_[0]), static_cast<float>(iphoneVector_[1]),
        static_cast<float>(iphoneVector_[2]) };
}

void Accel::setFilteredVector(double x, double y, double z)
{
    std::lock_guard<std::mutex> hold(lock_);
    iphoneVector_ = { x, y, z };
}

void Accel::getAccelerometerMatrix(Matrix4& out) const
{
    const std::array<float, 3> f = getAccelerometerVector();
    const float length = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    if (length == 0.0f || f[2] == 0.0f) {
        matrixIdentity(out.m);
        return;
    }
    out.m[0] = f[0] / length;
    out.m[1] = f[1] / length;
    out.m[2] = f[2] / length;
    // This k makes row 1, whose x is 0, perpendicular to row 0: f[1] + f[2] * k is 0. For (0, 0,
    // -1) the rows become (0, 0, -1), (0, 1, 0) and (1, 0, 0).
    const float k = -f[1] / f[2];
    const float s = std::sqrt(k * k + 1.0f);
    out.m[4] = 0.0f;
    out.m[5] = 1.0f / s;
    out.m[6] = k / s;
    // Row 2 = row 0 x row 1.
    out.m[8] = out.m[1] * out.m[6] - out.m[2] * out.m[5];
    out.m[9] = out.m[2] * out.m[4] - out.m[0] * out.m[6];
    out.m[10] = out.m[0] * out.m[5] - out.m[1] * out.m[4];
    out.m[15] = 1.0f;
}
