// Helpers::DeSerializerImplementation: reads BinaryV16 values (see SerializerImplementation.h) back
// into Objects from a buffer of bytes that came from a remote peer.
//
// Every read is bounded by the buffer's length. Every count and length is checked, before anything
// is allocated, against the bytes that remain (each element needs at least its smallest encoding)
// less those that the later elements of the enclosing containers still need, so that what a read
// allocates stays proportional to its input however containers nest. Negative counts are refused,
// containers nest at most MAX_DEPTH deep, sub-arrays of one array must agree in type and counts,
// custom type code 255 is refused, and a type byte that names no type is refused. Each refusal
// logs one line to the common logger and makes the read return false with a null target; the
// position then lies somewhere inside the refused value. A custom value of an unregistered type is
// skipped (its bytes are consumed, so the following values stay aligned) and read as null.
#pragma once

#include "libraries/ios/realtime/common/Object.h"

#include <cstddef>
#include <cstdint>

namespace Nexus::Common {

class DictionaryBase;
class Hashtable;

namespace Helpers {

class DeSerializerImplementation : public Base {
public:
    using ToString::toString;

    static constexpr int MAX_DEPTH = 32;

    // Reads `length` bytes at `data` (not owned; must outlive the reader).
    DeSerializerImplementation(const nByte* data, int length);

    // Reads a type byte, then the body of that type. False (without a log line) when the type byte
    // names no type; the byte counts as read.
    bool readObject(Object& target);
    // Reads the body of a value whose type byte is already known.
    bool readValue(nByte type, Object& target);

    // The next 1, 2, 4, 8, 4, 8 or 1 bytes, most significant first; false at the end of the buffer.
    bool readByte(nByte& value)
    {
        const nByte* bytes = nullptr;
        if (!take(1, bytes))
            return false;
        value = bytes[0];
        return true;
    }
    bool readInt16(short& value)
    {
        const nByte* bytes = nullptr;
        if (!take(2, bytes))
            return false;
        value = static_cast<short>(static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]));
        return true;
    }
    bool readInt32(int& value)
    {
        const nByte* bytes = nullptr;
        if (!take(4, bytes))
            return false;
        const std::uint32_t bits = (std::uint32_t { bytes[0] } << 24) | (std::uint32_t { bytes[1] } << 16)
            | (std::uint32_t { bytes[2] } << 8) | bytes[3];
        value = static_cast<int>(bits);
        return true;
    }
    bool readInt64(long long& value)
    {
        const nByte* bytes = nullptr;
        if (!take(8, bytes))
            return false;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | bytes[i];
        value = static_cast<long long>(bits);
        return true;
    }
    bool readFloat(float& value);
    bool readDouble(double& value);
    // True when the byte is not 0.
    bool readBoolean(bool& value);

    // Index of the last byte read; -1 before the first read.
    int getPosition() const { return mPosition; }
    void setPosition(int position) { mPosition = position; }
    // Bytes after the position; 0 when the position was set outside the buffer (-1 to length - 1),
    // so that no read leaves it.
    int getRemaining() const { return mPosition < -1 || mPosition >= mLength ? 0 : mLength - (mPosition + 1); }
    int getLength() const { return mLength; }

    // Reads every value from the position to the end and joins their texts with ", "; then the
    // position is back at -1.
    JString& toString(JString& retStr, bool withTypes = false) const override;

private:
    // readObject and readValue inside a value being read (the outermost read holds the batch).
    bool readNextObject(Object& target);
    bool readNextValue(nByte type, Object& target);
    bool readBody(nByte type, Object& target);
    // The next `count` bytes, or false (nothing consumed) when fewer remain.
    bool take(std::size_t count, const nByte*& bytes)
    {
        if (count > static_cast<std::size_t>(getRemaining()))
            return false;
        bytes = mpData + mPosition + 1;
        mPosition += static_cast<int>(count);
        return true;
    }
    bool refuse(const char* function, const EG_CHAR* reason);
    bool need(std::uint64_t count, std::uint64_t bytesEach, const char* function);

    // The 16-bit length and the UTF-8 bytes of a string body (pointing into the buffer).
    bool readUtf8(const char*& bytes, std::size_t& size);
    bool readString(JString& text);
    bool readHashtable(Hashtable& table);
    bool readTypeDescription(DictionaryBase& prototype);
    bool readDictionaryBody(DictionaryBase& dictionary);
    bool readDictionaries(int count, bool single, Object& target);
    bool readCustoms(nByte customType, int count, bool single, Object& target);
    bool readByteArray(Object& target);
    bool readTypedArray(Object& target);
    bool readObjectArray(Object& target);
    template <class T> bool readScalars(nByte type, int count, Object& target);
    bool joinSubArrays(Object* parts, int count, Object& target);

    const nByte* mpData;
    int mLength;
    mutable int mPosition = -1;
    int mDepth = 0;
    // Bytes that the elements not yet started of the containers being read still need at least.
    // A count is checked against the bytes left minus these, so that containers nested inside
    // each other cannot each claim the same bytes and allocate for them.
    std::uint64_t mReserved = 0;
};

} // namespace Helpers
} // namespace Nexus::Common
