// Dictionary: a typed dictionary over a key type K and a value type V.
#pragma once

#include "libraries/ios/realtime/common/DictionaryBase.h"
#include "libraries/ios/realtime/common/TypeTraits.h"

#include <type_traits>

namespace Nexus::Common {

// V may be an Object (any type), a plain value type, a pointer type for arrays (int* is an int
// array) or another Dictionary (nested levels of the type description).
template <class K, class V> class Dictionary : public DictionaryBase {
public:
    using ToString::toString;

    Dictionary()
        : DictionaryBase(describe())
    {
    }

    // With V = Object any value type is taken (it is converted like Hashtable::put does).
    template <class T>
    void put(const K& key, const T& value) requires(
        !std::is_pointer_v<V> && (std::is_same_v<V, Object> || std::is_convertible_v<const T&, V>))
    {
        if constexpr (std::is_same_v<V, Object>)
            mHashtable.put(key, value);
        else
            mHashtable.put(key, static_cast<const V&>(V(value)));
    }
    // An array value of `count` elements (V = E*).
    template <class E> void put(const K& key, const E* values, int count) requires std::is_same_v<V, E*>
    {
        mHashtable.put(key, values, count);
    }

    // The value stored under `key`, or null.
    const Object* getValue(const K& key) const { return mHashtable.getValue(key); }

    // The class label from the run-time type, e.g. (Dictionary<unsignedchar,Object>).
    JString typeLabel() const override { return ToString::typeLabel(); }
    // Keys without type prefixes, values with them when asked for.
    JString& toString(JString& retStr, bool withTypes = false) const override
    {
        return mHashtable.appendEntries(retStr, false, withTypes);
    }

    static TypeInfo describe()
    {
        TypeInfo info;
        appendLevels(info);
        return info;
    }
    static void appendLevels(TypeInfo& info)
    {
        using Element = std::remove_cv_t<std::remove_pointer_t<std::remove_pointer_t<std::remove_pointer_t<V>>>>;
        info.addLevel(Helpers::TypeTraits<K>::typeCode(), Helpers::TypeTraits<V>::typeCode(),
            Helpers::TypeTraits<V>::dimensions());
        if constexpr (Helpers::IsDictionary<Element>::value && !std::is_same_v<Element, DictionaryBase>)
            Element::appendLevels(info);
    }
};

} // namespace Nexus::Common
