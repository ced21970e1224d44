// DataCollection: an observable, ordered collection of objects with its item count, its sort
// key, automatic removal of deleted items and cached filtered sub-collections.
#pragma once

#include "engine/core/BigNumber.h"
#include "engine/core/EventDispatcher.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct CollectionPropertyLookup;

// Value type codes of filters and watched properties (the property type codes).
enum CollectionValueType : int32_t {
    COLLECTION_INT = 1,
    COLLECTION_INT64 = 2,
    COLLECTION_FLOAT = 3,
    COLLECTION_DOUBLE = 4,
    COLLECTION_STRING = 5,
    COLLECTION_BIG_NUMBER = 6,
};

// Filter modes: how an item's property value (left) compares with the given value (right).
enum CollectionFilterMode : int32_t {
    FILTER_EQUAL = 0,
    FILTER_NOT_EQUAL = 1,
    FILTER_LESS = 2,
    FILTER_LESS_OR_EQUAL = 3,
    FILTER_GREATER = 4,
    FILTER_GREATER_OR_EQUAL = 5,
};

enum CollectionSortOrder : int32_t {
    SORT_ASCENDING = 0,
    SORT_DESCENDING = 1,
};

// Float and double keys of the cached views: numeric order with NaN after every number (all
// NaN keys alike), so the index stays a strict order. Matching still follows IEEE rules.
struct FloatKeyOrder {
    template <typename F> bool operator()(F a, F b) const
    {
        if (a != a) {
            return false;
        }
        if (b != b) {
            return true;
        }
        return a < b;
    }
};

// The order of a view index's values: std::less, with NaN last for floats and doubles.
template <typename V> struct ViewKeyOrder {
    using type = std::less<V>;
};
template <> struct ViewKeyOrder<float> {
    using type = FloatKeyOrder;
};
template <> struct ViewKeyOrder<double> {
    using type = FloatKeyOrder;
};

// Items are held, not owned, in insertion order or in the order of the stored sort key. The
// int property "size" holds the count as of the last operation that sets it; the string
// property "sort" the sort key. An item that dies leaves the collection (and every view of
// it) through its "deleted" property. A collection created by another one's typed
// `getSubCollection` is a view: its root is the top collection, which listens to the watched
// properties of every item and re-evaluates the item in its views when one changes; the
// views nest and are owned (destroyed deferred) by the collection that made them.
//
// Game thread only. Callers that change the collection while walking it walk a copy.
class DataCollection : public EventDispatcher {
public:
    explicit DataCollection(DataCollection* source = nullptr);
    ~DataCollection() override;

    // --- adding and removing -------------------------------------------------------------
    // Without the re-sort and "size": see addItem.
    bool insertItem(Object* item);
    bool eraseItem(Object* item);
    // insertItem, then the stored sort and "size". The flag has no effect.
    bool addItem(Object* item, int32_t flag = 0);
    void addItems(const std::vector<Object*>& items);
    void addItemList(const std::list<Object*>& items);
    void setItems(const std::vector<Object*>& items);
    void setItemList(const std::list<Object*>& items);
    // Leaves "size" as it was.
    bool removeItem(Object* item);
    void removeItemById(int32_t id);
    void removeItems(const std::vector<Object*>& items);
    void removeItemList(const std::list<Object*>& items);
    // Views only: drops the items that no longer pass the filter.
    void refilter();
    void clear();

    // --- queries ----------------------------------------------------------------------------
    bool contains(const Object* item) const;
    bool hasItem(const Object* item) const { return contains(item); }
    Object* findById(int32_t id) const;
    int32_t indexOf(const Object* item) const;
    Object* getItemAt(int32_t index) const;
    // One draw: generator B when synchronised, else A; null (no draw) when empty.
    Object* getRandomItem(bool synchronised);
    Object* getRandomItemWithMin(std::string_view name, bool synchronised);
    Object* getRandomItemWithMax(std::string_view name, bool synchronised);
    std::list<Object*> getItems() const { return items_; }
    std::vector<Object*> getItemsVector() const { return { items_.begin(), items_.end() }; }
    std::list<Object*>::const_iterator begin() const { return items_.begin(); }
    std::list<Object*>::const_iterator end() const { return items_.end(); }
    bool isEmpty() const { return items_.empty(); }
    std::size_t count() const { return items_.size(); }
    std::string getName() const { return name_; }
    bool isSubCollection() const { return root_ != this; }

