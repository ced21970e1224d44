// Object's named typed properties and their listeners.
#include "engine/core/Object.h"

#include <algorithm>
#include <iterator>

namespace {

// Left without a definition on purpose of the specializations below: using a type that has none
// fails to build. Each specialization ties a C++ type to the tag stored in PropertyRecord::type,
// which guards the typed access to its value.
template <typename T> constexpr PropertyType typeOf();
template <> constexpr PropertyType typeOf<int32_t>()
{
    return PropertyType::Int;
}
template <> constexpr PropertyType typeOf<int64_t>()
{
    return PropertyType::Int64;
}
template <> constexpr PropertyType typeOf<float>()
{
    return PropertyType::Float;
}
template <> constexpr PropertyType typeOf<double>()
{
    return PropertyType::Double;
}
template <> constexpr PropertyType typeOf<BigNumber>()
{
    return PropertyType::BigNumber;
}
template <> constexpr PropertyType typeOf<std::string>()
{
    return PropertyType::String;
}

// Removes the entries matching `doomed` and every dead method binding.
template <typename Predicate> bool eraseListeners(std::vector<Functor>& list, Predicate doomed)
{
    // remove_if moves the kept listeners forward in their old order, so the order of calls
    // survives a removal.
    auto end = std::remove_if(
        list.begin(), list.end(), [&](const Functor& listener) { return doomed(listener) || !listener.isAlive(); });
    bool changed = end != list.end();
    list.erase(end, list.end());
    return changed;
}

template <typename Predicate> bool anyListener(const std::vector<Functor>& list, Predicate matches)
{
    return std::any_of(list.begin(), list.end(), matches);
}

} // namespace

// --- the store ---------------------------------------------------------------------------

void Object::createPropertyStore()
{
    // Later calls return here, so any method that needs a store can call this first.
    if (propertyStore) {
        return;
    }
    // The store has to be assigned before the add below, because addProperty calls
    // createPropertyStore again and relies on the early return to end the recursion.
    propertyStore = std::make_unique<PropertyStore>();
    addIntProperty("deleted", -1, true);
}

void Object::setPropertyVersion(int32_t version)
{
    createPropertyStore();
    // Affects what is added or bound from now on: each record and binding is stamped with the
    // version current at that moment, and existing ones keep theirs. The binary form groups its
    // fields by this stamp, so a new field belongs after the version is raised.
    propertyStore->version = version;
}

void Object::disposeProperties()
{
    if (!propertyStore) {
        return;
    }
    removeAllProperties();
    propertyStore->propertyListeners.clear();
    propertyStore->propertiesListeners.clear();
}

void Object::refreshAllProperties()
{
    // Every name starts with the empty prefix, so this covers the whole store.
    refreshProperties({});
}

void Object::refreshRecord(const std::string& name)
{
    // Looked up by name again because a listener run for an earlier name may have removed this
    // property. A missing one is skipped.
    auto found = propertyStore->properties.find(name);
    if (found == propertyStore->properties.end()) {
        return;
    }
    // Copies: the listeners that the sets call may change or erase the record.
    const PropertyValue& recorded = found->second.value;
    // The source is record.value, which setRecord does not touch for a bound property. A variable
    // bound with 100 and since changed to 30 is therefore put back to 100. A plain property
    // already equals its recorded value, so it notifies only if the value last told to listeners
    // differs. Read-only properties are skipped, as the set is not forced.
    switch (found->second.type) {
    case PropertyType::Int:
        setIntProperty(name, recorded.intValue, false);
        break;
    case PropertyType::Int64:
        setInt64Property(name, recorded.int64Value, false);
        break;
    case PropertyType::Float:
        setFloatProperty(name, recorded.floatValue, false);
        break;
    case PropertyType::Double:
        setDoubleProperty(name, recorded.doubleValue, false);
        break;
    case PropertyType::BigNumber:
        setBigNumberProperty(name, recorded.bigNumberValue, false);
        break;
    case PropertyType::String: {
        // The string setter takes a reference, so the text is copied out of the record first. The
        // other setters take their values by copy.
        std::string text = recorded.stringValue;
        setStringProperty(name, text, false);
        break;
    }
    case PropertyType::None:
        break;
    }
}

