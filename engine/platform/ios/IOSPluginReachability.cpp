/*
 * Turns the host's reachability flags into two stored answers, reachable and via Wi-Fi. The first
 * question reads the flags directly and starts monitoring; from then on the monitor's callback
 * keeps the answers current and questions just return them.
 */
#include "engine/platform/ios/IOSPluginReachability.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/platform/host/HostReachability.h"

#include <memory>

namespace {

void install(Event* event)
{
    (void)event;
    IReachability::setInstance(std::make_unique<IOSPluginReachability>());
}

void remove(Event* event)
{
    (void)event;
    IReachability::resetInstance();
}

} // namespace

INITIALIZER(IOSPluginReachability,
    {
        GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&install));
        GlobalEvents::addEventListener(GlobalEvent::pluginsTeardown, Functor(&remove));
    },
    {});

IOSPluginReachability::IOSPluginReachability()
{
    className = "IOSPluginReachability";
}

IOSPluginReachability::~IOSPluginReachability()
{
    // The monitor's callback holds `this`, so it has to be stopped before the object goes.
    if (monitoring)
        HostReachability::instance().stopMonitoring();
}

// The order of tests matters: cellular is decided before any connection flag is looked at. A
// required connection still counts as the local network if it comes up on traffic or on demand
// without intervention; with intervention required it is not reachable.
int IOSPluginReachability::statusOfFlags(std::uint32_t flags)
{
    if ((flags & HostReachability::REACHABLE) == 0)
        return NOT_REACHABLE;
    if ((flags & HostReachability::IS_WWAN) != 0)
        return VIA_CELLULAR;
    const bool onTrafficOrDemand
        = (flags & (HostReachability::CONNECTION_ON_TRAFFIC | HostReachability::CONNECTION_ON_DEMAND)) != 0;
    if ((flags & HostReachability::CONNECTION_REQUIRED) == 0
        || ((flags & HostReachability::INTERVENTION_REQUIRED) == 0 && onTrafficOrDemand))
        return VIA_LOCAL_NETWORK;
    return NOT_REACHABLE;
}

void IOSPluginReachability::applyStatus(int status)
{
    reachable = status != NOT_REACHABLE;
    viaWiFi = status == VIA_LOCAL_NETWORK;
}

bool IOSPluginReachability::isReachable()
{
    HostReachability& host = HostReachability::instance();
    if (!hasTarget_)
        hasTarget_ = host.makeTarget();
    // Until monitoring has started, every question reads the flags afresh, and a missing target or
    // a failed read counts as not reachable.
    if (!monitoring) {
        const auto flags = hasTarget_ ? host.readFlags() : std::nullopt;
        applyStatus(flags.has_value() ? statusOfFlags(*flags) : NOT_REACHABLE);
        if (hasTarget_)
            monitoring = host.startMonitoring([this](std::uint32_t changed) { applyStatus(statusOfFlags(changed)); });
    }
    return reachable;
}

bool IOSPluginReachability::isReachableViaWiFi()
{
    // Called for its refresh; the stored answers are read afterwards.
    isReachable();
    return reachable && viaWiFi;
}
