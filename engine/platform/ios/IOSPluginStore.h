// IOSPluginStore: the platform store: the store interface over the host's store stand-in.
#pragma once

#include "engine/online/IStore.h"
#include "engine/platform/host/HostStoreKit.h"

// Global events (registered by this unit): 1 creates the store and installs it, 6 uninstalls
// and deletes it, 18 delivers its queued results on the game thread.
// `requestProducts` answers from the settings file; a purchase of a product the settings
// list completes (one unit) or fails as the settings say; a restore re-delivers every bought
// non-consumable product as restored, then reports 1236, or reports 1237.
class IOSPluginStore : public IStore {
public:
    IOSPluginStore();

    static IOSPluginStore* installed();
    static void createInstalled();
    static void destroyInstalled();

    void requestProducts() override;
    void purchaseProduct(std::string_view productId) override;
    void restorePurchases() override;

    HostStoreKit& storeKit() { return storeKit_; }

private:
    HostStoreKit storeKit_;
};