void Object::refreshProperties(std::string_view prefix)
{
    if (!propertyStore) {
        return;
    }
    // Lets the loops below notice that a listener deleted this object, after which no member may
    // be touched.
    WeakReference self(this);
    // Names first: the sets run listeners that may add and remove properties.
    std::vector<std::string> names;
    // Names are sorted, so those sharing a prefix stand together: lower_bound finds the first and
    // the loop ends at the first that does not match. The prefix "hero." takes in "hero.hp" and
    // "hero.mp" but not "heroes".
    for (auto it = propertyStore->properties.lower_bound(prefix);
         it != propertyStore->properties.end() && it->first.starts_with(prefix); ++it) {
        names.push_back(it->first);
    }
    for (const std::string& name : names) {
        refreshRecord(name);
        if (self.isNull()) {
            return; // a listener deleted this object
        }
    }
    // Weak copies, since refreshing one child may destroy another or change the bindings.
    std::vector<WeakPointer<Object>> children;
    for (auto it = propertyStore->boundObjects.lower_bound(prefix);
         it != propertyStore->boundObjects.end() && it->first.starts_with(prefix); ++it) {
        if (it->second.get() != nullptr) {
            children.emplace_back(it->second.get());
        }
    }
    for (const WeakPointer<Object>& child : children) {
        if (Object* alive = child.get()) {
            // The prefix applies to names in this object. A child whose binding name matches is
            // refreshed completely, whatever its own property names are.
            alive->refreshAllProperties();
        }
        if (self.isNull()) {
            return;
        }
    }
    for (auto it = propertyStore->boundIntLists.lower_bound(prefix);
         it != propertyStore->boundIntLists.end() && it->first.starts_with(prefix); ++it) {
        // Bound number lists have no recorded value to go back to, so a refresh empties them.
        // Bound object lists are not touched.
        it->second->clear();
    }
    for (auto it = propertyStore->boundFloatLists.lower_bound(prefix);
         it != propertyStore->boundFloatLists.end() && it->first.starts_with(prefix); ++it) {
        it->second->clear();
    }
}

void Object::removeProperty(std::string_view name)
{
    if (!propertyStore) {
        return;
    }
    auto found = propertyStore->properties.find(name);
    if (found != propertyStore->properties.end()) {
        // The key is copied because erase destroys it, and the caller's name may itself be a view
        // of that key. The listeners are removed afterwards under the copy.
        std::string erasedName = found->first;
        propertyStore->properties.erase(found);
        // Tells notifyChanged and every PropertySlot that record addresses taken earlier may be
        // stale.
        ++propertyStore->erasures;
        removePropertyListenersOf(erasedName, nullptr);
        return;
    }
    // Reached when no property has the name. If a property and a child share it, the first call
    // removes the property and a second one unbinds the child.
    auto bound = propertyStore->boundObjects.find(name);
    if (bound != propertyStore->boundObjects.end()) {
        propertyStore->boundObjects.erase(bound);
    }
}

void Object::removeAllProperties()
{
    if (!propertyStore) {
        return;
    }
    // Listeners go before the records, so adding "deleted" again below reaches no registered
    // listener. Bound children and lists stay bound.
    removeAllPropertyListeners(nullptr);
    removePropertiesListener(nullptr);
    propertyStore->properties.clear();
    ++propertyStore->erasures;
    // A live object gets its "deleted" property back, as after createPropertyStore. One already
    // being destroyed is left without properties.
    if (destroyed == 0) {
        addIntProperty("deleted", -1, true);
    }
}

void Object::bindObject(std::string_view name, Object* child)
{
    createPropertyStore();
    // Binding a name again replaces the child and stamps the current version. The pointer is weak,
    // so readers test it for null before use.
    propertyStore->boundObjects[std::string(name)].set(child);
    propertyStore->bindVersions[std::string(name)] = propertyStore->version;
}

void Object::bindObjectList(std::string_view name, std::vector<Object*>* list)
{
    createPropertyStore();
    // Keeps the caller's pointer, not a copy of the list: deserialize grows and shrinks this very
    // vector, so it must live as long as the binding.
    propertyStore->boundObjectLists[std::string(name)] = list;
    propertyStore->bindVersions[std::string(name)] = propertyStore->version;
}

void Object::bindIntList(std::string_view name, std::vector<int32_t>* list)
{
    createPropertyStore();
    // The list must outlive the binding, since deserialize and refreshProperties clear it through
    // this pointer.
    propertyStore->boundIntLists[std::string(name)] = list;
    propertyStore->bindVersions[std::string(name)] = propertyStore->version;
}

