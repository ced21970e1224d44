// DictionaryBase: a Hashtable with a type description of its keys and values (typed dictionaries).
#pragma once

#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/JVector.h"

#include <optional>

namespace Nexus::Common {

// Type description levels: level 0 describes this dictionary's key type, value type and value
// dimensions; while a level's value type is 'D' the next level describes the nested dictionaries.
// 'z' means any type. Values read from the wire are DictionaryBase objects carrying the description
// that was read; Dictionary<K, V> values stored in an Object are kept as their DictionaryBase part.
class DictionaryBase : public Base {
public:
    using ToString::toString;
    using DictionaryTag = void;

    class TypeInfo : public Base {
    public:
        using ToString::toString;

        TypeInfo() = default;
        // Copies one level plus one more per leading 'D' value type.
        TypeInfo(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions);

        void addLevel(nByte keyType, nByte valueType, unsigned int valueDimensions);
        unsigned int getLevelCount() const { return mKeyTypes.getSize(); }
        const nByte* getKeyTypes() const { return mKeyTypes.begin(); }
        const nByte* getValueTypes() const { return mValueTypes.begin(); }
        const unsigned int* getValueDimensions() const { return mValueDimensions.begin(); }
        bool operator==(const TypeInfo& other) const;

        // Text from a level on, e.g. "JString, Dictionary<int, int*>".
        JString& appendLevelText(JString& retStr, unsigned int level) const;
        JString& toString(JString& retStr, bool withTypes = false) const override;

    private:
        JVector<nByte> mKeyTypes;
        JVector<nByte> mValueTypes;
        JVector<unsigned int> mValueDimensions;
    };

    // Empty, without type description.
    DictionaryBase();
    explicit DictionaryBase(const TypeInfo& typeInfo);
    DictionaryBase(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions);
    DictionaryBase(const DictionaryBase& other);
    DictionaryBase(DictionaryBase&& other) noexcept;
    ~DictionaryBase() override;
    DictionaryBase& operator=(const DictionaryBase& other);
    DictionaryBase& operator=(DictionaryBase&& other) noexcept;

    // Copies the table and the type description of another dictionary.
    virtual DictionaryBase& assign(const DictionaryBase& other);
    // True when the two tables are equal.
    virtual bool equals(const DictionaryBase& other) const;
    // A new array (MemoryManagement::allocateArray) of `count` dictionaries, each assigned from the
    // dictionaries at `source`.
    virtual DictionaryBase* copyArray(const DictionaryBase* source, unsigned int count) const;

    template <class K, class V> void put(const K& key, const V& value) { mHashtable.put(key, value); }
    void putObject(Object key, Object value) { mHashtable.putObject(std::move(key), std::move(value)); }

    const Hashtable& getHashtable() const { return mHashtable; }
    Hashtable& getHashtable() { return mHashtable; }
    unsigned int getSize() const { return mHashtable.getSize(); }

    // The type description, or null without one.
    const TypeInfo* getTypeInfo() const { return mTypeInfo ? &*mTypeInfo : nullptr; }
    const nByte* getKeyTypes() const { return mTypeInfo ? mTypeInfo->getKeyTypes() : nullptr; }
    const nByte* getValueTypes() const { return mTypeInfo ? mTypeInfo->getValueTypes() : nullptr; }
    const unsigned int* getValueDimensions() const { return mTypeInfo ? mTypeInfo->getValueDimensions() : nullptr; }

    // "(Dictionary<" + the type description's text + ">)".
    JString typeLabel() const override;
    // The table's text; with a type description, keys and values without type prefixes.
    JString& toString(JString& retStr, bool withTypes = false) const override;

protected:
    Hashtable mHashtable;
    std::optional<TypeInfo> mTypeInfo;
};

// Name of a type code in type descriptions ("uchar", "JString", "Object", ...; "unknown type").
const char* typeDescriptionName(nByte type);

} // namespace Nexus::Common
