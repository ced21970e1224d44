/*
 * Holds a set of reachability flags that callers can read at once or follow through one callback.
 * Starting installs the callback, `announce` changes the flags and calls it, and stopping clears
 * it. `setFlags` changes the flags silently.
 */
#include "engine/platform/host/HostReachability.h"

HostReachability& HostReachability::instance()
{
    static HostReachability reachability;
    return reachability;
}

void HostReachability::resetForTests()
{
    HostReachability& host = instance();
    std::lock_guard<std::mutex> hold(host.lock_);
    host.flags_ = REACHABLE;
    host.refuseTarget_ = false;
    host.refuseMonitoring_ = false;
    host.starts_ = 0;
    host.callback_ = {};
}

bool HostReachability::makeTarget()
{
    std::lock_guard<std::mutex> hold(lock_);
    return !refuseTarget_;
}

std::optional<std::uint32_t> HostReachability::readFlags()
{
    std::lock_guard<std::mutex> hold(lock_);
    return flags_;
}

bool HostReachability::startMonitoring(Callback callback)
{
    std::lock_guard<std::mutex> hold(lock_);
    // A refused start leaves an earlier callback in place and is not counted.
    if (refuseMonitoring_)
        return false;
    // There is one slot, so a second start replaces the first callback.
    callback_ = std::move(callback);
    ++starts_;
    return true;
}

void HostReachability::stopMonitoring()
{
    std::lock_guard<std::mutex> hold(lock_);
    callback_ = {};
}

int HostReachability::monitoringStarts() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return starts_;
}

void HostReachability::setFlags(std::optional<std::uint32_t> flags)
{
    std::lock_guard<std::mutex> hold(lock_);
    flags_ = flags;
}

void HostReachability::setRefusals(bool target, bool monitoring)
{
    std::lock_guard<std::mutex> hold(lock_);
    refuseTarget_ = target;
    refuseMonitoring_ = monitoring;
}

void HostReachability::announce(std::uint32_t flags)
{
    Callback callback;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Stored before the callback runs, so `readFlags` inside it returns the new value.
        flags_ = flags;
        // The copy lets the callback stop or restart monitoring without deadlock; it also means a
        // call already under way can outlast `stopMonitoring`.
        callback = callback_;
    }
    if (callback)
        callback(flags);
}
