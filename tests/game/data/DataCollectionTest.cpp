/*
 * Exercises an observable list of objects and the filtered views made from it. A root collection
 * hands out sub-collections keyed by property name, value and mode; these follow later changes to
 * the items' properties, and can be nested. The tests add, change, remove or delete items and then
 * compare the root and its views with the expected order, membership and "size" property. Sorting,
 * random picks and one-off matching are covered on the same structure. Items are owned by the
 * tests, not by the collections, and the collections are locals that end before the fixture frees
 * the items.
 */
#include "game/data/DataCollection.h"

#include "GameDataTestSupport.h"
#include "engine/core/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Owns the items the tests create. They are deleted in TearDown, after the test body's collections
// have been destroyed and before the base fixture shuts down.
class DataCollectionTest : public GameDataTest {
protected:
    // The fixture keeps ownership, so a test must not delete what this returns.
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

// Returns by value, so the result is a snapshot that later changes to the collection do not alter.
std::vector<Object*> itemsOf(const DataCollection& collection)
{
    return collection.getItemsVector();
}

} // namespace

// "size" is a stored property that can lag behind count(). The steps show which operations bring
// it up to date.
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
    // The stored size goes from 3 straight to 1: removing a left it untouched, and removing b by
    // id sets it to the real count, which is just c.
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
    // Takes the item out of the view only, leaving the root as it was. The later contains() can
    // then be true only if the refused add put the item back into the view.
    high->removeItem(a);
    EXPECT_FALSE(collection.addItem(a));
    // A lower bound, since the number of notifications per add is not part of what is checked.
    EXPECT_GE(notified, 1);
    EXPECT_TRUE(high->contains(a)) << "the duplicate add re-evaluates the item for the views";
}

TEST_F(DataCollectionTest, DeletedItemsLeaveTheRootAndEveryView)
{
    DataCollection collection;
    // Created directly instead of through makeItem because the test deletes it itself; the fixture
    // would delete it a second time.
    auto* doomed = new Object();
    doomed->addIntProperty("level", 4);
    Object* kept = makeItem(4);
    collection.addItems({ doomed, kept });
    DataCollection* view = collection.getSubCollectionInt("level", 3, FILTER_GREATER_OR_EQUAL);
    DataCollection* nested = view->getSubCollectionInt("level", 4, FILTER_EQUAL);
    ASSERT_EQ(nested->count(), 2u);
    // No remove call is made: destroying the object is enough to take it out of the root, the view
    // and the view nested in that view.
    delete doomed;
    EXPECT_EQ(itemsOf(collection), std::vector<Object*> { kept });
    EXPECT_EQ(collection.getIntProperty("size"), 1);
    EXPECT_EQ(itemsOf(*view), std::vector<Object*> { kept });
    EXPECT_EQ(itemsOf(*nested), std::vector<Object*> { kept });
    EXPECT_EQ(view->getIntProperty("size"), 2) << "a view keeps its old size until it sets it";
}

