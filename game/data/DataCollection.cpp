#include "game/data/DataCollection.h"

#include "engine/core/PropertyStore.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/ShortText.h"
#include "engine/core/StringUtils.h"
#include "engine/platform/OSPlugin.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// The type of the property change being delivered (0 outside a typed change); which sender
// pointer names the changed item depends on it. One notification runs at a time.
int32_t typedChangeFlag = 0;

PropertyType propertyTypeOf(const Object* item, std::string_view name)
{
    const PropertyStore* store = item->getPropertyStore();
    if (store == nullptr) {
        return PropertyType::None;
    }
    auto found = store->properties.find(name);
    return found == store->properties.end() ? PropertyType::None : found->second.type;
}

template <typename V> bool lessThan(const V& a, const V& b)
{
    return a < b;
}

// Inlined: the root runs it for every view of every change.
template <typename V> [[gnu::always_inline]] inline bool compareByMode(const V& property, const V& value, int32_t mode)
{
    switch (mode) {
    case FILTER_EQUAL:
        return property == value;
    case FILTER_NOT_EQUAL:
        return !(property == value);
    case FILTER_LESS:
        return lessThan(property, value);
    case FILTER_LESS_OR_EQUAL:
        return lessThan(property, value) || property == value;
    case FILTER_GREATER:
        return lessThan(value, property);
    case FILTER_GREATER_OR_EQUAL:
        return lessThan(value, property) || property == value;
    default:
        return false;
    }
}

template <typename V> std::string valueText(const V& value)
{
    if constexpr (std::is_same_v<V, int32_t>) {
        return intToString(value);
    } else if constexpr (std::is_same_v<V, int64_t>) {
        return int64ToString(value);
    } else if constexpr (std::is_same_v<V, float>) {
        return floatToString(value);
    } else if constexpr (std::is_same_v<V, double>) {
        return doubleToString(value);
    } else if constexpr (std::is_same_v<V, BigNumber>) {
        return value.toDisplayString();
    } else {
        return value;
    }
}

template <typename V> constexpr int32_t typeCodeOf()
{
    if constexpr (std::is_same_v<V, int32_t>) {
        return COLLECTION_INT;
    } else if constexpr (std::is_same_v<V, int64_t>) {
        return COLLECTION_INT64;
    } else if constexpr (std::is_same_v<V, float>) {
        return COLLECTION_FLOAT;
    } else if constexpr (std::is_same_v<V, double>) {
        return COLLECTION_DOUBLE;
    } else if constexpr (std::is_same_v<V, BigNumber>) {
        return COLLECTION_BIG_NUMBER;
    } else {
        return COLLECTION_STRING;
    }
}

template <typename V> bool unordered(const V& a, const V& b)
{
    if constexpr (std::is_floating_point_v<V>) {
        return std::isnan(a) || std::isnan(b);
    } else {
        (void)a;
        (void)b;
        return false;
    }
}

template <typename V> constexpr PropertyType propertyTypeFor()
{
    return static_cast<PropertyType>(typeCodeOf<V>());
}

// Whether the record's live value passes the filter, as `matches` answers it: no record fails,
// a record of another type compares as the type's empty value. Inlined: the root's walk over its
// views tests every view's filter in turn.
template <typename V>
[[gnu::always_inline]] inline bool recordMatches(const PropertyRecord* record, const V& value, int32_t mode)
{
    if (record == nullptr) {
        return false;
    }
    if (record->type != propertyTypeFor<V>()) {
        return compareByMode(V {}, value, mode);
    }
    const V& live = record->isBound() ? *static_cast<const V*>(record->variable) : record->value.get<V>();
    return compareByMode(live, value, mode);
}

} // namespace

// The record of one name of one item, remembered while the root re-evaluates the item in its
// views, so that views filtering on the same name share one look-up. A remembered record is used
// again only for the same store and name while the store has erased no record since (adding
// records leaves the others where they are); a name that was not found is looked up again.
struct CollectionPropertyLookup {
    const PropertyStore* store = nullptr;
    uint64_t erasures = 0;
    std::string_view name;
    const PropertyRecord* record = nullptr;

