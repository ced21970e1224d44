#include "engine/platform/ios/IOSPluginNetworking.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/InstalledPlugin.h"
#include "engine/online/CurlWebTransport.h"
#include "engine/online/INetworking.h"
#include "engine/platform/LocalRedeemCodes.h"
#include "engine/platform/host/HostUrlOpener.h"

#include <cstdlib>
#include <memory>

namespace {

// Hands the transport, the openers and the web-service address to the networking interface
// (null: takes them back after cancelling every request).
void install(IOSPluginNetworking* plugin)
{
    INetworking& networking = INetworking::instance();
    if (plugin == nullptr) {
        networking.shutdown();
        networking.setTransport(nullptr);
        networking.setAddressOpener(nullptr);
        networking.setStorePageOpener(nullptr);
        networking.setLocalRedeemHook(nullptr);
        return;
    }
    networking.setTransport(std::make_unique<CurlWebTransport>());
    // The stand-in records the address; a desktop session opens it when it is a plain https
    // address (handed to the opener program as one argument, never through a shell).
    networking.setAddressOpener([plugin](const std::string& address) {
        plugin->browser().openAddress(address);
        HostUrlOpener::open(address);
    });
    networking.setStorePageOpener([plugin](const std::string& appId) { plugin->browser().openStorePage(appId); });
    networking.setLocalRedeemHook([&networking](const std::string& code) {
        return checkLocalRedeemCode(code, networking, networking.replyData());
    });
    const char* address = std::getenv(IOSPluginNetworking::webServiceVariable);
    networking.setWebServiceAddress(address != nullptr ? address : "");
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
    GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&onBootPlugins));
    GlobalEvents::addEventListener(GlobalEvent::applicationGone, Functor(&onApplicationGone));
    GlobalEvents::addEventListener(GlobalEvent::updatePhaseOne, Functor(&onFirstUpdatePhase));
}

} // namespace

INITIALIZER(IOSPluginNetworking, { registerNetworkingHooks(); }, {});

IOSPluginNetworking* IOSPluginNetworking::installed()
{
    return InstalledPlugin<IOSPluginNetworking>::get();
}

void IOSPluginNetworking::createInstalled()
{
    InstalledPlugin<IOSPluginNetworking>::create(&install);
}

void IOSPluginNetworking::destroyInstalled()
{
    InstalledPlugin<IOSPluginNetworking>::destroy(&install);
}
