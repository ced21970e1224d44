#include "game/data/DataCollection.h"

#include "GameDataTestSupport.h"
#include "engine/core/RandomGenerator.h"

#include <gtest/gtest.h>

namespace {

class DataCollectionTest : public GameDataTest {
protected:
    Object* makeItem(int32_t level)
    {
        auto* item = new Object();
        item->addIntProperty("level", level);
        owned.push_back(item);
        return item;
    }
    void TearDown() override
    {
        for (Object* item : owned) {
            delete item;
        }
        GameDataTest::TearDown();
    }
    std::vector<Object*> owned;
};

std::vector<Object*> itemsOf(const DataCollection& collection)
{
    return collection.getItemsVector();
}

} // namespace

TEST_F(DataCollectionTest, SizeFollowsExactlyTheOperationsThatSetIt)
{
    DataCollection collection;
    Object* a = makeItem(1);
    Object* b = makeItem(2);
    Object* c = makeItem(3);
    EXPECT_TRUE(collection.addItem(a));
    collection.addItems({ b, c });
    EXPECT_EQ(collection.getIntProperty("size"), 3);
    EXPECT_FALSE(collection.addItem(a));
    EXPECT_EQ(collection.count(), 3u);

    EXPECT_TRUE(collection.removeItem(a));
    EXPECT_EQ(collection.getIntProperty("size"), 3) << "removeItem leaves size alone";
    collection.removeItemById(b->getId());
    EXPECT_EQ(collection.getIntProperty("size"), 1);
    collection.addItem(a);
    collection.removeItems({ a });
    EXPECT_EQ(collection.getIntProperty("size"), 1);
    collection.clear();
    EXPECT_EQ(collection.getIntProperty("size"), 0);
}

TEST_F(DataCollectionTest, ADuplicateAddNotifiesAndReevaluatesWithoutResorting)
{
    DataCollection collection;
    Object* a = makeItem(5);
    collection.addItem(a);
    DataCollection* high = collection.getSubCollectionInt("level", 3, FILTER_GREATER_OR_EQUAL);
    int notified = 0;
    struct Counter : ReferenceObject {
        int* count;
        void hear() { ++*count; }
    } counter;
    counter.count = &notified;
    collection.addPropertiesListener(Functor(&counter, &Counter::hear));
    high->removeItem(a);
    EXPECT_FALSE(collection.addItem(a));
    EXPECT_GE(notified, 1);
    EXPECT_TRUE(high->contains(a)) << "the duplicate add re-evaluates the item for the views";
}

TEST_F(DataCollectionTest, DeletedItemsLeaveTheRootAndEveryView)
{
    DataCollection collection;
    auto* doomed = new Object();
    doomed->addIntProperty("level", 4);
    Object* kept = makeItem(4);
    collection.addItems({ doomed, kept });
    DataCollection* view = collection.getSubCollectionInt("level", 3, FILTER_GREATER_OR_EQUAL);
    DataCollection* nested = view->getSubCollectionInt("level", 4, FILTER_EQUAL);
    ASSERT_EQ(nested->count(), 2u);
    delete doomed;
    EXPECT_EQ(itemsOf(collection), std::vector<Object*> { kept });
    EXPECT_EQ(collection.getIntProperty("size"), 1);
    EXPECT_EQ(itemsOf(*view), std::vector<Object*> { kept });
    EXPECT_EQ(itemsOf(*nested), std::vector<Object*> { kept });
    EXPECT_EQ(view->getIntProperty("size"), 2) << "a view keeps its old size until it sets it";
}