    // `sameName` tells that `wanted` is the name of the previous call, so the names need no
    // comparison.
    [[gnu::always_inline]] const PropertyRecord* find(
        const Object* item, std::string_view wanted, bool sameName = false)
    {
        const PropertyStore* now = item->getPropertyStore();
        if (now == nullptr) {
            return nullptr;
        }
        if (record != nullptr && now == store && now->erasures == erasures
            && (sameName || sameShortText(wanted, name))) {
            return record;
        }
        auto found = now->properties.find(wanted);
        if (found == now->properties.end()) {
            return nullptr;
        }
        store = now;
        erasures = now->erasures;
        name = wanted;
        record = &found->second;
        return record;
    }
};

DataCollection::DataCollection(DataCollection* source)
{
    className = "DataCollection";
    addIntProperty("size", 0, true);
    addStringProperty("sort", "", true);
    if (source != nullptr) {
        setItemList(source->getItems());
    }
}

DataCollection::~DataCollection()
{
    if (!quitRequested()) {
        releaseItemListeners();
    }
    items_.clear();
    positions_.clear();
    const auto destroyViews = [](auto& views) {
        for (auto& [key, byValue] : views) {
            for (auto& [value, view] : byValue) {
                view->destroy(true);
            }
        }
        views.clear();
    };
    destroyViews(intViews_);
    destroyViews(int64Views_);
    destroyViews(floatViews_);
    destroyViews(doubleViews_);
    destroyViews(bigNumberViews_);
    destroyViews(stringViews_);
    for (auto& listed : viewLists_) {
        listed.clear();
    }
}

template <typename V> V DataCollection::readValue(const Object* item, std::string_view name)
{
    if constexpr (std::is_same_v<V, int32_t>) {
        return item->getIntProperty(name);
    } else if constexpr (std::is_same_v<V, int64_t>) {
        return item->getInt64Property(name);
    } else if constexpr (std::is_same_v<V, float>) {
        return item->getFloatProperty(name);
    } else if constexpr (std::is_same_v<V, double>) {
        return item->getDoubleProperty(name);
    } else if constexpr (std::is_same_v<V, BigNumber>) {
        return item->getBigNumberProperty(name);
    } else {
        return item->getStringProperty(name);
    }
}

template <typename V> const V& DataCollection::filterValue() const
{
    if constexpr (std::is_same_v<V, int32_t>) {
        return filterInt_;
    } else if constexpr (std::is_same_v<V, int64_t>) {
        return filterInt64_;
    } else if constexpr (std::is_same_v<V, float>) {
        return filterFloat_;
    } else if constexpr (std::is_same_v<V, double>) {
        return filterDouble_;
    } else if constexpr (std::is_same_v<V, BigNumber>) {
        return filterBigNumber_;
    } else {
        return filterString_;
    }
}

template <typename V> DataCollection::ViewMap<V>& DataCollection::viewsOf()
{
    if constexpr (std::is_same_v<V, int32_t>) {
        return intViews_;
    } else if constexpr (std::is_same_v<V, int64_t>) {
        return int64Views_;
    } else if constexpr (std::is_same_v<V, float>) {
        return floatViews_;
    } else if constexpr (std::is_same_v<V, double>) {
        return doubleViews_;
    } else if constexpr (std::is_same_v<V, BigNumber>) {
        return bigNumberViews_;
    } else {
        return stringViews_;
    }
}

void DataCollection::releaseItemListeners()
{
    if (root_ != this) {
        return;
    }
    for (Object* item : items_) {
        item->removeAllPropertyListeners(this);
    }
}

void DataCollection::rebuildPositions()
{
    // The entries in address order, each then placed at the index's end without a search; of
    // entries for one item (the list holds none) the last one stays, as assigning them in list
    // order would leave it.
    std::vector<std::pair<const Object*, std::list<Object*>::iterator>> entries;
    entries.reserve(items_.size());
    for (auto at = items_.begin(); at != items_.end(); ++at) {
        entries.emplace_back(*at, at);
    }
    std::stable_sort(entries.begin(), entries.end(),
        [](const auto& a, const auto& b) { return std::less<const Object*> {}(a.first, b.first); });
    positions_.clear();
    for (const auto& [item, at] : entries) {
        positions_.insert_or_assign(positions_.end(), item, at);
    }
}

void DataCollection::updateSize()
{
    setIntPropertyInSlot(sizeSlot_, "size", static_cast<int32_t>(items_.size()));
}

void DataCollection::resortIfKeyed()
{
    if (!sortKey_.empty()) {
        sort(sortKey_, sortOrder_, sortCaseSensitive_);
    }
}