    // --- typed queries (V: int32_t, int64_t, float, double, BigNumber, std::string) ---------
    template <typename V> bool matches(const Object* item, std::string_view name, const V& value, int32_t mode) const;
    template <typename V> std::vector<Object*> findAll(std::string_view name, const V& value, int32_t mode) const;
    template <typename V> Object* findFirst(std::string_view name, const V& value, int32_t mode) const;
    template <typename V> int32_t countMatching(std::string_view name, const V& value, int32_t mode) const;
    // The cached view of the items whose property passes the filter; owned by this collection.
    // Null for a mode outside 0..5.
    template <typename V> DataCollection* getSubCollection(std::string_view name, const V& value, int32_t mode);

    std::vector<Object*> findAllInt(std::string_view n, int32_t v, int32_t m) const { return findAll(n, v, m); }
    std::vector<Object*> findAllInt64(std::string_view n, int64_t v, int32_t m) const { return findAll(n, v, m); }
    std::vector<Object*> findAllFloat(std::string_view n, float v, int32_t m) const { return findAll(n, v, m); }
    std::vector<Object*> findAllDouble(std::string_view n, double v, int32_t m) const { return findAll(n, v, m); }
    std::vector<Object*> findAllBigNumber(std::string_view n, BigNumber v, int32_t m) const { return findAll(n, v, m); }
    std::vector<Object*> findAllString(std::string_view n, const std::string& v, int32_t m) const
    {
        return findAll(n, v, m);
    }
    DataCollection* getSubCollectionInt(std::string_view n, int32_t v, int32_t m) { return getSubCollection(n, v, m); }
    DataCollection* getSubCollectionFloat(std::string_view n, float v, int32_t m) { return getSubCollection(n, v, m); }
    DataCollection* getSubCollectionString(std::string_view n, const std::string& v, int32_t m)
    {
        return getSubCollection(n, v, m);
    }
    DataCollection* getSubCollectionBigNumber(std::string_view n, BigNumber v, int32_t m)
    {
        return getSubCollection(n, v, m);
    }

    // --- order -------------------------------------------------------------------------------
    // Stable insertion sort by the key (see the implementation); an empty key switches
    // sorting off. Sets "sort" (forced) whenever a key is given.
    void sort(std::string_view key, int32_t order = SORT_ASCENDING, bool caseSensitive = false);
    // Switches sorting off, then n draws (B when synchronised, else A) for n items.
    void shuffle(bool synchronised);
    const std::string& sortKey() const { return sortKey_; }

    // --- what the root hears -----------------------------------------------------------------
    void watchProperty(int32_t type, std::string_view name);
    void watchItemProperty(Object* item, int32_t type, std::string_view name);
    void onItemDeleted(int32_t id);
    void onItemPropertyChanged();
    void onItemIntChanged(int32_t value);
    void onItemInt64Changed(int64_t value);
    void onItemFloatChanged(float value);
    void onItemDoubleChanged(double value);
    void onItemBigNumberChanged(BigNumber value);
    void onItemStringChanged(std::string value);

private:
    template <typename V>
    using ViewMap = std::map<std::string, std::map<V, DataCollection*, typename ViewKeyOrder<V>::type>>;

