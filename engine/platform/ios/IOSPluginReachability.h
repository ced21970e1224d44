// IOSPluginReachability: the platform's reachability service over the reachability flags of
// the zero address, monitored from the first question on.
#pragma once

#include "engine/platform/IReachability.h"

#include <atomic>
#include <cstdint>

class IOSPluginReachability : public IReachability {
public:
    // Status of a set of flags: not reachable, through a local network, through the cellular
    // network.
    static constexpr int NOT_REACHABLE = 0;
    static constexpr int VIA_LOCAL_NETWORK = 1;
    static constexpr int VIA_CELLULAR = 2;

    IOSPluginReachability();
    ~IOSPluginReachability() override;

    bool isReachable() override;
    bool isReachableViaWiFi() override;

    static int statusOfFlags(std::uint32_t flags);

    std::atomic<bool> reachable { false };
    std::atomic<bool> viaWiFi { false };
    std::atomic<bool> monitoring { false };

private:
    void applyStatus(int status);

    bool hasTarget_ = false;
};