bool DataCollection::insertItem(Object* item)
{
    return insertItem(item, false);
}

bool DataCollection::insertItem(Object* item, bool heldByRoot)
{
    if (item == nullptr) {
        return false;
    }
    auto position = lowerBoundOf(item);
    if (position != positions_.end() && position->first == item) {
        notifyPropertiesChanged();
        onItemAdded(item);
        return false;
    }
    // A new store announces its "deleted" property, and the root's watches add listeners:
    // either may run code that changes this collection, so the index is searched again then.
    // An item the root holds has its store already (the root made it), so a view adding it
    // reads nothing of the item.
    const bool hadStore = heldByRoot || item->getPropertyStore() != nullptr;
    if (!hadStore) {
        item->createPropertyStore();
    }
    if (root_ == this) {
        // Copies: a watch may run listeners that watch further pairs.
        const auto watched = watched_;
        for (const auto& [type, names] : watched) {
            for (const std::string& name : names) {
                watchItemProperty(item, type, name);
            }
        }
    }
    // A view's items are the root's, which already listens to their "deleted".
    if ((root_ == this || (!heldByRoot && !root_->contains(item))) && !item->hasPropertyListenerOf("deleted", root_)) {
        item->addPropertyListener("deleted", Functor(root_, &DataCollection::onItemDeleted));
    }
    if (!hadStore || root_ == this) {
        position = lowerBoundOf(item);
    }
    placeItem(item, position);
    onItemAdded(item);
    return true;
}

std::map<const Object*, std::list<Object*>::iterator>::iterator DataCollection::lowerBoundOf(const Object* item)
{
    // Items often arrive in the order of their addresses (objects made one after the other):
    // then the item goes after the last entry, and the search is skipped. The index is the
    // same either way.
    if (!positions_.empty() && std::less<const Object*> {}(std::prev(positions_.end())->first, item)) {
        return positions_.end();
    }
    return positions_.lower_bound(item);
}

void DataCollection::placeItem(Object* item, std::map<const Object*, std::list<Object*>::iterator>::iterator hint)
{
    if (spareItemNodes_.empty()) {
        items_.push_back(item);
    } else {
        spareItemNodes_.back() = item;
        items_.splice(items_.end(), spareItemNodes_, std::prev(spareItemNodes_.end()));
    }
    const auto placed = std::prev(items_.end());
    if (hint != positions_.end() && hint->first == item) {
        hint->second = placed;
        return;
    }
    if (sparePositionNodes_.empty()) {
        positions_.emplace_hint(hint, item, placed);
        return;
    }
    auto node = std::move(sparePositionNodes_.back());
    sparePositionNodes_.pop_back();
    node.key() = item;
    node.mapped() = placed;
    positions_.insert(hint, std::move(node));
}

void DataCollection::unplaceItem(std::map<const Object*, std::list<Object*>::iterator>::iterator position)
{
    if (spareItemNodes_.size() < spareNodeCount) {
        spareItemNodes_.splice(spareItemNodes_.end(), items_, position->second);
    } else {
        items_.erase(position->second);
    }
    if (sparePositionNodes_.size() < spareNodeCount) {
        sparePositionNodes_.push_back(positions_.extract(position));
    } else {
        positions_.erase(position);
    }
}

bool DataCollection::eraseItem(Object* item)
{
    auto found = positions_.find(item);
    if (item == nullptr || found == positions_.end()) {
        return false;
    }
    unplaceItem(found);
    if (root_ == this) {
        item->removeAllPropertyListeners(this);
    }
    onItemRemoved(item);
    return true;
}

bool DataCollection::addItem(Object* item, int32_t flag)
{
    (void)flag;
    if (!insertItem(item)) {
        return false;
    }
    resortIfKeyed();
    updateSize();
    return true;
}

void DataCollection::addItems(const std::vector<Object*>& items)
{
    for (Object* item : items) {
        insertItem(item);
    }
    resortIfKeyed();
    updateSize();
}

void DataCollection::addItemList(const std::list<Object*>& items)
{
    addItems({ items.begin(), items.end() });
}

void DataCollection::setItems(const std::vector<Object*>& items)
{
    releaseItemListeners();
    items_.clear();
    positions_.clear();
    onCleared();
    addItems(items);
}

void DataCollection::setItemList(const std::list<Object*>& items)
{
    setItems({ items.begin(), items.end() });
}

bool DataCollection::removeItem(Object* item)
{
    return eraseItem(item);
}

