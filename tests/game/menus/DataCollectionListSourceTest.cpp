// A dynamic list showing a data collection through the adapter: items, the "size" refresh, the
// listeners, and a collection that dies first.
#include "game/menus/DataCollectionListSource.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Object.h"
#include "engine/display/DisplayObject.h"
#include "engine/ui/DynamicList.h"
#include "engine/ui/DynamicListRow.h"
#include "engine/ui/FocusManager.h"
#include "game/data/DataCollection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Binds a real dynamic list to a data collection through the adapter and checks that items, size
// and listeners pass between them. The list registers its listeners with the collection behind the
// adapter, so a change to the collection reaches the list without binding again. The adapter does
// not keep the collection alive and has to cope with its deletion.
class DataCollectionListSourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            objects.push_back(std::make_unique<Object>());
    }
    // The lists' focus managers and scrolls leave toolkit state behind.
    void TearDown() override
    {
        Object::runPendingDeletions();
        FocusManager::resetForTests();
        AnimatorObject::resetForTests();
        DelayObject::resetForTests();
        DisplayObject::resetDisplayTablesForTests();
    }
    Object* item(int i) { return objects[static_cast<std::size_t>(i)].get(); }

    // Owns the items; the collections and lists in the tests hold plain pointers to them, so these
    // must outlast both.
    std::vector<std::unique_ptr<Object>> objects;
};

TEST_F(DataCollectionListSourceTest, TheListShowsTheCollectionsItemsAndFollowsItsSize)
{
    DataCollection collection;
    collection.addItem(item(0));
    collection.addItem(item(1));
    DataCollectionListSource source(&collection);
    EXPECT_EQ(source.getSize(), 2);
    DynamicList list(nullptr, false, 100.0f, 100.0f);
    list.bindCollection(&source);
    EXPECT_EQ(list.getEntries(), (std::vector<Object*> { item(0), item(1) }));
    // Adding to the collection alone must refresh the bound list through the size property.
    collection.addItem(item(2));
    EXPECT_EQ(list.getEntries(), (std::vector<Object*> { item(0), item(1), item(2) }));
    EXPECT_TRUE(collection.hasPropertiesListener(&list));
    // Unbinding has to take away both kinds of listener, or the collection would go on notifying a
    // list that no longer shows it.
    list.bindCollection(nullptr);
    EXPECT_FALSE(collection.hasPropertiesListener(&list));
    EXPECT_FALSE(collection.hasPropertyListenerOf(DynamicListSource::sizeProperty, &list));
}

TEST_F(DataCollectionListSourceTest, RemovingNoTargetLeavesOtherListenersInPlace)
{
    DataCollection collection;
    DataCollectionListSource source(&collection);
    DynamicList list(nullptr, false, 100.0f, 100.0f);
    list.bindCollection(&source);
    // Null must match no listener here and not act as a wildcard that clears them all.
    source.removeListenersOf(nullptr);
    EXPECT_TRUE(collection.hasPropertiesListener(&list));
}

TEST_F(DataCollectionListSourceTest, ACollectionThatDiedGivesNoItemsAndTakesNoListeners)
{
    auto collection = std::make_unique<DataCollection>();
    collection->addItem(item(0));
    DataCollectionListSource source(collection.get());
    // The adapter is left holding a collection that is gone, and from here on must answer as an
    // empty one.
    collection.reset();
    EXPECT_TRUE(source.getItems().empty());
    EXPECT_EQ(source.getSize(), 0);
    EXPECT_FALSE(source.hasPropertiesListener(nullptr));
    DynamicList list(nullptr, false, 100.0f, 100.0f);
    list.bindCollection(&source);
    EXPECT_EQ(list.getItemCount(), 0);
}

} // namespace