TEST_F(DataCollectionTest, AViewFollowsAWatchedPropertyAtAnyDepth)
{
    DataCollection collection;
    Object* item = makeItem(2);
    Object* other = makeItem(5);
    collection.addItems({ other, item });
    DataCollection* view = collection.getSubCollectionInt("level", 3, FILTER_GREATER_OR_EQUAL);
    DataCollection* nested = view->getSubCollectionInt("level", 4, FILTER_EQUAL);
    EXPECT_EQ(view->getName(), "+level3");
    EXPECT_EQ(view, collection.getSubCollectionInt("level", 3, FILTER_GREATER_OR_EQUAL));
    EXPECT_TRUE(view->isSubCollection());
    EXPECT_EQ(itemsOf(*view), std::vector<Object*> { other });

    item->setIntProperty("level", 4);
    EXPECT_EQ(itemsOf(*view), (std::vector<Object*> { other, item }));
    EXPECT_EQ(itemsOf(*nested), std::vector<Object*> { item });
    item->setIntProperty("level", 1);
    EXPECT_EQ(itemsOf(*view), std::vector<Object*> { other });
    EXPECT_TRUE(nested->isEmpty());
}

TEST_F(DataCollectionTest, IntSortIsAStableInsertionSortBothWays)
{
    DataCollection collection;
    Object* a = makeItem(3);
    Object* b = makeItem(1);
    Object* c = makeItem(3);
    Object* d = makeItem(2);
    Object* none = new Object();
    owned.push_back(none);
    collection.addItems({ a, none, b, c, d });
    collection.sort("level", SORT_ASCENDING);
    EXPECT_EQ(itemsOf(collection), (std::vector<Object*> { b, d, a, c, none }));
    collection.sort("level", SORT_DESCENDING);
    EXPECT_EQ(itemsOf(collection), (std::vector<Object*> { a, c, d, b, none }));
    EXPECT_EQ(collection.getStringProperty("sort"), "level");
    Object* e = makeItem(0);
    collection.addItem(e);
    EXPECT_EQ(itemsOf(collection).back(), none);
    EXPECT_EQ(itemsOf(collection)[4], e) << "additions re-apply the stored sort";
}

TEST_F(DataCollectionTest, StringSortIgnoresCaseUnlessAsked)
{
    DataCollection collection;
    std::vector<Object*> named;
    for (const char* name : { "apple", "Banana", "cherry" }) {
        auto* item = new Object();
        item->addStringProperty("name", name);
        owned.push_back(item);
        named.push_back(item);
    }
    collection.addItems(named);
    collection.sort("name", SORT_ASCENDING, false);
    EXPECT_EQ(itemsOf(collection), named);
    collection.sort("name", SORT_ASCENDING, true);
    EXPECT_EQ(itemsOf(collection), (std::vector<Object*> { named[1], named[0], named[2] }));
}

TEST_F(DataCollectionTest, SortingByAMissingKeyKeepsTheOrderAndStillSetsSort)
{
    DataCollection collection;
    Object* a = makeItem(2);
    Object* b = makeItem(1);
    collection.addItems({ a, b });
    int heard = 0;
    struct Counter : ReferenceObject {
        int* count;
        void hear(std::string) { ++*count; }
    } counter;
    counter.count = &heard;
    collection.addPropertyListener("sort", Functor(&counter, &Counter::hear));
    collection.sort("missing");
    collection.sort("missing");
    EXPECT_EQ(itemsOf(collection), (std::vector<Object*> { a, b }));
    EXPECT_EQ(heard, 2);
}

TEST_F(DataCollectionTest, PositionsOutsideTheListGiveNull)
{
    DataCollection collection;
    EXPECT_EQ(collection.getItemAt(0), nullptr);
    collection.addItem(makeItem(1));
    EXPECT_EQ(collection.getItemAt(1), nullptr);
    EXPECT_EQ(collection.getItemAt(-1), nullptr);
    EXPECT_NE(collection.getItemAt(0), nullptr);
}