void DataCollection::removeItemById(int32_t id)
{
    removeItem(findById(id));
    updateSize();
}

void DataCollection::removeItems(const std::vector<Object*>& items)
{
    for (Object* item : items) {
        eraseItem(item);
    }
    updateSize();
}

void DataCollection::removeItemList(const std::list<Object*>& items)
{
    removeItems({ items.begin(), items.end() });
}

bool DataCollection::passesFilter(const Object* item) const
{
    CollectionPropertyLookup lookup;
    return passesFilter(item, lookup);
}

bool DataCollection::passesFilter(const Object* item, CollectionPropertyLookup& lookup) const
{
    if (item == nullptr) {
        return false;
    }
    switch (filterType_) {
    case COLLECTION_INT:
        return recordMatches(lookup.find(item, filterName_), filterInt_, filterMode_);
    case COLLECTION_INT64:
        return recordMatches(lookup.find(item, filterName_), filterInt64_, filterMode_);
    case COLLECTION_FLOAT:
        return recordMatches(lookup.find(item, filterName_), filterFloat_, filterMode_);
    case COLLECTION_DOUBLE:
        return recordMatches(lookup.find(item, filterName_), filterDouble_, filterMode_);
    case COLLECTION_BIG_NUMBER:
        return recordMatches(lookup.find(item, filterName_), filterBigNumber_, filterMode_);
    case COLLECTION_STRING:
        return recordMatches(lookup.find(item, filterName_), filterString_, filterMode_);
    default:
        return false;
    }
}

void DataCollection::refilter()
{
    if (root_ == this) {
        return;
    }
    std::list<Object*> failing;
    for (Object* item : items_) {
        if (propertyTypeOf(item, filterName_) != static_cast<PropertyType>(filterType_) || !passesFilter(item)) {
            failing.push_back(item);
        }
    }
    removeItemList(failing);
}

void DataCollection::clear()
{
    releaseItemListeners();
    items_.clear();
    positions_.clear();
    updateSize();
    onCleared();
}

void DataCollection::onItemDeleted(int32_t id)
{
    auto found = std::find_if(items_.begin(), items_.end(), [id](Object* item) { return item->getId() == id; });
    if (found != items_.end()) {
        Object* item = *found;
        onItemRemoved(item);
        auto position = positions_.find(item);
        if (position != positions_.end()) {
            items_.erase(position->second);
            positions_.erase(position);
        }
    }
    updateSize();
}

template <typename V> void DataCollection::updateViews(Object* item, bool present)
{
    // Views are created, never dropped, while the collection lives; walk a snapshot of the
    // pointers so a view created by a listener does not disturb the walk. The snapshot sits on
    // the stack unless there are many views.
    const std::vector<ListedView>& listed = viewLists_[typeCodeOf<V>() - 1];
    const std::size_t count = listed.size();
    if (count == 0) {
        return;
    }
    constexpr std::size_t stackViews = 32;
    // Left uninitialised: only the first `count` entries are written and read.
    std::array<ListedView, stackViews> onStack;
    std::vector<ListedView> onHeap;
    ListedView* snapshot = onStack.data();
    if (count > stackViews) {
        onHeap.resize(count);
        snapshot = onHeap.data();
    }
    std::copy(listed.begin(), listed.end(), snapshot);
    CollectionPropertyLookup lookup;
    for (std::size_t i = 0; i < count; ++i) {
        DataCollection* view = snapshot[i].view;
        if (item == nullptr) {
            view->clear();
        } else {
            // The item is this collection's, so the root holds it and listens to its "deleted".
            view->updateMembership(item,
                present
                    && recordMatches(lookup.find(item, view->filterName_, snapshot[i].sameNameAsPrevious),
                        view->filterValue<V>(), view->filterMode_));
        }
    }
}

void DataCollection::updateMembership(Object* item, bool member)
{
    // What insertItem and removeItem do for an item the root holds, sharing their search (one
    // item rarely goes after every other, so the search is not skipped as lowerBoundOf does).
    auto position = positions_.lower_bound(item);
    const bool held = position != positions_.end() && position->first == item;
    if (member) {
        if (held) {
            notifyPropertiesChanged();
            onItemAdded(item);
            return;
        }
        placeItem(item, position);
        onItemAdded(item);
        resortIfKeyed();
        updateSize();
    } else if (held) {
        unplaceItem(position);
        if (root_ == this) {
            item->removeAllPropertyListeners(this);
        }
        onItemRemoved(item);
    }
}

