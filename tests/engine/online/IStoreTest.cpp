/*
 * Plays the platform's part against an IStore and checks what the store keeps, counts and
 * announces. The fixture registers three products and backs DataManager with a map as keychain and
 * a temporary documents folder. Each test calls the exposed hooks, such as productsReceived or
 * purchaseCompleted, and then update(), since the events must not reach the listener before that.
 * Listener notes what was delivered, and counts are checked both on the store and in the keychain.
 */
#include "engine/online/IStore.h"

#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/IDataManagerIO.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// The secure store in memory.
class MemoryKeychain : public IDataManagerIO {
public:
    // The map stays the caller's and has to outlive this object. The fixture passes its own
    // member, which keeps the map in the test's hands after DataManager takes the adapter.
    explicit MemoryKeychain(std::map<std::string, std::string>* values)
        : values_(values)
    {
    }
    void setKeychainString(const std::string& key, const std::string& value) override { (*values_)[key] = value; }
    void getKeychainString(const std::string& key, std::string& value) override
    {
        // An absent key overwrites value with an empty string, so the caller never sees what the
        // variable held before.
        auto found = values_->find(key);
        value = found != values_->end() ? found->second : std::string();
    }

private:
    std::map<std::string, std::string>* values_;
};

// A store whose platform answers come from the test.
class ScriptedStore : public IStore {
public:
    using IStore::productsReceived;
    using IStore::purchaseCompleted;
    using IStore::purchaseFailed;
    using IStore::restoreCompleted;
    using IStore::restoreFailed;
};

// Collects event types in order of arrival and a copy of the latest data event, so a test can
// inspect both after update() has returned.
class Listener : public Object {
public:
    void onEvent(Event* event)
    {
        types.push_back(event->type);
        // The cast is valid only for data events. Any other event adds its type but leaves last as
        // it was.
        if (event->isDataEvent())
            last = *static_cast<DataEvent*>(event);
    }
    std::vector<int32_t> types;
    DataEvent last;
};

StoreProduct answer(const char* id, float price, int32_t value, bool consumable)
{
    StoreProduct product;
    product.productId = id;
    product.price = price;
    product.value = value;
    product.consumable = consumable;
    product.fetched = true;
    return product;
}

class IStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // DataManager is static state shared by all tests, so it is reset before this test's
        // folder and keychain are put in place.
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        DataManager::setStorageIO(std::make_unique<MemoryKeychain>(&keychain));
        store.setProductIdPrefix("com.example.krellmark");
        store.addProduct("com.example.krellmark.minerals1", 1, -1);
        store.addProduct("com.example.krellmark.minerals2", 1, -1);
        store.addProduct("com.example.krellmark.unlock", 1, -1);
        // Only these three types are recorded. A test that expects another event type has to
        // subscribe to it first, or listener.types stays silent about it.
        for (int32_t type : { IStore::PRODUCT_PURCHASED, IStore::PURCHASES_RESTORED, IStore::RESTORE_FAILED })
            store.addEventListener(type, Functor(&listener, &Listener::onEvent));
    }
    // Runs before the fixture's members are destroyed, so the keychain map and the folder still
    // exist while DataManager and the file system are reset.
    void TearDown() override
    {
        DataManager::resetForTests();
        resetFileSystemForTests();
    }

    TempFolder documents;
    std::map<std::string, std::string> keychain;
    ScriptedStore store;
    Listener listener;
};

TEST_F(IStoreTest, ProductsAreFoundOnlyOnceThePlatformAnsweredWithTheirPrice)
{
    // Registration alone is not enough: until an answer arrives the lookup gives null and the
    // value reads -1, the same as for an id nobody registered.
    EXPECT_EQ(store.findProduct("com.example.krellmark.minerals1"), nullptr);
    EXPECT_EQ(store.getProductValue("com.example.krellmark.minerals1"), -1);
    store.productsReceived(
        { answer("com.example.krellmark.minerals1", 0.99f, 2500, true), answer("com.example.other", 5.0f, 1, true) });
    store.update();
    const StoreProduct* product = store.findProduct("com.example.krellmark.minerals1");
    ASSERT_NE(product, nullptr);
    EXPECT_FLOAT_EQ(product->price, 0.99f);
    EXPECT_EQ(store.getProductValue("com.example.krellmark.minerals1"), 2500);
    EXPECT_EQ(store.findProduct("com.example.other"), nullptr) << "only registered products are kept";
    EXPECT_EQ(store.getProductValue("unknown"), -1);
}

