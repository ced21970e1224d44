/*
 * Writes analytics events to the log. At start-up it registers two global-event hooks: the boot
 * event creates the installed instance, and the application-gone event destroys it. Both pass
 * `install` to the shared holder, so the instance that IAnalytics gives out is set through one
 * function.
 */
#include "engine/platform/ios/IOSPluginAnalytics.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/InstalledPlugin.h"
#include "engine/core/Log.h"

#include <memory>

namespace {

void install(IOSPluginAnalytics* implementation)
{
    IAnalytics::setInstance(implementation);
}

void onBootPlugins(Event*)
{
    IOSPluginAnalytics::createInstalled();
}

void onApplicationGone(Event*)
{
    IOSPluginAnalytics::destroyInstalled();
}

void registerAnalyticsHooks()
{
    GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&onBootPlugins));
    GlobalEvents::addEventListener(GlobalEvent::applicationGone, Functor(&onApplicationGone));
}

} // namespace

INITIALIZER(IOSPluginAnalytics, { registerAnalyticsHooks(); }, {});

IOSPluginAnalytics* IOSPluginAnalytics::installed()
{
    return InstalledPlugin<IOSPluginAnalytics>::get();
}

void IOSPluginAnalytics::createInstalled()
{
    InstalledPlugin<IOSPluginAnalytics>::create(&install);
}

void IOSPluginAnalytics::destroyInstalled()
{
    InstalledPlugin<IOSPluginAnalytics>::destroy(&install);
}

void IOSPluginAnalytics::logEvent(std::string_view name)
{
    // A string_view need not end in a null character, so its length goes along as the precision.
    appendLog("IOSPluginAnalytics::logEvent - %.*s", static_cast<int>(name.size()), name.data());
}

void IOSPluginAnalytics::logEventWithParameters(std::string_view name, const Parameters& parameters)
{
    std::string text = describe(name, parameters);
    appendLog("IOSPluginAnalytics::logEventWithParameters - %s", text.c_str());
}

std::string IOSPluginAnalytics::describe(std::string_view name, const Parameters& parameters)
{
    std::string text(name);
    // Turns false only at a pair that is kept, so a skipped leading pair leaves no stray comma:
    // `buy` with an empty key, then a=1, then b=2 gives "buy a=1, b=2".
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (key.empty())
            continue;
        text += first ? " " : ", ";
        text += key + "=" + value;
        first = false;
    }
    return text;
}
