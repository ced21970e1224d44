// StorePurchases: the purchase logic behind the store window: buys a product through the
// store and grants its currency bundle when the purchase completes.
#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <string_view>

class Event;
class IStore;

// Listens on the store for event 1233 from its construction to its destruction. A completed
// purchase that is not a restore grants the bundle named by its "productId" once (the bundle
// names are the store's product ids); restored purchases grant nothing again. The grant is
// the game data's `grantCurrencyBundle`, handed in by the caller.
class StorePurchases : public Object {
public:
    using Grant = std::function<void(const std::string& bundleName)>;

    explicit StorePurchases(Grant grant);
    ~StorePurchases() override;

    // Starts the purchase of one unit of the product.
    void purchase(std::string_view productId);
    int grantCount() const { return grants_; }

private:
    void onPurchaseCompleted(Event* event);

    Grant grant_;
    IStore* store_ = nullptr;
    int grants_ = 0;
};