void DataCollection::updateSubCollections(Object* item, bool present)
{
    // Most collections, every view among them, have no views of their own, and most roots
    // have views of one value type only.
    if (!hasViews_) {
        return;
    }
    const auto update = [&](auto typed) {
        using V = typename decltype(typed)::type;
        if (!viewLists_[typeCodeOf<V>() - 1].empty()) {
            updateViews<V>(item, present);
        }
    };
    update(std::type_identity<int32_t> {});
    update(std::type_identity<int64_t> {});
    update(std::type_identity<float> {});
    update(std::type_identity<double> {});
    update(std::type_identity<BigNumber> {});
    update(std::type_identity<std::string> {});
}

void DataCollection::watchProperty(int32_t type, std::string_view name)
{
    auto& names = watched_[type];
    if (!names.insert(std::string(name)).second) {
        return;
    }
    for (Object* item : getItemsVector()) {
        watchItemProperty(item, type, name);
    }
}

void DataCollection::watchItemProperty(Object* item, int32_t type, std::string_view name)
{
    if (item->hasPropertyListenerOf(name, this)) {
        return;
    }
    switch (type) {
    case COLLECTION_INT:
        item->addPropertyListener(name, Functor(this, &DataCollection::onItemIntChanged));
        break;
    case COLLECTION_INT64:
        item->addPropertyListener(name, Functor(this, &DataCollection::onItemInt64Changed));
        break;
    case COLLECTION_FLOAT:
        item->addPropertyListener(name, Functor(this, &DataCollection::onItemFloatChanged));
        break;
    case COLLECTION_DOUBLE:
        item->addPropertyListener(name, Functor(this, &DataCollection::onItemDoubleChanged));
        break;
    case COLLECTION_STRING:
        item->addPropertyListener(name, Functor(this, &DataCollection::onItemStringChanged));
        break;
    case COLLECTION_BIG_NUMBER:
        item->addPropertyListener(name, Functor(this, &DataCollection::onItemBigNumberChanged));
        break;
    default:
        break;
    }
}

void DataCollection::onItemPropertyChanged()
{
    Object* item = typedChangeFlag != 0 ? Object::currentPropertySender() : Object::currentPropertiesSender();
    if (item != nullptr) {
        updateSubCollections(item, true);
    }
    notifyPropertiesChanged();
}

namespace {

// Runs the change with the typed-change flag set to the type, then clears it.
template <typename Body> void withTypedChange(int32_t type, Body body)
{
    typedChangeFlag = type;
    body();
    typedChangeFlag = 0;
}

} // namespace

void DataCollection::onItemIntChanged(int32_t)
{
    withTypedChange(COLLECTION_INT, [this] { onItemPropertyChanged(); });
}
void DataCollection::onItemInt64Changed(int64_t)
{
    withTypedChange(COLLECTION_INT64, [this] { onItemPropertyChanged(); });
}
void DataCollection::onItemFloatChanged(float)
{
    withTypedChange(COLLECTION_FLOAT, [this] { onItemPropertyChanged(); });
}
void DataCollection::onItemDoubleChanged(double)
{
    withTypedChange(COLLECTION_DOUBLE, [this] { onItemPropertyChanged(); });
}
void DataCollection::onItemBigNumberChanged(BigNumber)
{
    withTypedChange(COLLECTION_BIG_NUMBER, [this] { onItemPropertyChanged(); });
}
void DataCollection::onItemStringChanged(std::string)
{
    withTypedChange(COLLECTION_STRING, [this] { onItemPropertyChanged(); });
}

// --- queries --------------------------------------------------------------------------------

bool DataCollection::contains(const Object* item) const
{
    return positions_.find(item) != positions_.end();
}

Object* DataCollection::findById(int32_t id) const
{
    for (Object* item : items_) {
        if (item->getId() == id) {
            return item;
        }
    }
    return nullptr;
}

int32_t DataCollection::indexOf(const Object* item) const
{
    int32_t index = 0;
    for (Object* held : items_) {
        if (held == item) {
            return index;
        }
        ++index;
    }
    return -1;
}

Object* DataCollection::getItemAt(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) {
        return nullptr;
    }
    return *std::next(items_.begin(), index);
}

