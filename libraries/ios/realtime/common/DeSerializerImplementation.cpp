/*
 * Decodes typed values from a byte buffer into Objects by recursive descent. readObject and
 * readValue open the arena and pass on to readNextObject and readNextValue, which nested reads
 * call directly; readBody then picks the reader for the type byte. Before a container's elements
 * are allocated, need compares its count with the bytes left minus mReserved, the bytes already
 * promised to later elements of the enclosing containers. mDepth limits how deep containers nest.
 * A refused value leaves its target null and the position where reading stopped.
 */
#include "libraries/ios/realtime/common/DeSerializerImplementation.h"

#include "libraries/ios/realtime/common/CustomTypeBase.h"
#include "libraries/ios/realtime/common/DictionaryBase.h"
#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Logger.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "libraries/ios/realtime/common/MessageArena.h"
#include "libraries/ios/realtime/common/Utf8.h"

#include <bit>
#include <cstring>
#include <utility>

namespace Nexus::Common::Helpers {

namespace {
// Smallest encoding of one element of a typed array ('y') of element type e (bodies only).
std::uint64_t minimumElementSize(nByte type)
{
    if (const int scalar = TypeCode::scalarSize(type))
        return static_cast<std::uint64_t>(scalar);
    switch (type) {
    case TypeCode::STRING:
    case TypeCode::HASHTABLE:
    case TypeCode::DICTIONARY:
    case TypeCode::CUSTOM:
    case TypeCode::OBJECT:
        // Each of these starts with a two-byte length or count, and what follows can be empty. The
        // type description of a dictionary array is shared by its elements and so not counted
        // here.
        return 2;
    case TypeCode::ARRAY:
        // A two-byte count and the element type byte of the sub-array.
        return 3;
    default:
        // With 0 an unknown type passes need for every count, and the switch in readTypedArray
        // then refuses it with a message that names the type.
        return 0;
    }
}

// Smallest body of a value read with readValue.
std::uint64_t minimumBodySize(nByte type)
{
    switch (type) {
    case TypeCode::EG_NULL:
        return 0;
    case TypeCode::CUSTOM:
        // The custom type code and a two-byte body length.
        return 3;
    case TypeCode::DICTIONARY:
    case TypeCode::BYTE_ARRAY:
        // A dictionary has at least a key type byte, a value type byte and a two-byte entry count;
        // a byte array has a four-byte count.
        return 4;
    default:
        return minimumElementSize(type);
    }
}

// Counts and types of every level; sub-arrays of one array must agree in all of them.
bool sameShape(const Object& left, const Object& right)
{
    if (left.getType() != right.getType() || left.getCustomType() != right.getCustomType()
        || left.getDimensions() != right.getDimensions())
        return false;
    // With one dimension the length is taken from getElementCount, and getSizes is used only above
    // that; joinSubArrays makes the same distinction.
    if (left.getDimensions() <= 1)
        return left.getElementCount() == right.getElementCount();
    for (unsigned int i = 0; i < left.getDimensions(); ++i)
        if (left.getSizes()[i] != right.getSizes()[i])
            return false;
    return true;
}

// Raises the nesting depth for the lifetime of a container read.
class DepthGuard {
public:
    // The depth goes up before the caller compares it with MAX_DEPTH, so the destructor undoes it
    // on a refusal too.
    explicit DepthGuard(int& depth)
        : mDepth(depth)
    {
        ++mDepth;
    }
    ~DepthGuard() { --mDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& mDepth;
};

// Holds the smallest encoding of a container's elements not yet started in the reader's reserved
// bytes; start() is called as each element begins, whose bytes then come from the input itself.
class Reservation {
public:
    // Three elements of 2 bytes raise mReserved by 6. After the first start() 4 stay reserved, so
    // a count nested in the first element cannot claim the bytes that the other two need.
    Reservation(std::uint64_t& reserved, std::uint64_t count, std::uint64_t bytesEach)
        : mReserved(reserved)
        , mLeft(count * bytesEach)
        , mEach(bytesEach)
    {
        mReserved += mLeft;
    }
    // When a read stops part-way, the share of the elements never started is taken off here, which
    // brings mReserved back to its value before this container.
    ~Reservation() { mReserved -= mLeft; }
    void start()
    {
        mLeft -= mEach;
        mReserved -= mEach;
    }
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

private:
    std::uint64_t& mReserved;
    std::uint64_t mLeft;
    std::uint64_t mEach;
};
} // namespace

// Null data or a length of 0 or less gives mLength 0, which leaves nothing to read.
DeSerializerImplementation::DeSerializerImplementation(const nByte* data, int length)
    : mpData(data)
    , mLength(data && length > 0 ? length : 0)
{
}

// The result is false in every case, so that callers can log and fail in one return statement. The
// position in the message is mPosition + 1, which is 0 while mPosition is still -1.
bool DeSerializerImplementation::refuse(const char* function, const EG_CHAR* reason)
{
    // The log line is no part of the value: it is not allocated from the value's arena.
    MemoryManagement::ForeignCallScope outsideTheArena;
    NEXUS_COMMON_LOG_ERROR(function, L"Deserialization error! %ls (at byte %d of %d)", reason, mPosition + 1, mLength);
    return false;
}

bool DeSerializerImplementation::need(std::uint64_t count, std::uint64_t bytesEach, const char* function)
{
    const auto remaining = static_cast<std::uint64_t>(getRemaining());
    // With 10 bytes left and 4 reserved, 6 are available: 3 elements of 2 bytes pass and 4 are
    // refused. The comparison keeps the unsigned subtraction from wrapping round when more is
    // reserved than left.
    const std::uint64_t available = remaining > mReserved ? remaining - mReserved : 0;
    if (count * bytesEach > available)
        return refuse(function, L"count larger than the bytes left");
    return true;
}

bool DeSerializerImplementation::readFloat(float& value)
{
    int bits = 0;
    if (!readInt32(bits))
        return false;
    // The bits are reinterpreted, not converted: 0x3F800000 becomes 1.0f.
    value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    return true;
}

bool DeSerializerImplementation::readDouble(double& value)
{
    long long bits = 0;
    if (!readInt64(bits))
        return false;
    value = std::bit_cast<double>(static_cast<std::uint64_t>(bits));
    return true;
}

bool DeSerializerImplementation::readBoolean(bool& value)
{
    nByte byte = 0;
    if (!readByte(byte))
        return false;
    // Any nonzero byte reads as true, not just 1.
    value = byte != 0;
    return true;
}

bool DeSerializerImplementation::readObject(Object& target)
{
    // A value is many small blocks: they come from one arena, released together once the value is.
    MemoryManagement::ArenaScope arena;
    return readNextObject(target);
}

bool DeSerializerImplementation::readValue(nByte type, Object& target)
{
    MemoryManagement::ArenaScope arena;
    return readNextValue(type, target);
}

bool DeSerializerImplementation::readNextObject(Object& target)
{
    nByte type = 0;
    if (!readByte(type)) {
        // Without a type byte readNextValue is not reached, so the target is made null here to
        // keep the same result as for other refused values.
        target.release();
        return refuse("readObject", L"no type byte left");
    }
    return readNextValue(type, target);
}

bool DeSerializerImplementation::readNextValue(nByte type, Object& target)
{
    // Every body below replaces the target on success; a refused value leaves it null.
    if (readBody(type, target))
        return true;
    target.release();
    return false;
}

bool DeSerializerImplementation::readBody(nByte type, Object& target)
{
    bool read = false;
    switch (type) {
    case TypeCode::EG_NULL:
        target.release();
        return true;
    case TypeCode::BYTE:
        read = readScalars<nByte>(type, 0, target);
        break;
    case TypeCode::BOOLEAN:
        read = readScalars<bool>(type, 0, target);
        break;
    case TypeCode::SHORT:
        read = readScalars<short>(type, 0, target);
        break;
    case TypeCode::INTEGER:
        read = readScalars<int>(type, 0, target);
        break;
    case TypeCode::LONG:
        read = readScalars<long long>(type, 0, target);
        break;
    case TypeCode::FLOAT:
        read = readScalars<float>(type, 0, target);
        break;
    case TypeCode::DOUBLE:
        read = readScalars<double>(type, 0, target);
        break;
    case TypeCode::STRING: {
        // A single string (most keys) keeps its characters in its own block.
        const char* bytes = nullptr;
        std::size_t size = 0;
        if (!readUtf8(bytes, size))
            return false;
        // The characters are built straight from the input bytes; a null result refuses the value.
        JString* text = JString::newSingleFromUtf8(bytes, size);
        if (!text)
            return false;
        target.adoptSingle(text, TypeCode::STRING, 0);
        return true;
    }
    case TypeCode::HASHTABLE: {
        // The table is filled in its own block and handed to the target only when complete. Until
        // then the target does not own it, so a failed read has to free it here.
        Hashtable* table = MemoryManagement::allocateArray<Hashtable>(1);
        if (!readHashtable(*table)) {
            MemoryManagement::deallocateArray(table);
            return false;
        }
        target.adoptSingle(table, TypeCode::HASHTABLE, 0);
        return true;
    }
    case TypeCode::DICTIONARY:
        // The type description is read inside this call, so a dictionary nested as a value brings
        // its own description along.
        return readDictionaries(1, true, target);
    case TypeCode::CUSTOM: {
        nByte customType = 0;
        if (!readByte(customType))
            return refuse("readCustom", L"custom type code cut off");
        return readCustoms(customType, 1, true, target);
    }
    case TypeCode::BYTE_ARRAY:
        return readByteArray(target);
    case TypeCode::ARRAY:
        return readTypedArray(target);
    case TypeCode::OBJECT:
        return readObjectArray(target);
    default:
        // An unknown type byte: the body cannot be skipped, so the read ends here.
        return false;
    }
    return read;
}

// A count of 0 asks for one single value, not for an empty array; readTypedArray deals with empty
// arrays before it calls this.
template <class T> bool DeSerializerImplementation::readScalars(nByte type, int count, Object& target)
{
    auto readOne = [this](T& value) {
        if constexpr (std::is_same_v<T, nByte>)
            return readByte(value);
        else if constexpr (std::is_same_v<T, bool>)
            return readBoolean(value);
        else if constexpr (std::is_same_v<T, short>)
            return readInt16(value);
        else if constexpr (std::is_same_v<T, int>)
            return readInt32(value);
        else if constexpr (std::is_same_v<T, long long>)
            return readInt64(value);
        else if constexpr (std::is_same_v<T, float>)
            return readFloat(value);
        else
            return readDouble(value);
    };
    if (count == 0) {
        // A single value.
        T value {};
        if (!readOne(value))
            return refuse("readValue", L"value cut off");
        target.setScalar(type, &value, sizeof(T));
        return true;
    }
    // For scalars the smallest size is also the exact size, so this one check covers the whole
    // loop, and a refused count costs no allocation.
    if (!need(static_cast<std::uint64_t>(count), minimumElementSize(type), "popArray"))
        return false;
    T* elements = MemoryManagement::allocateArray<T>(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        readOne(elements[i]); // bounded by the check above
    target.adoptArray(elements, type, 0, count);
    return true;
}

// The returned pointer leads into the input buffer and the text has no closing 0, so the size must
// travel with it. The length counts UTF-8 bytes, not characters: a lone "é" has length 2. As a
// signed two-byte number it ends at 32767.
bool DeSerializerImplementation::readUtf8(const char*& bytes, std::size_t& size)
{
    short length = 0;
    if (!readInt16(length))
        return refuse("readString", L"string length cut off");
    if (length < 0)
        return refuse("readString", L"negative string length");
    const nByte* taken = nullptr;
    if (!take(static_cast<std::size_t>(length), taken))
        return refuse("readString", L"string cut off");
    bytes = reinterpret_cast<const char*>(taken);
    size = static_cast<std::size_t>(length);
    return true;
}

bool DeSerializerImplementation::readString(JString& text)
{
    const char* bytes = nullptr;
    std::size_t size = 0;
    if (!readUtf8(bytes, size))
        return false;
    text.assignUtf8(bytes, size);
    return true;
}

bool DeSerializerImplementation::readHashtable(Hashtable& table)
{
    DepthGuard depth(mDepth);
    if (mDepth > MAX_DEPTH)
        return refuse("readHashtable", L"nesting too deep");
    short count = 0;
    if (!readInt16(count))
        return refuse("readHashtable", L"entry count cut off");
    if (count < 0)
        return refuse("readHashtable", L"negative entry count");
    // Each entry holds at least a key type byte and a value type byte.
    if (!need(static_cast<std::uint64_t>(count), 2, "readHashtable"))
        return false;
    table.reserve(static_cast<unsigned int>(count));
    // Each key and value is read in place into the table's columns.
    Reservation entries(mReserved, static_cast<std::uint64_t>(count), 2);
    for (short i = 0; i < count; ++i) {
        // This entry's 2 bytes are released before its key and value are read; otherwise they
        // would be held back from a count nested in the entry, although the entry itself supplies
        // them.
        entries.start();
        Object& key = table.addBlankEntry();
        if (!readNextObject(key) || !readNextObject(table.getLastValue())) {
            // The half-read entry is dropped before it is committed. Earlier entries stay in the
            // table, but readBody and readTypedArray free the whole table on failure. The message
            // below comes on top of the one for the inner failure, so nested tables log from the
            // inside out.
            table.removeLastEntry();
            return refuse("readHashtable", L"bad entry");
        }
        table.commitLastEntry();
    }
    return true;
}

// Reads one level for the dictionary and one more for each dictionary nested as its value type.
// The bytes INTEGER, DICTIONARY, STRING, LONG give two levels: int keys whose values are
// dictionaries from string to long long. The prototype is replaced only once the whole description
// has been accepted.
bool DeSerializerImplementation::readTypeDescription(DictionaryBase& prototype)
{
    DictionaryBase::TypeInfo info;
    for (int level = 0;; ++level) {
        if (level >= MAX_DEPTH)
            return refuse("readTypeDescription", L"type description nests too deep");
        nByte keyType = 0;
        if (!readByte(keyType))
            return refuse("readTypeDescription", L"type description cut off");
        // A 0 byte means that the key type is not fixed; each key in the body then carries its own
        // type byte. The same holds for a value type of 0 below.
        if (keyType == 0)
            keyType = TypeCode::OBJECT;
        unsigned int dimensions = 0;
        nByte valueType = 0;
        // Each ARRAY byte before the value type adds one dimension: ARRAY, ARRAY, STRING gives 2
        // dimensions and the value type STRING.
        for (;;) {
            if (!readByte(valueType))
                return refuse("readTypeDescription", L"type description cut off");
            if (valueType != TypeCode::ARRAY)
                break;
            if (++dimensions > static_cast<unsigned int>(MAX_DEPTH))
                return refuse("readTypeDescription", L"too many value dimensions");
        }
        if (valueType == 0)
            valueType = TypeCode::OBJECT;
        // Keys are never null, so a key type without a body would only give dropped entries.
        if (keyType == TypeCode::EG_NULL || !TypeCode::isValueType(keyType) || !TypeCode::isValueType(valueType))
            return refuse("readTypeDescription", L"wrong type in type description");
        info.addLevel(keyType, valueType, dimensions);
        // Only a dictionary value type is followed by a further key and value type.
        if (valueType != TypeCode::DICTIONARY)
            break;
    }
    prototype = DictionaryBase(info);
    return true;
}

bool DeSerializerImplementation::readDictionaryBody(DictionaryBase& dictionary)
{
    DepthGuard depth(mDepth);
    if (mDepth > MAX_DEPTH)
        return refuse("readDictionary", L"nesting too deep");
    const DictionaryBase::TypeInfo& info = *dictionary.getTypeInfo();
    // Level 0 holds the types of this dictionary's own entries. Deeper levels are not consulted
    // here, because nested dictionaries are read together with their own descriptions.
    const nByte keyType = info.getKeyTypes()[0];
    const nByte valueType = info.getValueTypes()[0];
    const unsigned int dimensions = info.getValueDimensions()[0];
    const bool typedKey = keyType != TypeCode::OBJECT;
    // Array values are not typed in this sense: each one starts with its own type byte, is read by
    // readNextObject and is compared with the description afterwards.
    const bool typedValue = valueType != TypeCode::OBJECT && dimensions == 0;

    short count = 0;
    if (!readInt16(count))
        return refuse("readDictionary", L"entry count cut off");
    if (count < 0)
        return refuse("readDictionary", L"negative entry count");
    // An int key with a string value takes at least 4 + 2 = 6 bytes, so a count of 100 is refused
    // when fewer than 600 bytes are available. A key or value with its own type byte counts as 1,
    // since a null has no body.
    const std::uint64_t entrySize
        = (typedKey ? minimumBodySize(keyType) : 1) + (typedValue ? minimumBodySize(valueType) : 1);
    if (!need(static_cast<std::uint64_t>(count), entrySize, "readDictionary"))
        return false;
    dictionary.getHashtable().reserve(static_cast<unsigned int>(count));
    Reservation entries(mReserved, static_cast<std::uint64_t>(count), entrySize);
    for (short i = 0; i < count; ++i) {
        entries.start();
        Object key;
        Object value;
        if (!(typedKey ? readNextValue(keyType, key) : readNextObject(key)))
            return refuse("readDictionary", L"bad key");
        if (!(typedValue ? readNextValue(valueType, value) : readNextObject(value)))
            return refuse("readDictionary", L"bad value");
        // Null is let through because an array of an unregistered custom type reads as null. When
        // the description leaves the element type open (OBJECT), only the number of dimensions has
        // to match.
        if (dimensions && value.getType() != TypeCode::EG_NULL
            && ((valueType != TypeCode::OBJECT && value.getType() != valueType) || value.getDimensions() != dimensions))
            return refuse("readDictionary", L"value does not match the type description");
        dictionary.putObject(std::move(key), std::move(value));
    }
    return true;
}

// The dictionaries of one array share a single type description, which is read once and followed
// by count bodies of at least 2 bytes each, their entry counts. The single flag tells a plain
// dictionary from an array that happens to have one element.
bool DeSerializerImplementation::readDictionaries(int count, bool single, Object& target)
{
    DictionaryBase prototype;
    if (!readTypeDescription(prototype))
        return false;
    if (!need(static_cast<std::uint64_t>(count), 2, "readDictionary"))
        return false;
    DictionaryBase* dictionaries = MemoryManagement::allocateArray<DictionaryBase>(static_cast<std::size_t>(count));
    Reservation bodies(mReserved, static_cast<std::uint64_t>(count), 2);
    for (int i = 0; i < count; ++i) {
        bodies.start();
        // The prototype has to be assigned first, because readDictionaryBody takes the key and
        // value types from the dictionary it fills.
        dictionaries[i] = prototype;
        if (!readDictionaryBody(dictionaries[i])) {
            MemoryManagement::deallocateArray(dictionaries);
            return false;
        }
    }
    target = single ? Object(dictionaries, TypeCode::DICTIONARY, 0, false)
                    : Object(dictionaries, TypeCode::DICTIONARY, 0, count, false);
    return true;
}

bool DeSerializerImplementation::readCustoms(nByte customType, int count, bool single, Object& target)
{
    if (customType >= CustomTypeBase::TYPE_COUNT)
        return refuse("readCustom", L"custom type code out of range");
    if (!need(static_cast<std::uint64_t>(count), 2, "readCustom"))
        return false;
    // For an unregistered type create logs the code and returns null. The loop below still runs,
    // to step over every body so that the next value is read from the right byte.
    void* elements = CustomTypeBase::create(static_cast<std::size_t>(count), customType);
    // Element i lies i strides into the block: with a stride of 24, element 2 starts at byte 48.
    const std::size_t stride = elements ? CustomTypeBase::sizeOf(customType) : 0;
    for (int i = 0; i < count; ++i) {
        short length = 0;
        const nByte* bytes = nullptr;
        // The order matters: a negative length must be caught before the cast to std::size_t would
        // turn it into a huge one.
        bool ok = readInt16(length) && length >= 0 && take(static_cast<std::size_t>(length), bytes);
        if (ok && elements)
            ok = CustomTypeBase::deserialize(std::span<const nByte>(bytes, static_cast<std::size_t>(length)),
                static_cast<unsigned char*>(elements) + i * stride, customType);
        if (!ok) {
            // For an unregistered type elements is null here, which destroy ignores.
            CustomTypeBase::destroy(elements, customType);
            return refuse("readCustom", L"bad custom value");
        }
    }
    if (!elements) {
        // Not registered: the bodies were skipped, the value is null.
        target.release();
        return true;
    }
    target = single ? Object(elements, TypeCode::CUSTOM, customType, false)
                    : Object(elements, TypeCode::CUSTOM, customType, count, false);
    return true;
}

bool DeSerializerImplementation::readByteArray(Object& target)
{
    // This count has four bytes, unlike the two-byte counts of the other containers, so a byte
    // array can hold more than 32767 elements.
    int count = 0;
    if (!readInt32(count))
        return refuse("readByteArray", L"count cut off");
    if (count < 0)
        return refuse("readByteArray", L"negative count");
    const nByte* bytes = nullptr;
    if (!take(static_cast<std::size_t>(count), bytes))
        return refuse("readByteArray", L"count larger than the bytes left");
    // The last argument is true because the bytes still belong to the input buffer; where a block
    // allocated by the reader is handed over, it is false.
    target = Object(bytes, TypeCode::BYTE, 0, count, true);
    return true;
}

// Turns count arrays of n dimensions into one array of n + 1 by moving their payloads under a new
// top level. Three int arrays of 4 elements give the sizes {3, 4}; two arrays of sizes {3, 4} give
// {2, 3, 4}. The count must be at least 1, since parts[0] serves as the pattern for the rest.
bool DeSerializerImplementation::joinSubArrays(Object* parts, int count, Object& target)
{
    const Object& first = parts[0];
    for (int i = 1; i < count; ++i)
        if (!sameShape(first, parts[i]))
            return refuse("popArray", L"sub-arrays differ in type or counts");
    if (first.getType() == TypeCode::EG_NULL) {
        // Sub-arrays of a custom type this side has not registered read as null, and so does the
        // array of them.
        target.release();
        return true;
    }
    const unsigned int dimensions = first.getDimensions() + 1;
    short* sizes = MemoryManagement::allocateArray<short>(dimensions);
    // The count was read from a two-byte field, so the cast loses nothing.
    sizes[0] = static_cast<short>(count);
    if (first.getDimensions() == 1)
        sizes[1] = static_cast<short>(first.getElementCount());
    else
        std::memcpy(sizes + 1, first.getSizes(), first.getDimensions() * sizeof(short));
    void** children = MemoryManagement::allocateArray<void*>(static_cast<std::size_t>(count));
    // Each payload pointer is taken out of its part, so that freeing the parts in readTypedArray
    // does not release the children now held by the target. Only the pointer changes; the type and
    // dimensions of the first part are still read below.
    for (int i = 0; i < count; ++i)
        children[i] = std::exchange(parts[i].mpData, nullptr);
    target = Object(children, first.getType(), first.getCustomType(), dimensions, sizes, false);
    MemoryManagement::deallocateArray(sizes);
    return true;
}

bool DeSerializerImplementation::readTypedArray(Object& target)
{
    DepthGuard depth(mDepth);
    if (mDepth > MAX_DEPTH)
        return refuse("popArray", L"nesting too deep");
    short count = 0;
    nByte type = 0;
    if (!readInt16(count) || !readByte(type))
        return refuse("popArray", L"array header cut off");
    if (count < 0)
        return refuse("popArray", L"negative count");
    // Read ahead of the empty case, so that an empty custom array consumes its type code too and
    // the next value starts at the right byte.
    nByte customType = 0;
    if (type == TypeCode::CUSTOM && !readByte(customType))
        return refuse("popArray", L"custom type code cut off");

    if (count == 0) {
        switch (type) {
        case TypeCode::CUSTOM:
            if (customType >= CustomTypeBase::TYPE_COUNT)
                return refuse("popArray", L"custom type code out of range");
            target = Object(nullptr, TypeCode::CUSTOM, customType, 0, false);
            return true;
        case TypeCode::ARRAY:
        case TypeCode::OBJECT:
            // The inner arrays' type is not on the wire: an empty object array stands for them.
            target = Object(nullptr, TypeCode::OBJECT, 0, 0, false);
            return true;
        default:
            if (!TypeCode::isValueType(type) || type == TypeCode::EG_NULL) {
                MemoryManagement::ForeignCallScope outsideTheArena;
                NEXUS_COMMON_LOG_ERROR(
                    "popArray", L"Internal deserialization error! wrong type handle %d", static_cast<int>(type));
                return false;
            }
            target = Object(nullptr, type, 0, 0, false);
            return true;
        }
    }
    // This bounds every allocation below by the input: a count of 1000 for long long elements
    // needs 8000 available bytes.
    if (!need(static_cast<std::uint64_t>(count), minimumElementSize(type), "popArray"))
        return false;
    switch (type) {
    case TypeCode::BYTE:
        return readScalars<nByte>(type, count, target);
    case TypeCode::BOOLEAN:
        return readScalars<bool>(type, count, target);
    case TypeCode::SHORT:
        return readScalars<short>(type, count, target);
    case TypeCode::INTEGER:
        return readScalars<int>(type, count, target);
    case TypeCode::LONG:
        return readScalars<long long>(type, count, target);
    case TypeCode::FLOAT:
        return readScalars<float>(type, count, target);
    case TypeCode::DOUBLE:
        return readScalars<double>(type, count, target);
    case TypeCode::STRING: {
        // Strings contain no further containers whose counts would need limiting, so no bytes are
        // reserved for those still to come; each string checks its own length.
        JString* texts = MemoryManagement::allocateArray<JString>(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            if (!readString(texts[i])) {
                MemoryManagement::deallocateArray(texts);
                return false;
            }
        target.adoptArray(texts, TypeCode::STRING, 0, count);
        return true;
    }
    case TypeCode::HASHTABLE: {
        Hashtable* tables = MemoryManagement::allocateArray<Hashtable>(static_cast<std::size_t>(count));
        // Hashtables can nest, so 2 bytes for the entry count of each table not yet started are
        // kept out of reach of the counts inside the current one.
        Reservation bodies(mReserved, static_cast<std::uint64_t>(count), minimumElementSize(type));
        for (int i = 0; i < count; ++i) {
            bodies.start();
            if (!readHashtable(tables[i])) {
                MemoryManagement::deallocateArray(tables);
                return false;
            }
        }
        target.adoptArray(tables, TypeCode::HASHTABLE, 0, count);
        return true;
    }
    case TypeCode::DICTIONARY:
        return readDictionaries(count, false, target);
    case TypeCode::CUSTOM:
        return readCustoms(customType, count, false, target);
    case TypeCode::ARRAY:
    case TypeCode::OBJECT: {
        // Sub-arrays: typed arrays ('y') or object arrays ('z', the level above the elements of a
        // multi-dimensional object array).
        Object* parts = MemoryManagement::allocateArray<Object>(static_cast<std::size_t>(count));
        bool ok = true;
        {
            Reservation bodies(mReserved, static_cast<std::uint64_t>(count), minimumElementSize(type));
            for (int i = 0; i < count && ok; ++i) {
                bodies.start();
                // The sub-arrays have no type byte of their own, as the element type in the outer
                // header already names their kind. The readers are therefore called directly and
                // not through readNextObject.
                ok = type == TypeCode::ARRAY ? readTypedArray(parts[i]) : readObjectArray(parts[i]);
            }
        }
        if (ok)
            ok = joinSubArrays(parts, count, target);
        // The parts are freed on success as well as on failure; after a successful join their
        // payload pointers are null.
        MemoryManagement::deallocateArray(parts);
        return ok;
    }
    default: {
        MemoryManagement::ForeignCallScope outsideTheArena;
        NEXUS_COMMON_LOG_ERROR(
            "popArray", L"Internal deserialization error! wrong type handle %d", static_cast<int>(type));
        return false;
    }
    }
}

bool DeSerializerImplementation::readObjectArray(Object& target)
{
    DepthGuard depth(mDepth);
    if (mDepth > MAX_DEPTH)
        return refuse("popObjectArray", L"nesting too deep");
    short count = 0;
    if (!readInt16(count))
        return refuse("popObjectArray", L"count cut off");
    if (count < 0)
        return refuse("popObjectArray", L"negative count");
    // The smallest element is a null, which is just its type byte, so the count can never exceed
    // the bytes available.
    if (!need(static_cast<std::uint64_t>(count), 1, "popObjectArray"))
        return false;
    Object* elements = MemoryManagement::allocateArray<Object>(static_cast<std::size_t>(count));
    Reservation reserved(mReserved, static_cast<std::uint64_t>(count), 1);
    for (int i = 0; i < count; ++i) {
        reserved.start();
        // The type byte is read here and not by readNextObject, so that it is still known when the
        // read fails: readBody refuses an unknown type without a message, and the log line below
        // names it.
        nByte type = 0;
        if (!readByte(type)) {
            MemoryManagement::deallocateArray(elements);
            return refuse("popObjectArray", L"element cut off");
        }
        if (!readNextValue(type, elements[i])) {
            if (!TypeCode::isValueType(type) && type != TypeCode::BYTE_ARRAY && type != TypeCode::ARRAY) {
                MemoryManagement::ForeignCallScope outsideTheArena;
                NEXUS_COMMON_LOG_ERROR(
                    "popObjectArray", L"Internal deserialization error! wrong type handle %d", static_cast<int>(type));
            }
            MemoryManagement::deallocateArray(elements);
            return false;
        }
    }
    if (count == 0) {
        // An empty array has no payload.
        MemoryManagement::deallocateArray(elements);
        target.adoptArray(nullptr, TypeCode::OBJECT, 0, 0);
        return true;
    }
    target.adoptArray(elements, TypeCode::OBJECT, 0, count);
    return true;
}

JString& DeSerializerImplementation::toString(JString& retStr, bool withTypes) const
{
    // A second reader decodes the values, so that the texts can be built in a const method without
    // touching this reader's mDepth and mReserved.
    DeSerializerImplementation reader(mpData, mLength);
    reader.mPosition = mPosition;
    bool first = true;
    while (reader.getRemaining() > 0) {
        Object value;
        // A refused value ends the text; the values before it stay in retStr.
        if (!reader.readObject(value))
            break;
        if (!first)
            retStr += L", ";
        first = false;
        value.toString(retStr, withTypes);
    }
    // This is the position before the first byte. After two values have been popped, toString
    // prints from the third on, yet the next read returns the first value again.
    mPosition = -1;
    return retStr;
}

} // namespace Nexus::Common::Helpers
