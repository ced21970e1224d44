#include "engine/platform/ios/IOSPluginStore.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"

#include <memory>

namespace {

std::unique_ptr<IOSPluginStore>& installedStore()
{
    static std::unique_ptr<IOSPluginStore> store;
    return store;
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
    if (IOSPluginStore* store = IOSPluginStore::installed())
        store->update();
}

void registerStoreHooks()
{
    GlobalEvents::addEventListener(1, Functor(&onBootPlugins));
    GlobalEvents::addEventListener(6, Functor(&onPluginsTeardown));
    GlobalEvents::addEventListener(18, Functor(&onUpdateEvent));
}

} // namespace

INITIALIZER(IOSPluginStore, { registerStoreHooks(); }, {});

IOSPluginStore::IOSPluginStore()
{
    className = "IOSPluginStore";
}

IOSPluginStore* IOSPluginStore::installed()
{
    return installedStore().get();
}

void IOSPluginStore::createInstalled()
{
    if (installedStore() != nullptr)
        return;
    installedStore() = std::make_unique<IOSPluginStore>();
    IStore::setInstance(installedStore().get());
}

void IOSPluginStore::destroyInstalled()
{
    if (installedStore() == nullptr)
        return;
    IStore::setInstance(nullptr);
    installedStore().reset();
}

void IOSPluginStore::requestProducts()
{
    storeKit_.load();
    productsReceived(storeKit_.products());
}

void IOSPluginStore::purchaseProduct(std::string_view productId)
{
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
    if (!storeKit_.restoresComplete()) {
        restoreFailed("the restore was declined");
        return;
    }
    for (const StoreProduct& product : storeKit_.products())
        if (!product.consumable && purchaseCount(product.productId) > 0)
            purchaseCompleted(product.productId, 1, true);
    restoreCompleted();
}