namespace {

int32_t drawIndex(int32_t count, bool synchronised)
{
    return synchronised ? syncedRandomInt(0, count - 1) : randomInt(0, count - 1);
}

} // namespace

Object* DataCollection::getRandomItem(bool synchronised)
{
    if (items_.empty()) {
        return nullptr;
    }
    return getItemAt(drawIndex(static_cast<int32_t>(items_.size()), synchronised));
}

template <typename V>
bool DataCollection::matches(const Object* item, std::string_view name, const V& value, int32_t mode) const
{
    if (item == nullptr) {
        return false;
    }
    CollectionPropertyLookup lookup;
    return recordMatches(lookup.find(item, name), value, mode);
}

namespace {

// How many items ahead of the test the walk below starts loading each level of an item.
constexpr std::size_t prefetchDistance = 16;

// Asks the processor to load the memory at `at` into its caches, without waiting for it.
inline void prefetch(const void* at)
{
    __builtin_prefetch(at, 0, 3);
}

} // namespace

template <typename V>
std::vector<Object*> DataCollection::findAll(std::string_view name, const V& value, int32_t mode) const
{
    // Each test reads the item, its store, the store's index and the record: four separately
    // allocated blocks, one after the other, so a long walk waits on memory for each of them.
    // The walk starts loading those levels for the items ahead of the one it tests, each level
    // once the level before it has had time to arrive: the object three strides ahead, its
    // store two strides ahead, and the first and last records of the store one stride ahead
    // (an item with few properties has few more). What the walk finds does not change.
    std::vector<Object*> found;
    auto objectAhead = items_.begin();
    auto storeAhead = items_.begin();
    auto recordsAhead = items_.begin();
    const auto advance = [this](std::list<Object*>::const_iterator& at, std::size_t steps) {
        for (std::size_t i = 0; i < steps && at != items_.end(); ++i) {
            ++at;
        }
    };
    advance(objectAhead, 3 * prefetchDistance);
    advance(storeAhead, 2 * prefetchDistance);
    advance(recordsAhead, prefetchDistance);
    for (Object* item : items_) {
        if (objectAhead != items_.end()) {
            prefetch(*objectAhead);
            ++objectAhead;
        }
        if (storeAhead != items_.end()) {
            if (const PropertyStore* store = (*storeAhead)->getPropertyStore()) {
                prefetch(&store->properties);
            }
            ++storeAhead;
        }
        if (recordsAhead != items_.end()) {
            if (const PropertyStore* store = (*recordsAhead)->getPropertyStore(); store && !store->properties.empty()) {
                prefetch(&*store->properties.begin());
                prefetch(&*store->properties.rbegin());
            }
            ++recordsAhead;
        }
        if (matches(item, name, value, mode)) {
            found.push_back(item);
        }
    }
    return found;
}

template <typename V> Object* DataCollection::findFirst(std::string_view name, const V& value, int32_t mode) const
{
    for (Object* item : items_) {
        if (matches(item, name, value, mode)) {
            return item;
        }
    }
    return nullptr;
}

template <typename V> int32_t DataCollection::countMatching(std::string_view name, const V& value, int32_t mode) const
{
    return static_cast<int32_t>(findAll(name, value, mode).size());
}

template <typename V>
DataCollection* DataCollection::getSubCollection(std::string_view name, const V& value, int32_t mode)
{
    if (mode < FILTER_EQUAL || mode > FILTER_GREATER_OR_EQUAL) {
        return nullptr;
    }
    std::string key = intToString(mode) + "//" + std::string(name);
    auto& byValue = viewsOf<V>()[key];
    auto cached = byValue.find(value);
    if (cached != byValue.end()) {
        return cached->second;
    }
    auto* view = new DataCollection();
    hasViews_ = true;
    view->root_ = root_;
    view->name_ = name_ + "+" + std::string(name) + valueText(value);
    view->filterType_ = typeCodeOf<V>();
    view->filterName_ = std::string(name);
    view->filterMode_ = mode;
    if constexpr (std::is_same_v<V, int32_t>) {
        view->filterInt_ = value;
    } else if constexpr (std::is_same_v<V, int64_t>) {
        view->filterInt64_ = value;
    } else if constexpr (std::is_same_v<V, float>) {
        view->filterFloat_ = value;
    } else if constexpr (std::is_same_v<V, double>) {
        view->filterDouble_ = value;
    } else if constexpr (std::is_same_v<V, BigNumber>) {
        view->filterBigNumber_ = value;
    } else {
        view->filterString_ = value;
    }
    const std::vector<Object*> found = findAll(name, value, mode);
    if (root_ == this) {
        // The root's own items, each once: it listens to their "deleted" already, and the new
        // view has no views of its own to tell, so the items go into its list as they are and
        // its index is built in one pass.
        view->items_.assign(found.begin(), found.end());
        view->rebuildPositions();
        view->resortIfKeyed();
        view->updateSize();
    } else {
        view->addItems(found);
    }
    root_->watchProperty(typeCodeOf<V>(), name);
    byValue.emplace(value, view);
    // The views of the type in the order of their keys and values, as the root walks them.
    std::vector<ListedView>& listed = viewLists_[typeCodeOf<V>() - 1];
    listed.clear();
    for (const auto& [anyKey, views] : viewsOf<V>()) {
        for (const auto& [anyValue, each] : views) {
            const bool sameName = !listed.empty() && listed.back().view->filterName_ == each->filterName_;
            listed.push_back({ each, sameName });
        }
    }
    return view;
}

