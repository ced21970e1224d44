// IStore: the store's interface: registered products, fetched product details, purchases,
// restores and the purchase counts kept in the save store.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/GlobalEventKind.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// A product as the store knows it. Registered products have only id, flag and value; a
// product the platform has answered for also has its price and kind.
struct StoreProduct {
    std::string productId;
    int32_t flag = 0;
    // The product's own value (the settings or the registration), -1 when none.
    int32_t value = -1;
    float price = 0.0f;
    bool consumable = true;
    // Set once the platform answered for it.
    bool fetched = false;
};

// The store is an event dispatcher; its events reach the listeners on the game thread:
//   1233 a purchase completed (DataEvent: "productId" text, "quantity" int, "restored" int,
//        non-zero for a restored purchase);
//   1236 purchases restored;
//   1237 a restore failed (DataEvent: "error" text).
// Completed purchases add their quantity to the product's count in the save store's section
// "Corvane.Device.Purchases" (key: the product id), and for consumables to the count kept in
// the secure store. The base interface is the neutral default: requests, purchases and
// restores do nothing; the platform installs its own and reports through the protected calls.
class IStore : public EventDispatcher {
public:
    static constexpr int32_t PRODUCT_PURCHASED = 1233;
    static constexpr int32_t PURCHASES_RESTORED = 1236;
    static constexpr int32_t RESTORE_FAILED = 1237;

    IStore();
    ~IStore() override;

    static IStore& instance();
    // Installs a store (not owned); null puts the default back.
    static void setInstance(IStore* store);

    // Registers a product id (a second registration replaces flag and value).
    void addProduct(std::string_view productId, int32_t flag, int32_t value);
    // Asks the platform for the registered products.
    virtual void requestProducts() { }
    // Starts a purchase of one unit of the product.
    virtual void purchaseProduct(std::string_view productId) { (void)productId; }
    virtual void restorePurchases() { }

    // Reloads the count of one product ("" every product) from the purchases section; for each
    // consumable product whose secure count is lower, writes the reloaded count there.
    void reloadPurchaseCounts(std::string_view productId);
    int32_t purchaseCount(std::string_view productId) const;

    const std::string& productIdPrefix() const { return productIdPrefix_; }
    void setProductIdPrefix(std::string_view prefix) { productIdPrefix_ = prefix; }

    // A product the platform has answered for, or null.
    const StoreProduct* findProduct(std::string_view productId) const;
    // The product's value, -1 when there is none (or no such product).
    int32_t getProductValue(std::string_view productId) const;
    std::vector<std::string> registeredProductIds() const;

    // Delivers the queued results to the listeners (game thread, GlobalEvent::updateEvent).
    void update();

    // Empties products, prefix and queue. For tests and the platform's teardown.
    void clearForTests();

protected:
    // The platform's answers; each is queued and delivered by `update`.
    void productsReceived(const std::vector<StoreProduct>& products);
    void purchaseCompleted(std::string_view productId, int32_t quantity, bool restored);
    void purchaseFailed(std::string_view productId, std::string_view error);
    void restoreCompleted();
    void restoreFailed(std::string_view error);

private:
    struct Pending;
    void deliver(const Pending& pending);
    void recordPurchase(const std::string& productId, int32_t quantity);

    std::map<std::string, StoreProduct, std::less<>> products_;
    std::string productIdPrefix_;
    // Filled by the platform (any thread), emptied by `update`.
    std::mutex pendingLock_;
    std::vector<Pending> pending_;
};
