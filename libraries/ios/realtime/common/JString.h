// JString: the realtime client's string of 32-bit characters (one Unicode code point each).
#pragma once

#include "libraries/ios/realtime/common/ToString.h"

#include <cstddef>

namespace Nexus::Common {

class ANSIString;
class UTF8String;

namespace Helpers {
class DeSerializerImplementation;
}

// The buffer always holds a terminating 0 character after the last one, and comes from
// MemoryManagement. Narrow C strings given to a JString are read as UTF-8.
class JString : public ToString {
public:
    using ToString::toString;

    JString();
    // Empty, with room for `capacity` characters.
    explicit JString(unsigned int capacity);
    // Null gives the empty string.
    JString(const EG_CHAR* text);
    // UTF-8 text; null gives the empty string.
    JString(const char* utf8);
    // `size` bytes of UTF-8 (0 characters inside are kept).
    static JString fromUtf8(const char* bytes, std::size_t size);
    JString(const JString& other);
    JString(JString&& other) noexcept;
    ~JString() override;

    JString& operator=(const JString& other);
    JString& operator=(JString&& other) noexcept;
    JString& operator=(const EG_CHAR* text);
    JString& operator=(const char* utf8);

    // Discards the content and gives an all-zero buffer of `capacity` characters plus terminator.
    EG_CHAR* GetBuffer(unsigned int capacity);

    // Appends `count` characters (0 characters included).
    JString& append(const EG_CHAR* text, unsigned int count);
    JString& operator+=(const JString& other);
    JString& operator+=(const EG_CHAR* text);
    JString& operator+=(const char* utf8);
    JString& operator+=(unsigned char value);
    JString& operator+=(short value);
    JString& operator+=(unsigned short value);
    JString& operator+=(int value);
    JString& operator+=(unsigned int value);
    JString& operator+=(long long value);
    JString& operator+=(float value);
    JString& operator+=(double value);
    JString& operator+=(bool value);

    template <class T> JString operator+(const T& value) const
    {
        JString result(*this);
        result += value;
        return result;
    }

    bool operator==(const JString& other) const
    {
        if (mLength != other.mLength)
            return false;
        for (unsigned int i = 0; i < mLength; ++i)
            if (mBuffer[i] != other.mBuffer[i])
                return false;
        return true;
    }
    bool operator!=(const JString& other) const { return !(*this == other); }

    unsigned int length() const { return mLength; }
    unsigned int capacity() const { return mCapacity; }
    const EG_CHAR* cstr() const { return mBuffer; }
    explicit operator const EG_CHAR*() const { return mBuffer; }
    // The index is not checked against the length (the terminator is readable at length()).
    EG_CHAR operator[](unsigned int index) const { return mBuffer[index]; }
    EG_CHAR charAt(unsigned int index) const { return mBuffer[index]; }

    // First position at or after `start`, or -1 (also when start is at or past the end).
    int indexOf(EG_CHAR character, unsigned int start = 0) const;
    int indexOf(char character, unsigned int start = 0) const;
    int indexOf(const JString& text, unsigned int start = 0) const;
    // Last position at or before `from` (default: the last character), or -1 (also when `from`
    // is at or past the end).
    int lastIndexOf(EG_CHAR character, int from = -1) const;
    int lastIndexOf(char character, int from = -1) const;

    // Characters [start, end); the two are swapped when end < start; an end beyond the length gives
    // the empty string.
    JString substring(unsigned int start, unsigned int end) const;
    JString substring(unsigned int start) const;
    // Without [start, start + count); the empty string when that range is not inside the string.
    JString removeChars(unsigned int start, unsigned int count) const;
    // Every occurrence of `from`, searched left to right without overlap, replaced by `to`.
    JString replace(const JString& from, const JString& to) const;
    // The text read as a decimal integer: leading spaces and a sign allowed, stops at the first other
    // character, 0 when there is no digit; saturates at the int range.
    int toInt() const;

    UTF8String toUTF8String() const;
    // Characters outside ASCII become '?'.
    ANSIString toANSIString() const;
    // Bytes of the UTF-8 form, without terminator.
    unsigned int utf8Size() const;

    // Appends the string enclosed in double quote characters.
    JString& toString(JString& retStr, bool withTypes = false) const override;

private:
    friend class Helpers::DeSerializerImplementation;

    // Replaces the content with `size` bytes of UTF-8: capacity `size`, as fromUtf8 gives.
    void assignUtf8(const char* bytes, std::size_t size);
    // A one-element array of allocateArray holding the string of `size` bytes of UTF-8 (capacity
    // `size`, as fromUtf8 gives), whose characters share the array's block, right behind the
    // string: one block per string instead of two. Null when memory runs out. Released with
    // deallocateArray as any other array.
    static JString* newSingleFromUtf8(const char* bytes, std::size_t size);
    // True when the characters live right behind the string in its own block (see
    // newSingleFromUtf8): they go with that block, and a move copies them.
    bool hasEmbeddedBuffer() const { return mBuffer == embeddedBuffer(); }
    const EG_CHAR* embeddedBuffer() const { return reinterpret_cast<const EG_CHAR*>(this + 1); }
    // Decodes into `buffer` (room for size + 1 characters) and takes it as the content.
    void decodeInto(EG_CHAR* buffer, const char* bytes, std::size_t size);
    // Gives up a buffer of this string's own: the embedded one is left in its block.
    void freeBuffer();
    void appendAscii(const char* text);
    void assignCharacters(const EG_CHAR* text, unsigned int count);
    void release();

    EG_CHAR* mBuffer = nullptr;
    unsigned int mCapacity = 0;
    unsigned int mLength = 0;
};

JString operator+(const EG_CHAR* left, const JString& right);

} // namespace Nexus::Common

#include "libraries/ios/realtime/common/ANSIString.h"
#include "libraries/ios/realtime/common/UTF8String.h"
