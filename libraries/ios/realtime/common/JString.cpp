#include "libraries/ios/realtime/common/JString.h"

#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "libraries/ios/realtime/common/Utf8.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>

namespace Nexus::Common {

namespace {
// The terminator shared by every string that holds no characters and has no capacity, so that
// empty and moved-from strings allocate nothing. Nothing ever writes to it.
EG_CHAR gEmptyBuffer[1] = { 0 };

EG_CHAR* newBuffer(unsigned int capacity)
{
    if (capacity == 0)
        return gEmptyBuffer;
    return MemoryManagement::allocateArray<EG_CHAR>(static_cast<std::size_t>(capacity) + 1);
}

unsigned int wideLength(const EG_CHAR* text)
{
    return text ? static_cast<unsigned int>(std::wcslen(text)) : 0;
}

// One number printed with `format` into a buffer of `Size` characters, wide enough for every
// value of its type.
template <std::size_t Size, typename Value> std::array<char, Size> formatNumber(const char* format, Value value)
{
    std::array<char, Size> text {};
    std::snprintf(text.data(), text.size(), format, value);
    return text;
}
} // namespace

JString::JString()
    : JString(0u)
{
}

JString::JString(unsigned int capacity)
    : mBuffer(newBuffer(capacity))
    , mCapacity(capacity)
{
}

JString::JString(const EG_CHAR* text)
{
    assignCharacters(text, wideLength(text));
}

JString::JString(const char* utf8)
    : JString(fromUtf8(utf8, utf8 ? std::strlen(utf8) : 0))
{
}

JString JString::fromUtf8(const char* bytes, std::size_t size)
{
    JString text;
    text.assignUtf8(bytes, size);
    return text;
}

void JString::assignUtf8(const char* bytes, std::size_t size)
{
    release();
    mBuffer = newBuffer(0);
    if (!size)
        return;
    // A UTF-8 text has at most as many characters as bytes.
    decodeInto(MemoryManagement::Internal::allocateArrayForOverwrite<EG_CHAR>(size + 1), bytes, size);
}

void JString::decodeInto(EG_CHAR* buffer, const char* bytes, std::size_t size)
{
    // Decoding writes the characters; the terminator and the rest of the capacity are zero, as
    // in every other buffer.
    const std::size_t length = Helpers::Utf8::decode(bytes, size, buffer);
    buffer[length] = 0;
    if (length < size)
        std::fill(buffer + length + 1, buffer + size + 1, EG_CHAR { 0 });
    mBuffer = buffer;
    mCapacity = static_cast<unsigned int>(size);
    mLength = static_cast<unsigned int>(length);
}

JString* JString::newSingleFromUtf8(const char* bytes, std::size_t size)
{
    namespace Memory = MemoryManagement;
    if (!size)
        return Memory::allocateArray<JString>(1);
    static_assert(sizeof(JString) % alignof(EG_CHAR) == 0);
    void* block
        = Memory::allocateBlock(Memory::Internal::ARRAY_COUNT_SIZE + sizeof(JString) + (size + 1) * sizeof(EG_CHAR));
    if (!block)
        return nullptr;
    auto* text = reinterpret_cast<JString*>(static_cast<unsigned char*>(block) + Memory::Internal::ARRAY_COUNT_SIZE);
    Memory::Internal::arrayCountRef(text) = 1;
    new (text) JString();
    text->decodeInto(reinterpret_cast<EG_CHAR*>(text + 1), bytes, size);
    return text;
}

JString::JString(const JString& other)
    : ToString(other)
{
    assignCharacters(other.mBuffer, other.mLength);
}

JString::JString(JString&& other) noexcept
    : ToString(other)
    , mBuffer(other.mBuffer)
    , mCapacity(other.mCapacity)
    , mLength(other.mLength)
{
    if (other.hasEmbeddedBuffer()) {
        // The characters stay with the other string's block: copy them.
        mBuffer = newBuffer(0);
        assignCharacters(other.mBuffer, other.mLength);
    }
    other.mBuffer = nullptr;
    other.mCapacity = 0;
    other.mLength = 0;
    other.mBuffer = newBuffer(0);
}

JString::~JString()
{
    release();
}

void JString::freeBuffer()
{
    if (mBuffer != gEmptyBuffer && !hasEmbeddedBuffer())
        MemoryManagement::deallocateArray(mBuffer);
}

void JString::release()
{
    freeBuffer();
    mBuffer = nullptr;
    mCapacity = 0;
    mLength = 0;
}

void JString::assignCharacters(const EG_CHAR* text, unsigned int count)
{
    EG_CHAR* buffer = newBuffer(count);
    if (count)
        std::memcpy(buffer, text, count * sizeof(EG_CHAR));
    release();
    mBuffer = buffer;
    mCapacity = count;
    mLength = count;
}

JString& JString::operator=(const JString& other)
{
    if (this != &other)
        assignCharacters(other.mBuffer, other.mLength);
    return *this;
}

JString& JString::operator=(JString&& other) noexcept
{
    if (this != &other && other.hasEmbeddedBuffer()) {
        // The characters stay with the other string's block: copy them.
        assignCharacters(other.mBuffer, other.mLength);
        other.release();
        other.mBuffer = newBuffer(0);
    } else if (this != &other) {
        release();
        mBuffer = other.mBuffer;
        mCapacity = other.mCapacity;
        mLength = other.mLength;
        other.mBuffer = newBuffer(0);
        other.mCapacity = 0;
        other.mLength = 0;
    }
    return *this;
}

JString& JString::operator=(const EG_CHAR* text)
{
    if (text != mBuffer)
        assignCharacters(text, wideLength(text));
    return *this;
}

JString& JString::operator=(const char* utf8)
{
    JString decoded(utf8);
    *this = std::move(decoded);
    return *this;
}

EG_CHAR* JString::GetBuffer(unsigned int capacity)
{
    release();
    mBuffer = MemoryManagement::allocateArray<EG_CHAR>(static_cast<std::size_t>(capacity) + 1);
    mCapacity = capacity;
    return mBuffer;
}

JString& JString::append(const EG_CHAR* text, unsigned int count)
{
    if (!count)
        return *this;
    if (text >= mBuffer && text <= mBuffer + mLength) {
        // The text lies in this string's own buffer, which may move.
        JString copy(count);
        copy.append(text, count);
        return append(copy.mBuffer, count);
    }
    const unsigned int newLength = mLength + count;
    if (mCapacity < newLength) {
        // Grow by at least half the current capacity, so that building a long text by appending
        // stays linear.
        const unsigned int capacity = newLength > mCapacity + mCapacity / 2 ? newLength : mCapacity + mCapacity / 2;
        EG_CHAR* buffer = newBuffer(capacity);
        std::memcpy(buffer, mBuffer, mLength * sizeof(EG_CHAR));
        freeBuffer();
        mBuffer = buffer;
        mCapacity = capacity;
    }
    std::memcpy(mBuffer + mLength, text, count * sizeof(EG_CHAR));
    mLength = newLength;
    mBuffer[mLength] = 0;
    return *this;
}

void JString::appendAscii(const char* text)
{
    EG_CHAR wide[320];
    unsigned int count = 0;
    for (; text[count] && count < 319; ++count)
        wide[count] = static_cast<unsigned char>(text[count]);
    append(wide, count);
}

JString& JString::operator+=(const JString& other)
{
    return append(other.mBuffer, other.mLength);
}

JString& JString::operator+=(const EG_CHAR* text)
{
    return append(text, wideLength(text));
}

JString& JString::operator+=(const char* utf8)
{
    return *this += JString(utf8);
}

JString& JString::operator+=(unsigned char value)
{
    appendAscii(formatNumber<4>("%hhu", value).data());
    return *this;
}

JString& JString::operator+=(short value)
{
    appendAscii(formatNumber<7>("%hd", value).data());
    return *this;
}

JString& JString::operator+=(unsigned short value)
{
    appendAscii(formatNumber<6>("%hu", value).data());
    return *this;
}

JString& JString::operator+=(int value)
{
    appendAscii(formatNumber<12>("%d", value).data());
    return *this;
}

JString& JString::operator+=(unsigned int value)
{
    appendAscii(formatNumber<11>("%u", value).data());
    return *this;
}

JString& JString::operator+=(long long value)
{
    appendAscii(formatNumber<21>("%lld", value).data());
    return *this;
}

JString& JString::operator+=(float value)
{
    appendAscii(formatNumber<48>("%f", static_cast<double>(value)).data());
    return *this;
}

JString& JString::operator+=(double value)
{
    appendAscii(formatNumber<318>("%f", value).data());
    return *this;
}

JString& JString::operator+=(bool value)
{
    appendAscii(value ? "true" : "false");
    return *this;
}

int JString::indexOf(EG_CHAR character, unsigned int start) const
{
    for (unsigned int i = start; i < mLength; ++i)
        if (mBuffer[i] == character)
            return static_cast<int>(i);
    return -1;
}

int JString::indexOf(char character, unsigned int start) const
{
    return indexOf(static_cast<EG_CHAR>(static_cast<unsigned char>(character)), start);
}

int JString::indexOf(const JString& text, unsigned int start) const
{
    if (start >= mLength || text.mLength > mLength - start)
        return -1;
    for (unsigned int i = start; i + text.mLength <= mLength; ++i)
        if (std::wmemcmp(mBuffer + i, text.mBuffer, text.mLength) == 0)
            return static_cast<int>(i);
    return -1;
}

int JString::lastIndexOf(EG_CHAR character, int from) const
{
    if (from < 0)
        from = static_cast<int>(mLength) - 1;
    if (from < 0 || static_cast<unsigned int>(from) >= mLength)
        return -1;
    for (int i = from; i >= 0; --i)
        if (mBuffer[i] == character)
            return i;
    return -1;
}

int JString::lastIndexOf(char character, int from) const
{
    return lastIndexOf(static_cast<EG_CHAR>(static_cast<unsigned char>(character)), from);
}

JString JString::substring(unsigned int start, unsigned int end) const
{
    if (end < start) {
        const unsigned int swapped = start;
        start = end;
        end = swapped;
    }
    if (end > mLength)
        return JString();
    JString result(end - start);
    result.append(mBuffer + start, end - start);
    return result;
}

JString JString::substring(unsigned int start) const
{
    if (start > mLength)
        return JString();
    return substring(start, mLength);
}

JString JString::removeChars(unsigned int start, unsigned int count) const
{
    if (start > mLength || count > mLength - start)
        return JString();
    JString result(mLength - count);
    result.append(mBuffer, start);
    result.append(mBuffer + start + count, mLength - start - count);
    return result;
}

JString JString::replace(const JString& from, const JString& to) const
{
    if (from.mLength == 0)
        return *this;
    JString result;
    unsigned int position = 0;
    for (int found = indexOf(from, 0); found >= 0; found = indexOf(from, position)) {
        result.append(mBuffer + position, static_cast<unsigned int>(found) - position);
        result += to;
        position = static_cast<unsigned int>(found) + from.mLength;
    }
    result.append(mBuffer + position, mLength - position);
    return result;
}

int JString::toInt() const
{
    unsigned int i = 0;
    while (i < mLength && (mBuffer[i] == L' ' || (mBuffer[i] >= L'\t' && mBuffer[i] <= L'\r')))
        ++i;
    bool negative = false;
    if (i < mLength && (mBuffer[i] == L'-' || mBuffer[i] == L'+'))
        negative = mBuffer[i++] == L'-';
    long long value = 0;
    for (; i < mLength && mBuffer[i] >= L'0' && mBuffer[i] <= L'9'; ++i) {
        value = value * 10 + (mBuffer[i] - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

UTF8String JString::toUTF8String() const
{
    return UTF8String(*this);
}

ANSIString JString::toANSIString() const
{
    return ANSIString(*this);
}

unsigned int JString::utf8Size() const
{
    return static_cast<unsigned int>(Helpers::Utf8::encodedSize(mBuffer, mLength));
}

JString& JString::toString(JString& retStr, bool) const
{
    retStr += L"\"";
    retStr += *this;
    retStr += L"\"";
    return retStr;
}

JString operator+(const EG_CHAR* left, const JString& right)
{
    JString result(left);
    result += right;
    return result;
}

} // namespace Nexus::Common
