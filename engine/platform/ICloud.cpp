/*
 * Holds the process's cloud service in one slot and turns cloud dates into text. The boot event
 * asks for the default service, and the static accessors forward to the slot. formatCloudDate()
 * uses none of that state and gives the empty text for a date it cannot show.
 */
#include "engine/platform/ICloud.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/ServiceSlot.h"

#include <cmath>
#include <ctime>

namespace {

// Seconds from 1 January 1970 to 1 January 2001.
constexpr double referenceDateOffset = 978307200.0;

ServiceSlot<ICloud>& slot()
{
    static ServiceSlot<ICloud> services;
    return services;
}

void touchDefault(Event* event)
{
    (void)event;
    ICloud::getDefault();
}

} // namespace

INITIALIZER(ICloud, { GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&touchDefault)); }, {});

ICloud::ICloud()
{
    className = "ICloud";
}

ICloud::~ICloud() = default;

ICloud& ICloud::getDefault()
{
    return slot().getDefault();
}

ICloud* ICloud::instance()
{
    return slot().current();
}

void ICloud::setInstance(std::unique_ptr<ICloud> cloud)
{
    slot().install(std::move(cloud));
}

void ICloud::resetInstance()
{
    slot().reset();
}

void ICloud::withCurrent(const std::function<void(ICloud&)>& use)
{
    slot().withCurrent(use);
}

std::string formatCloudDate(double secondsSinceReferenceDate)
{
    // NaN has to stop here: both range comparisons below are false for it, and it would reach the
    // integer conversion.
    if (secondsSinceReferenceDate == 0.0 || !std::isfinite(secondsSinceReferenceDate))
        return {};
    // For example, 86400 (one day) becomes 978393600, which gives "01/02 at 00:00" where local
    // time is UTC.
    const double unixSeconds = secondsSinceReferenceDate + referenceDateOffset;
    // Far outside the calendar a time_t cannot hold it: no date.
    if (unixSeconds < -1e15 || unixSeconds > 1e15)
        return {};
    // floor() picks the earlier second before 1970 too: -0.5 becomes -1, where a bare cast would
    // give 0.
    const auto seconds = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm local {};
    if (localtime_r(&seconds, &local) == nullptr)
        return {};
    char text[32] = {};
    if (std::strftime(text, sizeof text, "%m/%d at %H:%M", &local) == 0)
        return {};
    return text;
}
