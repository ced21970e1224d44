/*
 * Keeps the registered products in a map and turns the platform's answers into events in two
 * steps. The reporting calls only build a `Pending` entry and append it to a queue under
 * `pendingLock_`; `update` later takes the whole queue and passes each entry to `deliver`, in the
 * order of arrival. Only `deliver` changes products from an answer, books purchases and informs
 * listeners. The product map has no lock of its own, so it belongs to the thread that calls
 * `update`. Purchase counts are not held here but read from and written to `DataManager`.
 */
#include "engine/online/IStore.h"

#include "engine/core/Log.h"
#include "engine/core/ServiceInstance.h"
#include "engine/resources/DataManager.h"

// One record serves all five kinds, and `kind` decides which of the other fields `deliver` reads.
// Products is the default kind, which `productsReceived` relies on.
struct IStore::Pending {
    enum class Kind { Products, Purchase, PurchaseFailure, Restore, RestoreFailure };
    Kind kind = Kind::Products;
    std::vector<StoreProduct> products;
    std::string productId;
    std::string error;
    int32_t quantity = 0;
    bool restored = false;
};

IStore::IStore()
{
    className = "IStore";
}

IStore::~IStore() = default;

IStore& IStore::instance()
{
    return ServiceInstance<IStore>::get();
}

void IStore::setInstance(IStore* store)
{
    ServiceInstance<IStore>::set(store);
}

void IStore::addProduct(std::string_view productId, int32_t flag, int32_t value)
{
    if (productId.empty())
        return;
    auto found = products_.find(productId);
    if (found == products_.end())
        found = products_.emplace(std::string(productId), StoreProduct {}).first;
    // Only these three fields are written, so registering a known id again keeps its price, its
    // consumable mark and its fetched state.
    found->second.productId = std::string(productId);
    found->second.flag = flag;
    found->second.value = value;
}

// Secure counts are only ever raised here: with 3 in the purchases section, a secure count of 1
// becomes 3, while one of 5 stays 5.
void IStore::reloadPurchaseCounts(std::string_view productId)
{
    for (const auto& [id, product] : products_) {
        if (!productId.empty() && id != productId)
            continue;
        if (!product.consumable)
            continue;
        int32_t count = DataManager::getInt(id, DataManager::purchasesSection);
        if (DataManager::getKeychainInt(id) < count)
            DataManager::setKeychainInt(id, count);
    }
}

int32_t IStore::purchaseCount(std::string_view productId) const
{
    return DataManager::getInt(productId, DataManager::purchasesSection);
}

// The pointer leads into `products_`, so it is valid only until `clearForTests` empties the map. A
// registered product without an answer gives null here, though `getProductValue` already returns
// its value.
const StoreProduct* IStore::findProduct(std::string_view productId) const
{
    auto found = products_.find(productId);
    return found != products_.end() && found->second.fetched ? &found->second : nullptr;
}

int32_t IStore::getProductValue(std::string_view productId) const
{
    auto found = products_.find(productId);
    return found != products_.end() ? found->second.value : -1;
}

std::vector<std::string> IStore::registeredProductIds() const
{
    std::vector<std::string> ids;
    for (const auto& entry : products_)
        ids.push_back(entry.first);
    return ids;
}

void IStore::update()
{
    // Swapping keeps the lock short and leaves it free during delivery. A listener may therefore
    // cause a new report without a deadlock; that entry waits for the next `update`.
    std::vector<Pending> pending;
    {
        std::lock_guard<std::mutex> guard(pendingLock_);
        pending.swap(pending_);
    }
    for (const Pending& entry : pending)
        deliver(entry);
}

void IStore::clearForTests()
{
    products_.clear();
    productIdPrefix_.clear();
    std::lock_guard<std::mutex> guard(pendingLock_);
    pending_.clear();
}

void IStore::productsReceived(const std::vector<StoreProduct>& products)
{
    Pending pending;
    pending.products = products;
    std::lock_guard<std::mutex> guard(pendingLock_);
    pending_.push_back(std::move(pending));
}

