// Hashtable: the realtime client's table of keys and values of any type, in insertion order.
#pragma once

#include "libraries/ios/realtime/common/JVector.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "libraries/ios/realtime/common/Object.h"
#include "libraries/ios/realtime/common/ValueToObject.h"

#include <cstdint>
#include <vector>

namespace Nexus::Common {

// Two columns: the value for the key at index i is the value at index i. Keys are unique under
// Object::operator== and never null; entries keep the order in which their keys were first put.
// Tables of more than INDEX_THRESHOLD entries keep a hash index over their keys, so put and lookup
// stay at constant expected time and building a table of n keys costs O(n); smaller tables search
// their few keys directly. The index is only searched, never iterated.
class Hashtable : public Base {
public:
    using ToString::toString;

    static constexpr unsigned int INDEX_THRESHOLD = 8;

    Hashtable();
    Hashtable(const Hashtable& other);
    Hashtable(Hashtable&& other) noexcept;
    ~Hashtable() override;
    Hashtable& operator=(const Hashtable& other);
    Hashtable& operator=(Hashtable&& other) noexcept;

    template <class K, class V> void put(const K& key, const V& value)
    {
        putObject(Helpers::KeyToObject::get(key), Helpers::ValueToObject::get(value));
    }
    // A one-dimensional array value of `count` elements.
    template <class K, class V> void put(const K& key, const V* values, int count)
    {
        putObject(Helpers::KeyToObject::get(key), Helpers::ValueToObject::get(values, count));
    }
    // A null key is dropped; an equal key present gets the new key and value in place; otherwise
    // the entry is appended.
    void putObject(Object key, Object value);
    // Puts every entry of `other`, in its order.
    void putAll(const Hashtable& other);

    // The value stored under an equal key, or null.
    template <class K> const Object* getValue(const K& key) const
    {
        return getValueObject(Helpers::KeyToObject::get(key));
    }
    const Object* getValueObject(const Object& key) const;
    template <class K> bool contains(const K& key) const { return getValue(key) != nullptr; }

    const JVector<Object>& getKeys() const { return mKeys; }
    const Object& getValueAt(unsigned int index) const { return mValues.getElementAt(index); }
    unsigned int getSize() const { return mKeys.getSize(); }
    // Room for `count` entries without further reallocation.
    void reserve(unsigned int count);

    // Equal sizes, and every key of this table holds an equal value in the other (any order).
    bool operator==(const Hashtable& other) const;
    bool operator!=(const Hashtable& other) const { return !(*this == other); }
    // Independent of the entries' order, consistent with operator==.
    std::size_t hash() const;

    // "{" + key=value entries separated by ", " + "}", e.g. {(uchar)1=(int)7} with types.
    JString& toString(JString& retStr, bool withTypes = false) const override;
    // The same form; keys and values with type prefixes only as asked.
    JString& appendEntries(JString& retStr, bool keyTypes, bool valueTypes) const;

private:
    friend class Helpers::DeSerializerImplementation;

    // putObject on the caller's key and value, which are taken over (left null) when stored.
    void putEntry(Object& key, Object& value);
    // For the reader, which fills an entry in place instead of moving a key and a value in:
    // appends a null key and a null value (the key is returned, the value is getLastValue()),
    // then either puts them as putEntry would (commitLastEntry: a null key drops the entry, an
    // equal key present takes the key and value over) or drops them (removeLastEntry).
    Object& addBlankEntry();
    Object& getLastValue() { return mValues.getElementAt(mValues.getSize() - 1); }
    void commitLastEntry();
    void removeLastEntry();
    // Index of the key equal to `key`, or -1.
    int findIndex(const Object& key) const;
    int findIndexed(const Object& key, std::size_t keyHash) const;
    void insertIntoIndex(std::uint32_t entry, std::size_t keyHash);
    void buildIndex(std::size_t slotCount);
    // Room in the columns for one more entry.
    void makeRoomForEntry();
    // The slot count the index is built again with once the table holds `entries`, or 0 while
    // the index still fits them (or the table is too small to keep one).
    std::size_t slotsToRebuild(std::size_t entries) const;
    // Room for one more entry, and the index built again for it when it would not fit.
    void growColumns();

    JVector<Object> mKeys;
    JVector<Object> mValues;
    // Open addressing: slot holds entry index + 1, 0 when empty; mHashes[i] is the hash of key i.
    // Both stay empty while the table has no index.
    std::vector<std::uint32_t, MemoryManagement::StdAllocator<std::uint32_t>> mSlots;
    std::vector<std::size_t, MemoryManagement::StdAllocator<std::size_t>> mHashes;
};

} // namespace Nexus::Common