void Object::bindFloatList(std::string_view name, std::vector<float>* list)
{
    createPropertyStore();
    propertyStore->boundFloatLists[std::string(name)] = list;
    propertyStore->bindVersions[std::string(name)] = propertyStore->version;
}

// --- typed operations ----------------------------------------------------------------------

template <typename T> void Object::addProperty(std::string_view name, const T& value, bool overwrite)
{
    createPropertyStore();
    auto& properties = propertyStore->properties;
    auto found = properties.find(name);
    if (found == properties.end()) {
        found = properties.emplace(std::string(name), PropertyRecord {}).first;
    }
    PropertyRecord& record = found->second;
    // An existing record is replaced when the type matches and overwrite is set. A different type
    // stays as it is even with overwrite, so adding an int over a float changes nothing and
    // notifies nobody.
    if (record.type != PropertyType::None && (record.type != typeOf<T>() || !overwrite)) {
        return;
    }
    record.type = typeOf<T>();
    record.value.get<T>() = value;
    // Keeps the bound flag and drops persistent and read-only.
    record.flags &= PropertyBound;
    record.version = propertyStore->version;
    // Must come last, because listeners may erase the record and nothing here may use it
    // afterwards.
    notifyChanged(record, name, value);
}

template <typename T>
void Object::bindProperty(std::string_view name, T* variable, const T& value, bool persistent, bool readOnly)
{
    createPropertyStore();
    auto& properties = propertyStore->properties;
    auto found = properties.find(name);
    if (found == properties.end()) {
        found = properties.emplace(std::string(name), PropertyRecord {}).first;
    }
    PropertyRecord& record = found->second;
    // A type mismatch returns before the caller's variable is written. With the same type the call
    // goes on, so a property that was added earlier can be bound later, or bound to a new
    // variable.
    if (record.type != PropertyType::None && record.type != typeOf<T>()) {
        return;
    }
    *variable = value;
    record.type = typeOf<T>();
    // The bind value is kept beside the variable, and refreshRecord later restores the variable
    // from it.
    record.value.get<T>() = value;
    // The variable is kept by address, so it has to stay valid until the property is removed or
    // bound again. getProperty and setRecord go through it directly.
    record.variable = variable;
    // The flags are replaced as a whole, so binding again without persistent or readOnly clears
    // them.
    record.flags = static_cast<uint8_t>(
        PropertyBound | (persistent ? PropertyPersistent : 0) | (readOnly ? PropertyReadOnly : 0));
    record.version = propertyStore->version;
    notifyChanged(record, name, value);
}

template <typename T> void Object::setProperty(std::string_view name, const T& value, bool force)
{
    if (!propertyStore) {
        return;
    }
    // Setting does not create: an unknown name or a value of another type is ignored, with no
    // notification.
    auto found = propertyStore->properties.find(name);
    if (found == propertyStore->properties.end() || found->second.type != typeOf<T>()) {
        return;
    }
    setRecord(found->second, name, value, force);
}

template <typename T> void Object::setRecord(PropertyRecord& record, std::string_view name, const T& value, bool force)
{
    // Nothing is stored for a read-only record, even when forced. A forced set just passes the
    // given value to the listeners, and without force the call has no effect.
    if (record.isReadOnly()) {
        if (!force) {
            return;
        }
    } else if (record.isBound()) {
        T& variable = *static_cast<T*>(record.variable);
        // Both tests are needed. If a listener told of 5 sets 7, the inner call stores 7 and notes
        // 7 as told, then the outer one notes 5. Setting 7 again finds an equal value but a
        // different last told one, and so notifies. The owner writing the variable directly is the
        // other way the two drift apart. A float or double NaN differs from itself, so it notifies
        // on each set.
        if (!force && variable == value && record.lastNotified.get<T>() == value) {
            return;
        }
        variable = value;
    } else {
        T& stored = record.value.get<T>();
        if (!force && stored == value && record.lastNotified.get<T>() == value) {
            return;
        }
        stored = value;
    }
    notifyChanged(record, name, value);
}

