/*
 * Encodes Objects into a growing byte buffer, in big-endian order and with type codes. Each value
 * is walked twice by the same Encoder template: the counting pass measures it and rejects what
 * cannot be written, then the buffer is extended once, and the writing pass fills it. Because both
 * passes run the same code, they agree on the size as long as the value does not change between
 * them. The buffer's size moves forward only after a complete write, so a failed value leaves the
 * earlier content intact. The write() overloads append bare numbers to the same buffer, without
 * type codes.
 */
#include "libraries/ios/realtime/common/SerializerImplementation.h"

#include "libraries/ios/realtime/common/CustomTypeBase.h"
#include "libraries/ios/realtime/common/DictionaryBase.h"
#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "libraries/ios/realtime/common/Utf8.h"

#include <bit>
#include <climits>
#include <cstring>

namespace Nexus::Common::Helpers {

namespace {
// The largest count or byte length that a signed 16-bit prefix can hold. Only one-dimensional byte
// arrays use a 32-bit count and escape this limit.
constexpr int MAX_COUNT = 32767;

// One pass over a value: with Writing false it only counts the bytes (and checks that the value
// can be written), with Writing true it writes them into [cursor, end).
template <bool Writing> class Encoder {
public:
    Encoder(nByte* cursor, nByte* end)
        : mCursor(cursor)
        , mEnd(end)
    {
    }

    // Meaningful after a counting pass only, since the writing pass advances the cursor and leaves
    // mSize at 0; cursor() is its counterpart for writing.
    std::size_t size() const { return mSize; }
    nByte* cursor() const { return mCursor; }

    // Writes one complete value and returns false as soon as a part cannot be written. Null is a
    // single code byte even when setType is false. Arrays other than byte arrays also keep their
    // leading marker regardless of setType.
    bool value(const Object& object, bool setType)
    {
        const nByte type = object.getType();
        if (type == TypeCode::EG_NULL)
            return byte(TypeCode::EG_NULL);
        if (object.getDimensions() == 0) {
            const void* data = object.getData();
            if (!data)
                return false;
            if (type == TypeCode::OBJECT)
                return value(*static_cast<const Object*>(data), setType); // a wrapped value writes as itself
            if (setType && !byte(type))
                return false;
            // A custom value keeps its code also where the type byte is left out: the reader needs it.
            if (type == TypeCode::CUSTOM && !byte(object.getCustomType()))
                return false;
            return body(type, object.getCustomType(), data);
        }
        if (type == TypeCode::BYTE && object.getDimensions() == 1) {
            if (setType && !byte(TypeCode::BYTE_ARRAY))
                return false;
            const int count = object.getElementCount();
            // The count takes four bytes and the elements follow as one block. An empty array has
            // null data, which raw() accepts for a count of 0.
            return int32(count) && raw(object.getData(), static_cast<std::size_t>(count));
        }
        const bool objectArray = type == TypeCode::OBJECT;
        // A one-dimensional Object array is announced by the OBJECT code, which already tells the
        // element type. Other arrays start with ARRAY and name their element type later, in
        // level().
        if (!byte(objectArray && object.getDimensions() == 1 ? TypeCode::OBJECT : TypeCode::ARRAY))
            return false;
        return level(object, object.getData(), 0);
    }

private:
    // Writes the count of one dimension, then either the children or the elements. An int array
    // with sizes {2, 3} becomes ARRAY, count 2, ARRAY, then for each of the two rows count 3, the
    // INTEGER code and 12 bytes of elements: 1 + 2 + 1 + 2 * 15 = 34 bytes.
    bool level(const Object& object, const void* data, unsigned int depth)
    {
        const unsigned int dimensions = object.getDimensions();
        // For one dimension the full count is read, because getSizes() holds just its low 16 bits
        // and would hide a count that is too large from the check below.
        const int count = dimensions == 1 ? object.getElementCount() : object.getSizes()[depth];
        if (count < 0 || count > MAX_COUNT || (count > 0 && !data) || !int16(count))
            return false;
        const nByte type = object.getType();
        if (depth + 1 < dimensions) {
            // The marker describes the next level and is written once, ahead of all the children.
            // It becomes OBJECT only when that next level is the last one and holds Objects.
            const nByte marker
                = (type == TypeCode::OBJECT && depth + 2 == dimensions) ? TypeCode::OBJECT : TypeCode::ARRAY;
            if (!byte(marker))
                return false;
            const void* const* children = static_cast<const void* const*>(data);
            for (int i = 0; i < count; ++i)
                if (!level(object, children[i], depth + 1))
                    return false;
            return true;
        }
        // The element code is left out for Objects, since the marker before this level has named
        // them and each element carries its own type byte.
        if (type != TypeCode::OBJECT && !byte(type))
            return false;
        if (type == TypeCode::CUSTOM && !byte(object.getCustomType()))
            return false;
        // An empty array ends after its count and element codes. Returning here also matters
        // because its data may be null, and the dictionary branch reads elements[0].
        if (count == 0)
            return true;
        switch (type) {
        case TypeCode::OBJECT: {
            const auto* elements = static_cast<const Object*>(data);
            for (int i = 0; i < count; ++i)
                if (!value(elements[i], true))
                    return false;
            return true;
        }
        case TypeCode::DICTIONARY: {
            const auto* elements = static_cast<const DictionaryBase*>(data);
            if (!typeDescription(elements[0]))
                return false;
            for (int i = 0; i < count; ++i) {
                // One description is written for the whole array, so every element must share it.
                if (i && !sameDescription(elements[0], elements[i]))
                    return false;
                if (!dictionaryBody(elements[i]))
                    return false;
            }
            return true;
        }
        case TypeCode::CUSTOM: {
            const std::size_t stride = CustomTypeBase::sizeOf(object.getCustomType());
            // Without a stride the elements cannot be told apart: each index would address the
            // first one.
            if (!stride)
                return false;
            for (int i = 0; i < count; ++i)
                if (!customBody(object.getCustomType(), static_cast<const unsigned char*>(data) + i * stride))
                    return false;
            return true;
        }
        default: {
            // Fixed-width scalars are stepped through by their byte width. Strings and tables have
            // no such width and step by the size of their C++ class, so they are picked out before
            // the width is tested.
            const int width = SerializerImplementation::getTypeSize(type);
            for (int i = 0; i < count; ++i) {
                const void* element = nullptr;
                switch (type) {
                case TypeCode::STRING:
                    element = static_cast<const JString*>(data) + i;
                    break;
                case TypeCode::HASHTABLE:
                    element = static_cast<const Hashtable*>(data) + i;
                    break;
                default:
                    if (!width)
                        return false;
                    element = static_cast<const unsigned char*>(data)
                        + static_cast<std::size_t>(i) * static_cast<std::size_t>(width);
                    break;
                }
                if (!body(type, 0, element))
                    return false;
            }
            return true;
        }
        }
    }

    // Writes the content of a single value without its type byte, which the caller has written or
    // deliberately left out. `element` must point at an object of the C++ type that belongs to
    // `type`.
    bool body(nByte type, nByte customType, const void* element)
    {
        switch (type) {
        case TypeCode::BYTE:
            return byte(*static_cast<const nByte*>(element));
        case TypeCode::BOOLEAN:
            return byte((*static_cast<const unsigned char*>(element) & 1u) ? 1 : 0);
        case TypeCode::SHORT:
            return int16(*static_cast<const short*>(element));
        case TypeCode::INTEGER:
            return int32(*static_cast<const int*>(element));
        case TypeCode::LONG:
            return int64(static_cast<std::uint64_t>(*static_cast<const long long*>(element)));
        case TypeCode::FLOAT:
            // The bit pattern is sent, not a converted number: 1.0f goes out as 3F 80 00 00. A
            // plain cast to int would drop the fraction.
            return int32(static_cast<int>(std::bit_cast<std::uint32_t>(*static_cast<const float*>(element))));
        case TypeCode::DOUBLE:
            return int64(std::bit_cast<std::uint64_t>(*static_cast<const double*>(element)));
        case TypeCode::STRING:
            return string(*static_cast<const JString*>(element));
        case TypeCode::HASHTABLE:
            return hashtable(*static_cast<const Hashtable*>(element));
        case TypeCode::DICTIONARY: {
            const auto& dictionary = *static_cast<const DictionaryBase*>(element);
            return typeDescription(dictionary) && dictionaryBody(dictionary);
        }
        case TypeCode::CUSTOM:
            return customBody(customType, element);
        default:
            return false;
        }
    }

    bool string(const JString& text)
    {
        // The prefix counts UTF-8 bytes, not characters. A text of 20000 characters that take two
        // bytes each needs 40000 bytes and is refused, although its character count would fit.
        const std::size_t bytes = Utf8::encodedSize(text.cstr(), text.length());
        if (bytes > MAX_COUNT || !int16(static_cast<int>(bytes)))
            return false;
        if constexpr (Writing) {
            if (!room(bytes))
                return false;
            Utf8::encode(text.cstr(), text.length(), reinterpret_cast<char*>(mCursor));
            mCursor += bytes;
        } else
            mSize += bytes;
        return true;
    }

    // Writes the number of entries, then each key followed by its value, both with type bytes
    // because a table may mix types. Keys and values are paired by index.
    bool hashtable(const Hashtable& table)
    {
        const unsigned int count = table.getSize();
        if (count > MAX_COUNT || !int16(static_cast<int>(count)))
            return false;
        for (unsigned int i = 0; i < count; ++i)
            if (!value(table.getKeys()[i], true) || !value(table.getValueAt(i), true))
                return false;
        return true;
    }

    // Looks up the key type, value type and value dimensions that a dictionary declares at one
    // nesting level. It returns false past the last declared level, and a dictionary without a
    // description has level 0 only.
    static bool describedLevel(const DictionaryBase& dictionary, unsigned int level, nByte& keyType, nByte& valueType,
        unsigned int& dimensions)
    {
        const DictionaryBase::TypeInfo* info = dictionary.getTypeInfo();
        if (!info) {
            // Without a description the dictionary holds keys and values of any type.
            keyType = TypeCode::OBJECT;
            valueType = TypeCode::OBJECT;
            dimensions = 0;
            return level == 0;
        }
        if (level >= info->getLevelCount())
            return false;
        keyType = info->getKeyTypes()[level];
        valueType = info->getValueTypes()[level];
        dimensions = info->getValueDimensions()[level];
        return true;
    }

    static bool sameDescription(const DictionaryBase& left, const DictionaryBase& right)
    {
        const DictionaryBase::TypeInfo* a = left.getTypeInfo();
        const DictionaryBase::TypeInfo* b = right.getTypeInfo();
        if (!a || !b)
            return !a && !b;
        return *a == *b;
    }

    // Writes the declared types, going one level deeper while the value type is itself a
    // dictionary. String keys leading to dictionaries with int keys and one-dimensional short
    // arrays give STRING, DICTIONARY, INTEGER, ARRAY, SHORT. A key or plain value of type OBJECT
    // is written as 0, meaning that each entry names its own type.
    bool typeDescription(const DictionaryBase& dictionary)
    {
        for (unsigned int level = 0;; ++level) {
            nByte keyType = 0;
            nByte valueType = 0;
            unsigned int dimensions = 0;
            if (!describedLevel(dictionary, level, keyType, valueType, dimensions))
                return false;
            if (keyType == TypeCode::EG_NULL || !TypeCode::isValueType(keyType) || !TypeCode::isValueType(valueType))
                return false;
            if (!byte(keyType == TypeCode::OBJECT ? 0 : keyType))
                return false;
            if (valueType == TypeCode::OBJECT) {
                if (!byte(dimensions ? TypeCode::OBJECT : 0))
                    return false;
            } else {
                for (unsigned int i = 0; i < dimensions; ++i)
                    if (!byte(TypeCode::ARRAY))
                        return false;
                if (!byte(valueType))
                    return false;
            }
            if (valueType != TypeCode::DICTIONARY)
                return true;
            // Puts a bound on the nesting: a description that still names a dictionary at level 65
            // is refused.
            if (level > 64)
                return false;
        }
    }

    // Writes the entry count and the entries, checked against the types declared at level 0. The
    // description itself is not written here, which lets an array of dictionaries send it once for
    // all its elements.
    bool dictionaryBody(const DictionaryBase& dictionary)
    {
        nByte keyType = 0;
        nByte valueType = 0;
        unsigned int dimensions = 0;
        if (!describedLevel(dictionary, 0, keyType, valueType, dimensions))
            return false;
        const Hashtable& table = dictionary.getHashtable();
        const unsigned int count = table.getSize();
        if (count > MAX_COUNT || !int16(static_cast<int>(count)))
            return false;
        for (unsigned int i = 0; i < count; ++i) {
            const Object& key = table.getKeys()[i];
            const Object& entry = table.getValueAt(i);
            if (keyType == TypeCode::OBJECT) {
                if (!value(key, true))
                    return false;
            } else if (key.getType() != keyType || key.getDimensions() != 0 || !value(key, false))
                return false;

            if (valueType == TypeCode::OBJECT && dimensions == 0) {
                if (!value(entry, true))
                    return false;
            } else if (entry.getType() == TypeCode::EG_NULL) {
                if (!byte(TypeCode::EG_NULL))
                    return false;
            } else if ((valueType != TypeCode::OBJECT && entry.getType() != valueType)
                || entry.getDimensions() != dimensions)
                return false;
            // Arrays keep their marker ('x', 'y' or 'z'), so the reader sees their shape.
            else if (!value(entry, dimensions != 0))
                return false;
        }
        return true;
    }

    bool customBody(nByte customType, const void* element)
    {
        // Serializing into an empty span yields just the length, which is needed first because the
        // prefix precedes the content.
        const int length = CustomTypeBase::serialize(element, {}, customType);
        if (length < 0 || length > MAX_COUNT || !int16(length))
            return false;
        if constexpr (Writing) {
            if (!room(static_cast<std::size_t>(length)))
                return false;
            const int written = CustomTypeBase::serialize(
                element, std::span<nByte>(mCursor, static_cast<std::size_t>(length)), customType);
            // The prefix and the room in the buffer were fixed from the measured length, so a
            // custom type must produce the same number of bytes on each call. A different result
            // fails the whole value.
            if (written != length)
                return false;
            mCursor += length;
        } else
            mSize += static_cast<std::size_t>(length);
        return true;
    }

    // Used by the writing pass alone; a counting Encoder has null for both pointers.
    bool room(std::size_t bytes) const { return static_cast<std::size_t>(mEnd - mCursor) >= bytes; }

    bool byte(nByte value) { return put(&value, 1); }
    // Sends the high byte first: 300 becomes 01 2C. Only the low 16 bits are kept, so callers
    // check the range of counts and lengths beforehand.
    bool int16(int value)
    {
        const auto bits = static_cast<std::uint16_t>(value);
        const nByte bytes[2] = { static_cast<nByte>(bits >> 8), static_cast<nByte>(bits) };
        return put(bytes, 2);
    }
    bool int32(int value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        const nByte bytes[4] = { static_cast<nByte>(bits >> 24), static_cast<nByte>(bits >> 16),
            static_cast<nByte>(bits >> 8), static_cast<nByte>(bits) };
        return put(bytes, 4);
    }
    bool int64(std::uint64_t bits)
    {
        nByte bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<nByte>(bits >> (56 - 8 * i));
        return put(bytes, 8);
    }
    bool raw(const void* data, std::size_t count)
    {
        if (count == 0)
            return true;
        if (!data)
            return false;
        return put(data, count);
    }
    // Fixed-size fields and byte blocks end up here, while strings and custom values advance the
    // cursor or the size themselves. Both ways must count exactly what they write, or the two
    // passes drift apart.
    bool put(const void* data, std::size_t count)
    {
        if constexpr (Writing) {
            if (!room(count))
                return false;
            std::memcpy(mCursor, data, count);
            mCursor += count;
        } else
            mSize += count;
        return true;
    }

    nByte* mCursor;
    nByte* mEnd;
    std::size_t mSize = 0;
};
} // namespace

SerializerImplementation::SerializerImplementation() = default;

SerializerImplementation::~SerializerImplementation()
{
    MemoryManagement::deallocateArray(mpData);
}

bool SerializerImplementation::serialize(const Object& value, bool setType)
{
    Encoder<false> counter(nullptr, nullptr);
    if (!counter.value(value, setType))
        return false;
    if (!extendInternalBuffer(counter.size()))
        return false;
    // The writer is created after the buffer has been extended, because the extension may move
    // mpData. It starts at mSize, behind the values already stored.
    Encoder<true> writer(mpData + mSize, mpData + mCapacity);
    if (!writer.value(value, setType))
        return false;
    // Commits the value. If the writer fails before this, its partial bytes lie beyond mSize and
    // the next write covers them.
    mSize = static_cast<int>(writer.cursor() - mpData);
    return true;
}

// Makes room for n more bytes behind mSize, and returns false with the buffer and its capacity
// unchanged if that is impossible.
bool SerializerImplementation::extendInternalBuffer(std::size_t n)
{
    if (static_cast<std::size_t>(mCapacity - mSize) >= n)
        return true;
    // Keeps the growth at or below 2^30, so the sum below can be checked against INT_MAX, the
    // limit of the int fields for size and capacity.
    if (n > static_cast<std::size_t>(INT_MAX) / 2)
        return false;
    // The smallest power of two greater than n: 5 gives 8, and 8 gives 16. It is added to the old
    // capacity, so the new space alone already holds n bytes.
    const std::size_t growth = std::size_t { 1 } << std::bit_width(n);
    if (static_cast<std::size_t>(mCapacity) + growth > static_cast<std::size_t>(INT_MAX))
        return false;
    const auto capacity = static_cast<std::size_t>(mCapacity) + growth;
    nByte* data = MemoryManagement::reallocateArray(mpData, capacity);
    if (!data)
        return false;
    mpData = data;
    mCapacity = static_cast<int>(capacity);
    return true;
}

// The write() overloads return nothing: when the buffer cannot grow, the value is skipped entirely
// and the size stays the same.
void SerializerImplementation::write(nByte value)
{
    if (extendInternalBuffer(1))
        mpData[mSize++] = value;
}

void SerializerImplementation::write(char value)
{
    write(static_cast<nByte>(value));
}

void SerializerImplementation::write(bool value)
{
    write(static_cast<nByte>(value ? 1 : 0));
}

void SerializerImplementation::write(short value)
{
    if (!extendInternalBuffer(2))
        return;
    // Shifting an unsigned copy keeps the sign out of the result. For -2 the bytes are FF and FE.
    const auto bits = static_cast<std::uint16_t>(value);
    mpData[mSize++] = static_cast<nByte>(bits >> 8);
    mpData[mSize++] = static_cast<nByte>(bits);
}

void SerializerImplementation::write(int value)
{
    if (!extendInternalBuffer(4))
        return;
    const auto bits = static_cast<std::uint32_t>(value);
    // The shift has to be signed, since the loop ends when it drops from 0 to -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        mpData[mSize++] = static_cast<nByte>(bits >> shift);
}

void SerializerImplementation::write(long long value)
{
    if (!extendInternalBuffer(8))
        return;
    const auto bits = static_cast<std::uint64_t>(value);
    for (int shift = 56; shift >= 0; shift -= 8)
        mpData[mSize++] = static_cast<nByte>(bits >> shift);
}

void SerializerImplementation::write(float value)
{
    // Passes the bits on as an int, so the byte order comes from that overload and the value is
    // not rounded.
    write(static_cast<int>(std::bit_cast<std::uint32_t>(value)));
}

void SerializerImplementation::write(double value)
{
    write(static_cast<long long>(std::bit_cast<std::uint64_t>(value)));
}

int SerializerImplementation::getTypeSize(nByte type)
{
    return TypeCode::scalarSize(type);
}

JString& SerializerImplementation::toString(JString& retStr, bool withTypes) const
{
    // Borrows the text form of a byte array. The bytes are copied, because an adopting Object
    // would free mpData, still owned by this serializer, when it goes out of scope. An empty
    // buffer prints as an empty array.
    Object bytes(mpData, TypeCode::BYTE, 0, mSize, true);
    return bytes.toString(retStr, withTypes);
}

} // namespace Nexus::Common::Helpers
