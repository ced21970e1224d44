// IOSPluginAnalytics: the platform analytics service: one log line per event.
#pragma once

#include "engine/online/IAnalytics.h"

// Global events (registered by this unit): 1 creates and installs it, 10 uninstalls and
// deletes it. Lines read "IOSPluginAnalytics::logEvent - <name>" and
// "IOSPluginAnalytics::logEventWithParameters - <name> key=value, key=value" (pairs with an
// empty key left out).
class IOSPluginAnalytics : public IAnalytics {
public:
    static IOSPluginAnalytics* installed();
    static void createInstalled();
    static void destroyInstalled();

    void logEvent(std::string_view name) override;
    void logEventWithParameters(std::string_view name, const Parameters& parameters) override;
    using IAnalytics::logEventWithParameters;

    // The text after " - " of the line for an event with parameters.
    static std::string describe(std::string_view name, const Parameters& parameters);
};