// Runs the per-type notification, then records what the listeners were told, unless a
// listener removed the record or deleted the object meanwhile.
template <typename T> void Object::notifyChanged(PropertyRecord& record, std::string_view name, const T& value)
{
    // record is a reference into the property map. The count taken here shows afterwards whether
    // anything was erased while listeners ran, in which case the reference may be dead.
    uint64_t erasures = propertyStore->erasures;
    WeakReference self(this);
    // A copy, because value may refer to a string that a listener changes or destroys during the
    // call, and the same text is needed again for lastNotified.
    T told = value;
    if constexpr (std::is_same_v<T, int32_t>) {
        onIntPropertyChanged(name, told);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        onInt64PropertyChanged(name, told);
    } else if constexpr (std::is_same_v<T, float>) {
        onFloatPropertyChanged(name, told);
    } else if constexpr (std::is_same_v<T, double>) {
        onDoublePropertyChanged(name, told);
    } else if constexpr (std::is_same_v<T, BigNumber>) {
        onBigNumberPropertyChanged(name, told);
    } else {
        onStringPropertyChanged(name, told);
    }
    // isNull has to be tested first: once the object is deleted, reading propertyStore would touch
    // freed memory. An erasure of some other property also ends here, which costs no more than a
    // possible repeated notification later.
    if (self.isNull() || !propertyStore || propertyStore->erasures != erasures) {
        return;
    }
    if (record.type == typeOf<T>()) {
        record.lastNotified.get<T>() = told;
    }
}

template <typename T> T Object::getProperty(std::string_view name) const
{
    if (!propertyStore) {
        return T {};
    }
    auto found = propertyStore->properties.find(name);
    // No conversion takes place: asking for an int from a float property gives 0, the same answer
    // as for an unknown name. Use getNumberProperty where the numeric type may vary.
    if (found == propertyStore->properties.end() || found->second.type != typeOf<T>()) {
        return T {};
    }
    const PropertyRecord& record = found->second;
    // A bound property is read from its variable, so a value the owner wrote there directly shows
    // up at once, though no listener was told of it.
    if (record.isBound()) {
        return *static_cast<const T*>(record.variable);
    }
    return record.value.get<T>();
}

template <typename T> void Object::notifyListeners(std::string_view name, const T& value)
{
    if (!propertyStore) {
        return;
    }
    // peek is enough for the lookup, as nothing is changed here. The table may be null when no
    // listener was ever added.
    const PropertyListenerTable* table = propertyStore->propertyListeners.peek();
    auto entry = table == nullptr ? PropertyListenerTable::const_iterator {} : table->find(name);
    if (table != nullptr && entry != table->end()) {
        WeakReference self(this);
        // The walk holds the version `table` points at, so `entry` stays valid through it.
        auto walk = propertyStore->propertyListeners.beginWalk();
        for (const Functor& listener : entry->second) {
            // Tested right before each call, since an earlier listener in this walk may have
            // destroyed the object a later one is bound to.
            if (!listener.isAlive()) {
                continue;
            }
            // Set again for each listener, because the one before may have triggered a nested
            // notification that left another sender here.
            currentPropertySender_ = this;
            if constexpr (std::is_same_v<T, int32_t>) {
                listener.callWithInt(value);
            } else if constexpr (std::is_same_v<T, int64_t>) {
                listener.callWithInt64(value);
            } else if constexpr (std::is_same_v<T, float>) {
                listener.callWithFloat(value);
            } else if constexpr (std::is_same_v<T, double>) {
                listener.callWithDouble(value);
            } else if constexpr (std::is_same_v<T, BigNumber>) {
                listener.callWithBigNumber(value);
            } else {
                listener.callWithString(value);
            }
        }
        if (self.isNull()) {
            return; // a listener deleted this object
        }
    }
    // The listeners for any property run after those for this name, and also when this name has
    // none.
    notifyPropertiesChanged();
}

void Object::notifyPropertiesChanged()
{
    // Having no listeners is the cheap way out: no walk is started for a list that is absent or
    // empty.
    if (!propertyStore || propertyStore->propertiesListeners.peek() == nullptr
        || propertyStore->propertiesListeners.peek()->empty()) {
        return;
    }
    // The walk keeps the list being iterated in place while listeners add or remove entries.
    auto walk = propertyStore->propertiesListeners.beginWalk();
    for (const Functor& listener : *walk) {
        if (!listener.isAlive()) {
            continue;
        }
        currentPropertiesSender_ = this;
        // These listeners get neither a name nor a value, just the sender noted above.
        listener.callVoid();
    }
}

