// Helpers::SerializerImplementation: writes Objects in the BinaryV16 encoding into a growing buffer.
//
// BinaryV16 is self-describing: a value is its type byte followed by its body, except where the
// surrounding structure fixes the type and the body alone is written. Numbers are big-endian;
// counts and string lengths are signed 16-bit, byte-array counts signed 32-bit.
//   null            '*' (always, also where the type is fixed)
//   b o k i l f d   type byte, 1/1/2/4/8/4/8 bytes (floats as their IEEE 754 bits)
//   s               's', 16-bit UTF-8 byte length, the UTF-8 bytes
//   h               'h', 16-bit entry count, each key and value with its type byte
//   D               'D', type description, 16-bit entry count, entries typed as the description says
//   c               'c', custom type code, 16-bit body length, the body from the type's factory
//   byte array      'x', 32-bit count, the bytes
//   other arrays    'y' (one-dimensional object arrays: 'z'), then the array levels: per level a
//                   16-bit count, then above the last level a marker and the sub-arrays, at the
//                   last level the element type header and the elements
// Where this writer departs from the older form, it does so to stay readable by the reader of the
// same format (DeSerializerImplementation):
// - a custom value whose type is fixed by a typed dictionary still carries its custom type code;
// - a byte-array value of a typed dictionary keeps its 'x' marker;
// - an object array of two or more dimensions starts with 'y', and the level above its element
//   arrays is marked 'z' (each sub-array then reads as an object array);
// - values the reader cannot take back are refused instead of written: counts or lengths above
//   32767, dictionaries of one array with differing type descriptions, values of a typed
//   dictionary that do not match its description.
#pragma once

#include "libraries/ios/realtime/common/Object.h"

#include <cstddef>

namespace Nexus::Common {

class DictionaryBase;

namespace Helpers {

class SerializerImplementation : public Base {
public:
    using ToString::toString;

    SerializerImplementation();
    SerializerImplementation(const SerializerImplementation&) = delete;
    SerializerImplementation& operator=(const SerializerImplementation&) = delete;
    ~SerializerImplementation() override;

    // Appends one value, with its type byte when setType is true. False when the value cannot be
    // written (see above); nothing of that value stays in the buffer then.
    bool serialize(const Object& value, bool setType);
    // Room for n more bytes: when fewer are free, the capacity grows by the smallest power of two
    // above n. False when the buffer would pass 2^31 - 1 bytes.
    bool extendInternalBuffer(std::size_t n);

    // Append the value's bytes, most significant first (room must have been made).
    void write(nByte value);
    void write(char value);
    void write(bool value);
    void write(short value);
    void write(int value);
    void write(long long value);
    void write(float value);
    void write(double value);
    // Width of a scalar type's body (1, 1, 2, 4, 8, 4, 8), 0 for other codes.
    static int getTypeSize(nByte type);

    const nByte* getData() const { return mpData; }
    int getSize() const { return mSize; }
    int getCapacity() const { return mCapacity; }
    // Forgets the bytes written; the capacity stays.
    void clear() { mSize = 0; }

    // The bytes written so far as a byte array, e.g. [105, 0, 0, 0, 7] ((uchar) first with types).
    JString& toString(JString& retStr, bool withTypes = false) const override;

private:
    int mCapacity = 0;
    int mSize = 0;
    nByte* mpData = nullptr;
};

} // namespace Helpers
} // namespace Nexus::Common