    // insertItem; `heldByRoot` tells that the root holds the item, so its "deleted" needs no
    // check.
    bool insertItem(Object* item, bool heldByRoot);
    void onItemAdded(Object* item) { updateSubCollections(item, true); }
    void onItemRemoved(Object* item) { updateSubCollections(item, false); }
    void onCleared() { updateSubCollections(nullptr, false); }
    void updateSubCollections(Object* item, bool present);
    template <typename V> void updateViews(Object* item, bool present);
    // A view's part of updateViews: insertItem (with its re-sort and "size") when `member`, else
    // removeItem, after one search of the index.
    void updateMembership(Object* item, bool member);
    bool passesFilter(const Object* item) const;
    // passesFilter, reading the item's property through `lookup` (see CollectionPropertyLookup in
    // the implementation), so that views filtering on one name share one look-up of the item.
    bool passesFilter(const Object* item, CollectionPropertyLookup& lookup) const;
    // Appends the item to the list and the position index, in nodes that earlier removals
    // left when there are any; the index entry goes in at `hint` (the index's lower bound of
    // the item).
    void placeItem(Object* item, std::map<const Object*, std::list<Object*>::iterator>::iterator hint);
    // positions_.lower_bound(item), without the search when the item goes after every entry.
    std::map<const Object*, std::list<Object*>::iterator>::iterator lowerBoundOf(const Object* item);
    // Takes the item out of the list and the index, keeping up to `spareNodeCount` nodes of
    // each for later additions.
    void unplaceItem(std::map<const Object*, std::list<Object*>::iterator>::iterator position);
    void releaseItemListeners();
    void updateSize();
    void rebuildPositions();
    void resortIfKeyed();
    template <typename V> ViewMap<V>& viewsOf();
    // The filter's value of the view's type V (a view of type V filters on filterValue<V>()).
    template <typename V> const V& filterValue() const;
    template <typename V> void sortTyped(std::vector<Object*>& keyed, bool descending, bool caseSensitive);
    template <typename V> Object* pickExtreme(std::string_view name, bool synchronised, bool wantMax);
    Object* pickExtremeOfAnyType(std::string_view name, bool synchronised, bool wantMax);
    template <typename V> static V readValue(const Object* item, std::string_view name);

    DataCollection* root_ = this;
    std::string name_;
    int32_t filterType_ = 0;
    int32_t filterMode_ = 0;
    std::string filterName_;
    int32_t filterInt_ = 0;
    int64_t filterInt64_ = 0;
    float filterFloat_ = 0.0f;
    double filterDouble_ = 0.0;
    BigNumber filterBigNumber_ {};
    std::string filterString_;
    std::string sortKey_;
    int32_t sortOrder_ = SORT_ASCENDING;
    bool sortCaseSensitive_ = false;
    std::list<Object*> items_;
    // Where each item sits in the list, for membership tests and removal; looked up only,
    // never walked, so its address order decides nothing.
    std::map<const Object*, std::list<Object*>::iterator> positions_;
    // Nodes of removed items, reused by the next additions: an item that moves in and out of
    // a view as its property changes costs no allocation. At most this many of each are kept.
    static constexpr std::size_t spareNodeCount = 8;
    std::list<Object*> spareItemNodes_;
    std::vector<std::map<const Object*, std::list<Object*>::iterator>::node_type> sparePositionNodes_;
    std::map<int32_t, std::set<std::string>> watched_;
    ViewMap<int32_t> intViews_;
    ViewMap<int64_t> int64Views_;
    ViewMap<float> floatViews_;
    ViewMap<double> doubleViews_;
    ViewMap<BigNumber> bigNumberViews_;
    ViewMap<std::string> stringViews_;
    // A view as the root walks it; `sameNameAsPrevious` tells that the view before it in the
    // walk filters on the same property name, so the two share a look-up without comparing names.
    // No member initialisers: the walk's snapshot on the stack is left uninitialised.
    struct ListedView {
        DataCollection* view;
        bool sameNameAsPrevious;
    };
    // The views of each value type (index: type code - 1) in the order of the maps above,
    // kept with them so that a change walks a plain list.
    std::array<std::vector<ListedView>, 6> viewLists_;
    bool hasViews_ = false;
    // The "size" record, remembered: views announce their size on every item they gain.
    PropertySlot sizeSlot_;
};

// --- process-wide collections (live to the end of the process) -------------------------------
DataCollection& achievementCollection();
// The four collections the global pause walks, in this order.
DataCollection& behaviourCollection();
DataCollection& animatedObjectCollection();
DataCollection& effectCollection();
DataCollection& soundCollection();
std::array<DataCollection*, 4> pauseCollections();
// Objects whose properties the profile's load refreshes.
DataCollection& refreshedObjectCollection();
// Empties every process-wide collection. For test fixtures.
void resetProcessCollectionsForTests();