// clang-format off
void Object::addIntProperty(std::string_view name, int32_t value, bool overwrite) { addProperty(name, value, overwrite); }
// The wrappers fix T through the type of value, and T in turn picks the PropertyType stored in the
// record.
void Object::addInt64Property(std::string_view name, int64_t value, bool overwrite) { addProperty(name, value, overwrite); }
void Object::addFloatProperty(std::string_view name, float value, bool overwrite) { addProperty(name, value, overwrite); }
void Object::addDoubleProperty(std::string_view name, double value, bool overwrite) { addProperty(name, value, overwrite); }
void Object::addBigNumberProperty(std::string_view name, BigNumber value, bool overwrite) { addProperty(name, value, overwrite); }
void Object::addStringProperty(std::string_view name, const std::string& value, bool overwrite) { addProperty(name, value, overwrite); }

// Here variable and value must agree on T, since both take part in its deduction.
void Object::bindIntProperty(std::string_view name, int32_t* variable, int32_t value, bool persistent, bool readOnly) { bindProperty(name, variable, value, persistent, readOnly); }
void Object::bindInt64Property(std::string_view name, int64_t* variable, int64_t value, bool persistent, bool readOnly) { bindProperty(name, variable, value, persistent, readOnly); }
void Object::bindFloatProperty(std::string_view name, float* variable, float value, bool persistent, bool readOnly) { bindProperty(name, variable, value, persistent, readOnly); }
void Object::bindDoubleProperty(std::string_view name, double* variable, double value, bool persistent, bool readOnly) { bindProperty(name, variable, value, persistent, readOnly); }
void Object::bindBigNumberProperty(std::string_view name, BigNumber* variable, BigNumber value, bool persistent, bool readOnly) { bindProperty(name, variable, value, persistent, readOnly); }
void Object::bindStringProperty(std::string_view name, std::string* variable, const std::string& value, bool persistent, bool readOnly) { bindProperty(name, variable, value, persistent, readOnly); }

// With force false, an equal value that was also the last one told does nothing.
void Object::setIntProperty(std::string_view name, int32_t value, bool force) { setProperty(name, value, force); }
void Object::setInt64Property(std::string_view name, int64_t value, bool force) { setProperty(name, value, force); }
void Object::setFloatProperty(std::string_view name, float value, bool force) { setProperty(name, value, force); }
// clang-format on

template <typename T>
void Object::setPropertyInSlot(PropertySlot& slot, std::string_view name, const T& value, bool force)
{
    if (!propertyStore) {
        return;
    }
    // The order of these tests matters: the cached record may be dereferenced for its type only
    // after store and erasure count have matched. A slot filled at erasure count 4 is looked up
    // afresh once any removal makes it 5. The name is not compared, so a slot must be used for one
    // name only.
    if (slot.record == nullptr || slot.store != propertyStore.get() || slot.erasures != propertyStore->erasures
        || slot.record->type != typeOf<T>()) {
        auto found = propertyStore->properties.find(name);
        if (found == propertyStore->properties.end() || found->second.type != typeOf<T>()) {
            // The slot is emptied on failure, so the next call searches again and finds a property
            // added since then.
            slot = {};
            return;
        }
        // Stored before setRecord runs listeners. If one of them erases a property, the count
        // moves on and this entry no longer matches.
        slot = { &found->second, propertyStore.get(), propertyStore->erasures };
    }
    setRecord(*slot.record, name, value, force);
}

// The flatten attribute asks the compiler to inline the calls made in this body, so the slot check
// and the set can run without nested calls.
[[gnu::flatten]] void Object::setFloatPropertyInSlot(PropertySlot& slot, std::string_view name, float value, bool force)
{
    setPropertyInSlot(slot, name, value, force);
}

[[gnu::flatten]] void Object::setIntPropertyInSlot(PropertySlot& slot, std::string_view name, int32_t value, bool force)
{
    setPropertyInSlot(slot, name, value, force);
}

// clang-format off
void Object::setDoubleProperty(std::string_view name, double value, bool force) { setProperty(name, value, force); }
void Object::setBigNumberProperty(std::string_view name, BigNumber value, bool force) { setProperty(name, value, force); }
void Object::setStringProperty(std::string_view name, const std::string& value, bool force) { setProperty(name, value, force); }

