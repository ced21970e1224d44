// HostAccelerometer: the stand-in for the platform's shared accelerometer: its delegate, its
// update interval, and the samples a source (a test) feeds it.
#pragma once

#include <functional>
#include <mutex>

struct AccelerationSample {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// This host has no accelerometer; samples come only from `feed`, delivered to the delegate
// on the caller's thread.
class HostAccelerometer {
public:
    using Delegate = std::function<void(const AccelerationSample&)>;

    static HostAccelerometer& sharedAccelerometer();

    void setDelegate(Delegate delegate);
    bool hasDelegate() const;
    void setUpdateInterval(double seconds);
    double updateInterval() const;
    void feed(const AccelerationSample& sample);

private:
    mutable std::mutex lock_;
    Delegate delegate_;
    double interval_ = 0.0;
};
