#include "engine/platform/ios/IOSPluginNetworking.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/online/CurlWebTransport.h"
#include "engine/online/INetworking.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<IOSPluginNetworking>& installedPlugin()
{
    static std::unique_ptr<IOSPluginNetworking> plugin;
    return plugin;
}

void onBootPlugins(Event*)
{
    IOSPluginNetworking::createInstalled();
}

void onApplicationGone(Event*)
{
    IOSPluginNetworking::destroyInstalled();
}

void onFirstUpdatePhase(Event*)
{
    INetworking::instance().update();
}

void registerNetworkingHooks()
{
    GlobalEvents::addEventListener(1, Functor(&onBootPlugins));
    GlobalEvents::addEventListener(10, Functor(&onApplicationGone));
    GlobalEvents::addEventListener(15, Functor(&onFirstUpdatePhase));
}

} // namespace

INITIALIZER(IOSPluginNetworking, { registerNetworkingHooks(); }, {});

IOSPluginNetworking* IOSPluginNetworking::installed()
{
    return installedPlugin().get();
}

void IOSPluginNetworking::createInstalled()
{
    if (installedPlugin() != nullptr)
        return;
    installedPlugin() = std::make_unique<IOSPluginNetworking>();
    IOSPluginNetworking* plugin = installedPlugin().get();
    INetworking& networking = INetworking::instance();
    networking.setTransport(std::make_unique<CurlWebTransport>());
    networking.setAddressOpener([plugin](const std::string& address) { plugin->browser().openAddress(address); });
    networking.setStorePageOpener([plugin](const std::string& appId) { plugin->browser().openStorePage(appId); });
    const char* address = std::getenv(webServiceVariable);
    networking.setWebServiceAddress(address != nullptr ? address : "");
}

void IOSPluginNetworking::destroyInstalled()
{
    if (installedPlugin() == nullptr)
        return;
    INetworking& networking = INetworking::instance();
    networking.shutdown();
    networking.setTransport(nullptr);
    networking.setAddressOpener(nullptr);
    networking.setStorePageOpener(nullptr);
    installedPlugin().reset();
}