// The getters name T explicitly, as a return type cannot be deduced from the arguments.
int32_t Object::getIntProperty(std::string_view name) const { return getProperty<int32_t>(name); }
int64_t Object::getInt64Property(std::string_view name) const { return getProperty<int64_t>(name); }
float Object::getFloatProperty(std::string_view name) const { return getProperty<float>(name); }
double Object::getDoubleProperty(std::string_view name) const { return getProperty<double>(name); }
BigNumber Object::getBigNumberProperty(std::string_view name) const { return getProperty<BigNumber>(name); }
std::string Object::getStringProperty(std::string_view name) const { return getProperty<std::string>(name); }

// notifyChanged calls these between storing a value and noting it as told. They are the step that
// leads on to the listeners.
void Object::onIntPropertyChanged(std::string_view name, int32_t value) { notifyListeners(name, value); }
void Object::onInt64PropertyChanged(std::string_view name, int64_t value) { notifyListeners(name, value); }
void Object::onFloatPropertyChanged(std::string_view name, float value) { notifyListeners(name, value); }
void Object::onDoublePropertyChanged(std::string_view name, double value) { notifyListeners(name, value); }
void Object::onBigNumberPropertyChanged(std::string_view name, BigNumber value) { notifyListeners(name, value); }
void Object::onStringPropertyChanged(std::string_view name, const std::string& value) { notifyListeners(name, value); }
// clang-format on

double Object::getNumberProperty(std::string_view name) const
{
    if (!propertyStore) {
        return 0.0;
    }
    auto found = propertyStore->properties.find(name);
    if (found == propertyStore->properties.end()) {
        return 0.0;
    }
    switch (found->second.type) {
    case PropertyType::Int:
        return static_cast<double>(getProperty<int32_t>(name));
    case PropertyType::Int64:
        // A double holds whole numbers exactly up to 2^53, so a larger int64 may be rounded:
        // 9007199254740993 comes back as 9007199254740992.
        return static_cast<double>(getProperty<int64_t>(name));
    case PropertyType::Float:
        return static_cast<double>(getProperty<float>(name));
    case PropertyType::Double:
        return getProperty<double>(name);
    // Strings, BigNumbers and untyped records count as 0, like an unknown name.
    default:
        return 0.0;
    }
}

const void* Object::getPropertyValuePointer(std::string_view name) const
{
    if (!propertyStore) {
        return nullptr;
    }
    auto found = propertyStore->properties.find(name);
    if (found == propertyStore->properties.end()) {
        return nullptr;
    }
    // The address is that of the record's own value, also for a bound property, whose current
    // value getProperty takes from the variable instead. It holds until the property is removed,
    // and the caller must know the type, as the pointer carries none.
    const PropertyValue& value = found->second.value;
    switch (found->second.type) {
    case PropertyType::Int:
        return &value.intValue;
    case PropertyType::Int64:
        return &value.int64Value;
    case PropertyType::Float:
        return &value.floatValue;
    case PropertyType::Double:
        return &value.doubleValue;
    case PropertyType::BigNumber:
        return &value.bigNumberValue;
    case PropertyType::String:
        return &value.stringValue;
    case PropertyType::None:
        break;
    }
    return &value;
}

bool Object::hasProperty(std::string_view name) const
{
    // Looks at typed properties alone. Names of bound children and lists do not count.
    return propertyStore && propertyStore->properties.find(name) != propertyStore->properties.end();
}

// --- listeners -----------------------------------------------------------------------------

void Object::addPropertiesListener(const Functor& listener)
{
    createPropertyStore();
    // Earlier entries of the same bound object go first, so adding again replaces the listener
    // instead of doubling its calls.
    removePropertiesListener(listener.boundObject());
    propertyStore->propertiesListeners.forWrite().push_back(listener);
}

void Object::addPropertyListener(std::string_view name, const Functor& listener)
{
    createPropertyStore();
    auto& table = propertyStore->propertyListeners.forWrite();
    auto entry = table.find(name);
    if (entry == table.end()) {
        entry = table.emplace(std::string(name), std::vector<Functor> {}).first;
    }
    // No check for duplicates here: a listener added twice for a name is called twice. The
    // property itself need not exist yet.
    entry->second.push_back(listener);
}