// --- order ----------------------------------------------------------------------------------

template <typename V> void DataCollection::sortTyped(std::vector<Object*>& keyed, bool descending, bool caseSensitive)
{
    std::vector<std::pair<V, Object*>> placed;
    placed.reserve(keyed.size());
    for (Object* item : keyed) {
        V value = readValue<V>(item, sortKey_);
        if constexpr (std::is_same_v<V, std::string>) {
            if (!caseSensitive) {
                value = utf8ToLower(value);
            }
        } else {
            (void)caseSensitive;
        }
        auto at = std::find_if(placed.begin(), placed.end(), [&](const std::pair<V, Object*>& other) {
            if (unordered(value, other.first)) {
                return true;
            }
            return descending ? lessThan(other.first, value) : lessThan(value, other.first);
        });
        placed.insert(at, { std::move(value), item });
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        keyed[i] = placed[i].second;
    }
}

void DataCollection::sort(std::string_view key, int32_t order, bool caseSensitive)
{
    if (key.empty()) {
        if (!sortKey_.empty()) {
            sortKey_.clear();
            sortOrder_ = order;
            sortCaseSensitive_ = caseSensitive;
            setStringProperty("sort", "", true);
        }
        return;
    }
    sortKey_ = std::string(key);
    sortOrder_ = order;
    sortCaseSensitive_ = caseSensitive;
    std::vector<Object*> keyed;
    std::vector<Object*> unkeyed;
    PropertyType type = PropertyType::None;
    for (Object* item : items_) {
        if (item->getPropertyValuePointer(key) != nullptr) {
            if (keyed.empty()) {
                type = propertyTypeOf(item, key);
            }
            keyed.push_back(item);
        } else {
            unkeyed.push_back(item);
        }
    }
    const bool descending = order == SORT_DESCENDING;
    switch (type) {
    case PropertyType::Int:
        sortTyped<int32_t>(keyed, descending, caseSensitive);
        break;
    case PropertyType::Int64:
        sortTyped<int64_t>(keyed, descending, caseSensitive);
        break;
    case PropertyType::Float:
        sortTyped<float>(keyed, descending, caseSensitive);
        break;
    case PropertyType::Double:
        sortTyped<double>(keyed, descending, caseSensitive);
        break;
    case PropertyType::BigNumber:
        sortTyped<BigNumber>(keyed, descending, caseSensitive);
        break;
    case PropertyType::String:
        sortTyped<std::string>(keyed, descending, caseSensitive);
        break;
    case PropertyType::None:
        break;
    }
    items_.assign(keyed.begin(), keyed.end());
    items_.insert(items_.end(), unkeyed.begin(), unkeyed.end());
    rebuildPositions();
    setStringProperty("sort", sortKey_, true);
}

void DataCollection::shuffle(bool synchronised)
{
    if (items_.empty()) {
        return;
    }
    sort("", SORT_ASCENDING, false);
    std::vector<Object*> remaining = getItemsVector();
    std::list<Object*> shuffled;
    while (!remaining.empty()) {
        const int32_t at = drawIndex(static_cast<int32_t>(remaining.size()), synchronised);
        shuffled.push_back(remaining[static_cast<std::size_t>(at)]);
        remaining.erase(remaining.begin() + at);
    }
    items_ = std::move(shuffled);
    rebuildPositions();
}

