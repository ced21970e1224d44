/*
 * Runs the purchase logic against a store that completes every purchase at once, and records the
 * bundles it grants. A purchase only queues an event; the grant happens when the store is updated,
 * so each test acts first, then calls update and looks at the recorded list. The fixture registers
 * its store as the shared instance before any purchase logic is constructed.
 */
#include "game/menus/StorePurchases.h"

#include "engine/online/IStore.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A store whose purchases complete at once; restores re-deliver the product as restored.
class InstantStore : public IStore {
public:
    void purchaseProduct(std::string_view productId) override { purchaseCompleted(productId, 1, false); }
    void restorePurchases() override
    {
        // The last argument marks the delivery as restored, the one difference from a fresh
        // purchase.
        purchaseCompleted("km.minerals1", 1, true);
        restoreCompleted();
    }
};

class StorePurchasesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataManager::resetForTests();
        setDocumentsPath(folder.path());
        store.addProduct("km.minerals1", 1, -1);
        store.addProduct("km.minerals5", 1, -1);
        IStore::setInstance(&store);
    }
    void TearDown() override
    {
        // The shared instance is a raw pointer to a fixture member, so it is cleared before that
        // member is destroyed.
        IStore::setInstance(nullptr);
        DataManager::resetForTests();
        resetFileSystemForTests();
    }

    TempFolder folder;
    InstantStore store;
    std::vector<std::string> granted;
};

TEST_F(StorePurchasesTest, EachCompletedPurchaseGrantsItsBundleOnce)
{
    StorePurchases purchases([this](const std::string& bundle) { granted.push_back(bundle); });
    purchases.purchase("km.minerals5");
    EXPECT_TRUE(granted.empty()) << "granted when the store delivers the event";
    store.update();
    purchases.purchase("km.minerals1");
    store.update();
    // A second update finds the queue empty, so no bundle is granted twice.
    store.update();
    EXPECT_EQ(granted, (std::vector<std::string> { "km.minerals5", "km.minerals1" }));
}

TEST_F(StorePurchasesTest, ARestoredPurchaseGrantsNothing)
{
    StorePurchases purchases([this](const std::string& bundle) { granted.push_back(bundle); });
    store.restorePurchases();
    store.update();
    EXPECT_TRUE(granted.empty());
}

TEST_F(StorePurchasesTest, NothingIsGrantedOnceTheLogicIsGone)
{
    {
        StorePurchases purchases([this](const std::string& bundle) { granted.push_back(bundle); });
        purchases.purchase("km.minerals1");
    }
    // The event is still queued when the inner scope destroys its listener, and this update
    // delivers it.
    store.update();
    EXPECT_TRUE(granted.empty());
}

} // namespace
