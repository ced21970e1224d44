// PropertyStore: the lazily created table of an Object's named typed properties and listeners.
#pragma once

#include "engine/core/BigNumber.h"
#include "engine/core/Functor.h"
#include "engine/core/SnapshotMap.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Object;

// Byte-wise name order (the order of std::string comparison), inlined: property names are
// short, and a library call per comparison would dominate every lookup by name.
struct NameOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        size_t common = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < common; ++i) {
            auto left = static_cast<unsigned char>(a[i]);
            auto right = static_cast<unsigned char>(b[i]);
            if (left != right) {
                return left < right;
            }
        }
        return a.size() < b.size();
    }
};

// An ordered map keyed by names.
template <typename Value> using NameMap = std::map<std::string, Value, NameOrder>;

// The six property types (and 0 for a record not yet typed).
enum class PropertyType : uint8_t {
    None = 0,
    Int = 1,
    Int64 = 2,
    Float = 3,
    Double = 4,
    String = 5,
    BigNumber = 6,
};

// Flags of a property record. Only the bind operations set Bound and Persistent.
enum PropertyFlag : uint8_t {
    PropertyBound = 1, // the live value is in the owner's variable
    PropertyReadOnly = 2, // set needs force
    PropertyPersistent = 4, // saved with the object
};

// The value of a record, in the field of the record's type.
struct PropertyValue {
    int32_t intValue = 0;
    int64_t int64Value = 0;
    float floatValue = 0.0f;
    double doubleValue = 0.0;
    BigNumber bigNumberValue;
    std::string stringValue;

    template <typename T> T& get();
    template <typename T> const T& get() const { return const_cast<PropertyValue*>(this)->get<T>(); }
};

template <> inline int32_t& PropertyValue::get<int32_t>()
{
    return intValue;
}
template <> inline int64_t& PropertyValue::get<int64_t>()
{
    return int64Value;
}
template <> inline float& PropertyValue::get<float>()
{
    return floatValue;
}
template <> inline double& PropertyValue::get<double>()
{
    return doubleValue;
}
template <> inline BigNumber& PropertyValue::get<BigNumber>()
{
    return bigNumberValue;
}
template <> inline std::string& PropertyValue::get<std::string>()
{
    return stringValue;
}

// One property. For a bound property `value` keeps the value given when it was bound (or at
// a later add with overwrite); the live value is in `variable`.
struct PropertyRecord {
    PropertyValue value;
    // The value most recently passed to the property's listeners.
    PropertyValue lastNotified;
    // The owner's variable of the record's type, for a bound property; else null.
    void* variable = nullptr;
    uint8_t flags = 0;
    PropertyType type = PropertyType::None;
    // The store's version when the property was added or bound.
    int32_t version = 0;

    bool isBound() const { return (flags & PropertyBound) != 0; }
    bool isReadOnly() const { return (flags & PropertyReadOnly) != 0; }
    bool isPersistent() const { return (flags & PropertyPersistent) != 0; }
};

using PropertyListenerTable = NameMap<std::vector<Functor>>;
using PropertiesListenerList = std::vector<Functor>;

// Every map is ordered by the names' bytes; that order is the order of every walk and of the
// saved forms. Lists are held, not owned: the owner keeps them alive while bound.
struct PropertyStore {
    // The version recorded by properties, bound objects and lists created from now on.
    int32_t version = 1;
    // Per-name listeners.
    SnapshotMap<PropertyListenerTable> propertyListeners;
    // Property-set listeners (at most one per bound object).
    SnapshotMap<PropertiesListenerList> propertiesListeners;
    // Addresses of the owner's watched pointer variables.
    std::set<Object**> watchedPointers;
    // Named children (not owned); entries are only ever set to null, never erased.
    NameMap<Object*> children;
    NameMap<int32_t> bindVersions;
    NameMap<WeakPointer<Object>> boundObjects;
    NameMap<std::vector<Object*>*> boundObjectLists;
    NameMap<std::vector<int32_t>*> boundIntLists;
    NameMap<std::vector<float>*> boundFloatLists;
    NameMap<PropertyRecord> properties;
    // Grows whenever a record is erased, so a notification can tell whether the record it
    // started from still exists after its listeners ran.
    uint64_t erasures = 0;
};
