// Device: the process-wide device facts (model class, performance tier, memory, tablet,
// system version, name, identifier) and the small device services.
#pragma once

#include "engine/core/ReferenceObject.h"

#include <atomic>
#include <cstdint>
#include <string>

// The facts hold their defaults until the platform's device object sets them at launch.
// The services answer neutrally here (nothing happens, empty clipboard).
class Device : public ReferenceObject {
public:
    Device() = default;
    ~Device() override = default;

    inline static std::atomic<std::int32_t> deviceClass{0};
    inline static std::atomic<std::int32_t> performanceTier{1};
    inline static std::atomic<std::int32_t> memoryMegabytes{512};
    inline static std::atomic<bool> isTablet{false};
    // The int copy of `isTablet` (0 phone, 1 tablet) for readers that take an int.
    inline static std::atomic<std::int32_t> isTabletValue{0};
    inline static std::atomic<bool> isPhone{false};

    // Back to the defaults. For tests.
    static void resetForTests()
    {
        deviceClass = 0;
        performanceTier = 1;
        memoryMegabytes = 512;
        isTablet = false;
        isTabletValue = 0;
        isPhone = false;
    }
};