// Changes one item's level from 2 to 4 to 1 and watches it enter and leave both a view and a view
// of that view, without any explicit refresh.
TEST_F(DataCollectionTest, AViewFollowsAWatchedPropertyAtAnyDepth)
{
    DataCollection collection;
    Object* item = makeItem(2);
    Object* other = makeItem(5);
    collection.addItems({ other, item });
    DataCollection* view = collection.getSubCollectionInt("level", 3, FILTER_GREATER_OR_EQUAL);
    DataCollection* nested = view->getSubCollectionInt("level", 4, FILTER_EQUAL);
    EXPECT_EQ(view->getName(), "+level3");
    // Asking again with the same key, value and mode returns the same object, so views are shared
    // between callers.
    EXPECT_EQ(view, collection.getSubCollectionInt("level", 3, FILTER_GREATER_OR_EQUAL));
    EXPECT_TRUE(view->isSubCollection());
    EXPECT_EQ(itemsOf(*view), std::vector<Object*> { other });

    item->setIntProperty("level", 4);
    // An item that starts to pass is appended, so it comes after the one already there. In the
    // nested view it stands alone, because the other item's level is 5, not 4.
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
    // Has no "level" at all. Such items go to the end in both directions.
    Object* none = new Object();
    owned.push_back(none);
    collection.addItems({ a, none, b, c, d });
    collection.sort("level", SORT_ASCENDING);
    EXPECT_EQ(itemsOf(collection), (std::vector<Object*> { b, d, a, c, none }));
    collection.sort("level", SORT_DESCENDING);
    // Equal keys keep their relative order when the direction flips: a stays before c, where
    // simply reversing the ascending result would swap them.
    EXPECT_EQ(itemsOf(collection), (std::vector<Object*> { a, c, d, b, none }));
    EXPECT_EQ(collection.getStringProperty("sort"), "level");
    Object* e = makeItem(0);
    collection.addItem(e);
    EXPECT_EQ(itemsOf(collection).back(), none);
    // Level 0 is the lowest value in a descending sort, so the new item lands at index 4, behind
    // the other levels but still ahead of the item without the key.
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
    // With case respected, "Banana" comes first because capital B (66) is below small a (97).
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
    // No item has this key, so there is nothing to order by. The second call stores the same value
    // again and the listener still hears it, hence the count of 2.
    collection.sort("missing");
    collection.sort("missing");
    EXPECT_EQ(itemsOf(collection), (std::vector<Object*> { a, b }));
    EXPECT_EQ(heard, 2);
}

// Out-of-range positions are an ordinary result, not an error: an empty list, one past the end and
// a negative index all give null.
TEST_F(DataCollectionTest, PositionsOutsideTheListGiveNull)
{
    DataCollection collection;
    EXPECT_EQ(collection.getItemAt(0), nullptr);
    collection.addItem(makeItem(1));
    EXPECT_EQ(collection.getItemAt(1), nullptr);
    EXPECT_EQ(collection.getItemAt(-1), nullptr);
    EXPECT_NE(collection.getItemAt(0), nullptr);
}

// The synchronised generator's draw count is part of the behaviour: passing true must use an exact
// number of draws, and passing false must use none.
TEST_F(DataCollectionTest, RandomPicksDrawOnceFromBOnlyWhenSynchronised)
{
    DataCollection collection;
    EXPECT_EQ(collection.getRandomItem(true), nullptr);
    // With nothing to choose from, no draw is made either.
    EXPECT_EQ(syncedRandomCount(), 0);
    collection.addItems({ makeItem(5), makeItem(9), makeItem(9), makeItem(1) });
    EXPECT_NE(collection.getRandomItem(true), nullptr);
    EXPECT_EQ(syncedRandomCount(), 1);
    EXPECT_NE(collection.getRandomItem(false), nullptr);
    EXPECT_EQ(syncedRandomCount(), 1);
    // Two items share the top level of 9. Repeating the pick makes it very unlikely that a choice
    // from outside the tie goes unnoticed.
    for (int i = 0; i < 20; ++i) {
        Object* top = collection.getRandomItemWithMax("level", true);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->getIntProperty("level"), 9);
    }
    EXPECT_EQ(collection.getRandomItemWithMin("level", false)->getIntProperty("level"), 1);
    // No item has the key, so no item can be the minimum.
    EXPECT_EQ(collection.getRandomItemWithMin("missing", false), nullptr);
    // The picks above have already used draws, so the shuffle is measured as a difference: four
    // items cost four draws.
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
    // Neither component decides alone: (9, 2) is below (5, 3) despite its larger first number, and
    // (-1, 7) is below it despite its larger second. An equal value is not less.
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
    // The view agrees with the single tests above: three of the four items pass.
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
        // NaN compares unequal to everything, so of the six modes only "not equal" can hold.
        EXPECT_EQ(collection.matches(item, "ratio", 1.0f, mode), mode == FILTER_NOT_EQUAL) << mode;
    }
    EXPECT_TRUE(collection.matches(item, "level", 0, FILTER_EQUAL)) << "another type reads as 0";
    // A missing property is not the same as one of another type: it never reads as 0, so it fails
    // even a comparison with 0.
    EXPECT_FALSE(collection.matches(item, "absent", 0, FILTER_EQUAL));
    EXPECT_FALSE(collection.matches(item, "level", 0, 6));
    // Modes run from 0 to 5. With 6 an item does not match, and asking for a view gives null, so a
    // caller with an unchecked mode has to test the pointer.
    EXPECT_EQ(collection.getSubCollectionInt("level", 0, 6), nullptr);
}