template <typename V> Object* DataCollection::pickExtreme(std::string_view name, bool synchronised, bool wantMax)
{
    std::vector<Object*> ties;
    V best {};
    for (Object* item : items_) {
        if (!item->hasProperty(name)) {
            continue;
        }
        V value = readValue<V>(item, name);
        if (ties.empty()) {
            ties.push_back(item);
            best = value;
            continue;
        }
        const bool better = wantMax ? lessThan(best, value) : lessThan(value, best);
        if (better) {
            ties.clear();
            ties.push_back(item);
            best = value;
        } else if (value == best) {
            ties.push_back(item);
        }
    }
    if (ties.empty()) {
        return nullptr;
    }
    return ties[static_cast<std::size_t>(drawIndex(static_cast<int32_t>(ties.size()), synchronised))];
}

namespace {

PropertyType firstTypeOf(const std::list<Object*>& items, std::string_view name)
{
    for (Object* item : items) {
        if (item->hasProperty(name)) {
            return propertyTypeOf(item, name);
        }
    }
    return PropertyType::None;
}

} // namespace

Object* DataCollection::pickExtremeOfAnyType(std::string_view name, bool synchronised, bool wantMax)
{
    switch (firstTypeOf(items_, name)) {
    case PropertyType::Int:
        return pickExtreme<int32_t>(name, synchronised, wantMax);
    case PropertyType::Int64:
        return pickExtreme<int64_t>(name, synchronised, wantMax);
    case PropertyType::Float:
        return pickExtreme<float>(name, synchronised, wantMax);
    case PropertyType::Double:
        return pickExtreme<double>(name, synchronised, wantMax);
    case PropertyType::BigNumber:
        return pickExtreme<BigNumber>(name, synchronised, wantMax);
    case PropertyType::String:
        return pickExtreme<std::string>(name, synchronised, wantMax);
    case PropertyType::None:
        break;
    }
    return nullptr;
}

Object* DataCollection::getRandomItemWithMin(std::string_view name, bool synchronised)
{
    return pickExtremeOfAnyType(name, synchronised, false);
}

Object* DataCollection::getRandomItemWithMax(std::string_view name, bool synchronised)
{
    return pickExtremeOfAnyType(name, synchronised, true);
}

#define KM_COLLECTION_TYPED(V)                                                                                         \
    template bool DataCollection::matches<V>(const Object*, std::string_view, const V&, int32_t) const;                \
    template std::vector<Object*> DataCollection::findAll<V>(std::string_view, const V&, int32_t) const;               \
    template Object* DataCollection::findFirst<V>(std::string_view, const V&, int32_t) const;                          \
    template int32_t DataCollection::countMatching<V>(std::string_view, const V&, int32_t) const;                      \
    template DataCollection* DataCollection::getSubCollection<V>(std::string_view, const V&, int32_t);
KM_COLLECTION_TYPED(int32_t)
KM_COLLECTION_TYPED(int64_t)
KM_COLLECTION_TYPED(float)
KM_COLLECTION_TYPED(double)
KM_COLLECTION_TYPED(BigNumber)
KM_COLLECTION_TYPED(std::string)
#undef KM_COLLECTION_TYPED

// --- process-wide collections ---------------------------------------------------------------

namespace {

// Created on first use and never destroyed: items leave them by dying, up to the end of the
// process.
DataCollection& processCollection(int slot)
{
    static std::array<DataCollection*, 6> collections = [] {
        std::array<DataCollection*, 6> made {};
        for (DataCollection*& collection : made) {
            collection = new DataCollection();
        }
        return made;
    }();
    return *collections[static_cast<std::size_t>(slot)];
}

} // namespace

DataCollection& achievementCollection()
{
    return processCollection(0);
}
DataCollection& behaviourCollection()
{
    return processCollection(1);
}
DataCollection& animatedObjectCollection()
{
    return processCollection(2);
}
DataCollection& effectCollection()
{
    return processCollection(3);
}
DataCollection& soundCollection()
{
    return processCollection(4);
}
DataCollection& refreshedObjectCollection()
{
    return processCollection(5);
}

std::array<DataCollection*, 4> pauseCollections()
{
    return { &behaviourCollection(), &animatedObjectCollection(), &effectCollection(), &soundCollection() };
}

void resetProcessCollectionsForTests()
{
    for (int slot = 0; slot < 6; ++slot) {
        processCollection(slot).clear();
    }
}
