// CustomTypeFactory: how the realtime client creates, copies, compares, prints and (de)serialises
// the values of one application-defined custom type (type code 'c').
#pragma once

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"

#include <span>

namespace Nexus::Common {

// Elements of a custom type are stored in arrays of sizeOf() bytes per element created by create().
class CustomTypeFactory : public Base {
public:
    using ToString::toString;

    // Copies one value onto another existing value.
    virtual void duplicate(const void* from, void* to) const = 0;
    // Fills an existing value from the bytes of its custom body; false when the bytes are invalid.
    virtual bool deserialize(std::span<const nByte> bytes, void* to) const = 0;
    // With an empty buffer returns the length of the value's custom body; otherwise writes it into
    // the buffer (which has that length) and returns the bytes written. A negative length or one
    // above 32767 means the value cannot be written.
    virtual int serialize(const void* from, std::span<nByte> buffer) const = 0;
    // A new array of `count` default values; released by destroy().
    virtual void* create(std::size_t count) const = 0;
    virtual void destroy(void* array) const = 0;
    // The stride of arrays of this type.
    virtual std::size_t sizeOf() const = 0;
    virtual bool equals(const void* left, const void* right) const = 0;
    // Appends a value's own text (with its type label first when types are asked for).
    virtual void appendText(const void* value, JString& retStr, bool withTypes) const = 0;
    // The class label of the values, e.g. "(Vector3)".
    virtual JString valueLabel() const = 0;

    JString& toString(JString& retStr, bool = false) const override
    {
        retStr += valueLabel();
        return retStr;
    }
};

// The factory of a value class T that derives from Base, is default-constructible and copyable,
// has `bool operator==(const T&) const`, `int serialize(std::span<nByte> buffer) const` (with an
// empty buffer: the length) and `bool deserialize(std::span<const nByte> bytes)`.
template <class T> class CustomTypeFactoryOf : public CustomTypeFactory {
public:
    void duplicate(const void* from, void* to) const override { *static_cast<T*>(to) = *static_cast<const T*>(from); }
    bool deserialize(std::span<const nByte> bytes, void* to) const override
    {
        return static_cast<T*>(to)->deserialize(bytes);
    }
    int serialize(const void* from, std::span<nByte> buffer) const override
    {
        return static_cast<const T*>(from)->serialize(buffer);
    }
    void* create(std::size_t count) const override { return MemoryManagement::allocateArray<T>(count); }
    void destroy(void* array) const override { MemoryManagement::deallocateArray(static_cast<T*>(array)); }
    std::size_t sizeOf() const override { return sizeof(T); }
    bool equals(const void* left, const void* right) const override
    {
        return *static_cast<const T*>(left) == *static_cast<const T*>(right);
    }
    void appendText(const void* value, JString& retStr, bool withTypes) const override
    {
        const T& typed = *static_cast<const T*>(value);
        if (withTypes)
            retStr += typed.typeLabel();
        typed.toString(retStr, withTypes);
    }
    JString valueLabel() const override { return T().typeLabel(); }
};

} // namespace Nexus::Common