// NaN is not equal to itself, so a cache that compared filter values with plain == would never
// find this view again and would build a new one per request. The same NaN must lead back to the
// same view, and 1.0 to a different one.
TEST_F(DataCollectionTest, NanFloatViewsAreCachedApart)
{
    DataCollection collection;
    DataCollection* nanView = collection.getSubCollectionFloat("ratio", std::nanf(""), FILTER_NOT_EQUAL);
    DataCollection* oneView = collection.getSubCollectionFloat("ratio", 1.0f, FILTER_NOT_EQUAL);
    EXPECT_NE(nanView, oneView);
    EXPECT_EQ(nanView, collection.getSubCollectionFloat("ratio", std::nanf(""), FILTER_NOT_EQUAL));
    EXPECT_EQ(oneView, collection.getSubCollectionFloat("ratio", 1.0f, FILTER_NOT_EQUAL));
}

// Swaps the int property for a string of the same name. The text "9" is not converted to the
// number 9, which would have passed the filter, so refilter() drops the item.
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

// Runs 300 pseudo-random level changes over ten views and a hand-kept model, comparing order,
// index and membership after each one.
TEST_F(DataCollectionTest, ItemsMovingInAndOutOfViewsKeepEachViewsOrderAndIndex)
{
    // Many more removals and re-additions than a view keeps spare nodes for, checked against
    // a plain model: an item that starts passing a view's filter is appended to it, one that
    // stops passing leaves it.
    constexpr int itemCount = 12;
    constexpr int viewCount = 10;
    DataCollection collection;
    std::vector<Object*> items;
    for (int i = 0; i < itemCount; ++i) {
        items.push_back(makeItem(i % viewCount));
        collection.addItem(items.back());
    }
    std::vector<DataCollection*> views;
    std::vector<std::vector<Object*>> model(viewCount);
    for (int v = 0; v < viewCount; ++v) {
        // View v holds levels up to v, so the views overlap and one change can move an item
        // through several of them. Going from level 2 to 7, for example, takes it out of views 2
        // to 6.
        views.push_back(collection.getSubCollectionInt("level", v, FILTER_LESS_OR_EQUAL));
        for (Object* item : items) {
            if (item->getIntProperty("level") <= v) {
                model[static_cast<std::size_t>(v)].push_back(item);
            }
        }
    }
    uint32_t step = 12345;
    for (int change = 0; change < 300; ++change) {
        // A fixed start value and unsigned arithmetic, which wraps by definition, give the same
        // sequence on each run, so a failing change number can be reproduced.
        step = step * 1103515245u + 12345u;
        // The low bits of a generator like this repeat after short periods, so the item and the
        // level are taken from higher bits.
        Object* item = items[(step >> 8) % itemCount];
        // Gives 0 to 11. Levels 10 and 11 are above every view's limit, so they take the item out
        // of all ten.
        const auto level = static_cast<int32_t>((step >> 16) % (viewCount + 2));
        item->setIntProperty("level", level);
        for (int v = 0; v < viewCount; ++v) {
            auto& held = model[static_cast<std::size_t>(v)];
            const auto at = std::find(held.begin(), held.end(), item);
            // An item that passes both before and after the change is left where it is; only one
            // that newly passes goes to the back.
            if (level <= v && at == held.end()) {
                held.push_back(item);
            } else if (level > v && at != held.end()) {
                held.erase(at);
            }
        }
        for (int v = 0; v < viewCount; ++v) {
            const DataCollection& view = *views[static_cast<std::size_t>(v)];
            const auto& held = model[static_cast<std::size_t>(v)];
            ASSERT_EQ(itemsOf(view), held) << "view " << v << " after change " << change;
            for (std::size_t i = 0; i < held.size(); ++i) {
                ASSERT_EQ(view.indexOf(held[i]), static_cast<int32_t>(i));
            }
            // Items outside the view are asked about too, so an index entry left behind by a
            // removal would be caught.
            for (Object* each : items) {
                const bool member = std::find(held.begin(), held.end(), each) != held.end();
                ASSERT_EQ(view.contains(each), member) << "view " << v << " after change " << change;
            }
        }
    }
}

