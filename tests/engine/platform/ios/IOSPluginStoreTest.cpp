/*
 * Runs the store plugin on a settings file in a temporary folder, installing and removing it
 * through the same global events as the engine. Requests for products, purchases and restores are
 * answered when updateEvent is dispatched, so tests make their calls, dispatch once and then read
 * the listener or the store. A product becomes available when it is both registered with
 * addProduct and listed in the file; SetUp prepares one name that lacks each half.
 */
#include "engine/platform/ios/IOSPluginStore.h"

#include "engine/core/GlobalEvents.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

namespace {

class Listener : public Object {
public:
    void onEvent(Event* event)
    {
        types.push_back(event->type);
        // Data events alone fill the two lists below, so these can be shorter than types: a
        // purchase followed by its restore gives three types but two products.
        if (event->isDataEvent()) {
            auto* data = static_cast<DataEvent*>(event);
            products.push_back(data->strings["productId"]);
            restored.push_back(data->ints["restored"]);
        }
    }
    std::vector<int32_t> types;
    std::vector<std::string> products;
    std::vector<int32_t> restored;
};

class IOSPluginStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalEvents::resetForTests();
        DataManager::resetForTests();
        setDocumentsPath(folder.path());
        // Written before the boot event, so the file is there whenever the store reads it. For
        // km.minerals1 the price is 0.99 and the value 2500. The closing 0 marks km.unlock as
        // non-consumable, which lets a restore bring it back.
        folder.write(HostStoreKit::settingsFileName,
            "product km.minerals1 0.99 2500 1\nproduct km.unlock 2.99 1 0\nproduct km.unregistered 1 1 1\n");
        GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
        store = IOSPluginStore::installed();
        // A fatal failure here ends SetUp and keeps the test body from running, so a null store is
        // never used.
        ASSERT_NE(store, nullptr);
        store->addProduct("km.minerals1", 1, -1);
        store->addProduct("km.unlock", 1, -1);
        // Registered but absent from the file, the reverse of km.unregistered.
        store->addProduct("km.missing", 1, -1);
        for (int32_t type : { IStore::PRODUCT_PURCHASED, IStore::PURCHASES_RESTORED, IStore::RESTORE_FAILED })
            store->addEventListener(type, Functor(&listener, &Listener::onEvent));
    }
    void TearDown() override
    {
        // Some tests have already dispatched this event themselves, so it must also work with no
        // store installed. The store pointer must not be used after it.
        GlobalEvents::dispatch(GlobalEvent::pluginsTeardown);
        GlobalEvents::resetForTests();
        DataManager::resetForTests();
        resetFileSystemForTests();
    }

    TempFolder folder;
    IOSPluginStore* store = nullptr;
    Listener listener;
};

TEST_F(IOSPluginStoreTest, TheGlobalEventsInstallTheStoreAndRemoveIt)
{
    EXPECT_EQ(&IStore::instance(), store);
    GlobalEvents::dispatch(GlobalEvent::pluginsTeardown);
    EXPECT_EQ(IOSPluginStore::installed(), nullptr);
    EXPECT_NE(&IStore::instance(), store);
}

TEST_F(IOSPluginStoreTest, ProductsComeFromTheSettingsFile)
{
    store->requestProducts();
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    ASSERT_NE(IStore::instance().findProduct("km.minerals1"), nullptr);
    EXPECT_FLOAT_EQ(IStore::instance().findProduct("km.minerals1")->price, 0.99f);
    EXPECT_EQ(IStore::instance().getProductValue("km.minerals1"), 2500);
    // Neither half is enough: the first name has no line in the file, the second was never
    // registered.
    EXPECT_EQ(IStore::instance().findProduct("km.missing"), nullptr);
    EXPECT_EQ(IStore::instance().findProduct("km.unregistered"), nullptr);
}

TEST_F(IOSPluginStoreTest, PurchasesCompleteOrFailAsTheSettingsSay)
{
    store->requestProducts();
    // Bought before any update has delivered the product answer; the single dispatch below settles
    // the request and both purchases.
    store->purchaseProduct("km.minerals1");
    store->purchaseProduct("km.missing");
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    // The purchase of km.missing leaves no trace here, because the listener is not subscribed to
    // any event for a failed purchase.
    EXPECT_EQ(listener.products, std::vector<std::string> { "km.minerals1" });
    store->storeKit().setPurchasesComplete(false);
    store->purchaseProduct("km.minerals1");
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    // The failed second attempt adds neither an event nor a purchase: both counts stay at 1.
    EXPECT_EQ(listener.types.size(), 1u);
    EXPECT_EQ(store->purchaseCount("km.minerals1"), 1);
}

TEST_F(IOSPluginStoreTest, ARestoreRedeliversBoughtNonConsumablesAsRestored)
{
    store->requestProducts();
    store->purchaseProduct("km.unlock");
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    store->restorePurchases();
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    // The purchase comes first, then the restore delivers the same product again as
    // PRODUCT_PURCHASED, with restored set to 1 instead of 0, and closes with PURCHASES_RESTORED.
    EXPECT_EQ(listener.types,
        (std::vector<int32_t> { IStore::PRODUCT_PURCHASED, IStore::PRODUCT_PURCHASED, IStore::PURCHASES_RESTORED }));
    EXPECT_EQ(listener.restored, (std::vector<int32_t> { 0, 1 }));
    store->storeKit().setRestoresComplete(false);
    store->restorePurchases();
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    EXPECT_EQ(listener.types.back(), IStore::RESTORE_FAILED);
}

} // namespace
