// IAds: the advertising service's interface, in the part the application delegate uses.
#pragma once

#include <atomic>

// The neutral default records the launch state and shows nothing; the online services
// install their own.
class IAds {
public:
    virtual ~IAds() = default;

    static IAds& instance();
    // Installs a service (not owned); null puts the default back.
    static void setInstance(IAds* ads);

    // A fresh launch (true) or a return from the background (false).
    virtual void setLaunchState(bool freshLaunch) { freshLaunch_ = freshLaunch; }
    bool freshLaunch() const { return freshLaunch_.load(); }

private:
    std::atomic<bool> freshLaunch_ { false };
};
