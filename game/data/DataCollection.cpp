#include "game/data/DataCollection.h"

#include "engine/core/PropertyStore.h"
#include "engine/core/RandomGenerator.h"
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

template <typename V> bool compareByMode(const V& property, const V& value, int32_t mode)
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

} // namespace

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
    positions_.clear();
    for (auto at = items_.begin(); at != items_.end(); ++at) {
        positions_[*at] = at;
    }
}

void DataCollection::updateSize()
{
    setIntProperty("size", static_cast<int32_t>(items_.size()));
}

void DataCollection::resortIfKeyed()
{
    if (!sortKey_.empty()) {
        sort(sortKey_, sortOrder_, sortCaseSensitive_);
    }
}

bool DataCollection::insertItem(Object* item)
{
    if (item == nullptr) {
        return false;
    }
    if (contains(item)) {
        notifyPropertiesChanged();
        onItemAdded(item);
        return false;
    }
    item->createPropertyStore();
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
    if ((root_ == this || !root_->contains(item)) && !item->hasPropertyListenerOf("deleted", root_)) {
        item->addPropertyListener("deleted", Functor(root_, &DataCollection::onItemDeleted));
    }
    items_.push_back(item);
    positions_[item] = std::prev(items_.end());
    onItemAdded(item);
    return true;
}

bool DataCollection::eraseItem(Object* item)
{
    auto found = positions_.find(item);
    if (item == nullptr || found == positions_.end()) {
        return false;
    }
    items_.erase(found->second);
    positions_.erase(found);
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
    switch (filterType_) {
    case COLLECTION_INT:
        return matches(item, filterName_, filterInt_, filterMode_);
    case COLLECTION_INT64:
        return matches(item, filterName_, filterInt64_, filterMode_);
    case COLLECTION_FLOAT:
        return matches(item, filterName_, filterFloat_, filterMode_);
    case COLLECTION_DOUBLE:
        return matches(item, filterName_, filterDouble_, filterMode_);
    case COLLECTION_BIG_NUMBER:
        return matches(item, filterName_, filterBigNumber_, filterMode_);
    case COLLECTION_STRING:
        return matches(item, filterName_, filterString_, filterMode_);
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

template <typename V> void DataCollection::updateViews(ViewMap<V>& views, Object* item, bool present)
{
    // Views are created, never dropped, while the collection lives; walk a snapshot of the
    // pointers so a view created by a listener does not disturb the walk.
    std::vector<DataCollection*> snapshot;
    for (auto& [key, byValue] : views) {
        for (auto& [value, view] : byValue) {
            snapshot.push_back(view);
        }
    }
    for (DataCollection* view : snapshot) {
        if (item == nullptr) {
            view->clear();
        } else if (present && view->passesFilter(item)) {
            view->addItem(item, 0);
        } else {
            view->removeItem(item);
        }
    }
}

void DataCollection::updateSubCollections(Object* item, bool present)
{
    updateViews(intViews_, item, present);
    updateViews(int64Views_, item, present);
    updateViews(floatViews_, item, present);
    updateViews(doubleViews_, item, present);
    updateViews(bigNumberViews_, item, present);
    updateViews(stringViews_, item, present);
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
    if (item == nullptr || !item->hasProperty(name)) {
        return false;
    }
    return compareByMode(readValue<V>(item, name), value, mode);
}

template <typename V>
std::vector<Object*> DataCollection::findAll(std::string_view name, const V& value, int32_t mode) const
{
    std::vector<Object*> found;
    for (Object* item : items_) {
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
    view->addItems(findAll(name, value, mode));
    root_->watchProperty(typeCodeOf<V>(), name);
    byValue.emplace(value, view);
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