TEST_F(DataCollectionTest, RandomPicksDrawOnceFromBOnlyWhenSynchronised)
{
    DataCollection collection;
    EXPECT_EQ(collection.getRandomItem(true), nullptr);
    EXPECT_EQ(syncedRandomCount(), 0);
    collection.addItems({ makeItem(5), makeItem(9), makeItem(9), makeItem(1) });
    EXPECT_NE(collection.getRandomItem(true), nullptr);
    EXPECT_EQ(syncedRandomCount(), 1);
    EXPECT_NE(collection.getRandomItem(false), nullptr);
    EXPECT_EQ(syncedRandomCount(), 1);
    for (int i = 0; i < 20; ++i) {
        Object* top = collection.getRandomItemWithMax("level", true);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->getIntProperty("level"), 9);
    }
    EXPECT_EQ(collection.getRandomItemWithMin("level", false)->getIntProperty("level"), 1);
    EXPECT_EQ(collection.getRandomItemWithMin("missing", false), nullptr);
    const int32_t before = syncedRandomCount();
    collection.shuffle(true);
    EXPECT_EQ(syncedRandomCount() - before, 4);
    EXPECT_EQ(collection.count(), 4u);
}

TEST_F(DataCollectionTest, BigNumberFiltersUseTheBigNumberOrder)
{
    DataCollection collection;
    struct Case {
        BigNumber held;
        bool matches;
    };
    const Case cases[] = {
        { BigNumber(-1, 7), true },
        { BigNumber(9, 2), true },
        { BigNumber(4, 3), true },
        { BigNumber(5, 3), false },
    };
    for (const Case& c : cases) {
        auto* item = new Object();
        item->addBigNumberProperty("score", c.held);
        owned.push_back(item);
        collection.addItem(item);
        EXPECT_EQ(collection.matches(item, "score", BigNumber(5, 3), FILTER_LESS), c.matches) << c.held.toString();
    }
    EXPECT_EQ(collection.getSubCollectionBigNumber("score", BigNumber(5, 3), FILTER_LESS)->count(), 3u);
}

TEST_F(DataCollectionTest, MatchingFollowsModesTypesAndIeeeRules)
{
    DataCollection collection;
    auto* item = new Object();
    owned.push_back(item);
    item->addFloatProperty("ratio", std::nanf(""));
    item->addStringProperty("level", "7");
    for (int32_t mode = 0; mode <= 5; ++mode) {
        EXPECT_EQ(collection.matches(item, "ratio", 1.0f, mode), mode == FILTER_NOT_EQUAL) << mode;
    }
    EXPECT_TRUE(collection.matches(item, "level", 0, FILTER_EQUAL)) << "another type reads as 0";
    EXPECT_FALSE(collection.matches(item, "absent", 0, FILTER_EQUAL));
    EXPECT_FALSE(collection.matches(item, "level", 0, 6));
    EXPECT_EQ(collection.getSubCollectionInt("level", 0, 6), nullptr);
}

TEST_F(DataCollectionTest, NanFloatViewsAreCachedApart)
{
    DataCollection collection;
    DataCollection* nanView = collection.getSubCollectionFloat("ratio", std::nanf(""), FILTER_NOT_EQUAL);
    DataCollection* oneView = collection.getSubCollectionFloat("ratio", 1.0f, FILTER_NOT_EQUAL);
    EXPECT_NE(nanView, oneView);
    EXPECT_EQ(nanView, collection.getSubCollectionFloat("ratio", std::nanf(""), FILTER_NOT_EQUAL));
    EXPECT_EQ(oneView, collection.getSubCollectionFloat("ratio", 1.0f, FILTER_NOT_EQUAL));
}

TEST_F(DataCollectionTest, RefilterDropsItemsOfAnotherType)
{
    DataCollection collection;
    Object* item = makeItem(4);
    collection.addItem(item);
    DataCollection* view = collection.getSubCollectionInt("level", 3, FILTER_GREATER_OR_EQUAL);
    item->removeProperty("level");
    item->addStringProperty("level", "9");
    view->refilter();
    EXPECT_TRUE(view->isEmpty());
}
