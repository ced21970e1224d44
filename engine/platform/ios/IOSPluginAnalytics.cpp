#include "engine/platform/ios/IOSPluginAnalytics.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"

#include <memory>

namespace {

std::unique_ptr<IOSPluginAnalytics>& installedAnalytics()
{
    static std::unique_ptr<IOSPluginAnalytics> analytics;
    return analytics;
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
    GlobalEvents::addEventListener(1, Functor(&onBootPlugins));
    GlobalEvents::addEventListener(10, Functor(&onApplicationGone));
}

} // namespace

INITIALIZER(IOSPluginAnalytics, { registerAnalyticsHooks(); }, {});

IOSPluginAnalytics* IOSPluginAnalytics::installed()
{
    return installedAnalytics().get();
}

void IOSPluginAnalytics::createInstalled()
{
    if (installedAnalytics() != nullptr)
        return;
    installedAnalytics() = std::make_unique<IOSPluginAnalytics>();
    IAnalytics::setInstance(installedAnalytics().get());
}

void IOSPluginAnalytics::destroyInstalled()
{
    if (installedAnalytics() == nullptr)
        return;
    IAnalytics::setInstance(nullptr);
    installedAnalytics().reset();
}

void IOSPluginAnalytics::logEvent(std::string_view name)
{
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
