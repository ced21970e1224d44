/*
 * Keeps one current analytics service through ServiceInstance, and packs the written-out pairs
 * into a Parameters array for the virtual overload, so a platform overrides the array form alone.
 */
#include "engine/online/IAnalytics.h"

#include "engine/core/ServiceInstance.h"

IAnalytics& IAnalytics::instance()
{
    return ServiceInstance<IAnalytics>::get();
}

void IAnalytics::setInstance(IAnalytics* analytics)
{
    ServiceInstance<IAnalytics>::set(analytics);
}

void IAnalytics::logEventWithParameters(std::string_view name, std::string_view key1, std::string_view value1,
    std::string_view key2, std::string_view value2, std::string_view key3, std::string_view value3,
    std::string_view key4, std::string_view value4, std::string_view key5, std::string_view value5,
    std::string_view key6, std::string_view value6)
{
    // Each view is copied into an owned string, so the array does not depend on the caller's
    // buffers.
    Parameters parameters { {
        { std::string(key1), std::string(value1) },
        { std::string(key2), std::string(value2) },
        { std::string(key3), std::string(value3) },
        { std::string(key4), std::string(value4) },
        { std::string(key5), std::string(value5) },
        { std::string(key6), std::string(value6) },
    } };
    logEventWithParameters(name, parameters);
}
