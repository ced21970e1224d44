// Object: the realtime client's dynamically typed value (scalar, string, table, custom or array).
//
// An Object carries a type code (Types.h), a custom type code for 'c', a number of dimensions with
// one element count per dimension, and the payload:
// - a single 'b', 'o', 'k', 'i', 'l', 'f' or 'd' lives in an 8-byte inline payload;
// - a single 's', 'h', 'D', 'c' or 'z' is an array of one element;
// - a one-dimensional array is one element array; an n-dimensional array is a tree of pointer
//   arrays (one pointer per element of the first dimension, each to an (n-1)-dimensional array)
//   down to element arrays. Every sub-array at one depth has the same count.
// Every payload array comes from MemoryManagement::allocateArray (custom elements from their
// registered factory) and is owned by the Object. An empty array has no payload.
//
// Counts: a one-dimensional byte array keeps a full 32-bit count; every other count is a 16-bit
// value, so other arrays hold at most 32767 elements per dimension. A construction that breaks the
// rules (unknown type code, negative or oversized count, null data with a count) gives the null value.
#pragma once

#include "libraries/ios/realtime/common/ToString.h"

#include <cstdint>
#include <cstring>

namespace Nexus::Common {

namespace Helpers {
class DeSerializerImplementation;
}

class Object : public Base {
public:
    using ToString::toString;

    // The null value ('*').
    Object() = default;
    // A single value. With makeCopy false a 's', 'h', 'D', 'c' or 'z' payload is adopted (it must
    // be a one-element array from MemoryManagement::allocateArray or the custom factory); scalars are
    // always copied.
    Object(const void* data, nByte type, nByte customType, bool makeCopy);
    // A one-dimensional array of `size` elements; with makeCopy false the element array is adopted.
    Object(const void* data, nByte type, nByte customType, int size, bool makeCopy);
    // An array of any number of dimensions with one count per dimension; with makeCopy false the
    // whole pointer tree is adopted.
    Object(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes, bool makeCopy);
    Object(const Object& other);
    Object(Object&& other) noexcept
        : Base(other)
    {
        takeOver(other);
    }
    ~Object() override
    {
        if (mpData || mpSizes)
            releasePayload();
    }

    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept
    {
        if (this != &other) {
            if (mpData || mpSizes)
                releasePayload();
            takeOver(other);
        }
        return *this;
    }
    // Releases the current payload and deep-copies `other`.
    virtual Object& assign(const Object& other);

    // Same type, custom type, dimensions, counts and elements ('f'/'d' compared as floating point).
    // Two values without payload (two nulls, two empty arrays of one shape) are equal.
    bool operator==(const Object& other) const;
    bool operator!=(const Object& other) const { return !(*this == other); }

    nByte getType() const { return mType; }
    // The custom type code when the type is 'c', else 0.
    nByte getCustomType() const { return mType == TypeCode::CUSTOM ? mCustomType : 0; }
    unsigned int getDimensions() const { return mDimensions; }
    // One 16-bit count per dimension (for at most one dimension: the low half of the element count).
    const short* getSizes() const;
    // The count of the first dimension (a full 32 bits for a one-dimensional byte array; 1 for a
    // single value, 0 for the null value).
    int getElementCount() const { return mSize; }
    // The payload: the element array or pointer tree, the inline scalar, or null for the null
    // value and for an empty array.
    const void* getData() const;
    // For arrays the address of the payload pointer; otherwise the payload pointer, or the
    // address of the inline scalar.
    const void* getDataAddress() const;

    // The type prefix, e.g. "(int)", "(JString)", "(NULL)".
    JString payloadTypeToString() const;
    // The value's text, e.g. (int)[1, 2, 3] with types, [1, 2, 3] without.
    JString& toString(JString& retStr, bool withTypes = false) const override;

    // A hash consistent with operator== (equal values hash alike).
    std::size_t hash() const;

protected:
    void set(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes,
        int firstCount, bool makeCopy);
    // Frees the payload and leaves the null value.
    void release()
    {
        if (mpData || mpSizes)
            releasePayload();
        mInline = InlinePayload {};
        mpData = nullptr;
        mpSizes = nullptr;
        mSize = 0;
        mSize16 = 0;
        mType = TypeCode::EG_NULL;
        mCustomType = 0;
        mDimensions = 0;
    }

private:
    friend class Helpers::DeSerializerImplementation;
    friend class Hashtable;

    // Asks the processor to fetch the start of the payload block (its header and first bytes),
    // which the release reads, while the caller goes on with other values.
    void prefetchPayload() const
    {
        if (mpData) {
            // Addresses only: a prefetch reads nothing and never faults.
            const auto address = reinterpret_cast<std::uintptr_t>(mpData);
            __builtin_prefetch(reinterpret_cast<const void*>(address - PAYLOAD_PREFIX));
            __builtin_prefetch(reinterpret_cast<const void*>(address + PAYLOAD_PREFIX));
        }
    }
    // The block header and array count in front of a payload array.
    static constexpr std::uintptr_t PAYLOAD_PREFIX = 24;

    // Fast forms of set() for the reader, which has checked its input already. Each replaces the
    // value: a single scalar of `type` from `bytes` (its width in bytes; a bool byte is 0 or 1), an
    // adopted single payload (a one-element array), or an adopted non-empty one-dimensional array.
    void setScalar(nByte type, const void* bytes, std::size_t width)
    {
        release();
        std::memcpy(mInline.raw, bytes, width);
        mType = type;
        mSize = 1;
        mSize16 = 1;
    }
    void adoptSingle(void* data, nByte type, nByte customType)
    {
        release();
        mpData = data;
        mType = type;
        mCustomType = customType;
        mSize = 1;
        mSize16 = 1;
    }
    void adoptArray(void* data, nByte type, nByte customType, int count)
    {
        release();
        mpData = data;
        mType = type;
        mCustomType = customType;
        mDimensions = 1;
        mSize = count;
        mSize16 = static_cast<short>(count & 0xFFFF);
    }

    int countAt(unsigned int level) const;
    void appendText(JString& retStr, bool withTypes, bool suppressType) const;
    void appendLevel(JString& retStr, const void* level, unsigned int depth, bool withTypes) const;
    void* copyLevel(const void* level, unsigned int depth) const;
    void releaseLevel(void* level, unsigned int depth);
    bool equalLevel(const void* left, const void* right, unsigned int depth, const Object& other) const;
    std::size_t hashLevel(const void* level, unsigned int depth) const;
    // Frees the payload arrays only (fields keep their values).
    void releasePayload();
    void takeOver(Object& other) noexcept
    {
        mInline = other.mInline;
        mpData = other.mpData;
        mSize = other.mSize;
        mSize16 = other.mSize16;
        mpSizes = other.mpSizes;
        mType = other.mType;
        mCustomType = other.mCustomType;
        mDimensions = other.mDimensions;
        other.mpData = nullptr;
        other.mpSizes = nullptr;
        other.mSize = 0;
        other.mSize16 = 0;
        other.mType = TypeCode::EG_NULL;
        other.mCustomType = 0;
        other.mDimensions = 0;
    }

    union InlinePayload {
        nByte b;
        bool o;
        short k;
        int i;
        long long l;
        float f;
        double d;
        unsigned char raw[8];
    };

    InlinePayload mInline {};
    void* mpData = nullptr;
    int mSize = 0;
    short mSize16 = 0;
    short* mpSizes = nullptr;
    nByte mType = TypeCode::EG_NULL;
    nByte mCustomType = 0;
    unsigned int mDimensions = 0;
};

} // namespace Nexus::Common