TEST_F(DataCollectionTest, NeighbouringViewsOnDifferentNamesEachReadTheirOwnProperty)
{
    // The root walks its int views by filter key: "3//level", "3//rank", "5//level" follow one
    // another, so a view must not take the property its neighbour read.
    DataCollection collection;
    Object* item = makeItem(0);
    item->addIntProperty("rank", 0);
    collection.addItem(item);
    DataCollection* lowLevel = collection.getSubCollectionInt("level", 4, FILTER_LESS_OR_EQUAL);
    DataCollection* lowRank = collection.getSubCollectionInt("rank", 4, FILTER_LESS_OR_EQUAL);
    DataCollection* highLevel = collection.getSubCollectionInt("level", 2, FILTER_GREATER_OR_EQUAL);
    struct Case {
        int32_t level;
        int32_t rank;
    };
    // In the first four pairs one of level and rank is at most 4 and the other is 9, so the two
    // "at most 4" views must disagree. A view that used its neighbour's value would give the wrong
    // answer. The last pair passes all three filters.
    for (const Case& change : { Case { 9, 0 }, Case { 9, 3 }, Case { 1, 9 }, Case { 3, 9 }, Case { 3, 1 } }) {
        item->setIntProperty("level", change.level);
        item->setIntProperty("rank", change.rank);
        EXPECT_EQ(lowLevel->contains(item), change.level <= 4) << change.level << "/" << change.rank;
        EXPECT_EQ(lowRank->contains(item), change.rank <= 4) << change.level << "/" << change.rank;
        EXPECT_EQ(highLevel->contains(item), change.level >= 2) << change.level << "/" << change.rank;
    }
}

TEST_F(DataCollectionTest, ALaterViewSeesThePropertyAnEarlierViewsListenerRemoved)
{
    // Both views filter on "level"; the walk visits the view of 5 first. When the item enters
    // it, that view's "size" listener removes the item's "level", so the view of 7 must read
    // the property as missing and leave the item out.
    DataCollection collection;
    // Level 9 fails both filters, so the item starts outside both views.
    Object* item = makeItem(9);
    collection.addItem(item);
    DataCollection* first = collection.getSubCollectionInt("level", 5, FILTER_LESS_OR_EQUAL);
    DataCollection* second = collection.getSubCollectionInt("level", 7, FILTER_LESS_OR_EQUAL);
    struct Remover : ReferenceObject {
        Object* target = nullptr;
        void hear(int32_t size)
        {
            // Acts only when the view's size becomes 1, which is the moment the item enters it.
            if (size == 1) {
                target->removeProperty("level");
            }
        }
    } remover;
    remover.target = item;
    first->addPropertyListener("size", Functor(&remover, &Remover::hear));
    // Level 4 would pass both filters. The second view can only stay empty if it reads the
    // property after the first view's listener has run.
    item->setIntProperty("level", 4);
    // The first view keeps the item it has just taken in, although the property it was chosen by
    // is now gone.
    EXPECT_TRUE(first->contains(item));
    EXPECT_FALSE(item->hasProperty("level"));
    EXPECT_FALSE(second->contains(item));
    EXPECT_TRUE(second->isEmpty());
}