void Object::removeAllPropertyListeners(const ReferenceObject* target)
{
    if (!propertyStore) {
        return;
    }
    const PropertyListenerTable* now = propertyStore->propertyListeners.peek();
    // Looks through peek first, so that forWrite is not asked for when there is nothing to remove.
    if (now != nullptr && !now->empty()) {
        if (target == nullptr) {
            propertyStore->propertyListeners.forWrite().clear();
        } else {
            auto& table = propertyStore->propertyListeners.forWrite();
            for (auto entry = table.begin(); entry != table.end();) {
                eraseListeners(entry->second, [&](const Functor& f) { return f.boundObject() == target; });
                // Names left without listeners are dropped from the table. erase returns the next
                // entry, so the loop must not advance a second time.
                entry = entry->second.empty() ? table.erase(entry) : std::next(entry);
            }
        }
    }
    // The target's listeners for any property go as well, and a null target clears both kinds.
    removePropertiesListener(target);
}

void Object::removePropertyListener(std::string_view name, const Functor& listener)
{
    if (!propertyStore) {
        return;
    }
    const PropertyListenerTable* now = propertyStore->propertyListeners.peek();
    if (now == nullptr || now->find(name) == now->end()) {
        return;
    }
    auto& table = propertyStore->propertyListeners.forWrite();
    // Looked up again in the writable table, because an iterator found through peek belongs to the
    // version being read, which may be a different one.
    auto entry = table.find(name);
    // Removes every equal entry, so one call undoes repeated adds of the same listener. Dead
    // bindings under this name go with them.
    eraseListeners(entry->second, [&](const Functor& f) { return f.equals(listener); });
    if (entry->second.empty()) {
        table.erase(entry);
    }
}

void Object::removePropertyListenersOf(std::string_view name, const ReferenceObject* target)
{
    if (!propertyStore) {
        return;
    }
    const PropertyListenerTable* now = propertyStore->propertyListeners.peek();
    if (now == nullptr || now->find(name) == now->end()) {
        return;
    }
    auto& table = propertyStore->propertyListeners.forWrite();
    auto entry = table.find(name);
    // Null means all listeners of the name, which is how removeProperty uses it.
    if (target == nullptr) {
        table.erase(entry);
        return;
    }
    eraseListeners(entry->second, [&](const Functor& f) { return f.boundObject() == target; });
    if (entry->second.empty()) {
        table.erase(entry);
    }
}

void Object::removePropertiesListener(const ReferenceObject* target)
{
    if (!propertyStore) {
        return;
    }
    const PropertiesListenerList* now = propertyStore->propertiesListeners.peek();
    if (now == nullptr || now->empty()) {
        return;
    }
    if (target == nullptr) {
        propertyStore->propertiesListeners.forWrite().clear();
        return;
    }
    // A read-only scan first, so the list is opened for writing only when something will be
    // removed. Dead bindings count as a reason too, since eraseListeners drops them.
    if (!anyListener(*now, [&](const Functor& f) { return f.boundObject() == target || !f.isAlive(); })) {
        return;
    }
    eraseListeners(
        propertyStore->propertiesListeners.forWrite(), [&](const Functor& f) { return f.boundObject() == target; });
}

bool Object::hasPropertyListener(std::string_view name) const
{
    if (!propertyStore || propertyStore->propertyListeners.peek() == nullptr) {
        return false;
    }
    const PropertyListenerTable& table = *propertyStore->propertyListeners.peek();
    auto entry = table.find(name);
    // Does not ask whether the listeners are alive, so a dead binding counts until a removal
    // sweeps it out.
    return entry != table.end() && !entry->second.empty();
}

bool Object::hasPropertyListenerOf(std::string_view name, const ReferenceObject* target) const
{
    if (!propertyStore || propertyStore->propertyListeners.peek() == nullptr) {
        return false;
    }
    const PropertyListenerTable& table = *propertyStore->propertyListeners.peek();
    auto entry = table.find(name);
    if (entry == table.end()) {
        return false;
    }
    // Null has a different meaning here than in the remove methods: it asks for a plain functor,
    // not for any listener.
    return anyListener(
        entry->second, [&](const Functor& f) { return target == nullptr ? f.isPlain() : f.boundObject() == target; });
}

bool Object::hasPropertiesListener(const ReferenceObject* target) const
{
    if (!propertyStore || propertyStore->propertiesListeners.peek() == nullptr) {
        return false;
    }
    // Compares the bound object alone and does not test whether the listener is still alive.
    return anyListener(
        *propertyStore->propertiesListeners.peek(), [&](const Functor& f) { return f.boundObject() == target; });
}
