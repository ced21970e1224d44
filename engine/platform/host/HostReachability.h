// HostReachability: the stand-in for the platform's reachability flags of the zero address
// and their change notices.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

// The host is reachable through a local network (flags: reachable) unless a test gives other
// flags, makes the flags unreadable, or makes the target or the monitoring fail.
class HostReachability {
public:
    // Flag bits as the platform reports them.
    static constexpr std::uint32_t REACHABLE = 0x2;
    static constexpr std::uint32_t CONNECTION_REQUIRED = 0x4;
    static constexpr std::uint32_t CONNECTION_ON_TRAFFIC = 0x8;
    static constexpr std::uint32_t INTERVENTION_REQUIRED = 0x10;
    static constexpr std::uint32_t CONNECTION_ON_DEMAND = 0x20;
    static constexpr std::uint32_t IS_WWAN = 0x40000;

    using Callback = std::function<void(std::uint32_t flags)>;

    static HostReachability& instance();
    static void resetForTests();

    // False when no target can be made for the address (a test refuses).
    bool makeTarget();
    // The current flags, or none when they cannot be read.
    std::optional<std::uint32_t> readFlags();
    // Installs the change callback and schedules it; false when a test refuses.
    bool startMonitoring(Callback callback);
    void stopMonitoring();
    int monitoringStarts() const;

    // Test controls: the flags (none: unreadable), refusals, and a change notice.
    void setFlags(std::optional<std::uint32_t> flags);
    void setRefusals(bool target, bool monitoring);
    void announce(std::uint32_t flags);

private:
    mutable std::mutex lock_;
    std::optional<std::uint32_t> flags_ { REACHABLE };
    bool refuseTarget_ = false;
    bool refuseMonitoring_ = false;
    int starts_ = 0;
    Callback callback_;
};