void IStore::purchaseCompleted(std::string_view productId, int32_t quantity, bool restored)
{
    Pending pending;
    pending.kind = Pending::Kind::Purchase;
    pending.productId = std::string(productId);
    pending.quantity = quantity;
    pending.restored = restored;
    std::lock_guard<std::mutex> guard(pendingLock_);
    pending_.push_back(std::move(pending));
}

void IStore::purchaseFailed(std::string_view productId, std::string_view error)
{
    Pending pending;
    pending.kind = Pending::Kind::PurchaseFailure;
    pending.productId = std::string(productId);
    pending.error = std::string(error);
    std::lock_guard<std::mutex> guard(pendingLock_);
    pending_.push_back(std::move(pending));
}

void IStore::restoreCompleted()
{
    Pending pending;
    pending.kind = Pending::Kind::Restore;
    std::lock_guard<std::mutex> guard(pendingLock_);
    pending_.push_back(std::move(pending));
}

void IStore::restoreFailed(std::string_view error)
{
    Pending pending;
    pending.kind = Pending::Kind::RestoreFailure;
    pending.error = std::string(error);
    std::lock_guard<std::mutex> guard(pendingLock_);
    pending_.push_back(std::move(pending));
}

void IStore::deliver(const Pending& pending)
{
    switch (pending.kind) {
    case Pending::Kind::Products:
        // Only registered products are taken; the platform's value wins when it has one.
        for (const StoreProduct& answer : pending.products) {
            auto found = products_.find(answer.productId);
            if (found == products_.end())
                continue;
            found->second.price = answer.price;
            found->second.consumable = answer.consumable;
            // A negative value in the answer means it has none, so the registered value stays:
            // registered 50 and answered -1 gives 50, answered 80 gives 80.
            if (answer.value >= 0)
                found->second.value = answer.value;
            found->second.fetched = true;
        }
        return;
    case Pending::Kind::Purchase: {
        // `recordPurchase` dereferences its lookup unchecked, so unregistered ids must be stopped
        // here. A quantity of zero or less would leave the count unchanged or lower it.
        if (pending.quantity <= 0 || products_.find(pending.productId) == products_.end()) {
            appendLog("IStore::update - Ignored a purchase of an unknown product or quantity");
            return;
        }
        // Booked before the event goes out, so a listener that asks `purchaseCount` already sees
        // the new total.
        recordPurchase(pending.productId, pending.quantity);
        DataEvent event(PRODUCT_PURCHASED, this);
        event.strings["productId"] = pending.productId;
        event.ints["quantity"] = pending.quantity;
        event.ints["restored"] = pending.restored ? 1 : 0;
        dispatchEvent(&event);
        return;
    }
    case Pending::Kind::PurchaseFailure:
        // A failed purchase ends in the log; no event tells the listeners.
        appendLog("IStore::update - Purchase of %s failed: %s", pending.productId.c_str(), pending.error.c_str());
        return;
    case Pending::Kind::Restore:
        dispatch(PURCHASES_RESTORED, this);
        return;
    case Pending::Kind::RestoreFailure: {
        DataEvent event(RESTORE_FAILED, this);
        event.strings["error"] = pending.error;
        dispatchEvent(&event);
        return;
    }
    }
}

// Both counts grow by the quantity, each from its own stored value: with 2 in the section, 4 in
// the secure store and a quantity of 3, they become 5 and 7. Until the platform answers for a
// product it counts as consumable, the default of `StoreProduct`.
void IStore::recordPurchase(const std::string& productId, int32_t quantity)
{
    int32_t count = DataManager::getInt(productId, DataManager::purchasesSection) + quantity;
    DataManager::setInt(productId, count, DataManager::purchasesSection);
    const StoreProduct& product = products_.find(productId)->second;
    if (product.consumable)
        DataManager::setKeychainInt(productId, DataManager::getKeychainInt(productId) + quantity);
}
