/*
 * Keeps a hash table together with an optional description of its key and value types, and turns
 * that description into text. The description is a list of levels, filled one at a time by
 * addLevel, where a value type of DICTIONARY means the next level describes the nested dictionary.
 * Copying goes through assign, which carries table and description over together, while equality
 * looks at the table alone.
 */
#include "libraries/ios/realtime/common/DictionaryBase.h"

namespace Nexus::Common {

const char* typeDescriptionName(nByte type)
{
    // Scalar codes are answered here first, so the switch sees just the codes that scalarName
    // returns null for.
    if (const char* scalar = TypeCode::scalarName(type))
        return scalar;
    switch (type) {
    case TypeCode::EG_NULL:
        return "NULL";
    case TypeCode::STRING:
        return "JString";
    case TypeCode::HASHTABLE:
        return "Hashtable";
    case TypeCode::DICTIONARY:
        return "Dictionary";
    case TypeCode::CUSTOM:
        return "CustomType";
    case TypeCode::OBJECT:
        return "Object";
    default:
        return "unknown type";
    }
}

// The arrays carry no length: reading ends after the first value type that is not DICTIONARY, so
// the caller must supply such an entry. Value types {DICTIONARY, OBJECT} give two levels.
DictionaryBase::TypeInfo::TypeInfo(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions)
{
    unsigned int level = 0;
    do
        addLevel(keyTypes[level], valueTypes[level], valueDimensions[level]);
    while (valueTypes[level++] == TypeCode::DICTIONARY);
}

// The three vectors must grow together, since one index addresses the same level in each and
// getLevelCount looks at the key types alone.
void DictionaryBase::TypeInfo::addLevel(nByte keyType, nByte valueType, unsigned int valueDimensions)
{
    mKeyTypes.addElement(keyType);
    mValueTypes.addElement(valueType);
    mValueDimensions.addElement(valueDimensions);
}

bool DictionaryBase::TypeInfo::operator==(const TypeInfo& other) const
{
    // Equal counts are settled first, so the loop can index both descriptions with the same bound.
    if (getLevelCount() != other.getLevelCount())
        return false;
    for (unsigned int i = 0; i < getLevelCount(); ++i)
        if (mKeyTypes[i] != other.mKeyTypes[i] || mValueTypes[i] != other.mValueTypes[i]
            || mValueDimensions[i] != other.mValueDimensions[i])
            return false;
    return true;
}

JString& DictionaryBase::TypeInfo::appendLevelText(JString& retStr, unsigned int level) const
{
    // Ends the recursion when a DICTIONARY level has no level after it; the text then reads
    // "Dictionary<>".
    if (level >= getLevelCount())
        return retStr;
    retStr += typeDescriptionName(mKeyTypes[level]);
    retStr += L", ";
    retStr += typeDescriptionName(mValueTypes[level]);
    // One star per array dimension, placed before the nested level. Levels (STRING, DICTIONARY, 1)
    // and (STRING, OBJECT, 0) give "JString, Dictionary*<JString, Object>".
    for (unsigned int i = 0; i < mValueDimensions[level]; ++i)
        retStr += L"*";
    if (mValueTypes[level] == TypeCode::DICTIONARY) {
        retStr += L"<";
        appendLevelText(retStr, level + 1);
        retStr += L">";
    }
    return retStr;
}

JString& DictionaryBase::TypeInfo::toString(JString& retStr, bool) const
{
    return appendLevelText(retStr, 0);
}

DictionaryBase::DictionaryBase() = default;

DictionaryBase::DictionaryBase(const TypeInfo& typeInfo)
    : mTypeInfo(typeInfo)
{
}

DictionaryBase::DictionaryBase(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions)
    : mTypeInfo(TypeInfo(keyTypes, valueTypes, valueDimensions))
{
}

DictionaryBase::DictionaryBase(const DictionaryBase& other) = default;
DictionaryBase::DictionaryBase(DictionaryBase&& other) noexcept = default;
DictionaryBase::~DictionaryBase() = default;

DictionaryBase& DictionaryBase::operator=(const DictionaryBase& other)
{
    // assign is virtual, so an override in a derived class also takes effect for plain copy
    // assignment.
    return assign(other);
}

DictionaryBase& DictionaryBase::operator=(DictionaryBase&& other) noexcept
{
    mHashtable = std::move(other.mHashtable);
    mTypeInfo = std::move(other.mTypeInfo);
    return *this;
}

DictionaryBase& DictionaryBase::assign(const DictionaryBase& other)
{
    if (this != &other) {
        mHashtable = other.mHashtable;
        mTypeInfo = other.mTypeInfo;
    }
    return *this;
}

// Type descriptions are not compared: two dictionaries with equal tables but different
// descriptions count as equal.
bool DictionaryBase::equals(const DictionaryBase& other) const
{
    return mHashtable == other.mHashtable;
}

// Returns null when the allocation yields null. Indexing steps by the size of DictionaryBase, so
// source must be an array of exactly that type, not of a larger derived one.
DictionaryBase* DictionaryBase::copyArray(const DictionaryBase* source, unsigned int count) const
{
    DictionaryBase* copies = MemoryManagement::allocateArray<DictionaryBase>(count);
    for (unsigned int i = 0; copies && i < count; ++i)
        copies[i] = source[i];
    return copies;
}

JString DictionaryBase::typeLabel() const
{
    JString label(L"(Dictionary<");
    // Without a description the label is "(Dictionary<>)".
    if (mTypeInfo)
        mTypeInfo->toString(label);
    label += L">)";
    return label;
}

JString& DictionaryBase::toString(JString& retStr, bool withTypes) const
{
    const bool types = withTypes && !mTypeInfo;
    return mHashtable.appendEntries(retStr, types, types);
}

} // namespace Nexus::Common
