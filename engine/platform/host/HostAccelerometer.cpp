/*
 * Passes acceleration samples from whoever calls feed to one replaceable delegate, with a mutex
 * guarding the delegate and the interval. The interval is only stored; it does not pace the
 * samples.
 */
#include "engine/platform/host/HostAccelerometer.h"

HostAccelerometer& HostAccelerometer::sharedAccelerometer()
{
    static HostAccelerometer accelerometer;
    return accelerometer;
}

void HostAccelerometer::setDelegate(Delegate delegate)
{
    std::lock_guard<std::mutex> hold(lock_);
    delegate_ = std::move(delegate);
}

bool HostAccelerometer::hasDelegate() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<bool>(delegate_);
}

void HostAccelerometer::setUpdateInterval(double seconds)
{
    std::lock_guard<std::mutex> hold(lock_);
    interval_ = seconds;
}

double HostAccelerometer::updateInterval() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return interval_;
}

void HostAccelerometer::feed(const AccelerationSample& sample)
{
    // The delegate is copied and called after the lock is released, so it may call setDelegate
    // itself without deadlock.
    Delegate delegate;
    {
        std::lock_guard<std::mutex> hold(lock_);
        delegate = delegate_;
    }
    if (delegate)
        delegate(sample);
}
