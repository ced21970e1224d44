// ValueObject and KeyObject: Objects built from, and read back as, a plain C++ type T.
#pragma once

#include "libraries/ios/realtime/common/DictionaryBase.h"
#include "libraries/ios/realtime/common/JVector.h"
#include "libraries/ios/realtime/common/Object.h"
#include "libraries/ios/realtime/common/TypeTraits.h"

#include <type_traits>

namespace Nexus::Common {

// Takes another Object's value only when its type code is T's code; otherwise stays as it was.
template <class T> class ValueObject : public Object {
public:
    using ToString::toString;

    ValueObject()
        : Object()
    {
    }
    ValueObject(const T& value)
        : Object(&value, Helpers::TypeTraits<T>::typeCode(), Helpers::TypeTraits<T>::customTypeCode(), true)
    {
    }
    // A one-dimensional array of `count` elements.
    ValueObject(const T* values, int count)
        : Object(values, Helpers::TypeTraits<T>::typeCode(), Helpers::TypeTraits<T>::customTypeCode(), count, true)
    {
    }
    ValueObject(const ValueObject& other)
        : Object(other)
    {
    }
    ValueObject(const Object& other) { assign(other); }
    ValueObject& operator=(const ValueObject& other)
    {
        assign(other);
        return *this;
    }
    ValueObject& operator=(const Object& other)
    {
        assign(other);
        return *this;
    }
    Object& assign(const Object& other) override
    {
        if (other.getType() == Helpers::TypeTraits<T>::typeCode())
            Object::assign(other);
        return *this;
    }

    // The single value, or T() when this holds no single T.
    T getDataCopy() const
    {
        if (getType() != Helpers::TypeTraits<T>::typeCode() || getDimensions() != 0 || !getData())
            return T();
        if constexpr (Helpers::IsDictionary<T>::value) {
            T copy;
            copy.getHashtable() = static_cast<const DictionaryBase*>(getData())->getHashtable();
            return copy;
        } else
            return *static_cast<const T*>(getData());
    }
    // The elements of a one-dimensional array of T; empty for anything else.
    JVector<T> getArrayCopy() const
    {
        JVector<T> elements(0, 1);
        if (getType() != Helpers::TypeTraits<T>::typeCode() || getDimensions() != 1 || !getData())
            return elements;
        const T* data = static_cast<const T*>(getData());
        elements.ensureCapacity(static_cast<unsigned int>(getElementCount()));
        for (int i = 0; i < getElementCount(); ++i)
            elements.addElement(data[i]);
        return elements;
    }
};

template <class T> class KeyObject : public ValueObject<T> {
public:
    using ValueObject<T>::ValueObject;
    using ValueObject<T>::operator=;
};

} // namespace Nexus::Common