TEST_F(DataCollectionTest, MembershipAndQueriesHoldForItemsAddedInAnyAddressOrder)
{
    // The index skips its search when an item goes after every entry; the query walk loads
    // items ahead of the one it tests. Both must give the plain answers whatever the order of
    // the items' addresses and however few items there are.
    enum class Order { Ascending, Descending, Alternating };
    struct Case {
        Order order;
        int count;
    };
    const Case cases[] = {
        { Order::Ascending, 0 },
        { Order::Ascending, 1 },
        { Order::Descending, 3 },
        { Order::Alternating, 5 },
        { Order::Ascending, 40 },
        { Order::Descending, 40 },
        { Order::Alternating, 41 },
    };
    for (const Case& c : cases) {
        // One array, so that the addresses ascend with the index.
        std::vector<Object> objects(static_cast<std::size_t>(c.count));
        std::vector<Object*> added;
        for (int i = 0; i < c.count; ++i) {
            int at = i;
            if (c.order == Order::Descending) {
                at = c.count - 1 - i;
            } else if (c.order == Order::Alternating) {
                // Takes places from both ends in turn: with five items the order is 0, 4, 1, 3, 2.
                at = i % 2 == 0 ? i / 2 : c.count - 1 - i / 2;
            }
            Object* item = &objects[static_cast<std::size_t>(at)];
            // The level depends on the place in the array, not on the order of adding, so the
            // items that pass are spread differently in each order.
            item->addIntProperty("level", at % 3);
            added.push_back(item);
        }
        const std::string label
            = "order " + std::to_string(static_cast<int>(c.order)) + ", " + std::to_string(c.count) + " items";
        {
            // The inner block ends the collection and its view before the pending deletions run
            // and before the array of items goes.
            DataCollection collection;
            for (Object* item : added) {
                ASSERT_TRUE(collection.addItem(item)) << label;
            }
            for (Object* item : added) {
                // Every repeat must be refused. The order is compared further down, so a repeat
                // that moved an item would show as well.
                EXPECT_FALSE(collection.addItem(item)) << label;
            }
            DataCollection* view = collection.getSubCollectionInt("level", 1, FILTER_GREATER_OR_EQUAL);
            std::vector<Object*> passing;
            for (Object* item : added) {
                if (item->getIntProperty("level") >= 1) {
                    passing.push_back(item);
                }
            }
            EXPECT_EQ(itemsOf(collection), added) << label;
            EXPECT_EQ(itemsOf(*view), passing) << label;
            // The one-off query must give the same items in the same order as the lasting view.
            EXPECT_EQ(collection.findAllInt("level", 1, FILTER_GREATER_OR_EQUAL), passing) << label;
            for (std::size_t i = 0; i < added.size(); ++i) {
                EXPECT_TRUE(collection.contains(added[i])) << label;
                EXPECT_EQ(collection.indexOf(added[i]), static_cast<int32_t>(i)) << label;
                const bool passes = std::find(passing.begin(), passing.end(), added[i]) != passing.end();
                EXPECT_EQ(view->contains(added[i]), passes) << label;
            }
            // Every item leaves, the root and its view alike, in the order the items came.
            for (std::size_t i = 0; i < added.size(); ++i) {
                // Removal starts at the front, so the remaining items shift down each time. The
                // root alone is told, and the view has to follow.
                ASSERT_TRUE(collection.removeItem(added[i])) << label;
                EXPECT_FALSE(collection.contains(added[i])) << label;
                EXPECT_FALSE(view->contains(added[i])) << label;
                EXPECT_EQ(collection.count(), added.size() - i - 1) << label;
            }
            EXPECT_TRUE(view->isEmpty()) << label;
        }
        Object::runPendingDeletions();
    }
}
