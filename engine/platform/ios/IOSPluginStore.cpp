#include "engine/platform/ios/IOSPluginStore.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/InstalledPlugin.h"

#include <memory>

namespace {

void install(IOSPluginStore* implementation)
{
    IStore::setInstance(implementation);
}

void onBootPlugins(Event*)
{
    IOSPluginStore::createInstalled();
}

void onPluginsTeardown(Event*)
{
    IOSPluginStore::destroyInstalled();
}

void onUpdateEvent(Event*)
{
    // Update events can arrive while no store is installed, before boot or after teardown.
    if (IOSPluginStore* store = IOSPluginStore::installed())
        store->update();
}

void registerStoreHooks()
{
    GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&onBootPlugins));
    GlobalEvents::addEventListener(GlobalEvent::pluginsTeardown, Functor(&onPluginsTeardown));
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(&onUpdateEvent));
}

} // namespace

INITIALIZER(IOSPluginStore, { registerStoreHooks(); }, {});

IOSPluginStore::IOSPluginStore()
{
    className = "IOSPluginStore";
}

IOSPluginStore* IOSPluginStore::installed()
{
    return InstalledPlugin<IOSPluginStore>::get();
}

void IOSPluginStore::createInstalled()
{
    InstalledPlugin<IOSPluginStore>::create(&install);
}

void IOSPluginStore::destroyInstalled()
{
    InstalledPlugin<IOSPluginStore>::destroy(&install);
}

void IOSPluginStore::requestProducts()
{
    // Loaded again on every request, so the answer reflects the settings at that moment.
    storeKit_.load();
    productsReceived(storeKit_.products());
}

void IOSPluginStore::purchaseProduct(std::string_view productId)
{
    // Each purchase ends in exactly one result. The offer is checked first, so an unknown product
    // is reported as not offered even when purchases are set to be declined.
    if (storeKit_.findProduct(productId) == nullptr) {
        purchaseFailed(productId, "the product is not offered");
        return;
    }
    if (!storeKit_.purchasesComplete()) {
        purchaseFailed(productId, "the purchase was declined");
        return;
    }
    purchaseCompleted(productId, 1, false);
}

void IOSPluginStore::restorePurchases()
{
    // A declined restore ends here, before any product is delivered again.
    if (!storeKit_.restoresComplete()) {
        restoreFailed("the restore was declined");
        return;
    }
    // Consumables and products never bought are skipped. A product with a purchase count of 3 is
    // delivered once, as one unit; the completion report follows the last product.
    for (const StoreProduct& product : storeKit_.products())
        if (!product.consumable && purchaseCount(product.productId) > 0)
            purchaseCompleted(product.productId, 1, true);
    restoreCompleted();
}
