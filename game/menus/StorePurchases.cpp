/*
 * Turns the store's completion events into currency grants: purchase() only passes the request on,
 * and the grant comes from the event alone, whichever object started the purchase.
 */
#include "game/menus/StorePurchases.h"

#include "engine/core/Log.h"
#include "engine/online/IStore.h"

StorePurchases::StorePurchases(Grant grant)
    : grant_(std::move(grant))
    , store_(&IStore::instance())
{
    className = "StorePurchases";
    store_->addEventListener(IStore::PRODUCT_PURCHASED, Functor(this, &StorePurchases::onPurchaseCompleted));
}

StorePurchases::~StorePurchases()
{
    // The store holds a functor bound to this object, which must not be called once the object is
    // gone.
    store_->removeListenersOf(this);
}

void StorePurchases::purchase(std::string_view productId)
{
    store_->purchaseProduct(productId);
}

void StorePurchases::onPurchaseCompleted(Event* event)
{
    if (event == nullptr || !event->isDataEvent())
        return;
    auto* data = static_cast<DataEvent*>(event);
    auto productId = data->strings.find("productId");
    if (productId == data->strings.end() || productId->second.empty())
        return;
    auto restored = data->ints.find("restored");
    if (restored != data->ints.end() && restored->second != 0)
        return;
    // Counts accepted completions, even when no grant function was handed in.
    ++grants_;
    appendLog("StorePurchases::onPurchaseCompleted - Granting %s", productId->second.c_str());
    if (grant_)
        grant_(productId->second);
}