TEST_F(IStoreTest, ACompletedPurchaseIsDeliveredInTheUpdateWithAllThreeKeysAndCounted)
{
    store.productsReceived({ answer("com.example.krellmark.minerals1", 0.99f, 2500, true) });
    store.purchaseCompleted("com.example.krellmark.minerals1", 1, false);
    // purchaseCompleted itself must not call listeners; the event waits for update().
    EXPECT_TRUE(listener.types.empty());
    store.update();
    ASSERT_EQ(listener.types, std::vector<int32_t> { IStore::PRODUCT_PURCHASED });
    EXPECT_EQ(listener.last.strings["productId"], "com.example.krellmark.minerals1");
    EXPECT_EQ(listener.last.ints["quantity"], 1);
    EXPECT_EQ(listener.last.ints["restored"], 0);
    EXPECT_EQ(store.purchaseCount("com.example.krellmark.minerals1"), 1);
    // The keychain entry uses the product id itself as its key.
    EXPECT_EQ(DataManager::getKeychainInt("com.example.krellmark.minerals1"), 1);

    // A restored purchase adds to the count instead of replacing it: 1 from before plus 2 makes 3.
    store.purchaseCompleted("com.example.krellmark.minerals1", 2, true);
    store.update();
    EXPECT_EQ(listener.last.ints["restored"], 1);
    EXPECT_EQ(store.purchaseCount("com.example.krellmark.minerals1"), 3);
}

TEST_F(IStoreTest, PurchasesOfUnknownProductsOrQuantitiesAreIgnored)
{
    // Three calls that must leave no trace: an unregistered id, a quantity of 0 and a failed
    // purchase.
    store.purchaseCompleted("com.example.unknown", 1, false);
    store.purchaseCompleted("com.example.krellmark.minerals1", 0, false);
    store.purchaseFailed("com.example.krellmark.minerals1", "declined");
    store.update();
    EXPECT_TRUE(listener.types.empty());
    EXPECT_EQ(store.purchaseCount("com.example.krellmark.minerals1"), 0);
}

TEST_F(IStoreTest, RestoresReportSuccessOrTheError)
{
    store.restoreCompleted();
    store.restoreFailed("no connection");
    store.update();
    // Both results were queued before one update() and must arrive in call order, which is why
    // last holds the failure. The extra parentheses stop the macro from splitting the list at its
    // comma.
    EXPECT_EQ(listener.types, (std::vector<int32_t> { IStore::PURCHASES_RESTORED, IStore::RESTORE_FAILED }));
    EXPECT_EQ(listener.last.strings["error"], "no connection");
}

TEST_F(IStoreTest, ReloadingPurchaseCountsRaisesOnlyLowerSecureCountsOfConsumables)
{
    store.productsReceived({ answer("com.example.krellmark.minerals1", 1, 1, true),
        answer("com.example.krellmark.minerals2", 1, 1, true), answer("com.example.krellmark.unlock", 1, 1, false) });
    store.update();
    // The stored counts are 5, 2 and 1, against keychain counts of 3, 4 and none. After both
    // reloads minerals1 has risen from 3 to 5, minerals2 keeps 4 because 2 is lower, and unlock
    // still reads 0.
    DataManager::setInt("com.example.krellmark.minerals1", 5, DataManager::purchasesSection);
    DataManager::setInt("com.example.krellmark.minerals2", 2, DataManager::purchasesSection);
    DataManager::setInt("com.example.krellmark.unlock", 1, DataManager::purchasesSection);
    DataManager::setKeychainInt("com.example.krellmark.minerals1", 3);
    DataManager::setKeychainInt("com.example.krellmark.minerals2", 4);

    store.reloadPurchaseCounts("com.example.krellmark.minerals2");
    EXPECT_EQ(DataManager::getKeychainInt("com.example.krellmark.minerals1"), 3) << "only the named product";
    store.reloadPurchaseCounts("");
    EXPECT_EQ(DataManager::getKeychainInt("com.example.krellmark.minerals1"), 5);
    EXPECT_EQ(DataManager::getKeychainInt("com.example.krellmark.minerals2"), 4) << "a higher count stays";
    EXPECT_EQ(DataManager::getKeychainInt("com.example.krellmark.unlock"), 0) << "not a consumable";
}

} // namespace
